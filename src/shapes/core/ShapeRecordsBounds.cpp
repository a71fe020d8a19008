#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/DoublePointArray.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecords.h"

namespace
{
bool SameMatrix(bool bSet, const CMatrix3& cached, const CMatrix3* pMatrix)
{
    return pMatrix ? (bSet && cached == *pMatrix) : !bSet;
}

void GrowUnlessUnset(CDoubleRect& rc, double dx, double dy)
{
    if (!rc.IsUnset())
    {
        rc.Inflate(dx, dy);
    }
}

// The union of the records' own bounds, unmapped. A move-to's bounds are its point and a straight edge's
// are its two ends, so for those the union is kept as running extremes of points, without building a
// rectangle per record through the records' general measure; curves still ask their edge, which knows
// their extremes and caches them. The result is the same rectangle as the union of the records' own
// bounds: extremes do not depend on the order, and a point that reads as unset is left out, as the
// union leaves out an unset rectangle.
class CUnmappedBounds
{
public:
    void AddPoint(const QPoint& pt)
    {
        const CDoublePoint p = ToDouble(pt);
        if (p.IsUnset())
        {
            return;
        }
        m_dLeft = std::min(m_dLeft, p.x);
        m_dTop = std::min(m_dTop, p.y);
        m_dRight = std::max(m_dRight, p.x);
        m_dBottom = std::max(m_dBottom, p.y);
        m_bAny = true;
    }
    // The record's bounds; the one before it is pPrev, whose own point is in the extremes already when
    // bPrevCounted (a move-to's point, an edge's end), so that a straight edge adds only its end.
    // Returns whether the record's own point is now in.
    bool Add(const CShapeRecord* p, const CShapeRecord* pPrev, bool bPrevCounted)
    {
        if (!p->IsEdge())
        {
            AddPoint(p->GetPt());
            return true;
        }
        if (!pPrev)
        {
            return false; // an edge without a record before it has no bounds
        }
        if (static_cast<const CEdge*>(p)->CEdge::GetControlCount() == 0)
        {
            if (!bPrevCounted)
            {
                AddPoint(pPrev->GetPt());
            }
            AddPoint(p->GetPt());
        }
        else
        {
            m_rcCurves |= p->GetBounds(pPrev, nullptr);
        }
        return true;
    }
    CDoubleRect Get() const
    {
        CDoubleRect rc = m_rcCurves;
        if (m_bAny)
        {
            CDoubleRect points;
            points.Set(m_dLeft, m_dTop, m_dRight, m_dBottom);
            rc |= points;
        }
        return rc;
    }

private:
    double m_dLeft = std::numeric_limits<double>::infinity();
    double m_dTop = std::numeric_limits<double>::infinity();
    double m_dRight = -std::numeric_limits<double>::infinity();
    double m_dBottom = -std::numeric_limits<double>::infinity();
    bool m_bAny = false;
    CDoubleRect m_rcCurves;
};
} // namespace

// ---- Bounds ----

CDoubleRect CShapeRecords::GetBounds() const
{
    const CMatrix3 shape = GetShapeMatrix();
    const CMatrix3* pMatrix = NonIdentity(&shape);
    if (HasBoundsUnder(pMatrix))
    {
        return Caches().rcBounds;
    }
    const CDoubleRect rc = MeasureUnder(pMatrix);
    KeepBounds(rc, pMatrix);
    return rc;
}

CDoubleRect CShapeRecords::MeasureBounds(const CMatrix3* pShapeMatrix) const
{
    return HasBoundsUnder(pShapeMatrix) ? Caches().rcBounds : MeasureUnder(pShapeMatrix);
}

bool CShapeRecords::HasBoundsUnder(const CMatrix3* pMatrix) const
{
    return m_bBoundsValid &&
           (pMatrix ? (Caches().bBoundsMatrixSet && MeasureCaches().boundsMatrix == *pMatrix)
                    : !Caches().bBoundsMatrixSet);
}

