#include <algorithm>

#include <QApplication>
#include <QScopedValueRollback>

#include "ActionPage.h"
#include "document/DocObj.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/Statements.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/locator/ScriptStatementLocation.h"
#include "script/statements/panel/ui/EventScriptDlg.h"

// The selection of several statements or events, moving events, and inserting statements.

namespace
{
// [nStart, nEnd) widened to whole lines where only blanks stand beside it on its lines.
std::pair<int, int> WholeLines(const QString& strScript, int nStart, int nEnd)
{
    int nFront = nStart;
    while (nFront > 0 && (strScript[nFront - 1] == u' ' || strScript[nFront - 1] == u'\t'))
    {
        --nFront;
    }
    if (nFront == 0 || strScript[nFront - 1] == u'\n')
    {
        nStart = nFront;
    }
    int nBack = nEnd;
    while (nBack < strScript.size() && (strScript[nBack] == u' ' || strScript[nBack] == u'\t'))
    {
        ++nBack;
    }
    if (nBack == strScript.size())
    {
        nEnd = nBack;
    }
    else if (strScript[nBack] == u'\n')
    {
        nEnd = nBack + 1;
    }
    return {nStart, nEnd};
}

// What the selection is made of: the symbol's events when the caret is on one, else the statements of
// the caret statement's list (each with its block and the else, catch or while that continues it).
// Each item is its range of whole lines, in text order; answers the index of the caret's item, or -1
// when there is none (no event or statement at the caret).
int CollectSelectionItems(const CScriptStatementLocation& caret, CSymbolObj* pSymbol,
                          const QString& strScript, std::vector<std::pair<int, int>>& aItems, bool& bEvents)
{
    aItems.clear();
    bEvents = caret.IsEventLevel();
    if (!caret.event)
    {
        return -1;
    }
    const int nLength = int(strScript.size());
    int nCaretItem = -1;
    if (bEvents)
    {
        CEventList& list = pSymbol->GetEventList();
        POSITION pos = list.GetChildren().GetHeadPosition();
        while (pos)
        {
            auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
            if (!pEvent)
            {
                continue;
            }
            const int nStart = pEvent->GetHeaderPosition();
            int nEnd = pEvent->GetClosePosition();
            if (nEnd >= 0 && nEnd < nLength && strScript[nEnd] == u'}')
            {
                ++nEnd;
            }
            if (nStart < 0 || nEnd <= nStart || nEnd > nLength)
            {
                continue;
            }
            if (pEvent == caret.event)
            {
                nCaretItem = int(aItems.size());
            }
            aItems.push_back(WholeLines(strScript, nStart, nEnd));
        }
        return nCaretItem;
    }
    if (caret.statementStart < 0)
    {
        return -1;
    }
    pSymbol->AssignStatementPositions();
    const CActionObj* pPlaced = FindStatementAt(caret.event, caret.statementStart, false);
    if (pPlaced && pPlaced->IsCloseBlock())
    {
        // On a block's closing brace: the statement that opened the block.
        pPlaced = dynamic_cast<const CActionObj*>(pPlaced->GetParent());
    }
    if (!pPlaced || !pPlaced->GetParent())
    {
        return -1;
    }
    const CBrivoObj* pList = pPlaced->GetParent();
    POSITION pos = pList->GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pStatement = dynamic_cast<CActionObj*>(pList->GetChildren().GetNext(pos));
        if (!pStatement || pStatement->IsCloseBlock() || pStatement->GetTextStart() < 0)
        {
            continue;
        }
        int nStart = pStatement->GetLeadStart(), nEnd = pStatement->GetTailEnd();
        if (nStart < 0 || nEnd <= nStart)
        {
            nStart = pStatement->GetTextStart();
            nEnd = pStatement->GetTextEnd();
        }
        nEnd = std::min(nEnd, nLength);
        const bool bInsidePrevious = !aItems.empty() && nStart < aItems.back().second;
        if (pStatement == pPlaced && bInsidePrevious)
        {
            // An else or catch belongs to the statement it continues.
            nCaretItem = int(aItems.size()) - 1;
        }
        if (bInsidePrevious || nEnd <= nStart)
        {
            continue;
        }
        if (pStatement == pPlaced)
        {
            nCaretItem = int(aItems.size());
        }
        aItems.push_back(WholeLines(strScript, nStart, nEnd));
    }
    return nCaretItem;
}
} // namespace

