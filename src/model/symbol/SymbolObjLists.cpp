// The effect and event lists of a symbol: tree walking, selection, order, and queries over effects.
#include <algorithm>
#include <limits>
#include <memory>

#include "SymbolObj.h"
#include "foundation/Prefetch.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "swf/writer/Swf.h"

namespace
{
// Positions of the children of a list that pass a test, collected before any is deleted.
template <typename T, typename F>
std::vector<POSITION> CollectPositions(CBrivoObjWithChildren<T>& list, F&& test)
{
    std::vector<POSITION> a;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posItem = pos;
        if (test(list.GetNextItem(pos)))
        {
            a.push_back(posItem);
        }
    }
    return a;
}
} // namespace

// ---- Access ----

CEventList& CSymbolObj::EventList()
{
    if (!m_pEventList)
    {
        m_pEventList = std::make_unique<CEventList>(this);
    }
    return *m_pEventList;
}

CEventList& CSymbolObj::ExportEventList()
{
    if (!m_pExportEventList)
    {
        m_pExportEventList = std::make_unique<CEventList>(this);
    }
    return *m_pExportEventList;
}

const CEventList& CSymbolObj::EmptyEventList()
{
    // Never freed: objects may ask for it while the program ends.
    static const CEventList* const pEmpty = new CEventList;
    return *pEmpty;
}

CEffectObj* CSymbolObj::GetFirstSelectedEffect() const
{
    return m_effectList.GetItemAt(m_effectList.GetFirstSelectedPosition());
}

CEventObj* CSymbolObj::GetFirstSelectedEvent() const
{
    const CEventList& events = EventsOrEmpty();
    return events.GetItemAt(events.GetFirstSelectedPosition());
}

bool CSymbolObj::HasCompiledEvents() const
{
    const CEventList& events = EventsOrEmpty();
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        if (events.GetNextItem(pos)->YieldsCode())
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::HasFrameEvents() const
{
    const CEventList& events = ExportEventsOrEmpty();
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        if (events.GetNextItem(pos)->IsFrameEvent())
        {
            return true;
        }
    }
    return false;
}

// ---- Tree walking: the effect list comes before the children ----

CBrivoObj* CSymbolObj::GetFirstTreeChild() const
{
    return const_cast<CEffectList*>(&m_effectList);
}

CBrivoObj* CSymbolObj::GetLastTreeChild() const
{
    CBrivoObj* p = CSimpleSymbolObj::GetLastTreeChild();
    return p ? p : const_cast<CEffectList*>(&m_effectList);
}

CBrivoObj* CSymbolObj::GetNextTreeSibling(const CBrivoObj* pChild) const
{
    if (pChild == &m_effectList)
    {
        return CSimpleSymbolObj::GetFirstTreeChild();
    }
    return CSimpleSymbolObj::GetNextTreeSibling(pChild);
}

CBrivoObj* CSymbolObj::GetPrevTreeSibling(const CBrivoObj* pChild) const
{
    CBrivoObj* p = CSimpleSymbolObj::GetPrevTreeSibling(pChild);
    if (p || pChild == &m_effectList)
    {
        return p;
    }
    return const_cast<CEffectList*>(&m_effectList);
}

// ---- Selection of the lists ----

void CSymbolObj::ClearAuxSelection(bool)
{
    m_effectList.DeselectAll(false);
    if (m_pEventList)
    {
        m_pEventList->DeselectAll(false);
    }
}

void CSymbolObj::ClearOtherAuxSelections(CBrivoObj* pObject, bool)
{
    if (pObject != &m_effectList)
    {
        m_effectList.DeselectAllExcept(pObject, false);
    }
    if (m_pEventList && pObject != m_pEventList.get())
    {
        m_pEventList->DeselectAllExcept(pObject, false);
    }
}

void CSymbolObj::ValidateAuxSelection()
{
    m_effectList.ResetSelection();
    if (m_pEventList)
    {
        m_pEventList->ResetSelection();
    }
}

void CSymbolObj::DeselectAuxList(CBrivoObj* pList)
{
    if (pList == &m_effectList || (pList && pList == m_pEventList.get()))
    {
        pList->DeselectAll(true);
    }
}

