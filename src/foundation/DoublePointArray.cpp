#include "foundation/DoublePointArray.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <optional>

#include "foundation/Archive.h"
#include "foundation/Easing.h"
#include "foundation/Exceptions.h"
#include "foundation/NearestPointOnCubic.h"

namespace
{
// Subdivision stops here even where flatness is never reached (non-finite or absurdly large
// coordinates from a damaged file); 2^-64 of any real curve is far below a twip.
constexpr int kMaxFlattenDepth = 64;
// A flattened curve has at least its two end points.
constexpr int kFlattenedEnds = 2;

// One de Casteljau level: n points become n - 1.
void ReduceLevel(std::vector<CDoublePoint>& level, double t)
{
    for (size_t i = 1; i < level.size(); ++i)
    {
        level[i - 1] = Lerp(level[i - 1], level[i], t);
    }
    level.pop_back();
}

bool IsFlatCurve(const CDoublePointArray& a, double dTolerance, double dMaxChord, double& dChord,
                 double& dPolygon)
{
    const int n = a.GetSize();
    dPolygon = a.GetPolylineLength();
    dChord = n < 2 ? 0.0 : (a[n - 1] - a[0]).GetLength();
    if (dPolygon == dChord)
    {
        return true;
    }
    if (!std::isfinite(dPolygon) || !std::isfinite(dChord))
    {
        return true; // nothing to gain from splitting a curve with non-finite points
    }
    return dPolygon - dChord <= std::fabs(dTolerance) && dChord <= dMaxChord;
}

double FlattenRecursive(const CDoublePointArray& a, CDoublePointArray& out, double dTolerance,
                        double dMaxChord, double t0, double t1, std::vector<double>* pParameters, int nDepth)
{
    const int n = a.GetSize();
    double dChord;
    double dPolygon;
    bool bFlat = IsFlatCurve(a, dTolerance, dMaxChord, dChord, dPolygon) || nDepth >= kMaxFlattenDepth;
    CDoublePointArray left;
    CDoublePointArray right;
    if (!bFlat)
    {
        a.SplitAt(left, right, 0.5);
        // Halves that collapsed onto an end point cannot get any flatter.
        bool bLeftCollapsed = true;
        bool bRightCollapsed = true;
        for (int i = 1; i < n; ++i)
        {
            bLeftCollapsed = bLeftCollapsed && left[i] == a[0];
            bRightCollapsed = bRightCollapsed && right[i - 1] == a[n - 1];
        }
        bFlat = bLeftCollapsed || bRightCollapsed;
    }
    if (bFlat)
    {
        out.Add(a[0]);
        out.Add(a[n - 1]);
        if (pParameters)
        {
            pParameters->push_back(t0);
            pParameters->push_back(t1);
        }
        return ((n - 2) * dPolygon + 2 * dChord) / n;
    }
    const double tm = (t0 + t1) / 2;
    CDoublePointArray outLeft;
    CDoublePointArray outRight;
    std::vector<double> aLeft;
    std::vector<double> aRight;
    const double dLength = FlattenRecursive(left, outLeft, dTolerance, dMaxChord, t0, tm,
                                            pParameters ? &aLeft : nullptr, nDepth + 1) +
                           FlattenRecursive(right, outRight, dTolerance, dMaxChord, tm, t1,
                                            pParameters ? &aRight : nullptr, nDepth + 1);
    out.Append(outLeft);
    for (int i = 1; i < outRight.GetSize(); ++i)
    {
        out.Add(outRight[i]);
    }
    if (pParameters)
    {
        pParameters->insert(pParameters->end(), aLeft.begin(), aLeft.end());
        pParameters->insert(pParameters->end(), aRight.begin() + 1, aRight.end());
    }
    return dLength;
}
} // namespace

CDoublePoint Lerp(const CDoublePoint& p, const CDoublePoint& q, double t)
{
    return q * t + p * (1.0 - t);
}

double ClampParameter(double t)
{
    if (t >= 1.0)
    {
        return 1.0;
    }
    return t > 0.0 ? t : 0.0;
}

// ---- Array ----

const CDoublePoint& CDoublePointArray::At(int i) const
{
    if (i < 0 || i >= GetSize())
    {
        throw CInvalidArgException();
    }
    return m_aPoints[static_cast<size_t>(i)];
}

CDoublePoint& CDoublePointArray::At(int i)
{
    if (i < 0 || i >= GetSize())
    {
        throw CInvalidArgException();
    }
    return m_aPoints[static_cast<size_t>(i)];
}

int CDoublePointArray::Add(const CDoublePoint& pt)
{
    m_aPoints.push_back(pt);
    return GetSize() - 1;
}

