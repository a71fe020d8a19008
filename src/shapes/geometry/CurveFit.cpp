#include "shapes/geometry/CurveFit.h"

#include <cfloat>
#include <cmath>

#include "foundation/DrawContext.h"
#include "foundation/NearestPointOnCubic.h"

// ---- Bezier helpers ----

CDoublePoint BezierPoint(const CDoublePoint* p, double t)
{
    const double u = 1.0 - t;
    return p[0] * (u * u * u) + p[1] * (3.0 * t * u * u) + p[2] * (3.0 * t * t * u) + p[3] * (t * t * t);
}

CDoublePoint BezierDerivative(const CDoublePoint* p, double t)
{
    const double u = 1.0 - t;
    return ((p[1] - p[0]) * (u * u) + (p[2] - p[1]) * (2.0 * t * u) + (p[3] - p[2]) * (t * t)) * 3.0;
}

CDoublePoint BezierSecondDerivative(const CDoublePoint* p, double t)
{
    const double u = 1.0 - t;
    return ((p[2] - p[1] * 2.0 + p[0]) * u + (p[3] - p[2] * 2.0 + p[1]) * t) * 6.0;
}

CDoublePoint ScalePoint(const CDoublePoint& pt, double dFactor)
{
    return pt.IsUnset() ? pt : CDoublePoint(pt.x * dFactor, pt.y * dFactor);
}

bool ParameterizeByDistance(const CDoublePoint* pPoints, int nCount, double dExponent,
                            std::vector<double>& aOut)
{
    if (nCount < 2)
    {
        return false;
    }
    aOut.assign(size_t(nCount), 0.0);
    for (int i = 1; i < nCount; ++i)
    {
        const CDoublePoint& a = pPoints[i - 1];
        const CDoublePoint& b = pPoints[i];
        const double d2 = a.GetDistanceSquared(b);
        const double dStep = (a == b || IsWithinTolerance(d2)) ? 0.0 : std::pow(std::sqrt(d2), dExponent);
        aOut[size_t(i)] = aOut[size_t(i - 1)] + dStep;
    }
    const double dLast = aOut.back();
    for (double& u : aOut)
    {
        u = IsWithinTolerance(dLast) ? 0.0 : u / dLast;
    }
    return true;
}

double NearestPointOnBezier(const CDoublePoint& pt, const CDoublePoint* pControls, double* pT,
                            CDoublePoint* pNearest)
{
    return NearestPointOnCubic(pt, pControls, pT, pNearest);
}

// ---- Fitting ----

