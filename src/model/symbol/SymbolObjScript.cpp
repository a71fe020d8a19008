// The script of a symbol: its text, the events parsed from it, the queue of pending edits that
// event changes make, selections mapped between text and events, validity and the simplified
// layout.
#include "SymbolObj.h"
#include "SymbolScriptPasses.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/ModelServices.h"
#include "model/StringIds.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptSource.h"

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString TrimBlanks(const QString& str)
{
    int b = 0;
    int e = str.size();
    while (b < e && IsBlank(str[b]))
    {
        ++b;
    }
    while (e > b && IsBlank(str[e - 1]))
    {
        --e;
    }
    return str.mid(b, e - b);
}
} // namespace

// ---- Text ----

QString CSymbolObj::GetScriptText()
{
    SyncScriptText();
    return m_strScript;
}

bool CSymbolObj::SetScriptText(const QString& strText, bool bSelect)
{
    if (GetScriptText() == strText)
    {
        return false;
    }
    m_bSimplifiedLayout = m_bSimplifiedLayout && GetScriptServices().bSimplifiedScripting;
    ClearScriptObjects();
    m_strScript = strText;
    m_bScriptNeedsCheck = false;
    m_bScriptValid = true;
    SetScriptErrorState(QString(), -1);
    if (TrimBlanks(strText).isEmpty())
    {
        return true;
    }
    m_bScriptNeedsCheck = true;
    m_strScriptTargetPath = GetTargetPath();
    if (const PFN_SCRIPT_CONVERTER pfn = GetScriptServices().pfnConvert)
    {
        if (pfn(this, &EventList(), m_strScript, 1) < 0)
        {
            // The text stays as typed; the events made before the error stay too. The script is not
            // valid, as its check would also find; the check still runs for the error's place.
            m_bScriptValid = false;
            SetScriptViewField(&SScriptView::strErrorText, GetLastScriptConverterError());
            StageTools().EndTextEditingIfDeselected();
        }
    }
    CBrivoObj* pParent = GetParent();
    if (bSelect && !HasSelection() && !m_effectList.HasSelection() && pParent &&
        pParent->HasSingleSelection())
    {
        SelectEventsInRange(GetScriptSelectionStart(), GetScriptSelectionEnd(), true);
    }
    return true;
}

void CSymbolObj::SetScriptError(const QString& strText, int nPosition)
{
    SetScriptErrorState(strText, nPosition);
    m_bScriptValid = strText.isEmpty();
}

void CSymbolObj::SetScriptSelection(int nStart, int nEnd)
{
    if (nEnd == INT32_MAX)
    {
        nEnd = int(GetScriptText().size());
        if (nStart == INT32_MAX)
        {
            nStart = nEnd;
        }
    }
    SetScriptViewField(&SScriptView::nSelectionStart, nStart);
    SetScriptViewField(&SScriptView::nSelectionEnd, nEnd);
}

// ---- Pending edits ----

void CSymbolObj::AddPendingScriptEdit(int s, int e, const QString& strText)
{
    size_t i = 0;
    while (i < m_aPendingEdits.size() && m_aPendingEdits[i].nEnd < s)
    {
        ++i;
    }
    if (i == m_aPendingEdits.size())
    {
        m_aPendingEdits.push_back(SPendingEdit{s, e, strText});
        return;
    }
    SPendingEdit& edit = m_aPendingEdits[i];
    if (e < edit.nStart)
    {
        m_aPendingEdits.insert(m_aPendingEdits.begin() + long(i), SPendingEdit{s, e, strText});
        return;
    }
    if (s == e && edit.nStart == s && edit.nEnd == e)
    {
        // Two insertions at one place keep both texts, in the order they came.
        edit.strText += strText;
        return;
    }
    if (!strText.isEmpty())
    {
        if (s < edit.nStart)
        {
            edit.strText = strText + edit.strText;
        }
        else if (edit.nEnd < e)
        {
            edit.strText += strText;
        }
        else
        {
            edit.strText = strText;
        }
    }
    edit.nStart = std::min(edit.nStart, s);
    edit.nEnd = std::max(edit.nEnd, e);
}

