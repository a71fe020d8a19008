#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/DoublePointArray.h"
#include "model/MovieDocument.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeRecords.h"

// ---- Curve kinds ----

namespace
{
CEdge* AsEdge(CShapeRecord* p)
{
    return p && p->IsEdge() ? static_cast<CEdge*>(p) : nullptr;
}

// The edge that follows a vertex on its contour, stepping over a closing move-to to the first edge.
CEdge* NextEdgeOnContour(const CShapeRecord* p)
{
    CShapeRecord* n = p->GetNextOnContour();
    if (n && !n->IsEdge())
    {
        n = n->GetNextOnContour();
    }
    return AsEdge(n);
}

// The edge that ends at a vertex: the record itself, or for a move-to its contour's closing edge.
CEdge* EdgeEndingAt(CShapeRecord* p)
{
    return p->IsEdge() ? static_cast<CEdge*>(p) : AsEdge(p->GetPreviousOnContour());
}
} // namespace

void CEdge::MakeStraight()
{
    if (m_nControlCount == 0)
    {
        return;
    }
    m_nControlCount = 0;
    m_nVertexType = VERTEX_CUSP;
    if (CShapeRecord* p = GetPreviousOnContour())
    {
        p->SetVertexTypeRaw(VERTEX_CUSP);
    }
    InvalidateCaches();
}

void CEdge::MakeQuadratic()
{
    if (m_nControlCount == 1)
    {
        return;
    }
    const CDoublePoint s = GetStart();
    const CDoublePoint e = ToDouble(m_pt);
    if (m_nControlCount == 0)
    {
        m_aControl[0] = ((s + e) / 2.0).ToPoint();
    }
    else
    {
        // Through the cubic's midpoint: C = 2 M - (S + E) / 2.
        m_aControl[0] = (PointAt(0.5) * 2.0 - (s + e) / 2.0).ToPoint();
    }
    m_nControlCount = 1;
    m_nVertexType = VERTEX_CUSP;
    if (CShapeRecord* p = GetPreviousOnContour())
    {
        p->SetVertexTypeRaw(VERTEX_CUSP);
    }
    InvalidateCaches();
}

void CEdge::MakeCubic()
{
    if (m_nControlCount == 2)
    {
        return;
    }
    const CDoublePoint s = GetStart();
    const CDoublePoint e = ToDouble(m_pt);
    if (m_nControlCount == 0)
    {
        m_aControl[0] = ((s * 2.0 + e) / 3.0).ToPoint();
        m_aControl[1] = ((s + e * 2.0) / 3.0).ToPoint();
    }
    else
    {
        const CDoublePoint c = ToDouble(m_aControl[0]);
        m_aControl[1] = ((c * 2.0 + e) / 3.0).ToPoint();
        m_aControl[0] = ((s + c * 2.0) / 3.0).ToPoint();
    }
    m_nControlCount = 2;
    InvalidateCaches();
}

void CEdge::SetVertexType(int nType, bool bNoAdjust)
{
    if (!bNoAdjust && nType != m_nVertexType && nType != VERTEX_CUSP)
    {
        CEdge* pNext = NextEdgeOnContour(this);
        if (!pNext)
        {
            return;
        }
        MakeCubic();
        pNext->MakeCubic();
        const CDoublePoint e = ToDouble(m_pt);
        const CDoublePoint a = e - ToDouble(m_aControl[1]);
        const CDoublePoint b = ToDouble(pNext->m_aControl[0]) - e;
        const CDoublePoint d = ToDouble(pNext->m_aControl[0]) - ToDouble(m_aControl[1]);
        const double dAngle = std::atan2(d.y, d.x);
        const CDoublePoint u(std::cos(dAngle), std::sin(dAngle));
        if (nType == VERTEX_SMOOTH)
        {
            m_aControl[1] = (e - u * a.GetLength()).ToPoint();
            pNext->m_aControl[0] = (e + u * b.GetLength()).ToPoint();
        }
        else if (nType == VERTEX_SYMMETRICAL)
        {
            const double l = (a.GetLength() + b.GetLength()) / 2.0;
            m_aControl[1] = (e - u * l).ToPoint();
            pNext->m_aControl[0] = (e + u * l).ToPoint();
        }
        else
        {
            return;
        }
        pNext->InvalidateCaches();
    }
    m_nVertexType = nType;
    InvalidateCaches();
}

