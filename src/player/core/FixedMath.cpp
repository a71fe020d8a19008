#include "player/core/FixedMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
// Sums and products are formed in 64 bits and wrapped back to 32, as the 32-bit arithmetic they stand
// for would wrap; C++ leaves signed 32-bit overflow undefined.
inline int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

inline int64_t Abs64(int32_t v)
{
    return v < 0 ? -int64_t(v) : int64_t(v);
}

// sqrt(1 + (i/64)^2) in 12.20 for i = 0..65: the length of (1, q) for the ratio q of the shorter to the
// longer side.
const std::array<int64_t, 66>& LengthTable()
{
    static const std::array<int64_t, 66> table = []
    {
        std::array<int64_t, 66> t{};
        for (int i = 0; i < 66; ++i)
        {
            t[i] = std::llround(std::sqrt(1.0 + (i / 64.0) * (i / 64.0)) * 1048576.0);
        }
        return t;
    }();
    return table;
}

// sin(i/4 degrees) * 2^31 for i = 0..361; entry 360 is exactly 2^31 and 361 mirrors 359 so that the
// interpolation past 90 degrees falls again.
const std::array<uint32_t, 362>& SineTable()
{
    static const std::array<uint32_t, 362> table = []
    {
        std::array<uint32_t, 362> t{};
        for (int i = 0; i < 360; ++i)
        {
            t[i] = static_cast<uint32_t>(std::llround(std::sin(i / 4.0 * M_PI / 180.0) * 2147483648.0));
        }
        t[360] = 0x80000000u;
        t[361] = t[359];
        return t;
    }();
    return table;
}

// Sine of an angle in [0, 90] degrees with n fraction bits, as an unsigned 1.31 value.
uint64_t QuarterSine(int64_t nAngle, int n)
{
    const auto& s = SineTable();
    int64_t k;
    int64_t r;
    int nFrac = n - 2; // fraction bits below a quarter degree
    if (nFrac >= 0)
    {
        k = nAngle >> nFrac;
        r = nAngle & ((int64_t(1) << nFrac) - 1);
    }
    else
    {
        k = nAngle << -nFrac;
        r = 0;
        nFrac = 0;
    }
    k = std::clamp<int64_t>(k, 0, 360);
    uint64_t v = s[k];
    uint64_t next = s[k + 1];
    if (r != 0)
    {
        if (next >= v)
        {
            v += (uint64_t(r) * (next - v)) >> nFrac;
        }
        else
        {
            v -= (uint64_t(r) * (v - next)) >> nFrac;
        }
    }
    return v;
}

int32_t RoundSine(uint64_t v, bool bNegative, int m)
{
    int64_t r = m <= 30 ? int64_t((v + (uint64_t(1) << (30 - m))) >> (31 - m)) : int64_t(v << (m - 31));
    return Wrap(bNegative ? -r : r);
}

// Arctangent of u in [0, 1] (n fraction bits) in degrees with 25 fraction bits: a Newton interpolation
// polynomial through ten sample points.
int64_t AtanUnit(int64_t u, int n)
{
    static constexpr int64_t X[10] = {0,       3355,     16777,    33554,    335544,
                                      3355443, 10066329, 16777216, 23488102, 30198988};
    static constexpr int64_t C[10] = {0,         1922527331, -384492,    -640841711, 4459892,
                                      381432251, -104783335, -174281885, 172290461,  -51671014};
    int64_t x = n <= 25 ? u << (25 - n) : u >> (n - 25);
    int64_t p = -30088283;
    for (int i = 9; i >= 0; --i)
    {
        p = ((p * (x - X[i])) >> 25) + C[i];
    }
    return p;
}

int32_t Degrees(int nDegrees, int m)
{
    return Wrap(int64_t(nDegrees) << m);
}
} // namespace

// ---- Scalars ----

int32_t FixedMul(int32_t a, int32_t b)
{
    return Wrap((int64_t(a) * b + 0x8000) >> 16);
}

int32_t FixedDiv(int32_t a, int32_t b)
{
    if (b == 0)
    {
        return 0;
    }
    return Wrap((int64_t(a) * 65536) / b);
}