CDoubleRect CShapeRecords::MeasureUnder(const CMatrix3* pMatrix) const
{
    CDoubleRect rc;
    const CShapeRecord* pPrev = nullptr;
    if (pMatrix)
    {
        for (const CShapeRecord* p : m_aRecords)
        {
            rc |= p->GetBounds(pPrev, pMatrix);
            pPrev = p;
        }
        return rc;
    }
    CUnmappedBounds bounds;
    bool bPrevCounted = false;
    for (const CShapeRecord* p : m_aRecords)
    {
        bPrevCounted = bounds.Add(p, pPrev, bPrevCounted);
        pPrev = p;
    }
    return bounds.Get();
}

void CShapeRecords::KeepBounds(const CDoubleRect& rc, const CMatrix3* pMatrix) const
{
    m_bBoundsValid = true;
    Caches().bBoundsMatrixSet = pMatrix != nullptr;
    if (pMatrix)
    {
        MeasureCaches().boundsMatrix = *pMatrix;
    }
    Caches().rcBounds = rc;
}

void CShapeRecords::MakeQuadraticsCubicAndMeasure()
{
    const CMatrix3 shape = GetShapeMatrix();
    if (NonIdentity(&shape))
    {
        MakeQuadraticsCubic();
        return;
    }
    // The walk GetBounds makes, over each record once it is cubic.
    CUnmappedBounds bounds;
    bool bPrevCounted = false;
    const CShapeRecord* pPrev = nullptr;
    for (CShapeRecord* p : m_aRecords)
    {
        if (p->IsEdge() && p->IsQuadratic())
        {
            static_cast<CEdge*>(p)->MakeCubic();
        }
        bPrevCounted = bounds.Add(p, pPrev, bPrevCounted);
        pPrev = p;
    }
    KeepBounds(bounds.Get(), nullptr);
}

CDoubleRect CShapeRecords::GetStrokeBounds() const
{
    const CMatrix3 shape = GetShapeMatrix();
    const CMatrix3* pMatrix = NonIdentity(&shape);
    const bool bCaching = !GetDraggedPointList().AreCachesDisabled();
    if (bCaching && m_bStrokeBoundsValid &&
        SameMatrix(MeasureCaches().bStrokeMatrixSet, MeasureCaches().strokeMatrix, pMatrix))
    {
        return MeasureCaches().rcStrokeBounds;
    }
    CDoubleRect rc;
    const CShapeRecord* pPrev = nullptr;
    for (const CShapeRecord* p : m_aRecords)
    {
        CDoubleRect r = p->GetBounds(pPrev, pMatrix);
        const int w = (p->GetScaledLineWidth() + 1) / 2;
        GrowUnlessUnset(r, w, w);
        rc |= r;
        pPrev = p;
    }
    if (bCaching)
    {
        m_bStrokeBoundsValid = true;
        MeasureCaches().bStrokeMatrixSet = pMatrix != nullptr;
        if (pMatrix)
        {
            MeasureCaches().strokeMatrix = *pMatrix;
        }
        MeasureCaches().rcStrokeBounds = rc;
    }
    return rc;
}

bool CShapeRecords::IsMovingInDrag(const CShapeRecord* pRecord) const
{
    if (!pRecord)
    {
        return false;
    }
    if (pRecord->IsSelected())
    {
        return true;
    }
    const CShapeRecord* pClosing = pRecord->IsEdge() ? nullptr : pRecord->GetPreviousOnContour();
    return pClosing && pClosing->IsSelected();
}