void CSymbolObj::SyncScriptText()
{
    if (m_nScriptLockCount > 0 || m_aPendingEdits.empty())
    {
        return;
    }
    int nSelStart = GetScriptSelectionStart();
    int nSelEnd = GetScriptSelectionEnd();
    int nErrorPosition = GetScriptErrorPosition();
    const int nOldStart = nSelStart;
    const int nOldEnd = nSelEnd;
    QString strText = m_strScript;
    for (size_t k = m_aPendingEdits.size(); k-- > 0;)
    {
        int nStart = std::clamp(m_aPendingEdits[k].nStart, 0, int(strText.size()));
        const int nEnd = std::clamp(m_aPendingEdits[k].nEnd, nStart, int(strText.size()));
        const QString& strReplacement = m_aPendingEdits[k].strText;
        // Removing an event between blank lines takes one of the blank lines with it.
        int nFeeds = 0;
        for (int j = nStart > 0 ? nStart - 1 : 0; j >= 0 && j < strText.size() && strText[j] == u'\n'; --j)
        {
            ++nFeeds;
            if (nStart == 0)
            {
                break;
            }
        }
        if (nFeeds > 1)
        {
            --nStart;
        }
        strText = strText.left(nStart) + strReplacement + strText.mid(nEnd);
        const int nRemoved = nEnd - nStart;
        const int nDelta = int(strReplacement.size()) - nRemoved;
        if (int(strReplacement.size()) < nRemoved)
        {
            const int e = nStart + int(strReplacement.size());
            if (nSelStart >= e || nSelEnd > e)
            {
                nSelStart = std::clamp(nSelStart + nDelta, nStart, std::max(nStart, nSelStart + nDelta));
                nSelEnd = std::clamp(nSelEnd + nDelta, nStart, std::max(nStart, nSelEnd + nDelta));
            }
        }
        if (nErrorPosition >= nEnd)
        {
            nErrorPosition += nDelta;
        }
    }
    m_aPendingEdits.clear();
    // The error's place moves with the text before it; a changed text drops the error unless its
    // conversion fails again.
    SetScriptViewField(&SScriptView::nErrorPosition, nErrorPosition);
    SetScriptText(strText, !m_bQuietFlag);
    if (!GetScriptErrorText().isEmpty())
    {
        SetScriptViewField(&SScriptView::nErrorPosition, nErrorPosition);
    }
    if (!m_bQuietFlag && (nSelStart != nOldStart || nSelEnd != nOldEnd))
    {
        SetScriptSelection(nSelStart, nSelEnd);
    }
}

// ---- Events ----

void CSymbolObj::ClearScriptObjects()
{
    CSymbolScriptLock lock(this);
    if (m_pEventList)
    {
        CEventList& events = *m_pEventList;
        for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
        {
            events.GetNextItem(pos)->OnGoingAway();
        }
        events.ResetSelectionList();
        events.DestroyChildren();
        OutlineTrees().RebuildNode(&events);
    }
    ClearCompiledEvents();
}

void CSymbolObj::DeleteSelectedEvents()
{
    if (!m_pEventList || !m_pEventList->HasSelection())
    {
        return;
    }
    CEventList& events = *m_pEventList;
    const QString strScript = GetScriptText();
    const int nSelectionStart = GetScriptSelectionStart();
    const int nSelectionEnd = GetScriptSelectionEnd();
    CSymbolScriptLock lock(this);
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* pEvent = events.GetNextItem(pos);
        // The close position lies just past the closing brace.
        const int nStart = pEvent->GetHeaderPosition();
        int nEnd = pEvent->GetClosePosition();
        if (!events.IsChildSelected(pEvent) || nStart < 0 || nEnd <= nStart || nEnd > strScript.size())
        {
            continue;
        }
        nEnd += nEnd < strScript.size() && strScript[nEnd] == u'\n' ? 1 : 0;
        RemoveScriptRange(nStart, nEnd);
    }
    events.DeleteSelectedChildren();
    // The events chosen in their place do not move the caret: the texts' removal does, when the lock
    // ends.
    SetScriptSelection(nSelectionStart, nSelectionEnd);
}

