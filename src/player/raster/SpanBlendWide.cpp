// The compositing loops of SpanBlend.h on eight pixels at a time (AVX2, chosen at run time). Each
// step is the four-lane step on a register twice as wide: the 16-bit lanes hold pixels 0, 1, 4 and 5
// in one unpacked half and 2, 3, 6 and 7 in the other, so factors are spread in that order too.
#include "player/raster/SpanBlend.h"

#ifdef BZ_WIDE_LANES
#include <immintrin.h>
#endif

namespace spanblend
{
#ifdef BZ_WIDE_LANES
const bool g_bWideLanes = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

namespace
{
#define BZ_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

BZ_WIDE __m256i Scale16(__m256i x, __m256i k)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight factors, one per pixel in its 32-bit lane (at most 255), spread over the channels of their
// pixels in the unpacked order.
BZ_WIDE void Spread(__m256i k32, __m256i& lo, __m256i& hi)
{
    const __m256i pairs = _mm256_or_si256(k32, _mm256_slli_epi32(k32, 16));
    lo = _mm256_unpacklo_epi32(pairs, pairs);
    hi = _mm256_unpackhi_epi32(pairs, pairs);
}

BZ_WIDE __m256i Scale(__m256i c, __m256i kLo, __m256i kHi)
{
    const __m256i z = _mm256_setzero_si256();
    return _mm256_packus_epi16(Scale16(_mm256_unpacklo_epi8(c, z), kLo),
                               Scale16(_mm256_unpackhi_epi8(c, z), kHi));
}

BZ_WIDE void Covers(const uint8_t* cov, __m256i& lo, __m256i& hi)
{
    Spread(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov))), lo, hi);
}

BZ_WIDE __m256i Over(__m256i d, __m256i s)
{
    __m256i lo, hi;
    Spread(_mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(s, 24)), lo, hi);
    return _mm256_add_epi32(s, Scale(d, lo, hi));
}

BZ_WIDE __m256i Load(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

BZ_WIDE void Store(uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

BZ_WIDE uint64_t Covers8(const uint8_t* cov)
{
    uint64_t v;
    std::memcpy(&v, cov, 8);
    return v;
}
// The whole groups of eight of a run with per-pixel coverage, the source colours from s (bSource) or
// the colour c on every lane; returns how many pixels were blended. Groups without coverage are
// skipped, groups of full coverage blend the colour as it is (an opaque one simply replaces).
template <bool bSource>
BZ_WIDE int VarGroups(uint32_t* d, const uint32_t* s, __m256i c, bool bOpaque, int n, const uint8_t* cov)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const uint64_t nCov8 = Covers8(cov + i);
        if (nCov8 == 0)
        {
            continue;
        }
        __m256i src = c;
        if constexpr (bSource)
        {
            src = Load(s + i);
        }
        if (nCov8 == ~uint64_t(0))
        {
            Store(d + i, bOpaque ? src : Over(Load(d + i), src));
            continue;
        }
        __m256i lo, hi;
        Covers(cov + i, lo, hi);
        Store(d + i, Over(Load(d + i), Scale(src, lo, hi)));
    }
    return i;
}
#undef BZ_WIDE
} // namespace

namespace wide
{
[[gnu::target("avx2")]] void SolidConst(uint32_t* d, int n, uint32_t c, uint32_t cov)
{
    if (cov == 255 && AlphaOf(c) == 255)
    {
        std::fill_n(d, n, c);
        return;
    }
    const uint32_t s = cov == 255 ? c : ScalePixel(c, cov);
    const __m256i sv = _mm256_set1_epi32(int32_t(s));
    const __m256i kv = _mm256_set1_epi16(int16_t(255 - AlphaOf(s)));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Store(d + i, _mm256_add_epi32(sv, Scale(Load(d + i), kv, kv)));
    }
    narrow::SolidConst(d + i, n - i, c, cov);
}

[[gnu::target("avx2")]] void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov)
{
    const int i = VarGroups<false>(d, nullptr, _mm256_set1_epi32(int32_t(c)), AlphaOf(c) == 255, n, cov);
    narrow::SolidVar(d + i, n - i, c, cov + i);
}

[[gnu::target("avx2")]] void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov)
{
    int i = 0;
    if (cov == 255)
    {
        for (; i + 8 <= n; i += 8)
        {
            Store(d + i, Over(Load(d + i), Load(s + i)));
        }
    }
    else
    {
        const __m256i kv = _mm256_set1_epi16(int16_t(cov));
        for (; i + 8 <= n; i += 8)
        {
            Store(d + i, Over(Load(d + i), Scale(Load(s + i), kv, kv)));
        }
    }
    narrow::SrcConst(d + i, s + i, n - i, cov);
}

[[gnu::target("avx2")]] void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov)
{
    const int i = VarGroups<true>(d, s, _mm256_setzero_si256(), false, n, cov);
    narrow::SrcVar(d + i, s + i, n - i, cov + i);
}
} // namespace wide
#else
const bool g_bWideLanes = false;

namespace wide
{
void SolidConst(uint32_t* d, int n, uint32_t c, uint32_t cov)
{
    narrow::SolidConst(d, n, c, cov);
}

void SolidVar(uint32_t* d, int n, uint32_t c, const uint8_t* cov)
{
    narrow::SolidVar(d, n, c, cov);
}

void SrcConst(uint32_t* d, const uint32_t* s, int n, uint32_t cov)
{
    narrow::SrcConst(d, s, n, cov);
}

void SrcVar(uint32_t* d, const uint32_t* s, int n, const uint8_t* cov)
{
    narrow::SrcVar(d, s, n, cov);
}
} // namespace wide
#endif
} // namespace spanblend
