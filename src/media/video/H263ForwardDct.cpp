#include "media/video/H263ForwardDct.h"

#include <cmath>
#include <cstdint>

#include "media/video/CpuFeatures.h"
#include "media/video/H263Dsp.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if BZ_VIDEO_AVX2
#include <immintrin.h>
#endif

namespace h263
{
namespace
{
// The transform as one matrix: row u holds C(u) / 2 x cos((2x + 1) u pi / 16) in 13 fractional bits,
// its right half mirrored from the left (the even rows symmetric, the odd ones antisymmetric), which
// is what the butterfly of sums and differences computes. The even rows' left halves mirror once
// more: rows 0 and 4 are (c, c', c', c) and rows 2 and 6 (c, c', -c', -c). aPairs holds, for the
// vector forms, entries (u, 2j) and (u, 2j + 1) as the two 16-bit halves of one 32-bit value.
struct SDctMatrix
{
    int16_t a[8][8];
    int32_t aPairs[8][2];
    SDctMatrix()
    {
        const double kPi = 3.14159265358979323846;
        for (int u = 0; u < 8; ++u)
        {
            for (int x = 0; x < 4; ++x)
            {
                const double c = (u == 0 ? std::sqrt(0.5) : 1.0) / 2 * std::cos((2 * x + 1) * u * kPi / 16);
                const int n = int(std::lround(c * 8192));
                a[u][x] = int16_t(n);
                a[u][7 - x] = int16_t((u & 1) ? -n : n);
            }
        }
        for (int u = 0; u < 8; ++u)
        {
            for (int j = 0; j < 2; ++j)
            {
                aPairs[u][j] =
                    int32_t(uint32_t(uint16_t(a[u][2 * j])) | (uint32_t(uint16_t(a[u][2 * j + 1])) << 16));
            }
        }
    }
};
const SDctMatrix& DctMatrix()
{
    static const SDctMatrix matrix;
    return matrix;
}

#ifdef __SSE2__
// Row v of the output is the matrix's row v times the columns of r, each sum (s + 2^(nShift - 1)) >>
// nShift. As in the butterfly, the even rows take the sums of mirrored input rows and the odd rows
// their differences (the matrix's halves mirror each other). Pairs of those are interleaved so that
// one multiply-add takes two products of 16-bit values into a 32-bit sum, exact for the transform's
// range: inputs of at most 255 in magnitude, then the first pass's outputs of at most 5,769, so sums
// of four stay below 2^15; matrix entries are at most 2^12.
void TransformColumns(__m128i* r, int nShift)
{
    const SDctMatrix& m = DctMatrix();
    __m128i e[4], o[4];
    for (int k = 0; k < 4; ++k)
    {
        e[k] = _mm_add_epi16(r[k], r[7 - k]);
        o[k] = _mm_sub_epi16(r[k], r[7 - k]);
    }
    // The even rows mirror again: rows 0 and 4 take e0 + e3 and e1 + e2, rows 2 and 6 e0 - e3 and
    // e1 - e2, so each needs one multiply-add where the odd rows need two.
    const __m128i s = _mm_add_epi16(e[0], e[3]), t = _mm_add_epi16(e[1], e[2]);
    const __m128i u = _mm_sub_epi16(e[0], e[3]), w = _mm_sub_epi16(e[1], e[2]);
    const __m128i st[2] = {_mm_unpacklo_epi16(s, t), _mm_unpackhi_epi16(s, t)};
    const __m128i uw[2] = {_mm_unpacklo_epi16(u, w), _mm_unpackhi_epi16(u, w)};
    __m128i odd[2][2]; // [pair][half]
    for (int j = 0; j < 2; ++j)
    {
        odd[j][0] = _mm_unpacklo_epi16(o[2 * j], o[2 * j + 1]);
        odd[j][1] = _mm_unpackhi_epi16(o[2 * j], o[2 * j + 1]);
    }
    const __m128i round = _mm_set1_epi32(1 << (nShift - 1));
    const __m128i shift = _mm_cvtsi32_si128(nShift);
    for (int v = 0; v < 8; ++v)
    {
        __m128i sum[2];
        const __m128i p0 = _mm_set1_epi32(m.aPairs[v][0]);
        for (int h = 0; h < 2; ++h)
        {
            if (v & 1)
            {
                sum[h] = _mm_add_epi32(_mm_add_epi32(round, _mm_madd_epi16(odd[0][h], p0)),
                                       _mm_madd_epi16(odd[1][h], _mm_set1_epi32(m.aPairs[v][1])));
            }
            else
            {
                sum[h] = _mm_add_epi32(round, _mm_madd_epi16(v & 2 ? uw[h] : st[h], p0));
            }
        }
        r[v] = _mm_packs_epi32(_mm_sra_epi32(sum[0], shift), _mm_sra_epi32(sum[1], shift));
    }
}

// An 8 x 8 block of pixels, less the prediction when there is one, as 16-bit values.
void BlockValues(const uint8_t* pSrc, int nSrcPitch, const uint8_t* pPred, int nPredPitch, int16_t* pOut)
{
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < 8; ++y)
    {
        __m128i v =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc + y * nSrcPitch)), zero);
        if (pPred)
        {
            v = _mm_sub_epi16(
                v, _mm_unpacklo_epi8(
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pPred + y * nPredPitch)), zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 8 * y), v);
    }
}
#else
void BlockValues(const uint8_t* pSrc, int nSrcPitch, const uint8_t* pPred, int nPredPitch, int16_t* pOut)
{
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            pOut[y * 8 + x] = int16_t(pSrc[y * nSrcPitch + x] - (pPred ? pPred[y * nPredPitch + x] : 0));
        }
    }
}
#endif