bool CSymbolObj::ReparseScript()
{
    if (m_pExportEventList && m_pExportEventList->HasChildren())
    {
        return false;
    }
    const QString strText = GetScriptText();
    if (strText.isEmpty())
    {
        return false;
    }
    if (const PFN_SCRIPT_CONVERTER pfn = GetScriptServices().pfnConvert)
    {
        pfn(this, &ExportEventList(), strText, 2);
    }
    return false;
}

QString CSymbolObj::BuildScriptTextFromEvents()
{
    CSymbolScriptLock lock(this);
    QString str;
    for (POSITION pos = EventsOrEmpty().GetChildren().GetHeadPosition(); pos;)
    {
        str += EventsOrEmpty().GetNextItem(pos)->GetText();
    }
    str.remove(QLatin1Char('\r'));
    return str;
}

int CSymbolObj::RegenerateScriptText()
{
    int n = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            n += p->RegenerateScriptText();
        }
    }
    if (IsScene())
    {
        OutlineTrees().InvalidateAllTrees();
    }
    {
        CSymbolScriptLock lock(this);
        for (POSITION pos = EventsOrEmpty().GetChildren().GetHeadPosition(); pos;)
        {
            n += EventsOrEmpty().GetNextItem(pos)->RegenerateText();
        }
    }
    SetScriptText(BuildScriptTextFromEvents(), false);
    return n;
}

int CSymbolObj::RebuildScriptText()
{
    int n = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            n += p->RebuildScriptText();
        }
    }
    SetScriptText(BuildScriptTextFromEvents(), false);
    m_bSimplifiedLayout = false;
    ConvertToSimplifiedLayout(0);
    return n;
}

CEventObj* CSymbolObj::FindEventAtPosition(int p, bool bWithin) const
{
    if (p < 0)
    {
        return nullptr;
    }
    CEventObj* pResult = nullptr;
    for (POSITION pos = EventsOrEmpty().GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = EventsOrEmpty().GetNextItem(pos);
        if (bWithin)
        {
            if (e->GetLeadingPosition() <= p && p < e->GetClosePosition())
            {
                return e;
            }
        }
        else
        {
            if (e->GetLeadingPosition() > p)
            {
                break;
            }
            pResult = e;
        }
    }
    return pResult;
}

void CSymbolObj::SelectEventAtPosition(int p, bool bWithin)
{
    CEventObj* e = FindEventAtPosition(p, bWithin);
    if (!e)
    {
        EventList().ResetSelectionList();
        return;
    }
    if (EventList().HasSingleSelection() && EventList().GetFirstSelectedChild() == e)
    {
        return;
    }
    EventList().SelectOnly(e, false);
}

void CSymbolObj::SelectEventsInRange(int s, int e, bool bWithin)
{
    if (s == e)
    {
        SelectEventAtPosition(s, true);
        return;
    }
    CEventObj* a = FindEventAtPosition(s, true);
    CEventObj* b = FindEventAtPosition(e, bWithin);
    if (!a || !b)
    {
        return;
    }
    std::vector<CBrivoObj*> aRange;
    bool bIn = false;
    for (POSITION pos = EventList().GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* p = EventList().GetNextItem(pos);
        bIn = bIn || p == a;
        if (bIn)
        {
            aRange.push_back(p);
        }
        if (p == b)
        {
            break;
        }
    }
    std::vector<CBrivoObj*> aCurrent;
    EventList().CollectSelectedChildren(aCurrent);
    if (aCurrent == aRange)
    {
        return;
    }
    EventList().ResetSelectionList();
    for (CBrivoObj* p : aRange)
    {
        EventList().AddToSelection(p, true);
    }
}

