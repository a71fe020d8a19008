#include "media/video/H263Encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/video/H263Dsp.h"
#include "media/video/H263Tables.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The helpers that the per-macroblock loops call are defined inline: the library is built
// position-independent, and there a call to an exported function is made through the procedure
// linkage table and never inlined.

namespace
{
// Margin of the reference planes: vectors stay inside the picture, and the half-pel samples of the
// last column and row repeat their neighbours.
constexpr int kLumaMargin = 16, kChromaMargin = 8;

// ---- Forward transform: the orthonormal 8 x 8 DCT, whose DC is 8 x the block mean (H.263's scale) ----

struct SDctTable
{
    int aCos[8][8]; // C(u) / 2 x cos((2x + 1) u pi / 16), 13 fractional bits
    SDctTable()
    {
        const double kPi = 3.14159265358979323846;
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
            {
                const double c = (u == 0 ? std::sqrt(0.5) : 1.0) / 2 * std::cos((2 * x + 1) * u * kPi / 16);
                aCos[u][x] = int(std::lround(c * 8192));
            }
    }
};
const SDctTable& DctTable()
{
    static const SDctTable table;
    return table;
}

// The transform as one matrix: row u holds C(u) / 2 x cos((2x + 1) u pi / 16) in 13 fractional bits,
// its right half mirrored from the left (the even rows symmetric, the odd ones antisymmetric), which
// is what the butterfly of sums and differences computes.
struct SDctMatrix
{
    int16_t a[8][8];
    SDctMatrix()
    {
        const SDctTable& t = DctTable();
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 4; ++x)
            {
                a[u][x] = int16_t(t.aCos[u][x]);
                a[u][7 - x] = int16_t((u & 1) ? -t.aCos[u][x] : t.aCos[u][x]);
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
// range (sums below 2^15 in magnitude, matrix entries at most 2^12).
void TransformColumns(__m128i* r, int nShift)
{
    struct SPairs
    {
        __m128i a[8][2]; // matrix entries (v, 2j) and (v, 2j + 1), repeated
        SPairs()
        {
            const SDctMatrix& m = DctMatrix();
            for (int v = 0; v < 8; ++v)
                for (int j = 0; j < 2; ++j)
                    a[v][j] = _mm_set1_epi32(int32_t(uint32_t(uint16_t(m.a[v][2 * j])) |
                                                     (uint32_t(uint16_t(m.a[v][2 * j + 1])) << 16)));
        }
    };
    static const SPairs pairs;
    __m128i e[4], o[4];
    for (int k = 0; k < 4; ++k)
    {
        e[k] = _mm_add_epi16(r[k], r[7 - k]);
        o[k] = _mm_sub_epi16(r[k], r[7 - k]);
    }
    __m128i lo[2][2], hi[2][2]; // [even or odd][pair]
    for (int j = 0; j < 2; ++j)
    {
        lo[0][j] = _mm_unpacklo_epi16(e[2 * j], e[2 * j + 1]);
        hi[0][j] = _mm_unpackhi_epi16(e[2 * j], e[2 * j + 1]);
        lo[1][j] = _mm_unpacklo_epi16(o[2 * j], o[2 * j + 1]);
        hi[1][j] = _mm_unpackhi_epi16(o[2 * j], o[2 * j + 1]);
    }
    const __m128i round = _mm_set1_epi32(1 << (nShift - 1));
    const __m128i shift = _mm_cvtsi32_si128(nShift);
    for (int v = 0; v < 8; ++v)
    {
        const int n = v & 1;
        const __m128i sumLo = _mm_add_epi32(_mm_add_epi32(round, _mm_madd_epi16(lo[n][0], pairs.a[v][0])),
                                            _mm_madd_epi16(lo[n][1], pairs.a[v][1]));
        const __m128i sumHi = _mm_add_epi32(_mm_add_epi32(round, _mm_madd_epi16(hi[n][0], pairs.a[v][0])),
                                            _mm_madd_epi16(hi[n][1], pairs.a[v][1]));
        r[v] = _mm_packs_epi32(_mm_sra_epi32(sumLo, shift), _mm_sra_epi32(sumHi, shift));
    }
}
#endif

// pSrc: 8 x 8 differences or pixels; pOut: 64 coefficients in raster order. Rows first, keeping 3
// fractional bits, then columns.
void ForwardDct(const int16_t* pSrc, int16_t* pOut)
{
#ifdef __SSE2__
    __m128i r[8];
    for (int y = 0; y < 8; ++y)
        r[y] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + 8 * y));
    h263::Transpose8x8(r);
    TransformColumns(r, 10);
    h263::Transpose8x8(r);
    TransformColumns(r, 16);
    for (int v = 0; v < 8; ++v)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 8 * v), r[v]);