void CSymbolObj::PruneChildSelections()
{
    CSimpleSymbolObj::PruneChildSelections();
    if (HasSelection())
    {
        DeselectLists();
    }
    m_effectList.PruneChildSelections();
    if (m_pEventList)
    {
        m_pEventList->PruneChildSelections();
    }
}

void CSymbolObj::OnChildSelectedAt(POSITION pos, bool bNotify)
{
    if (pos && (IsGroup() || IsTimelineContainer()) && !IsExpanded() && CanShowChildren())
    {
        SetExpanded(true, false);
    }
    CSimpleSymbolObj::OnChildSelectedAt(pos, bNotify);
}

// A walk that reached this symbol goes on into its selected effects, else its selected events: they
// are what the user chose last inside it.
CBrivoObj* CSymbolObj::FollowAuxSelection(CBrivoObj* pReached, bool bIntoUnselected)
{
    auto* pSymbol = AsSymbol(FindSymbolAncestor());
    if (!pSymbol)
    {
        return pReached;
    }
    if (pSymbol->m_effectList.HasSelection())
    {
        return pSymbol->m_effectList.FollowSelection(bIntoUnselected, false);
    }
    if (pSymbol->m_pEventList && pSymbol->m_pEventList->HasSelection())
    {
        return pSymbol->m_pEventList->FollowSelection(bIntoUnselected, false);
    }
    return pReached;
}

void CSymbolObj::DeselectLists()
{
    m_effectList.DeselectAll(true);
    if (m_pEventList)
    {
        m_pEventList->DeselectAll(true);
    }
}

void CSymbolObj::ResetListSelections()
{
    m_effectList.SelectOnlyChildAtAsLeaf(nullptr);
    EventList().SelectOnlyChildAtAsLeaf(nullptr);
}

// ---- Depth counts of the effects ----

int CSymbolObj::GetLeadingDepthCount(CSwf* pSwf)
{
    int n = 0;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        n = std::max(n, m_effectList.GetNextItem(pos)->GetLeadingDepthCount(pSwf));
    }
    return n;
}

int CSymbolObj::GetFollowingDepthCount(CSwf* pSwf)
{
    int n = 0;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        n = std::max(n, m_effectList.GetNextItem(pos)->GetFollowingDepthCount(pSwf));
    }
    return n;
}

void CSymbolObj::RemoveFromFrame(CSwf* pSwf)
{
    CSimpleSymbolObj::RemoveFromFrame(pSwf);
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        m_effectList.GetNextItem(pos)->RemoveOwnPlacements(pSwf);
    }
}

int CSymbolObj::GetTrailingDepthCount(CSwf* pSwf)
{
    int n = 0;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        n = std::max(n, m_effectList.GetNextItem(pos)->GetTrailingDepthCount(pSwf));
    }
    return n;
}

// ---- Queries over the effects ----

MediaHandle CSymbolObj::GetMediaHandle() const
{
    return MediaHandle();
}

bool CSymbolObj::PrefetchForWalk(SWalkPrefetch& walk) const
{
    const int nStep = walk.nStep++;
    if (nStep == 0)
    {
        PrefetchObject(m_localMatrix); // with the colour transform after it
        PrefetchLines(&m_colorTransform, sizeof(m_colorTransform));
        PrefetchLines(&m_referencePoint, sizeof(m_referencePoint));
        PrefetchLines(&m_handlePositions, sizeof(m_handlePositions));
        PrefetchObject(m_effectList);
        return true;
    }
    if (nStep == 1)
    {
        walk.posEffect = m_effectList.GetChildren().GetHeadPosition();
    }
    else
    {
        if (walk.pEffect)
        {
            walk.pEffect->PrefetchEndState();
            walk.pEffect = nullptr;
        }
        if (walk.posEffect)
        {
            const CEffectObj* pEffect = m_effectList.GetNextItem(walk.posEffect);
            pEffect->PrefetchStates();
            walk.pEffect = pEffect;
        }
    }
    if (walk.posEffect)
    {
        PrefetchLines(walk.posEffect, 1);
    }
    return walk.posEffect || walk.pEffect;
}

