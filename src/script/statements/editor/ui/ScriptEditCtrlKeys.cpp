// The script editor's editing commands and keys: reformat, undo and redo, tabs and indents, braces,
// new lines, and the mouse.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>

#include "ScriptEditCtrl.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"

// ---- Editing commands ----

void ScriptEditCtrl::Reformat()
{
    QString strText = text();
    int nLine = 0, nIndex = 0;
    getCursorPosition(&nLine, &nIndex);
    const int nFirst = firstVisibleLine();
    if (!ReformatScriptText(strText, true))
    {
        return;
    }
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, 0L, long(SendScintilla(SCI_GETLENGTH)));
    const QByteArray utf8 = strText.toUtf8();
    SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
    endUndoAction();
    setFirstVisibleLine(nFirst);
    setCursorPosition(std::min(nLine, lines() - 1), 0);
    ensureCursorVisible();
    UpdateCurrentLineMarker();
    Q_EMIT EditChanged();
}

void ScriptEditCtrl::CopyRangeAsScript(int nStart, int nEnd)
{
    if (nStart >= nEnd)
    {
        return;
    }
    const QString strText = TrimmedStatementRange(text(), nStart, nEnd);
    if (strText.isEmpty())
    {
        return;
    }
    auto* pData = new QMimeData;
    pData->setData(ClipboardMimeType(IDS_CLIPBOARD_ACTION), strText.toUtf8());
    QApplication::clipboard()->setMimeData(pData);
}

void ScriptEditCtrl::RunStatementAction(int nAction)
{
    if (nAction == kStatementPaste)
    {
        // A paste repeated within half the double-click time is the same request.
        if (m_lastPaste.isValid() && m_lastPaste.elapsed() <= QApplication::doubleClickInterval() / 2)
        {
            return;
        }
        m_lastPaste.start();
    }
    else if (m_nStatementStart < 0 || (nAction != kStatementDelete && m_nStatementEnd <= m_nStatementStart))
    {
        return; // nothing marked to act on
    }
    Q_EMIT StatementKeyAction(nAction);
}

void ScriptEditCtrl::PasteScript()
{
    // Copied events are pasted by the Script panel, as events.
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    if (pData && pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)))
    {
        Q_EMIT PasteEventsRequested();
        return;
    }
    paste();
}

void ScriptEditCtrl::UndoScript()
{
    if (m_fnUndo)
    {
        m_fnUndo(false);
    }
    else
    {
        undo();
    }
}

void ScriptEditCtrl::RedoScript()
{
    if (m_fnUndo)
    {
        m_fnUndo(true);
    }
    else
    {
        redo();
    }
}

void ScriptEditCtrl::InsertTab()
{
    // One indentation step: a tab character, or spaces to the next multiple of the indent.
    const ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    const int nStep = settings.nIndent > 0 ? settings.nIndent : 4;
    const int nCaret = GetCaret();
    QString strInsert = QStringLiteral("\t");
    if (!settings.bKeepTabs)
    {
        const QString strText = text();
        int nColumn = 0;
        for (int i = nCaret > 0 ? GetLineStart(strText, nCaret - 1) : 0; i < nCaret; ++i)
        {
            nColumn = strText[i] == u'\t' ? (nColumn / nStep + 1) * nStep : nColumn + 1;
        }
        strInsert = QString(nStep - nColumn % nStep, u' ');
    }
    insert(strInsert);
    SetCaret(nCaret + int(strInsert.size()));
}

void ScriptEditCtrl::IndentSelectionLine(bool bOutdent)
{
    // A selection inside one line: its line is indented, and the selection moves with its text.
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    const int nLengthBefore = int(text().size());
    int nLine = 0, nIndex = 0;
    lineIndexFromPosition(ToBytePos(nStart), &nLine, &nIndex);
    if (bOutdent)
    {
        unindent(nLine);
    }
    else
    {
        indent(nLine);
    }
    const int nShift = int(text().size()) - nLengthBefore;
    SetSelection(std::max(0, nStart + nShift), std::max(0, nEnd + nShift));
}

void ScriptEditCtrl::TypeClosingBrace()
{
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    SBraceOutdent edit;
    beginUndoAction();
    if (ComputeClosingBraceEdit(text(), nStart, nEnd, edit))
    {
        SendScintilla(SCI_SETTARGETRANGE, ToBytePos(edit.nFrom), ToBytePos(edit.nTo));
        const QByteArray utf8 = edit.strInsert.toUtf8();
        SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
        SetCaret(edit.nFrom + int(edit.strInsert.size()));
    }
    else if (nEnd > nStart)
    {
        removeSelectedText();
    }
    insert(QStringLiteral("}"));
    SetCaret(GetCaret() + 1);
    endUndoAction();
}

