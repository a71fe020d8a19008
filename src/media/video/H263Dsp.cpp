#include "media/video/H263Dsp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

#ifndef __SSE2__
inline uint8_t Clip255(int v)
{
    return uint8_t(std::min(std::max(v, 0), 255));
}
#endif
inline int16_t Clip256(int v)
{
    return int16_t(v < -256 ? -256 : v > 255 ? 255 : v);
}

#ifndef __SSE2__
void InverseRow(int16_t* b)
{
    int x1 = b[4] << 11, x2 = b[6], x3 = b[2], x4 = b[1], x5 = b[7], x6 = b[5], x7 = b[3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7))
    {
        const int16_t v = int16_t(b[0] * 8);
        for (int i = 0; i < 8; ++i)
        {
            b[i] = v;
        }
        return;
    }
    int x0 = (b[0] << 11) + 128;
    // First stage.
    int x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;
    // Second stage.
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    // Third stage.
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    b[0] = int16_t((x7 + x1) >> 8);
    b[1] = int16_t((x3 + x2) >> 8);
    b[2] = int16_t((x0 + x4) >> 8);
    b[3] = int16_t((x8 + x6) >> 8);
    b[4] = int16_t((x8 - x6) >> 8);
    b[5] = int16_t((x0 - x4) >> 8);
    b[6] = int16_t((x3 - x2) >> 8);
    b[7] = int16_t((x7 - x1) >> 8);
}

void InverseColumn(int16_t* b)
{
    int x1 = b[8 * 4] << 8, x2 = b[8 * 6], x3 = b[8 * 2], x4 = b[8 * 1], x5 = b[8 * 7], x6 = b[8 * 5],
        x7 = b[8 * 3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7))
    {
        const int16_t v = Clip256((b[0] + 32) >> 6);
        for (int i = 0; i < 8; ++i)
        {
            b[8 * i] = v;
        }
        return;
    }
    int x0 = (b[0] << 8) + 8192;
    // First stage.
    int x8 = W7 * (x4 + x5) + 4;
    x4 = (x8 + (W1 - W7) * x4) >> 3;
    x5 = (x8 - (W1 + W7) * x5) >> 3;
    x8 = W3 * (x6 + x7) + 4;
    x6 = (x8 - (W3 - W5) * x6) >> 3;
    x7 = (x8 - (W3 + W5) * x7) >> 3;
    // Second stage.
    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2) + 4;
    x2 = (x1 - (W2 + W6) * x2) >> 3;
    x3 = (x1 + (W2 - W6) * x3) >> 3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    // Third stage.
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    b[8 * 0] = Clip256((x7 + x1) >> 14);
    b[8 * 1] = Clip256((x3 + x2) >> 14);
    b[8 * 2] = Clip256((x0 + x4) >> 14);
    b[8 * 3] = Clip256((x8 + x6) >> 14);
    b[8 * 4] = Clip256((x8 - x6) >> 14);
    b[8 * 5] = Clip256((x0 - x4) >> 14);
    b[8 * 6] = Clip256((x3 - x2) >> 14);
    b[8 * 7] = Clip256((x7 - x1) >> 14);
}
#endif

// Annex F weights: the block's own prediction, above and below (rows 0-3 and 4-7), left and right
// (columns 0-3 and 4-7).
constexpr uint8_t kH0[8][8] = {{4, 5, 5, 5, 5, 5, 5, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5},
                               {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5},
                               {5, 5, 5, 5, 5, 5, 5, 5}, {4, 5, 5, 5, 5, 5, 5, 4}};
