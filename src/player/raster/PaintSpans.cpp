// Span fetchers of gradient and bitmap paints: the premultiplied colours of a run of pixels on one row.
// One switch per span chooses the loop; the loops themselves do integer or float steps per pixel only.
// Every position is reckoned from the row's first pixel, never from where the span starts, so a pixel
// gets the same colour whichever span it is fetched in.
#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "player/raster/Bitmap.h"
#include "player/raster/Paint.h"
#include "player/raster/Pixel.h"
#include "player/raster/SpanBlend.h"

#ifdef BZ_WIDE_LANES
#include <immintrin.h>
#endif

namespace
{
constexpr double kGuard = double(int64_t(1) << 40);

// A gradient position t (1.0 = 65536) brought into [0, 65535] by the spread mode, as a ramp index.
inline uint32_t SpreadIndex(int64_t t, uint8_t nSpread)
{
    if (nSpread == SPREAD_REPEAT)
    {
        t &= 0xFFFF;
    }
    else if (nSpread == SPREAD_REFLECT)
    {
        t &= 0x1FFFF;
        if (t > 0xFFFF)
        {
            t = 0x1FFFF - t;
        }
    }
    else
    {
        t = std::clamp<int64_t>(t, 0, 0xFFFF);
    }
    return uint32_t((t * 255 + 0x8000) >> 16);
}

#ifdef __SSE2__
// The ramp's colours at four indices. The indices are taken out of the register two at a time (a
// store and four loads of them would wait for the store to reach the loads), and the colours are
// stored as one group, so that the blend's load of the group is served by that one store.
inline void RampColours4(const uint32_t* ramp, __m128i index, uint32_t* out)
{
#ifdef __x86_64__
    const uint64_t n01 = uint64_t(_mm_cvtsi128_si64(index));
    const uint64_t n23 = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    auto colour = [ramp](uint64_t i) { return _mm_cvtsi32_si128(int32_t(ramp[i])); };
    const __m128i c01 = _mm_unpacklo_epi32(colour(uint32_t(n01)), colour(n01 >> 32));
    const __m128i c23 = _mm_unpacklo_epi32(colour(uint32_t(n23)), colour(n23 >> 32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(c01, c23));
#else
    alignas(16) int32_t aIndex[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(aIndex), index);
    out[0] = ramp[aIndex[0]];
    out[1] = ramp[aIndex[1]];
    out[2] = ramp[aIndex[2]];
    out[3] = ramp[aIndex[3]];
#endif
}
#endif

#ifdef BZ_WIDE_LANES
// The four-lane loops of the padded gradients below on eight lanes (AVX2 only, see
// spanblend::WideLanes()), the ramp read by a gather. Each returns how many of the n pixels it wrote:
// whole groups of eight.

// The ramp's colours at eight indices, read one by one: a gather instruction takes longer on some
// processors than the eight loads.
[[gnu::target("avx2")]] inline void RampColours8(const uint32_t* ramp, __m256i index, uint32_t* out)
{
    RampColours4(ramp, _mm256_castsi256_si128(index), out);
    RampColours4(ramp, _mm256_extracti128_si256(index, 1), out + 4);
}

// Linear: t is the position of the first pixel and dt the step, every t of the span within 2^46 of 0.
[[gnu::target("avx2")]] int FetchLinearPadWide(const uint32_t* ramp, int64_t t, int64_t dt, int n,
                                               uint32_t* out)
{
    __m256i t0 = _mm256_set_epi64x(t + 3 * dt, t + 2 * dt, t + dt, t);
    __m256i t1 = _mm256_add_epi64(t0, _mm256_set1_epi64x(4 * dt));
    const __m256i step = _mm256_set1_epi64x(8 * dt);
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i a = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(t0, 16), low);
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(t1, 16), low);
        __m256i c = _mm256_permute2x128_si256(a, b, 0x20);
        c = _mm256_min_epi32(_mm256_max_epi32(c, _mm256_setzero_si256()), _mm256_set1_epi32(0xFFFF));
        c = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(c, 8), c), _mm256_set1_epi32(0x8000)), 16);
        RampColours8(ramp, c, out + i);
        t0 = _mm256_add_epi64(t0, step);
        t1 = _mm256_add_epi64(t1, step);
    }
    return i;
}