CDoubleRect CShapeRecords::GetDragBounds(const CMatrix3* pDragMatrix) const
{
    pDragMatrix = NonIdentity(pDragMatrix);
    if (!pDragMatrix)
    {
        return GetBounds();
    }
    const CMatrix3 shape = GetShapeMatrix();
    const CMatrix3* pMatrix = NonIdentity(&shape);
    IShapeEditHost* pHost = GetShapeEditHost();
    const bool bPointDrag = pHost && pHost->IsPointDragMode();
    if (!bPointDrag && m_bDragBoundsValid && MeasureCaches().dragMatrix == *pDragMatrix &&
        SameMatrix(MeasureCaches().bDragGeometrySet, MeasureCaches().dragGeometryMatrix, pMatrix))
    {
        return MeasureCaches().rcDragBounds;
    }
    CDoubleRect rc;
    const CShapeRecord* pPrev = nullptr;
    for (const CShapeRecord* p : m_aRecords)
    {
        const bool bEnd = !bPointDrag || IsMovingInDrag(p);
        const bool bStart = !bPointDrag || IsMovingInDrag(pPrev);
        rc |= p->GetBounds(pPrev, pMatrix, false, pDragMatrix, bEnd, bStart);
        pPrev = p;
    }
    if (!bPointDrag)
    {
        m_bDragBoundsValid = true;
        MeasureCaches().dragMatrix = *pDragMatrix;
        MeasureCaches().bDragGeometrySet = pMatrix != nullptr;
        if (pMatrix)
        {
            MeasureCaches().dragGeometryMatrix = *pMatrix;
        }
        MeasureCaches().rcDragBounds = rc;
    }
    return rc;
}

CDoubleRect CShapeRecords::GetBoundsEx(const CMatrix3* pViewMatrix, bool bWithStroke, bool bIncludeControls,
                                       const CMatrix3* pDragMatrix) const
{
    pViewMatrix = NonIdentity(pViewMatrix);
    pDragMatrix = NonIdentity(pDragMatrix);
    double c = 1.0;
    if (pViewMatrix)
    {
        c = pViewMatrix->GetAxisLength();
    }
    else if (!bIncludeControls && !(bWithStroke && pDragMatrix))
    {
        return bWithStroke ? GetStrokeBounds() : (pDragMatrix ? GetDragBounds(pDragMatrix) : GetBounds());
    }
    if (IsWithinTolerance(c))
    {
        return CDoubleRect();
    }
    // Stroke widths are in the shape's units; a view that scales its axes unequally widens the
    // stroke's box unequally.
    double fx = 1.0, fy = 1.0;
    bool bDegenerate = false;
    if (bWithStroke && pViewMatrix)
    {
        const CDoublePoint s = pViewMatrix->GetScales();
        const double sx = std::fabs(s.x), sy = std::fabs(s.y);
        bDegenerate = IsWithinTolerance(sx) || IsWithinTolerance(sy);
        if (!IsNearlyEqual(sx, sy))
        {
            fx = IsWithinTolerance(sx) ? 0.0 : c / sx;
            fy = IsWithinTolerance(sy) ? 0.0 : c / sy;
        }
    }
    const bool bUniform = fx == 1.0 && fy == 1.0;
    const CMatrix3 shape = GetShapeMatrix();
    const CMatrix3* pMatrix = NonIdentity(&shape);
    IShapeEditHost* pHost = GetShapeEditHost();
    const bool bPointDrag = pHost && pHost->IsPointDragMode();
    CDoubleRect rc;
    int nWidest = 0;
    const CShapeRecord* pPrev = nullptr;
    for (const CShapeRecord* p : m_aRecords)
    {
        CDoubleRect r;
        if (pDragMatrix || bIncludeControls)
        {
            const bool bEnd = !bPointDrag || IsMovingInDrag(p);
            const bool bStart = !bPointDrag || IsMovingInDrag(pPrev);
            r = p->GetBounds(pPrev, pMatrix, bIncludeControls, pDragMatrix, bEnd, bStart);
        }
        else
        {
            r = p->GetBounds(pPrev, pMatrix);
        }
        const int w = bWithStroke ? p->GetScaledLineWidth() : 0;
        if (w > 0)
        {
            if (bUniform)
            {
                GrowUnlessUnset(r, (w + 1) / 2, (w + 1) / 2);
            }
            else
            {
                GrowUnlessUnset(r, std::ceil(w * fx / 2.0), std::ceil(w * fy / 2.0));
            }
            nWidest = std::max(nWidest, w);
        }
        rc |= r;
        pPrev = p;
    }
    if (pViewMatrix)
    {
        rc = pViewMatrix->TransformRect(rc);
    }
    if (bWithStroke && bDegenerate && nWidest > 0 && !rc.IsUnset())
    {
        const double o = std::ceil(nWidest * c / 2.0);
        rc.Inflate(IsWithinTolerance(fx) ? o : 0.0, IsWithinTolerance(fy) ? o : 0.0);
    }
    return rc;
}

