#include <cmath>
#include <mutex>
#include <unordered_map>

#include "foundation/DoublePointArray.h"
#include "shapes/core/CubicConversion.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeRecords.h"

// ---- Hit testing ----

int CEdge::HitTest(const CShapeRecord* pPrevious, const CMatrix3* pMatrix, const CDoublePoint& viewPoint,
                   const CMatrix3& viewMatrix, double& t, double dTolerance, int nMode) const
{
    t = 0.0;
    if (!pPrevious)
    {
        return HIT_NONE;
    }
    pMatrix = NonIdentity(pMatrix);
    auto inBox = [&](const CDoublePoint& pt)
    {
        const QPoint p = MapToView(pt, pMatrix, viewMatrix);
        return viewPoint.x >= p.x() - dTolerance && viewPoint.x < p.x() + 1 + dTolerance &&
               viewPoint.y >= p.y() - dTolerance && viewPoint.y < p.y() + 1 + dTolerance;
    };
    if (nMode != 2)
    {
        if (HitTestAnchor(pMatrix, viewPoint, viewMatrix, t, dTolerance) == HIT_VERTEX)
        {
            return HIT_VERTEX;
        }
        if (nMode == 1 &&
            pPrevious->HitTestAnchor(pMatrix, viewPoint, viewMatrix, t, dTolerance) == HIT_VERTEX)
        {
            return HIT_VERTEX;
        }
    }
    if (nMode != 3)
    {
        for (int i = m_nControlCount; i >= 1; --i)
        {
            if (inBox(ToDouble(m_aControl[i - 1])))
            {
                return i;
            }
        }
    }
    if (nMode == 2 && HitTestAnchor(pMatrix, viewPoint, viewMatrix, t, dTolerance) == HIT_VERTEX)
    {
        return HIT_VERTEX;
    }
    if (inBox(ToDouble(pPrevious->GetPt())))
    {
        return HIT_NONE; // the start belongs to the previous record
    }
    CDoublePoint pts[4];
    GetControlPolygon(ToDouble(pPrevious->GetPt()), pts);
    const int n = m_nControlCount + 2;
    if (pMatrix)
    {
        pMatrix->TransformPointsProjective(pts, n);
    }
    viewMatrix.TransformPoints(pts, n);
    CDoublePointArray curve;
    if (n == 3)
    {
        // A quadratic raised to a cubic has the same parameter.
        curve = {pts[0], (pts[0] + pts[1] * 2.0) / 3.0, (pts[2] + pts[1] * 2.0) / 3.0, pts[2]};
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            curve.Add(pts[i]);
        }
    }
    double dT = 0.0;
    CDoublePoint nearest;
    const double d2 = curve.FindNearestPoint(viewPoint, &dT, &nearest);
    if (d2 <= dTolerance * dTolerance)
    {
        t = dT;
        return HIT_CURVE;
    }
    return HIT_NONE;
}

// ---- Bounds ----

CDoublePoint CEdge::TakeControl(int i, const CMatrix3* pMatrix, const CMatrix3* pDrag) const
{
    CDoublePoint c = ToDouble(m_aControl[i - 1]);
    GetDraggedPointList().Take(this, i, c);
    if (pMatrix)
    {
        c = pMatrix->TransformPointProjective(c);
    }
    return pDrag ? pDrag->TransformPoint(c) : c;
}

namespace
{
// The bounds of a curved edge's general form, kept for the start point, matrix and control choice they
// were measured with. Straight edges are measured again each time (two mapped points cost less than a
// look-up), and most curved edges (a read movie's) are never measured one by one, so the caches live
// in a table beside the edges rather than in them: an edge stays small.
struct SBoundsCache
{
    CDoubleRect rc;
    QPoint ptStart;
    CMatrix3 matrix;
    bool bIncludesControls = false;
    bool bMatrixSet = false;
};
class CBoundsCacheTable
{
public:
    bool Find(const CEdge* pEdge, SBoundsCache& out)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_caches.find(pEdge);
        if (it == m_caches.end())
        {
            return false;
        }
        out = it->second;
        return true;
    }
    void Store(const CEdge* pEdge, const SBoundsCache& cache)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_caches[pEdge] = cache;
    }
    void Erase(const CEdge* pEdge)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_caches.erase(pEdge);
    }

