#include "foundation/DoublePoint.h"

#include "foundation/Archive.h"

namespace
{
constexpr double U = CDoublePoint::kUnset;

int FixedToIntegerPart(int32_t nFixed)
{
    return static_cast<int16_t>(static_cast<uint32_t>(nFixed) >> 16);
}

double FixedToDouble(int32_t nFixed)
{
    const unsigned nFraction = static_cast<uint32_t>(nFixed) & 0xFFFFu;
    return nFraction / 65536.0 + FixedToIntegerPart(nFixed);
}
} // namespace

// ---- Arithmetic ----

CDoublePoint& CDoublePoint::operator*=(const CDoublePoint& p)
{
    if (IsUnset())
    {
        return *this;
    }
    if (p.IsUnset())
    {
        return *this = Unset();
    }
    x *= p.x;
    y *= p.y;
    return *this;
}

CDoublePoint& CDoublePoint::operator/=(const CDoublePoint& p)
{
    if (IsUnset())
    {
        return *this;
    }
    if (p.IsUnset())
    {
        return *this = Unset();
    }
    if (!IsWithinTolerance(p.x))
    {
        x /= p.x;
    }
    if (!IsWithinTolerance(p.y))
    {
        y /= p.y;
    }
    return *this;
}

CDoublePoint& CDoublePoint::operator/=(double d)
{
    if (!IsUnset() && !IsWithinTolerance(d))
    {
        x /= d;
        y /= d;
    }
    return *this;
}

CDoublePoint CDoublePoint::Negated() const
{
    return IsUnset() ? *this : CDoublePoint(-x, -y);
}

CDoublePoint CDoublePoint::Rounded() const
{
    return IsUnset() ? *this : CDoublePoint(RoundToInt(x), RoundToInt(y));
}

CDoublePoint CDoublePoint::Floored() const
{
    return IsUnset() ? *this : CDoublePoint(FloorToInt(x), FloorToInt(y));
}

CDoublePoint CDoublePoint::Ceiled() const
{
    return IsUnset() ? *this : CDoublePoint(CeilToInt(x), CeilToInt(y));
}

CDoublePoint CDoublePoint::Abs() const
{
    return IsUnset() ? *this : CDoublePoint(std::fabs(x), std::fabs(y));
}

// ---- Measures ----

double CDoublePoint::GetLengthSquared() const
{
    return IsUnset() ? U : x * x + y * y;
}

double CDoublePoint::GetLength() const
{
    return IsUnset() ? U : std::sqrt(x * x + y * y);
}

double CDoublePoint::GetAngle() const
{
    return IsUnset() ? U : NormalizeAngle180(std::atan2(y, x) * kRadToDeg);
}

CDoublePoint CDoublePoint::ToPolar() const
{
    return IsUnset() ? *this : CDoublePoint(GetLength(), GetAngle());
}

CDoublePoint CDoublePoint::FromPolar() const
{
    if (IsUnset())
    {
        return *this;
    }
    const double a = y * kDegToRad;
    return CDoublePoint(x * std::cos(a), x * std::sin(a));
}

double CDoublePoint::GetDistance(const CDoublePoint& p) const
{
    return (IsUnset() || p.IsUnset()) ? U : (*this - p).GetLength();
}

double CDoublePoint::GetDistanceSquared(const CDoublePoint& p) const
{
    return (IsUnset() || p.IsUnset()) ? U : (*this - p).GetLengthSquared();
}

double CDoublePoint::GetAngleFrom(const CDoublePoint& p) const
{
    return (IsUnset() || p.IsUnset()) ? U : (*this - p).GetAngle();
}

double CDoublePoint::Dot(const CDoublePoint& p) const
{
    return (IsUnset() || p.IsUnset()) ? U : x * p.x + y * p.y;
}

double CDoublePoint::GetMinRatio(const CDoublePoint& p) const
{
    if (IsUnset() || p.IsUnset())
    {
        return U;
    }
    if (IsWithinTolerance(p.x) || IsWithinTolerance(p.y))
    {
        return 1.0;
    }
    return MinDouble(x / p.x, y / p.y);
}

void CDoublePoint::Normalize()
{
    if (IsUnset())
    {
        return;
    }
    const double dLength = GetLength();
    if (IsWithinTolerance(dLength))
    {
        x = y = 0.0;
        return;
    }
    x /= dLength;
    y /= dLength;
}

// ---- Lines and polygons ----

int CDoublePoint::GetSide(const CDoublePoint& a, const CDoublePoint& b) const
{
    if (IsUnset() || a.IsUnset() || b.IsUnset())
    {
        return 0;
    }
    return Sign((y - a.y) * (b.x - a.x) - (b.y - a.y) * (x - a.x));
}

double CDoublePoint::GetLineDistanceSquared(const CDoublePoint& a, const CDoublePoint& b) const
{
    if (IsUnset() || a.IsUnset() || b.IsUnset())
    {
        return U;
    }
    const CDoublePoint d = b - a;
    const CDoublePoint w = *this - a;
    const double dLength2 = d.x * d.x + d.y * d.y;
    if (IsWithinTolerance(dLength2))
    {
        return w.x * w.x + w.y * w.y;
    }
    const double dCross = w.x * d.y - w.y * d.x;
    return dCross * dCross / dLength2;
}