CDoubleRect CShapeRecords::GetPointsBounds(bool bIncludeLineWidth) const
{
    CDoubleRect rc;
    for (const CShapeRecord* p : m_aRecords)
    {
        rc |= p->GetPointsBounds(bIncludeLineWidth);
    }
    return rc;
}

double CShapeRecords::GetRoundingError(double dScale, double dLimit) const
{
    double dWorst = 0.0;
    for (const CShapeRecord* p : m_aRecords)
    {
        const double e = p->GetRoundingError(dScale, dLimit);
        if (e > dLimit)
        {
            return (dLimit + 1.0) * 2.0;
        }
        dWorst = std::max(dWorst, e);
    }
    return dWorst;
}

// ---- Hit testing ----

CShapeRecord* CShapeRecords::HitTest(const CMatrix3* pMatrix, const CDoublePoint& viewPoint,
                                     const CMatrix3& viewMatrix, int& nKind, double& t, double dTolerance,
                                     CShapeRecord* pStart, int nMode) const
{
    nKind = HIT_NONE;
    t = 0.0;
    if (m_aRecords.empty())
    {
        return nullptr;
    }
    CShapeRecord* pCandidate = nullptr;
    auto it = pStart ? pStart->GetListPosition() : std::prev(m_aRecords.end());
    for (;; --it)
    {
        CShapeRecord* p = *it;
        const CShapeRecord* pPrev = it == m_aRecords.begin() ? nullptr : *std::prev(it);
        const CShapeRecord* pBefore = p->GetPreviousOnContour();
        if (pBefore && !pBefore->IsEdge())
        {
            pBefore = pBefore->GetPreviousOnContour();
        }
        const int nRecordMode =
            (nMode == 3 || (!p->IsSelected() && !(pBefore && pBefore->IsSelected()))) ? 3 : 0;
        double dT = 0.0;
        const int nHit = p->HitTest(pPrev, pMatrix, viewPoint, viewMatrix, dT, dTolerance, nRecordMode);
        if (nHit == HIT_VERTEX && !p->IsSelected())
        {
            pCandidate = p;
        }
        else if (nHit == HIT_VERTEX || (nHit != HIT_NONE && !pCandidate))
        {
            nKind = nHit;
            t = dT;
            return p;
        }
        if (it == m_aRecords.begin())
        {
            break;
        }
    }
    if (pCandidate)
    {
        nKind = HIT_VERTEX;
    }
    return pCandidate;
}

void CShapeRecords::AccumulateFillCrossings(const CDoublePoint& pt, const CMatrix3* pMatrix, bool bSigned,
                                            std::vector<int>& aCounts) const
{
    const CMatrix3 shape = GetShapeMatrix();
    const CMatrix3* pShape = NonIdentity(&shape);
    const CShapeRecord* pPrev = nullptr;
    for (const CShapeRecord* p : m_aRecords)
    {
        const CShapeRecord* pStart = pPrev ? pPrev : p->GetPreviousRecord();
        pPrev = p;
        if (!p->IsEdge() || !pStart)
        {
            continue;
        }
        const auto* e = static_cast<const CEdge*>(p);
        if (e->GetFill0() == 0 && e->GetFill1() == 0)
        {
            continue;
        }
        CDoublePoint pts[4];
        e->GetControlPolygon(ToDouble(pStart->GetPt()), pts);
        const int n = e->GetControlCount() + 2;
        CDoublePointArray curve;
        for (int i = 0; i < n; ++i)
        {
            CDoublePoint q = pShape ? pShape->TransformPointProjective(pts[i]) : pts[i];
            curve.Add(pMatrix ? pMatrix->TransformPoint(q) : q);
        }
        const int nCrossings = curve.CountCrossings(pt, bSigned);
        for (const int f : {e->GetFill0(), e->GetFill1()})
        {
            if (f > 0)
            {
                if (int(aCounts.size()) < f)
                {
                    aCounts.resize(size_t(f), 0);
                }
                aCounts[size_t(f - 1)] += nCrossings;
            }
        }
    }
}
