#include "ui/framework/controls/ControlDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

// ---- ControlDialog ----

ControlDialog::ControlDialog(const QRect& rcScreen, QWidget* pParent, QWidget* pFontSource,
                             bool bPassClicksOn, bool bThinBorder)
    : QDialog(pParent, Qt::Popup | Qt::FramelessWindowHint)
    , m_rcPosition(rcScreen)
    , m_pFontSource(pFontSource)
    , m_bPassClicksOn(bPassClicksOn)
    , m_bThinBorder(bThinBorder)
{
}

void PostClickTo(QWidget* pTarget, const QPoint& ptLocal, Qt::MouseButton nButton)
{
    if (!pTarget || nButton == Qt::NoButton)
    {
        return;
    }
    const QPointer<QWidget> pGuard(pTarget);
    QMetaObject::invokeMethod(
        pTarget,
        [pGuard, ptLocal, nButton]
        {
            if (!pGuard || !pGuard->isVisible())
            {
                return;
            }
            QWidget* pTo = pGuard;
            const QPointF ptGlobal = pTo->mapToGlobal(QPointF(ptLocal));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(ptLocal), ptGlobal, nButton, nButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(pTo, &press);
            if (!pGuard)
            {
                return;
            }
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(ptLocal), ptGlobal, nButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(pTo, &release);
        },
        Qt::QueuedConnection);
}

ControlDialog::~ControlDialog()
{
    // The click that closed the pop-up reaches its target now that the pop-up is gone.
    if (m_pDeferredTarget)
    {
        PostClickTo(m_pDeferredTarget, m_ptDeferred, m_nDeferredButton);
    }
}

bool ControlDialog::Initialise()
{
    m_pEditor = CreateEditor();
    if (!m_pEditor)
    {
        return false;
    }
    m_pEditor->setParent(this);
    m_pEditor->installEventFilter(this);
    if (m_bThinBorder)
    {
        setStyleSheet(QStringLiteral("ControlDialog { border: 1px solid palette(shadow); }"));
    }
    if (m_pFontSource)
    {
        m_pEditor->setFont(m_pFontSource->font());
    }
    setGeometry(m_rcPosition);
    LayoutEditor();
    m_pEditor->setFocus();
    return true;
}

void ControlDialog::LayoutEditor()
{
    if (m_pEditor && !m_rcPosition.isEmpty())
    {
        m_rcPosition = geometry();
        m_pEditor->setGeometry(rect());
    }
}

void ControlDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    if (m_pEditor)
    {
        LayoutEditor();
    }
}

bool ControlDialog::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pEditor && pEvent->type() == QEvent::KeyPress)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab || pKey->key() == Qt::Key_Escape ||
            ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) &&
             !qobject_cast<QPlainTextEdit*>(m_pEditor)))
        {
            keyPressEvent(pKey);
            return true;
        }
    }
    return QDialog::eventFilter(pObject, pEvent);
}

void ControlDialog::keyPressEvent(QKeyEvent* pEvent)
{
    m_bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    switch (pEvent->key())
    {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    {
        // The owner's next (Shift: previous) field gets the focus, then the pop-up accepts.
        const bool bBack = pEvent->key() == Qt::Key_Backtab || (pEvent->modifiers() & Qt::ShiftModifier);
        QWidget* pParent = parentWidget();
        accept();
        if (pParent)
        {
            QWidget* pCurrent = pParent->focusWidget() ? pParent->focusWidget() : pParent;
            QWidget* pNext = bBack ? pCurrent->previousInFocusChain() : pCurrent->nextInFocusChain();
            while (pNext && pNext != pCurrent && !(pNext->focusPolicy() & Qt::TabFocus))
            {
                pNext = bBack ? pNext->previousInFocusChain() : pNext->nextInFocusChain();
            }
            if (pNext)
            {
                pNext->setFocus(Qt::TabFocusReason);
            }
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QDialog::keyPressEvent(pEvent);
    }
}

void ControlDialog::mousePressEvent(QMouseEvent* pEvent)
{
    HandleClick(pEvent);
}

void ControlDialog::HandleClick(QMouseEvent* pEvent)
{
    m_bEnter = false;
    const QPoint ptScreen = pEvent->globalPosition().toPoint();
    const bool bLeft = pEvent->button() == Qt::LeftButton;
    if (rect().contains(pEvent->position().toPoint()) && bLeft)
    {
        QDialog::mousePressEvent(pEvent);
        return;
    }
    QWidget* pTarget = nullptr;
    if (QWidget* pParent = parentWidget())
    {
        pTarget = pParent->childAt(pParent->mapFromGlobal(ptScreen));
    }
    if (!pTarget)
    {
        pTarget = QApplication::widgetAt(ptScreen);
    }
    if (!pTarget || pTarget == this)
    {
        accept();
        return;
    }
    if (OnClickOutside(pTarget, ptScreen, bLeft))
    {
        return;
    }
    if (m_bPassClicksOn)
    {
        m_pDeferredTarget = pTarget;
        m_ptDeferred = pTarget->mapFromGlobal(ptScreen);
        m_nDeferredButton = pEvent->button();
    }
    accept();
}

// ---- EditboxDialog ----

EditboxDialog::EditboxDialog(const QString& strText, const QRect& rcScreen, QWidget* pParent,
                             QWidget* pFontSource, bool bPassClicksOn, bool bCaretAtEnd, bool bThinBorder,
                             bool bMultiline)
    : ControlDialog(rcScreen, pParent, pFontSource, bPassClicksOn, bThinBorder)
    , m_strText(strText)
    , m_bCaretAtEnd(bCaretAtEnd)
    , m_bMultiline(bMultiline)
{
    Initialise();
}

QWidget* EditboxDialog::CreateEditor()
{
    if (m_bMultiline)
    {
        auto* pEdit = new QPlainTextEdit;
        pEdit->setPlainText(m_strText);
        QTextCursor cursor = pEdit->textCursor();
        if (m_bCaretAtEnd)
        {
            cursor.setPosition(pEdit->document()->firstBlock().length() - 1);
        }
        else
        {
            cursor.select(QTextCursor::Document);
        }
        pEdit->setTextCursor(cursor);
        return pEdit;
    }
    auto* pEdit = new QLineEdit;
    pEdit->setText(m_strText);
    if (m_bCaretAtEnd)
    {
        pEdit->end(false);
    }
    else
    {
        pEdit->selectAll();
    }
    return pEdit;
}

void EditboxDialog::LayoutEditor()
{
    if (m_bMultiline && m_pEditor)
    {
        m_rcPosition = geometry();
        m_pEditor->setGeometry(rect().adjusted(1, 1, -1, -1));
        return;
    }
    ControlDialog::LayoutEditor();
}

void EditboxDialog::SetAlignment(int nAlign)
{
    if (QLineEdit* pEdit = GetLineEdit())
    {
        pEdit->setAlignment(nAlign == ALIGN_CENTRE  ? Qt::AlignHCenter
                            : nAlign == ALIGN_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft);
    }
}

QLineEdit* EditboxDialog::GetLineEdit() const
{
    return qobject_cast<QLineEdit*>(m_pEditor);
}

void EditboxDialog::accept()
{
    if (auto* pLine = qobject_cast<QLineEdit*>(m_pEditor))
    {
        m_strText = pLine->text();
    }
    else if (auto* pText = qobject_cast<QPlainTextEdit*>(m_pEditor))
    {
        m_strText = pText->toPlainText();
    }
    ControlDialog::accept();
}
