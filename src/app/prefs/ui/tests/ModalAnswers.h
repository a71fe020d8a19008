#pragma once
// Answers the modal dialogs a test's action opens, one after the other, as a user at the screen would:
// each step gets the dialog that is open when its turn comes.

#include <deque>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace bztest_passwords
{
class CModalAnswers
{
public:
    using Step = std::function<void(QDialog*)>;
    CModalAnswers()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(0);
    }
    void Then(Step fn) { m_aSteps.push_back(std::move(fn)); }
    // Steps still waiting for their dialog.
    size_t Pending() const { return m_aSteps.size(); }

private:
    void Poll()
    {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_aSteps.empty() || !pDialog || !pDialog->isVisible() || pDialog == m_pLast)
        {
            return;
        }
        m_pLast = pDialog;
        const Step fn = std::move(m_aSteps.front());
        m_aSteps.pop_front();
        fn(pDialog);
    }
    QTimer m_timer;
    std::deque<Step> m_aSteps;
    QPointer<QDialog> m_pLast; // answered already (null once it is gone)
};
} // namespace bztest_passwords
