// What the stage asks of a symbol: bounds in several spaces, handle points, outlines, repaint
// areas, drawing, and hit tests of the object, its transform handles and its handle points.
#include <cmath>

#include "SymbolObj.h"
#include "foundation/DrawContext.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"

namespace
{
constexpr double kSmallBoxTwips = 240; // 12 pixels: below it, handles sit outside the box

// A rectangle for callers: the unset result reads as all zeros.
CDoubleRect Settled(const CDoubleRect& rc)
{
    return rc.IsUnset() ? CDoubleRect(0.0, 0.0, 0.0, 0.0) : rc;
}

void Unite(CDoubleRect& rc, const CDoubleRect& r)
{
    if (r.IsUnset())
    {
        return;
    }
    if (rc.IsUnset())
    {
        rc = r;
    }
    else
    {
        rc.Union(r);
    }
}

// Scales and moves only: the matrix maps an axis-aligned box onto an axis-aligned box. Matrices made
// from angles hold cos 90° as 6e-17 rather than 0; a term that small moves a box by far less than a
// twip.
bool IsAxisAligned(const CMatrix3& m)
{
    constexpr double kZero = 1e-12;
    return std::fabs(m(0, 1)) < kZero && std::fabs(m(1, 0)) < kZero && std::fabs(m(0, 2)) < kZero &&
           std::fabs(m(1, 2)) < kZero && std::fabs(m(2, 2) - 1) < kZero;
}

bool InQuad(const CDoublePoint* pQuad, const CDoublePoint& pt)
{
    return pt.IsInsideConvexPolygon(pQuad, 4);
}

// Some side of the handle box is shorter than 12 pixels along its longer axis component.
bool IsSmallBox(const CDoublePoint* h)
{
    const int aSides[4][2] = {{0, 1}, {0, 3}, {2, 1}, {2, 3}};
    for (const auto& s : aSides)
    {
        const CDoublePoint d = h[s[1]] - h[s[0]];
        if (std::max(std::fabs(d.x), std::fabs(d.y)) < kSmallBoxTwips)
        {
            return true;
        }
    }
    return false;
}

// The vector that moves handle i outwards by d pixels along its dominant axis.
CDoublePoint HandleOffset(const CDoublePoint* h, int i, double d)
{
    double dAngle = 0;
    if (h[0] == h[1] && h[0] == h[2])
    {
        static const double kFixed[8] = {-135, -45, 45, 135, -90, 0, 90, 180};
        dAngle = kFixed[i];
    }
    else if (i < 4)
    {
        const CDoublePoint& prev = h[(i + 3) % 4];
        const CDoublePoint& next = h[(i + 1) % 4];
        double a = h[i].GetAngleFrom(prev);
        double b = h[i].GetAngleFrom(next);
        if (prev == h[i])
        {
            a = b + 90;
        }
        else if (next == h[i])
        {
            b = a - 90;
        }
        if (std::fabs(b - a) > 180 && a < 0)
        {
            a += 360;
        }
        if (std::fabs(b - a) > 180 && b < 0)
        {
            b += 360;
        }
        dAngle = (a + b) / 2;
    }
    else
    {
        const int nOpposite = i < 6 ? i + 2 : i - 2;
        dAngle = h[i] == h[nOpposite] ? h[(i + 1) % 4].GetAngleFrom(h[i % 4]) - 90
                                      : h[i].GetAngleFrom(h[nOpposite]);
    }
    const double r = dAngle * M_PI / 180;
    const double g = std::max(std::fabs(std::cos(r)), std::fabs(std::sin(r)));
    return CDoublePoint(d * 20 / g, dAngle).FromPolar();
}
} // namespace

// ---- Bounds ----

CDoubleRect CSymbolObj::ComputeBounds(int nMode, bool bExtra)
{
    if (!IsLeaf())
    {
        return GetChildrenBounds(GetChildren(), nMode, false, bExtra);
    }
    const CDoubleRect square(-260.0, -260.0, 260.0, 260.0);
    const int nCode = GetReferenceAnchor();
    CDoublePoint anchor = m_originOffset;
    if (nCode >= 1 && nCode <= 9)
    {
        anchor = GetAnchorPointOfRect(nCode, square);
    }
    else if (nCode == 10)
    {
        anchor = m_referencePoint;
    }
    return square - anchor;
}

