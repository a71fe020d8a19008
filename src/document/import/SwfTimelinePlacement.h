#pragma once

// How the display lists of an imported timeline's frames become its objects' show and hide effects.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "foundation/Matrix3.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/DisplayList.h"

class CPlaceObject;
class CSymbolObj;
struct SSwfConvertContext;
struct SSwfCxform;

namespace swfimport
{
CColorTransform ToColorTransform(const SSwfCxform& cx);
// The placement's matrix on an object: the object's own matrix, then the placement's.
CMatrix3 PlacedMatrix(const CSymbolObj* pObject, const CPlaceObject& placement);

// The objects standing on a timeline being converted, by depth: after each frame, one for each entry of
// the frame that has an object, in the order the frame holds them. A frame visits only the depths it
// changes (and the few where placing the same entry again would not be a no-op), so a timeline of n
// objects that stay placed over n frames converts in time that grows with n, not n * n. What each
// object gets is what comparing every frame's whole display list with the one before would give.
class CTimelinePlacement
{
public:
    // Makes the object of a new entry (null when it has none); the placement adds it to the timeline.
    using MakeObject = std::function<CSymbolObj*(const CPlaceObject& placement)>;
    // Whether an entry is left out of the conversion (a mask the timeline cannot keep, a support clip).
    using LeavesOut = std::function<bool(const CPlaceObject& placement)>;

    CTimelinePlacement(CSymbolObj* pTimeline, MakeObject makeObject, LeavesOut leavesOut);

    // The effects of one frame (from 0): objects placed, moved, shown and hidden as the frame's display
    // list says. In the last frame the last entry is placed even when it did not change.
    void PlaceFrame(const CFrame& frame, int nFrame, bool bLastFrame);

private:
    struct SPlaced
    {
        uint16_t nId = 0;
        CSymbolObj* pObject = nullptr;
        const CPlaceObject* pEntry = nullptr; // the entry it was last placed by
        // Placing it by the entry added an effect: whether placing it again by the same entry adds
        // nothing (whether it now ends shown as the entry places it) is asked only when a frame
        // that leaves the depth unchanged needs the answer.
        bool bEffectAdded = false;
    };
    using Standing = std::vector<SPlaced>;
    using StandingMap = std::map<uint16_t, Standing>;
    // Whether a depth's entries, placed again in the next frame, would leave everything as it is.
    enum class ESettled
    {
        kSettled,
        kUnsettled,
        kIfObjectsEndAsPlaced, // settled unless an object that was given an effect ends elsewhere
    };

    void HideAll(int nFrame, bool bLastFrame);
    void CollectDepths(const CFrame& frame, bool bLastFrame);
    void PlaceDepth(const CFrame& frame, uint16_t nDepth, int nFrame, bool bLastFrame);
    // The first standing depth at or above the one asked, found from the depth visited before.
    StandingMap::iterator StandingFrom(uint16_t nDepth);
    // Adds a new object to the timeline behind the objects of the first depth standing above its own.
    bool InsertNewObject(CSymbolObj* pObject, StandingMap::const_iterator itAbove);
    static ESettled IsSettled(const std::vector<const CPlaceObject*>& aEntries, const Standing& standing);
    static bool EndsAsPlaced(const SPlaced& placed);
    // The depths left waiting by the frame before that this frame visits although it does not change
    // them: those where an object ends elsewhere than its entry places it.
    void AddWaitingDepthsToVisit(const std::vector<uint16_t>& aChanged);

    CSymbolObj* m_pTimeline = nullptr;
    MakeObject m_makeObject;
    LeavesOut m_leavesOut;
    StandingMap m_standing; // by ascending depth, no empty lists
    // While a frame is placed: the first standing depth at or above the depth visited last (every
    // depth before it is below that one).
    StandingMap::iterator m_itVisited;
    CFrame::CDepthWalk m_depthWalk; // the frame's entries looked up so far
    std::set<uint16_t> m_unsettled; // depths that a frame visits even when it does not change them
    // Depths the last frame placed that are settled if their objects end as placed: asked by the next
    // frame only for the depths it does not change (a moving object changes its depth frame after frame).
    // Their entries, which stay until the next frame looks at them: a frame erases only a depth it
    // visits, and visits each depth once.
    std::vector<StandingMap::iterator> m_aWaiting;
    bool m_bAllHidden = true;                    // no frame yet, or the last one was empty
    std::vector<uint16_t> m_aDepths;             // scratch: the depths a frame visits
    std::vector<const CPlaceObject*> m_aEntries; // scratch: the entries at one depth
    Standing m_afterScratch;                     // scratch: the objects standing at a depth after a frame
    const Standing m_noneStanding;               // a depth without objects
};
} // namespace swfimport
