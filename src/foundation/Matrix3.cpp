#include "foundation/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CMatrix3, CObject, VERSIONABLE_SCHEMA | CMatrix3::kSchema)

namespace
{
double RowLength(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

double RowAngle(double a, double b)
{
    // Rows along the positive axes, the rows of unturned placements, are answered with the values
    // atan2 gives them: +-0 for (x > 0, +-0), a quarter turn for (+-0, y > 0). The quarter turn is
    // atan2's own, made on first use (a matrix may be read for its angles while statics are made).
    if (b == 0.0 && a > 0.0)
    {
        return b * kRadToDeg;
    }
    if (a == 0.0 && b > 0.0)
    {
        static const double s_dUpRowAngle = std::atan2(1.0, 0.0) * kRadToDeg;
        return s_dUpRowAngle;
    }
    return std::atan2(b, a) * kRadToDeg;
}

// The cosine and sine of an angle in degrees, exact at the quarter turns: cos(90) in radians is
// 6e-17, and a matrix built with it would not save as the one it was made from (a view matrix with
// its axes set to 0 and 90 degrees reads back different from what was written).
CDoublePoint CosSinDegrees(double dAngle)
{
    // The axis angles of an unturned placement, which most placements are, answered first.
    if (dAngle == 0.0)
    {
        return CDoublePoint(1.0, 0.0);
    }
    if (dAngle == 90.0)
    {
        return CDoublePoint(0.0, 1.0);
    }
    const double q = dAngle / 90.0;
    if (q == std::floor(q) && std::abs(q) < 1e9)
    {
        switch ((static_cast<long long>(q) % 4 + 4) % 4)
        {
        case 0:
            return CDoublePoint(1.0, 0.0);
        case 1:
            return CDoublePoint(0.0, 1.0);
        case 2:
            return CDoublePoint(-1.0, 0.0);
        default:
            return CDoublePoint(0.0, -1.0);
        }
    }
    return CDoublePoint(std::cos(dAngle * kDegToRad), std::sin(dAngle * kDegToRad));
}
} // namespace

int WholeTurns(double dAngle)
{
    // No whole turn, and no rounding that could reach one, in the usual range.
    if (dAngle > -179.0 && dAngle <= 180.0)
    {
        return 0;
    }
    return static_cast<int>(std::ceil((dAngle - 180.0) / 360.0));
}

CMatrix3::CMatrix3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                   double m21, double m22)
    : m_a{m00, m01, m02, m10, m11, m12, m20, m21, m22}
{
}

// ---- Coefficients and caches ----

void CMatrix3::Assign(const CMatrix3& other)
{
    if (this == &other)
    {
        return;
    }
    TakeCoefficients(other.m_a);
    if (other.m_bScalesValid)
    {
        m_dScaleX = other.m_dScaleX;
        m_dScaleY = other.m_dScaleY;
        m_bScalesValid = true;
    }
    if (other.m_bAnglesValid)
    {
        m_dAngleX = other.m_dAngleX;
        m_dAngleY = other.m_dAngleY;
        m_bAnglesValid = true;
    }
}

void CMatrix3::SetAll(const double* p, const CDoublePoint* pScales, const CDoublePoint* pAngles)
{
    TakeCoefficients(p);
    if (pScales)
    {
        m_dScaleX = pScales->x;
        m_dScaleY = pScales->y;
        m_bScalesValid = true;
    }
    if (pAngles)
    {
        m_dAngleX = pAngles->x;
        m_dAngleY = pAngles->y;
        m_bAnglesValid = true;
    }
}