CDoubleRect CSymbolObj::GetChildrenBounds(const CObjectList& children, int nMode, bool bAtNoFrame,
                                          bool bValue)
{
    CDoubleRect rc;
    for (POSITION pos = children.GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(children.GetNext(pos));
        if (!p || !p->IsVisualObject())
        {
            continue;
        }
        const int nSavedFrame = (bAtNoFrame && p->IsSprite()) ? TimelineCurrentFrame(p) : -1;
        if (nSavedFrame != -1)
        {
            SetTimelineCurrentFrame(p, -1);
        }
        Unite(rc, p->GetBoundsInParent(nMode, bValue));
        if (nSavedFrame != -1)
        {
            SetTimelineCurrentFrame(p, nSavedFrame);
        }
    }
    return rc;
}

CDoubleRect CSymbolObj::GetBoundsInMatrix(int nMode, const CMatrix3& matrix, bool bUseLocal)
{
    return GetBoundsThrough(nMode, &matrix, bUseLocal);
}

CDoubleRect CSymbolObj::GetBoundsThrough(int nMode, const CMatrix3* pOuter, bool bUseLocal)
{
    if (!IsVisualObject())
    {
        return CDoubleRect();
    }
    CMatrix3 m = bUseLocal ? m_localMatrix : GetMatrix();
    // Bounds in the parent need no product: it would carry the angles through atan2 on every level
    // of a re-centred chain only to map the box by the same coefficients.
    if (pOuter)
    {
        m.Multiply(*pOuter);
    }
    if (IsLeaf())
    {
        CDoubleRect rc = GetBounds(nMode, true, false);
        if ((nMode != 0 || (m_nBoundsValid & BV_MULTILAYER)) && UsesReferenceOffset())
        {
            rc *= double(PlaceIds().m_nFrameState);
        }
        return m.TransformRect(rc);
    }
    // The own cache is filled first, so that a container never holds its bounds while a child it
    // unites does not (MarkBoundsStale stops at the first stale container).
    const CDoubleRect rcOwn = GetBounds(nMode, true, false);
    if (IsAxisAligned(m) && GetRuntimeClass() == RUNTIME_CLASS(CSymbolObj))
    {
        // A group's own bounds are the union of its children's, and the box of a box mapped without
        // rotation, skew or perspective is the mapped box: the cache answers in one step.
        return m.TransformRect(rcOwn);
    }
    ++m_nBoundsComputeCount;
    CDoubleRect rc;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (p && p->IsVisualObject())
        {
            Unite(rc, p->GetBoundsThrough(nMode, &m, false));
        }
    }
    return rc;
}

CDoubleRect CSymbolObj::GetBoundsInParent(int nMode, bool bValue)
{
    return GetBoundsThrough(nMode, nullptr, bValue);
}

CDoubleRect CSymbolObj::GetSelectedChildrenBounds(int nMode)
{
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    CDoubleRect rc;
    for (CBrivoObj* pChild : a)
    {
        CSymbolObj* p = AsSymbol(pChild);
        if (p && p->IsVisualObject())
        {
            Unite(rc, p->GetBoundsInParent(nMode, false));
        }
    }
    return Settled(rc);
}

CDoubleRect CSymbolObj::GetPixelBounds(int nMode)
{
    return Settled(GetBounds(nMode, true, false)) / 20.0;
}

CDoubleRect CSymbolObj::GetStageBounds(int nMode, bool bControlPoints, bool bLive)
{
    if (!IsVisualObject())
    {
        return CDoubleRect(0.0, 0.0, 0.0, 0.0);
    }
    const CDoubleRect rcOwn = GetBounds(nMode, true, false);
    CDoubleRect rc;
    if (bLive && IsDragMatrixSet())
    {
        const CMatrix3 parent = GetParentWorldMatrix();
        rc = m_pDragMatrix->Multiplied(parent).TransformRect(rcOwn);
        Unite(rc, GetMatrix().Multiplied(parent).TransformRect(rcOwn));
    }
    else
    {
        rc = GetWorldMatrix(false).TransformRect(rcOwn);
    }
    (void)bControlPoints;
    return Settled(rc);
}

void CSymbolObj::GetOutline(CDoublePointArray& points, int nMode)
{
    if (IsBeingDeleted() || IsSerializing())
    {
        return;
    }
    if (!IsLeaf())
    {
        for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
        {
            if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
            {
                p->GetOutline(points, nMode);
            }
        }
        return;
    }
    CDoublePoint corners[4];
    Settled(GetBounds(nMode, true, false)).GetCorners(corners);
    GetWorldMatrix(false).TransformPoints(corners, 4);
    for (const CDoublePoint& pt : corners)
    {
        points.Add(pt);
    }
}