bool CSymbolObj::HasFlatteningEffect() const
{
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        if (m_effectList.GetNextItem(pos)->NeedsFlattening(this))
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::HasScalingEffect() const
{
    auto differs = [](const CDoublePoint& s)
    { return std::abs(s.x - 1) > 1e-10 || std::abs(s.y - 1) > 1e-10; };
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (differs(p->GetStartMatrix().GetScales()) || differs(p->GetEndMatrix().GetScales()))
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::HasChangingEffect() const
{
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        if (m_effectList.GetNextItem(pos)->ChangesAppearance())
        {
            return true;
        }
    }
    return false;
}

bool CSymbolObj::HasKeyAtFrame(int nFrame) const
{
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (p->GetStartFrame() > nFrame)
        {
            break;
        }
        if (p->GetStartFrame() == nFrame && (p->IsKeyedStart() || p->IsShow()))
        {
            return true;
        }
    }
    return false;
}

void CSymbolObj::GetMotionPositionAtFrame(int nFrame, CDoublePoint& pt1, CDoublePoint& pt2) const
{
    const CEffectObj* pFirst = m_effectList.GetHeadItem();
    CDoublePoint running = pFirst ? pFirst->GetStartPosition() : CDoublePoint(0, 0);
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (p->GetStartFrame() <= nFrame && nFrame <= p->GetLastFrame())
        {
            p->GetMotionPosition(nFrame - p->GetStartFrame(), pt1, pt2);
            return;
        }
        if (p->GetLastFrame() < nFrame)
        {
            running = p->GetEndPosition();
        }
    }
    pt1 = pt2 = running;
}

int CSymbolObj::GetFirstEffectFrame() const
{
    const CEffectObj* p = m_effectList.GetHeadItem();
    return p ? p->GetStartFrame() : 0;
}

int CSymbolObj::GetLastVisibleFrame()
{
    const CEffectObj* pLast = m_effectList.GetTailItem();
    if (pLast && !pLast->LeavesVisible())
    {
        return pLast->HidesAtStart() ? pLast->GetStartFrame() - 1 : pLast->GetLastFrame();
    }
    return TimelineFrameCount(FindTimelineContainer());
}

CDoublePoint CSymbolObj::GetPlacedPosition()
{
    return m_localMatrix.TransformPoint(GetPlacementOffset());
}

CDoublePoint CSymbolObj::GetMotionEndPoint()
{
    const CEffectObj* pLast = m_effectList.GetTailItem();
    return pLast ? pLast->GetMotionEndPoint() : GetPlacedPosition();
}

bool CSymbolObj::IsInvisibleAtPreviewFrame()
{
    CMovieDocument* pDoc = GetDocObj();
    if (IgnoresPreview() || !pDoc || !pDoc->IsPreviewFrameActive() || !HasEffects())
    {
        return false;
    }
    CBrivoObj* pContainer = pDoc->GetOpenTimelineContainer();
    if (!pContainer || pContainer == this)
    {
        return false;
    }
    const int nFrame = TimelineCurrentFrame(pContainer);
    if (nFrame < 0)
    {
        return false;
    }
    const CEffectObj* pReached = nullptr;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (p->GetStartFrame() > nFrame)
        {
            break;
        }
        pReached = p;
    }
    return !pReached || (pReached->GetLastFrame() < nFrame && !pReached->LeavesVisible());
}

bool CSymbolObj::NeedsOwnFrames(CSwf* pSwf)
{
    if (!IsFlattenable(pSwf))
    {
        return true;
    }
    if (pSwf && pSwf->GetMode() == 2)
    {
        return false;
    }
    int nSum = 0;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos && nSum <= 2;)
    {
        const CEffectObj* p = m_effectList.GetNextItem(pos);
        if (!p->IsHide() && !p->NeedsFlattening(this))
        {
            nSum += p->GetFrameCount();
        }
    }
    return nSum > 2;
}

// ---- Order ----

void CSymbolObj::FixEffectOrder()
{
    CEffectObj* pPrevious = nullptr;
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        CEffectObj* p = m_effectList.GetNextItem(pos);
        if (pPrevious && p->GetStartFrame() < pPrevious->GetEndFrame())
        {
            p->SetStartFrame(pPrevious->GetEndFrame());
        }
        pPrevious = p;
    }
}

