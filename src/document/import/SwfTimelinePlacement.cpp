#include "SwfTimelinePlacement.h"

#include <algorithm>
#include <utility>

#include "model/symbol/SymbolObj.h"
#include "swf/model/DisplayList.h"

namespace swfimport
{
CColorTransform ToColorTransform(const SSwfCxform& cx)
{
    const int32_t* t = cx.aTerms; // multiply r, g, b, a, then add r, g, b, a
    return CColorTransform(t[3], t[0], t[1], t[2], t[7], t[4], t[5], t[6]);
}

CMatrix3 PlacedMatrix(const CSymbolObj* pObject, const CPlaceObject& placement)
{
    // The object's matrix comes as a copy of its own: the product is made in it.
    CMatrix3 m = pObject->GetLocalMatrix();
    m.Multiply(placement.GetMatrix());
    return m;
}

CTimelinePlacement::CTimelinePlacement(CSymbolObj* pTimeline, MakeObject makeObject, LeavesOut leavesOut)
    : m_pTimeline(pTimeline)
    , m_makeObject(std::move(makeObject))
    , m_leavesOut(std::move(leavesOut))
{
}

void CTimelinePlacement::PlaceFrame(const CFrame& frame, int nFrame, bool bLastFrame)
{
    if (!frame.HasEntries())
    {
        HideAll(nFrame, bLastFrame);
        return;
    }
    CollectDepths(frame, bLastFrame);
    m_itVisited = m_standing.begin();
    m_depthWalk = CFrame::CDepthWalk();
    for (const uint16_t nDepth : m_aDepths)
    {
        PlaceDepth(frame, nDepth, nFrame, bLastFrame);
    }
    m_bAllHidden = false;
}

// An empty frame hides every standing object. They stay standing: a character placed again at its
// depth later shows the same object. In the empty frames after the first, hiding them again adds
// nothing, except for the last object in the last frame, which is hidden there in any case.
void CTimelinePlacement::HideAll(int nFrame, bool bLastFrame)
{
    if (m_standing.empty())
    {
        m_bAllHidden = true;
        return;
    }
    const SPlaced& last = m_standing.rbegin()->second.back();
    if (m_bAllHidden)
    {
        if (bLastFrame)
        {
            last.pObject->AddHideEffect(nFrame, true, true);
        }
        return;
    }
    for (const auto& [nDepth, standing] : m_standing)
    {
        for (const SPlaced& placed : standing)
        {
            placed.pObject->AddHideEffect(nFrame, bLastFrame && &placed == &last, true);
        }
    }
    m_bAllHidden = true;
}

// The depths a frame visits, ascending: those where its entries may differ from the frame before,
// those where placing the same entries again would not be a no-op, and in the last frame the depth of
// the last entry. After an empty frame (and in the first) every depth with an entry or a standing object.
void CTimelinePlacement::CollectDepths(const CFrame& frame, bool bLastFrame)
{
    m_aDepths.clear();
    if (m_bAllHidden)
    {
        // Every depth with a standing object is visited, the waiting ones with them.
        m_aWaiting.clear();
        frame.AppendDepths(m_aDepths);
        for (const auto& [nDepth, standing] : m_standing)
        {
            m_aDepths.push_back(nDepth);
        }
    }
    else
    {
        const std::vector<uint16_t>& aChanged = frame.GetChangedDepths();
        m_aDepths.assign(aChanged.begin(), aChanged.end());
        AddWaitingDepthsToVisit(aChanged);
    }
    m_aDepths.insert(m_aDepths.end(), m_unsettled.begin(), m_unsettled.end());
    if (bLastFrame)
    {
        m_aDepths.push_back(frame.GetLastEntry()->GetDepth());
    }
    std::sort(m_aDepths.begin(), m_aDepths.end());
    m_aDepths.erase(std::unique(m_aDepths.begin(), m_aDepths.end()), m_aDepths.end());
}

// A waiting depth that this frame changes is visited anyway; one it leaves unchanged is visited when
// one of its objects does not end as its entry places it. Nothing changed those objects since the
// frame before placed them: each object stands at one depth, and only an empty frame, which clears
// the waiting depths, hides objects of other depths.
void CTimelinePlacement::AddWaitingDepthsToVisit(const std::vector<uint16_t>& aChanged)
{
    // Both lists ascend: the frame's changed depths are kept sorted, and the depths were placed in
    // ascending order.
    auto itChanged = aChanged.begin();
    for (const StandingMap::iterator it : m_aWaiting)
    {
        const uint16_t nDepth = it->first;
        itChanged = std::lower_bound(itChanged, aChanged.end(), nDepth);
        if (itChanged != aChanged.end() && *itChanged == nDepth)
        {
            continue;
        }
        if (!std::all_of(it->second.begin(), it->second.end(), EndsAsPlaced))
        {
            m_unsettled.insert(nDepth);
        }
    }
    m_aWaiting.clear();
}

bool CTimelinePlacement::EndsAsPlaced(const SPlaced& placed)
{
    if (!placed.bEffectAdded)
    {
        return true;
    }
    // The matrix and colour the entry placed it at, made again as they were made for its effect.
    const CPlaceObject& placement = *placed.pEntry;
    return placed.pObject->EndsShownAt(PlacedMatrix(placed.pObject, placement),
                                       ToColorTransform(placement.GetColorTransform()));
}

// The entries at one depth against the objects standing there, in order: an entry takes the next
// standing object of its character (those passed over are hidden), or a new object; the standing
// objects no entry took are hidden.
void CTimelinePlacement::PlaceDepth(const CFrame& frame, uint16_t nDepth, int nFrame, bool bLastFrame)
{
    m_aEntries.clear();
    frame.AppendEntriesAt(nDepth, m_aEntries, m_depthWalk);
    // The depth's list is rebuilt in a scratch list and swapped in, so that the map node and both
    // lists' storage are reused frame after frame (a new object looks up only depths above its own).
    const auto itFrom = StandingFrom(nDepth);
    const bool bStanding = itFrom != m_standing.end() && itFrom->first == nDepth;
    const auto it = bStanding ? itFrom : m_standing.end();
    const auto itAbove = bStanding ? std::next(itFrom) : itFrom;
    const Standing& before = it != m_standing.end() ? it->second : m_noneStanding;
    Standing& after = m_afterScratch;
    after.clear();
    size_t w = 0;
    for (const CPlaceObject* pEntry : m_aEntries)
    {
        const CPlaceObject& placement = *pEntry;
        const bool bForce = bLastFrame && pEntry == frame.GetLastEntry();
        const CColorTransform cx = ToColorTransform(placement.GetColorTransform());
        bool bMatched = false;
        while (w < before.size())
        {
            SPlaced placed = before[w++];
            if (placed.nId == placement.GetCharacterId())
            {
                const CMatrix3 m = PlacedMatrix(placed.pObject, placement);
                // An effect is left out only when the object already ends shown at m and cx.
                placed.bEffectAdded = placed.pObject->AddPlaceEffect(nFrame, m, cx, bForce, true);
                placed.pEntry = pEntry;
                after.push_back(placed);
                bMatched = true;
                break;
            }
            placed.pObject->AddHideEffect(nFrame, false, true);
        }
        if (bMatched || m_leavesOut(placement))
        {
            continue;
        }
        CSymbolObj* pObject = m_makeObject(placement);
        if (!pObject)
        {
            continue;
        }
        const bool bAtHead = InsertNewObject(pObject, itAbove);
        const CMatrix3 m = PlacedMatrix(pObject, placement);
        const bool bAdded = pObject->AddPlaceEffect(
            nFrame, m, cx, bForce || (bAtHead && pEntry == frame.GetFirstEntry()), true);
        after.push_back({placement.GetCharacterId(), pObject, pEntry, bAdded});
    }
    for (; w < before.size(); ++w)
    {
        before[w].pObject->AddHideEffect(nFrame, false, true);
    }
    const ESettled settled = IsSettled(m_aEntries, after);
    switch (settled)
    {
    case ESettled::kSettled:
    case ESettled::kIfObjectsEndAsPlaced:
        m_unsettled.erase(nDepth);
        break;
    case ESettled::kUnsettled:
        m_unsettled.insert(nDepth);
        break;
    }
    if (after.empty())
    {
        m_itVisited = bStanding ? m_standing.erase(it) : itFrom;
    }
    else if (bStanding)
    {
        it->second.swap(after);
        m_itVisited = it;
    }
    else
    {
        m_itVisited = m_standing.emplace_hint(itFrom, nDepth, std::move(after));
    }
    if (settled == ESettled::kIfObjectsEndAsPlaced)
    {
        // It has an object with an effect, so its entry stands (m_itVisited) until the next frame.
        m_aWaiting.push_back(m_itVisited);
    }
}

// A frame visits its depths in ascending order, mostly standing depths next to each other: the one
// asked for is looked for in the few standing after the depth visited before, then in the whole map.
CTimelinePlacement::StandingMap::iterator CTimelinePlacement::StandingFrom(uint16_t nDepth)
{
    constexpr int kNearSteps = 8;
    auto it = m_itVisited;
    for (int i = 0; i < kNearSteps; ++i, ++it)
    {
        if (it == m_standing.end() || it->first >= nDepth)
        {
            return it;
        }
    }
    return m_standing.lower_bound(nDepth);
}

// The children list runs from the front-most object back: a new object goes behind the first object
// standing above its depth, or in front of all. True when it went in front of all.
bool CTimelinePlacement::InsertNewObject(CSymbolObj* pObject, StandingMap::const_iterator itAbove)
{
    if (itAbove != m_standing.end())
    {
        if (const POSITION pos = m_pTimeline->FindChildPosition(itAbove->second.front().pObject))
        {
            m_pTimeline->InsertChildAfter(pos, pObject);
            return false;
        }
    }
    m_pTimeline->AddChildHead(pObject);
    return true;
}

// Whether the same entries at the depth in the next frame would leave everything as it is: each
// entry with an object takes that object again and placing it adds nothing, and each other entry
// (left out, or without an object) finds no standing object of its character to take. Placing again
// adds nothing when placing added no effect; after an effect it adds nothing if the object ends as
// placed, which is left for the next frame to ask (EndsAsPlaced) when it needs to know.
CTimelinePlacement::ESettled CTimelinePlacement::IsSettled(const std::vector<const CPlaceObject*>& aEntries,
                                                           const Standing& standing)
{
    size_t w = 0;
    bool bEffectsAdded = false;
    for (const CPlaceObject* pEntry : aEntries)
    {
        if (w < standing.size() && standing[w].pEntry == pEntry)
        {
            bEffectsAdded = bEffectsAdded || standing[w].bEffectAdded;
            ++w;
            continue;
        }
        for (size_t i = w; i < standing.size(); ++i)
        {
            if (standing[i].nId == pEntry->GetCharacterId())
            {
                return ESettled::kUnsettled;
            }
        }
    }
    if (w != standing.size())
    {
        return ESettled::kUnsettled;
    }
    return bEffectsAdded ? ESettled::kIfObjectsEndAsPlaced : ESettled::kSettled;
}
} // namespace swfimport
