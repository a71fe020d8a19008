#pragma once

#include <cstdint>

#include "media/video/CpuFeatures.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if BZ_VIDEO_AVX2
#include <immintrin.h>
#endif

// The pixel kernels of H.263 pictures that our decoder and encoder share: the inverse transform,
// half-pel prediction and overlapped motion compensation, in SSE2 where the machine has it.
namespace h263
{
#ifdef __SSE2__
// Transposes eight rows of eight 16-bit values (inline: the transforms call it twice a block).
inline void Transpose8x8(__m128i* r)
{
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}
#endif
#if BZ_VIDEO_AVX2
// The same for two blocks at once, one in each 128-bit half: the AVX2 unpacks work within halves.
BZ_AVX2 inline void Transpose8x8(__m256i* r)
{
    const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
    const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
    const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
    const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
    const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
    r[0] = _mm256_unpacklo_epi64(b0, b4);
    r[1] = _mm256_unpackhi_epi64(b0, b4);
    r[2] = _mm256_unpacklo_epi64(b1, b5);
    r[3] = _mm256_unpackhi_epi64(b1, b5);
    r[4] = _mm256_unpacklo_epi64(b2, b6);
    r[5] = _mm256_unpackhi_epi64(b2, b6);
    r[6] = _mm256_unpacklo_epi64(b3, b7);
    r[7] = _mm256_unpackhi_epi64(b3, b7);
}
#endif
// The 8 x 8 integer inverse DCT of the MPEG-2 reference decoder (Chen-Wang), rows then columns, in
// place; outputs are clipped to -256..255.
void InverseDct(int16_t* pBlock);
#if BZ_VIDEO_AVX2
// The full transform (no shortcut for a DC alone) of two blocks at once, for processors with AVX2
// only (video::UseAvx2()); the same integers as InverseDct.
void InverseDctPairAvx2(int16_t* pA, int16_t* pB);
#endif
// Stores an inverse-transformed block clipped to 0..255.
void PutBlock(const int16_t* pBlock, uint8_t* pDst, int nPitch);
// Adds an inverse-transformed block to the prediction in pDst, clipped to 0..255.
void AddBlock(const int16_t* pBlock, uint8_t* pDst, int nPitch);
// An n x n prediction (n = 8 or 16) from pRef (the pixel at the integer displacement) with half
// flags: (a + b + 1) >> 1 horizontally or vertically, (a + b + c + d + 2) >> 2 for both.
void PredictHalfPel(uint8_t* pDst, int nDstPitch, const uint8_t* pRef, int nRefPitch, int nSize, bool bHalfX,
                    bool bHalfY);
// A prediction by a vector in half pels from the reference at the block's own position.
inline void PredictVector(uint8_t* pDst, int nDstPitch, const uint8_t* pRefAtBlock, int nRefPitch, int nSize,
                          int nVx, int nVy)
{
    PredictHalfPel(pDst, nDstPitch, pRefAtBlock + (nVy >> 1) * nRefPitch + (nVx >> 1), nRefPitch, nSize,
                   nVx & 1, nVy & 1);
}
// Overlapped motion compensation of one 8 x 8 luminance block: the weighted sum of the predictions by
// the block's own vector and those of its neighbours above, below, left and right (vectors as x, y
// pairs in half pels), each pixel (sum + 4) >> 3.
struct SObmcVectors
{
    int aCurrent[2], aAbove[2], aBelow[2], aLeft[2], aRight[2];
};
void PredictOverlapped(uint8_t* pDst, int nDstPitch, const uint8_t* pRefAtBlock, int nRefPitch,
                       const SObmcVectors& v);
// Replicates a plane's edge pixels into the nMargin pixels around it, corners included, so that
// predictions pointing outside the picture read the nearest edge pixel. p is the top-left pixel.
void ExtendEdges(uint8_t* p, int nPitch, int nWidth, int nHeight, int nMargin);
// The chrominance vector of one component of a macroblock vector: quarter positions go to the half.
inline int ChromaVector(int v)
{
    return (v & 3) == 0 ? v >> 1 : (v >> 1) | 1;
}
// The chrominance vector of one component of four block vectors (their sum s).
int ChromaVector4(int s);
} // namespace h263
