#include "ui/framework/controls/ScriptEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "model/BrivoObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "ui/framework/controls/ScriptEditText.h"
#include "ui/framework/controls/ScriptInsertMenu.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
int s_nIndentWidth = 4;
// Set while a script edit box handles a press of the left button.
bool s_bMousePress = false;

bool IsEditCommand(int nId)
{
    switch (nId)
    {
    case ID_SCRIPTEDIT_UNDO:
    case ID_SCRIPTEDIT_CUT:
    case ID_SCRIPTEDIT_COPY:
    case ID_SCRIPTEDIT_PASTE:
    case ID_SCRIPTEDIT_PASTE_SCRIPT:
    case ID_SCRIPTEDIT_CLEAR:
    case ID_SCRIPTEDIT_SELECT_ALL:
    case ID_SCRIPTEDIT_DESELECT_ALL:
        return true;
    default:
        return false;
    }
}

} // namespace

QFont GetScriptEditFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    if (!QFontInfo(font).fixedPitch())
    {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    return font;
}

// ---- CXEditWithContextHandler ----

CXEditWithContextHandler::CXEditWithContextHandler(QWidget* pParent)
    : QPlainTextEdit(pParent)
{
    SetMultiLine(false);
    setTabChangesFocus(true);
}

void CXEditWithContextHandler::SetMultiLine(bool b)
{
    m_bMultiLine = b;
    setLineWrapMode(b ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

void CXEditWithContextHandler::SetWindowText(const QString& str)
{
    if (str != toPlainText())
    {
        setPlainText(str);
    }
}

QSize CXEditWithContextHandler::sizeHint() const
{
    if (m_bMultiLine)
    {
        return QPlainTextEdit::sizeHint();
    }
    const int nFrame = 2 * frameWidth() + 2 * int(document()->documentMargin());
    return QSize(120, fontMetrics().height() + nFrame);
}

void CXEditWithContextHandler::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_A && (pEvent->modifiers() & Qt::ControlModifier))
    {
        QTextCursor c = textCursor();
        if (pEvent->modifiers() & Qt::ShiftModifier)
        {
            c.setPosition(std::max(c.position(), c.anchor()));
        }
        else
        {
            c.select(QTextCursor::Document);
        }
        setTextCursor(c);
        return;
    }
    if (!m_bMultiLine && (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter))
    {
        // A one-line box leaves Enter to its dialog.
        pEvent->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}

void CXEditWithContextHandler::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton && !textCursor().hasSelection())
    {
        // The caret moves to the point of a right click, as a left click would put it.
        setTextCursor(cursorForPosition(pEvent->position().toPoint()));
    }
    QPlainTextEdit::mousePressEvent(pEvent);
}

void CXEditWithContextHandler::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (m_bContextMenuToOwner && parentWidget())
    {
        Q_EMIT ContextMenuToOwner(pEvent->globalPos());
        pEvent->accept();
        return;
    }
    QPlainTextEdit::contextMenuEvent(pEvent);
}

void CXEditWithContextHandler::insertFromMimeData(const QMimeData* pSource)
{
    if (m_bMultiLine || !pSource->hasText())
    {
        QPlainTextEdit::insertFromMimeData(pSource);
        return;
    }
    // A one-line box takes pasted lines joined by spaces.
    QString str = pSource->text();
    str.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    str.replace(u'\n', u' ');
    str.replace(u'\r', u' ');
    insertPlainText(str);
}

// ---- CXNoColourEditForScript ----

CXNoColourEditForScript::CXNoColourEditForScript(QWidget* pParent)
    : CXEditWithContextHandler(pParent)
    , m_pCheckTimer(new QTimer(this))
{
    SetContextMenuToOwner(true);
    m_pCheckTimer->setSingleShot(true);
    connect(m_pCheckTimer, &QTimer::timeout, this, &CXNoColourEditForScript::CheckText);
    connect(this, &QPlainTextEdit::textChanged, this,
            [this]()
            {
                UpdateColours();
                ScheduleCheck();
            });
    ApplyFont();
}

int CXNoColourEditForScript::GetIndentWidth()
{
    return s_nIndentWidth;
}

void CXNoColourEditForScript::SetIndentWidth(int n)
{
    s_nIndentWidth = std::max(n, 1);
}

void CXNoColourEditForScript::ApplyFont()
{
    setFont(m_bScriptMode ? GetScriptEditFont() : QApplication::font(this));
    updateGeometry();
}

