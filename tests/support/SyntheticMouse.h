#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace bztest
{

// Sends one mouse event straight to a widget: the local position, and the global one mapped from it.
inline void SendMouse(QWidget* pTo, QEvent::Type type, QPoint pt, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pt), pTo->mapToGlobal(QPointF(pt)), button, buttons, mods);
    QApplication::sendEvent(pTo, &e);
}

// A left click: press and release at one place.
inline void ClickOn(QWidget* pTo, QPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    SendMouse(pTo, QEvent::MouseButtonPress, pt, Qt::LeftButton, Qt::LeftButton, mods);
    SendMouse(pTo, QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton, mods);
}

// A left drag: press, moves in even steps along the way, release.
inline void DragOn(QWidget* pTo, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier,
                   int nSteps = 3)
{
    SendMouse(pTo, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    for (int i = 1; i <= nSteps; ++i)
    {
        SendMouse(pTo, QEvent::MouseMove, from + (to - from) * i / nSteps, Qt::NoButton, Qt::LeftButton,
                  mods);
    }
    SendMouse(pTo, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

} // namespace bztest