private:
    std::mutex m_mutex; // shapes on different threads share the table
    std::unordered_map<const CEdge*, SBoundsCache> m_caches;
};
CBoundsCacheTable& BoundsCaches()
{
    // Never freed: edges may outlive every other static object.
    static auto* pTable = new CBoundsCacheTable;
    return *pTable;
}
} // namespace

CEdge::~CEdge()
{
    if (m_marks.n & kMarkBoundsCached)
    {
        BoundsCaches().Erase(this);
    }
}

CDoubleRect CEdge::GetBounds(const CShapeRecord* pStart, const CMatrix3* pMatrix, bool bIncludeControls,
                             const CMatrix3* pDragMatrix, bool bEndMoves, bool bStartMoves) const
{
    if (!pStart)
    {
        return CDoubleRect();
    }
    pMatrix = NonIdentity(pMatrix);
    pDragMatrix = NonIdentity(pDragMatrix);
    const bool bCacheable = m_nControlCount != 0 && (!pDragMatrix || (!bEndMoves && !bStartMoves)) &&
                            !GetDraggedPointList().AreCachesDisabled();
    if (SBoundsCache cache; bCacheable && (m_marks.n & kMarkBoundsValid) &&
                            BoundsCaches().Find(this, cache) && bIncludeControls == cache.bIncludesControls &&
                            pStart->GetPt() == cache.ptStart &&
                            (pMatrix ? (cache.bMatrixSet && cache.matrix == *pMatrix) : !cache.bMatrixSet))
    {
        return cache.rc;
    }
    auto map = [pMatrix](const CDoublePoint& p, const CMatrix3* pDrag)
    {
        const CDoublePoint q = pMatrix ? pMatrix->TransformPointProjective(p) : p;
        return pDrag ? pDrag->TransformPoint(q) : q;
    };
    const CDoublePoint s = map(ToDouble(pStart->GetPt()), bStartMoves ? pDragMatrix : nullptr);
    const CDoublePoint e = map(ToDouble(m_pt), bEndMoves ? pDragMatrix : nullptr);
    CDoubleRect rc(s);
    rc |= CDoubleRect(e);
    auto extend = [&rc](double x, double y) { rc |= CDoubleRect(CDoublePoint(x, y)); };
    if (m_nControlCount == 1)
    {
        const CDoublePoint c = TakeControl(1, pMatrix, (bStartMoves || bEndMoves) ? pDragMatrix : nullptr);
        if (bIncludeControls)
        {
            extend(c.x, c.y);
        }
        // Per axis the extremum of S u^2 + 2 C t u + E t^2 lies at t = (S - C) / (S - 2C + E).
        const double sv[2] = {s.x, s.y}, cv[2] = {c.x, c.y}, ev[2] = {e.x, e.y};
        for (int axis = 0; axis < 2; ++axis)
        {
            const double a = sv[axis] - 2 * cv[axis] + ev[axis];
            if (IsWithinTolerance(a))
            {
                continue;
            }
            const double t = (sv[axis] - cv[axis]) / a;
            if (t > 0.0 && t < 1.0)
            {
                const double v = sv[axis] + a * t * t - 2 * (sv[axis] - cv[axis]) * t;
                axis == 0 ? extend(v, s.y) : extend(s.x, v);
            }
        }
    }
    else if (m_nControlCount == 2)
    {
        const CDoublePoint c1 = TakeControl(1, pMatrix, bStartMoves ? pDragMatrix : nullptr);
        const CDoublePoint c2 = TakeControl(2, pMatrix, bEndMoves ? pDragMatrix : nullptr);
        if (bIncludeControls)
        {
            extend(c1.x, c1.y);
            extend(c2.x, c2.y);
        }
        const double sv[2] = {s.x, s.y}, c1v[2] = {c1.x, c1.y}, c2v[2] = {c2.x, c2.y}, ev[2] = {e.x, e.y};
        for (int axis = 0; axis < 2; ++axis)
        {
            const double a = ev[axis] - 3 * c2v[axis] + 3 * c1v[axis] - sv[axis];
            const double b = 2 * (sv[axis] - 2 * c1v[axis] + c2v[axis]);
            const double c = c1v[axis] - sv[axis];
            const double d = b * b - 4 * a * c;
            double roots[2] = {0.0, 0.0};
            if (d >= 0.0)
            {
                if (IsWithinTolerance(a))
                {
                    roots[0] = IsWithinTolerance(b) ? 0.0 : -c / b;
                }
                else
                {
                    roots[0] = (std::sqrt(d) - b) / (2 * a);
                    roots[1] = (-b - std::sqrt(d)) / (2 * a);
                }
            }
            for (const double t : roots)
            {
                if (t > 0.0 && t < 1.0)
                {
                    const double v = sv[axis] + a * t * t * t + 1.5 * b * t * t + 3 * c * t;
                    axis == 0 ? extend(v, s.y) : extend(s.x, v);
                }
            }
        }
    }
    if (bCacheable)
    {
        SBoundsCache cache;
        cache.rc = rc;
        cache.bIncludesControls = bIncludeControls;
        cache.ptStart = pStart->GetPt();
        cache.bMatrixSet = pMatrix != nullptr;
        if (pMatrix)
        {
            cache.matrix = *pMatrix;
        }
        BoundsCaches().Store(this, cache);
        m_marks.n |= kMarkBoundsValid | kMarkBoundsCached;
    }
    return rc;
}

