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

void ToEllipse(CDoublePoint& pt, const CDoubleRect& rc, bool bOnto)
{
    const double l = rc.GetLeft(), t = rc.GetTop();
    const double hw = rc.GetWidth() / 2.0, hh = rc.GetHeight() / 2.0;
    const double u = IsWithinTolerance(hw) ? pt.x - l - 1.0 : (pt.x - l) / hw - 1.0;
    const double v = IsWithinTolerance(hh) ? pt.y - t - 1.0 : (pt.y - t) / hh - 1.0;
    const double r = std::sqrt(u * u + v * v);
    const double theta = (u == 0.0 && v == 0.0) ? 0.0 : std::atan2(v, u);
    const double r2 = bOnto ? 1.0 : std::min(r, 1.0);
    pt = CDoublePoint(l + (r2 * std::cos(theta) + 1.0) * hw, t + (r2 * std::sin(theta) + 1.0) * hh);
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
        break;
    }
}
