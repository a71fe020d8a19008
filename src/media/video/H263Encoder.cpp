#include "media/video/H263Encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/video/CpuFeatures.h"
#include "media/video/H263Dsp.h"
#include "media/video/H263ForwardDct.h"
#include "media/video/H263Tables.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if BZ_VIDEO_AVX2
#include <immintrin.h>
#endif

// The helpers that the per-macroblock loops call are defined inline: the library is built
// position-independent, and there a call to an exported function is made through the procedure
// linkage table and never inlined.

namespace
{
// Margin of the reference planes: vectors stay inside the picture, and the half-pel samples of the
// last column and row repeat their neighbours.
constexpr int kLumaMargin = 16, kChromaMargin = 8;
// Vectors of H.263 without its options: -32 to 31 half pels.
constexpr int kMaxVector = 32;
// Whole-pixel steps of the motion search: enough to cross the whole range from any start.
constexpr int kMaxSteps = 32;
// A motion cost (difference and weighted vector bits) at or below which the search stops: a residual
// of one level a pixel, which the inter quantisation mostly drops.
constexpr int kGoodEnough = 256;

#if BZ_VIDEO_AVX2
// The SSE2 dequantisation sixteen levels at a time; the sign instruction gives the level's sign back
// and zeroes the values of levels that are 0.
BZ_AVX2 void DequantizeAvx2(const int16_t* pLevels, int16_t* pBlock, int q, int nRound)
{
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i quantizer = _mm256_set1_epi16(int16_t(q)), round = _mm256_set1_epi16(int16_t(nRound));
    const __m256i ceiling = _mm256_set1_epi16(4095), low = _mm256_set1_epi16(-2048);
    const __m256i high = _mm256_set1_epi16(2047);
    for (int j = 0; j < 64; j += 16)
    {
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pLevels + j));
        const __m256i magnitude = _mm256_abs_epi16(l);
        __m256i v = _mm256_sub_epi16(
            _mm256_mullo_epi16(_mm256_add_epi16(_mm256_add_epi16(magnitude, magnitude), one), quantizer),
            round);
        v = _mm256_sub_epi16(v, _mm256_subs_epu16(v, ceiling));
        v = _mm256_min_epi16(_mm256_max_epi16(_mm256_sign_epi16(v, l), low), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pBlock + j), v);
    }
}
#endif

// Levels to coefficients, both in raster order: |value| = q (2 |level| + 1) - nRound for a level that
// is not 0, clamped to -2048..2047.
void Dequantize(const int16_t* pLevels, int16_t* pBlock, int q, int nRound, bool bAvx2)
{
#if BZ_VIDEO_AVX2
    if (bAvx2)
    {
        DequantizeAvx2(pLevels, pBlock, q, nRound);
        return;
    }
#else
    (void)bAvx2;
#endif
#ifdef __SSE2__
    // |level| is at most 1023, so q (2 |level| + 1) fits 16 bits unsigned; it is clamped to 4095
    // before the sign comes back, then to the range.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i quantizer = _mm_set1_epi16(int16_t(q)), round = _mm_set1_epi16(int16_t(nRound));
    const __m128i ceiling = _mm_set1_epi16(4095), low = _mm_set1_epi16(-2048), high = _mm_set1_epi16(2047);
    for (int j = 0; j < 64; j += 8)
    {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLevels + j));
        const __m128i sign = _mm_srai_epi16(l, 15);
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(l, sign), sign);
        __m128i v = _mm_sub_epi16(
            _mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(magnitude, magnitude), one), quantizer), round);
        v = _mm_sub_epi16(v, _mm_subs_epu16(v, ceiling));
        v = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
        v = _mm_min_epi16(_mm_max_epi16(v, low), high);
        v = _mm_andnot_si128(_mm_cmpeq_epi16(l, zero), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pBlock + j), v);
    }
#else
    for (int i = 0; i < 64; ++i)
    {
        const int nLevel = pLevels[i];
        const int nMagnitude = q * (2 * std::abs(nLevel) + 1) - nRound;
        pBlock[i] = nLevel ? int16_t(std::clamp(nLevel < 0 ? -nMagnitude : nMagnitude, -2048, 2047)) : 0;
    }
#endif
}
} // namespace

// Bits most significant first, gathered in a 64-bit word and stored 32 at a time. The caller makes
// room (Reserve) for what it is about to write; codes are at most 32 bits.
class H263Encoder::BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& aBytes)
        : m_a(aBytes)
    {
        if (m_a.size() < kFirstSize)
        {
            m_a.resize(kFirstSize);
        }
        m_p = m_a.data();
    }
    void Reserve(size_t nBytes)
    {
        const size_t nUsed = size_t(m_p - m_a.data());
        if (m_a.size() - nUsed < nBytes + 4)
        {
            m_a.resize(std::max(2 * m_a.size(), nUsed + nBytes + 4));
            m_p = m_a.data() + nUsed;
        }
    }
    void Put(uint32_t nValue, int nBits)
    {
        m_nAcc = (m_nAcc << nBits) | (nValue & ((uint64_t(1) << nBits) - 1));
        m_nAccBits += nBits;
        if (m_nAccBits >= 32)
        {
            m_nAccBits -= 32;
            const uint32_t w = uint32_t(m_nAcc >> m_nAccBits);
            m_p[0] = uint8_t(w >> 24);
            m_p[1] = uint8_t(w >> 16);
            m_p[2] = uint8_t(w >> 8);
            m_p[3] = uint8_t(w);
            m_p += 4;
        }
    }
    void Put(const h263::SCode& code) { Put(code.nBits, code.nLength); }
    // A packed event: (bits << 5) | length.
    void PutPacked(uint32_t nCode) { Put(nCode >> 5, int(nCode & 31)); }
    // Fills the last byte with zero bits; returns the byte count.
    size_t Finish()
    {
        if (m_nAccBits & 7)
        {
            Put(0, 8 - (m_nAccBits & 7));
        }
        while (m_nAccBits)
        {
            m_nAccBits -= 8;
            *m_p++ = uint8_t(m_nAcc >> m_nAccBits);
        }
        return size_t(m_p - m_a.data());
    }

private:
    static constexpr size_t kFirstSize = size_t(64) << 10;
    std::vector<uint8_t>& m_a;
    uint8_t* m_p = nullptr;
    uint64_t m_nAcc = 0;
    int m_nAccBits = 0;
};

// Counts the bits of codes without writing them.
class H263Encoder::BitCounter
{
public:
    void Put(uint32_t, int nBits) { m_nBits += size_t(nBits); }
    void Put(const h263::SCode& code) { m_nBits += code.nLength; }
    size_t GetBits() const { return m_nBits; }

private:
    size_t m_nBits = 0;
};