constexpr uint8_t kH1[8][8] = {{2, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                               {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                               {1, 1, 2, 2, 2, 2, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}};
constexpr uint8_t kH2[8][8] = {{2, 1, 1, 1, 1, 1, 1, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2},
                               {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2},
                               {2, 2, 1, 1, 1, 1, 2, 2}, {2, 1, 1, 1, 1, 1, 1, 2}};
} // namespace

#ifdef __SSE2__
namespace
{
// Four 32-bit lanes of one half of the eight transforms done side by side.
struct SHalf
{
    __m128i lo, hi;
};

inline __m128i Pair(int a, int b)
{
    return _mm_set1_epi32(int32_t(uint32_t(uint16_t(int16_t(a))) | (uint32_t(uint16_t(int16_t(b))) << 16)));
}

// a x p + b x q in 32 bits for the eight lanes of a and b (16-bit).
inline SHalf MulAdd(__m128i a, __m128i b, __m128i pq)
{
    return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), pq), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pq)};
}
inline SHalf Add(SHalf a, SHalf b)
{
    return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)};
}
inline SHalf Sub(SHalf a, SHalf b)
{
    return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)};
}
inline SHalf AddConstant(SHalf a, int n)
{
    const __m128i c = _mm_set1_epi32(n);
    return {_mm_add_epi32(a.lo, c), _mm_add_epi32(a.hi, c)};
}
inline SHalf ShiftRight(SHalf a, int n)
{
    const __m128i c = _mm_cvtsi32_si128(n);
    return {_mm_sra_epi32(a.lo, c), _mm_sra_epi32(a.hi, c)};
}
// (181 x a + 128) >> 8, 181 being 128 + 32 + 16 + 4 + 1.
inline __m128i Times181(__m128i a)
{
    const __m128i t = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(a, 7), _mm_slli_epi32(a, 5)),
                                    _mm_add_epi32(_mm_slli_epi32(a, 4), _mm_slli_epi32(a, 2)));
    return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(t, a), _mm_set1_epi32(128)), 8);
}
inline SHalf Times181(SHalf a)
{
    return {Times181(a.lo), Times181(a.hi)};
}
// The low 16 bits of each lane, as a cast to int16_t keeps them.
inline __m128i Narrow(SHalf a, int nShift)
{
    const __m128i c = _mm_cvtsi32_si128(nShift);
    auto low16 = [&](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(_mm_sra_epi32(v, c), 16), 16); };
    return _mm_packs_epi32(low16(a.lo), low16(a.hi));
}
// Clipped to -256..255.
inline __m128i NarrowClipped(SHalf a, int nShift)
{
    const __m128i c = _mm_cvtsi32_si128(nShift);
    const __m128i v = _mm_packs_epi32(_mm_sra_epi32(a.lo, c), _mm_sra_epi32(a.hi, c));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(-256)), _mm_set1_epi16(255));
}

// One pass of the transform over eight blocks' rows (or columns) side by side: x[k] holds input k of
// each, and receives output k. The same integer steps as InverseRow (bColumns false) and
// InverseColumn, with each pair of products that feeds one sum made by one multiply-add; the sums are
// the same integers, so the results are too.
void InversePass(__m128i* x, bool bColumns)
{
    const int nDc = bColumns ? 256 : 2048, nRound = bColumns ? 8192 : 128;
    const SHalf s0 = AddConstant(MulAdd(x[0], x[4], Pair(nDc, nDc)), nRound);
    const SHalf d0 = AddConstant(MulAdd(x[0], x[4], Pair(nDc, -nDc)), nRound);
    SHalf a4 = MulAdd(x[1], x[7], Pair(W1, W7)), a5 = MulAdd(x[1], x[7], Pair(W7, -W1));
    SHalf a6 = MulAdd(x[5], x[3], Pair(W5, W3)), a7 = MulAdd(x[5], x[3], Pair(W3, -W5));
    SHalf a2 = MulAdd(x[2], x[6], Pair(W6, -W2)), a3 = MulAdd(x[2], x[6], Pair(W2, W6));
    if (bColumns)
    {
        a4 = ShiftRight(AddConstant(a4, 4), 3);
        a5 = ShiftRight(AddConstant(a5, 4), 3);
        a6 = ShiftRight(AddConstant(a6, 4), 3);
        a7 = ShiftRight(AddConstant(a7, 4), 3);
        a2 = ShiftRight(AddConstant(a2, 4), 3);
        a3 = ShiftRight(AddConstant(a3, 4), 3);
    }
    const SHalf b1 = Add(a4, a6), b4 = Sub(a4, a6), b6 = Add(a5, a7), b5 = Sub(a5, a7);
    const SHalf c7 = Add(s0, a3), c8 = Sub(s0, a3), c3 = Add(d0, a2), c0 = Sub(d0, a2);
    const SHalf c2 = Times181(Add(b4, b5)), c4 = Times181(Sub(b4, b5));
    const SHalf out[8] = {Add(c7, b1), Add(c3, c2), Add(c0, c4), Add(c8, b6),
                          Sub(c8, b6), Sub(c0, c4), Sub(c3, c2), Sub(c7, b1)};
    for (int k = 0; k < 8; ++k)
    {
        x[k] = bColumns ? NarrowClipped(out[k], 14) : Narrow(out[k], 8);
    }
}
} // namespace
#endif