void CMatrix3::SetCoefficients(double m00, double m01, double m02, double m10, double m11, double m12,
                               double m20, double m21, double m22)
{
    const double a[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    std::memcpy(m_a, a, sizeof(m_a));
}

void CMatrix3::SetElements(const double* pCoefficients)
{
    std::memcpy(m_a, pCoefficients, sizeof(m_a));
    m_bAnglesValid = m_bScalesValid = false;
}

// ---- Components ----

CDoublePoint CMatrix3::GetScales() const
{
    if (!m_bScalesValid)
    {
        m_dScaleX = RowLength(m_a[0], m_a[1]);
        m_dScaleY = RowLength(m_a[3], m_a[4]);
        m_bScalesValid = true;
    }
    return CDoublePoint(m_dScaleX, m_dScaleY);
}

CDoublePoint CMatrix3::GetAngles() const
{
    if (!m_bAnglesValid)
    {
        const CDoublePoint scales = GetScales();
        // A collapsed axis has no direction: the cache keeps what it had and stays invalid.
        if (!IsWithinTolerance(scales.x) && !IsWithinTolerance(scales.y))
        {
            m_dAngleX = RowAngle(m_a[0], m_a[1]);
            m_dAngleY = RowAngle(m_a[3], m_a[4]);
            m_bAnglesValid = true;
        }
    }
    return CDoublePoint(m_dAngleX, m_dAngleY);
}

void CMatrix3::SetScalesAndAngles(double sx, double sy, double ax, double ay)
{
    const CDoublePoint x = CosSinDegrees(ax);
    const CDoublePoint y = CosSinDegrees(ay);
    m_a[0] = sx * x.x;
    m_a[1] = sx * x.y;
    m_a[3] = sy * y.x;
    m_a[4] = sy * y.y;
    m_dScaleX = sx;
    m_dScaleY = sy;
    m_dAngleX = ax;
    m_dAngleY = ay;
    m_bAnglesValid = m_bScalesValid = true;
}

void CMatrix3::SetComponents(double tx, double ty, double sx, double sy, double ax, double ay)
{
    SetScalesAndAngles(sx, sy, ax, ay);
    m_a[6] = tx;
    m_a[7] = ty;
    m_a[8] = 1.0;
}

void CMatrix3::SetScales(double sx, double sy)
{
    const CDoublePoint angles = GetAngles();
    SetScalesAndAngles(sx, sy, angles.x, angles.y);
}

void CMatrix3::SetAngles(double ax, double ay)
{
    const CDoublePoint scales = GetScales();
    SetScalesAndAngles(scales.x, scales.y, ax, ay);
}

void CMatrix3::CopyLinearPart(const CMatrix3& other)
{
    m_a[0] = other.m_a[0];
    m_a[1] = other.m_a[1];
    m_a[3] = other.m_a[3];
    m_a[4] = other.m_a[4];
    m_dAngleX = other.m_dAngleX;
    m_dAngleY = other.m_dAngleY;
    m_dScaleX = other.m_dScaleX;
    m_dScaleY = other.m_dScaleY;
    m_bAnglesValid = other.m_bAnglesValid;
    m_bScalesValid = other.m_bScalesValid;
}

void CMatrix3::SetTranslation(const CDoublePoint& pt)
{
    m_a[6] = pt.IsUnset() ? 0.0 : pt.x;
    m_a[7] = pt.IsUnset() ? 0.0 : pt.y;
}

void CMatrix3::Translate(const CDoublePoint& offset)
{
    if (offset.IsUnset())
    {
        m_a[6] = m_a[7] = 0.0;
        return;
    }
    m_a[6] += offset.x;
    m_a[7] += offset.y;
}

CDoublePoint CMatrix3::GetTranslationMapping(const CDoublePoint& p1, const CDoublePoint& p2) const
{
    const CDoublePoint translation = GetTranslation();
    const CDoublePoint mapped = TransformPoint(p1);
    if (p1.IsUnset() || p2.IsUnset() || translation.IsUnset() || mapped.IsUnset())
    {
        return CDoublePoint::Unset();
    }
    return translation + p2 - mapped;
}

double CMatrix3::GetAxisLength() const
{
    const CDoublePoint s = GetScales();
    return std::sqrt((s.x * s.x + s.y * s.y) / 2);
}

double CMatrix3::GetDeterminant() const
{
    const double* a = m_a;
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
}

bool CMatrix3::IsSingular() const
{
    return IsWithinTolerance(GetDeterminant());
}

bool CMatrix3::IsIdentity() const
{
    // The exact identity, which most matrices asked are, passes every test below.
    if (m_a[0] == 1.0 && m_a[4] == 1.0 && m_a[8] == 1.0 && m_a[1] == 0.0 && m_a[2] == 0.0 && m_a[3] == 0.0 &&
        m_a[5] == 0.0 && m_a[6] == 0.0 && m_a[7] == 0.0)
    {
        return true;
    }
    for (int i = 0; i < 9; ++i)
    {
        const bool bOk = (i % 4 == 0) ? IsNearlyEqual(m_a[i], 1.0) : IsWithinTolerance(m_a[i]);
        if (!bOk)
        {
            return false;
        }
    }
    return true;
}

// ---- Products and comparison ----

void CMatrix3::MultiplyCoefficients(const CMatrix3& other)
{
    double p[9];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            p[r * 3 + c] = m_a[r * 3] * other.m_a[c] + m_a[r * 3 + 1] * other.m_a[3 + c] +
                           m_a[r * 3 + 2] * other.m_a[6 + c];
        }
    }
    std::memcpy(m_a, p, sizeof(m_a));
    m_bAnglesValid = m_bScalesValid = false;
}