CEventObj* CSymbolObj::GetEventAtSelection() const
{
    const SScriptView& view = ScriptView();
    if (view.nSelectionEnd != view.nSelectionStart)
    {
        if (CEventObj* e = FindEventAtPosition(view.nSelectionEnd, true))
        {
            return e;
        }
    }
    return FindEventAtPosition(view.nSelectionStart, true);
}

bool CSymbolObj::GetEventHeaderRange(CEventObj* pEvent, int& nStart, int& nEnd, int& nClose,
                                     bool bAllowOverlap)
{
    nClose = nEnd;
    if (!pEvent)
    {
        return false;
    }
    CSymbolScriptLock lock(this);
    if (nStart >= 0 && nEnd >= 0 && EventsOrEmpty().HasChildren() && !bAllowOverlap)
    {
        bool bFirst = true;
        for (POSITION pos = EventsOrEmpty().GetChildren().GetHeadPosition(); pos; bFirst = false)
        {
            CEventObj* e = EventsOrEmpty().GetNextItem(pos);
            if (e != pEvent && !EventsOrEmpty().IsChildSelected(e))
            {
                continue;
            }
            const int lo = bFirst ? 0 : e->GetLeadingPosition();
            const int hi = pos ? EventsOrEmpty().GetItemAt(pos)->GetLeadingPosition() : INT32_MAX;
            if ((lo <= nStart && nStart < hi) || (lo < nEnd && nEnd < hi))
            {
                return false;
            }
        }
    }
    nStart = pEvent->GetLeadingPosition();
    nEnd = pEvent->GetHeaderPosition();
    nClose = pEvent->GetClosePosition();
    return true;
}

void CSymbolObj::SyncSelectionFromEvents()
{
    if (m_bInsertingStatement || !GetScriptServices().bSimplifiedScripting)
    {
        return;
    }
    int nFirst = -1;
    int nLast = -1;
    CEventObj* pFirstSelected = nullptr;
    for (POSITION pos = EventsOrEmpty().GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = EventsOrEmpty().GetNextItem(pos);
        if (EventsOrEmpty().IsChildSelected(e))
        {
            if (!pFirstSelected)
            {
                pFirstSelected = e;
                nFirst = e->GetLeadingPosition();
            }
            nLast = e->GetClosePosition();
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        SetGuidedSelection(k, nFirst, nLast);
    }
    if (pFirstSelected)
    {
        SetScriptSelection(nFirst, nFirst);
    }
}

POSITION CSymbolObj::AddEvent(CEventObj* pEvent)
{
    CObjectList list;
    list.AddTail(pEvent);
    AddEvents(list);
    return list.IsEmpty() ? EventList().FindChildPosition(pEvent) : nullptr;
}

namespace
{
bool Accepts(const CSymbolObj* s, const CEventObj* e)
{
    if (e->IsComment())
    {
        return s->AllowsComments();
    }
    if (e->IsInclude())
    {
        return s->AllowsIncludes();
    }
    if (e->IsImport())
    {
        return s->AllowsImports();
    }
    if (e->IsSpecial())
    {
        return s->AllowsEvents();
    }
    if (e->IsFunction())
    {
        return s->AllowsFunctions();
    }
    if (e->IsClass())
    {
        return s->AllowsClasses();
    }
    if (e->IsChangedEvent())
    {
        return s->AllowsChangedEvents();
    }
    if (e->IsFrameEvent())
    {
        return s->AllowsFrameEvents();
    }
    if (e->IsSelfEvent())
    {
        return s->CanHaveSelfMouseEvents();
    }
    if (e->IsButtonEvent())
    {
        return s->CanHaveButtonMouseEvents();
    }
    return true;
}
} // namespace

void CSymbolObj::AddEvents(CObjectList& list)
{
    if (IsScriptReadonly())
    {
        return;
    }
    CSymbolScriptLock lock(this);
    EventList().ResetSelectionList();
    CBrivoObj* pParent = GetParent();
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const POSITION posItem = pos;
        CEventObj* e = DynamicDowncast<CEventObj>(list.GetNext(pos));
        if (!e)
        {
            continue;
        }
        if (!Accepts(this, e))
        {
            BzMessageBox(FormatResString(IDS_EVENT_NOT_ALLOWED, {e->GetHeaderText(), GetDisplayName()}),
                         MB_OK | MB_ICONWARNING);
            continue;
        }
        list.RemoveAt(posItem);
        e->SetParent(nullptr);
        EventList().AddChildTail(e);
        if (!pParent || pParent->GetSelection().GetCount() <= 1)
        {
            EventList().AddToSelection(e, true);
        }
    }
    SortEventsByFrame();
}

