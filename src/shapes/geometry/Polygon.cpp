#include "shapes/geometry/Polygon.h"

#include <algorithm>
#include <cmath>

#include "foundation/DoublePoint.h"

const SEdgeAttributes SCellEdge::kEmptyAttributes;

SEdgeAttributes& SCellEdge::EditAttributes()
{
    if (!m_pAttributes)
    {
        m_pAttributes = std::make_unique<SEdgeAttributes>();
    }
    return *m_pAttributes;
}

CPolygon::CPolygon(int nCount)
    : m_aVertices(size_t(nCount > 0 ? nCount : 0))
    , m_aEdges(size_t(nCount > 0 ? nCount : 0))
{
}

int CPolygon::FindVertex(const QPoint& pt) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_aVertices[size_t(i)] == pt)
        {
            return i;
        }
    }
    return -1;
}

bool CPolygon::TouchesFrame() const
{
    // Only x is tested: the frame's corners are the only vertices with these abscissae.
    for (const QPoint& v : m_aVertices)
    {
        if (v.x() == -32768 || v.x() == 32767)
        {
            return true;
        }
    }
    return false;
}

bool CPolygon::IsWithin(const CDoublePoint* pOutline, int nCount, double dTolerance) const
{
    for (const QPoint& v : m_aVertices)
    {
        const CDoublePoint p(v.x(), v.y());
        if (nCount >= 3 && p.IsInsideConvexPolygon(pOutline, nCount))
        {
            continue;
        }
        bool bNear = false;
        for (int i = 0; i < nCount && !bNear; ++i)
        {
            const CDoublePoint& a = pOutline[i];
            const CDoublePoint& b = pOutline[(i + 1) % nCount];
            if (a.IsUnset() || b.IsUnset())
            {
                return false;
            }
            bNear = NearestPointOnSegment(p, a, b, nullptr, nullptr) <= dTolerance;
        }
        if (!bNear)
        {
            return false;
        }
    }
    return true;
}

QPoint CPolygon::GetCenter(bool bCircumcentreForTriangles) const
{
    const int n = GetCount();
    if (n == 0)
    {
        return QPoint();
    }
    if (bCircumcentreForTriangles && n == 3)
    {
        const QPoint& p0 = m_aVertices[0];
        const QPoint& p1 = m_aVertices[1];
        const QPoint& p2 = m_aVertices[2];
        auto dot = [](const QPoint& u, const QPoint& v)
        { return double(u.x()) * v.x() + double(u.y()) * v.y(); };
        const double d0 = dot(p1 - p0, p2 - p0);
        const double d1 = dot(p2 - p1, p0 - p1);
        const double d2 = dot(p0 - p2, p1 - p2);
        const double c0 = d1 * d2;
        const double c1 = d2 * d0;
        const double c2 = d0 * d1;
        const double s = 2.0 * (c0 + c1 + c2);
        // A degenerate (collinear) triangle has no circumcentre; it falls through to the edge centre.
        if (s != 0.0)
        {
            const double x = ((c1 + c2) * p0.x() + (c2 + c0) * p1.x() + (c0 + c1) * p2.x()) / s;
            const double y = ((c1 + c2) * p0.y() + (c2 + c0) * p1.y() + (c0 + c1) * p2.y()) / s;
            if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 2147483647.0 &&
                std::fabs(y) < 2147483647.0)
            {
                return QPoint(int(x), int(y));
            }
        }
    }
    double dSumX = 0.0;
    double dSumY = 0.0;
    double dPerimeter = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const QPoint& a = m_aVertices[size_t(i)];
        const QPoint& b = m_aVertices[size_t(Next(i))];
        const double dLength = std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
        dSumX += (double(a.x()) + b.x()) / 2.0 * dLength;
        dSumY += (double(a.y()) + b.y()) / 2.0 * dLength;
        dPerimeter += dLength;
    }
    if (IsWithinTolerance(dPerimeter))
    {
        // All corners coincide: their mean.
        dSumX = 0.0;
        dSumY = 0.0;
        for (const QPoint& v : m_aVertices)
        {
            dSumX += v.x();
            dSumY += v.y();
        }
        dPerimeter = n;
    }
    return CDoublePoint(dSumX / dPerimeter, dSumY / dPerimeter).ToPoint();
}

int CPolygon::Locate(const QPoint& pt, int& nIndex) const
{
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
    {
        const QPoint& a = m_aVertices[size_t(i)];
        const QPoint& b = m_aVertices[size_t(Next(i))];
        const int o = OrientSign(pt, a, b);
        if (o < 0)
        {
            nIndex = i;
            return 1;
        }
        if (o == 0 && pt == a)
        {
            nIndex = i;
            return 2;
        }
        if (o == 0 && pt == b)
        {
            nIndex = i + 1 == n ? 0 : i + 1;
            return 2;
        }
    }
    nIndex = n;
    return 0;
}

void CPolygon::ExpandCorners(double dDistance)
{
    const int n = GetCount();
    std::vector<QPoint> aNew(static_cast<size_t>(n));
    auto unit = [](CDoublePoint v)
    {
        v.Normalize();
        return v;
    };
    for (int i = 0; i < n; ++i)
    {
        const QPoint& v = m_aVertices[size_t(i)];
        const SCellEdge& in = m_aEdges[size_t(Prev(i))];
        const SCellEdge& out = m_aEdges[size_t(i)];
        // A curved side leaves the corner towards its nearest saved point, not towards the next corner.
        QPoint prev = m_aVertices[size_t(Prev(i))];
        if (in.nConstraint == 1 && in.Attributes().aPoints.size() >= 1)
        {
            prev = in.Attributes().aPoints[0];
        }
        else if (in.nConstraint == 2 && in.Attributes().aPoints.size() >= 2)
        {
            prev = in.Attributes().aPoints[1];
        }
        QPoint next = m_aVertices[size_t(Next(i))];
        if ((out.nConstraint == 1 || out.nConstraint == 2) && !out.Attributes().aPoints.empty())
        {
            next = out.Attributes().aPoints[0];
        }
        const CDoublePoint a = unit(CDoublePoint(prev.x() - v.x(), prev.y() - v.y()));
        const CDoublePoint b = unit(CDoublePoint(next.x() - v.x(), next.y() - v.y()));
        const CDoublePoint m = unit(CDoublePoint(-a.x - b.x, -a.y - b.y));
        aNew[size_t(i)] = CDoublePoint(v.x() + m.x * dDistance, v.y() + m.y * dDistance).ToPoint();
    }
    m_aVertices = std::move(aNew);
}

bool CPolygon::Rotate(int k)
{
    const int n = GetCount();
    if (n == 0)
    {
        return false;
    }
    if (k == 0)
    {
        return true;
    }
    // k < 0 moves the first entries to the end: vertex |k| becomes vertex 0.
    const int nShift = (k < 0 ? -k : n - (k % n)) % n;
    if (nShift != 0)
    {
        std::rotate(m_aVertices.begin(), m_aVertices.begin() + nShift, m_aVertices.end());
        std::rotate(m_aEdges.begin(), m_aEdges.begin() + nShift, m_aEdges.end());
    }
    RelinkNeighbours();
    return true;
}

void CPolygon::RelinkNeighbours()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        SCellEdge& e = m_aEdges[size_t(i)];
        if (e.pNeighbour && e.nNeighbourEdge >= 0 && e.nNeighbourEdge < e.pNeighbour->GetCount())
        {
            SCellEdge& back = e.pNeighbour->m_aEdges[size_t(e.nNeighbourEdge)];
            back.pNeighbour = this;
            back.nNeighbourEdge = i;
        }
    }
}
