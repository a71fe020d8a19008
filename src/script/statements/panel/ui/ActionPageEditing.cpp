#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScopedValueRollback>

#include "ActionPage.h"
#include "app/BrivoDoc.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/Statements.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ScriptFind.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/locator/ScriptStatementLocation.h"
#include "script/statements/panel/ui/EventScriptDlg.h"

namespace
{
// The main window's commands on the symbol's selected events.
constexpr int kCutEventCommand = 33686;
constexpr int kCopyEventCommand = 33687;
constexpr int kDeleteEventCommand = 33689;
constexpr int kPasteScriptCommand = 33646;
} // namespace

// Editing the script at the statement view's caret: keys, cut, copy, paste, caret moves, find and replace.

void CActionPage::OnStatementKeyAction(int nAction)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    // A script with errors has no statements to act on.
    if (!pSymbol || !pSymbol->IsScriptValid())
    {
        return;
    }
    if (unsigned(nAction) & kStatementShift)
    {
        const int nMove = int(unsigned(nAction) & ~kStatementShift);
        if (nMove == KEY_BACK || nMove == KEY_FORWARD || nMove == KEY_UP || nMove == KEY_DOWN)
        {
            ExtendSelection(nMove);
        }
        return;
    }
    switch (nAction)
    {
    case CMD_DELETE:
        DeleteAtCaret();
        break;
    case CMD_CUT:
        CutAtCaret();
        break;
    case CMD_COPY:
        CopyAtCaret();
        break;
    case CMD_PASTE:
        PasteAtCaret();
        break;
    case KEY_BACK:
    case KEY_FORWARD:
    case KEY_UP:
    case KEY_DOWN:
        MoveCaretByStatement(nAction);
        break;
    default:
        break;
    }
}

bool CActionPage::DeleteAtCaret()
{
    return EditAtCaret(CMD_DELETE);
}

bool CActionPage::CutAtCaret()
{
    return EditAtCaret(CMD_CUT);
}

bool CActionPage::CopyAtCaret()
{
    return EditAtCaret(CMD_COPY);
}

bool CActionPage::EditAtCaret(int nCommand)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    if (m_caret.IsEventLevel())
    {
        return RunEventCommandAtCaret(pSymbol, nCommand);
    }
    const QString strScript = GetEditor()->text();
    int nStart = -1, nEnd = -1;
    const bool bExtended = HasExtendedSelection();
    if (bExtended)
    {
        // The statements the Shift moves gathered, in whole lines.
        nStart = m_nExtentStart;
        nEnd = m_nExtentEnd;
    }
    else if (m_caret.GetStatement())
    {
        // The statement with its block; on lines of its own, the whole lines.
        nStart = m_caret.partialLine ? m_caret.constructStart : m_caret.wholeLineStart;
        nEnd = m_caret.partialLine ? m_caret.constructEnd : m_caret.wholeLineEnd;
    }
    nStart = std::max(nStart, 0);
    nEnd = std::min(nEnd, int(strScript.size()));
    if (nEnd <= nStart)
    {
        QApplication::beep();
        return false;
    }
    const int nCopyStart = nStart, nCopyEnd = nEnd;
    // What stood alone between two line breaks takes one of them along.
    const bool bBreakBefore = nStart == 0 || strScript[nStart - 1] == u'\n';
    if (bBreakBefore && nEnd < strScript.size() && strScript[nEnd] == u'\n')
    {
        ++nEnd;
    }
    else if (bBreakBefore && nEnd == strScript.size() && nStart > 0)
    {
        --nStart; // the last line goes with the break before it
    }
    QString strNew = strScript;
    strNew.remove(nStart, nEnd - nStart);
    // Copy too is refused where the statement could not be taken out.
    if (ScriptEditorSettings::Shared().bSimplified && !CheckSimplifiedScriptChange(pSymbol, strNew))
    {
        return false;
    }
    if (nCommand == CMD_CUT || nCommand == CMD_COPY)
    {
        GetEditor()->CopyRangeAsScript(nCopyStart, nCopyEnd);
        if (nCommand == CMD_COPY)
        {
            return true;
        }
    }
    // Checked above.
    return ChangeScriptText(strNew, nStart, false);
}