#if BZ_VIDEO_AVX2
namespace
{
// InversePass on two blocks at once, one per 128-bit half of each register: the AVX2 unpacks,
// multiply-adds and packs work within each half, so each block gets the integers it gets alone.
struct SHalf2
{
    __m256i lo, hi;
};

BZ_AVX2 inline SHalf2 MulAdd2(__m256i a, __m256i b, int p, int q)
{
    const __m256i pq =
        _mm256_set1_epi32(int32_t(uint32_t(uint16_t(int16_t(p))) | (uint32_t(uint16_t(int16_t(q))) << 16)));
    return {_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pq),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pq)};
}
BZ_AVX2 inline SHalf2 Add2(SHalf2 a, SHalf2 b)
{
    return {_mm256_add_epi32(a.lo, b.lo), _mm256_add_epi32(a.hi, b.hi)};
}
BZ_AVX2 inline SHalf2 Sub2(SHalf2 a, SHalf2 b)
{
    return {_mm256_sub_epi32(a.lo, b.lo), _mm256_sub_epi32(a.hi, b.hi)};
}
BZ_AVX2 inline SHalf2 AddConstant2(SHalf2 a, int n)
{
    const __m256i c = _mm256_set1_epi32(n);
    return {_mm256_add_epi32(a.lo, c), _mm256_add_epi32(a.hi, c)};
}
template <int kShift>
BZ_AVX2 inline SHalf2 ShiftRight2(SHalf2 a)
{
    return {_mm256_srai_epi32(a.lo, kShift), _mm256_srai_epi32(a.hi, kShift)};
}
// (181 x a + 128) >> 8; the 32-bit product is exact for the transform's range.
BZ_AVX2 inline SHalf2 Times181(SHalf2 a)
{
    const __m256i k = _mm256_set1_epi32(181), round = _mm256_set1_epi32(128);
    return {_mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a.lo, k), round), 8),
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a.hi, k), round), 8)};
}

// v >> 8 in the low 16 bits of each lane, as a cast to int16_t keeps them.
BZ_AVX2 inline __m256i Low16(__m256i v)
{
    return _mm256_srai_epi32(_mm256_slli_epi32(_mm256_srai_epi32(v, 8), 16), 16);
}

template <bool kColumns>
BZ_AVX2 inline void InversePass2(__m256i* x)
{
    constexpr int nDc = kColumns ? 256 : 2048, nRound = kColumns ? 8192 : 128;
    const SHalf2 s0 = AddConstant2(MulAdd2(x[0], x[4], nDc, nDc), nRound);
    const SHalf2 d0 = AddConstant2(MulAdd2(x[0], x[4], nDc, -nDc), nRound);
    SHalf2 a4 = MulAdd2(x[1], x[7], W1, W7), a5 = MulAdd2(x[1], x[7], W7, -W1);
    SHalf2 a6 = MulAdd2(x[5], x[3], W5, W3), a7 = MulAdd2(x[5], x[3], W3, -W5);
    SHalf2 a2 = MulAdd2(x[2], x[6], W6, -W2), a3 = MulAdd2(x[2], x[6], W2, W6);
    if constexpr (kColumns)
    {
        a4 = ShiftRight2<3>(AddConstant2(a4, 4));
        a5 = ShiftRight2<3>(AddConstant2(a5, 4));
        a6 = ShiftRight2<3>(AddConstant2(a6, 4));
        a7 = ShiftRight2<3>(AddConstant2(a7, 4));
        a2 = ShiftRight2<3>(AddConstant2(a2, 4));
        a3 = ShiftRight2<3>(AddConstant2(a3, 4));
    }
    const SHalf2 b1 = Add2(a4, a6), b4 = Sub2(a4, a6), b6 = Add2(a5, a7), b5 = Sub2(a5, a7);
    const SHalf2 c7 = Add2(s0, a3), c8 = Sub2(s0, a3), c3 = Add2(d0, a2), c0 = Sub2(d0, a2);
    const SHalf2 c2 = Times181(Add2(b4, b5)), c4 = Times181(Sub2(b4, b5));
    const SHalf2 out[8] = {Add2(c7, b1), Add2(c3, c2), Add2(c0, c4), Add2(c8, b6),
                           Sub2(c8, b6), Sub2(c0, c4), Sub2(c3, c2), Sub2(c7, b1)};
    for (int k = 0; k < 8; ++k)
    {
        if constexpr (kColumns)
        {
            const __m256i v =
                _mm256_packs_epi32(_mm256_srai_epi32(out[k].lo, 14), _mm256_srai_epi32(out[k].hi, 14));
            x[k] = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_set1_epi16(-256)), _mm256_set1_epi16(255));
        }
        else
        {
            x[k] = _mm256_packs_epi32(Low16(out[k].lo), Low16(out[k].hi));
        }
    }
}

} // namespace