namespace
{
constexpr int kMaxIterations = 50;

// Sum of squared distances of the interior points to the curve at their parameters.
double FitError(const CDoublePoint* p, const double* u, int n, const CDoublePoint* bez)
{
    double dSum = 0.0;
    for (int i = 1; i + 1 < n; ++i)
    {
        const double d = BezierPoint(bez, u[i]).GetDistanceSquared(p[i]);
        dSum += IsWithinTolerance(d) ? 0.0 : d;
    }
    return dSum;
}

void LeastSquares(const CDoublePoint* p, const double* u, int n, CDoublePoint* bez)
{
    double c11 = 0.0, c12 = 0.0, c22 = 0.0;
    CDoublePoint x1, x2;
    for (int i = 0; i < n; ++i)
    {
        const double t = u[i];
        const double s = 1.0 - t;
        const double a1 = 3.0 * t * s * s;
        const double a2 = 3.0 * t * t * s;
        const CDoublePoint r = p[i] - bez[0] * (s * s * s) - bez[3] * (t * t * t);
        c11 += a1 * a1;
        c12 += a1 * a2;
        c22 += a2 * a2;
        x1 += r * a1;
        x2 += r * a2;
    }
    const double det = c11 * c22 - c12 * c12;
    if (std::fabs(det) < 1e-10)
    {
        // No information about the inner points (all parameters alike): the chord's thirds, rather
        // than control points flung towards the origin by a huge inverse determinant.
        bez[1] = bez[0] + (bez[3] - bez[0]) / 3.0;
        bez[2] = bez[0] + (bez[3] - bez[0]) * (2.0 / 3.0);
        return;
    }
    const double inv = 1.0 / det;
    bez[1] = (x1 * c22 - x2 * c12) * inv;
    bez[2] = (x2 * c11 - x1 * c12) * inv;
}

CDoublePoint ProjectOntoLine(const CDoublePoint& pt, const CDoublePoint& origin,
                             const CDoublePoint& direction)
{
    const double d2 = direction.GetLengthSquared();
    if (IsWithinTolerance(d2))
    {
        return pt;
    }
    return origin + direction * ((pt - origin).Dot(direction) / d2);
}

// Safeguarded Newton step on f(u) = (Q(u) - P) . Q'(u) for one interior parameter.
double ImproveParameter(const CDoublePoint* bez, const CDoublePoint& pt, double u)
{
    double lo = 0.0;
    double hi = 1.0;
    for (int nStep = 0; nStep < 64; ++nStep)
    {
        const CDoublePoint diff = BezierPoint(bez, u) - pt;
        const CDoublePoint d1 = BezierDerivative(bez, u);
        const CDoublePoint d2 = BezierSecondDerivative(bez, u);
        double dLen2 = d1.GetLengthSquared();
        dLen2 = IsWithinTolerance(dLen2) ? 0.0 : dLen2;
        const double f = diff.Dot(d1);
        const double fp = dLen2 + diff.Dot(d2);
        if (IsWithinTolerance(fp))
        {
            (f > 0.0 ? hi : lo) = u;
            u = (lo + hi) / 2.0;
        }
        else
        {
            const double d = f / fp;
            (d > 0.0 ? hi : lo) = u;
            u -= d;
            if ((d > 0.0 && u <= lo) || (d <= 0.0 && u >= hi))
            {
                u = (lo + hi) / 2.0;
            }
        }
        if (IsNearlyEqual(u, lo) || IsNearlyEqual(u, hi))
        {
            break;
        }
    }
    return u;
}

void FitSingleCubic(const CDoublePoint* p, std::vector<double>& u, int n, const CDoublePoint& t0,
                    const CDoublePoint& t1, CDoublePoint* bez)
{
    if (n < 4)
    {
        // Too few points to pin two control points: each gap gets two more at its thirds.
        std::vector<CDoublePoint> aDense;
        std::vector<double> aDenseU;
        for (int i = 0; i + 1 < n; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                aDense.push_back(p[i] + (p[i + 1] - p[i]) * (k / 3.0));
                aDenseU.push_back(u[size_t(i)] + (u[size_t(i + 1)] - u[size_t(i)]) * (k / 3.0));
            }
        }
        aDense.push_back(p[n - 1]);
        aDenseU.push_back(u[size_t(n - 1)]);
        FitSingleCubic(aDense.data(), aDenseU, int(aDense.size()), t0, t1, bez);
        for (int i = 0; i < n; ++i)
        {
            u[size_t(i)] = aDenseU[size_t(3 * i)];
        }
        return;
    }
    CDoublePoint best[4];
    double dPrevious = DBL_MAX;
    for (int nIteration = 0; nIteration < kMaxIterations; ++nIteration)
    {
        bez[0] = p[0];
        bez[3] = p[n - 1];
        LeastSquares(p, u.data(), n, bez);
        if (!IsWithinTolerance(t0.GetLengthSquared()))
        {
            bez[1] = ProjectOntoLine(bez[1], bez[0], t0);
        }
        if (!IsWithinTolerance(t1.GetLengthSquared()))
        {
            bez[2] = ProjectOntoLine(bez[2], bez[3], t1);
        }
        const double dError = FitError(p, u.data(), n, bez);
        if (dError >= dPrevious)
        {
            std::copy(best, best + 4, bez); // the previous fit was the better one
            return;
        }
        dPrevious = dError;
        std::copy(bez, bez + 4, best);
        if (n < 5)
        {
            return;
        }
        for (int i = 1; i + 1 < n; ++i)
        {
            u[size_t(i)] = ImproveParameter(bez, p[i], u[size_t(i)]);
        }
    }
}
} // namespace

int FitCurve(const CDoublePoint* pPoints, int nCount, std::vector<CDoublePoint>& aOut,
             std::vector<int>& aFlags, int nInsertAt, double dTolerance, const CDoublePoint& startTangent,
             const CDoublePoint& endTangent)
{
    if (nCount < 3)
    {
        return 0;
    }
    std::vector<double> u;
    ParameterizeByDistance(pPoints, nCount, 0.5, u);
    CDoublePoint bez[4];
    FitSingleCubic(pPoints, u, nCount, startTangent, endTangent, bez);
    double dWorst = 0.0;
    int nSplit = 0;
    for (int i = 1; i + 1 < nCount; ++i)
    {
        const double d = BezierPoint(bez, u[size_t(i)]).GetDistanceSquared(pPoints[i]);
        if (!IsWithinTolerance(d) && d > dWorst)
        {
            dWorst = d;
            nSplit = i;
        }
    }
    if (nSplit > 0 && dWorst > dTolerance)
    {
        aOut.insert(aOut.begin() + nInsertAt, pPoints[nSplit]);
        aFlags.insert(aFlags.begin() + nInsertAt, 1);
        const CDoublePoint tangent = pPoints[nSplit + 1] - pPoints[nSplit - 1];
        const int nLeft =
            FitCurve(pPoints, nSplit + 1, aOut, aFlags, nInsertAt, dTolerance, startTangent, tangent);
        const int nRight = FitCurve(pPoints + nSplit, nCount - nSplit, aOut, aFlags, nInsertAt + nLeft + 1,
                                    dTolerance, tangent, endTangent);
        return nLeft + nRight + 1;
    }
    aOut.insert(aOut.begin() + nInsertAt, {bez[1].Rounded(), bez[2].Rounded()});
    aFlags.insert(aFlags.begin() + nInsertAt, {0, 0});
    return 2;
}

// ---- Drawing ----

void DrawQuadraticTo(CDrawContext& dc, const CDoublePoint& control, const CDoublePoint& end)
{
    const QPoint c0 = dc.GetCurrentPosition();
    const CDoublePoint p0(c0.x(), c0.y());
    dc.PolyBezierTo(((p0 + control * 2.0) / 3.0).ToPoint(), ((end + control * 2.0) / 3.0).ToPoint(),
                    end.ToPoint());
}

void DrawCubicTo(CDrawContext& dc, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end)
{
    dc.PolyBezierTo(c1.ToPoint(), c2.ToPoint(), end.ToPoint());
}
