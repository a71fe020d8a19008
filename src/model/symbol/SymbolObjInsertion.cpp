// What the Insert menu, the Script panel and the effect browser may add to a symbol, and how: effect
// commands, events, statements, and the plain show, hide and place steps of conversions. Also the
// symbol's frame span.
#include <algorithm>

#include "SymbolObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MovieDocument.h"
#include "model/StringIds.h"
#include "model/timeline/OpenClip.h"

namespace
{
bool InRange(int n, int a, int b)
{
    return n >= a && n <= b;
}

// Effects added to an object are selected only when the object is its parent's one selected child
// (asked in that order: most objects are added to a parent with nothing selected).
bool SelectsNewEffects(const CSymbolObj* pObject)
{
    CBrivoObj* pParent = pObject->GetParent();
    return !pParent || (pParent->GetSelection().GetCount() == 1 && pParent->IsChildSelected(pObject));
}

// Puts an effect at the end of the object's list, before the list is sorted by start frame.
void AppendEffect(CEffectList& effects, CEffectObj* p, bool bSelect)
{
    p->SetParent(nullptr);
    effects.AddChildTail(p);
    // An effect whose length follows from its object (a typed text, a sound) takes it now.
    p->RefreshTiming();
    if (bSelect)
    {
        effects.AddToSelection(p, false);
    }
}

// The handler of frame f in the list, or null.
CEventObj* FrameEventAt(CEventList& list, int f)
{
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = list.GetNextItem(pos);
        if (e->IsFrameEvent() && e->GetFrame() == f)
        {
            return e;
        }
    }
    return nullptr;
}
} // namespace

// ---- Effects ----

bool CSymbolObj::CanHaveEffects()
{
    if (IsButtonState() || IsInSymbolEditor())
    {
        return false;
    }
    CBrivoObj* pParent = GetParent();
    return !(pParent && (pParent->IsButtonState() || pParent->IsGroup()));
}

bool CSymbolObj::CanInsertEffect(int nCommand)
{
    if (!CanHaveEffects())
    {
        return false;
    }
    if (InRange(nCommand, 38000, 39999))
    {
        return true;
    }
    static const int kAccepted[] = {35001, 35002, 35003, 35004, 35005, 35007, 35008,
                                    35010, 35014, 35018, 35019, 35020, 35021, 35038,
                                    35040, 35043, 35044, 35045, 35046, 35047, 35048};
    return InRange(nCommand, 35022, 35037) ||
           std::find(std::begin(kAccepted), std::end(kAccepted), nCommand) != std::end(kAccepted);
}

void CSymbolObj::AddEffectForCommand(int nCommand, bool bKeepSelection)
{
    AddEffectByCommand(nCommand, bKeepSelection ? 0 : 2);
}