// ---- Validity and layout ----

bool CSymbolObj::CheckScript()
{
    m_bScriptNeedsCheck = false;
    m_bScriptValid = true;
    const QString strText = TrimBlanks(GetScriptText());
    if (!strText.isEmpty())
    {
        ClearScriptError();
        m_bScriptValid = CheckScriptText(strText, false, true, GetTargetPath());
    }
    if (m_bScriptValid)
    {
        SetScriptErrorState(QString(), -1);
    }
    else
    {
        SetScriptErrorState(GetScriptError(), GetScriptErrorState().nTextOffset);
    }
    return m_bScriptValid;
}

void CSymbolObj::ClearGuidedSelections()
{
    std::array<int, 6> an;
    an.fill(-1);
    SetScriptViewField(&SScriptView::anGuidedSelections, an);
}

void CSymbolObj::SetGuidedSelection(int k, int nFirst, int nLast)
{
    std::array<int, 6> an = ScriptView().anGuidedSelections;
    an[size_t((k % 3) * 2)] = nFirst;
    an[size_t((k % 3) * 2 + 1)] = nLast;
    SetScriptViewField(&SScriptView::anGuidedSelections, an);
}

bool CSymbolObj::ConvertToSimplifiedLayout(int nArgument)
{
    bool r = false;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            r = p->ConvertToSimplifiedLayout(nArgument) || r;
        }
    }
    QString t = GetScriptText();
    if (t.isEmpty())
    {
        return false;
    }
    if (!CheckScriptText(t, false, true, GetTargetPath()))
    {
        m_bGuidedScriptUsable = false;
        ClearGuidedSelections();
        return true;
    }
    bool bChanged = false;
    bChanged = ReplaceOutsideComments(t, QStringLiteral("){"), QStringLiteral(") {")) || bChanged;
    bChanged = ReplaceOutsideComments(t, QStringLiteral("}}"), QStringLiteral("}\n}")) || bChanged;
    bChanged = FormatScriptBraces(t) || bChanged;
    const int nIndent = GetScriptServices().nIndentSize > 0 ? GetScriptServices().nIndentSize : 4;
    if (bChanged)
    {
        if (GetStatementServices().pfnReindent != nullptr)
        {
            GetStatementServices().pfnReindent(t, nIndent);
        }
        // A text the normalising broke is never put in place of one that parsed.
        if (!CheckScriptText(t, false, true, GetTargetPath()))
        {
            m_bGuidedScriptUsable = false;
            ClearGuidedSelections();
            m_bSimplifiedLayout = false;
            return r;
        }
        SetScriptText(t, false);
    }
    BuildGuidedStatements();

    // The text again, event by event from their statements: each header as it stands, each body one
    // statement a line, a step deeper per block.
    bool bLaidOut = true;
    if (GetStatementServices().pfnLayOutBody != nullptr && GetEventList().HasChildren())
    {
        t = GetScriptText();
        QString n;
        bool bFirst = true;
        const CEventList& list = GetEventList();
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const CEventObj* pEvent = list.GetNextItem(pos);
            if (!bFirst)
            {
                n += QLatin1Char('\n');
            }
            bFirst = false;
            const int nStart = std::max(pEvent->GetHeaderPosition(), 0);
            const bool bBody =
                pEvent->GetBodyText().startsWith(QLatin1Char('{')) && pEvent->GetBodyPosition() >= nStart;
            if (!bBody)
            {
                n += pEvent->GetHeaderText().trimmed();
                continue;
            }
            const QString strBody = GetStatementServices().pfnLayOutBody(pEvent, t, nIndent);
            if (strBody.isEmpty())
            {
                bLaidOut = false;
                break;
            }
            n += t.mid(nStart, pEvent->GetBodyPosition() - nStart);
            while (!n.isEmpty() && (n.back() == u' ' || n.back() == u'\t' || n.back() == u'\n'))
            {
                n.chop(1);
            }
            n += strBody;
        }
        if (bLaidOut && n != t)
        {
            if (CheckScriptText(n, false, true, GetTargetPath()))
            {
                SetScriptText(n, true);
            }
            else
            {
                bLaidOut = false;
            }
        }
        if (!bLaidOut)
        {
            m_bGuidedScriptUsable = false;
            ClearGuidedSelections();
        }
    }
    m_bSimplifiedLayout = bLaidOut;
    return r;
}