void CMatrix3::Multiply(const CMatrix3& other)
{
    const CDoublePoint otherScales = other.GetScales();
    if (IsWithinTolerance(otherScales.x) && IsWithinTolerance(otherScales.y))
    {
        const CDoublePoint otherAngles = other.GetAngles();
        if (IsNearlyEqual(otherAngles.x, 0.0) && IsNearlyEqual(otherAngles.y, 90.0))
        {
            // A collapse to a point: keep this matrix's rotation, so that growing it back later
            // restores the object's angles.
            SetScale(0.0);
            m_a[6] = other.m_a[6];
            m_a[7] = other.m_a[7];
            return;
        }
    }
    const bool bHadAngles = m_bAnglesValid;
    const CDoublePoint oldAngles = GetAngles();
    const bool bOtherHadAngles = other.m_bAnglesValid;
    MultiplyCoefficients(other);
    if (!bHadAngles && !bOtherHadAngles)
    {
        return;
    }
    const CDoublePoint otherAngles = other.GetAngles();
    GetAngles();
    m_dAngleX += 360.0 * WholeTurns(oldAngles.x) + 360.0 * WholeTurns(otherAngles.x);
    m_dAngleY += 360.0 * WholeTurns(oldAngles.y) + 360.0 * WholeTurns(otherAngles.y);
}

CMatrix3 CMatrix3::Multiplied(const CMatrix3& other) const
{
    CMatrix3 result(*this);
    result.Multiply(other);
    return result;
}

CMatrix3 CMatrix3::GetAdjugate() const
{
    const double* a = m_a;
    return CMatrix3(a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                    a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                    a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]);
}

CMatrix3& CMatrix3::operator/=(double d)
{
    const double dReciprocal = 1.0 / d;
    for (double& v : m_a)
    {
        v *= dReciprocal;
    }
    if (m_bScalesValid)
    {
        m_dScaleX *= dReciprocal;
        m_dScaleY *= dReciprocal;
    }
    return *this;
}

CMatrix3 CMatrix3::operator/(double d) const
{
    CMatrix3 result(*this);
    result /= d;
    return result;
}