CEffectObj* CSymbolObj::AddEffectByCommand(int nCommand, int nMode)
{
    if (!CanHaveEffects())
    {
        return nullptr;
    }
    CEffectObj* pEffect = CreateEffectForCommand(nCommand, &m_effectList);
    if (!pEffect)
    {
        return nullptr;
    }
    CBrivoObj* pContainer = GetTimelineContainerAbove();
    CMovieDocument* pDoc = GetDocObj();
    const int nSelStart = TimelineSelectionStart(pContainer);
    const int nSelEnd = TimelineSelectionEnd(pContainer);
    if (pContainer && pDoc && pDoc->GetOpenTimelineContainer() == pContainer && nSelStart >= 0)
    {
        SetTimelineCurrentFrame(pContainer, std::min(nSelStart, nSelEnd));
        if (pEffect->IsDurationEditable())
        {
            pEffect->SetFrameCount(std::abs(nSelEnd - nSelStart) + 1);
        }
    }
    int f = std::max(0, TimelineCurrentFrame(pContainer));
    CEffectObj* pSelected = GetFirstSelectedEffect();
    if (pSelected && pSelected->GetStartFrame() <= f && f <= pSelected->GetLastFrame())
    {
        bool bReplace = nMode == 0;
        if (nMode == 2)
        {
            const QString strAsk =
                FormatResString(IDS_REPLACE_EFFECT,
                                {pSelected->GetDisplayName(), QString::number(pSelected->GetStartFrame() + 1),
                                 QString::number(pSelected->GetLastFrame() + 1), pEffect->GetDisplayName()});
            bReplace = BzMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (bReplace)
        {
            if (pEffect->IsDurationEditable())
            {
                pEffect->SetFrameCount(pSelected->GetFrameCount());
            }
            f = pSelected->GetStartFrame();
            m_effectList.DeleteChildAt(m_effectList.FindChildPosition(pSelected));
        }
    }
    pEffect->SetStartFrame(f);
    pEffect->SetParent(nullptr);
    AddEffect(pEffect);
    CBrivoObj* pParent = GetParent();
    if (!pParent || pParent->GetSelection().GetCount() <= 1)
    {
        m_effectList.SelectOnly(pEffect, false);
    }
    if (pContainer)
    {
        SetTimelineCurrentFrameNotify(pContainer, pEffect->GetLastFrame());
    }
    InvalidateCachedFrame();
    // "Show dialog when inserting effect": an effect with a settings page of its own opens on it.
    if (pDoc && GetOption(OPT_SHOW_EFFECT_SETTINGS) != 0 && pEffect->StandardPagesAreExtra())
    {
        pDoc->ShowEffectSettingsFor(pEffect);
    }
    return pEffect;
}

POSITION CSymbolObj::AddEffect(CEffectObj* pEffect)
{
    // One effect goes in as AddEffects puts each of a list's, without a list made for it: a
    // conversion adds several effects to every object it places.
    m_effectList.ResetSelectionList();
    if (pEffect)
    {
        AppendEffect(m_effectList, pEffect, SelectsNewEffects(this));
    }
    SortEffectsByStartFrame();
    InvalidateCachedFrame();
    return m_effectList.FindChildPosition(pEffect);
}

void CSymbolObj::AppendEffectInOrder(CEffectObj* pEffect)
{
    m_effectList.ResetSelectionList();
    const CEffectObj* pLast = m_effectList.GetTailItem();
    AppendEffect(m_effectList, pEffect, SelectsNewEffects(this));
    if (pLast && pEffect->GetStartFrame() < pLast->GetStartFrame())
    {
        SortEffectsByStartFrame();
    }
    else
    {
        // What the sort leaves of a list in order whose effects each start after the one before
        // ends: the new effect too starts no earlier than the end of the one before it.
        if (pLast && pEffect->GetStartFrame() < pLast->GetEndFrame())
        {
            pEffect->SetStartFrame(pLast->GetEndFrame());
        }
        m_bEffectSortFlag = false;
    }
    InvalidateCachedFrame();
}

void CSymbolObj::AddEffects(CObjectList& list)
{
    m_effectList.ResetSelectionList();
    const bool bSelect = SelectsNewEffects(this);
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const POSITION posItem = pos;
        CEffectObj* p = DynamicDowncast<CEffectObj>(list.GetNext(pos));
        if (!p)
        {
            continue;
        }
        list.RemoveAt(posItem);
        AppendEffect(m_effectList, p, bSelect);
    }
    SortEffectsByStartFrame();
    InvalidateCachedFrame();
}

void CSymbolObj::MoveEffect(POSITION pos)
{
    CEffectObj* p = m_effectList.GetItemAt(pos);
    if (!p)
    {
        return;
    }
    m_effectList.RemoveChildAt(pos);
    AddEffect(p);
}

bool CSymbolObj::AddHideEffect(int nFrame, bool bForce, bool bInOrder)
{
    const CEffectObj* pLast = m_effectList.GetTailItem();
    if (!bForce && pLast && !pLast->LeavesVisible())
    {
        return false;
    }
    auto* p = new CEffectHide;
    p->SetStartFrame(nFrame);
    bInOrder ? AppendEffectInOrder(p) : void(AddEffect(p));
    return true;
}

bool CSymbolObj::AddShowEffect(int nFrame, bool bForce)
{
    const CEffectObj* pLast = m_effectList.GetTailItem();
    if (!bForce && pLast && pLast->LeavesVisible())
    {
        return false;
    }
    auto* p = new CEffectShow;
    p->SetStartFrame(nFrame);
    p->SetPlacement(m_localMatrix, m_colorTransform);
    AddEffect(p);
    return true;
}