// ---- Rounding error of a coarser output grid ----

namespace
{
// Squared distance between a point written on the grid of 1/scale and the same point on whole twips.
double GridError(const CDoublePoint& p, double dScale)
{
    const double dx = RoundToInt(p.x * dScale) / dScale - RoundToInt(p.x);
    const double dy = RoundToInt(p.y * dScale) / dScale - RoundToInt(p.y);
    return dx * dx + dy * dy;
}
} // namespace

double CShapeRecord::GetRoundingError(double dScale, double dLimit) const
{
    const CShapeCore* pShape = GetShape();
    const CDoublePoint offset = pShape ? pShape->GetOutputOffset() : CDoublePoint();
    const double dFail = (dLimit + 1.0) * 2.0;
    double dWorst = 0.0;
    auto consider = [&](double e)
    {
        dWorst = std::max(dWorst, e);
        return e > dLimit;
    };
    const int w = GetLineWidth();
    if (w != 0)
    {
        const double h = dScale / 2.0;
        const double e = RoundToInt(RoundToInt(h * w) / h) - w;
        if (consider(e * e))
        {
            return dFail;
        }
    }
    if (consider(GridError(GetPointInShape(0) + offset, dScale)))
    {
        return dFail;
    }
    if (GetControlCount() == 1)
    {
        return consider(GridError(GetPointInShape(1) + offset, dScale)) ? dFail : dWorst;
    }
    if (GetControlCount() == 2)
    {
        // A cubic reaches the output as the quadratic pieces of the writer's conversion: their control
        // points and split points are what gets rounded.
        const CShapeRecord* pPrev = GetPreviousRecord();
        const CDoublePoint s = (pPrev ? pPrev->GetPointInShape(0) : CDoublePoint()) + offset;
        std::vector<SSwfCurvePiece> pieces;
        ConvertCubicToQuadratics(s, GetPointInShape(1) + offset, GetPointInShape(2) + offset,
                                 GetPointInShape(0) + offset, 1.0 / dScale, pieces);
        for (const SSwfCurvePiece& piece : pieces)
        {
            if ((!piece.bStraight && consider(GridError(piece.q, dScale))) ||
                consider(GridError(piece.p3, dScale)))
            {
                return dFail;
            }
        }
    }
    return dWorst;
}