H263Encoder::H263Encoder(int nWidth, int nHeight, bool bWideSearch)
    : m_nWidth(nWidth)
    , m_nHeight(nHeight)
    , m_nMbCols((nWidth + 15) / 16)
    , m_nMbRows((nHeight + 15) / 16)
    , m_bWideSearch(bWideSearch)
    , m_bAvx2(video::UseAvx2())
{
    static constexpr int kSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    m_nSizeCode = nWidth < 256 && nHeight < 256 ? 0 : 1;
    for (int i = 0; i < 5; ++i)
    {
        if (kSizes[i][0] == nWidth && kSizes[i][1] == nHeight)
        {
            m_nSizeCode = i + 2;
        }
    }
    m_nLumaPitch = 16 * m_nMbCols + 2 * kLumaMargin;
    m_nChromaPitch = 8 * m_nMbCols + 2 * kChromaMargin;
    const size_t nMbs = size_t(m_nMbCols) * size_t(m_nMbRows);
    const size_t nMbBytes = (nMbs * sizeof(SMacroblock) + 63) & ~size_t(63);
    const size_t nPlanes = (PlaneBytes() + 63) & ~size_t(63);
    const size_t nHalfPel =
        (size_t(m_nLumaPitch) * size_t(16 * m_nMbRows + 2 * kLumaMargin) + 63) & ~size_t(63);
    m_memory.Allocate(nMbBytes + 3 * nPlanes + 3 * nHalfPel, 128);
    uint8_t* p = m_memory.Data();
    m_pMb = reinterpret_cast<SMacroblock*>(p);
    std::uninitialized_value_construct_n(m_pMb, nMbs);
    p += nMbBytes;
    for (SPlanes* pPlanes : {&m_source, &m_reference, &m_reconstruction})
    {
        PlacePlanes(*pPlanes, p);
        p += nPlanes;
    }
    for (uint8_t*& pHalfPel : m_pHalfPel)
    {
        pHalfPel = p;
        p += nHalfPel;
    }
}

size_t H263Encoder::PlaneBytes() const
{
    const size_t nLuma = size_t(m_nLumaPitch) * size_t(16 * m_nMbRows + 2 * kLumaMargin);
    const size_t nChroma = size_t(m_nChromaPitch) * size_t(8 * m_nMbRows + 2 * kChromaMargin);
    return nLuma + 2 * nChroma;
}

// Grey planes (the block was filled with 128).
void H263Encoder::PlacePlanes(SPlanes& planes, uint8_t* pBase) const
{
    const size_t nLuma = size_t(m_nLumaPitch) * size_t(16 * m_nMbRows + 2 * kLumaMargin);
    const size_t nChroma = size_t(m_nChromaPitch) * size_t(8 * m_nMbRows + 2 * kChromaMargin);
    planes.pBase = pBase;
    planes.pY = pBase + kLumaMargin * m_nLumaPitch + kLumaMargin;
    planes.pCb = pBase + nLuma + kChromaMargin * m_nChromaPitch + kChromaMargin;
    planes.pCr = planes.pCb + nChroma;
}

void H263Encoder::ExtendEdges(SPlanes& planes) const
{
    h263::ExtendEdges(planes.pY, m_nLumaPitch, 16 * m_nMbCols, 16 * m_nMbRows, kLumaMargin);
    h263::ExtendEdges(planes.pCb, m_nChromaPitch, 8 * m_nMbCols, 8 * m_nMbRows, kChromaMargin);
    h263::ExtendEdges(planes.pCr, m_nChromaPitch, 8 * m_nMbCols, 8 * m_nMbRows, kChromaMargin);
}

void H263Encoder::SetQuantizer(int q)
{
    q = std::clamp(q, 1, 31);
    m_nQuantI = q;
    m_nQuantP = std::max(q, 2);
}

// ---- Analysis ----

void H263Encoder::AnalyseFrame(const uint8_t* pY, int nPitchY, const uint8_t* pCb, const uint8_t* pCr,
                               int nPitchC, bool bKey)
{
    // The source, padded to whole macroblocks by repeating the last column and row.
    auto load = [](uint8_t* pDst, int nDstPitch, int nDstWidth, int nDstHeight, const uint8_t* pSrc,
                   int nSrcPitch, int nWidth, int nHeight)
    {
        for (int y = 0; y < nDstHeight; ++y)
        {
            const uint8_t* pRow = pSrc + ptrdiff_t(std::min(y, nHeight - 1)) * nSrcPitch;
            uint8_t* pOut = pDst + ptrdiff_t(y) * nDstPitch;
            std::memcpy(pOut, pRow, size_t(nWidth));
            std::memset(pOut + nWidth, pRow[nWidth - 1], size_t(nDstWidth - nWidth));
        }
    };
    const int W = 16 * m_nMbCols, H = 16 * m_nMbRows;
    const int cw = (m_nWidth + 1) / 2, ch = (m_nHeight + 1) / 2;
    load(m_source.pY, m_nLumaPitch, W, H, pY, nPitchY, m_nWidth, m_nHeight);
    load(m_source.pCb, m_nChromaPitch, W / 2, H / 2, pCb, nPitchC, cw, ch);
    load(m_source.pCr, m_nChromaPitch, W / 2, H / 2, pCr, nPitchC, cw, ch);
    m_bKey = bKey || !m_bHaveReference;
    if (!m_bKey)
    {
        ExtendEdges(m_reference);
        Interpolate();
    }
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
    {
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
            const uint8_t* pSrc[6];
            SourceBlocks(nMbX, nMbY, pSrc);
            // P pictures transform the source blocks only for the macroblocks whose inter candidate
            // does not win outright (EncodePicture).
            mb.nIntraReady = 0;
            if (m_bKey)
            {
                for (int nPair = 0; nPair < 3; ++nPair)
                {
                    TransformPair(nMbX, nMbY, nPair, false);
                }
            }
            const int nPreviousX = mb.nMeX, nPreviousY = mb.nMeY;
            mb.nMvX = mb.nMvY = mb.nMeX = mb.nMeY = 0;
            mb.bIntra = m_bKey;
            if (m_bKey)
            {
                continue;
            }
            EstimateMotion(nMbX, nMbY, nPreviousX, nPreviousY);
            // The prediction stays with the macroblock for the reconstructions; the residual's
            // transform waits until a quantiser shows that the block may have levels (EncodePicture).
            PredictChroma(mb, nMbX, nMbY);
            ResidualSums(nMbX, nMbY, pSrc);
            mb.nInterReady = 0;
        }
    }
}

