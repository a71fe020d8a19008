#pragma once

#include <cstdint>

// A line's pieces row by row, rows 256 units high (the classic cell scan conversion): where the line
// enters and leaves each row it crosses, each crossing the exact one rounded down, found by stepping
// from row to row with the quotient and remainder of the line's slope. The coverage cells walk the
// lines they are given this way, and the rasteriser cuts its flattened segments with the same walk, so
// that a piece lies where it would have lain either way.
namespace rowpieces
{
// floor(p / d) into q and the remainder p - q * d (0 <= r < d) for d > 0. Lines go up as often as down,
// so the sign of p is no branch here: a mispredicted one costs more than the correction.
template <class T>
inline void FloorDivMod(T p, T d, T& q, T& r)
{
    q = p / d;
    r = p % d;
    const T neg = r >> (sizeof(T) * 8 - 1); // all ones when r < 0
    q += neg;
    r += d & neg;
}

// Whether a line from y1 to y2 (y1 != y2) lies within one row, its bottom edge included.
inline bool WithinOneRow(int32_t y1, int32_t y2)
{
    const int32_t yTop = y1 < y2 ? y1 : y2, yBottom = y1 < y2 ? y2 : y1;
    return yBottom - (yTop & ~255) <= 256;
}

// Hands f(ey, xa, ya, xb, yb) the pieces of the line from (x1, y1) to (x2, y2) in the rows it crosses,
// in the line's direction: ey the row, ya and yb within it (0 to 256). The line starts and ends in
// different rows (y1 >> 8 != y2 >> 8); a piece that ends on the row edge it started from is empty
// (ya == yb). T is int32_t where (256 - fy) dx and 256 dx fit in it (|dx| below 2^23), else int64_t;
// both give the same x.
template <class T, class F>
[[gnu::always_inline]] inline void Walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& f)
{
    int32_t ey1 = y1 >> 8;
    const int32_t ey2 = y2 >> 8;
    const int32_t fy1 = y1 & 255, fy2 = y2 & 255;
    const T dx = T(x2) - T(x1);
    const bool bUp = y2 < y1;
    const T dy = bUp ? T(y1) - T(y2) : T(y2) - T(y1);
    const int32_t first = bUp ? 0 : 256;
    const int32_t incr = bUp ? -1 : 1;
    T delta, mod;
    FloorDivMod<T>(T(bUp ? fy1 : 256 - fy1) * dx, dy, delta, mod);
    int32_t xFrom = int32_t(x1 + delta);
    f(ey1, x1, fy1, xFrom, first);
    ey1 += incr;
    if (ey1 != ey2)
    {
        T lift, rem;
        FloorDivMod<T>(256 * dx, dy, lift, rem);
        mod -= dy;
        while (ey1 != ey2)
        {
            mod += rem;
            const T carry = ~(mod >> (sizeof(T) * 8 - 1)) & 1; // mod >= 0
            delta = lift + carry;
            mod -= dy & -carry;
            const int32_t xTo = int32_t(xFrom + delta);
            f(ey1, xFrom, 256 - first, xTo, first);
            xFrom = xTo;
            ey1 += incr;
        }
    }
    f(ey1, xFrom, 256 - first, x2, fy2);
}

// Walk in the narrowest type the line's width allows.
template <class F>
[[gnu::always_inline]] inline void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& f)
{
    const int64_t dx = int64_t(x2) - x1;
    if (dx > -(int64_t(1) << 23) && dx < (int64_t(1) << 23))
    {
        Walk<int32_t>(x1, y1, x2, y2, f);
    }
    else
    {
        Walk<int64_t>(x1, y1, x2, y2, f);
    }
}
} // namespace rowpieces
