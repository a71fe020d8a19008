#include "shapes/core/CubicConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
double Cross(const CDoublePoint& a, const CDoublePoint& b)
{
    return a.x * b.y - a.y * b.x;
}

CDoublePoint CubicAt(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                     const CDoublePoint& p3, double t)
{
    const double u = 1.0 - t;
    return p0 * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + p3 * (t * t * t);
}

// Squared distance from a point to the line through a and b (to a when they coincide).
double LineDistanceSquared(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
{
    const CDoublePoint d = b - a;
    const double len2 = d.GetLengthSquared();
    if (len2 == 0.0)
    {
        return p.GetDistanceSquared(a);
    }
    const double c = Cross(p - a, d);
    return c * c / len2;
}

void Convert(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& p3,
             double k, int nDepth, std::vector<SSwfCurvePiece>& out);

void SplitAndConvert(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                     const CDoublePoint& p3, double t, double k, int nDepth, std::vector<SSwfCurvePiece>& out)
{
    const double u = 1.0 - t;
    const CDoublePoint q0 = p0 * u + c1 * t, q1 = c1 * u + c2 * t, q2 = c2 * u + p3 * t;
    const CDoublePoint r0 = q0 * u + q1 * t, r1 = q1 * u + q2 * t;
    const CDoublePoint m = r0 * u + r1 * t;
    Convert(p0, q0, r0, m, k, nDepth + 1, out);
    Convert(m, r1, q2, p3, k, nDepth + 1, out);
}

void Convert(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& p3,
             double k, int nDepth, std::vector<SSwfCurvePiece>& out)
{
    const QPoint i0 = p0.ToPoint(), i1 = c1.ToPoint(), i2 = c2.ToPoint(), i3 = p3.ToPoint();
    if ((i0 == i1 && (i2 == i3 || i1 == i2)) || (i1 == i2 && i2 == i3))
    {
        out.push_back({true, p0, p0, p3});
        return;
    }
    if (i0 == i3 && i1 == i2)
    {
        // A loop: out to the far point at t = 0.5 and back.
        const CDoublePoint far = ((p0 + c1 * 3.0) / 4.0).Rounded();
        out.push_back({true, p0, p0, far});
        out.push_back({true, far, far, p3});
        return;
    }
    if (nDepth > 3)
    {
        out.push_back({false, p0, ((c1 + c2) * 3.0 - (p0 + p3)) / 4.0, p3});
        return;
    }
    const double d2 = p0.GetDistanceSquared(p3);
    const double k2 = k * k;
    const double theta = std::max(d2 * k2 / 262144.0, 4.0);
    if (LineDistanceSquared(c1, p0, p3) * k2 < theta && LineDistanceSquared(c2, p0, p3) * k2 < theta &&
        c1.GetDistanceSquared(p0) <= d2 * k2 && c1.GetDistanceSquared(p3) <= d2 * k2 &&
        c2.GetDistanceSquared(p0) <= d2 * k2 && c2.GetDistanceSquared(p3) <= d2 * k2)
    {
        out.push_back({true, p0, p0, p3});
        return;
    }
    // The quadratic's control point: where the two end tangents meet.
    const CDoublePoint chord = p3 - p0;
    if (Cross(c1 - p0, chord) * Cross(c2 - p0, chord) < 0.0)
    {
        SplitAndConvert(p0, c1, c2, p3, 0.5, k, nDepth, out); // an S curve
        return;
    }
    CDoublePoint q;
    if (i0 == i1)
    {
        q = c2;
    }
    else if (i2 == i3)
    {
        q = c1;
    }
    else
    {
        const CDoublePoint a = c1 - p0;
        const CDoublePoint b = p3 - c2;
        const double den = Cross(a, b);
        bool bOk = std::fabs(den) >= 1e-10;
        double s = 0.0, u = 0.0;
        if (bOk)
        {
            s = Cross(chord, b) / den;
            q = p0 + a * s;
            if (!IsWithinTolerance(b.x))
            {
                u = (p3.x - q.x) / b.x;
            }
            else if (!IsWithinTolerance(b.y))
            {
                u = (p3.y - q.y) / b.y;
            }
            else
            {
                bOk = false;
            }
        }
        if (!bOk || s < 1.0 || u < 1.0)
        {
            SplitAndConvert(p0, c1, c2, p3, 0.5, k, nDepth, out);
            return;
        }
    }
    const int n = 32 >> (nDepth - 1);
    double dWorst = 0.0;
    double tWorst = 0.5;
    for (int i = 1; i < n; ++i)
    {
        const double t = double(i) / n;
        const double u = 1.0 - t;
        const CDoublePoint quad = p0 * (u * u) + q * (2 * t * u) + p3 * (t * t);
        const double e = CubicAt(p0, c1, c2, p3, t).GetDistanceSquared(quad);
        if (e > dWorst)
        {
            dWorst = e;
            tWorst = t;
        }
    }
    if (nDepth * theta > dWorst)
    {
        out.push_back({false, p0, q, p3});
        return;
    }
    SplitAndConvert(p0, c1, c2, p3, tWorst, k, nDepth, out);
}
} // namespace

void ConvertCubicToQuadratics(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                              const CDoublePoint& p3, double dFactor, std::vector<SSwfCurvePiece>& aOut)
{
    Convert(p0, c1, c2, p3, dFactor, 1, aOut);
}
