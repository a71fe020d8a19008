#pragma once

#include <algorithm>
#include <cstdint>

#include "player/raster/Pixel.h"

// The compositing loops of the rasteriser on 32-bit premultiplied rows: a solid colour or a row of
// fetched colours, under one coverage for the whole run or one per pixel, blended over the destination
// (or added into an accumulation row). Plain loops without calls, so the compiler can unroll them.

namespace spanblend
{
inline void SolidConst(uint32_t* d, int n, uint32_t c, uint32_t cov)
{
    if (cov == 255 && AlphaOf(c) == 255)
    {
        std::fill_n(d, n, c);
        return;
    }
    uint32_t s = cov == 255 ? c : ScalePixel(c, cov);
    uint32_t inv = 255 - AlphaOf(s);
    for (int i = 0; i < n; ++i)
        d[i] = s + ScalePixel(d[i], inv);
}

inline void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov)
{
    bool bOpaque = AlphaOf(c) == 255;
    for (int i = 0; i < n; ++i)
    {
        uint32_t cv = cov[i];
        if (cv == 0)
            continue;
        if (cv == 255 && bOpaque)
            d[i] = c;
        else
            d[i] = BlendOver(d[i], cv == 255 ? c : ScalePixel(c, cv));
    }
}

inline void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov)
{
    if (cov == 255)
    {
        for (int i = 0; i < n; ++i)
        {
            uint32_t a = AlphaOf(s[i]);
            d[i] = a == 255 ? s[i] : s[i] + ScalePixel(d[i], 255 - a);
        }
        return;
    }
    uint32_t k = cov;
    for (int i = 0; i < n; ++i)
        d[i] = BlendOver(d[i], ScalePixel(s[i], k));
}

inline void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov)
{
    for (int i = 0; i < n; ++i)
    {
        uint32_t cv = cov[i];
        if (cv == 0)
            continue;
        d[i] = BlendOver(d[i], cv == 255 ? s[i] : ScalePixel(s[i], cv));
    }
}

// Accumulation for the fills of one style group, drawn from the top paint down: each pixel keeps the
// premultiplied sum s and the share of its area no higher fill has claimed yet (r, 255 = all). A fill
// takes what is unclaimed of its coverage; the rest of its coverage lies under higher fills and shows
// only through their transparency. Fills that share an edge thus add up to exactly their two colours
// (no seam), and an overlapped fill is hidden by an opaque one above it. The sum is blended once.
inline void UnderPixel(uint32_t& s, uint8_t& r, uint32_t c, uint32_t cov)
{
    if (cov == 0)
        return;
    uint32_t g = cov < r ? cov : r;
    uint32_t o = cov - g;
    uint32_t add = g == 255 ? c : ScalePixel(c, g);
    if (o)
    {
        uint32_t claimed = 255u - r;
        uint32_t as = AlphaOf(s);
        uint32_t t = claimed > as ? claimed - as : 0;
        uint32_t w = o * t / claimed;
        if (w)
            add = AddSaturate(add, ScalePixel(c, w));
    }
    s = AddSaturate(s, add);
    r = uint8_t(r - g);
}

inline void UnderSolidConst(uint32_t* d, uint8_t* r, int n, uint32_t c, uint32_t cov)
{
    for (int i = 0; i < n; ++i)
        UnderPixel(d[i], r[i], c, cov);
}

inline void UnderSolidVar(uint32_t* d, uint8_t* r, int n, uint32_t c, const uint8_t* cov)
{
    for (int i = 0; i < n; ++i)
        UnderPixel(d[i], r[i], c, cov[i]);
}

inline void UnderSrcConst(uint32_t* d, uint8_t* r, const uint32_t* s, int n, uint32_t cov)
{
    for (int i = 0; i < n; ++i)
        UnderPixel(d[i], r[i], s[i], cov);
}

inline void UnderSrcVar(uint32_t* d, uint8_t* r, const uint32_t* s, int n, const uint8_t* cov)
{
    for (int i = 0; i < n; ++i)
        UnderPixel(d[i], r[i], s[i], cov[i]);
}
} // namespace spanblend
