#include "foundation/Double3DPoint.h"

#include <cmath>

namespace
{
double Finite(double d)
{
    return std::isfinite(d) ? d : 0.0;
}
} // namespace

void CDouble3DPoint::Set(double dx, double dy, double dz)
{
    x = Finite(dx);
    y = Finite(dy);
    z = Finite(dz);
}

CDouble3DPoint& CDouble3DPoint::operator+=(const CDouble3DPoint& p)
{
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
}

CDouble3DPoint& CDouble3DPoint::operator-=(const CDouble3DPoint& p)
{
    x -= p.x;
    y -= p.y;
    z -= p.z;
    return *this;
}

CDouble3DPoint& CDouble3DPoint::operator*=(double d)
{
    x *= d;
    y *= d;
    z *= d;
    return *this;
}

double CDouble3DPoint::GetLength() const
{
    return std::sqrt(GetLengthSquared());
}

CDouble3DPoint CDouble3DPoint::RotatedX(double dAngle) const
{
    const double c = std::cos(dAngle * kDegToRad);
    const double s = std::sin(dAngle * kDegToRad);
    return CDouble3DPoint(x, c * y - s * z, s * y + c * z);
}

CDouble3DPoint CDouble3DPoint::RotatedY(double dAngle) const
{
    const double c = std::cos(dAngle * kDegToRad);
    const double s = std::sin(dAngle * kDegToRad);
    return CDouble3DPoint(c * x + s * z, y, c * z - s * x);
}

CDouble3DPoint CDouble3DPoint::RotatedZ(double dAngle) const
{
    const double c = std::cos(dAngle * kDegToRad);
    const double s = std::sin(dAngle * kDegToRad);
    return CDouble3DPoint(c * x - s * y, s * x + c * y, z);
}

CDoublePoint CDouble3DPoint::ProjectToPlane(CDouble3DPoint v, bool bFromEye) const
{
    if (bFromEye)
    {
        v = v - *this; // from the point towards the eye
    }
    if (!IsWithinTolerance(v.z) && v.z >= 0.0)
    {
        return CDoublePoint(x - z * v.x / v.z, y - z * v.y / v.z);
    }
    return CDoublePoint(x - SignedHuge(z * v.x), y - SignedHuge(z * v.y));
}

CDoublePoint CDouble3DPoint::ProjectPerspective(const CDouble3DPoint& eye, const CDouble3DPoint& target,
                                                double dRoll, double dFactor, bool bFromEye) const
{
    CDouble3DPoint d = target - eye;
    const double k = dFactor == 0.0 ? 1e-30 : dFactor;
    const double dDistance = d.GetLength() * k;
    const CDouble3DPoint planeCentre = eye + d * k;
    CDouble3DPoint s = *this - planeCentre;
    const double dYaw = -(std::atan2(-d.x, -d.z) * kRadToDeg);
    s = s.RotatedY(dYaw);
    d = d.RotatedY(dYaw);
    const double dPitch = std::atan2(-d.y, -d.z) * kRadToDeg;
    s = s.RotatedX(dPitch);
    s = s.RotatedZ(dRoll);
    return s.ProjectToPlane(CDouble3DPoint(0.0, 0.0, dDistance), bFromEye);
}

CDouble3DPoint CDouble3DPoint::GetOrientationVector(const CDouble3DPoint& a) const
{
    const CDouble3DPoint v = a - *this;
    if (v.x == 0.0 && v.z == 0.0)
    {
        return CDouble3DPoint(0.0, 0.0, v.y >= 0.0 ? 1.0 : -1.0);
    }
    if (v.y == 0.0)
    {
        return CDouble3DPoint(0.0, 1.0, 0.0);
    }
    const double dUp = (v.x * v.x + v.z * v.z) / v.y;
    if (v.y > 0.0)
    {
        return CDouble3DPoint(v.x, dUp, v.z);
    }
    return CDouble3DPoint(-v.x, -dUp, -v.z);
}

// ---- Lines ----

void Line2D::SetThroughPoints(const CDoublePoint& p1, const CDoublePoint& p2)
{
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    double dLength = std::sqrt(dx * dx + dy * dy);
    if (IsWithinTolerance(dLength))
    {
        dLength = 1e-10;
    }
    Set(-dy / dLength, dx / dLength, (p2.y * p1.x - p2.x * p1.y) / dLength);
}

CDoublePoint Line2D::Intersect(double a2, double b2, double c2) const
{
    const double h = b2 * x - y * a2;
    return CDoublePoint((y * c2 - b2 * z) / h, (a2 * z - x * c2) / h);
}

Line2D Line2D::ParallelThrough(double px, double py) const
{
    // The switch at |b| = 0.5 keeps the divisor away from zero for unit normals.
    if (std::fabs(y) < 0.5)
    {
        const double k = -y / x;
        return Line2D(-1.0, k, px - k * py);
    }
    const double k = -x / y;
    return Line2D(k, -1.0, py - px * k);
}

Line2D Line2D::PerpendicularThrough(double px, double py) const
{
    if (std::fabs(y) < 0.5)
    {
        const double k = -y / x;
        return Line2D(k, 1.0, -py - k * px);
    }
    const double k = -x / y;
    return Line2D(1.0, k, -(py * k) - px);
}