void CXNoColourEditForScript::SetScriptMode(bool b)
{
    if (b != m_bScriptMode)
    {
        m_bScriptMode = b;
        ApplyFont();
        UpdateColours();
    }
}

void CXNoColourEditForScript::SetCheckMode(bool bExpression, bool bStatements)
{
    const bool bChanged =
        bExpression != m_bAcceptExpression || bStatements != m_bAcceptStatements || m_bCheckAsScriptBody;
    m_bAcceptExpression = bExpression;
    m_bAcceptStatements = bStatements;
    m_bCheckAsScriptBody = false;
    if (bChanged)
    {
        m_strLastCheckText.clear();
        ScheduleCheck();
        viewport()->update();
    }
}

void CXNoColourEditForScript::CheckAsExpressionOrStatements()
{
    SetCheckMode(true, true);
}

void CXNoColourEditForScript::CheckAsExpression()
{
    SetCheckMode(true, false);
}

void CXNoColourEditForScript::CheckAsStatements()
{
    SetCheckMode(false, true);
}

void CXNoColourEditForScript::GetSelChars(int& nStart, int& nEnd) const
{
    const QTextCursor c = textCursor();
    nStart = c.selectionStart();
    nEnd = c.selectionEnd();
}

void CXNoColourEditForScript::SetSelChars(int nStart, int nEnd, bool bNoScroll)
{
    if (!m_bNoSelectionMemory)
    {
        m_nRememberedStart = nStart;
        m_nRememberedEnd = nEnd;
        m_nRememberedFirstLine = verticalScrollBar()->value();
    }
    if (s_bMousePress)
    {
        return;
    }
    const int nLength = int(toPlainText().size());
    QTextCursor c = textCursor();
    if (nStart < 0)
    {
        // -1 removes the selection and leaves the caret where it is.
        c.clearSelection();
    }
    else
    {
        c.setPosition(std::clamp(nStart, 0, nLength));
        c.setPosition(nEnd < 0 ? nLength : std::clamp(nEnd, 0, nLength), QTextCursor::KeepAnchor);
    }
    const int nScroll = verticalScrollBar()->value();
    setTextCursor(c);
    if (bNoScroll)
    {
        verticalScrollBar()->setValue(nScroll);
    }
}

void CXNoColourEditForScript::PostSelChars(int nStart, int nEnd)
{
    QPointer<CXNoColourEditForScript> pThis(this);
    QTimer::singleShot(0, this,
                       [pThis, nStart, nEnd]()
                       {
                           if (pThis)
                           {
                               pThis->SetSelChars(nStart, nEnd);
                           }
                       });
}

void CXNoColourEditForScript::ApplyEdit(const QString& strText, int nSelStart, int nSelEnd)
{
    // The whole text is set again, so the box's own undo starts afresh: Undo belongs to the owner.
    const int nScroll = verticalScrollBar()->value();
    setUpdatesEnabled(false);
    setPlainText(strText);
    verticalScrollBar()->setValue(nScroll);
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(nSelStart, 0, int(strText.size())));
    c.setPosition(std::clamp(nSelEnd, 0, int(strText.size())), QTextCursor::KeepAnchor);
    setTextCursor(c);
    verticalScrollBar()->setValue(nScroll);
    setUpdatesEnabled(true);
    ensureCursorVisible();
}