CMatrix3 CMatrix3::GetInverse() const
{
    CMatrix3 result;
    const double d = GetDeterminant();
    if (IsWithinTolerance(d))
    {
        // No true inverse: undo the translation, then the rotation and the scales that can be undone.
        result.SetTranslation(GetTranslation().Negated());
        const CDoublePoint angles = GetAngles();
        CMatrix3 rotation;
        rotation.SetAngles(-angles.x, 180.0 - angles.y);
        result.Multiply(rotation);
        const CDoublePoint scales = GetScales();
        CMatrix3 scaling;
        scaling.SetScales(IsWithinTolerance(scales.x) ? scales.x : 1.0 / scales.x,
                          IsWithinTolerance(scales.y) ? scales.y : 1.0 / scales.y);
        result.Multiply(scaling);
        return result;
    }
    result.Assign(GetAdjugate() / d);
    if (m_bAnglesValid)
    {
        result.GetAngles();
        result.m_dAngleX -= 360.0 * WholeTurns(m_dAngleX);
        result.m_dAngleY -= 360.0 * WholeTurns(m_dAngleY);
    }
    return result;
}

bool CMatrix3::IsEqual(const CMatrix3& other, double dTolerance) const
{
    for (int i = 0; i < 9; ++i)
    {
        if (!IsNearlyEqual(m_a[i], other.m_a[i], dTolerance))
        {
            return false;
        }
    }
    if (!m_bAnglesValid && !other.m_bAnglesValid)
    {
        return true;
    }
    // Equal coefficients with angles a whole turn apart are different rotations to the editor.
    const CDoublePoint a = GetAngles();
    const CDoublePoint b = other.GetAngles();
    return a.IsNear(b, dTolerance);
}

// ---- Mapping ----

CDoublePoint CMatrix3::TransformPoint(const CDoublePoint& pt) const
{
    if (pt.IsUnset())
    {
        return pt;
    }
    return CDoublePoint(pt.x * m_a[0] + pt.y * m_a[3] + m_a[6], pt.x * m_a[1] + pt.y * m_a[4] + m_a[7]);
}

void CMatrix3::TransformPoints(CDoublePoint* pPoints, int nCount) const
{
    TransformPointsTo(pPoints, pPoints, nCount);
}

void CMatrix3::TransformPointsTo(const CDoublePoint* pSource, CDoublePoint* pDest, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
    {
        pDest[i] = TransformPoint(pSource[i]);
    }
}

CDoublePoint CMatrix3::TransformPointProjective(const CDoublePoint& pt) const
{
    CDoublePoint result = TransformPoint(pt);
    if ((m_a[2] != 0.0 || m_a[5] != 0.0) && !result.IsUnset())
    {
        const double w = m_a[2] * pt.x + m_a[5] * pt.y + 1.0;
        if (!IsWithinTolerance(w))
        {
            result.x /= w;
            result.y /= w;
        }
    }
    return result;
}

void CMatrix3::TransformPointsProjective(CDoublePoint* pPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
    {
        pPoints[i] = TransformPointProjective(pPoints[i]);
    }
}

CDoubleRect CMatrix3::TransformRect(const CDoubleRect& rc) const
{
    if (rc.IsUnset())
    {
        return rc;
    }
    CDoublePoint corners[4];
    rc.GetCorners(corners);
    TransformPoints(corners, 4);
    CDoubleRect result;
    result.BoundsOfPoints(corners, 4);
    return result;
}

CDoublePoint CMatrix3::InverseTransformPoint(const CDoublePoint& pt) const
{
    if (pt.IsUnset() || IsIdentity())
    {
        return pt;
    }
    if (IsSingular())
    {
        return pt - GetTranslation();
    }
    return GetInverse().TransformPoint(pt);
}

void CMatrix3::InverseTransformPoints(CDoublePoint* pPoints, int nCount) const
{
    InverseTransformPointsTo(pPoints, pPoints, nCount);
}

void CMatrix3::InverseTransformPointsTo(const CDoublePoint* pSource, CDoublePoint* pDest, int nCount) const
{
    if (IsIdentity())
    {
        std::copy(pSource, pSource + nCount, pDest);
    }
    else if (IsSingular())
    {
        const CDoublePoint translation = GetTranslation();
        for (int i = 0; i < nCount; ++i)
        {
            pDest[i] = pSource[i].IsUnset() ? pSource[i] : pSource[i] - translation;
        }
    }
    else
    {
        GetInverse().TransformPointsTo(pSource, pDest, nCount);
    }
}