bool CSymbolObj::EndsShownAt(const CMatrix3& m, const CColorTransform& c) const
{
    const CEffectObj* pLast = m_effectList.GetTailItem();
    if (!pLast || !pLast->LeavesVisible())
    {
        return false;
    }
    // A moved object differs first in its translation, which the last effect gives without building
    // its end matrix (a turned one needs a cosine and a sine): the same test the matrices' comparison
    // makes of those two coefficients, so the answer is the same.
    const CDoublePoint end = pLast->GetEndPosition();
    const CDoublePoint wanted = m.GetTranslation();
    if (!IsNearlyEqual(end.x, wanted.x) || !IsNearlyEqual(end.y, wanted.y))
    {
        return false;
    }
    return pLast->GetEndMatrix() == m && pLast->GetEndColorTransform() == c;
}

bool CSymbolObj::AddPlaceEffect(int nFrame, const CMatrix3& m, const CColorTransform& c, bool bForce,
                                bool bInOrder)
{
    if (!bForce && EndsShownAt(m, c))
    {
        return false;
    }
    auto* p = new CEffectShow;
    p->SetStartFrame(nFrame);
    p->SetPlacement(m, c);
    bInOrder ? AppendEffectInOrder(p) : void(AddEffect(p));
    return true;
}

// ---- Frame span ----

int CSymbolObj::GetEffectsEndFrame()
{
    int s = -1;
    int e = 0;
    int r = -1;
    bool bAfterVisible = false;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (s < 0 || p->IsStartOver() || p->PlacesObject())
        {
            s = p->GetStartFrame();
        }
        if (p->GetFrameCount() > 0)
        {
            e = std::max(e, p->GetEndFrame());
        }
        if (!p->RemovesObject())
        {
            bAfterVisible = true;
            r = -1;
        }
        else if (bAfterVisible && r < 0)
        {
            r = p->GetLastFrame();
        }
    }
    s = std::max(s, 0);
    const CEffectObj* pLast = m_effectList.GetTailItem();
    e = std::max(e, s + GetFirstStreamLength());
    return (pLast && pLast->RemovesObject() && r >= 0) ? r + 1 : e;
}

int CSymbolObj::GetFrameSpan(int* pnStart, bool bMedia, bool bIgnoreTargetable)
{
    int s = -1;
    int e = 0;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (s < 0 || p->IsStartOver() || p->PlacesObject())
        {
            s = p->GetStartFrame();
        }
        e = std::max(e, p->GetEndFrame());
    }
    s = std::max(s, 0);
    const CEffectObj* pLast = m_effectList.GetTailItem();
    const bool bFirst = GetFirstStreamLength() > 0;
    const bool bSecond = GetSecondStreamLength() > 0;
    bool bExtend = false;
    if (bMedia || !bSecond)
    {
        bExtend = !pLast || !pLast->LeavesVisible();
    }
    else if (!bFirst)
    {
        bExtend = pLast && !pLast->HasMovement();
    }
    else
    {
        bExtend = !(pLast && pLast->LeavesVisible() && pLast->HasMovement());
    }
    if (bExtend && (bFirst || bSecond))
    {
        CSymbolObj* pMaster = AsSymbol(GetLibraryMaster());
        if (!bIgnoreTargetable && (m_bTargetable || (pMaster && pMaster->m_bTargetable)))
        {
            e = std::max(e, s + 1);
        }
        else
        {
            const int n =
                bMedia ? GetFirstStreamLength()
                       : (pLast && pLast->LeavesVisible() ? GetSecondStreamLength() : GetMediaLength());
            e = std::max(e, s + n);
        }
    }
    if (pnStart)
    {
        *pnStart = s;
    }
    return e;
}

// ---- Events ----

bool CSymbolObj::AllowsEvents() const
{
    return AllowsMouseEvents() || AllowsSelfMouseEvents() || AllowsEnterFrameAndLoadEvents() ||
           AllowsFunctions() || AllowsClasses() || AllowsChangedEvents();
}

bool CSymbolObj::CanAddButtonMouseEvent(int n)
{
    return InRange(n, 35401, 35408) && AllowsMouseEvents();
}

bool CSymbolObj::CanAddSelfMouseEvent(int n)
{
    return InRange(n, 35601, 35608) && AllowsSelfMouseEvents();
}

bool CSymbolObj::CanAddFrameEvent(int n)
{
    return n == 35301 && AllowsEvents();
}

bool CSymbolObj::CanAddEnterFrameOrLoadEvent(int n)
{
    return (n == 35304 || n == 35306) && AllowsEnterFrameAndLoadEvents();
}

bool CSymbolObj::CanAddChangedEvent(int n)
{
    return (n == 35302 || n == 35308) && AllowsChangedEvents();
}