BZ_AVX2 void InverseDctPairAvx2(int16_t* pA, int16_t* pB)
{
    __m256i r[8];
    for (int k = 0; k < 8; ++k)
    {
        r[k] = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pA + 8 * k))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pB + 8 * k)), 1);
    }
    Transpose8x8(r);
    InversePass2<false>(r);
    Transpose8x8(r);
    InversePass2<true>(r);
    for (int k = 0; k < 8; ++k)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pA + 8 * k), _mm256_castsi256_si128(r[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pB + 8 * k), _mm256_extracti128_si256(r[k], 1));
    }
}
#endif

void InverseDct(int16_t* pBlock)
{
    // Most inter blocks hold a DC alone: both passes then give (8 DC + 32) >> 6 everywhere.
    int nAc = 0;
    for (int i = 1; i < 64; ++i)
    {
        nAc |= pBlock[i];
    }
    if (!nAc)
    {
        const int16_t v = Clip256((pBlock[0] * 8 + 32) >> 6);
        for (int i = 0; i < 64; ++i)
        {
            pBlock[i] = v;
        }
        return;
    }
#ifdef __SSE2__
    __m128i r[8];
    for (int k = 0; k < 8; ++k)
    {
        r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBlock + 8 * k));
    }
    Transpose8x8(r);
    InversePass(r, false);
    Transpose8x8(r);
    InversePass(r, true);
    for (int k = 0; k < 8; ++k)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pBlock + 8 * k), r[k]);
    }
#else
    for (int i = 0; i < 8; ++i)
    {
        InverseRow(pBlock + 8 * i);
    }
    for (int i = 0; i < 8; ++i)
    {
        InverseColumn(pBlock + i);
    }
#endif
}

void PutBlock(const int16_t* pBlock, uint8_t* pDst, int nPitch)
{
#ifdef __SSE2__
    for (int y = 0; y < 8; ++y, pDst += nPitch, pBlock += 8)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBlock));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst), _mm_packus_epi16(v, v));
    }
#else
    for (int y = 0; y < 8; ++y, pDst += nPitch, pBlock += 8)
    {
        for (int x = 0; x < 8; ++x)
        {
            pDst[x] = Clip255(pBlock[x]);
        }
    }
#endif
}

void AddBlock(const int16_t* pBlock, uint8_t* pDst, int nPitch)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < 8; ++y, pDst += nPitch, pBlock += 8)
    {
        const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pDst)), zero);
        const __m128i v = _mm_add_epi16(p, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBlock)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst), _mm_packus_epi16(v, v));
    }
#else
    for (int y = 0; y < 8; ++y, pDst += nPitch, pBlock += 8)
    {
        for (int x = 0; x < 8; ++x)
        {
            pDst[x] = Clip255(pDst[x] + pBlock[x]);
        }
    }
#endif
}

namespace
{
#ifdef __SSE2__
// N (8 or 16) pixels at p.
template <int N>
inline __m128i Load(const uint8_t* p)
{
    if constexpr (N == 16)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    else
    {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    }
}
template <int N>
inline void Store(uint8_t* p, __m128i v)
{
    if constexpr (N == 16)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    else
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    }
}