bool CSymbolObj::HasChildScript(bool bAsk)
{
    return ConvertToSimplifiedLayout(bAsk ? 1 : 0);
}

void CSymbolObj::BuildGuidedStatements()
{
    // The statements of each event are the script subsystem's; events build them from their text
    // when they are first asked.
}

// ---- Statements inserted as text ----

namespace
{
// Where the statement around nPosition ends, with the blanks and semicolons after it; never before
// nPosition and never past nLimit. A statement that ended before the position, or only starts on a
// later line (the position is on a blank line), is not the one around it.
int StatementEndAt(const QString& strText, int nPosition, int nLimit)
{
    CScriptSource source(strText);
    source.Prepare();
    QString strStatement;
    int nOuterStart = -1, nStart = -1, nEnd = -1, nOuterEnd = -1;
    source.FindStatementRange(nPosition, strStatement, nOuterStart, nStart, nEnd, nOuterEnd);
    const int nLineEnd = int(strText.indexOf(u'\n', nPosition));
    if (nStart < 0 || nEnd < nPosition || (nLineEnd >= 0 && nStart > nLineEnd))
    {
        return nPosition;
    }
    int nAt = std::clamp(nEnd, nPosition, nLimit);
    while (nAt < nLimit &&
           (strText[nAt] == u' ' || strText[nAt] == u'\t' || strText[nAt] == u'\r' || strText[nAt] == u';'))
    {
        ++nAt;
    }
    return nAt;
}
} // namespace