// Each block's sum of absolute residual differences. A coefficient of the transform is at most a
// quarter of it (the DC an eighth), and an inter level is 0 below 2.5 times the quantiser: a block
// whose sum is below 10 times the quantiser less 4 (a margin of 1 for the transform's rounding) has
// no levels, and is neither transformed nor quantised.
inline void H263Encoder::ResidualSums(int nMbX, int nMbY, const uint8_t* const pSrc[6])
{
    SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    const uint8_t* pPredY = LumaPrediction(nMbX, nMbY, mb.nMvX, mb.nMvY);
#ifdef __SSE2__
    // The sum of sixteen bytes gives the left block's eight in its low half, the right block's in its
    // high half.
    for (int nHalf = 0; nHalf < 2; ++nHalf)
    {
        __m128i sum = _mm_setzero_si128();
        for (int r = 0; r < 8; ++r)
        {
            const ptrdiff_t nAt = ptrdiff_t(8 * nHalf + r) * m_nLumaPitch;
            sum = _mm_add_epi64(
                sum, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc[0] + nAt)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPredY + nAt))));
        }
        mb.aResidualSum[2 * nHalf] = uint16_t(_mm_cvtsi128_si32(sum));
        mb.aResidualSum[2 * nHalf + 1] = uint16_t(_mm_cvtsi128_si32(_mm_srli_si128(sum, 8)));
    }
    for (int c = 0; c < 2; ++c)
    {
        __m128i sum = _mm_setzero_si128();
        for (int r = 0; r < 8; ++r)
        {
            sum = _mm_add_epi64(
                sum, _mm_sad_epu8(
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc[4 + c] + r * m_nChromaPitch)),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mb.aPredC[c] + r * 8))));
        }
        mb.aResidualSum[4 + c] = uint16_t(_mm_cvtsi128_si32(sum));
    }
#else
    for (int b = 0; b < 6; ++b)
    {
        const uint8_t* pPred = b < 4 ? pPredY + (b >> 1) * 8 * m_nLumaPitch + (b & 1) * 8 : mb.aPredC[b - 4];
        const int nSrcPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch, nPredPitch = b < 4 ? m_nLumaPitch : 8;
        int nSum = 0;
        for (int r = 0; r < 8; ++r)
        {
            for (int x = 0; x < 8; ++x)
            {
                nSum += std::abs(pSrc[b][r * nSrcPitch + x] - pPred[r * nPredPitch + x]);
            }
        }
        mb.aResidualSum[b] = uint16_t(nSum);
    }
#endif
}

// The top-left pixels of a macroblock's six source blocks: four luma in raster order, Cb, Cr.
inline void H263Encoder::SourceBlocks(int nMbX, int nMbY, const uint8_t* pSrc[6]) const
{
    const uint8_t* pSrcY = m_source.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
    const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
    pSrc[0] = pSrcY;
    pSrc[1] = pSrcY + 8;
    pSrc[2] = pSrcY + 8 * m_nLumaPitch;
    pSrc[3] = pSrcY + 8 * m_nLumaPitch + 8;
    pSrc[4] = m_source.pCb + nChromaAt;
    pSrc[5] = m_source.pCr + nChromaAt;
}

// The transform of blocks 2 nPair and 2 nPair + 1 (the top or bottom luma pair, or Cb and Cr), of the
// source itself or of the residual from the macroblock's prediction, once a picture.
inline void H263Encoder::TransformPair(int nMbX, int nMbY, int nPair, bool bInter)
{
    SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    uint8_t& nReady = bInter ? mb.nInterReady : mb.nIntraReady;
    if (nReady & (1 << nPair))
    {
        return;
    }
    const uint8_t* pSrc[6];
    SourceBlocks(nMbX, nMbY, pSrc);
    const int b = 2 * nPair;
    const uint8_t* pPred[2] = {mb.aPredC[0], mb.aPredC[1]};
    if (bInter && b < 4)
    {
        // The search's vector: coding the picture with another quantiser may have made it intra.
        pPred[0] = LumaPrediction(nMbX, nMbY, mb.nMeX, mb.nMeY) + nPair * 8 * m_nLumaPitch;
        pPred[1] = pPred[0] + 8;
    }
    int16_t(*pSet)[64] = bInter ? mb.aInter : mb.aIntra;
    int16_t* const pOut[2] = {pSet[b], pSet[b + 1]};
    h263::ForwardDctPair(pSrc + b, b < 4 ? m_nLumaPitch : m_nChromaPitch, bInter ? pPred : nullptr,
                         b < 4 ? m_nLumaPitch : 8, pOut, m_bAvx2);
    nReady |= uint8_t(1 << nPair);
}

namespace
{
#if BZ_VIDEO_AVX2
// The SSE2 interpolation thirty-two samples at a time (the unpacks and packs stay within their
// halves, so the samples keep their order); returns the samples made.
BZ_AVX2 int InterpolateRowAvx2(const uint8_t* a, const uint8_t* c, uint8_t* h, uint8_t* v, uint8_t* hv, int n)
{
    const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi16(2);
    int x = 0;
    for (; x + 32 <= n; x += 32)
    {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 1));
        const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x));
        const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x + 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + x), _mm256_avg_epu8(a0, a1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + x), _mm256_avg_epu8(a0, c0));
        const __m256i lo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_unpacklo_epi8(a0, zero), _mm256_unpacklo_epi8(a1, zero)),
            _mm256_add_epi16(_mm256_unpacklo_epi8(c0, zero), _mm256_unpacklo_epi8(c1, zero)));
        const __m256i hi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_unpackhi_epi8(a0, zero), _mm256_unpackhi_epi8(a1, zero)),
            _mm256_add_epi16(_mm256_unpackhi_epi8(c0, zero), _mm256_unpackhi_epi8(c1, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(hv + x),
                            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, two), 2),
                                                _mm256_srli_epi16(_mm256_add_epi16(hi, two), 2)));
    }
    return x;
}
#endif
} // namespace

// The reference luma at the three half-pel phases, rounded as every decoder does, over the padded
// picture: vectors keep the block inside it, and the samples right of and below its last column and
// row come from the extended edges.
void H263Encoder::Interpolate()
{
    const int nRows = 16 * m_nMbRows, nWidth = 16 * m_nMbCols, nPitch = m_nLumaPitch;
    const size_t nOrigin = size_t(kLumaMargin) * size_t(nPitch) + kLumaMargin;
    for (int y = 0; y < nRows; ++y)
    {
        const size_t nRow = nOrigin + size_t(y) * size_t(nPitch);
        const uint8_t* a = m_reference.pBase + nRow;
        const uint8_t* c = a + nPitch;
        uint8_t* h = m_pHalfPel[0] + nRow;
        uint8_t* v = m_pHalfPel[1] + nRow;
        uint8_t* hv = m_pHalfPel[2] + nRow;
        int x = 0;
#if BZ_VIDEO_AVX2
        if (m_bAvx2)
        {
            x = InterpolateRowAvx2(a, c, h, v, hv, nWidth);
        }
#endif
#ifdef __SSE2__
        // Sixteen samples at a time; byte averages are exactly (a + b + 1) >> 1, and the four-way sums
        // are made in 16 bits.
        const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
        for (; x + 16 <= nWidth; x += 16)
        {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x + 1));
            const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
            const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(h + x), _mm_avg_epu8(a0, a1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x), _mm_avg_epu8(a0, c0));
            auto sum4 = [&](__m128i p, __m128i q, __m128i r, __m128i t) {
                return _mm_srli_epi16(
                    _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(p, q), _mm_add_epi16(r, t)), two), 2);
            };
            const __m128i lo = sum4(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero),
                                    _mm_unpacklo_epi8(c0, zero), _mm_unpacklo_epi8(c1, zero));
            const __m128i hi = sum4(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero),
                                    _mm_unpackhi_epi8(c0, zero), _mm_unpackhi_epi8(c1, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(hv + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < nWidth; ++x)
        {
            h[x] = uint8_t((a[x] + a[x + 1] + 1) >> 1);
            v[x] = uint8_t((a[x] + c[x] + 1) >> 1);
            hv[x] = uint8_t((a[x] + a[x + 1] + c[x] + c[x + 1] + 2) >> 2);
        }
    }
}