// Radial: the unit circle's coordinates of pixel k are (fu0 + fdu k, fv0 + fdv k), k = x + i.
[[gnu::target("avx2")]] int FetchRadialPadWide(const uint32_t* ramp, float fu0, float fv0, float fdu,
                                               float fdv, int32_t x, int n, uint32_t* out)
{
    const __m256 vu0 = _mm256_set1_ps(fu0), vv0 = _mm256_set1_ps(fv0);
    const __m256 vdu = _mm256_set1_ps(fdu), vdv = _mm256_set1_ps(fdv);
    const __m256 vOne = _mm256_set1_ps(1.0f), v255 = _mm256_set1_ps(255.0f), vHalf = _mm256_set1_ps(0.5f);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 k = _mm256_cvtepi32_ps(
            _mm256_add_epi32(_mm256_set1_epi32(x + i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        const __m256 fu = _mm256_add_ps(vu0, _mm256_mul_ps(vdu, k));
        const __m256 fv = _mm256_add_ps(vv0, _mm256_mul_ps(vdv, k));
        const __m256 r = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(fu, fu), _mm256_mul_ps(fv, fv)));
        const __m256 bOutside = _mm256_cmp_ps(r, vOne, _CMP_GE_OQ);
        const __m256 inside = _mm256_andnot_ps(bOutside, _mm256_add_ps(_mm256_mul_ps(r, v255), vHalf));
        const __m256i c =
            _mm256_or_si256(_mm256_cvttps_epi32(inside),
                            _mm256_and_si256(_mm256_castps_si256(bOutside), _mm256_set1_epi32(255)));
        RampColours8(ramp, c, out + i);
    }
    return i;
}
#endif

inline int64_t ToFixed(double v)
{
    return int64_t(std::clamp(v, -kGuard, kGuard));
}

void FetchLinear(const SPaint& p, const SPaintRow& row, int32_t x, int n, uint32_t* out)
{
    const uint32_t* ramp = p.m_pRamp->aColors;
    const int64_t dt = row.nDt;
    int64_t t = row.nT + dt * x;
    if (p.m_nSpread == SPREAD_PAD)
    {
        int i = 0;
#ifdef __SSE2__
        // Four pixels at a time where every t of the span lies within 2^46 of 0: bits 16 to 47 of t are
        // then t >> 16, whatever t's sign, and clamping them on 32-bit lanes clamps t >> 16.
        constexpr int64_t kLanes = int64_t(1) << 46;
        const int64_t tLast = t + dt * (n - 1);
        if (n >= 4 && n <= 65536 && t > -kLanes && t < kLanes && tLast > -kLanes && tLast < kLanes)
        {
#ifdef BZ_WIDE_LANES
            if (n >= 8 && spanblend::WideLanes())
            {
                i = FetchLinearPadWide(ramp, t, dt, n, out);
            }
#endif
            const int64_t t0 = t + dt * i;
            __m128i t01 = _mm_set_epi64x(t0 + dt, t0), t23 = _mm_set_epi64x(t0 + 3 * dt, t0 + 2 * dt);
            const __m128i step = _mm_set1_epi64x(4 * dt);
            const __m128i top = _mm_set1_epi32(0xFFFF);
            for (; i + 4 <= n; i += 4)
            {
                const __m128i a = _mm_shuffle_epi32(_mm_srli_epi64(t01, 16), _MM_SHUFFLE(2, 0, 2, 0));
                const __m128i b = _mm_shuffle_epi32(_mm_srli_epi64(t23, 16), _MM_SHUFFLE(2, 0, 2, 0));
                __m128i c = _mm_unpacklo_epi64(a, b);
                c = _mm_and_si128(c, _mm_cmpgt_epi32(c, _mm_set1_epi32(-1)));
                const __m128i over = _mm_cmpgt_epi32(c, top);
                c = _mm_or_si128(_mm_andnot_si128(over, c), _mm_and_si128(over, top));
                c = _mm_srli_epi32(
                    _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(c, 8), c), _mm_set1_epi32(0x8000)), 16);
                RampColours4(ramp, c, out + i);
                t01 = _mm_add_epi64(t01, step);
                t23 = _mm_add_epi64(t23, step);
            }
            t += dt * i;
        }