void CDoublePointArray::InsertAt(int nIndex, const CDoublePoint& pt)
{
    if (nIndex < 0 || nIndex > GetSize())
    {
        throw CInvalidArgException();
    }
    m_aPoints.insert(m_aPoints.begin() + nIndex, pt);
}

void CDoublePointArray::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize())
    {
        throw CInvalidArgException();
    }
    m_aPoints.erase(m_aPoints.begin() + nIndex, m_aPoints.begin() + nIndex + nCount);
}

void CDoublePointArray::SetSize(int nSize)
{
    if (nSize < 0)
    {
        throw CInvalidArgException();
    }
    m_aPoints.resize(static_cast<size_t>(nSize));
}

int CDoublePointArray::Append(const CDoublePointArray& other)
{
    if (&other == this)
    {
        throw CInvalidArgException();
    }
    const int nOld = GetSize();
    m_aPoints.insert(m_aPoints.end(), other.m_aPoints.begin(), other.m_aPoints.end());
    return nOld;
}

void CDoublePointArray::Copy(const CDoublePointArray& other)
{
    if (&other != this)
    {
        m_aPoints = other.m_aPoints;
    }
}

void CDoublePointArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(m_aPoints.size());
        for (const CDoublePoint& pt : m_aPoints)
        {
            ar << pt;
        }
        return;
    }
    const uint64_t nCount = ar.ReadCount(2 * sizeof(double));
    m_aPoints.resize(nCount);
    for (CDoublePoint& pt : m_aPoints)
    {
        ar >> pt;
    }
}

// ---- Polylines ----

CDoubleRect CDoublePointArray::GetBounds() const
{
    if (m_aPoints.empty())
    {
        return CDoubleRect(2147483647.0, 2147483647.0, -2147483648.0, -2147483648.0);
    }
    CDoubleRect rc;
    rc.BoundsOfPoints(m_aPoints.data(), GetSize());
    return rc;
}

double CDoublePointArray::GetPolylineLength() const
{
    double dLength = 0.0;
    for (size_t i = 1; i < m_aPoints.size(); ++i)
    {
        dLength += (m_aPoints[i] - m_aPoints[i - 1]).GetLength();
    }
    return dLength;
}

bool CDoublePointArray::IsConvex(bool bStrict) const
{
    const int n = GetSize();
    if (n <= 3)
    {
        return true;
    }
    int nLastTurn = 0;
    for (int i = 0; i < n; ++i)
    {
        const int s = m_aPoints[i].GetSide(m_aPoints[(i + 1) % n], m_aPoints[(i + 2) % n]);
        if (s == 0)
        {
            if (bStrict)
            {
                return false;
            }
            continue;
        }
        if (nLastTurn != 0 && s != nLastTurn)
        {
            return false;
        }
        nLastTurn = s;
    }
    return true;
}

namespace
{
// The length along a polyline at each of its points.
void CumulativeLengths(const std::vector<CDoublePoint>& aPoints, std::vector<double>& aLength)
{
    const size_t n = aPoints.size();
    aLength.assign(n, 0.0);
    for (size_t i = 1; i < n; ++i)
    {
        aLength[i] = aLength[i - 1] + (aPoints[i] - aPoints[i - 1]).GetLength();
    }
}

// PointAtLengthFraction on a polyline of at least two points whose cumulative lengths are known.
CDoublePoint PointAtLength(const std::vector<CDoublePoint>& aPoints, const std::vector<double>& aLength,
                           double dFraction, CDoublePoint* pDirection, const std::vector<double>* pValues,
                           double* pValue)
{
    const int n = static_cast<int>(aPoints.size());
    dFraction = ClampParameter(dFraction);
    const double dTarget = dFraction * aLength[n - 1];
    int d = 1;
    while (d < n && !(aLength[d] >= dTarget))
    {
        ++d;
    }
    if (d == n)
    {
        return CDoublePoint();
    }
    const double u =
        aLength[d] != aLength[d - 1] ? (dTarget - aLength[d - 1]) / (aLength[d] - aLength[d - 1]) : 0.0;
    if (pValues && pValue && static_cast<int>(pValues->size()) >= n)
    {
        *pValue = (1 - u) * (*pValues)[d - 1] + u * (*pValues)[d];
    }
    if (pDirection)
    {
        if (dTarget == 0.0)
        {
            *pDirection = aPoints[1] - aPoints[0];
        }
        else if (aLength[d] == dTarget && d < n - 1)
        {
            // On an inner vertex: the bisector of the two segments meeting there.
            CDoublePoint a = aPoints[d + 1] - aPoints[d];
            CDoublePoint b = aPoints[d] - aPoints[d - 1];
            a.Normalize();
            b.Normalize();
            *pDirection = a + b;
        }
        else
        {
            *pDirection = aPoints[d] - aPoints[d - 1];
        }
    }
    return Lerp(aPoints[d - 1], aPoints[d], u);
}
} // namespace