bool CActionPage::RunEventCommandAtCaret(CSymbolObj* pSymbol, int nCommand)
{
    CEventObj* pEvent = m_caret.event;
    if (!pEvent)
    {
        QApplication::beep();
        return false;
    }
    // The main window's event commands act on the symbol's selected events: the ones the Shift moves
    // gathered, else the caret's event alone. Delete and Cut ask before the events go.
    if (HasExtendedSelection())
    {
        SelectEventsWithin(pSymbol, m_nExtentStart, m_nExtentEnd);
    }
    else
    {
        const QScopedValueRollback<bool> busy(m_bUpdating, true);
        pSymbol->GetEventList().SelectOnlyChild(pEvent);
    }
    SendMainWindowCommand(nCommand == CMD_CUT    ? kCutEventCommand
                          : nCommand == CMD_COPY ? kCopyEventCommand
                                                 : kDeleteEventCommand);
    return true;
}

int CActionPage::GetInsertionPosition() const
{
    const QString& strScript = m_caret.scriptText;
    if (m_caret.IsEventLevel() && m_caret.event)
    {
        // Into the event's body, before its first statement.
        const int nBody = m_caret.event->GetBodyPosition();
        const qsizetype nBrace = nBody >= 0 ? strScript.indexOf(u'{', nBody) : -1;
        return nBrace < 0 ? -1 : int(nBrace) + 1;
    }
    if (m_caret.GetStatement() && m_caret.constructEnd >= 0)
    {
        // After the statement with its block.
        return m_caret.constructEnd;
    }
    return m_caret.statementEnd;
}

bool CActionPage::ChangeScriptText(const QString& strNew, int nCaret, bool bCheck)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (bCheck)
    {
        // The check's message may come up: nothing else runs meanwhile.
        const QScopedValueRollback<bool> busy(m_bUpdating, true);
        if (ScriptEditorSettings::Shared().bSimplified && !CheckSimplifiedScriptChange(pSymbol, strNew))
        {
            return false;
        }
    }
    // Only the part that differs is replaced, as one undo step.
    const QString strOld = GetEditor()->text();
    qsizetype nFront = 0;
    const qsizetype nShorter = std::min(strOld.size(), strNew.size());
    while (nFront < nShorter && strOld[nFront] == strNew[nFront])
    {
        ++nFront;
    }
    qsizetype nBack = 0;
    while (nBack < nShorter - nFront &&
           strOld[strOld.size() - 1 - nBack] == strNew[strNew.size() - 1 - nBack])
    {
        ++nBack;
    }
    GetEditor()->SetStatementRange(-1, -1);
    GetEditor()->SetSecondaryRange(-1, -1);
    m_bUpdating = true;
    m_pEditorPage->ReplaceEditorRange(int(nFront), int(strOld.size() - nBack),
                                      strNew.mid(nFront, strNew.size() - nBack - nFront));
    if (nCaret >= 0)
    {
        m_pEditorPage->SelectEditorRange(nCaret, nCaret, false);
    }
    m_bUpdating = false;
    pSymbol = GetSelectedSymbol();
    if (pSymbol && nCaret >= 0)
    {
        pSymbol->SetScriptSelection(nCaret, nCaret);
    }
    UpdateFromSelection();
    return true;
}

