#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Eight-lane loops (AVX2) can be built here, to be chosen at run time (spanblend::WideLanes()).
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) &&                                       \
    (defined(__GNUC__) || defined(__clang__))
#define BZ_WIDE_LANES 1
#endif

#include "player/raster/Pixel.h"

// The compositing loops of the rasteriser on 32-bit premultiplied rows: a solid colour or a row of
// fetched colours, under one coverage for the whole run or one per pixel, blended over the destination
// (or added into an accumulation row).
//
// Blending over is one formula for every coverage: d = s' + d * (255 - alpha(s')) / 255 with
// s' = s * cov / 255, both products rounded as ScalePixel rounds. Coverage 0 leaves d as it is and an
// opaque s' replaces it, so the loops need no per-pixel branches and run four pixels at a time on
// 16-bit lanes where SSE2 is there; the lanes compute exactly what ScalePixel computes, and the pixels
// short of a group of four go through the plain form.

namespace spanblend
{
#ifdef __SSE2__
namespace lanes
{
// Inlined wherever they are used: each is a few instructions, and a call would cost more than its work.
// x * k / 255 rounded for each 16-bit lane (x and k at most 255): the products fit in 16 bits, and
// (t + (t >> 8)) >> 8 with t = x * k + 128 is ScalePixel's rounding channel by channel.
[[gnu::always_inline]] inline __m128i Scale16(__m128i x, __m128i k)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four factors in the 16-bit lanes 0 to 3 spread over the channels of their pixels: lo for pixels 0
// and 1, hi for pixels 2 and 3.
[[gnu::always_inline]] inline void Spread(__m128i k16, __m128i& lo, __m128i& hi)
{
    const __m128i pairs = _mm_unpacklo_epi16(k16, k16);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// Four pixels, each scaled by its own factor.
[[gnu::always_inline]] inline __m128i Scale(__m128i c, __m128i kLo, __m128i kHi)
{
    const __m128i z = _mm_setzero_si128();
    return _mm_packus_epi16(Scale16(_mm_unpacklo_epi8(c, z), kLo), Scale16(_mm_unpackhi_epi8(c, z), kHi));
}

// Four coverage bytes as factors.
[[gnu::always_inline]] inline void Covers(const uint8_t* cov, __m128i& lo, __m128i& hi)
{
    int32_t v;
    std::memcpy(&v, cov, 4);
    Spread(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128()), lo, hi);
}

// Premultiplied sources over four destination pixels (the sum as BlendOver adds it, in 32 bits).
[[gnu::always_inline]] inline __m128i Over(__m128i d, __m128i s)
{
    const __m128i inv = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    __m128i lo, hi;
    Spread(_mm_packs_epi32(inv, inv), lo, hi);
    return _mm_add_epi32(s, Scale(d, lo, hi));
}

[[gnu::always_inline]] inline __m128i Load(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void Store(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
} // namespace lanes
#endif

// The loops on four lanes and single pixels.
namespace narrow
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
    int i = 0;
#ifdef __SSE2__
    const __m128i sv = _mm_set1_epi32(int32_t(s));
    const __m128i kv = _mm_set1_epi16(int16_t(inv));
    for (; i + 4 <= n; i += 4)
    {
        lanes::Store(d + i, _mm_add_epi32(sv, lanes::Scale(lanes::Load(d + i), kv, kv)));
    }
#endif
    for (; i < n; ++i)
    {
        d[i] = s + ScalePixel(d[i], inv);
    }
}

inline void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov)
{
    bool bOpaque = AlphaOf(c) == 255;
    int i = 0;
#ifdef __SSE2__
    const __m128i cv = _mm_set1_epi32(int32_t(c));
    const __m128i inv = _mm_set1_epi16(int16_t(255 - AlphaOf(c)));
    for (; i + 4 <= n; i += 4)
    {
        uint32_t nCov4;
        std::memcpy(&nCov4, cov + i, 4);
        if (nCov4 == 0)
        {
            continue;
        }
        if (nCov4 == 0xFFFFFFFFu)
        {
            // Full coverage: the colour as it is over the destination, as SolidConst blends it.
            lanes::Store(d + i, bOpaque ? cv : _mm_add_epi32(cv, lanes::Scale(lanes::Load(d + i), inv, inv)));
            continue;
        }
        __m128i lo, hi;
        lanes::Covers(cov + i, lo, hi);
        lanes::Store(d + i, lanes::Over(lanes::Load(d + i), lanes::Scale(cv, lo, hi)));
    }
#endif
    for (; i < n; ++i)
    {
        uint32_t cv = cov[i];
        if (cv == 0)
        {
            continue;
        }
        if (cv == 255 && bOpaque)
        {
            d[i] = c;
        }
        else
        {
            d[i] = BlendOver(d[i], cv == 255 ? c : ScalePixel(c, cv));
        }
    }
}

inline void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov)
{
    int i = 0;
    if (cov == 255)
    {
#ifdef __SSE2__
        for (; i + 4 <= n; i += 4)
        {
            lanes::Store(d + i, lanes::Over(lanes::Load(d + i), lanes::Load(s + i)));
        }
#endif
        for (; i < n; ++i)
        {
            uint32_t a = AlphaOf(s[i]);
            d[i] = a == 255 ? s[i] : s[i] + ScalePixel(d[i], 255 - a);
        }
        return;
    }
    uint32_t k = cov;
#ifdef __SSE2__
    const __m128i kv = _mm_set1_epi16(int16_t(k));
    for (; i + 4 <= n; i += 4)
    {
        lanes::Store(d + i, lanes::Over(lanes::Load(d + i), lanes::Scale(lanes::Load(s + i), kv, kv)));
    }
#endif
    for (; i < n; ++i)
    {
        d[i] = BlendOver(d[i], ScalePixel(s[i], k));
    }
}