void CSymbolObj::SortEffectsByStartFrame()
{
    if (!HasEffects())
    {
        return;
    }
    m_bEffectSortFlag = true;
    CObjectList& list = m_effectList.GetChildren();
    for (;;)
    {
        POSITION posR = nullptr;
        POSITION posS = nullptr;
        for (POSITION pos = list.GetHeadPosition(); pos && CObjectList::NextOf(pos);
             pos = CObjectList::NextOf(pos))
        {
            if (m_effectList.GetItemAt(CObjectList::NextOf(pos))->GetStartFrame() <
                m_effectList.GetItemAt(pos)->GetStartFrame())
            {
                posR = pos;
                posS = CObjectList::NextOf(pos);
                break;
            }
        }
        if (!posR)
        {
            break;
        }
        CEffectObj* r = m_effectList.GetItemAt(posR);
        CEffectObj* s = m_effectList.GetItemAt(posS);
        CEffectObj* n = m_effectList.GetItemAt(CObjectList::NextOf(posS));
        // The motion paths stay joined across the swap.
        if (r->GetKeyCount() > 1 || s->GetKeyCount() > 1)
        {
            r->NormalizeMotionPath();
            s->NormalizeMotionPath();
        }
        if (n && n->GetKeyCount() > 1)
        {
            n->NormalizeMotionPath();
        }
        if (r->GetKeyCount() >= 1)
        {
            const CDoublePoint k = s->GetFirstKeyPoint();
            s->SetFirstKeyPoint(r->GetFirstKeyPoint());
            if (n)
            {
                if (n->GetKeyCount() >= 1)
                {
                    r->SetFirstKeyPoint(n->GetFirstKeyPoint());
                    r->SetKeyCount(std::max(r->GetKeyCount(), 1));
                }
                if (s->GetKeyCount() >= 1)
                {
                    n->SetFirstKeyPoint(k);
                    n->SetKeyCount(std::max(n->GetKeyCount(), 1));
                }
            }
            else if (s->GetKeyCount() < 2)
            {
                r->SetFirstKeyPoint(CDoublePoint(0, 0));
                r->SetSmoothing(0);
                if (r->GetKeyCount() == 1)
                {
                    r->SetKeyCount(0);
                }
            }
            else
            {
                r->SetFirstKeyPoint(s->GetLastKeyPoint().Negated());
                s->SetSmoothing(1);
            }
            s->SetKeyCount(std::max(s->GetKeyCount(), 1));
        }
        m_effectList.MoveChildBefore(posS, posR);
        InvalidateCachedFrame();
    }
    FixEffectOrder();
    m_bEffectSortFlag = false;
}

void CSymbolObj::UpgradeMotionPaths()
{
    const POSITION posFirst = m_effectList.GetChildren().GetHeadPosition();
    if (!posFirst || m_effectList.GetItemAt(posFirst)->GetKeyCount() >= 0)
    {
        return;
    }
    // Automatic paths bend through their neighbours' keyframes, so all of them are built first, as the
    // timeline places the object past its last effect; only then do they take explicit controls.
    InvalidateCachedFrame();
    GetMatrixAtFrame(std::numeric_limits<int>::max());
    InvalidateCachedFrame();
    for (POSITION pos = posFirst; pos;)
    {
        CEffectObj* p = m_effectList.GetNextItem(pos);
        if (p->GetKeyCount() >= 0)
        {
            break;
        }
        if (p->GetSavedKeyCount() >= 0)
        {
            p->RestoreSavedKeys();
        }
        else
        {
            // Two controls hold any path the automatic form builds, without changing its curve.
            p->SetMotionPathKind(2);
        }
    }
}

void CSymbolObj::SortEventsByFrame()
{
    CSymbolScriptLock lock(this);
    CEventList& events = EventList();
    CObjectList& list = events.GetChildren();
    for (;;)
    {
        POSITION posQ = nullptr;
        POSITION posR = nullptr;
        for (POSITION pos = list.GetHeadPosition(); pos && CObjectList::NextOf(pos);
             pos = CObjectList::NextOf(pos))
        {
            const int q = events.GetItemAt(pos)->GetFrame();
            const int r = events.GetItemAt(CObjectList::NextOf(pos))->GetFrame();
            if ((r < 0 && q >= 0) || (q >= 0 && r >= 0 && r < q))
            {
                posQ = pos;
                posR = CObjectList::NextOf(pos);
                break;
            }
        }
        if (!posR)
        {
            break;
        }
        events.MoveChildBefore(posR, posQ);
    }
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        events.GetNextItem(pos)->RefreshAfterChange();
    }
}