int32_t FixedDivShift(int32_t a, int32_t b, int nShift)
{
    if (b == 0)
    {
        return a >= 0 ? INT32_MAX : INT32_MIN;
    }
    return Wrap((int64_t(a) * (int64_t(1) << nShift)) / b);
}

int32_t RoundShift(int32_t a, int nShift)
{
    if (nShift <= 0)
    {
        return Wrap(int64_t(a) * (int64_t(1) << -nShift));
    }
    return Wrap((int64_t(a) + (int64_t(1) << (nShift - 1))) >> nShift);
}

// ---- Points ----

SPoint PointScale(SPoint p, int32_t f)
{
    return {FixedMul(p.x, f), FixedMul(p.y, f)};
}

SPoint PointLerp(SPoint p, SPoint q, int32_t t)
{
    return {Wrap(q.x + int64_t(FixedMul(Wrap(int64_t(p.x) - q.x), t))),
            Wrap(q.y + int64_t(FixedMul(Wrap(int64_t(p.y) - q.y), t)))};
}

bool PointsNear(SPoint p, SPoint q, int32_t nTol)
{
    return std::llabs(int64_t(p.x) - q.x) <= nTol && std::llabs(int64_t(p.y) - q.y) <= nTol;
}

int32_t VectorLengthApprox(SPoint v)
{
    int64_t ax = Abs64(v.x);
    int64_t ay = Abs64(v.y);
    return Wrap(ax + ay - std::min(ax, ay) / 2);
}

int32_t VectorLength(SPoint v)
{
    int64_t ax = Abs64(v.x);
    int64_t ay = Abs64(v.y);
    int64_t nMax = std::max(ax, ay);
    int64_t nMin = std::min(ax, ay);
    if (nMax == 0)
    {
        return 0;
    }
    int64_t q = (nMin << 16) / nMax; // 0..0x10000
    const auto& t = LengthTable();
    int64_t i = q >> 10;
    int64_t f = ((1024 - (q & 1023)) * t[i] + (q & 1023) * t[std::min<int64_t>(i + 1, 65)]) >> 14;
    return Wrap((nMax * f + 0x8000) >> 16);
}

int32_t PointDistance(SPoint p, SPoint q)
{
    return VectorLength({Wrap(int64_t(p.x) - q.x), Wrap(int64_t(p.y) - q.y)});
}

int32_t PointHalfSpan(SPoint p, SPoint q)
{
    int64_t dx = std::llabs(int64_t(p.x) - q.x);
    int64_t dy = std::llabs(int64_t(p.y) - q.y);
    return Wrap((dx + dy - std::min(dx, dy)) >> 1);
}

int32_t PointAngle(SPoint v, const SPoint* pOrigin)
{
    SPoint o = pOrigin ? *pOrigin : SPoint{};
    return FixedAtan2(Wrap(int64_t(v.y) - o.y), Wrap(int64_t(v.x) - o.x), 16, 16);
}

SPoint PolarToPoint(int32_t nRadius, int32_t nAngle, const SPoint* pOrigin)
{
    SPoint p{FixedMul(FixedCos(nAngle, 16, 16), nRadius), FixedMul(FixedSin(nAngle, 16, 16), nRadius)};
    if (pOrigin)
    {
        p.x = Wrap(int64_t(p.x) + pOrigin->x);
        p.y = Wrap(int64_t(p.y) + pOrigin->y);
    }
    return p;
}

SPoint VectorNormalize(SPoint v, int32_t nLength)
{
    double x = v.x;
    double y = v.y;
    double len = std::sqrt(x * x + y * y);
    if (len == 0)
    {
        return v;
    }
    double k = nLength / len;
    return {Wrap(std::llround(x * k)), Wrap(std::llround(y * k))};
}

// ---- Angles ----

int32_t FixedSin(int32_t nAngle, int n, int m)
{
    int64_t full = int64_t(360) << n;
    int64_t half = int64_t(180) << n;
    int64_t a = nAngle % full;
    if (a < 0)
    {
        a += full;
    }
    bool bNeg = false;
    if (a >= half)
    {
        a -= half;
        bNeg = true;
    }
    if (a > (int64_t(90) << n))
    {
        a = half - a;
    }
    return RoundSine(QuarterSine(a, n), bNeg, m);
}