#endif
        for (; i < n; ++i, t += dt)
        {
            int64_t c = std::clamp<int64_t>(t >> 16, 0, 0xFFFF);
            out[i] = ramp[(c * 255 + 0x8000) >> 16];
        }
        return;
    }
    for (int i = 0; i < n; ++i, t += dt)
    {
        out[i] = ramp[SpreadIndex(t >> 16, p.m_nSpread)];
    }
}

void FetchRadial(const SPaint& p, const SPaintRow& row, int32_t x, int n, uint32_t* out)
{
    const uint32_t* ramp = p.m_pRamp->aColors;
    const float fu0 = row.fU, fv0 = row.fV, fdu = row.fDu, fdv = row.fDv;
    if (p.m_nSpread == SPREAD_PAD && p.m_nFillType != FILL_FOCAL)
    {
        int i = 0;
#ifdef __SSE2__
        // Four pixels at a time, each operation rounded as the single-pixel form below rounds it.
        const __m128 vu0 = _mm_set1_ps(fu0), vv0 = _mm_set1_ps(fv0);
        const __m128 vdu = _mm_set1_ps(fdu), vdv = _mm_set1_ps(fdv);
        const __m128 vOne = _mm_set1_ps(1.0f), v255 = _mm_set1_ps(255.0f), vHalf = _mm_set1_ps(0.5f);
#ifdef BZ_WIDE_LANES
        if (n >= 8 && spanblend::WideLanes())
        {
            i = FetchRadialPadWide(ramp, fu0, fv0, fdu, fdv, x, n, out);
        }
#endif
        for (; i + 4 <= n; i += 4)
        {
            const __m128 k =
                _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x + i), _mm_setr_epi32(0, 1, 2, 3)));
            const __m128 fu = _mm_add_ps(vu0, _mm_mul_ps(vdu, k)), fv = _mm_add_ps(vv0, _mm_mul_ps(vdv, k));
            const __m128 r = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fu, fu), _mm_mul_ps(fv, fv)));
            const __m128 bOutside = _mm_cmpge_ps(r, vOne);
            // Inside, r * 255 + 0.5 stays below 256; outside, the index is 255 whatever r is.
            const __m128 inside = _mm_andnot_ps(bOutside, _mm_add_ps(_mm_mul_ps(r, v255), vHalf));
            const __m128i c = _mm_or_si128(_mm_cvttps_epi32(inside),
                                           _mm_and_si128(_mm_castps_si128(bOutside), _mm_set1_epi32(255)));
            RampColours4(ramp, c, out + i);
        }
#endif
        for (; i < n; ++i)
        {
            float k = float(x + i);
            float fu = fu0 + fdu * k, fv = fv0 + fdv * k;
            float r = std::sqrt(fu * fu + fv * fv);
            int c = r >= 1.0f ? 255 : int(r * 255.0f + 0.5f);
            out[i] = ramp[c];
        }
        return;
    }
    float f = p.m_nFillType == FILL_FOCAL ? std::clamp(p.m_nFocal / 256.0f, -0.98f, 0.98f) : 0.0f;
    float cc = f * f - 1.0f;
    for (int i = 0; i < n; ++i)
    {
        float k = float(x + i);
        float fu = fu0 + fdu * k, fv = fv0 + fdv * k;
        float t;
        if (f == 0.0f)
        {
            t = std::sqrt(fu * fu + fv * fv);
        }
        else
        {
            // The ray from the focal point through the pixel meets the unit circle at 1/t of its length.
            float dx = fu - f, dy = fv;
            float a = dx * dx + dy * dy;
            float b = f * dx;
            float den = -b + std::sqrt(std::max(0.0f, b * b - a * cc));
            t = den > 0 ? a / den : 0.0f;
        }
        out[i] = ramp[SpreadIndex(int64_t(std::min(t, 65536.0f) * 65536.0f), p.m_nSpread)];
    }
}