bool CActionPage::PasteAtCaret()
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    CBrivoDoc* pDoc = GetHostDocument();
    if (!pSymbol || !pDoc || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    if (!pData)
    {
        return false;
    }
    if (pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)))
    {
        // Copied events: the main window pastes them into the symbol's script.
        m_pEditorPage->Apply(1);
        const bool bDone = pDoc->RunMenuCommand(kPasteScriptCommand);
        UpdateFromSelection();
        return bDone;
    }
    if (!pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_ACTION)))
    {
        return false;
    }
    const QString strPasted = QString::fromUtf8(pData->data(ClipboardMimeType(IDS_CLIPBOARD_ACTION)));
    UpdateAssistant();
    const QString strScript = GetEditor()->text();
    const int nInsert = GetInsertionPosition();
    // Statements go into an event's body: not before the first event nor after an event's closing brace.
    if (strPasted.isEmpty() || nInsert < 0 || nInsert > strScript.size() ||
        m_caret.kind == CScriptStatementLocation::KIND_NONE ||
        m_caret.kind == CScriptStatementLocation::KIND_EVENT_CLOSE)
    {
        QApplication::beep();
        return false;
    }
    int nAt = nInsert;
    while (nAt < strScript.size() &&
           (strScript[nAt] == u' ' || strScript[nAt] == u'\t' || strScript[nAt] == u'{'))
    {
        ++nAt;
    }
    QString strText;
    if (nAt >= strScript.size())
    {
        strText = u' ' + strPasted + u' ';
        nAt = int(strScript.size());
    }
    else if (strScript[nAt] == u'\n')
    {
        // On a line of its own after the caret's line, indented as that line.
        strText = u'\n' + NewLineIndent(strScript, nAt) + strPasted;
    }
    else if (nAt > nInsert && (strScript[nAt - 1] == u' ' || strScript[nAt - 1] == u'\t'))
    {
        // Between statements on one line: before the blank that parted them, so that one blank stands
        // on each side.
        strText = u' ' + strPasted;
        nAt -= 1;
    }
    else
    {
        strText = u' ' + strPasted + u' ';
    }
    QString strNew = strScript;
    strNew.insert(nAt, strText);
    int nTextEnd = nAt + int(strText.size());
    ReformatScriptText(strNew, true, &nTextEnd);
    return ChangeScriptText(strNew, nTextEnd, true);
}

namespace
{
// A place the statement view's caret stops at: an event's header or a statement, with its depth in
// blocks (0 for a header, 1 for a statement of the body, more inside blocks).
struct SCaretStop
{
    int nPosition;
    int nDepth;
    CEventObj* pEvent;
};

std::vector<SCaretStop> CollectCaretStops(CSymbolObj* pSymbol)
{
    pSymbol->AssignStatementPositions();
    std::vector<SCaretStop> aStops;
    CEventList& list = pSymbol->GetEventList();
    POSITION pos = list.GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent || pEvent->GetHeaderPosition() < 0)
        {
            continue;
        }
        aStops.push_back({pEvent->GetHeaderPosition(), 0, pEvent});
        std::vector<CActionObj*> aStatements;
        CollectStatements(pEvent, aStatements);
        for (CActionObj* pStatement : aStatements)
        {
            if (pStatement->GetTextStart() < 0 || dynamic_cast<CActionCloseBlock*>(pStatement))
            {
                continue;
            }
            int nDepth = 1;
            for (CBrivoObj* p = pStatement->GetParent(); dynamic_cast<CActionObj*>(p); p = p->GetParent())
            {
                ++nDepth;
            }
            aStops.push_back({pStatement->GetTextStart(), nDepth, pEvent});
        }
    }
    std::stable_sort(aStops.begin(), aStops.end(),
                     [](const SCaretStop& a, const SCaretStop& b) { return a.nPosition < b.nPosition; });
    return aStops;
}
} // namespace