void CXNoColourEditForScript::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const Qt::KeyboardModifiers mods = pEvent->modifiers();
    const bool bCtrl = (mods & Qt::ControlModifier) != 0;
    int nStart = 0;
    int nEnd = 0;
    GetSelChars(nStart, nEnd);
    const QString strText = toPlainText();
    if (bCtrl && (nKey == Qt::Key_Z || nKey == Qt::Key_Y))
    {
        Q_EMIT ParentCommand(nKey == Qt::Key_Z ? ID_SCRIPTEDIT_UNDO : ID_SCRIPTEDIT_REDO);
        return;
    }
    if (bCtrl && (nKey == Qt::Key_Left || nKey == Qt::Key_Right))
    {
        // Words of script: identifiers and numbers; operators and blanks between them.
        const int nPos = textCursor().position();
        QTextCursor c = textCursor();
        const int nNew = nKey == Qt::Key_Left ? ScriptEditText::WordLeft(strText, nPos)
                                              : ScriptEditText::WordRight(strText, nPos);
        c.setPosition(nNew, (mods & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(c);
        return;
    }
    if (pEvent->text() == QStringLiteral("}") && !isReadOnly())
    {
        const ScriptEditText::SResult r = ScriptEditText::IndentClosingBrace(strText, nStart, nEnd);
        if (r.strText != strText)
        {
            ApplyEdit(r.strText, r.nSelStart, r.nSelEnd);
        }
        CXEditWithContextHandler::keyPressEvent(pEvent);
        return;
    }
    const bool bEnter = nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
    if (!isReadOnly() && IsMultiLine() && m_bScriptMode && nKey == Qt::Key_Tab && !bCtrl)
    {
        if (m_bCheckAsScriptBody)
        {
            const ScriptEditText::SResult r =
                ScriptEditText::SoftTab(strText, nStart, nEnd, GetIndentWidth());
            ApplyEdit(r.strText, r.nSelStart, r.nSelEnd);
            return;
        }
    }
    if (!isReadOnly() && IsMultiLine() && bEnter && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
    {
        const ScriptEditText::SResult r = ScriptEditText::Enter(strText, nStart, nEnd, GetIndentWidth());
        ApplyEdit(r.strText, r.nSelStart, r.nSelEnd);
        return;
    }
    CXEditWithContextHandler::keyPressEvent(pEvent);
}

bool CXNoColourEditForScript::focusNextPrevChild(bool bNext)
{
    // Tab indents in a script body instead of moving the focus.
    if (m_bScriptMode && m_bCheckAsScriptBody && IsMultiLine() && !isReadOnly())
    {
        return false;
    }
    return CXEditWithContextHandler::focusNextPrevChild(bNext);
}

void CXNoColourEditForScript::keyReleaseEvent(QKeyEvent* pEvent)
{
    CXEditWithContextHandler::keyReleaseEvent(pEvent);
    switch (pEvent->key())
    {
    case Qt::Key_Tab:
        Q_EMIT ApplyAndUpdate();
        OnCaretMoved();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        OnCaretMoved();
        break;
    default:
        break;
    }
}

void CXNoColourEditForScript::mousePressEvent(QMouseEvent* pEvent)
{
    const bool bOld = s_bMousePress;
    s_bMousePress = pEvent->button() == Qt::LeftButton;
    CXEditWithContextHandler::mousePressEvent(pEvent);
    s_bMousePress = bOld;
}

void CXNoColourEditForScript::mouseReleaseEvent(QMouseEvent* pEvent)
{
    CXEditWithContextHandler::mouseReleaseEvent(pEvent);
    OnCaretMoved();
}

void CXNoColourEditForScript::focusOutEvent(QFocusEvent* pEvent)
{
    m_pCheckTimer->stop();
    if (!m_bNoSelectionMemory)
    {
        GetSelChars(m_nRememberedStart, m_nRememberedEnd);
        m_nRememberedFirstLine = verticalScrollBar()->value();
    }
    CXEditWithContextHandler::focusOutEvent(pEvent);
}

void CXNoColourEditForScript::focusInEvent(QFocusEvent* pEvent)
{
    m_pCheckTimer->stop();
    m_strLastCheckText.clear();
    m_pLastCheckContext = nullptr;
    m_bLastCheckFailed = false;
    QScrollBar* pBar = verticalScrollBar();
    const bool bScrollInUse = pBar->isVisible() && (pBar->value() != 0 || pBar->maximum() > 0);
    CXEditWithContextHandler::focusInEvent(pEvent);
    if (m_nRememberedStart >= 0 || m_nRememberedEnd >= 0)
    {
        if (!m_bNoSelectionMemory || bScrollInUse)
        {
            const int nLine = m_nRememberedFirstLine;
            QTextCursor c = textCursor();
            const int nLength = int(toPlainText().size());
            c.setPosition(std::clamp(m_nRememberedStart, 0, nLength));
            c.setPosition(std::clamp(m_nRememberedEnd, 0, nLength), QTextCursor::KeepAnchor);
            setTextCursor(c);
            if (nLine > 0)
            {
                pBar->setValue(nLine);
            }
        }
        m_nRememberedStart = m_nRememberedEnd = m_nRememberedFirstLine = -1;
    }
    UpdateColours();
    ScheduleCheck();
}

void CXNoColourEditForScript::changeEvent(QEvent* pEvent)
{
    CXEditWithContextHandler::changeEvent(pEvent);
    if (pEvent->type() == QEvent::EnabledChange || pEvent->type() == QEvent::ReadOnlyChange)
    {
        UpdateColours();
        viewport()->update();
    }
}

void CXNoColourEditForScript::ScheduleCheck()
{
    if (!m_bScriptMode || !isEnabled() || isReadOnly())
    {
        return;
    }
    const QString strText = toPlainText();
    if ((!strText.isEmpty() && strText != m_strLastCheckText) || m_pCheckingContext != m_pLastCheckContext)
    {
        m_pCheckTimer->start(QApplication::doubleClickInterval());
    }
}

bool CXNoColourEditForScript::IsCheckPending() const
{
    return m_pCheckTimer->isActive();
}

void CXNoColourEditForScript::CheckText()
{
    m_pCheckTimer->stop();
    const QString strText = toPlainText();
    bool bFailed = false;
    if (!strText.isEmpty() && m_pCheckingContext && m_bCheckingEnabled)
    {
        const QString strSource = m_pCheckingContext->GetTargetPath();
        if (m_bCheckAsScriptBody)
        {
            bFailed = !CheckScriptText(strText, false, true, strSource);
        }
        else if (m_bAcceptStatements && !m_bAcceptExpression)
        {
            bFailed = !CheckScriptText(strText, true, false, strSource);
        }
        else if (m_bAcceptExpression && !m_bAcceptStatements)
        {
            bFailed = !CheckScriptText(strText, false, false, strSource);
        }
        else
        {
            bFailed = !CheckScriptText(strText, false, false, strSource) &&
                      !CheckScriptText(strText, true, false, strSource);
        }
        CXAutoToolTips::ShowStatusMessage(bFailed ? GetScriptError() : QString());
    }
    const bool bChanged = bFailed != m_bShownAsFailed || m_pCheckingContext != m_pLastCheckContext;
    m_bShownAsFailed = bFailed;
    m_pLastCheckContext = m_pCheckingContext;
    m_strLastCheckText = strText;
    m_bLastCheckFailed = bFailed;
    if (bChanged)
    {
        UpdateColours();
        viewport()->update();
    }
}

// ---- Context menu ----

QMenu* CXNoColourEditForScript::CreateContextMenu(int nMenuId, QWidget* pParent)
{
    auto* pMenu = new QMenu(pParent);
    if (nMenuId != 9138)
    {
        AddMenuCommand(pMenu, QStringLiteral("&Undo"), ID_SCRIPTEDIT_UNDO);
        AddMenuCommand(pMenu, QStringLiteral("&Redo"), ID_SCRIPTEDIT_REDO);
        pMenu->addSeparator();
    }
    AddMenuCommand(pMenu, QStringLiteral("Cu&t"), ID_SCRIPTEDIT_CUT);
    AddMenuCommand(pMenu, QStringLiteral("&Copy"), ID_SCRIPTEDIT_COPY);
    AddMenuCommand(pMenu, QStringLiteral("&Paste"),
                   nMenuId != 9138 ? ID_SCRIPTEDIT_PASTE_SCRIPT : ID_SCRIPTEDIT_PASTE);
    AddMenuCommand(pMenu, QStringLiteral("&Delete"), ID_SCRIPTEDIT_CLEAR);
    pMenu->addSeparator();
    if (nMenuId != 9138)
    {
        AddMenuCommand(pMenu, QStringLiteral("Select &All"), ID_SCRIPTEDIT_SELECT_ALL);
        AddMenuCommand(pMenu, QStringLiteral("Deselect All"), ID_SCRIPTEDIT_DESELECT_ALL);
        pMenu->addSeparator();
    }
    AddScriptInsertMenus(pMenu);
    return pMenu;
}

void CXNoColourEditForScript::DoEditCommand(int nId)
{
    switch (nId)
    {
    case ID_SCRIPTEDIT_UNDO:
        Q_EMIT ParentCommand(ID_SCRIPTEDIT_UNDO);
        break;
    case ID_SCRIPTEDIT_CUT:
        cut();
        break;
    case ID_SCRIPTEDIT_COPY:
        copy();
        break;
    case ID_SCRIPTEDIT_PASTE:
    case ID_SCRIPTEDIT_PASTE_SCRIPT:
        paste();
        break;
    case ID_SCRIPTEDIT_CLEAR:
        textCursor().removeSelectedText();
        break;
    case ID_SCRIPTEDIT_SELECT_ALL:
        selectAll();
        break;
    case ID_SCRIPTEDIT_DESELECT_ALL:
        SetSelChars(-1, -1);
        break;
    default:
        break;
    }
}

void CXNoColourEditForScript::contextMenuEvent(QContextMenuEvent* pEvent)
{
    pEvent->accept();
    // The owner shows the menu when it listens; otherwise the box shows its own.
    if (GetContextMenuToOwner() && parentWidget() &&
        isSignalConnected(QMetaMethod::fromSignal(&CXEditWithContextHandler::ContextMenuToOwner)))
    {
        Q_EMIT ContextMenuToOwner(pEvent->globalPos());
        return;
    }
    ShowContextMenu(pEvent->globalPos());
}

void CXNoColourEditForScript::ShowContextMenu(QPoint ptScreen)
{
    QMenu* pMenu = CreateContextMenu(GetContextMenuId(), this);
    // The outlining and line-number commands of the script editor and the undo pair have no place here.
    for (int nId : {33601, 33602, 33599, 33604, int(ID_SCRIPTEDIT_UNDO), int(ID_SCRIPTEDIT_REDO)})
    {
        RemoveMenuItems(pMenu, nId, 0);
    }
    TidyMenuSeparators(pMenu);
    const int nId = TrackMenu(pMenu, ptScreen, this, 0);
    QString strLabel;
    if (nId && !IsEditCommand(nId))
    {
        QMenu* pOwner = FindMenuOfCommand(pMenu, nId, nullptr);
        strLabel = pOwner ? GetMenuItemTextById(pOwner, nId) : QString();
    }
    delete pMenu;
    if (!nId)
    {
        return;
    }
    if (IsEditCommand(nId))
    {
        QPointer<CXNoColourEditForScript> pThis(this);
        QTimer::singleShot(0, this,
                           [pThis, nId]()
                           {
                               if (pThis)
                               {
                                   pThis->DoEditCommand(nId);
                               }
                           });
        return;
    }
    const QString str = ScriptEditText::InsertTextOfMenuItem(strLabel);
    if (!str.isEmpty())
    {
        QTextCursor c = textCursor();
        const int nStart = c.selectionStart();
        c.insertText(str);
        int nMark = -1;
        for (int i = 0; i < str.size(); ++i)
        {
            if (str[i] == u'(' || str[i] == u'?')
            {
                nMark = i;
                break;
            }
        }
        if (nMark >= 0)
        {
            c.setPosition(nStart + nMark + 1);
        }
        setTextCursor(c);
    }
    setFocus();
}

// ---- CXEditForScript ----

CXEditForScript::CXEditForScript(QWidget* pParent)
    : CXNoColourEditForScript(pParent)
{
    UpdateColours();
}

void CXEditForScript::UpdateColours()
{
    QPalette pal = palette();
    const QPalette base = QApplication::palette(this);
    QColor clrText = base.color(QPalette::Active, QPalette::Text);
    if (isEnabled() && isReadOnly())
    {
        clrText = base.color(QPalette::Disabled, QPalette::Text);
    }
    else if (isEnabled() && m_bScriptMode)
    {
        clrText = !toPlainText().isEmpty() && m_bLastCheckFailed ? FailedColour() : PassedColour();
    }
    pal.setColor(QPalette::Active, QPalette::Text, clrText);
    pal.setColor(QPalette::Inactive, QPalette::Text, clrText);
    pal.setColor(QPalette::Disabled, QPalette::Base, base.color(QPalette::Button));
    if (pal != palette())
    {
        setPalette(pal);
    }
}

void CXEditForScript::paintEvent(QPaintEvent* pEvent)
{
    // The colours follow the enabled and read-only states as the box is drawn.
    UpdateColours();
    CXNoColourEditForScript::paintEvent(pEvent);
}

// ---- CXEditPopup ----

bool CXEditPopup::s_bFinishing = false;

CXEditPopup::CXEditPopup(CXEditPopup** ppOwner, int nId, QString* pResult)
    : CXEditForScript(nullptr)
    , m_nId(nId)
    , m_pResult(pResult)
    , m_ppOwner(ppOwner)
{
    if (m_ppOwner)
    {
        *m_ppOwner = this;
    }
    s_bFinishing = false;
    SetScriptMode(false);
    SetContextMenuToOwner(false);
    setAttribute(Qt::WA_DeleteOnClose);
}

CXEditPopup::~CXEditPopup()
{
    if (m_ppOwner && *m_ppOwner == this)
    {
        *m_ppOwner = nullptr;
    }
}

void CXEditPopup::CreateOver(QWidget* pControl, QWidget* pParent)
{
    s_bFinishing = false;
    setParent(pParent);
    setFrameShape(QFrame::Box);
    const QRect rc(pControl->mapTo(pParent, QPoint(0, 0)), pControl->size());
    setGeometry(rc);
    setFont(pParent->font());
    if (m_pResult)
    {
        setPlainText(*m_pResult);
    }
    FitWidth();
    show();
    selectAll();
    setFocus();
}

void CXEditPopup::FitWidth()
{
    const QWidget* pParent = parentWidget();
    const QFontMetrics fm(pParent ? pParent->font() : font());
    const int nWidth = fm.horizontalAdvance(toPlainText()) + 16;
    if (width() < nWidth)
    {
        resize(nWidth, height());
    }
}

void CXEditPopup::Finish(QWidget* pNewFocus)
{
    if (s_bFinishing)
    {
        return;
    }
    s_bFinishing = true;
    if (!m_bCancelled)
    {
        if (m_pResult)
        {
            *m_pResult = toPlainText();
        }
        Q_EMIT EditPopupFinished(m_nId);
    }
    QWidget* pParent = parentWidget();
    hide();
    if (pParent && pNewFocus != pParent)
    {
        pParent->setFocus();
    }
    if (m_ppOwner && *m_ppOwner == this)
    {
        *m_ppOwner = nullptr;
    }
    s_bFinishing = false;
    deleteLater();
}

bool CXEditPopup::event(QEvent* pEvent)
{
    // Tab, Enter and Esc belong to the box, not to the dialog around it.
    if (pEvent->type() == QEvent::ShortcutOverride)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Escape || pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter)
        {
            pEvent->accept();
            return true;
        }
    }
    if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Tab)
    {
        keyPressEvent(static_cast<QKeyEvent*>(pEvent));
        return true;
    }
    return CXEditForScript::event(pEvent);
}