CDoublePoint CDoublePointArray::PointAtLengthFraction(double dFraction, CDoublePoint* pDirection,
                                                      const std::vector<double>* pValues,
                                                      double* pValue) const
{
    const int n = GetSize();
    if (n == 0)
    {
        return CDoublePoint();
    }
    if (n == 1)
    {
        return m_aPoints[0];
    }
    std::vector<double> aLength;
    CumulativeLengths(m_aPoints, aLength);
    return PointAtLength(m_aPoints, aLength, dFraction, pDirection, pValues, pValue);
}

// ---- Bezier curves ----

namespace
{
// Scratch room for the points of a curve being evaluated: on the stack for the curves the program
// draws and moves along (a cubic has four points), on the heap beyond that.
class CScratchPoints
{
public:
    CScratchPoints(const CDoublePoint* p, int n)
    {
        if (n > kSmall)
        {
            m_aLarge.assign(p, p + n);
            m_p = m_aLarge.data();
        }
        else
        {
            std::copy(p, p + n, m_aSmall);
        }
    }
    CScratchPoints(const CScratchPoints&) = delete;
    CScratchPoints& operator=(const CScratchPoints&) = delete;
    CDoublePoint& operator[](int i) { return m_p[i]; }

private:
    static constexpr int kSmall = 8;
    CDoublePoint m_aSmall[kSmall];
    std::vector<CDoublePoint> m_aLarge;
    CDoublePoint* m_p = m_aSmall;
};

// GetPointAt on n points (at least two) with t clamped: de Casteljau's levels in place.
CDoublePoint PointOfCurve(CScratchPoints& level, int n, double t, CDoublePoint* pTangent)
{
    for (int m = n; m > 2; --m)
    {
        for (int i = 1; i < m; ++i)
        {
            level[i - 1] = Lerp(level[i - 1], level[i], t);
        }
    }
    if (pTangent)
    {
        *pTangent = level[1] - level[0];
    }
    return Lerp(level[0], level[1], t);
}
} // namespace

CDoublePoint CDoublePointArray::GetPointAt(double t, CDoublePoint* pTangent) const
{
    t = ClampParameter(t);
    const int n = GetSize();
    if (n == 0)
    {
        return CDoublePoint();
    }
    if (n == 1)
    {
        return m_aPoints[0];
    }
    CScratchPoints level(m_aPoints.data(), n);
    return PointOfCurve(level, n, t, pTangent);
}

CDoublePoint CDoublePointArray::GetDerivativeAt(int nOrder, double t, CDoublePoint* pTangent) const
{
    if (nOrder < 0 || nOrder >= GetSize())
    {
        return CDoublePoint();
    }
    CScratchPoints hodograph(m_aPoints.data(), GetSize());
    int m = GetSize();
    for (int k = 0; k < nOrder; ++k, --m)
    {
        for (int j = 0; j < m - 1; ++j)
        {
            hodograph[j] = (hodograph[j + 1] - hodograph[j]) * double(m - 1);
        }
    }
    if (m == 1)
    {
        return hodograph[0];
    }
    return PointOfCurve(hodograph, m, ClampParameter(t), pTangent);
}

bool CDoublePointArray::SplitAt(CDoublePointArray& left, CDoublePointArray& right, double t) const
{
    if (m_aPoints.empty())
    {
        return false;
    }
    t = ClampParameter(t);
    std::vector<CDoublePoint> level(m_aPoints);
    std::vector<CDoublePoint> aRight(level.size());
    size_t nRight = level.size();
    while (!level.empty())
    {
        left.m_aPoints.push_back(level.front());
        aRight[--nRight] = level.back();
        ReduceLevel(level, t);
    }
    right.m_aPoints.insert(right.m_aPoints.begin(), aRight.begin(), aRight.end());
    return true;
}

bool CDoublePointArray::GetSubCurve(CDoublePointArray& out, double t1, double t2) const
{
    t1 = ClampParameter(t1);
    t2 = ClampParameter(t2);
    if (t2 <= t1 || m_aPoints.empty())
    {
        return false;
    }
    if (t2 < 1.0)
    {
        CDoublePointArray a;
        CDoublePointArray b;
        SplitAt(a, b, t2);
        if (t1 > 0.0)
        {
            CDoublePointArray discard;
            a.SplitAt(discard, out, t1 / t2);
        }
        else
        {
            out.Append(a);
        }
    }
    else if (t1 > 0.0)
    {
        CDoublePointArray discard;
        SplitAt(discard, out, t1);
    }
    else
    {
        out.Append(*this);
    }
    return true;
}

