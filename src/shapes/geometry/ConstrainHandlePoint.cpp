#include "shapes/geometry/ConstrainHandlePoint.h"

#include <algorithm>
#include <cmath>

namespace
{
// Limits v to at most the larger and then at least the smaller of a and b.
double Into(double v, double a, double b)
{
    return std::max(std::min(v, std::max(a, b)), std::min(a, b));
}

// Onto (bOnto) or into the ellipse inscribed in the rectangle, through its normalised polar form; the
// unset point for the unset rectangle.
void ToEllipse(CDoublePoint& pt, const CDoubleRect& rc, bool bOnto)
{
    const CDoublePoint polar = rc.GetNormalizedPolar(pt);
    if (polar.IsUnset())
    {
        pt = polar;
        return;
    }
    pt = rc.FromNormalizedPolar(bOnto ? 1.0 : std::min(polar.x, 1.0), polar.y);
}

// Codes -16 and below: bits 4 to 7 of the negated code pick the operation, bits 0 to 3 the anchor cell
// (cells 9 to 15 stand for the whole rectangle).
CDoublePoint ApplyRegionOperation(const CDoublePoint& pt, int nCode, const CDoubleRect& rc)
{
    const unsigned nNegated = 0u - unsigned(nCode); // no overflow for the smallest int
    const int nCell = int(nNegated & 15u);
    switch (nNegated & 0xF0u)
    {
    case 16:
        return rc.ClampToAnchorRegion(pt, nCell);
    case 32:
        return rc.SnapToAnchorEdge(pt, nCell);
    case 48:
        return rc.ClampToEllipse(pt, nCell);
    case 64:
        return rc.ProjectToEllipse(pt, nCell);
    case 80:
        return rc.SnapToNearestEdge(pt, nCell);
    case 96:
        return rc.GetAnchorPoint(nCell);
    case 112:
        return rc.ClampToAnchorHalfPlanes(pt, nCell);
    default:
        return pt;
    }
}
} // namespace

void ConstrainHandlePoint(CDoublePoint& pt, int nCode, const CDoubleRect& rc)
{
    const double l = rc.GetLeft(), t = rc.GetTop(), r = rc.GetRight(), b = rc.GetBottom();
    const CDoublePoint c = rc.GetCenter();
    switch (nCode)
    {
    case -2:
        pt = CDoublePoint(Into(pt.x, l, c.x), Into(pt.y, t, c.y));
        break;
    case -3:
        pt = CDoublePoint(Into(pt.x, l, r), Into(pt.y, t, c.y));
        break;
    case -4:
        ToEllipse(pt, rc, true);
        break;
    case -5:
        ToEllipse(pt, rc, false);
        break;
    case -6:
        pt = CDoublePoint(Into(pt.x, l, r), Into(pt.y, t, b));
        break;
    case -7:
    {
        const double w = rc.GetWidth(), h = rc.GetHeight();
        double x = 0.0, y = 0.0;
        if (std::fabs(h) < std::fabs(w))
        {
            x = l + (w > 0 ? 1.0 : -1.0) * std::fabs(h) * 0.5;
        }
        else
        {
            y = t + (h > 0 ? 1.0 : -1.0) * std::fabs(w) * 0.5;
        }
        pt = CDoublePoint(Into(pt.x, l, x), Into(pt.y, t, y));
        break;
    }
    default:
        if (nCode <= -16)
        {
            pt = ApplyRegionOperation(pt, nCode, rc);
        }
        break;
    }
}
