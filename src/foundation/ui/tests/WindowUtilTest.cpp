#include "foundation/ui/WindowUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// Counts what reaches it.
class CCountingWidget : public QWidget
{
public:
    int m_nKeys = 0;
    int m_nOther = 0;

protected:
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress)
        {
            ++m_nKeys;
        }
        else if (pEvent->type() == QEvent::User)
        {
            ++m_nOther;
        }
        return QWidget::event(pEvent);
    }
};
} // namespace

TEST(WindowUtil, ShowWindowState)
{
    QWidget w;
    EXPECT_EQ(0, ShowWindowState(nullptr, true));
    EXPECT_EQ(0, ShowWindowState(&w, true));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(1, ShowWindowState(&w, true)); // already visible: nothing done
    EXPECT_EQ(1, ShowControl(&w, false));
    EXPECT_FALSE(w.isVisible());
}

TEST(WindowUtil, EnableWindowState)
{
    QGroupBox box;
    auto* pButton = new QPushButton(&box);
    EXPECT_EQ(1, EnableWindowState(nullptr, true));
    EXPECT_EQ(0, EnableWindowState(pButton, false));
    EXPECT_FALSE(pButton->isEnabled());
    EXPECT_EQ(1, EnableWindowState(pButton, true));
    box.setEnabled(false);
    // Enabling an enabled button inside a disabled box changes nothing but repaints it.
    EXPECT_EQ(0, EnableControl(pButton, true));
    EXPECT_FALSE(pButton->isEnabled());
    box.setEnabled(true);
    EXPECT_TRUE(pButton->isEnabled());
}

TEST(WindowUtil, AlignWindowTo)
{
    QWidget parent;
    parent.resize(400, 400);
    auto* pRef = new QWidget(&parent);
    pRef->setGeometry(100, 50, 80, 40);
    auto* pMoved = new QWidget(&parent);
    pMoved->setGeometry(0, 0, 30, 20);
    AlignWindowTo(pRef, pMoved, ALIGN_RIGHT_OF | ALIGN_TOP, 5);
    EXPECT_EQ(QRect(185, 55, 30, 20), pMoved->geometry());
    AlignWindowTo(pRef, pMoved, ALIGN_LEFT | ALIGN_BELOW, 0);
    EXPECT_EQ(QPoint(100, 90), pMoved->pos());
    AlignWindowTo(pRef, pMoved, ALIGN_RIGHT | ALIGN_CENTRE_VERTICALLY, 0);
    EXPECT_EQ(QPoint(150, 60), pMoved->pos());
    AlignWindowTo(pRef, pMoved, ALIGN_LEFT_OF | ALIGN_BOTTOM, 0);
    EXPECT_EQ(QPoint(70, 70), pMoved->pos());
}

TEST(WindowUtil, IsEditControl)
{
    QLineEdit edit;
    QComboBox combo;
    EXPECT_TRUE(IsEditControl(&edit));
    EXPECT_FALSE(IsEditControl(&combo));
    EXPECT_FALSE(IsEditControl(nullptr));
}

TEST(WindowUtil, PumpDropsInputAndRunsTheRest)
{
    CCountingWidget w;
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
    PumpNonInputMessages();
    EXPECT_EQ(0, w.m_nKeys);
    EXPECT_EQ(1, w.m_nOther);
    QCoreApplication::processEvents();
    EXPECT_EQ(0, w.m_nKeys); // dropped, not deferred
}