// The reference luma at half-pel position (nPosX, nPosY) of the picture: the reference itself or one
// of the interpolated planes.
inline const uint8_t* H263Encoder::HalfPelAt(int nPosX, int nPosY) const
{
    const int nPhase = (nPosY & 1) * 2 + (nPosX & 1);
    const uint8_t* p = nPhase == 0
                           ? m_reference.pY
                           : m_pHalfPel[nPhase - 1] + size_t(kLumaMargin * m_nLumaPitch + kLumaMargin);
    return p + (nPosY >> 1) * m_nLumaPitch + (nPosX >> 1);
}

namespace
{
#if BZ_VIDEO_AVX2
// Sixteen pixels of a row and sixteen of the row below.
BZ_AVX2 inline __m256i TwoRows(const uint8_t* p, int nPitch)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + nPitch)), 1);
}

// The SSE2 sum two rows at a time.
BZ_AVX2 int SadAvx2(const uint8_t* pSrc, const uint8_t* pRef, int nPitch, int nBar)
{
    __m256i sum = _mm256_setzero_si256();
    for (int r = 0; r < 16; r += 2)
    {
        sum = _mm256_add_epi64(
            sum, _mm256_sad_epu8(TwoRows(pSrc + r * nPitch, nPitch), TwoRows(pRef + r * nPitch, nPitch)));
        if (r == 6)
        {
            // Past the upper half a position that can no longer win stops.
            const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
            if (_mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_srli_si128(half, 8)) >= nBar)
            {
                return nBar;
            }
        }
    }
    const __m128i total = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
}
#endif
} // namespace

// The sum of absolute differences between the macroblock's source luma and the prediction at half-pel
// position (nPosX, nPosY) of the picture. All that matters is whether it is below nBar: once the sum
// of the upper half reaches nBar, nBar is returned instead of the whole sum.
inline int H263Encoder::Cost(const uint8_t* pSrc, int nPosX, int nPosY, int nBar) const
{
    const uint8_t* pRef = HalfPelAt(nPosX, nPosY);
#ifdef __SSE2__
#if BZ_VIDEO_AVX2
    if (m_bAvx2)
    {
        return SadAvx2(pSrc, pRef, m_nLumaPitch, nBar);
    }
#endif
    __m128i sum = _mm_setzero_si128();
    for (int r = 0; r < 16; ++r)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + r * m_nLumaPitch));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRef + r * m_nLumaPitch));
        sum = _mm_add_epi64(sum, _mm_sad_epu8(s, q));
        if (r == 7 && _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8)) >= nBar)
        {
            return nBar;
        }
    }
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
#else
    int nCost = 0;
    for (int r = 0; r < 16; ++r)
    {
        const uint8_t* s = pSrc + r * m_nLumaPitch;
        const uint8_t* q = pRef + r * m_nLumaPitch;
        for (int x = 0; x < 16; ++x)
        {
            nCost += std::abs(s[x] - q[x]);
        }
        if (r == 7 && nCost >= nBar)
        {
            return nBar;
        }
    }
    return nCost;
#endif
}

namespace
{
// The bits of a vector difference component (its MVD code and sign), by the difference's low six
// bits: differences wrap into -32..31 as decoders add them.
struct SVectorBits
{
    uint8_t a[64];
    SVectorBits()
    {
        for (int d = 0; d < 64; ++d)
        {
            const int w = std::abs(((d + 32) & 63) - 32);
            a[d] = uint8_t(h263::kMvd[w].nLength + (w != 0));
        }
    }
};
const SVectorBits g_vectorBits;
} // namespace