bool CActionPage::HasExtendedSelection() const
{
    return m_nExtentStart >= 0 && m_pEditorPage && GetEditor()->GetCaret() == m_nExtentCaret &&
           GetEditor()->text() == m_strExtentScript;
}

void CActionPage::ClearExtendedSelection()
{
    m_nExtentStart = m_nExtentEnd = m_nExtentCaret = -1;
    m_bExtentEvents = false;
    m_strExtentScript.clear();
}

void CActionPage::GetExtendedSelection(int& nStart, int& nEnd) const
{
    const bool bLive = HasExtendedSelection();
    nStart = bLive ? m_nExtentStart : -1;
    nEnd = bLive ? m_nExtentEnd : -1;
}

void CActionPage::SelectEventsWithin(CSymbolObj* pSymbol, int nStart, int nEnd)
{
    const QScopedValueRollback<bool> busy(m_bUpdating, true);
    CEventList& list = pSymbol->GetEventList();
    POSITION pos = list.GetChildren().GetHeadPosition();
    bool bFirst = true;
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent)
        {
            continue;
        }
        const int nHeader = pEvent->GetHeaderPosition();
        // The selection is made of whole events: the header tells which.
        const bool bInside = pEvent == m_caret.event || (nHeader >= nStart && nHeader < nEnd);
        if (!bInside)
        {
            continue;
        }
        if (bFirst)
        {
            list.SelectOnlyChild(pEvent);
            bFirst = false;
        }
        else
        {
            list.AddToSelection(pEvent, false);
        }
    }
    if (bFirst)
    {
        list.DeselectAll(false);
    }
}

void CActionPage::SetExtendedSelection(int nStart, int nEnd, int nShow)
{
    ScriptEditCtrl* pEditor = GetEditor();
    m_nExtentStart = nStart;
    m_nExtentEnd = nEnd;
    m_nExtentCaret = pEditor->GetCaret();
    m_bExtentEvents = m_caret.IsEventLevel();
    m_strExtentScript = pEditor->text();
    if (m_bExtentEvents)
    {
        if (CSymbolObj* pSymbol = GetSelectedSymbol())
        {
            SelectEventsWithin(pSymbol, nStart, nEnd);
        }
    }
    pEditor->SetSecondaryRange(-1, -1);
    pEditor->SetStatementRange(nStart, nEnd, true, true);
    // The whole selection in view where it fits, the line just added in any case.
    int nLine = 0, nIndex = 0;
    for (int nAt : {nEnd > nStart ? nEnd - 1 : nStart, nShow})
    {
        pEditor->lineIndexFromPosition(pEditor->ToBytePos(nAt), &nLine, &nIndex);
        pEditor->ensureLineVisible(nLine);
    }
    UpdateStatementViewButtons();
}

int CActionPage::CollectGatherItems(std::vector<std::pair<int, int>>& aItems, bool& bEvents)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !pSymbol->IsScriptValid() || m_bUpdating)
    {
        return -1;
    }
    UpdateAssistant();
    const int nCaretItem = CollectSelectionItems(m_caret, pSymbol, GetEditor()->text(), aItems, bEvents);
    if (nCaretItem < 0)
    {
        QApplication::beep();
    }
    return nCaretItem;
}