bool CDoublePointArray::IsFlat(double dTolerance, double dMaxChord) const
{
    double dChord;
    double dPolygon;
    return IsFlatCurve(*this, dTolerance, dMaxChord, dChord, dPolygon);
}

double CDoublePointArray::Flatten(CDoublePointArray& out, double dTolerance, std::vector<double>* pParameters,
                                  double dMaxChord) const
{
    if (GetSize() < 2)
    {
        out.Append(*this);
        return 0.0;
    }
    double t0 = 0.0;
    double t1 = 1.0;
    if (pParameters && !pParameters->empty())
    {
        t0 = pParameters->front();
        t1 = pParameters->back();
    }
    std::vector<double> aParameters;
    const double dLength =
        FlattenRecursive(*this, out, dTolerance, dMaxChord, t0, t1, pParameters ? &aParameters : nullptr, 0);
    if (pParameters)
    {
        *pParameters = std::move(aParameters);
    }
    return dLength;
}

double CDoublePointArray::GetCurveLength(double dTolerance) const
{
    CDoublePointArray polyline;
    Flatten(polyline, dTolerance, nullptr, DBL_MAX);
    return polyline.GetPolylineLength();
}

double CDoublePointArray::FindNearestPoint(const CDoublePoint& pt, double* pT, CDoublePoint* pNearest) const
{
    const CDoublePoint* p = m_aPoints.data();
    switch (GetSize())
    {
    case 2:
        return NearestPointOnSegment(pt, p[0], p[1], pT, pNearest);
    case 3:
    {
        const CDoublePoint cubic[4] = {p[0], (p[0] + p[1] * 2.0) / 3.0, (p[2] + p[1] * 2.0) / 3.0, p[2]};
        return NearestPointOnCubic(pt, cubic, pT, pNearest);
    }
    case 4:
        return NearestPointOnCubic(pt, p, pT, pNearest);
    default:
        return -1.0;
    }
}

// ---- Motion paths ----

void CDoublePointArray::GetMotionPathPoint(CDoublePoint& out, const SMotionRequest& r, CDoublePoint* pTangent,
                                           double* pParameter) const
{
    double g = ComputeEasedProgress(r.m_dFrame, r.m_dCount, r.m_bLastFrameReachesEnd, r.m_dEasing,
                                    r.m_bEaseIn, r.m_bEaseOut);
    if (r.m_bReverse)
    {
        g = 1.0 - g;
    }
    const int n = GetSize();
    if (g == 1.0 || g == 0.0)
    {
        // The ends need two points for their tangent, asked for or not.
        const CDoublePoint tangent = g == 1.0 ? At(n - 1) - At(n - 2) : At(1) - At(0);
        out = g == 1.0 ? At(n - 1) : At(0);
        if (pTangent)
        {
            *pTangent = tangent;
        }
        return;
    }
    if (!r.m_bConstantSpeed || n < 3)
    {
        if (pParameter)
        {
            *pParameter = g;
        }
        out = GetPointAt(g, pTangent);
        return;
    }
    // A request without a kept flattening flattens into its own, made only then.
    std::optional<SFlattenedMotion> local;
    SFlattenedMotion& flat = r.m_pFlattened ? *r.m_pFlattened : local.emplace();
    if (flat.m_aLength.empty())
    {
        flat.m_polyline.RemoveAll();
        // Room for both ends first: a path flat at once (a straight motion) is flattened with one
        // allocation instead of growing from one point to two.
        flat.m_polyline.Reserve(kFlattenedEnds);
        Flatten(flat.m_polyline, r.m_dFlattenTolerance, nullptr, DBL_MAX);
        CumulativeLengths(flat.m_polyline.m_aPoints, flat.m_aLength);
    }
    const CDoublePoint q =
        flat.m_polyline.GetSize() < 2
            ? flat.m_polyline.PointAtLengthFraction(g)
            : PointAtLength(flat.m_polyline.m_aPoints, flat.m_aLength, g, nullptr, nullptr, nullptr);
    double t = g;
    out = q;
    // Curves of more than four points have no nearest-point search: the polyline point stands.
    FindNearestPoint(q, &t, &out);
    if (pTangent)
    {
        *pTangent = GetDerivativeAt(1, t);
    }
    if (pParameter)
    {
        *pParameter = t;
    }
}