int CDoublePoint::SegmentIntersection(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c,
                                      const CDoublePoint& d)
{
    if (a.IsUnset() || b.IsUnset() || c.IsUnset() || d.IsUnset())
    {
        *this = Unset();
        return -2;
    }
    const double det = (d.y - c.y) * (b.x - a.x) - (d.x - c.x) * (b.y - a.y);
    const double uNum = (d.x - c.x) * (a.y - c.y) - (a.x - c.x) * (d.y - c.y);
    const double vNum = (a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y);
    if (IsWithinTolerance(det))
    {
        if (IsWithinTolerance(uNum) || IsWithinTolerance(vNum))
        {
            *this = a;
            return -1;
        }
        *this = Unset();
        return -2;
    }
    const double u = uNum / det;
    const double v = vNum / det;
    *this = a + (b - a) * u;
    return (u >= 0 && u <= 1 && v >= 0 && v <= 1) ? 0 : 1;
}

bool CDoublePoint::IsInsideConvexPolygon(const CDoublePoint* pPoints, int nCount) const
{
    if (IsUnset() || nCount < 3)
    {
        return false;
    }
    int nLastSide = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const CDoublePoint& a = pPoints[i];
        const CDoublePoint& b = pPoints[(i + 1) % nCount];
        if (a.IsUnset() || b.IsUnset())
        {
            return false;
        }
        const int s = GetSide(a, b);
        if (s != 0)
        {
            if (nLastSide != 0 && s != nLastSide)
            {
                return false;
            }
            nLastSide = s;
        }
    }
    return true;
}

bool CDoublePoint::IsNearPolygonEdge(const CDoublePoint* pPoints, int nCount, double dTolerance) const
{
    if (IsUnset())
    {
        return false;
    }
    for (int i = 0; i < nCount; ++i)
    {
        const CDoublePoint& a = pPoints[i];
        const CDoublePoint& b = pPoints[(i + 1) % nCount];
        if (a.IsUnset() || b.IsUnset())
        {
            return false;
        }
        if (dTolerance >= NearestPointOnSegment(*this, a, b, nullptr, nullptr))
        {
            return true;
        }
    }
    return false;
}

double NearestPointOnSegment(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b, double* pT,
                             CDoublePoint* pNearest)
{
    const CDoublePoint d(b.x - a.x, b.y - a.y);
    double dLength2 = d.x * d.x + d.y * d.y;
    if (IsWithinTolerance(dLength2))
    {
        dLength2 = 0.0;
    }
    double t = dLength2 == 0.0 ? 0.0 : ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dLength2;
    if (IsWithinTolerance(t))
    {
        t = 0.0;
    }
    if (IsWithinTolerance(t - 1.0))
    {
        t = 1.0;
    }
    CDoublePoint nearest;
    if (t <= 0.0)
    {
        t = 0.0;
        nearest = a;
    }
    else if (t >= 1.0)
    {
        t = 1.0;
        nearest = b;
    }
    else
    {
        nearest = CDoublePoint(a.x + d.x * t, a.y + d.y * t);
    }
    if (pT)
    {
        *pT = t;
    }
    if (pNearest)
    {
        *pNearest = nearest;
    }
    const double dx = p.x - nearest.x;
    const double dy = p.y - nearest.y;
    return dx * dx + dy * dy;
}

// ---- Constraints ----

void CDoublePoint::ConstrainTo45Degrees()
{
    if (IsUnset())
    {
        return;
    }
    if (IsNearZero())
    {
        x = y = 0.0;
        return;
    }
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax >= ay)
    {
        y = ay > 2.0 * ax / 3.0 ? Sign(y) * ax : 0.0;
    }
    else
    {
        x = ax > 2.0 * ay / 3.0 ? Sign(x) * ay : 0.0;
    }
}

void CDoublePoint::ConstrainTo45DegreesFrom(const CDoublePoint& origin)
{
    if (IsUnset() || origin.IsUnset())
    {
        return;
    }
    CDoublePoint d = *this - origin;
    d.ConstrainTo45Degrees();
    *this = d + origin;
}

void CDoublePoint::ProjectOntoLine(const CDoublePoint& origin, CDoublePoint direction)
{
    if (IsUnset() || origin.IsUnset() || direction.IsUnset())
    {
        return;
    }
    direction.Normalize();
    *this = origin + direction * (*this - origin).Dot(direction);
}

void CDoublePoint::ProjectOntoNearerLine(const CDoublePoint& origin, CDoublePoint direction1,
                                         CDoublePoint direction2)
{
    if (IsUnset() || origin.IsUnset() || direction1.IsUnset() || direction2.IsUnset())
    {
        return;
    }
    direction1.Normalize();
    direction2.Normalize();
    const CDoublePoint w = *this - origin;
    const double t1 = w.Dot(direction1);
    const double t2 = w.Dot(direction2);
    if (std::fabs(t2) > std::fabs(t1))
    {
        *this = origin + direction2 * t2;
    }
    else
    {
        *this = origin + direction1 * t1;
    }
}

void CDoublePoint::SetFromFixed(int32_t nFixedX, int32_t nFixedY)
{
    x = FixedToDouble(nFixedX);
    y = -FixedToDouble(nFixedY);
}

// ---- Archive form ----

CArchive& operator<<(CArchive& ar, const CDoublePoint& pt)
{
    return ar << pt.x << pt.y;
}

CArchive& operator>>(CArchive& ar, CDoublePoint& pt)
{
    return ar >> pt.x >> pt.y;
}