void ScriptEditCtrl::InsertNewLine()
{
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    beginUndoAction();
    if (nEnd > nStart)
    {
        removeSelectedText();
    }
    const int nCaret = GetCaret();
    const QString strInsert = QStringLiteral("\n") + NewLineIndent(text(), nCaret);
    insert(strInsert);
    SetCaret(nCaret + int(strInsert.size()));
    endUndoAction();
}

bool ScriptEditCtrl::HandleNavigationOnly(QKeyEvent* e)
{
    switch (e->key())
    {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        QsciScintilla::keyPressEvent(e);
        return true;
    default:
        break;
    }
    const bool bCtrl = e->modifiers() & Qt::ControlModifier;
    if (bCtrl && e->key() == Qt::Key_A)
    {
        selectAll();
    }
    else if (bCtrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert))
    {
        copy();
    }
    else if (bCtrl && e->key() == Qt::Key_BracketRight && !IsSimplified())
    {
        NavigateBracket(true);
    }
    e->accept();
    return true;
}

// Page Down, or Ctrl+Down, that would reach the end of the text puts the caret there: at the end of the
// scroll range Page Down still moves it, in every mode of the editor.
bool ScriptEditCtrl::MoveToEndAtLastPage(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
    int nStep = 0;
    const int nPage = int(SendScintilla(SCI_LINESONSCREEN));
    if (e->key() == Qt::Key_PageDown && mods == Qt::NoModifier)
    {
        nStep = nPage;
    }
    else if (e->key() == Qt::Key_Down && mods == Qt::ControlModifier)
    {
        nStep = 1;
    }
    // The scroll range ends at the last line.
    if (nStep == 0 || firstVisibleLine() + nPage + nStep < lines() - 1)
    {
        return false;
    }
    e->accept();
    SetCaret(int(text().size()));
    return true;
}

void ScriptEditCtrl::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (MoveToEndAtLastPage(e))
    {
        return;
    }
    if (IsSimplified())
    {
        // The statement view's editing keys act on the whole statement or event at the caret.
        const bool bCtrl = mods == Qt::ControlModifier, bShift = mods == Qt::ShiftModifier;
        int nAction = 0;
        if (e->key() == Qt::Key_Delete && (mods == Qt::NoModifier || bShift))
        {
            nAction = bShift ? kStatementCut : kStatementDelete;
        }
        else if ((bCtrl && e->key() == Qt::Key_X))
        {
            nAction = kStatementCut;
        }
        else if ((bCtrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert)))
        {
            nAction = kStatementCopy;
        }
        else if ((bCtrl && e->key() == Qt::Key_V) || (bShift && e->key() == Qt::Key_Insert))
        {
            nAction = kStatementPaste;
        }
        if (nAction)
        {
            e->accept();
            RunStatementAction(nAction);
            return;
        }
        // The arrows move from statement to statement; with Shift they would extend the selection.
        int nMove = 0;
        switch (e->key())
        {
        case Qt::Key_Left:
            nMove = kStatementBack;
            break;
        case Qt::Key_Right:
            nMove = kStatementForward;
            break;
        case Qt::Key_Up:
            nMove = kStatementUp;
            break;
        case Qt::Key_Down:
            nMove = kStatementDown;
            break;
        default:
            break;
        }
        if (nMove && (mods == Qt::NoModifier || bShift))
        {
            e->accept();
            Q_EMIT StatementKeyAction(bShift ? int(unsigned(nMove) | kStatementShift) : nMove);
            return;
        }
    }
    if (!m_bEditable || IsSimplified())
    {
        HandleNavigationOnly(e);
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    const bool bOneLine = nEnd > nStart && !QStringView(text()).mid(nStart, nEnd - nStart).contains(u'\n');
    switch (e->key())
    {
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier && nStart == nEnd)
        {
            InsertTab();
            return;
        }
        if (mods == Qt::NoModifier && bOneLine)
        {
            IndentSelectionLine(false);
            return;
        }
        break;
    case Qt::Key_Backtab:
        if (bOneLine)
        {
            IndentSelectionLine(true);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
        {
            InsertNewLine();
            return;
        }
        break;
    case Qt::Key_BraceRight:
        TypeClosingBrace();
        UpdateBracketAfterTyping();
        return;
    case Qt::Key_Escape:
        NavigateBracket(false);
        return;
    case Qt::Key_BracketRight:
        if (mods == Qt::ControlModifier)
        {
            NavigateBracket(true);
            return;
        }
        break;
    case Qt::Key_Z:
    case Qt::Key_Y:
        if (mods == Qt::ControlModifier ||
            (e->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)))
        {
            if (e->key() == Qt::Key_Y || (mods & Qt::ShiftModifier))
            {
                RedoScript();
            }
            else
            {
                UndoScript();
            }
            return;
        }
        break;
    case Qt::Key_A:
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
        {
            SetSelection(GetCaret(), GetCaret()); // Deselect All
            return;
        }
        break;
    case Qt::Key_V:
    case Qt::Key_Insert:
        if ((e->key() == Qt::Key_V && mods == Qt::ControlModifier) ||
            (e->key() == Qt::Key_Insert && mods == Qt::ShiftModifier))
        {
            PasteScript();
            return;
        }
        break;
    default:
        break;
    }
    QsciScintilla::keyPressEvent(e);
    if (!e->text().isEmpty())
    {
        UpdateBracketAfterTyping();
    }
}

