#include "foundation/NearestPointOnCubic.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDegree = 5;
constexpr int kMaxDepth = 64;
const double kFlatEpsilon = std::ldexp(1.0, -kMaxDepth - 1);

struct SPt
{
    double x;
    double y;
};

CDoublePoint CubicAt(const CDoublePoint* c, double t)
{
    const double u = 1.0 - t;
    const double b0 = u * u * u;
    const double b1 = 3 * u * u * t;
    const double b2 = 3 * u * t * t;
    const double b3 = t * t * t;
    return CDoublePoint(b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
                        b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y);
}

// The degree-5 Bezier w(t) = (B(t) - p) . B'(t) in explicit form: x runs 0..1, y is the dot product.
void ToDistanceBezier(const CDoublePoint& p, const CDoublePoint* v, SPt* w)
{
    static const double kZ[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    SPt c[4];
    SPt d[3];
    for (int i = 0; i < 4; ++i)
    {
        c[i] = {v[i].x - p.x, v[i].y - p.y};
    }
    for (int i = 0; i < 3; ++i)
    {
        d[i] = {(v[i + 1].x - v[i].x) * 3.0, (v[i + 1].y - v[i].y) * 3.0};
    }
    for (int i = 0; i <= kDegree; ++i)
    {
        w[i] = {double(i) / kDegree, 0.0};
    }
    for (int k = 0; k <= kDegree; ++k)
    {
        for (int i = std::max(0, k - 2); i <= std::min(k, 3); ++i)
        {
            const int j = k - i;
            w[i + j].y += (d[j].x * c[i].x + d[j].y * c[i].y) * kZ[j][i];
        }
    }
}

int CrossingCount(const SPt* w)
{
    int nCount = 0;
    bool bOldSign = w[0].y < 0;
    for (int i = 1; i <= kDegree; ++i)
    {
        const bool bSign = w[i].y < 0;
        nCount += bSign != bOldSign ? 1 : 0;
        bOldSign = bSign;
    }
    return nCount;
}

bool IsControlPolygonFlat(const SPt* w)
{
    const double a = w[0].y - w[kDegree].y;
    const double b = w[kDegree].x - w[0].x;
    const double c = w[0].x * w[kDegree].y - w[kDegree].x * w[0].y;
    const double ab2 = a * a + b * b;
    double dAbove = 0.0;
    double dBelow = 0.0;
    for (int i = 1; i < kDegree; ++i)
    {
        const double d = a * w[i].x + b * w[i].y + c;
        const double dScaled = d * d / ab2;
        if (d > 0.0)
        {
            dAbove = std::max(dAbove, dScaled);
        }
        else if (d < 0.0)
        {
            dBelow = std::min(dBelow, -dScaled);
        }
    }
    // Where the lines parallel to the chord through the extreme points cross y = 0.
    const double dInv = 1.0 / -a;
    const double i1 = (c + dAbove) * dInv;
    const double i2 = (c + dBelow) * dInv;
    const double dError = 0.5 * std::fabs(i1 - i2);
    return dError < kFlatEpsilon;
}

double XIntercept(const SPt* w)
{
    const double xnm = w[kDegree].x - w[0].x;
    const double ynm = w[kDegree].y - w[0].y;
    const double det = -ynm;
    return (xnm * w[0].y - ynm * w[0].x) / det;
}

void SplitHalf(const SPt* w, SPt* left, SPt* right)
{
    SPt level[kDegree + 1][kDegree + 1];
    std::copy(w, w + kDegree + 1, level[0]);
    for (int i = 1; i <= kDegree; ++i)
    {
        for (int j = 0; j <= kDegree - i; ++j)
        {
            level[i][j] = {(level[i - 1][j].x + level[i - 1][j + 1].x) / 2,
                           (level[i - 1][j].y + level[i - 1][j + 1].y) / 2};
        }
    }
    for (int i = 0; i <= kDegree; ++i)
    {
        left[i] = level[i][0];
        right[i] = level[kDegree - i][i];
    }
}

int FindRoots(const SPt* w, double* pRoots, int nDepth)
{
    switch (CrossingCount(w))
    {
    case 0:
        return 0;
    case 1:
        if (nDepth >= kMaxDepth)
        {
            pRoots[0] = (w[0].x + w[kDegree].x) / 2;
            return 1;
        }
        if (IsControlPolygonFlat(w))
        {
            pRoots[0] = XIntercept(w);
            return 1;
        }
        break;
    default:
        if (nDepth >= kMaxDepth)
        {
            return 0;
        }
        break;
    }
    SPt left[kDegree + 1];
    SPt right[kDegree + 1];
    SplitHalf(w, left, right);
    const int nLeft = FindRoots(left, pRoots, nDepth + 1);
    return nLeft + FindRoots(right, pRoots + nLeft, nDepth + 1);
}
} // namespace

double NearestPointOnCubic(const CDoublePoint& p, const CDoublePoint* c, double* pT, CDoublePoint* pNearest)
{
    SPt w[kDegree + 1];
    ToDistanceBezier(p, c, w);
    double aCandidates[kDegree + 2];
    aCandidates[0] = 0.0;
    const int nRoots = FindRoots(w, aCandidates + 1, 0);
    aCandidates[nRoots + 1] = 1.0;

    double dBest = -1.0;
    double tBest = 0.0;
    CDoublePoint best;
    for (int i = 0; i < nRoots + 2; ++i)
    {
        const double t = aCandidates[i];
        if (!(t >= 0.0 && t <= 1.0))
        {
            continue;
        }
        const CDoublePoint q = CubicAt(c, t);
        double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (d < 1e-10)
        {
            d = 0.0;
        }
        if (dBest < 0.0 || d < dBest)
        {
            dBest = d;
            tBest = t;
            best = q;
        }
        if (d == 0.0)
        {
            break;
        }
    }
    if (pT)
    {
        *pT = tBest;
    }
    if (pNearest)
    {
        *pNearest = best;
    }
    return dBest;
}
