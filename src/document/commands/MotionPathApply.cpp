#include "MotionPathApply.h"

#include <algorithm>
#include <cmath>

#include "CommandSupport.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EffectStates.h"
#include "model/MovieSettings.h"
#include "model/SwfTimeline.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
MotionPathOptionsChooser& Chooser()
{
    static MotionPathOptionsChooser s_fn;
    return s_fn;
}

double Distance(const CDoublePoint& a, const CDoublePoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The length of a Bezier piece, measured along 32 chords.
double SegmentLength(const doccmd::MotionPathSegment& s)
{
    constexpr int kSteps = 32;
    auto at = [&s](double t)
    {
        std::vector<CDoublePoint> a = s;
        for (size_t n = a.size(); n > 1; --n)
        {
            for (size_t i = 0; i + 1 < n; ++i)
            {
                a[i] = CDoublePoint(a[i].x + (a[i + 1].x - a[i].x) * t, a[i].y + (a[i + 1].y - a[i].y) * t);
            }
        }
        return a[0];
    };
    double d = 0;
    CDoublePoint last = s.front();
    for (int i = 1; i <= kSteps; ++i)
    {
        const CDoublePoint p = at(double(i) / kSteps);
        d += Distance(last, p);
        last = p;
    }
    return d;
}
} // namespace

MotionPathOptionsChooser SetMotionPathOptionsChooser(MotionPathOptionsChooser fn)
{
    MotionPathOptionsChooser previous = std::move(Chooser());
    Chooser() = std::move(fn);
    return previous;
}