inline void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov)
{
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4)
    {
        uint32_t nCov4;
        std::memcpy(&nCov4, cov + i, 4);
        if (nCov4 == 0)
        {
            continue;
        }
        if (nCov4 == 0xFFFFFFFFu)
        {
            lanes::Store(d + i, lanes::Over(lanes::Load(d + i), lanes::Load(s + i)));
            continue;
        }
        __m128i lo, hi;
        lanes::Covers(cov + i, lo, hi);
        lanes::Store(d + i, lanes::Over(lanes::Load(d + i), lanes::Scale(lanes::Load(s + i), lo, hi)));
    }
#endif
    for (; i < n; ++i)
    {
        uint32_t cv = cov[i];
        if (cv == 0)
        {
            continue;
        }
        d[i] = BlendOver(d[i], cv == 255 ? s[i] : ScalePixel(s[i], cv));
    }
}
} // namespace narrow

// Four pixels at a time as the cells are swept: one solid colour, or fetched colours, under four
// coverages, blended as SolidVar and SrcVar blend each group of four. The solid colour's lanes are
// made once, for all the groups of a shape.
class SSolidGroups
{
public:
    explicit SSolidGroups(uint32_t c)
        : m_c(c)
        , m_bOpaque(AlphaOf(c) == 255)
#ifdef __SSE2__
        , m_cv(_mm_set1_epi32(int32_t(c)))
        , m_inv(_mm_set1_epi16(int16_t(255 - AlphaOf(c))))
#endif
    {
    }
    [[gnu::always_inline]] void Blend(uint32_t* d, const uint8_t* cov) const
    {
#ifdef __SSE2__
        uint32_t nCov4;
        std::memcpy(&nCov4, cov, 4);
        if (nCov4 == 0)
        {
            return;
        }
        if (nCov4 == 0xFFFFFFFFu)
        {
            lanes::Store(d,
                         m_bOpaque ? m_cv : _mm_add_epi32(m_cv, lanes::Scale(lanes::Load(d), m_inv, m_inv)));
            return;
        }
        __m128i lo, hi;
        lanes::Covers(cov, lo, hi);
        lanes::Store(d, lanes::Over(lanes::Load(d), lanes::Scale(m_cv, lo, hi)));
#else
        narrow::SolidVar(d, 4, m_c, cov);
#endif
    }

private:
    [[maybe_unused]] uint32_t m_c; // the narrow path's colour; the SSE path keeps it in m_cv
    bool m_bOpaque;
#ifdef __SSE2__
    __m128i m_cv, m_inv;
#endif
};