bool CActionPage::ExtendSelection(int nMove)
{
    std::vector<std::pair<int, int>> aItems;
    bool bEvents = false;
    const int nCaretItem = CollectGatherItems(aItems, bEvents);
    if (nCaretItem < 0)
    {
        return false;
    }
    int nStart = aItems[nCaretItem].first, nEnd = aItems[nCaretItem].second;
    if (HasExtendedSelection() && m_bExtentEvents == bEvents)
    {
        nStart = std::min(nStart, m_nExtentStart);
        nEnd = std::max(nEnd, m_nExtentEnd);
    }
    // The next item beyond the selection in the direction of the move joins it.
    const bool bBack = nMove == KEY_BACK || nMove == KEY_UP;
    int nAdded = -1;
    if (bBack)
    {
        for (int i = int(aItems.size()) - 1; i >= 0 && nAdded < 0; --i)
        {
            if (aItems[i].second <= nStart)
            {
                nAdded = i;
            }
        }
    }
    else
    {
        for (int i = 0; i < int(aItems.size()) && nAdded < 0; ++i)
        {
            if (aItems[i].first >= nEnd)
            {
                nAdded = i;
            }
        }
    }
    if (nAdded < 0)
    {
        QApplication::beep();
        return false;
    }
    (bBack ? nStart : nEnd) = bBack ? aItems[nAdded].first : aItems[nAdded].second;
    SetExtendedSelection(nStart, nEnd, aItems[nAdded].first);
    return true;
}

bool CActionPage::ExtendSelectionTo(int nPosition)
{
    std::vector<std::pair<int, int>> aItems;
    bool bEvents = false;
    const int nCaretItem = nPosition < 0 ? -1 : CollectGatherItems(aItems, bEvents);
    if (nCaretItem < 0)
    {
        return false;
    }
    // The clicked item; a click between or beyond the items takes the nearest one towards the caret.
    int nClicked = -1;
    const bool bAfter = nPosition >= aItems[nCaretItem].first;
    for (int i = 0; i < int(aItems.size()); ++i)
    {
        if (bAfter ? aItems[i].first <= nPosition : (nClicked < 0 && aItems[i].second > nPosition))
        {
            nClicked = i;
        }
    }
    if (nClicked < 0)
    {
        nClicked = nCaretItem;
    }
    const int nStart = std::min(aItems[nCaretItem].first, aItems[nClicked].first);
    const int nEnd = std::max(aItems[nCaretItem].second, aItems[nClicked].second);
    SetExtendedSelection(nStart, nEnd, aItems[nClicked].first);
    return true;
}

void CActionPage::OnStatementClick(int nPosition, bool bShift)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    // A script with errors has no statements to gather.
    if (!pSymbol || !pSymbol->IsScriptValid())
    {
        return;
    }
    if (bShift)
    {
        ExtendSelectionTo(nPosition);
        return;
    }
    ClearExtendedSelection();
}