#else
    const SDctMatrix& m = DctMatrix();
    int aRows[64];
    for (int y = 0; y < 8; ++y)
        for (int u = 0; u < 8; ++u)
        {
            int nSum = 0;
            for (int x = 0; x < 8; ++x)
                nSum += m.a[u][x] * pSrc[8 * y + x];
            aRows[8 * y + u] = (nSum + (1 << 9)) >> 10;
        }
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
        {
            int nSum = 0;
            for (int y = 0; y < 8; ++y)
                nSum += m.a[v][y] * aRows[8 * y + u];
            pOut[8 * v + u] = int16_t((nSum + (1 << 15)) >> 16);
        }
#endif
}

#ifndef __SSE2__
// The matching cost's difference: |a - b| when above 2, else 0.
struct SThreshold
{
    uint8_t a[511];
    SThreshold()
    {
        for (int d = -255; d <= 255; ++d)
            a[d + 255] = uint8_t(std::abs(d) > 2 ? std::abs(d) : 0);
    }
};
#endif

// An 8 x 8 block of pixels, less the prediction when there is one, as 16-bit values.
void BlockValues(const uint8_t* pSrc, int nSrcPitch, const uint8_t* pPred, int nPredPitch, int16_t* pOut)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < 8; ++y)
    {
        __m128i v =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc + y * nSrcPitch)), zero);
        if (pPred)
            v = _mm_sub_epi16(
                v, _mm_unpacklo_epi8(
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pPred + y * nPredPitch)), zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 8 * y), v);
    }
#else
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pOut[y * 8 + x] = int16_t(pSrc[y * nSrcPitch + x] - (pPred ? pPred[y * nPredPitch + x] : 0));
#endif
}