// ---- Bitmaps ----

inline int32_t Wrap(int64_t v, int32_t n)
{
    int64_t r = v % n;
    return int32_t(r < 0 ? r + n : r);
}

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) // f in 0..256
{
    uint32_t rb = (((a & 0x00FF00FF) * (256 - f) + (b & 0x00FF00FF) * f) >> 8) & 0x00FF00FF;
    uint32_t ag = ((((a >> 8) & 0x00FF00FF) * (256 - f) + ((b >> 8) & 0x00FF00FF) * f)) & 0xFF00FF00;
    return rb | ag;
}

inline uint32_t Texel(const SBitmap& bm, int32_t x, int32_t y)
{
    if (bm.m_nDepth == BMP_DEPTH_32)
    {
        return bm.Row32(y)[x];
    }
    return bm.GetPixel(x, y);
}

void FetchBitmapNearest(const SPaint& p, double u, double v, double du, double dv, int32_t x, int n,
                        uint32_t* out)
{
    const SBitmap& bm = *p.m_pBitmap;
    const int32_t w = bm.m_nWidth, h = bm.m_nHeight;
    int64_t dU = ToFixed(du * 65536.0), dV = ToFixed(dv * 65536.0);
    int64_t U = ToFixed(u * 65536.0) + dU * x, V = ToFixed(v * 65536.0) + dV * x;
    bool bClip = p.IsClippedBitmap();
    for (int i = 0; i < n; ++i, U += dU, V += dV)
    {
        int64_t px = U >> 16, py = V >> 16;
        int32_t x, y;
        if (bClip)
        {
            x = int32_t(std::clamp<int64_t>(px, 0, w - 1));
            y = int32_t(std::clamp<int64_t>(py, 0, h - 1));
        }
        else
        {
            x = px >= 0 && px < w ? int32_t(px) : Wrap(px, w);
            y = py >= 0 && py < h ? int32_t(py) : Wrap(py, h);
        }
        out[i] = Texel(bm, x, y);
    }
}

void FetchBitmapBilinear(const SPaint& p, double u, double v, double du, double dv, int32_t x, int n,
                         uint32_t* out)
{
    const SBitmap& bm = *p.m_pBitmap;
    const int32_t w = bm.m_nWidth, h = bm.m_nHeight;
    // Samples sit on pixel centres: the texel (i, j) covers [i, i + 1) and its colour is exact at i + 0.5.
    int64_t dU = ToFixed(du * 65536.0), dV = ToFixed(dv * 65536.0);
    int64_t U = ToFixed((u - 0.5) * 65536.0) + dU * x, V = ToFixed((v - 0.5) * 65536.0) + dV * x;
    bool bClip = p.IsClippedBitmap();
    for (int i = 0; i < n; ++i, U += dU, V += dV)
    {
        int64_t px = U >> 16, py = V >> 16;
        uint32_t fx = uint32_t((U >> 8) & 0xFF), fy = uint32_t((V >> 8) & 0xFF);
        int32_t x0, x1, y0, y1;
        if (bClip)
        {
            x0 = int32_t(std::clamp<int64_t>(px, 0, w - 1));
            x1 = int32_t(std::clamp<int64_t>(px + 1, 0, w - 1));
            y0 = int32_t(std::clamp<int64_t>(py, 0, h - 1));
            y1 = int32_t(std::clamp<int64_t>(py + 1, 0, h - 1));
        }
        else
        {
            x0 = px >= 0 && px < w ? int32_t(px) : Wrap(px, w);
            y0 = py >= 0 && py < h ? int32_t(py) : Wrap(py, h);
            x1 = x0 + 1 == w ? 0 : x0 + 1;
            y1 = y0 + 1 == h ? 0 : y0 + 1;
        }
        uint32_t top = Lerp(Texel(bm, x0, y0), Texel(bm, x1, y0), fx + (fx >> 7));
        uint32_t bottom = Lerp(Texel(bm, x0, y1), Texel(bm, x1, y1), fx + (fx >> 7));
        out[i] = Lerp(top, bottom, fy + (fy >> 7));
    }
}