bool CActionPage::MoveSelectedEvents(bool bUp)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || !IsScriptingPossible() || m_bUpdating)
    {
        return false;
    }
    UpdateAssistant();
    if (!IsStatementCommandEnabled(bUp ? CMD_MOVE_UP : CMD_MOVE_DOWN))
    {
        QApplication::beep();
        return false;
    }
    const QString strScript = GetEditor()->text();
    // The events in list order, each with its text, and which of them move: the selected ones, else
    // the caret's.
    struct SItem
    {
        QString strText;
        bool bMoves = false;
        bool bCaret = false;
    };
    std::vector<SItem> aItems;
    CEventList& list = pSymbol->GetEventList();
    bool bAnySelected = false;
    POSITION pos = list.GetChildren().GetHeadPosition();
    while (pos)
    {
        auto* pEvent = dynamic_cast<CEventObj*>(list.GetNextChild(pos));
        if (!pEvent)
        {
            continue;
        }
        int nStart = pEvent->GetHeaderPosition();
        if (pEvent->GetLeadingPosition() >= 0 && pEvent->GetLeadingPosition() < nStart)
        {
            nStart = pEvent->GetLeadingPosition();
        }
        // The event runs to its closing brace.
        int nEnd = pEvent->GetClosePosition();
        if (nEnd >= 0 && nEnd < strScript.size() && strScript[nEnd] == u'}')
        {
            ++nEnd;
        }
        if (nStart < 0 || nEnd < nStart || nEnd > strScript.size())
        {
            return false; // the events do not match the text
        }
        SItem item;
        item.strText = strScript.mid(nStart, nEnd - nStart).trimmed();
        item.bMoves = list.IsChildSelected(pEvent);
        item.bCaret = pEvent == m_caret.event;
        bAnySelected = bAnySelected || (item.bMoves && item.bCaret);
        aItems.push_back(item);
    }
    const int nCount = int(aItems.size());
    int nCaretIndex = -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (!bAnySelected)
        {
            // A selection without the caret's event is not what the user sees: the caret's event moves.
            aItems[i].bMoves = aItems[i].bCaret;
        }
        if (aItems[i].bCaret)
        {
            nCaretIndex = i;
        }
    }
    // Each moving event changes places with its neighbour; one at the end stays.
    bool bMoved = false;
    if (bUp)
    {
        for (int i = 1; i < nCount; ++i)
        {
            if (aItems[i].bMoves && !aItems[i - 1].bMoves)
            {
                std::swap(aItems[i], aItems[i - 1]);
                bMoved = true;
            }
        }
    }
    else
    {
        for (int i = nCount - 2; i >= 0; --i)
        {
            if (aItems[i].bMoves && !aItems[i + 1].bMoves)
            {
                std::swap(aItems[i], aItems[i + 1]);
                bMoved = true;
            }
        }
    }
    if (!bMoved)
    {
        QApplication::beep();
        return false;
    }
    // The caret goes to the event now one place above (below) where the caret's event stood.
    const int nTarget = nCaretIndex + (bUp ? -1 : 1);
    QString strNew;
    int nCaret = -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (i == nTarget)
        {
            nCaret = int(strNew.size());
        }
        strNew += aItems[i].strText + u'\n';
    }
    if (strScript.endsWith(u'\n') == false && strNew.endsWith(u'\n'))
    {
        strNew.chop(1);
    }
    return ChangeScriptText(strNew, nCaret, true);
}

