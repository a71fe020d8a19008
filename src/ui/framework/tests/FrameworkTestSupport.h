#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "foundation/Profile.h"

// Gives a test a profile of its own, so that saved places and switches of one test never reach
// another.
class CProfileScope
{
public:
    CProfileScope()
        : m_strOld(Profile::GetFile())
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("profile.ini")));
    }
    ~CProfileScope() { Profile::SetFile(m_strOld); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_strOld;
};

// Sends a mouse event straight to a widget (local position; global position mapped from it).
inline void SendMouse(QWidget* pWnd, QEvent::Type type, QPoint pt, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(pt), QPointF(pWnd->mapToGlobal(pt)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWnd, &e);
}