// The search walks from the best of a few likely vectors (the neighbours' and this macroblock's in the
// picture before) down the steepest whole-pixel step, then tries the eight half-pel positions around
// it; each position costs its difference and the bits of its vector difference weighted by the
// quantiser. Vectors stay within H.263's -16..15.5 pixels and keep the block inside the picture. The
// wide search also tries every position within 4 pixels of the best start.
inline void H263Encoder::EstimateMotion(int nMbX, int nMbY, int nPreviousX, int nPreviousY)
{
    SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    const SMacroblock* pLeft = nMbX > 0 ? &mb - 1 : nullptr;
    const SMacroblock* pAbove = nMbY > 0 ? &mb - m_nMbCols : nullptr;
    const SMacroblock* pAboveRight = nMbY > 0 && nMbX + 1 < m_nMbCols ? &mb - m_nMbCols + 1 : nullptr;
    auto median = [](int p, int q, int r) { return std::max(std::min(p, q), std::min(std::max(p, q), r)); };
    const int ax = pLeft ? pLeft->nMeX : 0, ay = pLeft ? pLeft->nMeY : 0;
    int nPredX = ax, nPredY = ay;
    if (nMbY > 0)
    {
        nPredX = median(ax, pAbove->nMeX, pAboveRight ? pAboveRight->nMeX : 0);
        nPredY = median(ay, pAbove->nMeY, pAboveRight ? pAboveRight->nMeY : 0);
    }
    const int x2 = 32 * nMbX, y2 = 32 * nMbY;
    // The farthest the block may move inside the picture, in half pels.
    const int nRoomX = 2 * (16 * m_nMbCols - 16) - x2, nRoomY = 2 * (16 * m_nMbRows - 16) - y2;
    const int nMinX = std::max(-kMaxVector, -x2), nMinY = std::max(-kMaxVector, -y2);
    const int nMaxX = std::min(kMaxVector - 1, nRoomX), nMaxY = std::min(kMaxVector - 1, nRoomY);
    // A half-pel position reads the pixel after its whole one.
    auto inside = [&](int vx, int vy)
    {
        return vx >= nMinX && vy >= nMinY && vx <= nMaxX && vy <= nMaxY && vx + (vx & 1) <= nRoomX &&
               vy + (vy & 1) <= nRoomY;
    };
    const int nLambda = m_nQuantP;
    const uint8_t* const pBits = g_vectorBits.a;
    auto vectorBits = [&](int vx, int vy) { return pBits[(vx - nPredX) & 63] + pBits[(vy - nPredY) & 63]; };
    const uint8_t* pSrc = m_source.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
    int nBest = INT_MAX, nBestX = 0, nBestY = 0;
    auto tryVector = [&](int vx, int vy)
    {
        if (!inside(vx, vy))
        {
            return false;
        }
        const int nBits = nLambda * vectorBits(vx, vy);
        if (nBits >= nBest)
        {
            return false;
        }
        const int nCost = Cost(pSrc, x2 + vx, y2 + vy, nBest - nBits) + nBits;
        if (nCost >= nBest)
        {
            return false;
        }
        nBest = nCost, nBestX = vx, nBestY = vy;
        return true;
    };
    tryVector(0, 0);
    const int aStarts[5][2] = {{nPredX, nPredY},
                               {nPreviousX, nPreviousY},
                               {ax, ay},
                               {pAbove ? pAbove->nMeX : 0, pAbove ? pAbove->nMeY : 0},
                               {pAboveRight ? pAboveRight->nMeX : 0, pAboveRight ? pAboveRight->nMeY : 0}};
    for (int i = 0; i < 5 && nBest > kGoodEnough; ++i)
    {
        // Neighbours often share a vector: each is measured once.
        bool bSeen = aStarts[i][0] == 0 && aStarts[i][1] == 0;
        for (int k = 0; k < i && !bSeen; ++k)
        {
            bSeen = aStarts[k][0] == aStarts[i][0] && aStarts[k][1] == aStarts[i][1];
        }
        if (!bSeen)
        {
            tryVector(aStarts[i][0], aStarts[i][1]);
        }
    }
    if (nBest <= kGoodEnough)
    {
        mb.nMvX = mb.nMeX = nBestX;
        mb.nMvY = mb.nMeY = nBestY;
        return;
    }
    if (m_bWideSearch)
    {
        const int cx = nBestX, cy = nBestY;
        for (int vx = cx - 8; vx <= cx + 8; ++vx)
        {
            for (int vy = cy - 8; vy <= cy + 8; ++vy)
            {
                tryVector(vx, vy);
            }
        }
    }
    // Whole-pixel steps (from the nearest whole position), then the half-pel ring. A step never
    // measures again the position it came from.
    static constexpr int kRing[8][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    int cx = nBestX & ~1, cy = nBestY & ~1;
    if (cx != nBestX || cy != nBestY)
    {
        tryVector(cx, cy);
        cx = nBestX & ~1, cy = nBestY & ~1;
    }
    int nCameFrom = -1;
    for (int nStep = 0; nStep < kMaxSteps; ++nStep)
    {
        int nMoved = -1;
        for (int i = 0; i < 4; ++i)
        {
            if (i != nCameFrom && tryVector(cx + kRing[i][0], cy + kRing[i][1]))
            {
                nMoved = i;
            }
        }
        if (nMoved < 0)
        {
            break;
        }
        cx = nBestX, cy = nBestY;
        nCameFrom = nMoved ^ 1; // the opposite step
    }
    const int hx = nBestX, hy = nBestY;
    for (const auto& d : kRing)
    {
        tryVector(hx + d[0] / 2, hy + d[1] / 2);
    }
    mb.nMvX = mb.nMeX = nBestX;
    mb.nMvY = mb.nMeY = nBestY;
}

// The luma prediction is the half-pel plane of the vector's phase, as the reference is interpolated
// with the rounding of every decoder; chroma is predicted into the macroblock.
inline const uint8_t* H263Encoder::LumaPrediction(int nMbX, int nMbY, int nMvX, int nMvY) const
{
    return HalfPelAt(32 * nMbX + nMvX, 32 * nMbY + nMvY);
}

inline void H263Encoder::PredictChroma(SMacroblock& mb, int nMbX, int nMbY) const
{
    uint8_t* pCb = mb.aPredC[0];
    uint8_t* pCr = mb.aPredC[1];
    const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
    const int cx = h263::ChromaVector(mb.nMvX), cy = h263::ChromaVector(mb.nMvY);
    h263::PredictVector(pCb, 8, m_reference.pCb + nChromaAt, m_nChromaPitch, 8, cx, cy);
    h263::PredictVector(pCr, 8, m_reference.pCr + nChromaAt, m_nChromaPitch, 8, cx, cy);
}

// ---- Bitstream ----

namespace
{
#if BZ_VIDEO_AVX2
// The SSE2 quantisation sixteen coefficients at a time, with the same integer steps.
BZ_AVX2 uint64_t QuantizeAvx2(const int16_t* pCoefficients, int16_t* pLevels, bool bIntra, int nOffset,
                              int nMultiplier, int nShift)
{
    const __m256i multiplier = _mm256_set1_epi16(int16_t(uint16_t(nMultiplier)));
    const __m128i shift = _mm_cvtsi32_si128(nShift);
    const __m256i zero = _mm256_setzero_si256(), offset = _mm256_set1_epi16(int16_t(nOffset));
    const __m256i top = _mm256_set1_epi16(1023);
    // The intra DC is coded apart.
    const __m256i first =
        bIntra ? _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)
               : _mm256_set1_epi16(-1);
    uint64_t nMask = 0;
    __m256i zeroLanes[2];
    for (int j = 0; j < 64; j += 16)
    {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pCoefficients + j));
        const __m256i magnitude = _mm256_abs_epi16(c);
        const __m256i a = _mm256_max_epi16(_mm256_sub_epi16(magnitude, offset), zero);
        __m256i level = _mm256_min_epi16(_mm256_srl_epi16(_mm256_mulhi_epu16(a, multiplier), shift), top);
        if (j == 0)
        {
            level = _mm256_and_si256(level, first);
        }
        zeroLanes[(j >> 4) & 1] = _mm256_cmpeq_epi16(level, zero);
        if (j & 16)
        {
            // The packs interleave the halves: 0-7 16-23 | 8-15 24-31 until the permutation.
            const __m256i packed =
                _mm256_permute4x64_epi64(_mm256_packs_epi16(zeroLanes[0], zeroLanes[1]), 0xD8);
            nMask |= uint64_t(~uint32_t(_mm256_movemask_epi8(packed))) << (j - 16);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pLevels + j), _mm256_sign_epi16(level, c));
    }
    return nMask;
}
#endif
} // namespace