#if BZ_VIDEO_AVX2
// The SSE2 steps with each register holding the same row of two blocks, one per 128-bit half: the
// unpacks, multiply-adds and packs of AVX2 work within each half, so each block gets exactly the
// integers it gets alone.
template <int kShift>
BZ_AVX2 inline void TransformColumns(__m256i* r, const SDctMatrix& m)
{
    __m256i e[4], o[4];
    for (int k = 0; k < 4; ++k)
    {
        e[k] = _mm256_add_epi16(r[k], r[7 - k]);
        o[k] = _mm256_sub_epi16(r[k], r[7 - k]);
    }
    const __m256i s = _mm256_add_epi16(e[0], e[3]), t = _mm256_add_epi16(e[1], e[2]);
    const __m256i u = _mm256_sub_epi16(e[0], e[3]), w = _mm256_sub_epi16(e[1], e[2]);
    const __m256i st[2] = {_mm256_unpacklo_epi16(s, t), _mm256_unpackhi_epi16(s, t)};
    const __m256i uw[2] = {_mm256_unpacklo_epi16(u, w), _mm256_unpackhi_epi16(u, w)};
    __m256i odd[2][2];
    for (int j = 0; j < 2; ++j)
    {
        odd[j][0] = _mm256_unpacklo_epi16(o[2 * j], o[2 * j + 1]);
        odd[j][1] = _mm256_unpackhi_epi16(o[2 * j], o[2 * j + 1]);
    }
    const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
    for (int v = 0; v < 8; ++v)
    {
        __m256i sum[2];
        const __m256i p0 = _mm256_set1_epi32(m.aPairs[v][0]);
        for (int h = 0; h < 2; ++h)
        {
            if (v & 1)
            {
                sum[h] = _mm256_add_epi32(_mm256_add_epi32(round, _mm256_madd_epi16(odd[0][h], p0)),
                                          _mm256_madd_epi16(odd[1][h], _mm256_set1_epi32(m.aPairs[v][1])));
            }
            else
            {
                sum[h] = _mm256_add_epi32(round, _mm256_madd_epi16(v & 2 ? uw[h] : st[h], p0));
            }
        }
        r[v] = _mm256_packs_epi32(_mm256_srai_epi32(sum[0], kShift), _mm256_srai_epi32(sum[1], kShift));
    }
}

// Eight pixels of each block as the two halves of one register of 16-bit values.
BZ_AVX2 inline __m256i LoadPair(const uint8_t* pA, const uint8_t* pB)
{
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pA)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pB)));
    return _mm256_cvtepu8_epi16(v);
}

BZ_AVX2 void ForwardDctPairAvx2(const uint8_t* const pSrc[2], int nSrcPitch, const uint8_t* const* pPred,
                                int nPredPitch, int16_t* const pOut[2])
{
    const SDctMatrix& m = DctMatrix();
    __m256i r[8];
    for (int y = 0; y < 8; ++y)
    {
        r[y] = LoadPair(pSrc[0] + y * nSrcPitch, pSrc[1] + y * nSrcPitch);
        if (pPred)
        {
            r[y] = _mm256_sub_epi16(r[y], LoadPair(pPred[0] + y * nPredPitch, pPred[1] + y * nPredPitch));
        }
    }
    Transpose8x8(r);
    TransformColumns<10>(r, m);
    Transpose8x8(r);
    TransformColumns<16>(r, m);
    for (int v = 0; v < 8; ++v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut[0] + 8 * v), _mm256_castsi256_si128(r[v]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut[1] + 8 * v), _mm256_extracti128_si256(r[v], 1));
    }
}
#endif
} // namespace

// Rows first, keeping 3 fractional bits, then columns.
void ForwardDct(const int16_t* pSrc, int16_t* pOut)
{
#ifdef __SSE2__
    __m128i r[8];
    for (int y = 0; y < 8; ++y)
    {
        r[y] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + 8 * y));
    }
    Transpose8x8(r);
    TransformColumns(r, 10);
    Transpose8x8(r);
    TransformColumns(r, 16);
    for (int v = 0; v < 8; ++v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 8 * v), r[v]);
    }
#else
    const SDctMatrix& m = DctMatrix();
    int aRows[64];
    for (int y = 0; y < 8; ++y)
    {
        for (int u = 0; u < 8; ++u)
        {
            int nSum = 0;
            for (int x = 0; x < 8; ++x)
            {
                nSum += m.a[u][x] * pSrc[8 * y + x];
            }
            aRows[8 * y + u] = (nSum + (1 << 9)) >> 10;
        }
    }
    for (int v = 0; v < 8; ++v)
    {
        for (int u = 0; u < 8; ++u)
        {
            int nSum = 0;
            for (int y = 0; y < 8; ++y)
            {
                nSum += m.a[v][y] * aRows[8 * y + u];
            }
            pOut[8 * v + u] = int16_t((nSum + (1 << 15)) >> 16);
        }
    }
#endif
}

void ForwardDctPair(const uint8_t* const pSrc[2], int nSrcPitch, const uint8_t* const* pPred, int nPredPitch,
                    int16_t* const pOut[2], bool bAvx2)
{
#if BZ_VIDEO_AVX2
    if (bAvx2)
    {
        ForwardDctPairAvx2(pSrc, nSrcPitch, pPred, nPredPitch, pOut);
        return;
    }
#else
    (void)bAvx2;
#endif
    alignas(16) int16_t aBlock[64];
    for (int i = 0; i < 2; ++i)
    {
        BlockValues(pSrc[i], nSrcPitch, pPred ? pPred[i] : nullptr, nPredPitch, aBlock);
        ForwardDct(aBlock, pOut[i]);
    }
}
} // namespace h263