bool CSymbolObj::CanAddFunction(int n)
{
    return n == 35305 && AllowsFunctions();
}

bool CSymbolObj::CanAddClass(int n)
{
    return n == 35312 && AllowsClasses();
}

bool CSymbolObj::CanAddComment(int n)
{
    return n == 35310 && AllowsComments();
}

bool CSymbolObj::CanAddInclude(int n)
{
    return n == 35311 && AllowsIncludes();
}

bool CSymbolObj::CanAddImport(int n)
{
    return n == 35313 && AllowsImports();
}

bool CSymbolObj::CanAddStatement(int n)
{
    const bool bKnown = InRange(n, 35101, 35146) || InRange(n, 35148, 35163) || InRange(n, 35165, 35170) ||
                        n == 35173 || n == 35174;
    return bKnown && AllowsStatements();
}

bool CSymbolObj::AddMouseEvent(int nCommand)
{
    if (IsScriptReadonly() || !AllowsMouseEvents())
    {
        return false;
    }
    return AddEventForCommand(nCommand);
}

bool CSymbolObj::AddEventIfAllowed(int nCommand)
{
    return AllowsEvents() && AddEventForCommand(nCommand);
}

bool CSymbolObj::AddEventForCommand(int nCommand)
{
    if (IsScriptReadonly() || !AllowsEvents())
    {
        return false;
    }
    CSymbolScriptLock lock(this);
    const PFN_EVENT_FACTORY pfn = GetScriptServices().pfnCreateEvent;
    CEventObj* pEvent = pfn ? pfn(nCommand, this) : nullptr;
    if (!pEvent)
    {
        return false;
    }
    pEvent->SetParent(nullptr);
    if (!AddEvent(pEvent) && !pEvent->GetParent())
    {
        CBrivoObj::DeleteObject(pEvent);
        return false;
    }
    // The script text is the master copy: the new entry's header and empty body go where the entry
    // stands in the list (which keeps frame handlers in frame order), before the first entry after it
    // that the text holds, else at the end. The text is read into events again when the lock ends.
    POSITION pos = EventList().FindChildPosition(pEvent);
    int nAt = int(m_strScript.size());
    for (pos = CObjectList::NextOf(pos); pos;)
    {
        const CEventObj* pNext = EventList().GetNextItem(pos);
        if (pNext->GetClosePosition() > 0)
        {
            // The entry's leading text may begin with the line break that ends the entry before it:
            // the new one starts on the next line, and never after the header.
            const int nHeader = std::clamp(pNext->GetHeaderPosition(), 0, int(m_strScript.size()));
            nAt = std::clamp(pNext->GetLeadingPosition(), 0, nHeader);
            if (nAt > 0 && m_strScript[nAt - 1] != u'\n')
            {
                const int nBreak = int(m_strScript.indexOf(u'\n', nAt));
                nAt = nBreak >= 0 && nBreak < nHeader ? nBreak + 1 : nHeader;
            }
            break;
        }
    }
    const bool bNewLine = nAt == m_strScript.size() && !m_strScript.isEmpty() && !m_strScript.endsWith(u'\n');
    int nBrace = 0;
    AddPendingScriptEdit(nAt, nAt,
                         (bNewLine ? QStringLiteral("\n") : QString()) + pEvent->GetNewEventText(nBrace));
    SetScriptSelection(nAt + (bNewLine ? 1 : 0), nAt + (bNewLine ? 1 : 0));
    return true;
}

bool CSymbolObj::InsertStatement(int nCommand, CEventObj* pEvent, bool& bHasOptions)
{
    if (IsScriptReadonly() || !AllowsStatements() || !pEvent)
    {
        return false;
    }
    const PFN_STATEMENT_TEXT pfn = GetScriptServices().pfnStatementText;
    QString strStatement;
    return pfn && pfn(nCommand, pEvent, strStatement, bHasOptions) &&
           InsertStatementText(strStatement, pEvent);
}

