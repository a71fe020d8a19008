// Snapping a tool's point to object handles, the Shift anchor object, guides, the grid and pixels.
#include <cfloat>
#include <cmath>

#include "document/DocObj.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "foundation/Numeric.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
// The start of every best distance: larger than any tolerance.
constexpr double kFar = 2147483647.0;
constexpr double kTwipsPerPixel = 20.0;

bool NoShift()
{
    return false;
}
CDocObj::PFN_SHIFT_DOWN s_pfnShiftDown = &NoShift;

// The handle index (0-3 corners clockwise from the top left, 4-7 edge middles from the top) that a
// reference anchor code prefers; -1 for the centre candidate.
int PreferredHandle(int nAnchor)
{
    switch (nAnchor)
    {
    case 1:
        return 0;
    case 2:
        return 4;
    case 3:
        return 1;
    case 4:
        return 7;
    case 6:
        return 5;
    case 7:
        return 3;
    case 8:
        return 6;
    case 9:
        return 2;
    default:
        return -1;
    }
}

// One axis of one candidate: taken when it lies within the tolerance and its weighted distance is
// strictly the best so far.
void CompeteOnAxis(double dCandidate, double dCurrent, double dTolerance, double dWeight, double& dBest,
                   double& dBestDistance)
{
    const double dRaw = std::fabs(dCandidate - dCurrent);
    if (dRaw < dTolerance && dRaw / dWeight < dBestDistance)
    {
        dBest = dCandidate;
        dBestDistance = dRaw / dWeight;
    }
}

double NearestGridLine(double d, double dSpacing)
{
    if (std::fabs(dSpacing) < 1e-10)
    {
        return d;
    }
    return RoundToInt(d / dSpacing) * dSpacing;
}

// The guides of the active timeline container (a scene, or a sprite opened for editing).
const CSceneObj* LocalGuideOwner(CDocObj* pDoc)
{
    return DynamicDowncast<CSceneObj>(pDoc->GetActiveTimelineContainer());
}
} // namespace

CDocObj::PFN_SHIFT_DOWN CDocObj::SetShiftKeyQuery(PFN_SHIFT_DOWN pfn)
{
    PFN_SHIFT_DOWN pOld = s_pfnShiftDown;
    s_pfnShiftDown = pfn ? pfn : &NoShift;
    return pOld;
}

CDoublePoint CDocObj::SnapToPixel(const CDoublePoint& point)
{
    if (point.IsUnset())
    {
        return point;
    }
    return CDoublePoint(RoundToInt(point.x / kTwipsPerPixel) * kTwipsPerPixel,
                        RoundToInt(point.y / kTwipsPerPixel) * kTwipsPerPixel);
}

bool CDocObj::SnapPoint(CBrivoObj* pObject, CDoublePoint point, CDoublePoint& result,
                        CBrivoObj* pAnchorObject)
{
    return SnapPointEx(pObject, point, result, nullptr, nullptr, nullptr, false, true, true, false,
                       pAnchorObject);
}

void CDocObj::SnapToObjectHandles(CBrivoObj* pObject, const CDoublePoint& point,
                                  const CDoublePoint& tolerances, CDoublePoint& best,
                                  CDoublePoint& bestDistances, bool bPrefer, bool bPairwise)
{
    CDoublePoint aHandles[8];
    CDoublePoint centre;
    int nPreferred = -1;
    CSymbolObj* pSymbol = AsSymbol(pObject);
    if (!pSymbol)
    {
        // The stage of a scene: its rectangle from the origin, its centre preferred.
        const CDoublePoint size = GetSettings().m_stageSize * kTwipsPerPixel;
        CDoubleRect(0.0, 0.0, size.x, size.y).GetHandlePoints(aHandles, 8);
    }
    else
    {
        pSymbol->GetHandleRectPoints(aHandles, 8, false);
        pSymbol->GetMatrix().TransformPoints(aHandles, 8);
        nPreferred = PreferredHandle(pSymbol->GetReferenceAnchor());
    }
    if (pSymbol && !bPairwise)
    {
        centre = pSymbol->GetAnchorPosition(false) * kTwipsPerPixel;
    }
    else
    {
        centre = (aHandles[0] + aHandles[1] + aHandles[2] + aHandles[3]) / 4.0;
    }
    const double dBaseWeight = bPrefer ? 4.0 : 2.0;
    double dBestSum = DBL_MAX;
    // The centre first (index -1), then the handles in order.
    for (int i = -1; i < 8; ++i)
    {
        const CDoublePoint& c = i < 0 ? centre : aHandles[i];
        const double dWeight = dBaseWeight * (i == nPreferred ? 2.0 : 1.0);
        if (!bPairwise)
        {
            CompeteOnAxis(c.x, point.x, tolerances.x, dWeight, best.x, bestDistances.x);
            CompeteOnAxis(c.y, point.y, tolerances.y, dWeight, best.y, bestDistances.y);
            continue;
        }
        const double dx = std::fabs(c.x - point.x);
        const double dy = std::fabs(c.y - point.y);
        if (dx >= tolerances.x || dy >= tolerances.y)
        {
            continue;
        }
        const double wx = dx / dWeight;
        const double wy = dy / dWeight;
        if (wx * wx + wy * wy < dBestSum)
        {
            dBestSum = wx * wx + wy * wy;
            best = c;
            bestDistances.x = std::min(bestDistances.x, wx);
            bestDistances.y = std::min(bestDistances.y, wy);
        }
    }
}

