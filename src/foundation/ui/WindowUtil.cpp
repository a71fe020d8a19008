#include "foundation/ui/WindowUtil.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace
{
bool IsUserInput(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Swallows user input while it is installed.
class CInputDropper : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* pEvent) override { return IsUserInput(pEvent->type()); }
};

// A widget's own enabled setting, whatever its containers say.
bool IsOwnEnabled(const QWidget* pWidget)
{
    return !pWidget->testAttribute(Qt::WA_ForceDisabled);
}
} // namespace

int ShowWindowState(QWidget* pWidget, bool bShow)
{
    if (!pWidget)
    {
        return 0;
    }
    const bool bWasVisible = pWidget->isVisible();
    if (bShow && bWasVisible)
    {
        return 1;
    }
    pWidget->setVisible(bShow);
    return bWasVisible ? 1 : 0;
}

int EnableWindowState(QWidget* pWidget, bool bEnable)
{
    if (!pWidget)
    {
        return 1;
    }
    const bool bWasDisabled = !IsOwnEnabled(pWidget);
    if (bEnable == bWasDisabled)
    {
        pWidget->setEnabled(bEnable);
        pWidget->update();
        return bWasDisabled ? 1 : 0;
    }
    if (!pWidget->isEnabled())
    {
        pWidget->update(); // inside a disabled container: draw greyed
    }
    return bWasDisabled ? 1 : 0;
}

void AlignWindowTo(const QWidget* pReference, QWidget* pWidget, unsigned nFlags, int nOffset)
{
    if (!pReference || !pWidget)
    {
        return;
    }
    const QRect ref(pReference->mapToGlobal(QPoint(0, 0)), pReference->size());
    QRect rc(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
    if (nFlags & ALIGN_LEFT)
    {
        rc.moveLeft(ref.left() + nOffset);
    }
    else if (nFlags & ALIGN_RIGHT)
    {
        rc.moveRight(ref.right() + nOffset);
    }
    else if (nFlags & ALIGN_RIGHT_OF)
    {
        rc.moveLeft(ref.right() + 1 + nOffset);
    }
    else if (nFlags & ALIGN_LEFT_OF)
    {
        rc.moveRight(ref.left() - 1 + nOffset);
    }
    if (nFlags & ALIGN_TOP)
    {
        rc.moveTop(ref.top() + nOffset);
    }
    else if (nFlags & ALIGN_BOTTOM)
    {
        rc.moveBottom(ref.bottom() + nOffset);
    }
    else if (nFlags & ALIGN_BELOW)
    {
        rc.moveTop(ref.bottom() + 1 + nOffset);
    }
    else if (nFlags & ALIGN_CENTRE_VERTICALLY)
    {
        rc.moveTop(ref.top() + (ref.height() - rc.height() + nOffset) / 2 + nOffset);
    }
    const QPoint topLeft = pWidget->parentWidget() && !pWidget->isWindow()
                               ? pWidget->parentWidget()->mapFromGlobal(rc.topLeft())
                               : rc.topLeft();
    pWidget->move(topLeft);
    pWidget->update();
}

bool IsEditControl(const QWidget* pWidget)
{
    if (!pWidget)
    {
        return false;
    }
    return qobject_cast<const QLineEdit*>(pWidget) || qobject_cast<const QTextEdit*>(pWidget) ||
           qobject_cast<const QPlainTextEdit*>(pWidget) || pWidget->inherits("QsciScintillaBase");
}

void PumpNonInputMessages()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
    {
        return;
    }
    CInputDropper dropper;
    pApp->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pApp->removeEventFilter(&dropper);
}