// Levels to coefficients, both in raster order: |value| = q (2 |level| + 1) - nRound for a level that
// is not 0, clamped to -2048..2047.
void Dequantize(const int16_t* pLevels, int16_t* pBlock, int q, int nRound)
{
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
            m_a.resize(kFirstSize);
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
            Put(0, 8 - (m_nAccBits & 7));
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
    , m_nSearchRange(bWideSearch ? 8 : 2)
{
    static constexpr int kSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    m_nSizeCode = nWidth < 256 && nHeight < 256 ? 0 : 1;
    for (int i = 0; i < 5; ++i)
        if (kSizes[i][0] == nWidth && kSizes[i][1] == nHeight)
            m_nSizeCode = i + 2;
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
    alignas(16) int16_t aBlock[64];
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
            const uint8_t* pSrc[6];
            SourceBlocks(nMbX, nMbY, pSrc);
            // P pictures transform the source blocks only for the macroblocks whose inter candidate
            // does not win outright (EncodePicture).
            mb.bIntraReady = false;
            if (m_bKey)
                TransformIntra(nMbX, nMbY);
            mb.nMvX = mb.nMvY = mb.nMeX = mb.nMeY = 0;
            mb.bIntra = m_bKey;
            if (m_bKey)
                continue;
            EstimateMotion(nMbX, nMbY);
            // The prediction stays with the macroblock for the reconstructions.
            Predict(mb, nMbX, nMbY, mb.aPredY, mb.aPredC[0], mb.aPredC[1]);
            for (int b = 0; b < 6; ++b)
            {
                const int nPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch;
                const uint8_t* pPred = b < 4 ? mb.aPredY + (b >> 1) * 128 + (b & 1) * 8 : mb.aPredC[b - 4];
                BlockValues(pSrc[b], nPitch, pPred, b < 4 ? 16 : 8, aBlock);
                ForwardDct(aBlock, mb.aInter[b]);
            }
        }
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

inline void H263Encoder::TransformIntra(int nMbX, int nMbY)
{
    SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    if (mb.bIntraReady)
        return;
    const uint8_t* pSrc[6];
    SourceBlocks(nMbX, nMbY, pSrc);
    alignas(16) int16_t aBlock[64];
    for (int b = 0; b < 6; ++b)
    {
        BlockValues(pSrc[b], b < 4 ? m_nLumaPitch : m_nChromaPitch, nullptr, 0, aBlock);
        ForwardDct(aBlock, mb.aIntra[b]);
    }
    mb.bIntraReady = true;
}

// The reference luma at the three half-pel phases, rounded as every decoder does.
void H263Encoder::Interpolate()
{
    const int nRows = 16 * m_nMbRows + 2 * kLumaMargin, nPitch = m_nLumaPitch;
    const uint8_t* p = m_reference.pBase;
    for (int y = 0; y < nRows; ++y)
    {
        const uint8_t* a = p + ptrdiff_t(y) * nPitch;
        const uint8_t* c = y + 1 < nRows ? a + nPitch : a;
        uint8_t* h = m_pHalfPel[0] + ptrdiff_t(y) * nPitch;
        uint8_t* v = m_pHalfPel[1] + ptrdiff_t(y) * nPitch;
        uint8_t* hv = m_pHalfPel[2] + ptrdiff_t(y) * nPitch;
        int x = 0;
#ifdef __SSE2__
        // Sixteen samples at a time while the right neighbours lie inside the row; byte averages are
        // exactly (a + b + 1) >> 1, and the four-way sums are made in 16 bits.
        const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
        for (; x + 16 < nPitch; x += 16)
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
        for (; x < nPitch; ++x)
        {
            const int x1 = std::min(x + 1, nPitch - 1);
            h[x] = uint8_t((a[x] + a[x1] + 1) >> 1);
            v[x] = uint8_t((a[x] + c[x] + 1) >> 1);
            hv[x] = uint8_t((a[x] + a[x1] + c[x] + c[x1] + 2) >> 2);
        }
    }
}

// Cost of the prediction at half-pel position (nPosX, nPosY) of the picture: thresholded differences
// over a diamond of 144 of the block's 256 pixels (row r covers columns 7 - k to 8 + k, k = r for the
// top half, 15 - r for the bottom).
inline int H263Encoder::Cost(const uint8_t* pSrc, int nPosX, int nPosY) const
{
    const uint8_t* pPlanes[4] = {m_reference.pY, m_pHalfPel[0], m_pHalfPel[1], m_pHalfPel[2]};
    const size_t nOrigin = size_t(kLumaMargin * m_nLumaPitch + kLumaMargin);
    const int nPhase = (nPosY & 1) * 2 + (nPosX & 1);
    const uint8_t* pRef = nPhase == 0 ? pPlanes[0] : pPlanes[nPhase] + nOrigin;
    pRef += (nPosY >> 1) * m_nLumaPitch + (nPosX >> 1);
#ifdef __SSE2__
    // Sixteen differences a row, |a - b| from two saturating subtractions; those of 2 or less and those
    // outside the diamond become 0, and the sum of absolute values adds up the rest.
    struct SDiamond
    {
        __m128i a[16];
        SDiamond()
        {
            for (int r = 0; r < 16; ++r)
            {
                const int k = r <= 7 ? r : 15 - r;
                alignas(16) uint8_t aMask[16] = {};
                for (int x = 7 - k; x <= 8 + k; ++x)
                    aMask[x] = 0xFF;
                a[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(aMask));
            }
        }
    };
    static const SDiamond diamond;
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi8(2);
    __m128i sum = zero;
    for (int r = 0; r < 16; ++r)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + r * m_nLumaPitch));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRef + r * m_nLumaPitch));
        const __m128i d = _mm_or_si128(_mm_subs_epu8(s, q), _mm_subs_epu8(q, s));
        const __m128i small = _mm_cmpeq_epi8(_mm_subs_epu8(d, two), zero);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_andnot_si128(small, _mm_and_si128(d, diamond.a[r])), zero));
    }
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
#else
    static const SThreshold threshold;
    int nCost = 0;
    for (int r = 0; r < 16; ++r)
    {
        const int k = r <= 7 ? r : 15 - r;
        const uint8_t* s = pSrc + r * m_nLumaPitch;
        const uint8_t* q = pRef + r * m_nLumaPitch;
        for (int x = 7 - k; x <= 8 + k; ++x)
            nCost += threshold.a[s[x] - q[x] + 255];
    }
    return nCost;
#endif
}