// ---- Deleting by kind ----

void CSymbolObj::DeleteMouseEvents()
{
    CSymbolScriptLock lock(this);
    CEventList& events = EventList();
    for (POSITION pos :
         CollectPositions(events, [](CEventObj* p) { return p->IsButtonEvent() || p->IsSelfEvent(); }))
    {
        events.DeleteChildAt(pos);
    }
}

void CSymbolObj::DeleteNonMouseEvents()
{
    CSymbolScriptLock lock(this);
    CEventList& events = EventList();
    for (POSITION pos :
         CollectPositions(events, [](CEventObj* p) { return !p->IsButtonEvent() && !p->IsSelfEvent(); }))
    {
        events.DeleteChildAt(pos);
    }
}

void CSymbolObj::ClearCompiledEvents()
{
    if (!m_pExportEventList)
    {
        return;
    }
    CEventList& events = *m_pExportEventList;
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        events.GetNextItem(pos)->RefreshAfterChange();
    }
    events.DestroyChildren();
    events.ResetSelectionList();
}

bool CSymbolObj::DeleteEffectsStartingAt(int nFrame)
{
    const std::vector<POSITION> a =
        CollectPositions(m_effectList, [nFrame](CEffectObj* p) { return p->GetStartFrame() == nFrame; });
    for (POSITION pos : a)
    {
        m_effectList.DeleteChildAt(pos);
    }
    if (!a.empty())
    {
        InvalidateCachedFrame();
    }
    return !a.empty();
}

void CSymbolObj::DeleteAllEffects()
{
    for (POSITION pos = m_effectList.GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posEffect = pos;
        pos = CObjectList::NextOf(pos);
        m_effectList.DeleteChildAt(posEffect);
    }
    InvalidateCachedFrame();
}

void CSymbolObj::ConvertButtonsToSymbols()
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        const POSITION posChild = pos;
        CSymbolObj* pChild = AsSymbol(GetChildren().GetNext(pos));
        if (!pChild)
        {
            continue;
        }
        if (pChild->IsButton() && pChild->HasChildren())
        {
            CSymbolObj* pFirst = AsSymbol(pChild->GetChildren().GetHead());
            if (pFirst)
            {
                pFirst->SetNameRaw(pChild->GetName());
                pChild->RemoveChildAt(pChild->GetChildren().GetHeadPosition());
                ReplaceChildAt(posChild, pFirst);
                pFirst->DeleteMouseEvents();
                pChild = pFirst;
            }
        }
        pChild->ConvertButtonsToSymbols();
    }
}

// ---- Operations over the selection of a node ----

namespace
{
// Each selected child's symbol, in selection order; the walk ends at an entry that resolves to the
// node itself.
template <typename F>
bool AnySelectedSymbol(CBrivoObj* pNode, F&& test)
{
    for (POSITION sel = pNode->GetSelection().GetHeadPosition(); sel; sel = CPosList::NextOf(sel))
    {
        CBrivoObj* p = pNode->GetSelectedChildSymbol(sel);
        if (p == pNode)
        {
            break;
        }
        CSymbolObj* pSymbol = AsSymbol(p);
        if (pSymbol && test(pSymbol))
        {
            return true;
        }
    }
    return false;
}
} // namespace

void CBrivoObj::DeleteEffectsOfSelection()
{
    AnySelectedSymbol(this,
                      [](CSymbolObj* p)
                      {
                          p->DeleteAllEffects();
                          return false;
                      });
}

bool CBrivoObj::SelectionHasEffectsOrEvents()
{
    return AnySelectedSymbol(this, [](CSymbolObj* p) { return p->HasEffectsOrEvents(); });
}

bool CBrivoObj::SelectionHasEffects()
{
    return AnySelectedSymbol(this, [](CSymbolObj* p) { return p->HasEffects(); });
}

bool CBrivoObj::SelectionHasEvents()
{
    return AnySelectedSymbol(this, [](CSymbolObj* p) { return p->HasEvents(); });
}

bool CBrivoObj::SelectionHasTransformed()
{
    return AnySelectedSymbol(this, [](CSymbolObj* p) { return p->IsTransformed(); });
}

bool CBrivoObj::SelectionHasAudio()
{
    return AnySelectedSymbol(this, [](CSymbolObj* p) { return p->IsAudio(); });
}
