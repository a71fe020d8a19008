#pragma once

#include "DoublePoint.h"

// A 3-D vector of the 3-D effects and the camera text effects. Every way of setting it replaces a
// non-finite component (an infinity or a NaN) by 0, so it never holds one. Angles are in degrees.
class CDouble3DPoint
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CDouble3DPoint() = default;
    CDouble3DPoint(double dx, double dy, double dz) { Set(dx, dy, dz); }
    CDouble3DPoint(const CDouble3DPoint& other) { Set(other.x, other.y, other.z); }
    CDouble3DPoint& operator=(const CDouble3DPoint& other)
    {
        Set(other.x, other.y, other.z);
        return *this;
    }
    void Set(double dx, double dy, double dz);
    void SetXY(const CDoublePoint& p) { Set(p.x, p.y, 0.0); }

    CDouble3DPoint& operator+=(const CDouble3DPoint& p);
    CDouble3DPoint& operator-=(const CDouble3DPoint& p);
    CDouble3DPoint& operator*=(double d);
    CDouble3DPoint operator+(const CDouble3DPoint& p) const
    {
        return CDouble3DPoint(x + p.x, y + p.y, z + p.z);
    }
    CDouble3DPoint operator-(const CDouble3DPoint& p) const
    {
        return CDouble3DPoint(x - p.x, y - p.y, z - p.z);
    }
    CDouble3DPoint operator*(double d) const { return CDouble3DPoint(x * d, y * d, z * d); }

    double GetLengthSquared() const { return x * x + y * y + z * z; }
    double GetLength() const;
    double Dot(double dx, double dy, double dz) const { return x * dx + y * dy + z * dz; }
    CDouble3DPoint RotatedX(double dAngle) const;
    CDouble3DPoint RotatedY(double dAngle) const;
    CDouble3DPoint RotatedZ(double dAngle) const;

    // The point's shadow on the plane z = 0 along a direction (or, with bFromEye, seen from an eye at
    // that position); directions pointing away from the plane send it 1e30 away.
    CDoublePoint ProjectToPlane(CDouble3DPoint direction, bool bFromEye) const;
    // The point as a camera at eye looking at target sees it; the picture plane lies at the fraction
    // dFactor of the way from the eye to the target. bFromEye false gives a parallel projection.
    CDoublePoint ProjectPerspective(const CDouble3DPoint& eye, const CDouble3DPoint& target, double dRoll,
                                    double dFactor, bool bFromEye) const;
    CDouble3DPoint GetOrientationVector(const CDouble3DPoint& a) const;
};

// The 2-D line a*x + b*y + c = 0, kept as (a, b, c) in x, y and z.
class Line2D : public CDouble3DPoint
{
public:
    Line2D() = default;
    Line2D(double a, double b, double c)
        : CDouble3DPoint(a, b, c)
    {
    }
    Line2D(const CDoublePoint& p1, const CDoublePoint& p2) { SetThroughPoints(p1, p2); }

    // The normalised line through two points ((a, b) a unit normal); equal points give (0, 0, 0).
    void SetThroughPoints(const CDoublePoint& p1, const CDoublePoint& p2);
    // Crossing with the line (a2, b2, c2); parallel lines give non-finite coordinates.
    CDoublePoint Intersect(double a2, double b2, double c2) const;
    CDoublePoint Intersect(const Line2D& other) const { return Intersect(other.x, other.y, other.z); }
    Line2D ParallelThrough(double px, double py) const;
    Line2D PerpendicularThrough(double px, double py) const;
};