inline void H263Encoder::EstimateMotion(int nMbX, int nMbY)
{
    SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
    auto vectorAt = [&](int x, int y, bool bX)
    {
        if (x < 0 || y < 0 || x >= m_nMbCols)
            return 0;
        const SMacroblock& m = m_pMb[size_t(y * m_nMbCols + x)];
        return bX ? m.nMeX : m.nMeY;
    };
    int nStartX = (vectorAt(nMbX - 1, nMbY, true) + vectorAt(nMbX, nMbY - 1, true) +
                   vectorAt(nMbX + 1, nMbY - 1, true)) /
                  3;
    int nStartY = (vectorAt(nMbX - 1, nMbY, false) + vectorAt(nMbX, nMbY - 1, false) +
                   vectorAt(nMbX + 1, nMbY - 1, false)) /
                  3;
    // The window in half pels of the picture: the block stays inside it.
    const int x2 = 32 * nMbX, y2 = 32 * nMbY, R = m_nSearchRange;
    const int nLeft = std::max(0, x2 - R), nRight = std::min(x2 + R, 2 * (16 * m_nMbCols - 16) + 1);
    const int nTop = std::max(0, y2 - R), nBottom = std::min(y2 + R, 2 * (16 * m_nMbRows - 16) + 1);
    if (x2 + nStartX < nLeft || x2 + nStartX >= nRight || y2 + nStartY < nTop || y2 + nStartY >= nBottom)
        nStartX = nStartY = 0;
    const uint8_t* pSrc = m_source.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
    int nBest = Cost(pSrc, x2 + nStartX, y2 + nStartY);
    nBest -= nBest / 100;
    int nBestX = nStartX, nBestY = nStartY;
    // The start position itself cannot beat its own reduced cost, so it is not measured again.
    const int nStartPx = x2 + nStartX, nStartPy = y2 + nStartY;
    if (nBest >= 144)
        for (int px = nLeft; px < nRight; ++px)
            for (int py = nTop; py < nBottom; ++py)
            {
                if (px == nStartPx && py == nStartPy)
                    continue;
                const int nCost = Cost(pSrc, px, py);
                if (nCost < nBest)
                {
                    nBest = nCost;
                    nBestX = px - x2;
                    nBestY = py - y2;
                }
            }
    mb.nMvX = mb.nMeX = nBestX;
    mb.nMvY = mb.nMeY = nBestY;
}

inline void H263Encoder::Predict(const SMacroblock& mb, int nMbX, int nMbY, uint8_t* pY, uint8_t* pCb,
                                 uint8_t* pCr) const
{
    const uint8_t* pRefY = m_reference.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
    h263::PredictVector(pY, 16, pRefY, m_nLumaPitch, 16, mb.nMvX, mb.nMvY);
    const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
    const int cx = h263::ChromaVector(mb.nMvX), cy = h263::ChromaVector(mb.nMvY);
    h263::PredictVector(pCb, 8, m_reference.pCb + nChromaAt, m_nChromaPitch, 8, cx, cy);
    h263::PredictVector(pCr, 8, m_reference.pCr + nChromaAt, m_nChromaPitch, 8, cx, cy);
}

// ---- Bitstream ----

// Levels in raster order; returns the raster positions of the levels to send (bit i for coefficient
// i; the intra DC, coded apart, is never among them).
inline uint64_t H263Encoder::Quantize(const int16_t* pCoefficients, int16_t* pLevels, bool bIntra,
                                      int q) const
{
    const int nOffset = bIntra ? 0 : q / 2;
#ifdef __SSE2__
    // a / 2q as (a m) >> (16 + k) with m = ceil(2^(16 + k) / 2q) and 2^k < 2q <= 2^(k + 1): m is
    // below 2^16 and too large by less than 1, so the quotient is too large by less than a / 2^(16 + k)
    // <= a / (2^16 q), under 1/2q for any a below 2^15, while a quotient's fraction is at most
    // 1 - 1/2q: the truncation is exact. (The coefficients stay far inside that: 8 x 255 at most.)
    const int d = 2 * q, k = std::bit_width(unsigned(d - 1)) - 1;
    const __m128i multiplier = _mm_set1_epi16(int16_t(uint16_t(((1 << (16 + k)) + d - 1) / d)));
    const __m128i shift = _mm_cvtsi32_si128(k);
    const __m128i zero = _mm_setzero_si128(), offset = _mm_set1_epi16(int16_t(nOffset));
    const __m128i top = _mm_set1_epi16(1023);
    uint64_t nMask = 0;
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
            level = _mm_slli_si128(_mm_srli_si128(level, 2), 2); // the DC is coded apart
        zeroLanes[(j >> 3) & 1] = _mm_cmpeq_epi16(level, zero);
        if (j & 8)
        {
            const uint32_t nZero = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(zeroLanes[0], zeroLanes[1])));
            nMask |= uint64_t(~nZero & 0xFFFF) << (j - 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pLevels + j),
                         _mm_sub_epi16(_mm_xor_si128(level, sign), sign));
    }
    if (bIntra)
        pLevels[0] = int16_t(std::clamp(pCoefficients[0] / 8, 1, 254));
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
            nMask |= uint64_t(1) << i;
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
            aScanPosition[h263::kZigzag[i]] = uint8_t(i);
    }
};
const SEventCodes& EventCodes()
{
    static const SEventCodes codes;
    return codes;
}
} // namespace