bool CSymbolObj::AddStatementForCommand(int nCommand, bool& bHasOptions)
{
    struct SInserting
    {
        bool& b;
        bool bSaved;
        ~SInserting() { b = bSaved; }
    } inserting{m_bInsertingStatement, m_bInsertingStatement};
    m_bInsertingStatement = true;
    if (IsScriptReadonly() || !AllowsStatements())
    {
        return false;
    }
    // The script text is the master copy: a new handler and each statement are written into it and
    // read back into events at once, so that the next statement is placed by the text's positions.
    // An event made here is found again by its place (its frame, or as the only one), since reading
    // the text makes the events afresh.
    bool bAny = false;
    if (IsScene())
    {
        const int a = TimelineSelectionStart(this);
        const int b = TimelineSelectionEnd(this);
        const int nFirst = a < 0 ? TimelineCurrentFrame(this) : std::min(a, b);
        const int nLast = a < 0 ? nFirst : std::max(a, b);
        for (int f = nFirst; f <= nLast; ++f)
        {
            SetTimelineCurrentFrameNotify(this, f);
            CEventObj* pEvent = FrameEventAt(EventList(), f);
            if (!pEvent && AddEventIfAllowed(35301))
            {
                pEvent = FrameEventAt(EventList(), f);
            }
            if (pEvent)
            {
                EventList().SelectOnly(pEvent, false);
            }
            bAny = InsertStatement(nCommand, pEvent, bHasOptions) || bAny;
        }
    }
    else
    {
        CEventObj* pEvent = GetFirstSelectedEvent();
        if (!pEvent && EventList().HasChildren())
        {
            pEvent = EventList().GetTailItem();
            EventList().SelectOnly(pEvent, false);
        }
        if (!pEvent && CanHaveButtonMouseEvents() && AddMouseEvent(35405) && EventList().HasChildren())
        {
            pEvent = EventList().GetTailItem();
            EventList().SelectOnly(pEvent, false);
        }
        bAny = InsertStatement(nCommand, pEvent, bHasOptions);
    }
    if (bAny)
    {
        ClearGuidedSelections();
    }
    return bAny;
}

// ---- Opening and expanding ----

bool CSymbolObj::CanExpand()
{
    CSymbolObj* pMaster = HasLibraryItemName() ? AsSymbol(GetLibraryMaster()) : nullptr;
    if (HasLibraryItemName())
    {
        return pMaster && pMaster != this && pMaster->CanExpand();
    }
    return CanShowChildren() && (!IsExpanded() || (CanOpenTimeline() && AcceptsActiveTimeline()));
}

bool CSymbolObj::CanOpenAsTimeline()
{
    CSymbolObj* pMaster = HasLibraryItemName() ? AsSymbol(GetLibraryMaster()) : nullptr;
    if (HasLibraryItemName())
    {
        return pMaster && pMaster != this && pMaster->CanOpenAsTimeline();
    }
    return CanShowChildren() && CanOpenTimeline() && !AcceptsActiveTimeline();
}

void CSymbolObj::ExpandForEditing()
{
    CMovieDocument* pDoc = GetDocObj();
    const bool bRedraw = !pDoc || !pDoc->IsRedrawSuppressed();
    if (bRedraw)
    {
        Invalidate();
    }
    SetExpanded(true, false);
    if (bRedraw)
    {
        Invalidate();
    }
}

// ---- Finding the symbol to edit ----

CBrivoObj* CBrivoObj::GetEditableSymbol()
{
    CBrivoObj* p = GetDeepestSelectedSymbol(false);
    if (CSpriteObj* pClip = SelectedOpenClip(p))
    {
        p = pClip;
    }
    for (; p; p = p->GetParent() ? p->GetParent()->FindSymbolAncestor() : nullptr)
    {
        CSymbolObj* s = AsSymbol(p);
        if (!s)
        {
            continue;
        }
        const bool bCollapsedInEditor = s->IsInSymbolEditor() && !s->IsExpanded();
        if (!s->AreChildrenReadonly() && (s->IsScene() || s->IsExpanded()) && !s->IsButton() &&
            !bCollapsedInEditor)
        {
            return s;
        }
    }
    return nullptr;
}

CBrivoObj* CSymbolObj::GetEnclosingSprite()
{
    return GetParent() ? GetParent()->FindSpriteAncestor() : nullptr;
}

CBrivoObj* CSymbolObj::GetOpenEnclosingSprite()
{
    CBrivoObj* p = GetEnclosingSprite();
    return (p && p->IsExpanded() && !p->IsTimelineActive()) ? p : nullptr;
}

CBrivoObj* CSymbolObj::GetTopSymbolBelowScene()
{
    CBrivoObj* p = this;
    while (p->GetParent() && !p->GetParent()->IsScene())
    {
        p = p->GetParent();
    }
    return p;
}