// a / 2q as (a m) >> (16 + k) with m = ceil(2^(16 + k) / 2q) and 2^k < 2q <= 2^(k + 1): m is below
// 2^16 and too large by less than 1, so the quotient is too large by less than a / 2^(16 + k) <=
// a / (2^16 q), under 1/2q for any a below 2^15, while a quotient's fraction is at most 1 - 1/2q: the
// truncation is exact. (The coefficients stay far inside that: 8 x 255 at most.)
H263Encoder::SQuantizer::SQuantizer(int nQuantizer)
    : q(nQuantizer)
{
    const int d = 2 * q;
    nShift = std::bit_width(unsigned(d - 1)) - 1;
    nMultiplier = ((1 << (16 + nShift)) + d - 1) / d;
}

// Levels in raster order; returns the raster positions of the levels to send (bit i for coefficient
// i; the intra DC, coded apart, is never among them).
inline uint64_t H263Encoder::Quantize(const int16_t* pCoefficients, int16_t* pLevels, bool bIntra,
                                      const SQuantizer& quantizer) const
{
    const int q = quantizer.q, nOffset = bIntra ? 0 : q / 2;
#ifdef __SSE2__
    uint64_t nMask = 0;
#if BZ_VIDEO_AVX2
    if (m_bAvx2)
    {
        nMask =
            QuantizeAvx2(pCoefficients, pLevels, bIntra, nOffset, quantizer.nMultiplier, quantizer.nShift);
    }
    else
#endif
    {
        const __m128i multiplier = _mm_set1_epi16(int16_t(uint16_t(quantizer.nMultiplier)));
        const __m128i shift = _mm_cvtsi32_si128(quantizer.nShift);
        const __m128i zero = _mm_setzero_si128(), offset = _mm_set1_epi16(int16_t(nOffset));
        const __m128i top = _mm_set1_epi16(1023);
        __m128i zeroLanes[2];
        for (int j = 0; j < 64; j += 8)
        {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pCoefficients + j));
            const __m128i sign = _mm_srai_epi16(c, 15);
            const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(c, sign), sign);
            const __m128i a = _mm_max_epi16(_mm_sub_epi16(magnitude, offset), zero);
            __m128i level = _mm_srl_epi16(_mm_mulhi_epu16(a, multiplier), shift);
            level = _mm_min_epi16(level, top);
            if (j == 0 && bIntra)
            {
                level = _mm_slli_si128(_mm_srli_si128(level, 2), 2); // the DC is coded apart
            }
            zeroLanes[(j >> 3) & 1] = _mm_cmpeq_epi16(level, zero);
            if (j & 8)
            {
                const uint32_t nZero =
                    uint32_t(_mm_movemask_epi8(_mm_packs_epi16(zeroLanes[0], zeroLanes[1])));
                nMask |= uint64_t(~nZero & 0xFFFF) << (j - 8);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pLevels + j),
                             _mm_sub_epi16(_mm_xor_si128(level, sign), sign));
        }
    }
    if (bIntra)
    {
        pLevels[0] = int16_t(std::clamp(pCoefficients[0] / 8, 1, 254));
    }
    return nMask;
#else
    uint64_t nMask = 0;
    int i = 0;
    if (bIntra)
    {
        pLevels[0] = int16_t(std::clamp(pCoefficients[0] / 8, 1, 254));
        i = 1;
    }
    for (; i < 64; ++i)
    {
        const int c = pCoefficients[i], a = std::max(0, std::abs(c) - nOffset);
        const int nLevel = std::min(a / (2 * q), 1023);
        pLevels[i] = int16_t(c < 0 ? -nLevel : nLevel);
        if (nLevel)
        {
            nMask |= uint64_t(1) << i;
        }
    }
    return nMask;
#endif
}

void H263Encoder::WriteHeader(BitWriter& bits, int q) const
{
    bits.Put(1, 17);
    bits.Put(1, 5); // version 1: escapes with 7- or 11-bit levels
    bits.Put(uint32_t(m_nTemporalRef & 0xFF), 8);
    bits.Put(uint32_t(m_nSizeCode), 3);
    if (m_nSizeCode <= 1)
    {
        const int nBits = m_nSizeCode == 0 ? 8 : 16;
        bits.Put(uint32_t(m_nWidth), nBits);
        bits.Put(uint32_t(m_nHeight), nBits);
    }
    bits.Put(m_bKey ? 0 : 1, 2);
    bits.Put(1, 1); // deblocking flag
    bits.Put(uint32_t(q), 5);
    bits.Put(0, 1); // no extra information
}

namespace
{
// The TCOEF events' codes with room for the sign bit after them, packed as (bits << 5) | length (0
// for an event without a code of its own), and each coefficient's place in the zigzag scan.
struct SEventCodes
{
    uint32_t aPacked[2][64][13] = {}; // [last][run][|level|]
    uint8_t aScanPosition[64];
    SEventCodes()
    {
        for (int i = 0; i < h263::kTcoefCount; ++i)
        {
            const h263::STcoefEvent& e = h263::kTcoefEvents[size_t(i)];
            const h263::SCode& c = h263::kTcoef[i];
            aPacked[e.nLast][e.nRun][e.nLevel] = (uint32_t(c.nBits) << 6) | uint32_t(c.nLength + 1);
        }
        for (int i = 0; i < 64; ++i)
        {
            aScanPosition[h263::kZigzag[i]] = uint8_t(i);
        }
    }
};
// Built when the library loads (the code lists it reads are constants), so that no call checks it.
const SEventCodes g_eventCodes;
} // namespace

// The events of the levels in nMask's positions of block b, in zigzag order: a code and a sign bit, or
// the escape with LAST, RUN and LEVEL in 7 or 11 bits. They are added to the candidate's pattern and bits.
inline void H263Encoder::CodeBlock(const int16_t* pLevels, uint64_t nMask, bool bIntra, int b, SCandidate& c)
{
    c.aCount[b] = 0;
    if (!nMask)
    {
        return;
    }
    const SEventCodes& codes = g_eventCodes;
    const h263::SCode& escape = h263::kTcoef[h263::kTcoefEscape];
    c.nCbp |= 1 << (5 - b);
    uint64_t nScan = 0;
    for (uint64_t m = nMask; m; m &= m - 1)
    {
        nScan |= uint64_t(1) << codes.aScanPosition[std::countr_zero(m)];
    }
    uint32_t* pOut = c.aCodes[b];
    int nPrevious = bIntra ? 0 : -1, nCount = 0, nBits = 0;
    while (nScan)
    {
        const int i = std::countr_zero(nScan);
        nScan &= nScan - 1;
        const int nRun = i - nPrevious - 1, nLast = nScan == 0;
        nPrevious = i;
        const int nLevel = pLevels[h263::kZigzag[i]], nMagnitude = std::abs(nLevel);
        uint32_t nCode = nMagnitude <= 12 ? codes.aPacked[nLast][nRun][nMagnitude] : 0;
        if (nCode)
        {
            nCode |= uint32_t(nLevel < 0) << 5;
        }
        else
        {
            const bool bLong = nLevel < -63 || nLevel > 63;
            const int nLevelBits = bLong ? 11 : 7;
            uint32_t v = (uint32_t(escape.nBits) << 1) | (bLong ? 1 : 0);
            v = (v << 1) | uint32_t(nLast);
            v = (v << 6) | uint32_t(nRun);
            v = (v << nLevelBits) | (uint32_t(nLevel) & ((1u << nLevelBits) - 1));
            nCode = (v << 5) | uint32_t(escape.nLength + 8 + nLevelBits);
        }
        pOut[nCount++] = nCode;
        nBits += int(nCode & 31);
    }
    c.aCount[b] = uint8_t(nCount);
    c.nBlockBits += nBits;
}

