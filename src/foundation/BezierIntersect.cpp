// Curve/curve intersection by recursive subdivision, ray crossings and hit tests of point arrays.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/DoublePointArray.h"
#include "foundation/Exceptions.h"

namespace
{
// Crossing counts stop subdividing here even when a piece never stops straddling the ray (a point
// exactly on the curve, non-finite coordinates); by then a piece is far below a twip.
constexpr int kMaxCrossingDepth = 96;
// Subdivision depth limit of intersections; real geometry needs about 20 (a curve 1e7 twips across).
constexpr int kMaxIntersectDepth = 40;
constexpr int kMaxIntersections = 9;

struct SCubic
{
    CDoublePoint p[4];
};

struct SIntersections
{
    std::vector<double>& tA;
    std::vector<double>& tB;
    CDoublePointArray& pA;
    CDoublePointArray& pB;
    int nCount = 0;
};

SCubic RaiseToCubic(const CDoublePointArray& a)
{
    if (a.GetSize() == 2)
    {
        return {{a[0], (a[0] * 2.0 + a[1]) / 3.0, (a[0] + a[1] * 2.0) / 3.0, a[1]}};
    }
    if (a.GetSize() == 3)
    {
        return {{a[0], (a[0] + a[1] * 2.0) / 3.0, (a[2] + a[1] * 2.0) / 3.0, a[2]}};
    }
    return {{a[0], a[1], a[2], a[3]}};
}

void SplitCubic(const SCubic& c, SCubic& left, SCubic& right)
{
    const CDoublePoint p01 = Lerp(c.p[0], c.p[1], 0.5);
    const CDoublePoint p12 = Lerp(c.p[1], c.p[2], 0.5);
    const CDoublePoint p23 = Lerp(c.p[2], c.p[3], 0.5);
    const CDoublePoint p012 = Lerp(p01, p12, 0.5);
    const CDoublePoint p123 = Lerp(p12, p23, 0.5);
    const CDoublePoint mid = Lerp(p012, p123, 0.5);
    left = {{c.p[0], p01, p012, mid}};
    right = {{mid, p123, p23, c.p[3]}};
}

CDoublePoint CubicPointAt(const SCubic& c, double t)
{
    const CDoublePoint p01 = Lerp(c.p[0], c.p[1], t);
    const CDoublePoint p12 = Lerp(c.p[1], c.p[2], t);
    const CDoublePoint p23 = Lerp(c.p[2], c.p[3], t);
    return Lerp(Lerp(p01, p12, t), Lerp(p12, p23, t), t);
}

void Bounds(const CDoublePoint* p, double& x0, double& y0, double& x1, double& y1)
{
    x0 = x1 = p[0].x;
    y0 = y1 = p[0].y;
    for (int i = 1; i < 4; ++i)
    {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
}

// The bounding boxes of the two control polygons overlap (touching counts).
bool HullsOverlap(const CDoublePoint* a, const CDoublePoint* b)
{
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    Bounds(a, ax0, ay0, ax1, ay1);
    Bounds(b, bx0, by0, bx1, by1);
    return !(bx1 < ax0 || bx0 > ax1 || by1 < ay0 || by0 > ay1);
}

// Halvings after which the cubic lies within 1/16384 of its chord.
int SubdivisionDepth(const SCubic& c)
{
    const CDoublePoint d1 = (c.p[0] - c.p[1] * 2.0 + c.p[2]).Abs();
    const CDoublePoint d2 = (c.p[1] - c.p[2] * 2.0 + c.p[3]).Abs();
    const double l0 = std::max({d1.x, d1.y, d2.x, d2.y});
    if (!std::isfinite(l0) || 1.0 + 0.75 * std::sqrt(2.0) * l0 == 1.0)
    {
        return 0;
    }
    const double dDepth = std::ceil(Log4(l0 * 17377.856254440594));
    return static_cast<int>(std::clamp(dDepth, 0.0, double(kMaxIntersectDepth)));
}

void AddIntersection(SIntersections& out, double ta, double tb, const CDoublePoint& pt)
{
    out.tA.push_back(ta);
    out.tB.push_back(tb);
    out.pA.Add(pt);
    out.pB.Add(pt);
    ++out.nCount;
}

void IntersectRecursive(const SCubic& a, double a0, double a1, int nDepthA, const SCubic& b, double b0,
                        double b1, int nDepthB, SIntersections& out)
{
    if (out.nCount < 0)
    {
        return;
    }
    if (nDepthA < 1 && nDepthB < 1)
    {
        // Both pieces are as good as their chords.
        const CDoublePoint da = a.p[3] - a.p[0];
        const CDoublePoint db = b.p[3] - b.p[0];
        const double det = db.x * da.y - da.x * db.y;
        if (1.0 + det == 1.0)
        {
            return;
        }
        const double sB = (da.x * (b.p[0].y - a.p[0].y) - da.y * (b.p[0].x - a.p[0].x)) / det;
        const double sA = (db.x * (b.p[0].y - a.p[0].y) - db.y * (b.p[0].x - a.p[0].x)) / det;
        if (!(sA >= 0.0 && sA <= 1.0 && sB >= 0.0 && sB <= 1.0))
        {
            return;
        }
        if (out.nCount < kMaxIntersections)
        {
            AddIntersection(out, a0 + sA * (a1 - a0), b0 + (b1 - b0) * sB,
                            Lerp(CubicPointAt(a, sA), CubicPointAt(b, sB), 0.5));
            return;
        }
        // More crossings than cubics can have: the curves overlap. Nothing is reported.
        const size_t n = out.tA.size() - kMaxIntersections;
        out.tA.resize(n);
        out.tB.resize(n);
        out.pA.SetSize(static_cast<int>(n));
        out.pB.SetSize(static_cast<int>(n));
        out.nCount = -1;
        return;
    }
    SCubic b1h;
    SCubic b2h;
    const double bm = (b0 + b1) / 2;
    if (nDepthA < 1)
    {
        SplitCubic(b, b1h, b2h);
        if (HullsOverlap(a.p, b1h.p))
        {
            IntersectRecursive(a, a0, a1, nDepthA, b1h, b0, bm, nDepthB - 1, out);
        }
        if (HullsOverlap(a.p, b2h.p))
        {
            IntersectRecursive(a, a0, a1, nDepthA, b2h, bm, b1, nDepthB - 1, out);
        }
        return;
    }
    SCubic a1h;
    SCubic a2h;
    SplitCubic(a, a1h, a2h);
    const double am = (a0 + a1) / 2;
    if (nDepthB < 1)
    {
        if (HullsOverlap(a1h.p, b.p))
        {
            IntersectRecursive(a1h, a0, am, nDepthA - 1, b, b0, b1, nDepthB, out);
        }
        if (HullsOverlap(a2h.p, b.p))
        {
            IntersectRecursive(a2h, am, a1, nDepthA - 1, b, b0, b1, nDepthB, out);
        }
        return;
    }
    SplitCubic(b, b1h, b2h);
    const struct
    {
        const SCubic& a;
        double a0, a1;
        const SCubic& b;
        double b0, b1;
    } pairs[] = {{a1h, a0, am, b1h, b0, bm},
                 {a2h, am, a1, b1h, b0, bm},
                 {a1h, a0, am, b2h, bm, b1},
                 {a2h, am, a1, b2h, bm, b1}};
    for (const auto& pr : pairs)
    {
        if (HullsOverlap(pr.a.p, pr.b.p))
        {
            IntersectRecursive(pr.a, pr.a0, pr.a1, nDepthA - 1, pr.b, pr.b0, pr.b1, nDepthB - 1, out);
        }
    }
}

bool IsSameCurve(const CDoublePointArray& a, const CDoublePointArray& b)
{
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), sizeof(CDoublePoint) * static_cast<size_t>(a.GetSize())) ==
               0;
}

