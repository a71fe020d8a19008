#pragma once

#include <QApplication>

// The wait cursor for the length of a long step (a load, a write into many objects); nothing without a
// window system.
class CWaitCursor
{
public:
    CWaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_bSet = true;
        }
    }
    ~CWaitCursor()
    {
        if (m_bSet)
        {
            QApplication::restoreOverrideCursor();
        }
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bSet = false;
};