inline void H263Encoder::PredictMv(int nMbX, int nMbY, int& nPx, int& nPy) const
{
    auto at = [&](int x, int y) -> const SMacroblock*
    {
        if (x < 0 || x >= m_nMbCols || y < 0)
        {
            return nullptr;
        }
        const SMacroblock* p = &m_pMb[size_t(y * m_nMbCols + x)];
        return p->bIntra ? nullptr : p;
    };
    const SMacroblock* a = at(nMbX - 1, nMbY);
    const int ax = a ? a->nMvX : 0, ay = a ? a->nMvY : 0;
    if (nMbY == 0)
    {
        nPx = ax, nPy = ay;
        return;
    }
    const SMacroblock* b = at(nMbX, nMbY - 1);
    const SMacroblock* c = at(nMbX + 1, nMbY - 1);
    auto median = [](int p, int q, int r) { return std::max(std::min(p, q), std::min(std::max(p, q), r)); };
    nPx = median(ax, b ? b->nMvX : 0, c ? c->nMvX : 0);
    nPy = median(ay, b ? b->nMvY : 0, c ? c->nMvY : 0);
}

// The codes of a macroblock before its blocks; returns whether blocks follow (not for a P-picture
// macroblock sent as not coded).
template <typename Sink>
inline bool H263Encoder::PutMacroblockHeader(Sink& bits, int nMbX, int nMbY, bool bIntra, int nCbp) const
{
    const SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    const int nCbpc = nCbp & 3, nCbpy = nCbp >> 2;
    if (m_bKey)
    {
        bits.Put(h263::kIntraMcbpc[nCbpc]);
        bits.Put(h263::kCbpy[nCbpy]);
        return true;
    }
    if (!bIntra && nCbp == 0 && mb.nMvX == 0 && mb.nMvY == 0)
    {
        bits.Put(1, 1); // COD: not coded
        return false;
    }
    bits.Put(0, 1);
    if (bIntra)
    {
        bits.Put(h263::kInterMcbpc[4 + nCbpc]);
        bits.Put(h263::kCbpy[nCbpy]);
        return true;
    }
    bits.Put(h263::kInterMcbpc[nCbpc]);
    bits.Put(h263::kCbpy[nCbpy ^ 15]);
    int nPx = 0, nPy = 0;
    PredictMv(nMbX, nMbY, nPx, nPy);
    for (const int d : {mb.nMvX - nPx, mb.nMvY - nPy})
    {
        // Differences wrap into -32..31, as the decoder adds them.
        const int w = ((d + 32) & 63) - 32;
        bits.Put(h263::kMvd[std::abs(w)]);
        if (w)
        {
            bits.Put(w < 0 ? 1 : 0, 1);
        }
    }
    return true;
}

inline size_t H263Encoder::MacroblockBits(int nMbX, int nMbY, bool bIntra, const SCandidate& c) const
{
    BitCounter bits;
    return PutMacroblockHeader(bits, nMbX, nMbY, bIntra, c.nCbp) ? bits.GetBits() + size_t(c.nBlockBits)
                                                                 : bits.GetBits();
}

inline void H263Encoder::WriteMacroblock(BitWriter& bits, int nMbX, int nMbY, bool bIntra,
                                         const int16_t (*pLevels)[64], const SCandidate& c) const
{
    if (!PutMacroblockHeader(bits, nMbX, nMbY, bIntra, c.nCbp))
    {
        return;
    }
    for (int b = 0; b < 6; ++b)
    {
        if (bIntra)
        {
            bits.Put(pLevels[b][0] == 128 ? 255 : uint32_t(pLevels[b][0]), 8);
        }
        for (int i = 0; i < c.aCount[b]; ++i)
        {
            bits.PutPacked(c.aCodes[b][i]);
        }
    }
}

size_t H263Encoder::EncodePicture()
{
    BitWriter bits(m_aBits);
    const int q = m_bKey ? m_nQuantI : m_nQuantP;
    const SQuantizer quantizer(q);
    WriteHeader(bits, q);
    // The most a macroblock can take: its header codes and six blocks of an INTRADC byte and 63
    // escaped events.
    constexpr size_t kMacroblockBytes = (64 + 6 * (8 + 63 * 26)) / 8 + 1;
    int16_t aIntraLevels[6][64];
    SCandidate inter, intra;
    // COD, the shortest intra MCBPC of P pictures, the shortest CBPY and six INTRADC bytes.
    static const size_t nIntraLeast = []
    {
        uint8_t nMcbpc = 255, nCbpy = 255;
        for (int i = 4; i < 8; ++i)
        {
            nMcbpc = std::min(nMcbpc, h263::kInterMcbpc[i].nLength);
        }
        for (const h263::SCode& code : h263::kCbpy)
        {
            nCbpy = std::min(nCbpy, code.nLength);
        }
        return size_t(1 + nMcbpc + nCbpy + 6 * 8);
    }();
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
    {
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            bits.Reserve(kMacroblockBytes);
            SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
            if (m_bKey)
            {
                intra.Clear(true);
                for (int b = 0; b < 6; ++b)
                {
                    CodeBlock(mb.aLevels[b], Quantize(mb.aIntra[b], mb.aLevels[b], true, quantizer), true, b,
                              intra);
                }
                mb.bIntra = true;
                mb.nCbp = uint8_t(intra.nCbp);
                WriteMacroblock(bits, nMbX, nMbY, true, mb.aLevels, intra);
                continue;
            }
            // The inter levels go straight to the macroblock; the intra ones, measured only when the
            // inter candidate does not win outright, replace them when they win.
            inter.Clear(false);
            for (int b = 0; b < 6; ++b)
            {
                uint64_t nMask = 0;
                if (mb.aResidualSum[b] >= 10 * q - 4)
                {
                    TransformPair(nMbX, nMbY, b / 2, true);
                    nMask = Quantize(mb.aInter[b], mb.aLevels[b], false, quantizer);
                }
                CodeBlock(mb.aLevels[b], nMask, false, b, inter);
            }
            mb.bIntra = false;
            mb.nMvX = mb.nMeX;
            mb.nMvY = mb.nMeY;
            mb.nCbp = uint8_t(inter.nCbp);
            // Inter must cost less than half of intra. An intra macroblock takes at least nIntraLeast
            // bits and the events of its blocks, so the intra blocks are transformed and coded a pair
            // at a time only while intra can still cost no more than twice inter.
            const size_t nBar = 2 * MacroblockBits(nMbX, nMbY, false, inter);
            bool bIntraPossible = nBar >= nIntraLeast;
            intra.Clear(true);
            for (int b = 0; b < 6 && bIntraPossible; b += 2)
            {
                TransformPair(nMbX, nMbY, b / 2, false);
                for (int k = b; k < b + 2; ++k)
                {
                    CodeBlock(aIntraLevels[k], Quantize(mb.aIntra[k], aIntraLevels[k], true, quantizer), true,
                              k, intra);
                }
                bIntraPossible = nIntraLeast - 6 * 8 + size_t(intra.nBlockBits) <= nBar;
            }
            if (bIntraPossible && nBar >= MacroblockBits(nMbX, nMbY, true, intra))
            {
                std::memcpy(mb.aLevels, aIntraLevels, sizeof aIntraLevels);
                mb.bIntra = true;
                mb.nCbp = uint8_t(intra.nCbp);
                mb.nMvX = mb.nMvY = 0;
            }
            WriteMacroblock(bits, nMbX, nMbY, mb.bIntra, mb.aLevels, mb.bIntra ? intra : inter);
        }
    }
    m_nBitsUsed = bits.Finish();
    return m_nBitsUsed;
}

