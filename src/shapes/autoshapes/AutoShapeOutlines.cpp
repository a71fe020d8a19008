#include "shapes/autoshapes/AutoShapeOutlines.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "foundation/Exceptions.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// v limited to the range between p and q, in either order.
int Clamp(int v, int p, int q)
{
    return std::clamp(v, std::min(p, q), std::max(p, q));
}

int Mid(int a, int b)
{
    return RoundToInt((double(a) + b) / 2.0);
}

void Polyline(CShapeRecords& r, std::initializer_list<QPoint> pts, int nLine, int nFill0, int nFill1)
{
    bool bFirst = true;
    for (const QPoint& p : pts)
    {
        if (bFirst)
        {
            r.AddMoveTo(p.x(), p.y(), VERTEX_CUSP);
            bFirst = false;
        }
        else
        {
            r.AddEdge(p, nLine, nFill0, nFill1);
        }
    }
}
} // namespace

// ---- Polar positions ----

CDoublePoint ToEllipsePolar(const CDoublePoint& pt, const CDoublePoint& tl, const CDoublePoint& br)
{
    const CDoublePoint size = br - tl;
    const double u = IsWithinTolerance(size.x) ? 0.0 : 2.0 * (pt.x - tl.x) / size.x - 1.0;
    const double v = IsWithinTolerance(size.y) ? 0.0 : 2.0 * (pt.y - tl.y) / size.y - 1.0;
    return CDoublePoint(std::hypot(u, v), (u == 0.0 && v == 0.0) ? 0.0 : std::atan2(v, u));
}

CDoublePoint FromEllipsePolar(double dRadius, double dAngle, const CDoublePoint& tl, const CDoublePoint& br)
{
    const CDoublePoint centre = (tl + br) / 2.0;
    const CDoublePoint half = (br - tl) / 2.0;
    return CDoublePoint(centre.x + half.x * dRadius * std::cos(dAngle),
                        centre.y + half.y * dRadius * std::sin(dAngle));
}

// ---- Straight kinds ----

void AddArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0, int nFill1)
{
    const int my = Mid(b, d);
    e = Clamp(e, a, c);
    f = Clamp(f, b, my);
    Polyline(r, {{a, f}, {e, f}, {e, b}, {c, my}, {e, d}, {e, b + d - f}, {a, b + d - f}, {a, f}}, nLine,
             nFill0, nFill1);
}

void AddNotchedArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                     int nFill1)
{
    const int my = Mid(b, d);
    e = Clamp(e, a, c);
    f = Clamp(f, b, my);
    // A flat rectangle has no room for a notch.
    const int n = d == b ? 0 : RoundToInt(double(b + d - 2 * f) * (c - e) / (d - b));
    Polyline(r,
             {{a, f}, {e, f}, {e, b}, {c, my}, {e, d}, {e, b + d - f}, {a, b + d - f}, {a + n, my}, {a, f}},
             nLine, nFill0, nFill1);
}

void AddTwoWayArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                    int nFill1)
{
    const int mx = Mid(a, c);
    const int my = Mid(b, d);
    e = Clamp(e, a, mx);
    f = Clamp(f, b, my);
    const int e2 = a + c - e;
    const int f2 = b + d - f;
    Polyline(
        r, {{a, my}, {e, b}, {e, f}, {e2, f}, {e2, b}, {c, my}, {e2, d}, {e2, f2}, {e, f2}, {e, d}, {a, my}},
        nLine, nFill0, nFill1);
}

void AddRegularPolygon(CShapeRecords& r, int a, int b, int c, int d, int nCount, double dStartAngle,
                       int nLine, int nFill0, int nFill1)
{
    nCount = std::max(nCount, 3);
    for (int i = 0; i <= nCount; ++i)
    {
        const double t = i * 2.0 * kPi / nCount + dStartAngle;
        const QPoint p =
            CDoublePoint((std::cos(t) + 1) / 2 * (c - a) + a, (std::sin(t) + 1) / 2 * (d - b) + b).ToPoint();
        if (i == 0)
        {
            r.AddMoveTo(p.x(), p.y(), VERTEX_CUSP);
        }
        else
        {
            r.AddEdge(p, nLine, nFill0, nFill1);
        }
    }
}

void AddStar(CShapeRecords& r, int a, int b, int c, int d, double dInnerRatio, double dOuterAngle,
             double dInnerAngle, int nCount, int nLine, int nFill0, int nFill1)
{
    nCount = std::max(nCount, 3);
    for (int i = 0; i <= nCount; ++i)
    {
        const double t = (i % nCount) * 2.0 * kPi / nCount + dOuterAngle;
        const QPoint outer =
            CDoublePoint((std::cos(t) + 1) / 2 * (c - a) + a, (std::sin(t) + 1) / 2 * (d - b) + b).ToPoint();
        if (i == 0)
        {
            r.AddMoveTo(outer.x(), outer.y(), VERTEX_CUSP);
        }
        else
        {
            r.AddEdge(outer, nLine, nFill0, nFill1);
        }
        if (i < nCount)
        {
            const double p = (i % nCount) * 2.0 * kPi / nCount + dInnerAngle;
            r.AddEdge(CDoublePoint((dInnerRatio * std::cos(p) + 1) / 2 * (c - a) + a,
                                   (dInnerRatio * std::sin(p) + 1) / 2 * (d - b) + b)
                          .ToPoint(),
                      nLine, nFill0, nFill1);
        }
    }
}

// ---- Curved kinds ----