CDoubleRect CSymbolObj::GetEditBounds(bool bInWorld)
{
    if (!IsVisualObject())
    {
        return CDoubleRect(0.0, 0.0, 0.0, 0.0);
    }
    CDoubleRect rc = Settled(GetBounds(0, true, false));
    if (bInWorld)
    {
        rc = GetWorldMatrix(false).TransformRect(rc);
    }
    return rc;
}

// ---- Handles ----

void CSymbolObj::GetHandleRectPoints(CDoublePoint* pPoints, int nCount, bool)
{
    Settled(GetBounds(0, true, false)).GetHandlePoints(pPoints, nCount);
}

void CSymbolObj::GetHandlePoints(CDoublePoint* pPoints, int nCount, bool bFillFlag)
{
    GetHandleRectPoints(pPoints, nCount, bFillFlag);
    GetWorldMatrix(true).TransformPoints(pPoints, nCount);
}

void CSymbolObj::GetStageHandlePoints(CDoublePoint* pPoints, int nCount)
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    const CDoublePoint size = pDoc->GetSettings().m_stageSize * 20.0;
    CDoubleRect(0.0, 0.0, size.x, size.y).GetHandlePoints(pPoints, nCount);
    DocumentMatrix(pDoc).TransformPoints(pPoints, nCount);
}

int CSymbolObj::HitTestHandle(const CDoublePoint& pt, bool bTestOrigin)
{
    CDoublePoint h[8];
    GetHandlePoints(h, 8, false);
    const bool bSmall = IsSmallBox(h);
    int nBest = -1;
    double dBest = 0;
    for (int i = 0; i < 8; ++i)
    {
        const CDoublePoint p = bSmall ? h[i] + HandleOffset(h, i, 6.0) : h[i];
        const double d = p.GetDistance(pt);
        if (nBest < 0 || d < dBest)
        {
            nBest = i;
            dBest = d;
        }
    }
    const IStageTools& tools = StageTools();
    m_bRotateHit = false;
    int nResult = -1;
    const CDoublePoint p = bSmall ? h[nBest] + HandleOffset(h, nBest, 6.0) : h[nBest];
    const CDoublePoint o3 = HandleOffset(h, nBest, 3.0);
    const CDoublePoint o6 = HandleOffset(h, nBest, 6.0);
    if ((p + o3).GetDistance(pt) <= 3 * o3.GetLength())
    {
        nResult = nBest;
    }
    else if (tools.GetTransformMode() != 2 && (p + o6 + o3).GetDistance(pt) <= (o6 + o3).GetLength())
    {
        nResult = nBest;
        m_bRotateHit = true;
    }
    if (bTestOrigin)
    {
        const QPoint c = GetTransformOriginStagePosition(true).ToPoint();
        const QPoint q = (pt / 20.0).ToPoint();
        if (std::abs(q.x() - c.x()) <= 4 && std::abs(q.y() - c.y()) <= 4)
        {
            nResult = 8;
            m_bRotateHit = false;
        }
    }
    return nResult;
}

CSymbolObj* CSymbolObj::HitTestChildHandles(const CDoublePoint& pt, int& nIndex, bool bTestOrigin)
{
    nIndex = -1;
    const IStageTools& tools = StageTools();
    CSymbolObj* pGroup = AsSymbol(tools.GetTransformGroup());
    const bool bReshape = tools.GetSelectToolState() == IStageTools::ssReshape;
    if (pGroup)
    {
        nIndex = pGroup->HitTestHandle(pt, bTestOrigin);
        if (nIndex >= 0)
        {
            return pGroup;
        }
    }
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    CSymbolObj* pRemembered = nullptr;
    for (auto it = a.rbegin(); it != a.rend(); ++it)
    {
        CSymbolObj* p = AsSymbol(*it);
        if (!p || !p->IsSelectable() || p->IsLockedInLayout())
        {
            continue;
        }
        if (!pGroup && !bReshape)
        {
            nIndex = p->HitTestHandle(pt, bTestOrigin);
            if (nIndex >= 0)
            {
                return p;
            }
        }
        else if (p->HitTest(0, pt, !bReshape))
        {
            if (bReshape)
            {
                return p;
            }
            pRemembered = p;
        }
    }
    return pRemembered;
}