void ScriptEditCtrl::keyReleaseEvent(QKeyEvent* e)
{
    QsciScintilla::keyReleaseEvent(e);
    if (!e->isAutoRepeat())
    {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
        {
            Q_EMIT AssistantUpdateRequested();
        }
        Q_EMIT EditChanged();
    }
}

void ScriptEditCtrl::focusInEvent(QFocusEvent* e)
{
    QsciScintilla::focusInEvent(e);
    ApplySelectionColours(true);
    Q_EMIT EditFocusIn();
}

void ScriptEditCtrl::focusOutEvent(QFocusEvent* e)
{
    Q_EMIT EditFocusOut();
    QsciScintilla::focusOutEvent(e);
    ApplySelectionColours(false);
    SetMatchingBracket(-1);
    SetSecondaryRange(-1, -1);
}

int ScriptEditCtrl::PositionFromPoint(const QPoint& pt) const
{
    return ToCharPos(
        int(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(pt.x()), long(pt.y()))));
}

void ScriptEditCtrl::mousePressEvent(QMouseEvent* e)
{
    // Clicks in the statement view go to the owner that gathers statements, when there is one.
    const bool bStatements = IsSimplified() && e->button() == Qt::LeftButton &&
                             isSignalConnected(QMetaMethod::fromSignal(&ScriptEditCtrl::StatementClicked));
    if (bStatements && (e->modifiers() & Qt::ShiftModifier))
    {
        // The statement view's Shift-click gathers whole statements: the caret stays where it is.
        e->accept();
        Q_EMIT StatementClicked(PositionFromPoint(e->position().toPoint()), true);
        return;
    }
    QsciScintilla::mousePressEvent(e);
    if (bStatements)
    {
        Q_EMIT StatementClicked(GetCaret(), false);
    }
    else if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier))
    {
        // A click inside a back-quoted placeholder takes the whole placeholder, ready to be typed over;
        // moving the mouse before the release drags no selection from there.
        m_bPlaceholderClick = SelectBacktickBlock(PositionFromPoint(e->position().toPoint()));
    }
}

void ScriptEditCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bPlaceholderClick && (e->buttons() & Qt::LeftButton))
    {
        e->accept();
        return;
    }
    QsciScintilla::mouseMoveEvent(e);
}

void ScriptEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    const bool bPlaceholder = m_bPlaceholderClick;
    m_bPlaceholderClick = false;
    QsciScintilla::mouseReleaseEvent(e);
    if (bPlaceholder)
    {
        // The edit control ends its own press here, selecting up to the mouse; the placeholder stays
        // selected.
        SetSelection(m_nPlaceholderStart, m_nPlaceholderEnd);
    }
    Q_EMIT AssistantUpdateRequested();
}

void ScriptEditCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (IsSimplified())
    {
        e->accept();
        return;
    }
    QsciScintilla::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
    {
        m_bPlaceholderClick = SelectBacktickBlock(PositionFromPoint(e->position().toPoint()));
    }
}

bool ScriptEditCtrl::SelectBacktickBlock(int nPos)
{
    if (IsSimplified())
    {
        return false;
    }
    if (!FindBacktickBlock(text(), nPos, m_nPlaceholderStart, m_nPlaceholderEnd))
    {
        return false;
    }
    SetSelection(m_nPlaceholderStart, m_nPlaceholderEnd);
    return true;
}