void CXEditPopup::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const bool bPlain = !(pEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (nKey == Qt::Key_Tab ||
        (bPlain && (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape)))
    {
        m_bCancelled = nKey == Qt::Key_Escape;
        Finish(nullptr);
        return;
    }
    CXEditForScript::keyPressEvent(pEvent);
    FitWidth();
}

void CXEditPopup::focusOutEvent(QFocusEvent* pEvent)
{
    CXEditForScript::focusOutEvent(pEvent);
    if (!s_bFinishing && isVisible())
    {
        Finish(QApplication::focusWidget());
    }
}

// ---- CXComboBoxForScript ----

CXComboBoxForScript::CXComboBoxForScript(QWidget* pParent)
    : QComboBox(pParent)
{
    setEditable(true);
    m_fontDialog = font();
    connect(this, &QComboBox::editTextChanged, this, &CXComboBoxForScript::CheckAndColour);
}

void CXComboBoxForScript::ApplyFont()
{
    const QFont f = m_bScriptMode ? GetScriptEditFont() : m_fontDialog;
    setFont(f);
    if (view())
    {
        view()->setFont(f);
    }
}

void CXComboBoxForScript::SetScriptMode(bool b)
{
    if (b != m_bScriptMode)
    {
        m_bScriptMode = b;
        ApplyFont();
        CheckAndColour();
    }
}

void CXComboBoxForScript::CheckAndColour()
{
    QLineEdit* pEdit = lineEdit();
    if (!pEdit)
    {
        return;
    }
    QPalette pal = QApplication::palette(pEdit);
    if (m_bScriptMode)
    {
        bool bFailed = false;
        const QString strText = currentText();
        if (!strText.isEmpty() && m_bCheckingEnabled)
        {
            if (m_bCheckAsScriptBody)
            {
                bFailed = !CheckScriptText(strText, false, true, QString());
            }
            else
            {
                bFailed = !CheckScriptText(strText, m_bAcceptStatements, false, QString());
            }
        }
        m_bLastCheckFailed = bFailed;
        const QColor clr = bFailed ? CXEditForScript::FailedColour() : CXEditForScript::PassedColour();
        pal.setColor(QPalette::Active, QPalette::Text, clr);
        pal.setColor(QPalette::Inactive, QPalette::Text, clr);
    }
    if (pal != pEdit->palette())
    {
        pEdit->setPalette(pal);
    }
}

void CXComboBoxForScript::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (parentWidget())
    {
        Q_EMIT ContextMenuToOwner(pEvent->globalPos());
        pEvent->accept();
        return;
    }
    QComboBox::contextMenuEvent(pEvent);
}
