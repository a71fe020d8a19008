#include "foundation/DoubleRect.h"

#include <algorithm>

namespace
{
constexpr double U = CDoublePoint::kUnset;
constexpr double kPi = 3.14159265358979323846;

// Row and column of an anchor cell (codes outside 0-8 are the centre) and the rectangle's middle.
struct SCellGrid
{
    int nRow;
    int nColumn;
    double dMidX;
    double dMidY;
};

SCellGrid CellGrid(const CDoubleRect& rc, int nCell)
{
    if (nCell < 0 || nCell > 8)
    {
        nCell = 4;
    }
    return {nCell / 3, nCell % 3, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

double ClampBetween(double v, double a, double b)
{
    return std::clamp(v, std::min(a, b), std::max(a, b));
}
} // namespace

CDoubleRect::CDoubleRect(const CDoublePoint& pt)
{
    if (!pt.IsUnset())
    {
        SetCorners(pt, pt);
    }
}

CDoubleRect::CDoubleRect(const CDoublePoint& ptTopLeft, const CDoublePoint& size)
{
    if (!ptTopLeft.IsUnset() && !size.IsUnset())
    {
        SetCorners(ptTopLeft, ptTopLeft + size);
    }
}

void CDoubleRect::Set(double l, double t, double r, double b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CDoubleRect::SetCorners(const CDoublePoint& tl, const CDoublePoint& br)
{
    Set(tl.x, tl.y, br.x, br.y);
}

CDoublePoint CDoubleRect::GetCenter() const
{
    if (IsUnset())
    {
        return CDoublePoint();
    }
    return CDoublePoint((left + right) / 2, (top + bottom) / 2);
}

bool CDoubleRect::operator==(const CDoubleRect& r) const
{
    return GetTopLeftRaw() == r.GetTopLeftRaw() && GetBottomRightRaw() == r.GetBottomRightRaw();
}

// ---- Arithmetic ----

CDoubleRect& CDoubleRect::operator*=(double d)
{
    if (!IsUnset())
    {
        SetCorners(GetTopLeftRaw() * d, GetBottomRightRaw() * d);
    }
    return *this;
}

CDoubleRect& CDoubleRect::operator/=(double d)
{
    if (!IsUnset())
    {
        SetCorners(GetTopLeftRaw() / d, GetBottomRightRaw() / d);
    }
    return *this;
}

CDoubleRect& CDoubleRect::operator*=(const CDoublePoint& p)
{
    if (!IsUnset())
    {
        SetCorners(GetTopLeftRaw() * p, GetBottomRightRaw() * p);
    }
    return *this;
}

CDoubleRect& CDoubleRect::operator+=(const CDoublePoint& p)
{
    if (!IsUnset())
    {
        SetCorners(GetTopLeftRaw() + p, GetBottomRightRaw() + p);
    }
    return *this;
}

CDoubleRect& CDoubleRect::operator-=(const CDoublePoint& p)
{
    if (!IsUnset())
    {
        SetCorners(GetTopLeftRaw() - p, GetBottomRightRaw() - p);
    }
    return *this;
}

CDoubleRect& CDoubleRect::operator&=(const CDoubleRect& r)
{
    if (IsUnset())
    {
        return *this;
    }
    if (r.IsUnset() || left > r.right || right < r.left || top > r.bottom || bottom < r.top)
    {
        return *this = CDoubleRect();
    }
    Set(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
    return *this;
}

void CDoubleRect::Union(const CDoubleRect& r)
{
    if (r.IsUnset())
    {
        return;
    }
    if (IsUnset())
    {
        *this = r;
        return;
    }
    Set(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom));
}

// ---- Shape ----

void CDoubleRect::Inflate(double dx, double dy)
{
    if (IsUnset())
    {
        return;
    }
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
}

void CDoubleRect::Normalize(bool bSwap)
{
    if (right < left)
    {
        if (bSwap)
        {
            std::swap(left, right);
        }
        else
        {
            right = left;
        }
    }
    if (bottom < top)
    {
        if (bSwap)
        {
            std::swap(top, bottom);
        }
        else
        {
            bottom = top;
        }
    }
}

bool CDoubleRect::PtInRect(const CDoublePoint& p) const
{
    return !IsUnset() && left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void CDoubleRect::SetSize(const CDoublePoint& size)
{
    const CDoublePoint br = GetTopLeftRaw() + size;
    if (br.IsUnset())
    {
        *this = CDoubleRect();
        return;
    }
    right = br.x;
    bottom = br.y;
}

SIntRect CDoubleRect::ToRect() const
{
    if (IsUnset())
    {
        return {};
    }
    const int l = RoundToInt(left);
    const int t = RoundToInt(top);
    return {l, t, l + RoundToInt(right - left), t + RoundToInt(bottom - top)};
}

CDoubleRect CDoubleRect::Rounded() const
{
    if (IsUnset())
    {
        return *this;
    }
    const SIntRect rc = ToRect();
    return CDoubleRect(rc.left, rc.top, rc.right, rc.bottom);
}

SIntRect CDoubleRect::ToBoundingRect(int nMargin) const
{
    if (IsUnset())
    {
        return ToRect();
    }
    return {FloorToInt(left) - nMargin, FloorToInt(top) - nMargin, CeilToInt(right) + nMargin,
            CeilToInt(bottom) + nMargin};
}

void CDoubleRect::GetCorners(CDoublePoint* pOut) const
{
    pOut[0] = CDoublePoint(left, top);
    pOut[1] = CDoublePoint(right, top);
    pOut[2] = CDoublePoint(right, bottom);
    pOut[3] = CDoublePoint(left, bottom);
}

void CDoubleRect::GetHandlePoints(CDoublePoint* pOut, int nCount) const
{
    GetCorners(pOut);
    if (nCount >= 8)
    {
        const double dMidX = (left + right) / 2;
        const double dMidY = (top + bottom) / 2;
        pOut[4] = CDoublePoint(dMidX, top);
        pOut[5] = CDoublePoint(right, dMidY);
        pOut[6] = CDoublePoint(dMidX, bottom);
        pOut[7] = CDoublePoint(left, dMidY);
    }
}

void CDoubleRect::BoundsOfPoints(const CDoublePoint* pPoints, int nCount)
{
    if (nCount <= 0)
    {
        *this = CDoubleRect();
        return;
    }
    SetCorners(pPoints[0], pPoints[0]);
    for (int i = 1; i < nCount; ++i)
    {
        const CDoublePoint& p = pPoints[i];
        if (left > p.x)
        {
            left = p.x;
        }
        else if (right < p.x)
        {
            right = p.x;
        }
        if (top > p.y)
        {
            top = p.y;
        }
        else if (bottom < p.y)
        {
            bottom = p.y;
        }
    }
}

void CDoubleRect::SnapToPixelGrid(bool bCentredOdd)
{
    if (IsUnset())
    {
        return;
    }
    const int nTop = RoundToInt(top / 20);
    const int nWidth = RoundToInt((right - left) / 20);
    const int nHeight = RoundToInt((bottom - top) / 20);
    double dLeft = 20.0 * RoundToInt(left / 20);
    double dWidth = 20.0 * nWidth;
    if (bCentredOdd)
    {
        const int n = RoundToInt(((right - left) + 20) / 20 * 0.5);
        dWidth = 40.0 * n - 20;
        dLeft = -dWidth / 2;
    }
    Set(dLeft, 20.0 * nTop, dLeft + dWidth, 20.0 * nTop + 20.0 * nHeight);
}

CDoublePoint CDoubleRect::MapPoint(const CDoublePoint& p, const CDoubleRect& from) const
{
    if (IsUnset() || from.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    return (p - from.GetTopLeftRaw()) / from.GetSize() * GetSize() + GetTopLeftRaw();
}

// ---- Anchor cells ----

CDoublePoint CDoubleRect::GetAnchorPoint(int nCell) const
{
    if (IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const SCellGrid g = CellGrid(*this, nCell);
    const double xs[] = {left, g.dMidX, right};
    const double ys[] = {top, g.dMidY, bottom};
    return CDoublePoint(xs[g.nColumn], ys[g.nRow]);
}

CDoublePoint CDoubleRect::GetOffsetFromAnchor(const CDoublePoint& p, int nCell) const
{
    if (IsUnset())
    {
        return CDoublePoint::Unset();
    }
    return p - GetAnchorPoint(nCell);
}

double CDoubleRect::GetDistanceFromAnchor(const CDoublePoint& p, int nCell) const
{
    return IsUnset() ? U : GetOffsetFromAnchor(p, nCell).GetLength();
}

double CDoubleRect::GetAngleFromAnchor(const CDoublePoint& p, int nCell) const
{
    return IsUnset() ? U : GetOffsetFromAnchor(p, nCell).GetAngle();
}

CDoublePoint CDoubleRect::GetNormalizedPolar(const CDoublePoint& p) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const CDoublePoint q = (p - GetTopLeftRaw()) / (GetSize() / 2.0) - CDoublePoint(1, 1);
    return CDoublePoint(std::sqrt(q.x * q.x + q.y * q.y), std::atan2(q.y, q.x));
}

CDoublePoint CDoubleRect::FromNormalizedPolar(double dRadius, double dAngle) const
{
    if (IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const CDoublePoint half = GetSize() / 2.0;
    return GetTopLeftRaw() +
           CDoublePoint(dRadius * std::cos(dAngle) + 1, dRadius * std::sin(dAngle) + 1) * half;
}

CDoublePoint CDoubleRect::ClampToAnchorRegion(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const SCellGrid g = CellGrid(*this, nCell);
    const double x0 = g.nColumn == 2 ? g.dMidX : left;
    const double x1 = g.nColumn == 0 ? g.dMidX : right;
    const double y0 = g.nRow == 2 ? g.dMidY : top;
    const double y1 = g.nRow == 0 ? g.dMidY : bottom;
    return CDoublePoint(ClampBetween(p.x, x0, x1), ClampBetween(p.y, y0, y1));
}

CDoublePoint CDoubleRect::ClampToAnchorHalfPlanes(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const SCellGrid g = CellGrid(*this, nCell);
    CDoublePoint q = p;
    if (g.nRow == 0)
    {
        q.y = std::min(q.y, std::max(top, g.dMidY));
    }
    else if (g.nRow == 2)
    {
        q.y = std::max(q.y, std::min(g.dMidY, bottom));
    }
    if (g.nColumn == 0)
    {
        q.x = std::min(q.x, std::max(left, g.dMidX));
    }
    else if (g.nColumn == 2)
    {
        q.x = std::max(q.x, std::min(g.dMidX, right));
    }
    return q;
}

CDoublePoint CDoubleRect::ClampToEllipse(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const CDoublePoint polar = GetNormalizedPolar(ClampToAnchorRegion(p, nCell));
    return FromNormalizedPolar(std::min(polar.x, 1.0), polar.y);
}

CDoublePoint CDoubleRect::ProjectToEllipse(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    const CDoublePoint polar = GetNormalizedPolar(ClampToAnchorRegion(p, nCell));
    double dAngle = polar.y;
    if (IsWithinTolerance(polar.x))
    {
        // At the centre the direction is undefined: the cell's own side of the ellipse is taken.
        if (nCell == 0)
        {
            dAngle = -kPi / 2;
        }
        else if (nCell == 3)
        {
            dAngle = -3 * kPi / 4;
        }
        else if (nCell == 6)
        {
            dAngle = kPi / 2;
        }
    }
    return FromNormalizedPolar(1.0, dAngle);
}

// The edge rules of the anchor cells for a point already clamped into the rectangle.
CDoublePoint CDoubleRect::SnapCornerCell(const CDoublePoint& c, int nCell) const
{
    const double dl = std::fabs(c.x - left);
    const double dr = std::fabs(right - c.x);
    const double dt = std::fabs(c.y - top);
    const double db = std::fabs(bottom - c.y);
    const double dNearX = dr < dl ? right : left;
    const double dNearY = db < dt ? bottom : top;
    // Each cell moves the point onto its own top/bottom edge when that is nearer than its side
    // edges, else onto the nearer side edge.
    CDoublePoint q = c;
    bool bVertical; // true: y moves onto a horizontal edge
    switch (nCell)
    {
    case 0:
        bVertical = dt < dl;
        break;
    case 1:
        bVertical = dt < dl && dt < dr;
        break;
    case 2:
        bVertical = dt < dr;
        break;
    case 3:
        bVertical = !(dl < dt && dl < db);
        break;
    case 5:
        bVertical = !(dr < dt && dr < db);
        break;
    case 6:
        bVertical = db < dl;
        break;
    case 7:
        bVertical = db < dl && db < dr;
        break;
    case 8:
        bVertical = db < dr;
        break;
    default: // the nearest corner
        q.x = dNearX;
        q.y = dNearY;
        return q;
    }
    const int nRow = nCell / 3;
    const int nColumn = nCell % 3;
    if (bVertical)
    {
        q.y = nRow == 0 ? top : (nRow == 2 ? bottom : dNearY);
    }
    else
    {
        q.x = nColumn == 0 ? left : (nColumn == 2 ? right : dNearX);
    }
    return q;
}

CDoublePoint CDoubleRect::SnapToAnchorEdge(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    return SnapCornerCell(ClampToAnchorRegion(p, nCell), nCell);
}

CDoublePoint CDoubleRect::SnapToNearestEdge(const CDoublePoint& p, int nCell) const
{
    if (IsUnset() || p.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    CDoublePoint q = ClampToAnchorRegion(p, 4);
    switch (nCell)
    {
    case 1:
        q.y = top;
        return q;
    case 3:
        q.x = left;
        return q;
    case 5:
        q.x = right;
        return q;
    case 7:
        q.y = bottom;
        return q;
    case 0:
    case 2:
    case 6:
    case 8:
        return SnapCornerCell(q, nCell);
    default:
        break;
    }
    const double dl = std::fabs(q.x - left);
    const double dr = std::fabs(right - q.x);
    const double dt = std::fabs(q.y - top);
    const double db = std::fabs(bottom - q.y);
    if (dl <= dr && dl <= db && dl <= dt)
    {
        q.x = left;
    }
    else if (dr <= db && dr <= dt)
    {
        q.x = right;
    }
    else if (db <= dt)
    {
        q.y = bottom;
    }
    else
    {
        q.y = top;
    }
    return q;
}