namespace doccmd
{
std::vector<MotionPathSegment> MotionPathSegmentsOf(const CGraphicObj& path)
{
    std::vector<MotionPathSegment> a;
    CShapeWithStyle* pLayer = const_cast<CGraphicObj&>(path).GetShapeCore().GetFirstLayer();
    if (!pLayer)
    {
        return a;
    }
    const CMatrix3 placement = path.GetLocalMatrix();
    bool bStarted = false;
    for (CShapeRecord* pRecord : pLayer->GetRecords())
    {
        auto* pEdge = dynamic_cast<CEdge*>(pRecord);
        if (!pEdge)
        {
            if (bStarted && !a.empty())
            {
                break; // the first contour ends where the next starts
            }
            bStarted = true;
            continue;
        }
        CDoublePoint aPoints[4];
        pEdge->GetControlPolygon(pEdge->GetStart(), aPoints);
        const CMatrix3 geometry = pEdge->GetShapeMatrix();
        MotionPathSegment segment;
        for (int i = 0; i < pEdge->GetPointCount() + 1; ++i)
        {
            segment.push_back(placement.TransformPoint(geometry.TransformPoint(aPoints[i])));
        }
        a.push_back(std::move(segment));
    }
    return a;
}

bool CanTakeMotionPath(const CSymbolObj* pObject)
{
    auto* p = const_cast<CSymbolObj*>(pObject);
    return p && !p->IsScene() && !p->IsAudio() && !p->ArePropertiesLocked() && p->CanHaveEffects();
}

bool ApplyMotionPath(CSymbolObj& object, const std::vector<MotionPathSegment>& aSegments, int nStartFrame,
                     const SMotionPathApplyOptions& options)
{
    if (aSegments.empty() || !CanTakeMotionPath(&object))
    {
        return false;
    }
    std::vector<MotionPathSegment> a = aSegments;
    if (options.bReverse)
    {
        std::reverse(a.begin(), a.end());
        for (MotionPathSegment& s : a)
        {
            std::reverse(s.begin(), s.end());
        }
    }
    // The placement moves so that the reference point lies on the path: the point's offset from the
    // translation is what the object's scale and turn make of it.
    CMatrix3 linear = object.GetLocalMatrix();
    linear.SetTranslation(CDoublePoint(0, 0));
    const CDoublePoint offset = linear.TransformPoint(object.GetReferencePoint());
    const auto placementFor = [&offset](const CDoublePoint& p)
    { return CDoublePoint(p.x - offset.x, p.y - offset.y); };
    const double dVelocity = std::max(options.dVelocity, 0.01) * 20.0; // twips per frame
    int nFrame = std::max(nStartFrame, 0);
    for (size_t i = 0; i < a.size(); ++i)
    {
        const MotionPathSegment& s = a[i];
        const int nFrames = std::max(1, int(std::lround(SegmentLength(s) / dVelocity)));
        auto* pEffect = new CEffectTransform(&object);
        pEffect->SetStartFrame(nFrame);
        pEffect->SetFrameCount(nFrames);
        if (i == 0)
        {
            pEffect->SetContinueFromPrevious(false);
            pEffect->SetStartPosition(placementFor(s.front()), false);
        }
        else
        {
            pEffect->SetContinueFromPrevious(true);
        }
        pEffect->SetEndPosition(placementFor(s.back()), false);
        const int nControls = int(s.size()) - 2;
        pEffect->SetKeyCount(nControls);
        if (nControls >= 1)
        {
            pEffect->SetFirstKeyPoint(s[1] - s.front());
        }
        if (nControls >= 2)
        {
            pEffect->SetLastKeyPoint(s[2] - s.back());
        }
        pEffect->SetSmoothing(0);
        pEffect->SetOrientToPath(options.bOrientToPath);
        pEffect->SetOrientOverride(options.bOrientToPath && options.bOverrideAngle);
        SEffectEasing& easing = pEffect->Easing();
        const bool bEaseIn = options.bEaseStart && i == 0;
        const bool bEaseOut = options.bEaseEnd && i + 1 == a.size();
        easing.m_abEaseIn[SEffectEasing::CHANNEL_POSITION] = bEaseIn;
        easing.m_abEaseOut[SEffectEasing::CHANNEL_POSITION] = bEaseOut;
        easing.m_aAmount[SEffectEasing::CHANNEL_POSITION] = bEaseIn || bEaseOut ? options.dAcceleration : 0;
        object.AddEffect(pEffect);
        nFrame += nFrames;
    }
    object.OnTransformChanged();
    return true;
}

bool CanAddMotionPath(CDocObj& doc)
{
    return doc.GetActiveTimelineContainer() != nullptr;
}

bool AddMotionPath(CDocObj& doc)
{
    CBrivoObj* pOpen = doc.GetActiveTimelineContainer();
    CSymbolObj* pContainer = ContainerOfActiveTimeline(&doc);
    if (!pOpen || pContainer != pOpen)
    {
        return false;
    }
    const std::vector<CSymbolObj*> aSelected = SelectedSymbols(pContainer);
    if (aSelected.size() < 2)
    {
        BzMessageBox(LoadResString(IDS_MOTION_PATH_NEEDS_TWO), MB_OK | MB_ICONWARNING);
        return false;
    }
    auto* pPath = DynamicDowncast<CGraphicObj>(aSelected.front());
    const std::vector<MotionPathSegment> aSegments = pPath && !pPath->GetShapeCore().IsEmpty()
                                                         ? MotionPathSegmentsOf(*pPath)
                                                         : std::vector<MotionPathSegment>();
    if (aSegments.empty())
    {
        BzMessageBox(LoadResString(IDS_MOTION_PATH_NOT_A_SHAPE), MB_OK | MB_ICONWARNING);
        return false;
    }
    std::vector<CSymbolObj*> aObjects;
    for (size_t i = aSelected.size(); i-- > 1;) // in the order they were selected
    {
        if (CanTakeMotionPath(aSelected[i]))
        {
            aObjects.push_back(aSelected[i]);
        }
    }
    if (aObjects.empty())
    {
        return false;
    }
    SMotionPathApplyOptions options;
    options.dVelocity = doc.GetMotionPathSpeed();
    if (Chooser() && !Chooser()(options))
    {
        return false;
    }
    doc.SetMotionPathSpeed(options.dVelocity);
    // The objects are shown where their new effects put them at the current frame (a view mode that
    // Undo leaves as it is).
    pContainer->Invalidate();
    doc.EditSettings().m_nPreviewFrame = 1;
    AnnounceOn(pContainer, IDS_UNDO_ADD_MOTION_PATH, 0);
    const auto* pTimeline = dynamic_cast<const ISwfTimeline*>(pContainer);
    const int nStartFrame = pTimeline ? std::max(pTimeline->GetCurrentFrame(), 0) : 0;
    bool bApplied = false;
    for (CSymbolObj* pObject : aObjects)
    {
        pObject->Invalidate();
        bApplied = ApplyMotionPath(*pObject, aSegments, nStartFrame, options) || bApplied;
        pObject->Invalidate();
    }
    if (bApplied && options.bRemovePathShape)
    {
        pPath->Invalidate();
        pContainer->DeselectAll(false);
        pContainer->DeleteChildAt(pContainer->FindChildPosition(pPath));
    }
    pContainer->OnTransformChanged();
    return bApplied;
}
} // namespace doccmd