int32_t FixedCos(int32_t nAngle, int n, int m)
{
    int64_t full = int64_t(360) << n;
    int64_t d90 = int64_t(90) << n;
    int64_t a = nAngle % full;
    if (a < 0)
    {
        a += full;
    }
    if (a < d90)
    {
        return RoundSine(QuarterSine(d90 - a, n), false, m);
    }
    if (a < 3 * d90)
    {
        int64_t b = a - d90; // [0, 180)
        if (b > d90)
        {
            b = 2 * d90 - b;
        }
        return RoundSine(QuarterSine(b, n), true, m);
    }
    return RoundSine(QuarterSine(a - 3 * d90, n), false, m);
}

int32_t FixedAtan(int32_t t, int n, int m)
{
    if (t == INT32_MIN)
    {
        t = -INT32_MAX;
    }
    bool bNeg = t < 0;
    int64_t u = Abs64(t);
    int64_t p;
    if (u > (int64_t(1) << n))
    {
        int32_t inv = FixedDivShift(int32_t(1) << n, static_cast<int32_t>(u), n);
        p = (int64_t(90) << 25) - AtanUnit(inv, n);
    }
    else
    {
        p = AtanUnit(u, n);
    }
    int32_t r;
    if (m < 25)
    {
        r = Wrap((p + (int64_t(1) << (24 - m))) >> (25 - m));
    }
    else
    {
        r = Wrap(p * (int64_t(1) << (m - 25)));
    }
    return bNeg ? -r : r;
}

int32_t FixedAtan2(int32_t y, int32_t x, int n, int m)
{
    if (x == 0)
    {
        return y >= 0 ? Degrees(90, m) : -Degrees(90, m);
    }
    int32_t r = FixedDivShift(y, x, n);
    if (y != 0)
    {
        bool bExpectNeg = (y < 0) != (x < 0);
        if (r != 0 && (r < 0) != bExpectNeg)
        {
            return y >= 0 ? Degrees(90, m) : -Degrees(90, m);
        }
    }
    int32_t a = FixedAtan(r, n, m);
    if (x < 0)
    {
        a = Wrap(int64_t(a) + (y >= 0 ? Degrees(180, m) : -int64_t(Degrees(180, m))));
    }
    return a;
}

// ---- Rectangles ----