bool CActionPage::InsertStatementAtCaret(int nCommand)
{
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pSymbol || !m_pEditorPage || pSymbol->IsScriptReadonly())
    {
        return false;
    }
    m_pEditorPage->Apply(1);
    const QString strScript = GetEditor()->text();
    const int nCaret = std::clamp(GetEditor()->GetCaret(), 0, int(strScript.size()));
    CEventObj* pEvent = pSymbol->FindEventAtPosition(nCaret, true);
    if (!pEvent)
    {
        // A caret just behind the closing brace still stands in that event.
        pEvent = nCaret > 0 ? pSymbol->FindEventAtPosition(nCaret - 1, true) : nullptr;
    }
    if (!pEvent)
    {
        return AddStatementToFrameHandler(nCommand);
    }
    std::unique_ptr<CActionObj> pStatement(CActionObj::CreateForCommand(nCommand, nullptr));
    if (!pStatement || pEvent->GetBodyPosition() < 0)
    {
        return false;
    }
    // The new line goes after the line on which the statement at the caret ends (a statement may run
    // over several lines), but never below the event's closing brace and never above its opening one.
    // The caret's line: a caret just behind the last character of a line stands on that line.
    const int nLineStart = nCaret > 0 ? int(strScript.lastIndexOf(u'\n', nCaret - 1)) + 1 : 0;
    int nFrom = nCaret;
    int nStatementLine = -1; // where the line of a statement over several lines begins
    {
        const CScriptStatementLocation at(nCaret, pSymbol);
        if (at.event == pEvent && at.IsStatementLevel() &&
            at.kind != CScriptStatementLocation::KIND_BLOCK_CLOSE && at.statementStart >= 0 &&
            at.statementStart <= at.statementEnd && at.statementEnd <= strScript.size())
        {
            nFrom = std::max(nCaret, at.statementEnd);
            nStatementLine =
                at.statementStart > 0 ? int(strScript.lastIndexOf(u'\n', at.statementStart - 1)) + 1 : 0;
        }
    }
    const qsizetype nBreak = strScript.indexOf(u'\n', nFrom);
    int nAt = nBreak < 0 ? int(strScript.size()) : int(nBreak) + 1;
    // The caret on the handler's own closing brace: the statement goes before it, as the handler's last.
    // The closing brace of a block inside (an if's, a loop's) is that block's end: the statement goes
    // after it, so that an else follows its if.
    const QString strCaretLine = strScript.mid(nLineStart, nAt - nLineStart).trimmed();
    const int nClose = pEvent->GetClosePosition();
    const int nEventBrace = nClose > 0 ? int(strScript.lastIndexOf(u'}', nClose - 1)) : -1;
    if (strCaretLine.startsWith(u'}') && nLineStart > pEvent->GetBodyPosition() &&
        int(strScript.indexOf(u'}', nLineStart)) == nEventBrace)
    {
        nAt = nLineStart;
    }
    const int nBrace = int(strScript.indexOf(u'{', pEvent->GetBodyPosition()));
    if (nBrace >= 0 && nAt <= nBrace)
    {
        const qsizetype nAfterBrace = strScript.indexOf(u'\n', nBrace);
        nAt = nAfterBrace < 0 ? int(strScript.size()) : int(nAfterBrace) + 1;
    }
    // Indented like the statement above it (its first line), one step more when that one opens a block.
    const SScriptIndent indent = SScriptIndent::Current();
    int nAbove = nAt >= 2 ? int(strScript.lastIndexOf(u'\n', nAt - 2)) + 1 : 0;
    if (nStatementLine >= 0 && nStatementLine < nAbove)
    {
        nAbove = nStatementLine;
    }
    int nColumns = GetLineIndentColumns(strScript, nAbove, indent.nIndent);
    if (strScript.mid(nAbove, nAt - nAbove).trimmed().endsWith(u'{'))
    {
        nColumns += indent.nIndent;
    }
    const QString strIndent = MakeScriptIndent(nColumns, indent);
    // The statement as the owner would insert it: its empty values shown by their placeholders, which
    // keeps the new line parseable (an empty "trace();" is a script error).
    QString strText = pStatement->GetDisplayText();
    strText.remove(u'\r');
    strText.replace(QStringLiteral("\n"), QStringLiteral("\n") + strIndent);
    strText = strIndent + strText;
    if (strText.endsWith(u'{'))
    {
        strText += u'\n' + strIndent + pStatement->GetClosingText();
    }
    strText += u'\n';
    QString strPrefix;
    if (nAt == strScript.size() && !strScript.isEmpty() && !strScript.endsWith(u'\n'))
    {
        strPrefix = QStringLiteral("\n");
    }
    m_pEditorPage->ReplaceEditorRange(nAt, nAt, strPrefix + strText);
    const int nStatement = nAt + int(strPrefix.size() + strIndent.size());
    m_pEditorPage->SelectEditorRange(nStatement, nStatement, true);
    pSymbol = GetSelectedSymbol();
    if (pSymbol)
    {
        pSymbol->SetScriptSelection(nStatement, nStatement);
    }
    UpdateFromSelection();
    return true;
}

// A caret in no handler (an empty frame script, or between handlers) gives the statement no place of
// its own: it goes where the timeline's Add Script puts it, into the current frame's handler (made
// for it when the frame has none), as one step of the movie's history. The editor then shows the
// new text with the caret on the statement, whose page opens.
bool CActionPage::AddStatementToFrameHandler(int nCommand)
{
    CDocObj* pDocObj = GetDocObj();
    CSymbolObj* pSymbol = GetSelectedSymbol();
    if (!pDocObj || !pSymbol || !pDocObj->CanAddAction(nCommand))
    {
        return false;
    }
    const QString strOld = pSymbol->GetScriptText();
    pDocObj->AddAction(true, nCommand);
    if (pSymbol->GetScriptText() == strOld)
    {
        return false;
    }
    UpdateFromSelection();
    return true;
}
