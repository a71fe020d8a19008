#pragma once

#include <cstdint>

// Integer geometry shared by the whole player: 16.16 fixed-point arithmetic, points, rectangles in the
// player's order (xmin, xmax, ymin, ymax) and affine matrices whose a, b, c, d are 16.16 and whose
// translation is in device units. Everything is integer so that drawing and hit testing give the same
// answer on every machine.

constexpr int32_t kFixedOne = 0x10000;

int32_t FixedMul(int32_t a, int32_t b);                  // (a*b + 0x8000) >> 16 on the 64-bit product
int32_t FixedDiv(int32_t a, int32_t b);                  // (a << 16) / b, 0 when b is 0
int32_t FixedDivShift(int32_t a, int32_t b, int nShift); // (a << n) / b, saturated when b is 0
int32_t RoundShift(int32_t a, int nShift);               // a << -n for n <= 0, else rounded a >> n

struct SPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SPoint&) const = default;
};

SPoint PointScale(SPoint p, int32_t f);
SPoint PointLerp(SPoint p, SPoint q, int32_t t); // q + (p - q) * t
bool PointsNear(SPoint p, SPoint q, int32_t nTol);
int32_t VectorLengthApprox(SPoint v);
int32_t VectorLength(SPoint v);
int32_t PointDistance(SPoint p, SPoint q);
int32_t PointHalfSpan(SPoint p, SPoint q);
int32_t PointAngle(SPoint v, const SPoint* pOrigin); // degrees, 16.16
SPoint PolarToPoint(int32_t nRadius, int32_t nAngle, const SPoint* pOrigin);
SPoint VectorNormalize(SPoint v, int32_t nLength);

// Degrees in fixed point: the angle has n fraction bits, the result m.
int32_t FixedSin(int32_t nAngle, int n, int m);
int32_t FixedCos(int32_t nAngle, int n, int m);
int32_t FixedAtan(int32_t t, int n, int m);
int32_t FixedAtan2(int32_t y, int32_t x, int n, int m);

// A rectangle; all four values INT32_MIN mean empty, which every operation treats as covering nothing.
struct SRect
{
    static constexpr int32_t kEmpty = INT32_MIN;

    int32_t xmin = kEmpty;
    int32_t xmax = kEmpty;
    int32_t ymin = kEmpty;
    int32_t ymax = kEmpty;

    bool operator==(const SRect&) const = default;

    static SRect Empty() { return SRect(); }
    static SRect Make(int32_t x0, int32_t x1, int32_t y0, int32_t y1) { return SRect{x0, x1, y0, y1}; }
    static SRect FromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static SRect FromPoint(SPoint p) { return SRect{p.x, p.x, p.y, p.y}; }

    bool IsEmpty() const { return xmin == kEmpty; }
    void SetEmpty() { *this = SRect(); }
    int64_t Width() const { return IsEmpty() ? 0 : int64_t(xmax) - xmin; }
    int64_t Height() const { return IsEmpty() ? 0 : int64_t(ymax) - ymin; }
    int64_t Area() const { return Width() * Height(); }

    void Offset(int32_t dx, int32_t dy);
    void Normalize();           // an inverted rectangle becomes empty
    SPoint Anchor(int k) const; // 0..7 corners and edge centres, other values the centre
    void Union(const SRect& r); // an empty side yields the other
    void AddPoint(SPoint p);
    static SRect Intersect(const SRect& a, const SRect& b);
    bool Overlaps(const SRect& r) const; // touching edges count
    bool Contains(SPoint p) const;       // edges inside
    bool NearlyEqual(const SRect& r, int32_t nTol) const;
    int32_t DiagonalLength() const;
    static int32_t Distance(const SRect& r, const SRect& s);
    void Inset(int32_t n); // each side moves inwards by n, then Normalize
};

// Affine matrix: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct SMatrix
{
    int32_t a = kFixedOne;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = kFixedOne;
    int32_t tx = 0;
    int32_t ty = 0;

    bool operator==(const SMatrix&) const = default;

    static SMatrix Identity() { return SMatrix(); }
    static SMatrix Scale(int32_t sx, int32_t sy);

    SPoint TransformPoint(SPoint p) const;
    SPoint TransformVector(SPoint p) const;
    SRect TransformRect(const SRect& r) const;
    int32_t TransformDistance(int32_t n) const;
    // out = n after m: m is applied first.
    static SMatrix Concat(const SMatrix& m, const SMatrix& n);
    bool NearlyEqual(const SMatrix& m, int32_t nTol) const;
    bool IsUpright() const;
    SMatrix Inverted() const; // a singular matrix inverts to the identity
};