bool CActionPage::MoveCaretByStatement(int nMove)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !pSymbol->IsScriptValid() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    const bool bBack = nMove == KEY_BACK || nMove == KEY_UP;
    const bool bBlocks = (nMove == KEY_UP || nMove == KEY_DOWN) &&
                         m_caret.kind != CScriptStatementLocation::KIND_NOT_CONVERTED;
    const std::vector<SCaretStop> aStops = CollectCaretStops(pSymbol);
    // The stop the caret stands at: the last one at or before the start of what the caret is on.
    int nFrom = GetEditor()->GetCaret();
    if (m_caret.GetStatement() && m_caret.statementStart >= 0)
    {
        nFrom = m_caret.statementStart;
    }
    else if (m_caret.IsEventLevel() && m_caret.event &&
             m_caret.kind != CScriptStatementLocation::KIND_EVENT_CLOSE)
    {
        nFrom = m_caret.event->GetHeaderPosition();
    }
    int nCurrent = -1;
    for (int i = 0; i < int(aStops.size()) && aStops[i].nPosition <= nFrom; ++i)
    {
        nCurrent = i;
    }
    const int nDepth = nCurrent >= 0 ? aStops[nCurrent].nDepth : 0;
    int nTarget = -1;
    if (bBack)
    {
        // From a place between stops (a closing brace) the stop before it is the previous one.
        const int nFirst = nCurrent >= 0 && aStops[nCurrent].nPosition == nFrom ? nCurrent - 1 : nCurrent;
        for (int i = nFirst; i >= 0 && nTarget < 0; --i)
        {
            if (!bBlocks || aStops[i].nDepth <= nDepth)
            {
                nTarget = i;
            }
        }
    }
    else
    {
        for (int i = nCurrent + 1; i < int(aStops.size()) && nTarget < 0; ++i)
        {
            if (!bBlocks || aStops[i].nDepth <= nDepth)
            {
                nTarget = i;
            }
        }
    }
    if (nTarget < 0 || aStops[nTarget].nPosition == nFrom)
    {
        QApplication::beep();
        return false;
    }
    const int nTo = aStops[nTarget].nPosition;
    GetEditor()->SetStatementRange(-1, -1);
    GetEditor()->SetSecondaryRange(-1, -1);
    m_pEditorPage->SelectEditorRange(nTo, nTo, false);
    pSymbol->SetScriptSelection(nTo, nTo);
    // The event the caret went into becomes the selected one.
    if (aStops[nTarget].pEvent != m_caret.event)
    {
        const CScopedFlag guard(m_bUpdating);
        pSymbol->GetEventList().SelectOnlyChild(aStops[nTarget].pEvent);
    }
    UpdateAssistant();
    return true;
}

// ---- Find and replace ----

void CActionPage::ShowFindReplaceDialog(bool bReplace)
{
    if (m_pFindDialog && m_pFindDialog->IsFindOnly() == !bReplace)
    {
        m_pFindDialog->MakeActive();
        return;
    }
    if (m_pFindDialog)
    {
        m_pFindDialog->disconnect(this);
        m_pFindDialog->close();
    }
    CBrivoDoc* pDoc = GetHostDocument();
    int nStart = 0, nEnd = 0;
    GetEditor()->GetSelection(nStart, nEnd);
    QString strFind = GetEditor()->text().mid(nStart, nEnd - nStart);
    if (strFind.isEmpty() || strFind.contains(u'\n'))
    {
        strFind = pDoc ? pDoc->GetFindText() : QString();
    }
    const bool bCurrentScript = isVisible() && !GetEditor()->text().isEmpty();
    // The document's last search gives the options that the profile has none of.
    const int nLast = pDoc ? pDoc->GetFindFlags() : CDocObj::kFindForward;
    const int nFlags = ((nLast & CDocObj::kFindForward) ? CustomFindReplaceDialog::FR_DOWN : 0) |
                       ((nLast & CDocObj::kFindWholeWord) ? CustomFindReplaceDialog::FR_WHOLE_WORD : 0) |
                       ((nLast & CDocObj::kFindMatchCase) ? CustomFindReplaceDialog::FR_MATCH_CASE : 0);
    m_pFindDialog = new CustomFindReplaceDialog(!bReplace, strFind, pDoc ? pDoc->GetReplaceText() : QString(),
                                                nFlags, bCurrentScript, this);
    connect(m_pFindDialog, &CustomFindReplaceDialog::FindReplaceRequested, this, [this] { OnFindReplace(); });
    m_pFindDialog->show();
    m_pFindDialog->MakeActive();
}