int CSymbolObj::HitTestHandlePoint(const CDoublePoint& pt)
{
    const CMatrix3 w = GetWorldMatrix(false);
    for (int i = 0; i < m_handlePositions.GetSize(); ++i)
    {
        const QPoint c = w.TransformPoint(m_handlePositions[i]).ToPoint();
        if (std::fabs(pt.x - c.x()) <= 60.5 && std::fabs(pt.y - c.y()) <= 60.5)
        {
            return i;
        }
    }
    return -1;
}

bool CSymbolObj::IsSelectable() const
{
    return !IsHiddenInLayout();
}

// ---- Hit test of the object ----

bool CSymbolObj::HitTest(int nFlags, const CDoublePoint& pt, bool)
{
    if (IsExpanded() && !IsLeaf() && IsGroup())
    {
        CDoublePoint quad[4];
        GetHandlePoints(quad, 4, true);
        return InQuad(quad, pt);
    }
    if (IsLeaf())
    {
        CDoublePoint quad[4];
        Settled(GetBounds(nFlags & 0xFF ? 1 : 0, true, false)).GetCorners(quad);
        GetWorldMatrix(false).TransformPoints(quad, 4);
        return InQuad(quad, pt);
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (!p || !p->IsVisualObject())
        {
            continue;
        }
        CDoublePointArray outline;
        p->GetOutline(outline, 0);
        for (int i = 0; i + 3 < outline.GetSize(); i += 4)
        {
            const CDoublePoint quad[4] = {outline[i], outline[i + 1], outline[i + 2], outline[i + 3]};
            if (InQuad(quad, pt))
            {
                return true;
            }
        }
    }
    return false;
}

// ---- Repaint areas and drawing ----

SIntRect CSymbolObj::GetInvalidRect(int nMode, bool bWithHandles)
{
    SIntRect r;
    if (IsBeingDeleted() || IsSerializing())
    {
        return r;
    }
    CDoubleRect rc = GetStageBounds(nMode, false, true) / 20.0;
    auto include = [&rc](const CDoublePoint& p)
    {
        const QPoint q = p.ToPoint();
        Unite(rc, CDoubleRect(double(q.x()), double(q.y()), double(q.x()), double(q.y())));
    };
    include(GetAnchorStagePosition(true));
    include(GetTransformOriginStagePosition(true));
    const CMatrix3 w = GetWorldMatrix(false);
    for (int i = 0; i < m_handlePositions.GetSize(); ++i)
    {
        include(w.TransformPoint(m_handlePositions[i]) / 20.0);
    }
    r = rc.ToBoundingRect(0);
    if (bWithHandles)
    {
        CDoublePoint h[8];
        GetHandlePoints(h, 8, false);
        const int n = IsSmallBox(h) ? 9 : 3;
        r.left -= n;
        r.top -= n;
        r.right += n;
        r.bottom += n;
    }
    return r;
}

SIntRect CSymbolObj::GetSelectionInvalidRect()
{
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    SIntRect r;
    bool bAny = false;
    for (CBrivoObj* pChild : a)
    {
        CSymbolObj* p = AsSymbol(pChild);
        if (!p)
        {
            continue;
        }
        const SIntRect c = p->GetInvalidRect(0, true);
        if (!bAny)
        {
            r = c;
            bAny = true;
            continue;
        }
        r.left = std::min(r.left, c.left);
        r.top = std::min(r.top, c.top);
        r.right = std::max(r.right, c.right);
        r.bottom = std::max(r.bottom, c.bottom);
    }
    return r;
}

void CSymbolObj::Draw(CDrawContext* pContext, int nFlags)
{
    if (m_pVideoStandIn && pContext)
    {
        if (CSymbolObj* p = AsSymbol(m_pVideoStandIn))
        {
            p->Draw(pContext, nFlags);
        }
        return;
    }
    // Drawing goes through the player engine: the frame writer hands the placement to it.
    WriteFrameToSwf(nullptr, nFlags, PlaceInfo().m_aMatrix[CPlaceInfo::PAIR_PREVIEW],
                    PlaceInfo().m_aColorTransform[CPlaceInfo::PAIR_PREVIEW]);
}

void CSymbolObj::DrawSelectionOutline(CDrawContext& dc)
{
    CDoublePoint c[4];
    Settled(GetBounds(0, true, false)).GetCorners(c);
    GetWorldMatrix(true).TransformPoints(c, 4);
    dc.MoveTo((c[3] / 20.0).ToPoint());
    for (const CDoublePoint& p : c)
    {
        dc.LineTo((p / 20.0).ToPoint());
    }
}