// (a + b + c + d + 2) >> 2 of 8 pixels, in 16-bit lanes.
inline __m128i Average4(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i s = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    s = _mm_add_epi16(s, _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
    return _mm_srli_epi16(_mm_add_epi16(s, _mm_set1_epi16(2)), 2);
}

// The loops of one block size: byte averages ((a + b + 1) >> 1 exactly) for one half position,
// 16-bit sums for both.
template <int N>
void PredictHalfPelN(uint8_t* pDst, int nDstPitch, const uint8_t* pRef, int nRefPitch, bool bHalfX,
                     bool bHalfY)
{
    if (!bHalfX && !bHalfY)
    {
        for (int y = 0; y < N; ++y, pDst += nDstPitch, pRef += nRefPitch)
        {
            Store<N>(pDst, Load<N>(pRef));
        }
    }
    else if (!bHalfY)
    {
        for (int y = 0; y < N; ++y, pDst += nDstPitch, pRef += nRefPitch)
        {
            Store<N>(pDst, _mm_avg_epu8(Load<N>(pRef), Load<N>(pRef + 1)));
        }
    }
    else if (!bHalfX)
    {
        // Each row's pixels are the next row's upper neighbours.
        __m128i a = Load<N>(pRef);
        for (int y = 0; y < N; ++y, pDst += nDstPitch, pRef += nRefPitch)
        {
            const __m128i c = Load<N>(pRef + nRefPitch);
            Store<N>(pDst, _mm_avg_epu8(a, c));
            a = c;
        }
    }
    else
    {
        for (int y = 0; y < N; ++y, pDst += nDstPitch, pRef += nRefPitch)
        {
            const __m128i a = Load<N>(pRef), b = Load<N>(pRef + 1), c = Load<N>(pRef + nRefPitch),
                          d = Load<N>(pRef + nRefPitch + 1);
            __m128i lo = Average4(a, b, c, d);
            __m128i hi = lo;
            if constexpr (N == 16)
            {
                hi = Average4(_mm_srli_si128(a, 8), _mm_srli_si128(b, 8), _mm_srli_si128(c, 8),
                              _mm_srli_si128(d, 8));
            }
            Store<N>(pDst, _mm_packus_epi16(lo, hi));
        }
    }
}
#else
template <int N>
void PredictHalfPelN(uint8_t* pDst, int nDstPitch, const uint8_t* pRef, int nRefPitch, bool bHalfX,
                     bool bHalfY)
{
    for (int y = 0; y < N; ++y, pDst += nDstPitch, pRef += nRefPitch)
    {
        for (int x = 0; x < N; ++x)
        {
            const int a = pRef[x], b = pRef[x + 1], c = pRef[x + nRefPitch], d = pRef[x + nRefPitch + 1];
            pDst[x] = uint8_t(!bHalfX && !bHalfY ? a
                              : !bHalfY ? (a + b + 1) >> 1
                              : !bHalfX ? (a + c + 1) >> 1
                                        : (a + b + c + d + 2) >> 2);
        }
    }
}
#endif
} // namespace

void PredictHalfPel(uint8_t* pDst, int nDstPitch, const uint8_t* pRef, int nRefPitch, int nSize, bool bHalfX,
                    bool bHalfY)
{
    if (nSize == 16)
    {
        PredictHalfPelN<16>(pDst, nDstPitch, pRef, nRefPitch, bHalfX, bHalfY);
    }
    else
    {
        PredictHalfPelN<8>(pDst, nDstPitch, pRef, nRefPitch, bHalfX, bHalfY);
    }
}

void PredictOverlapped(uint8_t* pDst, int nDstPitch, const uint8_t* pRefAtBlock, int nRefPitch,
                       const SObmcVectors& v)
{
    uint8_t aCur[64], aAbove[64], aBelow[64], aLeft[64], aRight[64];
    PredictVector(aCur, 8, pRefAtBlock, nRefPitch, 8, v.aCurrent[0], v.aCurrent[1]);
    PredictVector(aAbove, 8, pRefAtBlock, nRefPitch, 8, v.aAbove[0], v.aAbove[1]);
    PredictVector(aBelow, 8, pRefAtBlock, nRefPitch, 8, v.aBelow[0], v.aBelow[1]);
    PredictVector(aLeft, 8, pRefAtBlock, nRefPitch, 8, v.aLeft[0], v.aLeft[1]);
    PredictVector(aRight, 8, pRefAtBlock, nRefPitch, 8, v.aRight[0], v.aRight[1]);
    for (int y = 0; y < 8; ++y, pDst += nDstPitch)
    {
        for (int x = 0; x < 8; ++x)
        {
            const int i = y * 8 + x;
            const int nVertical = (y < 4 ? aAbove[i] : aBelow[i]) * kH1[y][x];
            const int nHorizontal = (x < 4 ? aLeft[i] : aRight[i]) * kH2[y][x];
            pDst[x] = uint8_t((aCur[i] * kH0[y][x] + nVertical + nHorizontal + 4) >> 3);
        }
    }
}

void ExtendEdges(uint8_t* p, int nPitch, int nWidth, int nHeight, int nMargin)
{
    for (int y = 0; y < nHeight; ++y)
    {
        uint8_t* pRow = p + y * nPitch;
        std::memset(pRow - nMargin, pRow[0], size_t(nMargin));
        std::memset(pRow + nWidth, pRow[nWidth - 1], size_t(nMargin));
    }
    const size_t nRow = size_t(nWidth + 2 * nMargin);
    for (int y = 1; y <= nMargin; ++y)
    {
        std::memcpy(p - nMargin - y * nPitch, p - nMargin, nRow);
        std::memcpy(p - nMargin + (nHeight - 1 + y) * nPitch, p - nMargin + (nHeight - 1) * nPitch, nRow);
    }
}

int ChromaVector4(int s)
{
    static constexpr int kRound[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    const int a = std::abs(s);
    const int v = kRound[a % 16] + 2 * (a / 16);
    return s < 0 ? -v : v;
}
} // namespace h263