void CActionPage::OnFindReplace()
{
    CustomFindReplaceDialog* pDialog = m_pFindDialog;
    if (!pDialog)
    {
        return;
    }
    const int nAction = pDialog->GetAction();
    if (nAction == CustomFindReplaceDialog::ACTION_CLOSING)
    {
        m_pFindDialog = nullptr;
        return;
    }
    const QString strFind = pDialog->GetFindText();
    const QString strReplace = pDialog->GetReplaceText();
    if (strFind.isEmpty())
    {
        return;
    }
    if (pDialog->GetScope() != CustomFindReplaceDialog::SCOPE_CURRENT_SCRIPT)
    {
        // Names and scripts of the whole movie: the document's search.
        CBrivoDoc* pDoc = GetHostDocument();
        if (!pDoc)
        {
            return;
        }
        const int nOptions = CBrivoDoc::ScopeOptions(pDialog->GetScope()) |
                             (pDialog->IsSearchDown() ? CDocObj::kFindForward : 0) |
                             (pDialog->IsMatchCase() ? CDocObj::kFindMatchCase : 0) |
                             (pDialog->IsWholeWord() ? CDocObj::kFindWholeWord : 0);
        pDoc->SetFindScope(pDialog->GetScope());
        if (nAction == CustomFindReplaceDialog::ACTION_FIND_NEXT)
        {
            pDoc->Find(strFind, nOptions);
        }
        else if (nAction == CustomFindReplaceDialog::ACTION_REPLACE)
        {
            pDoc->Replace(strFind, nOptions, strReplace);
        }
        else if (nAction == CustomFindReplaceDialog::ACTION_REPLACE_ALL)
        {
            pDoc->ReplaceAll(strFind, nOptions, strReplace);
        }
        UpdateFromSelection();
        return;
    }
    SScriptFindOptions options;
    options.bMatchCase = pDialog->IsMatchCase();
    options.bWholeWord = pDialog->IsWholeWord();
    options.bDown = pDialog->IsSearchDown();
    ScriptEditCtrl* pEditor = GetEditor();
    const bool bWritable = GetSelectedSymbol() && pEditor->IsEditable();
    if (nAction == CustomFindReplaceDialog::ACTION_REPLACE_ALL)
    {
        int nCount = 0;
        const QString strOld = pEditor->text();
        const QString strNew = ReplaceAllScriptText(strOld, strFind, strReplace, options, nCount);
        if (nCount == 0 || !bWritable)
        {
            BzMessageBox(LoadResString(IDS_CANNOT_FIND).arg(strFind));
            return;
        }
        // The whole text at once: one step of the movie's history.
        m_pEditorPage->ReplaceEditorRange(0, int(strOld.size()), strNew);
        UpdateFromSelection();
        return;
    }
    int nStart = 0, nEnd = 0;
    pEditor->GetSelection(nStart, nEnd);
    if (nAction == CustomFindReplaceDialog::ACTION_REPLACE && bWritable && nEnd > nStart)
    {
        // The selection is the match found last: it is replaced, and the search goes on behind it.
        const QString strSelected = pEditor->text().mid(nStart, nEnd - nStart);
        if (strSelected.compare(strFind, options.bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
        {
            m_pEditorPage->ReplaceEditorRange(nStart, nEnd, strReplace);
            nEnd = nStart + int(strReplace.size());
            if (!options.bDown)
            {
                nEnd = nStart;
            }
            nStart = nEnd;
        }
    }
    const int nAt = FindScriptText(pEditor->text(), strFind, options.bDown ? nEnd : nStart, options);
    if (nAt < 0)
    {
        BzMessageBox(LoadResString(IDS_CANNOT_FIND).arg(strFind));
        return;
    }
    m_pEditorPage->SelectEditorRange(nAt, nAt + int(strFind.size()), false);
}