SRect SRect::FromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return SRect{std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

void SRect::Offset(int32_t dx, int32_t dy)
{
    if (IsEmpty())
    {
        return;
    }
    xmin = Wrap(int64_t(xmin) + dx);
    xmax = Wrap(int64_t(xmax) + dx);
    ymin = Wrap(int64_t(ymin) + dy);
    ymax = Wrap(int64_t(ymax) + dy);
}

void SRect::Normalize()
{
    if (!IsEmpty() && (xmin > xmax || ymin > ymax))
    {
        SetEmpty();
    }
}

SPoint SRect::Anchor(int k) const
{
    int32_t cx = Wrap((int64_t(xmin) + xmax) >> 1);
    int32_t cy = Wrap((int64_t(ymin) + ymax) >> 1);
    switch (k)
    {
    case 0:
        return {xmin, ymax};
    case 1:
        return {xmax, ymax};
    case 2:
        return {xmax, ymin};
    case 3:
        return {xmin, ymin};
    case 4:
        return {cx, ymax};
    case 5:
        return {xmax, cy};
    case 6:
        return {cx, ymin};
    case 7:
        return {xmin, cy};
    default:
        return {cx, cy};
    }
}

void SRect::Union(const SRect& r)
{
    if (r.IsEmpty())
    {
        return;
    }
    if (IsEmpty())
    {
        *this = r;
        return;
    }
    xmin = std::min(xmin, r.xmin);
    xmax = std::max(xmax, r.xmax);
    ymin = std::min(ymin, r.ymin);
    ymax = std::max(ymax, r.ymax);
}

void SRect::AddPoint(SPoint p)
{
    Union(FromPoint(p));
}

SRect SRect::Intersect(const SRect& a, const SRect& b)
{
    if (a.IsEmpty() || b.IsEmpty())
    {
        return SRect();
    }
    SRect r{std::max(a.xmin, b.xmin), std::min(a.xmax, b.xmax), std::max(a.ymin, b.ymin),
            std::min(a.ymax, b.ymax)};
    r.Normalize();
    return r;
}

bool SRect::Overlaps(const SRect& r) const
{
    if (IsEmpty() || r.IsEmpty())
    {
        return false;
    }
    return xmin <= r.xmax && r.xmin <= xmax && ymin <= r.ymax && r.ymin <= ymax;
}

bool SRect::Contains(SPoint p) const
{
    return !IsEmpty() && p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax;
}

bool SRect::NearlyEqual(const SRect& r, int32_t nTol) const
{
    if (IsEmpty() || r.IsEmpty())
    {
        return IsEmpty() && r.IsEmpty();
    }
    return std::llabs(int64_t(xmin) - r.xmin) <= nTol && std::llabs(int64_t(xmax) - r.xmax) <= nTol &&
           std::llabs(int64_t(ymin) - r.ymin) <= nTol && std::llabs(int64_t(ymax) - r.ymax) <= nTol;
}

int32_t SRect::DiagonalLength() const
{
    return IsEmpty() ? 0 : VectorLength({Wrap(Width()), Wrap(Height())});
}

int32_t SRect::Distance(const SRect& r, const SRect& s)
{
    if (r.IsEmpty() || s.IsEmpty())
    {
        return 0;
    }
    int64_t gx = std::max<int64_t>({0, int64_t(s.xmin) - r.xmax, int64_t(r.xmin) - s.xmax});
    int64_t gy = std::max<int64_t>({0, int64_t(s.ymin) - r.ymax, int64_t(r.ymin) - s.ymax});
    return VectorLength({Wrap(gx), Wrap(gy)});
}

void SRect::Inset(int32_t n)
{
    if (IsEmpty())
    {
        return;
    }
    xmin = Wrap(int64_t(xmin) + n);
    xmax = Wrap(int64_t(xmax) - n);
    ymin = Wrap(int64_t(ymin) + n);
    ymax = Wrap(int64_t(ymax) - n);
    Normalize();
}

// ---- Matrices ----

SMatrix SMatrix::Scale(int32_t sx, int32_t sy)
{
    SMatrix m;
    m.a = sx;
    m.d = sy;
    return m;
}

SPoint SMatrix::TransformPoint(SPoint p) const
{
    int64_t x = int64_t(FixedMul(a, p.x)) + tx;
    int64_t y = int64_t(FixedMul(d, p.y)) + ty;
    if (c != 0)
    {
        x += FixedMul(c, p.y);
    }
    if (b != 0)
    {
        y += FixedMul(b, p.x);
    }
    return {Wrap(x), Wrap(y)};
}

SPoint SMatrix::TransformVector(SPoint p) const
{
    int64_t x = int64_t(FixedMul(a, p.x));
    int64_t y = int64_t(FixedMul(d, p.y));
    if (c != 0)
    {
        x += FixedMul(c, p.y);
    }
    if (b != 0)
    {
        y += FixedMul(b, p.x);
    }
    return {Wrap(x), Wrap(y)};
}

SRect SMatrix::TransformRect(const SRect& r) const
{
    if (r.IsEmpty())
    {
        return r;
    }
    // Without rotation or skew a corner's x depends on its x alone, and its y on its y: two products a
    // side give the corners' box. A corner whose x is the empty marker is left to the points below,
    // which pass over it.
    if (b == 0 && c == 0)
    {
        const int32_t x0 = Wrap(int64_t(FixedMul(a, r.xmin)) + tx),
                      x1 = Wrap(int64_t(FixedMul(a, r.xmax)) + tx);
        const int32_t y0 = Wrap(int64_t(FixedMul(d, r.ymin)) + ty),
                      y1 = Wrap(int64_t(FixedMul(d, r.ymax)) + ty);
        if (x0 != SRect::kEmpty && x1 != SRect::kEmpty)
        {
            return SRect::Make(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1));
        }
    }
    SRect out;
    out.AddPoint(TransformPoint({r.xmin, r.ymin}));
    out.AddPoint(TransformPoint({r.xmax, r.ymin}));
    out.AddPoint(TransformPoint({r.xmin, r.ymax}));
    out.AddPoint(TransformPoint({r.xmax, r.ymax}));
    return out;
}