// A colour transform on premultiplied samples: un-premultiplied, transformed, premultiplied again.
void TransformSpan(const SColorTransform& cx, int n, uint32_t* out)
{
    for (int i = 0; i < n; ++i)
    {
        uint32_t c = out[i];
        uint32_t a = AlphaOf(c);
        uint32_t straight = 0;
        if (a != 0)
        {
            uint32_t k = 65280 / a;
            straight = MakeArgb(a, std::min<uint32_t>(255, (((c >> 16) & 0xFF) * k) >> 8),
                                std::min<uint32_t>(255, (((c >> 8) & 0xFF) * k) >> 8),
                                std::min<uint32_t>(255, ((c & 0xFF) * k) >> 8));
        }
        out[i] = PremultiplyArgb(cx.ApplyToArgb(straight));
    }
}
} // namespace

void SetPaintRow(const SPaint& p, int32_t y, SPaintRow* pRow)
{
    SPaintRow& row = *pRow;
    row.pPaint = &p;
    // The fill position of the centre of the row's pixel 0.
    const double* m = p.m_aInv;
    const double fx = 0.5, fy = y + 0.5;
    row.dU = m[0] * fx + m[2] * fy + m[4];
    row.dV = m[1] * fx + m[3] * fy + m[5];
    if (p.m_nType == PAINT_GRADIENT && p.m_pRamp)
    {
        if (p.IsRadial())
        {
            row.nKind = SPaintRow::kRadial;
            row.fU = float(row.dU / 16384.0);
            row.fV = float(row.dV / 16384.0);
            row.fDu = float(m[0] / 16384.0);
            row.fDv = float(m[1] / 16384.0);
            if (!std::isfinite(row.fU) || !std::isfinite(row.fV) || !std::isfinite(row.fDu) ||
                !std::isfinite(row.fDv))
            {
                row.fU = row.fV = row.fDu = row.fDv = 0;
            }
        }
        else
        {
            // t = (u + 16384) / 32768 over the gradient square, in 16.16 steps, stepped with 16 more
            // fraction bits so that the step's rounding does not add up along the row.
            row.nKind = SPaintRow::kLinear;
            row.nDt = ToFixed(m[0] * 2.0 * 65536.0);
            row.nT = ToFixed((row.dU + 16384.0) * 2.0 * 65536.0);
        }
    }
    else if (p.m_nType == PAINT_BITMAP && p.m_pBitmap && p.m_pBitmap->HasPixels())
    {
        row.nKind = SPaintRow::kBitmap;
    }
    else
    {
        row.nKind = SPaintRow::kColour;
    }
}

void FetchPaintRowSpan(const SPaintRow& row, int32_t x, int n, uint32_t* out)
{
    const SPaint& p = *row.pPaint;
    switch (row.nKind)
    {
    case SPaintRow::kLinear:
        FetchLinear(p, row, x, n, out);
        return;
    case SPaintRow::kRadial:
        FetchRadial(p, row, x, n, out);
        return;
    case SPaintRow::kBitmap:
    {
        const double* m = p.m_aInv;
        if (p.m_bSmooth)
        {
            FetchBitmapBilinear(p, row.dU, row.dV, m[0], m[1], x, n, out);
        }
        else
        {
            FetchBitmapNearest(p, row.dU, row.dV, m[0], m[1], x, n, out);
        }
        if (!p.m_cxform.IsIdentity())
        {
            TransformSpan(p.m_cxform, n, out);
        }
        return;
    }
    default:
        std::fill(out, out + n, p.m_clr);
    }
}

void FetchPaintSpan(const SPaint& p, int32_t x, int32_t y, int n, uint32_t* out)
{
    SPaintRow row;
    SetPaintRow(p, y, &row);
    FetchPaintRowSpan(row, x, n, out);
}
