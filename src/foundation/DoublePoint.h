#pragma once

#include <cstdint>

#include <QPoint>

#include "Numeric.h"

class CArchive;

// A point of model geometry in doubles (twips on the stage unless a caller says otherwise). The point
// whose two coordinates are both -2147483648.0 is the unset point; arithmetic keeps it unset, and an
// unset operand makes the result unset.
class CDoublePoint
{
public:
    static constexpr double kUnset = -2147483648.0;

    double x = 0.0;
    double y = 0.0;

    constexpr CDoublePoint() = default;
    constexpr CDoublePoint(double dx, double dy)
        : x(dx)
        , y(dy)
    {
    }
    static constexpr CDoublePoint Unset() { return CDoublePoint(kUnset, kUnset); }

    bool IsUnset() const { return x == kUnset && y == kUnset; }
    bool IsNearZero() const { return IsWithinTolerance(x) && IsWithinTolerance(y); }
    bool IsNear(const CDoublePoint& p, double tol) const
    {
        return IsNearlyEqual(x, p.x, tol) && IsNearlyEqual(y, p.y, tol);
    }
    bool operator==(const CDoublePoint& p) const { return IsNear(p, kDefaultTolerance); }
    bool operator!=(const CDoublePoint& p) const { return !(*this == p); }

    // ---- Arithmetic (unset rules as above) ----
    CDoublePoint& operator+=(const CDoublePoint& p)
    {
        if (IsUnset())
        {
            return *this;
        }
        if (p.IsUnset())
        {
            return *this = Unset();
        }
        x += p.x;
        y += p.y;
        return *this;
    }
    CDoublePoint& operator-=(const CDoublePoint& p)
    {
        if (IsUnset())
        {
            return *this;
        }
        if (p.IsUnset())
        {
            return *this = Unset();
        }
        x -= p.x;
        y -= p.y;
        return *this;
    }
    CDoublePoint& operator*=(const CDoublePoint& p);
    // A coordinate whose divisor is near zero is left unchanged.
    CDoublePoint& operator/=(const CDoublePoint& p);
    CDoublePoint& operator*=(double d)
    {
        if (!IsUnset())
        {
            x *= d;
            y *= d;
        }
        return *this;
    }
    // Nothing happens for a divisor near zero.
    CDoublePoint& operator/=(double d);
    CDoublePoint operator+(const CDoublePoint& p) const { return CDoublePoint(*this) += p; }
    CDoublePoint operator-(const CDoublePoint& p) const { return CDoublePoint(*this) -= p; }
    CDoublePoint operator*(const CDoublePoint& p) const { return CDoublePoint(*this) *= p; }
    CDoublePoint operator/(const CDoublePoint& p) const { return CDoublePoint(*this) /= p; }
    CDoublePoint operator*(double d) const { return CDoublePoint(*this) *= d; }
    CDoublePoint operator/(double d) const { return CDoublePoint(*this) /= d; }

    CDoublePoint Negated() const;
    CDoublePoint Rounded() const;
    CDoublePoint Floored() const;
    CDoublePoint Ceiled() const;
    CDoublePoint Abs() const;
    QPoint ToPoint() const { return QPoint(RoundToInt(x), RoundToInt(y)); }

    // ---- Measures (kUnset for unset operands) ----
    double GetLengthSquared() const;
    double GetLength() const;
    double GetAngle() const;        // degrees in (-180, 180]
    CDoublePoint ToPolar() const;   // (length, angle in degrees)
    CDoublePoint FromPolar() const; // read as (radius, angle in degrees)
    double GetDistance(const CDoublePoint& p) const;
    double GetDistanceSquared(const CDoublePoint& p) const;
    double GetAngleFrom(const CDoublePoint& p) const;
    double Dot(const CDoublePoint& p) const;
    double GetMinRatio(const CDoublePoint& p) const;
    void Normalize();

    // ---- Lines and polygons ----
    // +1, 0 or -1: the side of the line a -> b this point lies on (0 when any point is unset).
    int GetSide(const CDoublePoint& a, const CDoublePoint& b) const;
    double GetLineDistanceSquared(const CDoublePoint& a, const CDoublePoint& b) const;
    // Crossing of segment a-b with segment c-d into this point: 0 inside both segments, 1 where the
    // infinite lines cross outside them, -1 collinear (this = a), -2 parallel or unset (this unset).
    int SegmentIntersection(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c,
                            const CDoublePoint& d);
    bool IsInsideConvexPolygon(const CDoublePoint* pPoints, int nCount) const;
    // The tolerance is a squared distance.
    bool IsNearPolygonEdge(const CDoublePoint* pPoints, int nCount, double dTolerance) const;

    // ---- Constraints ----
    // Snaps a direction to horizontal, vertical or diagonal; the diagonal starts at a ratio of 2/3.
    void ConstrainTo45Degrees();
    void ConstrainTo45DegreesFrom(const CDoublePoint& origin);
    void ProjectOntoLine(const CDoublePoint& origin, CDoublePoint direction);
    void ProjectOntoNearerLine(const CDoublePoint& origin, CDoublePoint direction1, CDoublePoint direction2);
    // A 16.16 point of a glyph outline (fraction unsigned, integer part signed); y is flipped.
    void SetFromFixed(int32_t nFixedX, int32_t nFixedY);
};

// Squared distance from p to the segment a-b, with the segment parameter (0..1) and the nearest point.
double NearestPointOnSegment(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b, double* pT,
                             CDoublePoint* pNearest);

// Archive form of a point: x then y as doubles.
CArchive& operator<<(CArchive& ar, const CDoublePoint& pt);
CArchive& operator>>(CArchive& ar, CDoublePoint& pt);
