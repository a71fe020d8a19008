#pragma once

#include <climits>
#include <cmath>

// Numeric helpers of every geometric routine. Model coordinates are doubles; these convert them to
// integers with the program's rounding (halves up) and clamps, and carry the tolerances its
// comparisons use.

constexpr double kDefaultTolerance = 1e-10;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

namespace bz_detail
{
// Clamps into the int range; NaN gives 0 rather than an undefined conversion.
inline int ClampedToInt(double x)
{
    if (std::isnan(x))
    {
        return 0;
    }
    if (x >= 2147483647.0)
    {
        return INT_MAX;
    }
    if (x <= -2147483648.0)
    {
        return INT_MIN;
    }
    return static_cast<int>(x);
}
} // namespace bz_detail

// a + b clamped into the int range: coordinates read from a damaged file may lie anywhere, and moving
// them must not overflow.
inline int AddClampedToInt(int a, int b)
{
    const long long n = static_cast<long long>(a) + b;
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

// floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2.
inline int RoundToInt(double x)
{
    return bz_detail::ClampedToInt(std::floor(x + 0.5));
}

inline int CeilToInt(double x)
{
    return bz_detail::ClampedToInt(std::ceil(x));
}

inline int FloorToInt(double x)
{
    return bz_detail::ClampedToInt(std::floor(x));
}

// What int(x) gives, toward zero, clamped into the int range (NaN gives 0).
inline int TruncToInt(double x)
{
    return bz_detail::ClampedToInt(std::trunc(x));
}

// The near-zero test: strictly inside (-tol, tol).
inline bool IsWithinTolerance(double x, double tol = kDefaultTolerance)
{
    return -tol < x && x < tol;
}

// |a - b| <= tol (inclusive).
// The difference is never formed (it could overflow or lose the sign of huge values): the larger value
// is compared with the smaller one moved by the tolerance. Both bounds are inclusive; NaN is never equal.
inline bool IsNearlyEqual(double a, double b, double tol = kDefaultTolerance)
{
    return b < a ? a <= b + tol : b - tol <= a;
}

// a <= b + tol: b + tol is formed first, equality passes.
inline bool IsLessOrNearlyEqual(double a, double b, double tol = kDefaultTolerance)
{
    return a <= b + tol;
}

// The smaller value; b when they are equal.
inline double MinDouble(double a, double b)
{
    return a < b ? a : b;
}

inline double AbsDouble(double x)
{
    return std::fabs(x);
}

inline int Sign(double x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// Stands for an infinite value of the sign of x (0 for 0).
inline double SignedHuge(double x)
{
    return x > 0 ? 1e30 : (x < 0 ? -1e30 : 0.0);
}

// Degrees into (-180, 180].
inline double NormalizeAngle180(double a)
{
    double r = std::fmod(a, 360.0);
    if (r > 180.0)
    {
        r -= 360.0;
    }
    if (r <= -180.0)
    {
        r += 360.0;
    }
    return r;
}

inline double Log4(double x)
{
    return std::log(x) / std::log(2.0) * 0.5;
}