bool IsReversedCurve(const CDoublePointArray& a, const CDoublePointArray& b)
{
    const int n = a.GetSize();
    if (n != b.GetSize())
    {
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        if (a[i] != b[n - 1 - i])
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool CDoublePointArray::HullsOverlap(const CDoublePointArray& other) const
{
    if (GetSize() < 4 || other.GetSize() < 4)
    {
        throw CInvalidArgException();
    }
    return ::HullsOverlap(GetData(), other.GetData());
}

int CDoublePointArray::Intersect(const CDoublePointArray& other, std::vector<double>& tThis,
                                 std::vector<double>& tOther, CDoublePointArray& ptsThis,
                                 CDoublePointArray& ptsOther, bool bCheckEnds) const
{
    const int n = GetSize();
    const bool bSame = n > 0 && IsSameCurve(*this, other);
    if (n > 0 && (bSame || IsReversedCurve(*this, other)))
    {
        tThis.insert(tThis.end(), {0.0, 1.0});
        tOther.insert(tOther.end(), {bSame ? 0.0 : 1.0, bSame ? 1.0 : 0.0});
        for (CDoublePointArray* p : {&ptsThis, &ptsOther})
        {
            p->Add(At(0));
            p->Add(At(n - 1));
        }
        return 2;
    }
    auto bUsable = [](const CDoublePointArray& c) { return c.GetSize() >= 2 && c.GetSize() <= 4; };
    if (!bUsable(*this) || !bUsable(other))
    {
        return 0;
    }
    const SCubic a = RaiseToCubic(*this);
    const SCubic b = RaiseToCubic(other);
    if (!::HullsOverlap(a.p, b.p))
    {
        return 0;
    }
    SIntersections out{tThis, tOther, ptsThis, ptsOther};
    IntersectRecursive(a, 0.0, 1.0, SubdivisionDepth(a), b, 0.0, 1.0, SubdivisionDepth(b), out);
    if (out.nCount < 0)
    {
        out.nCount = 0;
    }
    if (!bCheckEnds || out.nCount != 0)
    {
        return out.nCount;
    }
    // Curves that only meet at an end point within about 0.7 units: squared distances below 0.5.
    const int m = other.GetSize();
    const struct
    {
        const CDoublePointArray& curve;
        const CDoublePoint& pt;
        bool bOnThis;
        double tFixed;
    } ends[2][2] = {{{*this, other[0], true, 0.0}, {other, At(0), false, 0.0}},
                    {{*this, other[m - 1], true, 1.0}, {other, At(n - 1), false, 1.0}}};
    for (const auto& end : ends)
    {
        for (const auto& e : end)
        {
            double t = 0.0;
            const double d = e.curve.FindNearestPoint(e.pt, &t, nullptr);
            if (d >= 0.0 && d < 0.5)
            {
                const double ta = e.bOnThis ? t : e.tFixed;
                const double tb = e.bOnThis ? e.tFixed : t;
                AddIntersection(out, ta, tb, Lerp(GetPointAt(ta), other.GetPointAt(tb), 0.5));
                break;
            }
        }
    }
    return out.nCount;
}

int CDoublePointArray::FindSelfIntersections(std::vector<double>& t, CDoublePointArray& pts) const
{
    if (IsConvex(false))
    {
        return 0; // lines and quadratics never cross themselves
    }
    CDoublePointArray left;
    CDoublePointArray right;
    SplitAt(left, right, 0.5);
    std::vector<double> tL;
    std::vector<double> tR;
    CDoublePointArray pL;
    CDoublePointArray pR;
    const int n = left.Intersect(right, tL, tR, pL, pR, true);
    int nAdded = 0;
    for (int i = 0; i < n; ++i)
    {
        // The junction of the halves (tL = 1) is where they meet by construction, not a crossing.
        if (tL[i] > 0.0 && tL[i] < 1.0)
        {
            t.push_back(tL[i] * 0.5);
            t.push_back(tR[i] * 0.5 + 0.5);
            pts.Add(pL[i]);
            pts.Add(pR[i]);
            nAdded += 2;
        }
    }
    return nAdded;
}

int CDoublePointArray::CountCrossings(const CDoublePoint& pt, bool bSigned) const
{
    return CountCrossingsAtDepth(pt, bSigned, 0);
}

int CDoublePointArray::CountCrossingsAtDepth(const CDoublePoint& pt, bool bSigned, int nDepth) const
{
    const CDoubleRect b = GetBounds();
    // Half-open in y, so that an end point shared by two pieces is counted once.
    if (b.right <= pt.x || b.top > pt.y || b.bottom <= pt.y)
    {
        return 0;
    }
    const bool bFlat = GetSize() < 3 || IsFlat(0.5, DBL_MAX) || nDepth >= kMaxCrossingDepth;
    if (bFlat && b.left >= pt.x)
    {
        return (bSigned && At(GetSize() - 1).y < At(0).y) ? -1 : 1;
    }
    if (nDepth >= kMaxCrossingDepth)
    {
        return 0;
    }
    CDoublePointArray left;
    CDoublePointArray right;
    SplitAt(left, right, 0.5);
    return right.CountCrossingsAtDepth(pt, bSigned, nDepth + 1) +
           left.CountCrossingsAtDepth(pt, bSigned, nDepth + 1);
}

bool CDoublePointArray::HitTest(const CDoublePoint& pt) const
{
    const int n = GetSize();
    if (n == 0 || n % 4 != 0)
    {
        return false;
    }
    for (int k = 0; k < n; k += 4)
    {
        const CDoublePoint* p = GetData() + k;
        const bool bStraight = p[1] == p[0] && p[2] == p[3];
        const bool bFolded = p[0] == p[3] && p[1] == p[2];
        if (bStraight || bFolded)
        {
            // Three pixels either side of a straight segment.
            if (NearestPointOnSegment(pt, p[0], p[2], nullptr, nullptr) <= 3600.0)
            {
                return true;
            }
        }
        else if (pt.IsInsideConvexPolygon(p, 4))
        {
            return true;
        }
    }
    return false;
}