// ---- Reconstruction ----

double H263Encoder::ReconstructPicture(bool bMeasure)
{
    const int q = m_bKey ? m_nQuantI : m_nQuantP;
    const int nRound = (q & 1) ? 0 : 1;
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
    {
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            const SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
            uint8_t* pY = m_reconstruction.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
            const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
            uint8_t* pDst[6] = {pY,
                                pY + 8,
                                pY + 8 * m_nLumaPitch,
                                pY + 8 * m_nLumaPitch + 8,
                                m_reconstruction.pCb + nChromaAt,
                                m_reconstruction.pCr + nChromaAt};
            if (!mb.bIntra)
            {
                const uint8_t* pPredY = LumaPrediction(nMbX, nMbY, mb.nMvX, mb.nMvY);
                for (int y = 0; y < 16; ++y)
                {
                    std::memcpy(pY + y * m_nLumaPitch, pPredY + y * m_nLumaPitch, 16);
                }
                for (int y = 0; y < 8; ++y)
                {
                    std::memcpy(pDst[4] + y * m_nChromaPitch, mb.aPredC[0] + y * 8, 8);
                    std::memcpy(pDst[5] + y * m_nChromaPitch, mb.aPredC[1] + y * 8, 8);
                }
            }
            // Intra blocks always, inter blocks when coded.
            alignas(32) int16_t aBlocks[6][64];
            bool aNeeded[6];
            for (int b = 0; b < 6; ++b)
            {
                const bool bCoded = (mb.nCbp >> (5 - b)) & 1;
                aNeeded[b] = mb.bIntra || bCoded;
                if (!aNeeded[b])
                {
                    continue;
                }
                if (bCoded)
                {
                    Dequantize(mb.aLevels[b], aBlocks[b], q, nRound, m_bAvx2);
                }
                else
                {
                    std::memset(aBlocks[b], 0, sizeof aBlocks[b]);
                }
                if (mb.bIntra)
                {
                    aBlocks[b][0] = int16_t(mb.aLevels[b][0] * 8);
                }
            }
            for (int b = 0; b < 6; b += 2)
            {
#if BZ_VIDEO_AVX2
                if (m_bAvx2 && aNeeded[b] && aNeeded[b + 1])
                {
                    h263::InverseDctPairAvx2(aBlocks[b], aBlocks[b + 1]);
                    continue;
                }
#endif
                for (int k = b; k < b + 2; ++k)
                {
                    if (aNeeded[k])
                    {
                        h263::InverseDct(aBlocks[k]);
                    }
                }
            }
            for (int b = 0; b < 6; ++b)
            {
                const int nPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch;
                if (!aNeeded[b])
                {
                    continue;
                }
                if (mb.bIntra)
                {
                    h263::PutBlock(aBlocks[b], pDst[b], nPitch);
                }
                else
                {
                    h263::AddBlock(aBlocks[b], pDst[b], nPitch);
                }
            }
        }
    }
    if (!bMeasure)
    {
        return 0;
    }
    // PSNR over the padded luma against the source's own range of values.
    int nLow = 255, nHigh = 0;
    uint64_t nSse = 0;
    const int W = 16 * m_nMbCols, H = 16 * m_nMbRows;
#ifdef __SSE2__
    // Sixteen pixels at a time (the padded width is a multiple of 16); squared differences summed in
    // 32 bits per row: a lane takes four squares per 16 pixels, under 2^32 for any width to 65,536.
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_set1_epi8(-1), high = zero;
    for (int y = 0; y < H; ++y)
    {
        const uint8_t* s = m_source.pY + y * m_nLumaPitch;
        const uint8_t* r = m_reconstruction.pY + y * m_nLumaPitch;
        __m128i sum = zero;
        for (int x = 0; x < W; x += 16)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            low = _mm_min_epu8(low, a);
            high = _mm_max_epu8(high, a);
            const __m128i dLo = _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i dHi = _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
            sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_madd_epi16(dLo, dLo), _mm_madd_epi16(dHi, dHi)));
        }
        alignas(16) uint32_t aSum[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(aSum), sum);
        nSse += uint64_t(aSum[0]) + aSum[1] + aSum[2] + aSum[3];
    }
    alignas(16) uint8_t aLow[16], aHigh[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(aLow), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(aHigh), high);
    for (int i = 0; i < 16; ++i)
    {
        nLow = std::min<int>(nLow, aLow[i]);
        nHigh = std::max<int>(nHigh, aHigh[i]);
    }
#else
    for (int y = 0; y < H; ++y)
    {
        const uint8_t* s = m_source.pY + y * m_nLumaPitch;
        const uint8_t* r = m_reconstruction.pY + y * m_nLumaPitch;
        for (int x = 0; x < W; ++x)
        {
            nLow = std::min<int>(nLow, s[x]);
            nHigh = std::max<int>(nHigh, s[x]);
            const int d = s[x] - r[x];
            nSse += uint64_t(d * d);
        }
    }
#endif
    if (nSse == 0)
    {
        return 99;
    }
    const double dRange = std::max(1, nHigh - nLow);
    return 10 * std::log10(dRange * dRange / (double(nSse) / double(W * H)));
}

void H263Encoder::NextPicture()
{
    ++m_nTemporalRef;
    std::swap(m_reference, m_reconstruction);
    m_bHaveReference = true;
}