// ---- Splitting ----

bool CEdge::SplitAt(double t, const CDoublePoint* pSplitPoint, bool bForce)
{
    CShapeRecords* pList = GetRecords();
    const CShapeRecord* pPrev = GetPreviousOnContour();
    if (!pList || !pPrev)
    {
        return false;
    }
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1.0 - t;
    const CDoublePoint s = ToDouble(pPrev->GetPt());
    const CDoublePoint e = ToDouble(m_pt);
    CShapeRecord* pSelect = this;
    if (IsWithinTolerance(t) && bForce)
    {
        pSelect = new CEdge(s.ToPoint(), m_nLineStyle, m_nFill0, m_nFill1);
        pList->InsertBefore(GetListPosition(), pSelect);
    }
    else
    {
        const CDoublePoint c1 = ToDouble(m_aControl[0]);
        const CDoublePoint c2 = ToDouble(m_aControl[1]);
        CDoublePoint q0, q1, q2, r0, r1, p;
        if (m_nControlCount == 0)
        {
            p = s * u + e * t;
        }
        else if (m_nControlCount == 1)
        {
            q0 = s * u + c1 * t;
            q1 = c1 * u + e * t;
            p = q0 * u + q1 * t;
        }
        else
        {
            q0 = s * u + c1 * t;
            q1 = c1 * u + c2 * t;
            q2 = c2 * u + e * t;
            r0 = q0 * u + q1 * t;
            r1 = q1 * u + q2 * t;
            p = r0 * u + r1 * t;
        }
        if (pSplitPoint)
        {
            p = *pSplitPoint;
        }
        if (!bForce && (p.ToPoint() == s.ToPoint() || p.ToPoint() == e.ToPoint()))
        {
            return true;
        }
        CEdge* pSecond = nullptr;
        if (m_nControlCount == 0)
        {
            pSecond = new CEdge(m_pt, m_nLineStyle, m_nFill0, m_nFill1);
        }
        else if (m_nControlCount == 1)
        {
            pSecond = new CEdge(m_pt, q1.ToPoint(), m_nLineStyle, m_nFill0, m_nFill1);
            m_aControl[0] = q0.ToPoint();
        }
        else
        {
            pSecond = new CEdge(m_pt, r1.ToPoint(), q2.ToPoint(), m_nLineStyle, m_nFill0, m_nFill1);
            m_aControl[0] = q0.ToPoint();
            m_aControl[1] = r0.ToPoint();
        }
        pList->InsertAfter(GetListPosition(), pSecond);
        // The new edge ends on the old end vertex and keeps its type; equal handles no longer hold
        // after a cubic split, so a symmetrical vertex becomes smooth. A cubic's split point is smooth.
        pSecond->SetVertexTypeRaw(
            m_nControlCount == 2 && m_nVertexType == VERTEX_SYMMETRICAL ? VERTEX_SMOOTH : m_nVertexType);
        m_nVertexType = m_nControlCount == 2 ? VERTEX_SMOOTH : VERTEX_CUSP;
        m_pt = p.ToPoint();
        InvalidateCaches();
    }
    // In a movie being edited the point at the split becomes the movie's only selected point.
    const CShapeCore* pShape = GetShape();
    CBrivoObj* pOwner = pShape ? pShape->GetOwnerObject() : nullptr;
    CMovieDocument* pDoc = GetShapeEditHost() && pOwner ? pOwner->GetDocObj() : nullptr;
    if (CPointSelection* pSelection = pDoc ? pDoc->GetVertexSelection() : nullptr)
    {
        pSelection->SelectOnly(pSelect);
    }
    return true;
}