bool CSymbolObj::InsertStatementText(const QString& strStatement, CEventObj* pAfter)
{
    if (IsScriptReadonly() || !AllowsStatements() || strStatement.isEmpty() || !pAfter)
    {
        return false;
    }
    const QString strText = GetScriptText();
    CSymbolScriptLock lock(this);
    const int nSize = int(strText.size());
    // The event's body runs from its opening to its closing brace; an event whose text is not in the
    // script (yet) takes nothing.
    const int nBody = std::clamp(pAfter->GetBodyPosition(), 0, nSize);
    const int nClose = std::clamp(pAfter->GetClosePosition(), nBody, nSize);
    const int nBrace = nClose > nBody ? int(strText.lastIndexOf(u'}', nClose - 1)) : -1;
    const int nOpen = int(strText.indexOf(u'{', nBody));
    if (nBrace <= nBody || nOpen < 0 || nOpen >= nBrace)
    {
        return false;
    }
    // The statement goes on the line after the statement the caret is in (which may run over several
    // lines), kept inside the body.
    const int nCaretAt = std::clamp(GetScriptSelectionStart(), nOpen, nBrace);
    int nBreak = int(strText.indexOf(u'\n', StatementEndAt(strText, nCaretAt, nBrace)));
    if (nBreak < 0 || nBreak >= nBrace)
    {
        // On the closing brace's line: before that line.
        nBreak = int(strText.lastIndexOf(u'\n', nBrace - 1));
    }
    const QString strLevel(GetScriptServices().nIndentSize > 0 ? GetScriptServices().nIndentSize : 4,
                           QLatin1Char(' '));
    auto indentationAt = [&](int nLineStart)
    {
        int i = nLineStart;
        while (i < nSize && (strText[i] == u' ' || strText[i] == u'\t'))
        {
            ++i;
        }
        return strText.mid(nLineStart, i - nLineStart);
    };
    QString strIndent;
    QString strBefore;
    QString strAfter;
    int nAt = 0;
    if (nBreak < nOpen)
    {
        // The whole body is on one line: the statement gets a line of its own before the brace, which
        // moves to the next line at the header's indentation.
        const int nLine = int(strText.lastIndexOf(u'\n', nOpen)) + 1;
        const QString strHeaderIndent = indentationAt(nLine);
        strIndent = strHeaderIndent + strLevel;
        strBefore = QStringLiteral("\n");
        strAfter = strHeaderIndent;
        nAt = nBrace;
    }
    else
    {
        nAt = nBreak + 1;
        strIndent = indentationAt(nAt);
        const QString strRest = strText.mid(nAt + strIndent.size());
        if (strRest.startsWith(QLatin1String("case")) || strRest.startsWith(QLatin1String("default")) ||
            strRest.startsWith(QLatin1Char('}')))
        {
            strIndent += strLevel;
        }
    }
    if (strStatement.startsWith(QLatin1String("case")) && strIndent.size() >= strLevel.size())
    {
        strIndent.chop(strLevel.size());
    }
    // Each line of the statement at the indentation; a block gets its closing brace.
    QString strInsert = strIndent + QString(strStatement).replace(u'\n', u'\n' + strIndent);
    int nCaret = int(strInsert.size());
    if (strStatement.startsWith(QLatin1String("/*")))
    {
        nCaret -= 2; // before the comment's closing characters
    }
    if (strStatement.endsWith(u'{'))
    {
        strInsert += u'\n' + strIndent + u'}';
    }
    strInsert += u'\n';
    AddPendingScriptEdit(nAt, nAt, strBefore + strInsert + strAfter);
    // The caret: on the first value to fill in (its backquotes included), else after the statement.
    const int nStart = nAt + int(strBefore.size());
    const int nFirst = int(strInsert.indexOf(u'`'));
    const int nSecond = nFirst < 0 ? -1 : int(strInsert.indexOf(u'`', nFirst + 1));
    if (!GetScriptServices().bSimplifiedScripting && nSecond > nFirst)
    {
        SetScriptSelection(nStart + nFirst, nStart + nSecond + 1);
    }
    else
    {
        if (GetScriptServices().bSimplifiedScripting)
        {
            ClearGuidedSelections();
        }
        SetScriptSelection(nStart + nCaret, nStart + nCaret);
    }
    return true;
}

// ---- Text helpers ----