CDoubleRect CMatrix3::InverseTransformRect(const CDoubleRect& rc) const
{
    if (rc.IsUnset() || IsIdentity() || IsSingular())
    {
        return rc;
    }
    return GetInverse().TransformRect(rc);
}

// ---- Record ----

void CMatrix3::Serialize(CArchive& ar)
{
    CLoadFailObjs guard(ar, this);
    const uint8_t nVersion = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        for (double v : m_a)
        {
            ar << v;
        }
        const uint8_t nFlags = (m_bScalesValid ? 1 : 0) | (m_bAnglesValid ? 2 : 0);
        ar << m_dAngleX << m_dAngleY << m_dScaleX << m_dScaleY << nFlags;
        return;
    }
    if (nVersion < 1)
    {
        SetIdentity(); // the first records carried no coefficients
        return;
    }
    double a[9];
    for (double& v : a)
    {
        ar >> v;
        if (!std::isfinite(v))
        {
            v = 0.0; // damaged files hold NaN or infinities; they would poison every later product
        }
    }
    std::memcpy(m_a, a, sizeof(m_a));
    if (nVersion < 2)
    {
        m_bAnglesValid = m_bScalesValid = false; // version 1 stored no caches
        return;
    }
    uint8_t nFlags = 0;
    ar >> m_dAngleX >> m_dAngleY >> m_dScaleX >> m_dScaleY >> nFlags;
    m_bScalesValid = (nFlags & 1) != 0 && std::isfinite(m_dScaleX) && std::isfinite(m_dScaleY);
    m_bAnglesValid = (nFlags & 2) != 0 && std::isfinite(m_dAngleX) && std::isfinite(m_dAngleY);
    if (!m_bAnglesValid)
    {
        m_dAngleX = m_dAngleY = 0.0; // a damaged cache must not survive a collapsed axis either
    }
    ReconcileLoadedCaches();
}

// Stored caches are trusted only as far as the coefficients agree with them; the extra turns of a
// stored angle survive while its direction still matches. A negative scale (a flipped axis) stands for
// the row pointing opposite to its angle, as SetScalesAndAngles makes it: it survives too, so that a
// flipped object reads back exactly as it was written.
void CMatrix3::ReconcileLoadedCaches()
{
    const double dLengthX = RowLength(m_a[0], m_a[1]);
    const double dLengthY = RowLength(m_a[3], m_a[4]);
    if (m_bScalesValid)
    {
        if (!IsNearlyEqual(std::fabs(m_dScaleX), dLengthX))
        {
            m_dScaleX = dLengthX;
        }
        if (!IsNearlyEqual(std::fabs(m_dScaleY), dLengthY))
        {
            m_dScaleY = dLengthY;
        }
    }
    else
    {
        GetScales();
    }
    if (!m_bAnglesValid)
    {
        // Angles computed from the rows go with positive scales.
        m_dScaleX = std::fabs(m_dScaleX);
        m_dScaleY = std::fabs(m_dScaleY);
        GetAngles();
        return;
    }
    if (IsWithinTolerance(dLengthX) || IsWithinTolerance(dLengthY))
    {
        return;
    }
    const double dDirX = RowAngle(m_a[0], m_a[1]);
    const double dDirY = RowAngle(m_a[3], m_a[4]);
    const double dShownX = m_dAngleX + (m_dScaleX < 0 ? 180.0 : 0.0);
    const double dShownY = m_dAngleY + (m_dScaleY < 0 ? 180.0 : 0.0);
    if (std::fabs(NormalizeAngle180(dShownX - dDirX)) > kDefaultTolerance)
    {
        m_dAngleX = dDirX;
        m_dScaleX = std::fabs(m_dScaleX);
    }
    if (std::fabs(NormalizeAngle180(dShownY - dDirY)) > kDefaultTolerance)
    {
        m_dAngleY = dDirY;
        m_dScaleY = std::fabs(m_dScaleY);
    }
}