[[gnu::always_inline]] inline void SrcGroup(uint32_t* d, const uint32_t* s, const uint8_t* cov)
{
#ifdef __SSE2__
    uint32_t nCov4;
    std::memcpy(&nCov4, cov, 4);
    if (nCov4 == 0)
    {
        return;
    }
    if (nCov4 == 0xFFFFFFFFu)
    {
        lanes::Store(d, lanes::Over(lanes::Load(d), lanes::Load(s)));
        return;
    }
    __m128i lo, hi;
    lanes::Covers(cov, lo, hi);
    lanes::Store(d, lanes::Over(lanes::Load(d), lanes::Scale(lanes::Load(s), lo, hi)));
#else
    narrow::SrcVar(d, s, 4, cov);
#endif
}

// The loops on eight lanes, for processors with AVX2 only (WideLanes()): whole groups of eight, then
// the rest as the narrow loops do it.
namespace wide
{
void SolidConst(uint32_t* d, int n, uint32_t c, uint32_t cov);
void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov);
void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov);
void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov);
} // namespace wide

// Whether this processor runs the eight-lane loops (AVX2), asked once.
extern const bool g_bWideLanes;
inline bool WideLanes()
{
    return g_bWideLanes;
}

// Runs this long or longer take the eight-lane loops where there are any.
constexpr int kWideRun = 8;

inline void SolidConst(uint32_t* d, int n, uint32_t c, uint32_t cov)
{
    if (n >= kWideRun && WideLanes())
    {
        wide::SolidConst(d, n, c, cov);
    }
    else
    {
        narrow::SolidConst(d, n, c, cov);
    }
}

inline void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov)
{
    if (n >= kWideRun && WideLanes())
    {
        wide::SolidVar(d, n, c, cov);
    }
    else
    {
        narrow::SolidVar(d, n, c, cov);
    }
}

inline void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov)
{
    if (n >= kWideRun && WideLanes())
    {
        wide::SrcConst(d, s, n, cov);
    }
    else
    {
        narrow::SrcConst(d, s, n, cov);
    }
}

inline void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov)
{
    if (n >= kWideRun && WideLanes())
    {
        wide::SrcVar(d, s, n, cov);
    }
    else
    {
        narrow::SrcVar(d, s, n, cov);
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
    {
        return;
    }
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
        {
            add = AddSaturate(add, ScalePixel(c, w));
        }
    }
    s = AddSaturate(s, add);
    r = uint8_t(r - g);
}

inline void UnderSolidConst(uint32_t* d, uint8_t* r, int n, uint32_t c, uint32_t cov)
{
    for (int i = 0; i < n; ++i)
    {
        UnderPixel(d[i], r[i], c, cov);
    }
}

inline void UnderSolidVar(uint32_t* d, uint8_t* r, int n, uint32_t c, const uint8_t* cov)
{
    for (int i = 0; i < n; ++i)
    {
        UnderPixel(d[i], r[i], c, cov[i]);
    }
}

inline void UnderSrcConst(uint32_t* d, uint8_t* r, const uint32_t* s, int n, uint32_t cov)
{
    for (int i = 0; i < n; ++i)
    {
        UnderPixel(d[i], r[i], s[i], cov);
    }
}

inline void UnderSrcVar(uint32_t* d, uint8_t* r, const uint32_t* s, int n, const uint8_t* cov)
{
    for (int i = 0; i < n; ++i)
    {
        UnderPixel(d[i], r[i], s[i], cov[i]);
    }
}
} // namespace spanblend