bool ReplaceOutsideComments(QString& strText, const QString& strFind, const QString& strReplace)
{
    std::vector<int> aHits;
    for (int i = strText.indexOf(strFind); i >= 0; i = strText.indexOf(strFind, i + 1))
    {
        aHits.push_back(i);
    }
    // A hit inside a line or block comment stays as it is.
    std::vector<bool> aInComment(size_t(strText.size()) + 1, false);
    bool bString = false;
    for (int i = 0; i < strText.size(); ++i)
    {
        if (bString)
        {
            bString = strText[i] != u'"';
            continue;
        }
        if (strText[i] == u'"')
        {
            bString = true;
        }
        else if (strText.mid(i, 2) == u"//")
        {
            const int e = strText.indexOf(QLatin1Char('\n'), i);
            const int nEnd = e < 0 ? int(strText.size()) : e;
            std::fill(aInComment.begin() + i, aInComment.begin() + nEnd, true);
            i = nEnd;
        }
        else if (strText.mid(i, 2) == u"/*")
        {
            const int e = strText.indexOf(QLatin1String("*/"), i + 2);
            const int nEnd = e < 0 ? int(strText.size()) : e + 2;
            std::fill(aInComment.begin() + i, aInComment.begin() + nEnd, true);
            i = nEnd - 1;
        }
    }
    bool bReplaced = false;
    for (auto it = aHits.rbegin(); it != aHits.rend(); ++it)
    {
        if (!aInComment[size_t(*it)])
        {
            strText.replace(*it, strFind.size(), strReplace);
            bReplaced = true;
        }
    }
    return bReplaced;
}

bool FormatScriptBraces(QString& strText)
{
    QString out;
    bool bString = false;
    bool bLineComment = false;
    bool bBlockComment = false;
    bool bBlockSpansLines = false;
    bool bBreakDue = false;
    for (int i = 0; i < strText.size(); ++i)
    {
        const QChar c = strText[i];
        if (bBreakDue && c != u' ' && c != u'\t' && c != u'\n')
        {
            out += QLatin1Char('\n');
            bBreakDue = false;
        }
        if (c == u'\n')
        {
            bBreakDue = false;
        }
        if (bString)
        {
            bString = c != u'"';
            out += c;
            continue;
        }
        if (bLineComment)
        {
            bLineComment = c != u'\n';
            out += c;
            continue;
        }
        if (bBlockComment)
        {
            out += c;
            bBlockSpansLines = bBlockSpansLines || c == u'\n';
            if (c == u'/' && i > 0 && strText[i - 1] == u'*')
            {
                bBlockComment = false;
                bBreakDue = bBlockSpansLines;
            }
            continue;
        }
        if (c == u'"')
        {
            bString = true;
        }
        else if (c == u'/' && i + 1 < strText.size() && strText[i + 1] == u'/')
        {
            bLineComment = true;
        }
        else if (c == u'/' && i + 1 < strText.size() && strText[i + 1] == u'*')
        {
            bBlockComment = true;
            bBlockSpansLines = false;
            out += c;
            out += strText[++i];
            continue;
        }
        else if (c == u'{' || c == u'}')
        {
            if (c == u'{')
            {
                int j = out.size() - 1;
                while (j >= 0 && (out[j] == u' ' || out[j] == u'\t'))
                {
                    --j;
                }
                if (j >= 0 && out[j] != u'\n')
                {
                    out += QStringLiteral("  \n  ");
                }
            }
            out += c;
            bBreakDue = true;
            continue;
        }
        out += c;
    }
    if (bBreakDue)
    {
        out += QLatin1Char('\n');
    }
    if (out == strText)
    {
        return false;
    }
    strText = out;
    return true;
}

// ---- Guided statements with their places ----

namespace
{
SStatementServices g_statementServices;
} // namespace

void SetStatementServices(const SStatementServices& services)
{
    g_statementServices = services;
}

const SStatementServices& GetStatementServices()
{
    return g_statementServices;
}

void CSymbolObj::AssignStatementPositions()
{
    if (g_statementServices.pfnAssignPositions == nullptr)
    {
        return;
    }
    const CEventList& list = GetEventList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        g_statementServices.pfnAssignPositions(list.GetNextItem(pos));
    }
}

bool CanHoldScriptAsStatements(CSymbolObj& symbol)
{
    if (g_statementServices.pfnCanHoldStatements == nullptr)
    {
        return true;
    }
    const CEventList& list = symbol.GetEventList();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        if (!g_statementServices.pfnCanHoldStatements(list.GetNextItem(pos)))
        {
            return false;
        }
    }
    return true;
}