int32_t SMatrix::TransformDistance(int32_t n) const
{
    SPoint v = TransformVector({n, n});
    int32_t len = FixedMul(VectorLength(v), 46341); // times 1/sqrt(2)
    if (n > 0 && len < 1)
    {
        len = 1;
    }
    return len;
}

SMatrix SMatrix::Concat(const SMatrix& m, const SMatrix& n)
{
    SMatrix out;
    if (m.b == 0 && m.c == 0 && n.b == 0 && n.c == 0)
    {
        out.a = FixedMul(m.a, n.a);
        out.d = FixedMul(m.d, n.d);
        out.b = out.c = 0;
        out.tx = Wrap(int64_t(FixedMul(m.tx, n.a)) + n.tx);
        out.ty = Wrap(int64_t(FixedMul(m.ty, n.d)) + n.ty);
        return out;
    }
    out.a = Wrap(int64_t(FixedMul(m.a, n.a)) + FixedMul(m.b, n.c));
    out.b = Wrap(int64_t(FixedMul(m.a, n.b)) + FixedMul(m.b, n.d));
    out.c = Wrap(int64_t(FixedMul(m.c, n.a)) + FixedMul(m.d, n.c));
    out.d = Wrap(int64_t(FixedMul(m.c, n.b)) + FixedMul(m.d, n.d));
    out.tx = Wrap(int64_t(FixedMul(m.tx, n.a)) + FixedMul(m.ty, n.c) + n.tx);
    out.ty = Wrap(int64_t(FixedMul(m.tx, n.b)) + FixedMul(m.ty, n.d) + n.ty);
    return out;
}

bool SMatrix::NearlyEqual(const SMatrix& m, int32_t nTol) const
{
    auto near = [nTol](int32_t p, int32_t q) { return std::llabs(int64_t(p) - q) <= nTol; };
    return near(a, m.a) && near(b, m.b) && near(c, m.c) && near(d, m.d) && near(tx, m.tx) && near(ty, m.ty);
}

bool SMatrix::IsUpright() const
{
    return std::abs(int64_t(b)) <= 16 && std::abs(int64_t(c)) <= 16 && a > 0 && d > 0;
}

SMatrix SMatrix::Inverted() const
{
    SMatrix out;
    if (b == 0 && c == 0)
    {
        out.a = FixedDiv(0x10000, a);
        out.d = FixedDiv(0x10000, d);
        out.b = out.c = 0;
        out.tx = Wrap(-((int64_t(tx) * out.a + 0x8000) >> 16));
        out.ty = Wrap(-((int64_t(ty) * out.d + 0x8000) >> 16));
        return out;
    }
    uint32_t u = uint32_t(Abs64(a) | Abs64(b) | Abs64(c) | Abs64(d));
    if (u == 0)
    {
        return SMatrix();
    }
    int f = 0;
    uint64_t w = u;
    while (w < (1u << 24))
    {
        f += 6;
        w <<= 6;
    }
    while (w < (1u << 29))
    {
        f += 1;
        w <<= 1;
    }
    int g = 32 - 2 * f;
    int64_t det;
    if (g > 0)
    {
        det = ((int64_t(d) * a) >> g) - ((int64_t(c) * b) >> g);
    }
    else
    {
        g = 0;
        det = Wrap(int64_t(d) * a - int64_t(c) * b);
    }
    if (det == 0)
    {
        return SMatrix();
    }
    int s = 16 - g;
    auto shifted = [s](int32_t v) -> int64_t
    { return s >= 0 ? int64_t(v) * (int64_t(1) << s) : int64_t(v) >> -s; };
    auto div = [](int64_t num, int64_t den) { return Wrap((num * 65536) / den); };
    out.a = div(shifted(d), det);
    out.b = Wrap(-int64_t(div(shifted(b), det)));
    out.c = Wrap(-int64_t(div(shifted(c), det)));
    out.d = div(shifted(a), det);
    out.tx = out.ty = 0;
    SPoint t = out.TransformVector({tx, ty});
    out.tx = Wrap(-int64_t(t.x));
    out.ty = Wrap(-int64_t(t.y));
    return out;
}