void AddRoundRect(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                  int nFill1)
{
    if (a > c)
    {
        std::swap(a, c);
    }
    if (b > d)
    {
        std::swap(b, d);
    }
    const int mx = Mid(a, c);
    const int my = Mid(b, d);
    // The handle works from any corner; it is mirrored into the top-left one.
    if (e > mx)
    {
        e = a + c - e;
    }
    if (f > my)
    {
        f = b + d - f;
    }
    e = std::min(e, mx);
    f = std::min(f, my);
    const double w = std::max(0.0, 2.0 * (e - a));
    const double h = std::max(0.0, 2.0 * (f - b));
    const double alpha = kPi / 8;
    auto corner = [&](double x, double y, int nFirst)
    {
        for (int i = nFirst; i <= nFirst + 2; i += 2)
        {
            const double te = i * alpha;
            const double tc = (i - 1) * alpha;
            const QPoint end =
                CDoublePoint(x + (std::cos(te) + 1) / 2 * w, y + (std::sin(te) + 1) / 2 * h).ToPoint();
            const QPoint control = CDoublePoint(x + (std::cos(tc) / std::cos(alpha) + 1) / 2 * w,
                                                y + (std::sin(tc) / std::cos(alpha) + 1) / 2 * h)
                                       .ToPoint();
            r.AddQuadraticEdge(end, control, nLine, nFill0, nFill1, true);
        }
    };
    r.AddMoveTo(c, RoundToInt(b + h / 2), VERTEX_CUSP);
    r.AddEdge(QPoint(c, RoundToInt(d - h / 2)), nLine, nFill0, nFill1);
    corner(c - w, d - h, 2);
    r.AddEdge(QPoint(RoundToInt(a + w / 2), d), nLine, nFill0, nFill1);
    corner(a, d - h, 6);
    r.AddEdge(QPoint(a, RoundToInt(b + h / 2)), nLine, nFill0, nFill1);
    corner(a, b, 10);
    r.AddEdge(QPoint(RoundToInt(c - w / 2), b), nLine, nFill0, nFill1);
    corner(c - w, b, 14);
}

void AddHeart(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0, int nFill1)
{
    const int my = Mid(b, d);
    e = Clamp(e, a, c);
    f = Clamp(f, b, my);
    const double h = 2.0 * (f - b);
    r.AddQuarterEllipse(a, b, e - a, h, 2, true, nLine, nFill0, nFill1);
    r.AddQuarterEllipse(a, b, e - a, h, 3, false, nLine, nFill0, nFill1);
    r.AddQuarterEllipse(e, b, c - e, h, 2, false, nLine, nFill0, nFill1);
    r.AddQuarterEllipse(e, b, c - e, h, 3, false, nLine, nFill0, nFill1);
    r.AddQuadraticEdge(QPoint(e, d), QPoint(c, 2 * f - b), nLine, nFill0, nFill1, true);
    r.AddQuadraticEdge(QPoint(a, f), QPoint(a, 2 * f - b), nLine, nFill0, nFill1, true);
}

// ---- Dispatch ----

void BuildAutoShapeOutline(int nKind, CShapeCore& shape, CShapeWithStyle& layer,
                           const std::vector<CDoublePoint>& h, const std::vector<int>& aKinds, int nLine,
                           int nFill)
{
    static constexpr int kNeeded[11] = {0, 3, 3, 3, 5, 4, 3, 5, 4, 3, 4};
    if (nKind < 1 || nKind > 10 || int(h.size()) < kNeeded[nKind])
    {
        throw CInvalidArgException();
    }
    const QPoint p0 = h[0].ToPoint();
    const QPoint p1 = h[1].ToPoint();
    const int a = p0.x(), b = p0.y(), c = p1.x(), d = p1.y();
    const QPoint h2 = h[2].ToPoint();
    switch (nKind)
    {
    case 1:
        AddRoundRect(layer, a, b, c, d, h2.x(), h2.y(), nLine, nFill, 0);
        break;
    case 2:
        AddHeart(layer, a, b, c, d, h2.x(), h2.y(), nLine, nFill, 0);
        break;
    case 3:
        AddArrow(layer, a, b, c, d, h2.x(), h2.y(), nLine, nFill, 0);
        break;
    case 4:
    {
        const CDoublePoint outer = ToEllipsePolar(h[3], h[0], h[1]);
        const CDoublePoint inner = ToEllipsePolar(h[4], h[0], h[1]);
        AddStar(layer, a, b, c, d, inner.x, outer.y, inner.y, aKinds[2], nLine, nFill, 0);
        break;
    }
    case 5:
        AddRegularPolygon(layer, a, b, c, d, aKinds[2], ToEllipsePolar(h[3], h[0], h[1]).y, nLine, nFill, 0);
        break;
    case 6:
        AddNotchedArrow(layer, a, b, c, d, h2.x(), h2.y(), nLine, nFill, 0);
        break;
    case 7:
        AddCube(shape, layer, a, b, c, d, h[2], h[3], h[4], nLine, nFill, 0);
        break;
    case 8:
        AddRoundedButton(shape, layer, a, b, c, d, h2.x(), h2.y(), h[3].ToPoint().x(), h[3].ToPoint().y(),
                         nLine, nFill, 0);
        break;
    case 9:
        AddTwoWayArrow(layer, a, b, c, d, h2.x(), h2.y(), nLine, nFill, 0);
        break;
    default:
        AddBevelButton(shape, layer, a, b, c, d, h2.x(), h2.y(), h[3].ToPoint().x(), h[3].ToPoint().y(),
                       nLine, nFill, 0);
        break;
    }
}