int CEdge::SplitAtParameters(const std::vector<double>& ts, const std::vector<CDoublePoint>& points)
{
    const size_t n = std::min(ts.size(), points.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&ts](size_t a, size_t b) { return ts[a] < ts[b]; });
    int nDone = 0;
    CEdge* pPiece = this;
    double dBase = 0.0; // where the current piece starts on the whole curve
    for (size_t k = 0; k < n && pPiece; ++k)
    {
        const double t = ts[order[k]];
        const double v = IsNearlyEqual(dBase, 1.0) ? 1.0 : (t - dBase) / (1.0 - dBase);
        if (v <= 0.0 || v >= 1.0)
        {
            continue;
        }
        const CShapeRecord* pNextBefore = pPiece->GetNextRecord();
        if (pPiece->SplitAt(v, &points[order[k]], false))
        {
            ++nDone;
            // A split point that rounds onto an end splits nothing; the piece then stays as it is.
            CShapeRecord* pNext = pPiece->GetNextRecord();
            if (pNext != pNextBefore)
            {
                pPiece = AsEdge(pNext);
                dBase = t;
            }
        }
    }
    return nDone;
}

// ---- Point moves ----

void CShapeRecord::MovePoint(int i, const CDoublePoint& position)
{
    const CDoublePoint offset = position - GetPoint(i);
    // A closed contour's start and its closing edge share one vertex. The partner is known by that shared
    // point, so it is looked up before the point moves: the start's closing edge, or the closing edge's
    // start.
    CShapeRecord* pPartner = nullptr;
    if (i == 0)
    {
        pPartner = IsEdge() ? GetNextOnContour() : GetPreviousOnContour();
        if (pPartner && pPartner->IsEdge() == IsEdge())
        {
            pPartner = nullptr; // an edge's next edge is no partner
        }
    }
    SetPoint(i, position);
    auto moveControl = [&offset](CEdge* e, int nIndex) { e->SetPoint(nIndex, e->GetPoint(nIndex) + offset); };
    if (i == 0)
    {
        if (GetControlCount() > 0)
        {
            moveControl(static_cast<CEdge*>(this), GetControlCount());
        }
        if (CEdge* pClosing = AsEdge(pPartner))
        {
            pClosing->SetPoint(0, position);
            if (pClosing->GetControlCount() > 0)
            {
                moveControl(pClosing, pClosing->GetControlCount());
            }
        }
        else if (pPartner)
        {
            pPartner->SetPoint(0, position);
        }
        CEdge* pNextEdge = NextEdgeOnContour(this);
        if (pNextEdge && pNextEdge->GetControlCount() > 0 &&
            !(pNextEdge->IsQuadratic() && pNextEdge->IsSelected()))
        {
            moveControl(pNextEdge, 1);
        }
        return;
    }
    // A handle next to a smooth or symmetrical vertex turns the handle on the vertex's other side.
    CEdge* pOther = nullptr;
    CDoublePoint vertex;
    int nType = VERTEX_CUSP;
    int nOtherIndex = 0;
    if (i == 1)
    {
        CShapeRecord* p = GetPreviousOnContour();
        if (p && !p->IsEdge())
        {
            nType = p->GetVertexType();
            p = p->GetPreviousOnContour();
        }
        pOther = AsEdge(p);
        if (pOther)
        {
            vertex = ToDouble(pOther->GetPt());
            nType = pOther->GetVertexType();
            nOtherIndex = 2;
        }
    }
    else if (i == 2)
    {
        pOther = NextEdgeOnContour(this);
        vertex = ToDouble(m_pt);
        nType = m_nVertexType;
        nOtherIndex = 1;
    }
    if (!pOther || !pOther->IsCubic())
    {
        return;
    }
    const CDoublePoint handle = GetPoint(i);
    if (nType == VERTEX_SMOOTH)
    {
        CDoublePoint dir = vertex - handle;
        dir.Normalize();
        const double dLength = (pOther->GetPoint(nOtherIndex) - vertex).GetLength();
        pOther->SetPoint(nOtherIndex, vertex + dir * dLength);
    }
    else if (nType == VERTEX_SYMMETRICAL)
    {
        pOther->SetPoint(nOtherIndex, vertex * 2.0 - handle);
    }
}

void CShapeRecord::StraightenAtVertex()
{
    if (CEdge* pNext = NextEdgeOnContour(this))
    {
        pNext->MakeStraight();
    }
    if (CEdge* pEnding = EdgeEndingAt(this))
    {
        pEnding->MakeStraight();
    }
}