// The events of the levels in pMasks' positions, in zigzag order: a code and a sign bit, or the
// escape with LAST, RUN and LEVEL in 7 or 11 bits.
inline void H263Encoder::CodeBlocks(const int16_t (*pLevels)[64], const uint64_t* pMasks, bool bIntra,
                                    SCandidate& c)
{
    const SEventCodes& codes = EventCodes();
    const h263::SCode& escape = h263::kTcoef[h263::kTcoefEscape];
    c.nCbp = 0;
    c.nBlockBits = bIntra ? 6 * 8 : 0;
    for (int b = 0; b < 6; ++b)
    {
        c.aCount[b] = 0;
        if (!pMasks[b])
            continue;
        c.nCbp |= 1 << (5 - b);
        uint64_t nScan = 0;
        for (uint64_t m = pMasks[b]; m; m &= m - 1)
            nScan |= uint64_t(1) << codes.aScanPosition[std::countr_zero(m)];
        const int16_t* pL = pLevels[b];
        uint32_t* pOut = c.aCodes[b];
        int nPrevious = bIntra ? 0 : -1, nCount = 0, nBits = 0;
        while (nScan)
        {
            const int i = std::countr_zero(nScan);
            nScan &= nScan - 1;
            const int nRun = i - nPrevious - 1, nLast = nScan == 0;
            nPrevious = i;
            const int nLevel = pL[h263::kZigzag[i]], nMagnitude = std::abs(nLevel);
            uint32_t nCode = nMagnitude <= 12 ? codes.aPacked[nLast][nRun][nMagnitude] : 0;
            if (nCode)
                nCode |= uint32_t(nLevel < 0) << 5;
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
}

inline void H263Encoder::PredictMv(int nMbX, int nMbY, int& nPx, int& nPy) const
{
    auto at = [&](int x, int y) -> const SMacroblock*
    {
        if (x < 0 || x >= m_nMbCols || y < 0)
            return nullptr;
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
            bits.Put(w < 0 ? 1 : 0, 1);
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
        return;
    for (int b = 0; b < 6; ++b)
    {
        if (bIntra)
            bits.Put(pLevels[b][0] == 128 ? 255 : uint32_t(pLevels[b][0]), 8);
        for (int i = 0; i < c.aCount[b]; ++i)
            bits.PutPacked(c.aCodes[b][i]);
    }
}

size_t H263Encoder::EncodePicture()
{
    BitWriter bits(m_aBits);
    const int q = m_bKey ? m_nQuantI : m_nQuantP;
    WriteHeader(bits, q);
    // The most a macroblock can take: its header codes and six blocks of an INTRADC byte and 63
    // escaped events.
    constexpr size_t kMacroblockBytes = (64 + 6 * (8 + 63 * 26)) / 8 + 1;
    int16_t aIntraLevels[6][64];
    uint64_t aMasks[6];
    SCandidate inter, intra;
    // COD, the shortest intra MCBPC of P pictures, the shortest CBPY and six INTRADC bytes.
    static const size_t nIntraLeast = []
    {
        uint8_t nMcbpc = 255, nCbpy = 255;
        for (int i = 4; i < 8; ++i)
            nMcbpc = std::min(nMcbpc, h263::kInterMcbpc[i].nLength);
        for (const h263::SCode& code : h263::kCbpy)
            nCbpy = std::min(nCbpy, code.nLength);
        return size_t(1 + nMcbpc + nCbpy + 6 * 8);
    }();
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            bits.Reserve(kMacroblockBytes);
            SMacroblock& mb = m_pMb[size_t(nMbY * m_nMbCols + nMbX)];
            if (m_bKey)
            {
                for (int b = 0; b < 6; ++b)
                    aMasks[b] = Quantize(mb.aIntra[b], mb.aLevels[b], true, q);
                CodeBlocks(mb.aLevels, aMasks, true, intra);
                mb.bIntra = true;
                mb.nCbp = uint8_t(intra.nCbp);
                WriteMacroblock(bits, nMbX, nMbY, true, mb.aLevels, intra);
                continue;
            }
            // The inter levels go straight to the macroblock; the intra ones, measured only when the
            // inter candidate does not win outright, replace them when they win.
            for (int b = 0; b < 6; ++b)
                aMasks[b] = Quantize(mb.aInter[b], mb.aLevels[b], false, q);
            CodeBlocks(mb.aLevels, aMasks, false, inter);
            // Both candidates are measured; inter must cost less than half of intra. An intra
            // macroblock takes at least nIntraLeast bits, so a cheap enough inter candidate wins
            // without the intra one being transformed.
            mb.bIntra = false;
            mb.nMvX = mb.nMeX;
            mb.nMvY = mb.nMeY;
            mb.nCbp = uint8_t(inter.nCbp);
            const size_t nInterBits = MacroblockBits(nMbX, nMbY, false, inter);
            if (2 * nInterBits >= nIntraLeast)
            {
                TransformIntra(nMbX, nMbY);
                for (int b = 0; b < 6; ++b)
                    aMasks[b] = Quantize(mb.aIntra[b], aIntraLevels[b], true, q);
                CodeBlocks(aIntraLevels, aMasks, true, intra);
                if (2 * nInterBits >= MacroblockBits(nMbX, nMbY, true, intra))
                {
                    std::memcpy(mb.aLevels, aIntraLevels, sizeof aIntraLevels);
                    mb.bIntra = true;
                    mb.nCbp = uint8_t(intra.nCbp);
                    mb.nMvX = mb.nMvY = 0;
                }
            }
            WriteMacroblock(bits, nMbX, nMbY, mb.bIntra, mb.aLevels, mb.bIntra ? intra : inter);
        }
    m_nBitsUsed = bits.Finish();
    return m_nBitsUsed;
}

// ---- Reconstruction ----

double H263Encoder::ReconstructPicture(bool bMeasure)
{
    const int q = m_bKey ? m_nQuantI : m_nQuantP;
    const int nRound = (q & 1) ? 0 : 1;
    alignas(16) int16_t aBlock[64];
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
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
                for (int y = 0; y < 16; ++y)
                    std::memcpy(pY + y * m_nLumaPitch, mb.aPredY + y * 16, 16);
                for (int y = 0; y < 8; ++y)
                {
                    std::memcpy(pDst[4] + y * m_nChromaPitch, mb.aPredC[0] + y * 8, 8);
                    std::memcpy(pDst[5] + y * m_nChromaPitch, mb.aPredC[1] + y * 8, 8);
                }
            }
            for (int b = 0; b < 6; ++b)
            {
                const bool bCoded = (mb.nCbp >> (5 - b)) & 1;
                if (!mb.bIntra && !bCoded)
                    continue;
                if (bCoded)
                    Dequantize(mb.aLevels[b], aBlock, q, nRound);
                else
                    std::memset(aBlock, 0, sizeof aBlock);
                if (mb.bIntra)
                    aBlock[0] = int16_t(mb.aLevels[b][0] * 8);
                h263::InverseDct(aBlock);
                const int nPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch;
                if (mb.bIntra)
                    h263::PutBlock(aBlock, pDst[b], nPitch);
                else
                    h263::AddBlock(aBlock, pDst[b], nPitch);
            }
        }
    if (!bMeasure)
        return 0;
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
        return 99;
    const double dRange = std::max(1, nHigh - nLow);
    return 10 * std::log10(dRange * dRange / (double(nSse) / double(W * H)));
}

void H263Encoder::NextPicture()
{
    ++m_nTemporalRef;
    std::swap(m_reference, m_reconstruction);
    m_bHaveReference = true;
}