bool CDocObj::SnapPointEx(CBrivoObj* pObject, CDoublePoint point, CDoublePoint& result, double* pScore,
                          bool* pSnappedX, bool* pSnappedY, bool bPrefer, bool bPixelX, bool bPixelY,
                          bool bPixelsOnly, CBrivoObj* pAnchorObject)
{
    result = point;
    const CMovieSettings& s = GetSettings();
    const bool bPixelsOnX = s.m_bSnapToPixels && (bPixelsOnly || bPixelX);
    const bool bPixelsOnY = s.m_bSnapToPixels && (bPixelsOnly || bPixelY);
    const bool bGrid = s.m_bSnapToGrid && !bPixelsOnly;
    const bool bHandles = s.m_bSnapToObjectHandles && !bPixelsOnly;
    const bool bAnchor = s.m_bSnapToAnchorWithShift && pAnchorObject && !bPixelsOnly && s_pfnShiftDown();
    const bool bGuides = s.m_bSnapToGuides && !bPixelsOnly;
    if (!bPixelsOnX && !bPixelsOnY && !bGrid && !bHandles && !bAnchor && !bGuides)
    {
        return false;
    }

    // Into the twips of the container being edited.
    const CMatrix3 toContainer = pObject ? pObject->GetMatrixToContainer(true) : CMatrix3();
    const CDoublePoint cur = pObject ? toContainer.TransformPoint(point)
                                     : s.m_viewMatrix.InverseTransformPoint(point * kTwipsPerPixel);
    CDoublePoint snap = cur;
    CDoublePoint best(kFar, kFar);
    CDoublePoint dist(kFar, kFar);
    bool bSnappedX = false;
    bool bSnappedY = false;
    int nCount = 0;

    if (bGrid || bHandles || bAnchor || bGuides)
    {
        const double dTolerance = s.m_dSnapTolerance * kTwipsPerPixel;
        const CDoublePoint tolerances(dTolerance, dTolerance);
        const double dLineWeight = bPrefer ? 2.0 : 1.0;
        if (bHandles)
        {
            CBrivoObj* pFirst = GetFirstSelectedChild();
            CBrivoObj* pDeepest = pFirst ? pFirst->GetDeepestSelectedSymbol(false) : nullptr;
            CBrivoObj* pContainer = pDeepest ? pDeepest->FindTimelineContainer() : nullptr;
            if (!pContainer && pFirst)
            {
                pContainer = pFirst->FindTimelineContainer();
            }
            if (pContainer)
            {
                if (pContainer->IsScene() && !pContainer->IsSprite())
                {
                    SnapToObjectHandles(nullptr, cur, tolerances, best, dist, bPrefer, false);
                }
                for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
                {
                    CBrivoObj* pChild = pContainer->GetChildren().GetNext(pos);
                    if (pChild->IsSymbol() && AsSymbol(pChild) && !pContainer->IsChildSelected(pChild))
                    {
                        SnapToObjectHandles(pChild, cur, tolerances, best, dist, bPrefer, false);
                    }
                }
            }
        }
        if (bAnchor)
        {
            SnapToObjectHandles(pAnchorObject, cur, tolerances, best, dist, bPrefer, true);
        }
        if (bGuides)
        {
            auto compete = [&](const CGuideLine* pGuide)
            {
                if (pGuide->IsVertical())
                {
                    CompeteOnAxis(pGuide->GetPosition(), cur.x, dTolerance, dLineWeight, best.x, dist.x);
                }
                else
                {
                    CompeteOnAxis(pGuide->GetPosition(), cur.y, dTolerance, dLineWeight, best.y, dist.y);
                }
            };
            for (const CGuideLine* pGuide : m_aGuides)
            {
                compete(pGuide);
            }
            if (const CSceneObj* pOwner = LocalGuideOwner(this))
            {
                for (int i = 0; i < pOwner->GetGuideCount(); ++i)
                {
                    compete(pOwner->GetGuide(i));
                }
            }
        }
        if (bGrid)
        {
            const CDoublePoint spacing = s.m_gridSpacing * kTwipsPerPixel;
            CompeteOnAxis(NearestGridLine(cur.x, spacing.x), cur.x, dTolerance, dLineWeight, best.x, dist.x);
            CompeteOnAxis(NearestGridLine(cur.y, spacing.y), cur.y, dTolerance, dLineWeight, best.y, dist.y);
        }
        if (dist.x < dTolerance)
        {
            snap.x = best.x;
            bSnappedX = true;
            ++nCount;
        }
        if (dist.y < dTolerance)
        {
            snap.y = best.y;
            bSnappedY = true;
            ++nCount;
        }
    }

    if (bPixelsOnX || bPixelsOnY)
    {
        const CDoublePoint pixel = SnapToPixel(snap);
        if (bPixelsOnX && !bSnappedX)
        {
            snap.x = pixel.x;
            dist.x = std::fabs(cur.x - pixel.x);
            bSnappedX = true;
            ++nCount;
        }
        if (bPixelsOnY && !bSnappedY)
        {
            snap.y = pixel.y;
            dist.y = std::fabs(cur.y - pixel.y);
            bSnappedY = true;
            ++nCount;
        }
    }

    if (nCount != 0)
    {
        if (pScore)
        {
            *pScore = (dist.x + dist.y) / nCount / nCount;
        }
        if (pSnappedX)
        {
            *pSnappedX = bSnappedX;
        }
        if (pSnappedY)
        {
            *pSnappedY = bSnappedY;
        }
    }
    result = pObject ? toContainer.InverseTransformPoint(snap)
                     : s.m_viewMatrix.TransformPoint(snap) / kTwipsPerPixel;
    return nCount != 0;
}
