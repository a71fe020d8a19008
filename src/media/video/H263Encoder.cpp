#include "media/video/H263Encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/video/H263Dsp.h"
#include "media/video/H263Tables.h"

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

// pSrc: 8 x 8 differences or pixels; pOut: 64 coefficients in zigzag order. Each one-dimensional
// pass splits the inputs into sums and differences of mirrored pairs: the even outputs take the sums,
// the odd ones the differences, half the products of a plain matrix.
void ForwardDct(const int16_t* pSrc, int16_t* pOut)
{
    const SDctTable& t = DctTable();
    auto pass = [&](const int* pIn, int nStride, int* pDst, int nDstStride)
    {
        int e[4], o[4];
        for (int k = 0; k < 4; ++k)
        {
            e[k] = pIn[k * nStride] + pIn[(7 - k) * nStride];
            o[k] = pIn[k * nStride] - pIn[(7 - k) * nStride];
        }
        for (int u = 0; u < 8; u += 2)
            pDst[u * nDstStride] =
                t.aCos[u][0] * e[0] + t.aCos[u][1] * e[1] + t.aCos[u][2] * e[2] + t.aCos[u][3] * e[3];
        for (int u = 1; u < 8; u += 2)
            pDst[u * nDstStride] =
                t.aCos[u][0] * o[0] + t.aCos[u][1] * o[1] + t.aCos[u][2] * o[2] + t.aCos[u][3] * o[3];
    };
    int aIn[64], aRows[64], aOut[64];
    for (int i = 0; i < 64; ++i)
        aIn[i] = pSrc[i];
    for (int y = 0; y < 8; ++y)
    {
        pass(aIn + 8 * y, 1, aRows + 8 * y, 1);
        for (int u = 0; u < 8; ++u)
            aRows[8 * y + u] = (aRows[8 * y + u] + (1 << 9)) >> 10; // 3 fractional bits kept
    }
    for (int u = 0; u < 8; ++u)
        pass(aRows + u, 8, aOut + u, 8);
    for (int i = 0; i < 64; ++i)
        pOut[i] = int16_t((aOut[h263::kZigzag[i]] + (1 << 15)) >> 16);
}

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
} // namespace

// Bits most significant first.
class H263Encoder::BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& aBytes)
        : m_a(aBytes)
    {
        m_a.clear();
    }
    void Put(uint32_t nValue, int nBits)
    {
        m_nAcc = (m_nAcc << nBits) | (nValue & ((1u << nBits) - 1));
        m_nAccBits += nBits;
        while (m_nAccBits >= 8)
        {
            m_nAccBits -= 8;
            m_a.push_back(uint8_t(m_nAcc >> m_nAccBits));
        }
    }
    void Put(const h263::SCode& code) { Put(code.nBits, code.nLength); }
    // Fills the last byte with zero bits.
    void Flush()
    {
        if (m_nAccBits)
            Put(0, 8 - m_nAccBits);
    }

private:
    std::vector<uint8_t>& m_a;
    uint64_t m_nAcc = 0;
    int m_nAccBits = 0;
};

// Counts the bits a macroblock would take without writing them.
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
    m_aMb.resize(size_t(m_nMbCols) * size_t(m_nMbRows));
    AllocatePlanes(m_source);
    AllocatePlanes(m_reference);
    AllocatePlanes(m_reconstruction);
    for (auto& a : m_aHalfPel)
        a.resize(size_t(m_nLumaPitch) * size_t(16 * m_nMbRows + 2 * kLumaMargin));
}

void H263Encoder::AllocatePlanes(SPlanes& planes) const
{
    const size_t nLuma = size_t(m_nLumaPitch) * size_t(16 * m_nMbRows + 2 * kLumaMargin);
    const size_t nChroma = size_t(m_nChromaPitch) * size_t(8 * m_nMbRows + 2 * kChromaMargin);
    planes.aBytes.assign(nLuma + 2 * nChroma, 128);
    planes.pY = planes.aBytes.data() + kLumaMargin * m_nLumaPitch + kLumaMargin;
    planes.pCb = planes.aBytes.data() + nLuma + kChromaMargin * m_nChromaPitch + kChromaMargin;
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
    alignas(16) uint8_t aPredY[256], aPredC[2][64];
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            SMacroblock& mb = m_aMb[size_t(nMbY * m_nMbCols + nMbX)];
            const uint8_t* pSrcY = m_source.pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
            const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
            const uint8_t* pSrc[6] = {pSrcY,
                                      pSrcY + 8,
                                      pSrcY + 8 * m_nLumaPitch,
                                      pSrcY + 8 * m_nLumaPitch + 8,
                                      m_source.pCb + nChromaAt,
                                      m_source.pCr + nChromaAt};
            for (int b = 0; b < 6; ++b)
            {
                const int nPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        aBlock[y * 8 + x] = pSrc[b][y * nPitch + x];
                ForwardDct(aBlock, mb.aIntra[b]);
            }
            mb.nMvX = mb.nMvY = mb.nMeX = mb.nMeY = 0;
            mb.bIntra = m_bKey;
            if (m_bKey)
                continue;
            EstimateMotion(nMbX, nMbY);
            Predict(mb, nMbX, nMbY, aPredY, aPredC[0], aPredC[1]);
            for (int b = 0; b < 6; ++b)
            {
                const int nPitch = b < 4 ? m_nLumaPitch : m_nChromaPitch;
                const uint8_t* pPred = b < 4 ? aPredY + (b >> 1) * 128 + (b & 1) * 8 : aPredC[b - 4];
                const int nPredPitch = b < 4 ? 16 : 8;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        aBlock[y * 8 + x] = int16_t(pSrc[b][y * nPitch + x] - pPred[y * nPredPitch + x]);
                ForwardDct(aBlock, mb.aInter[b]);
            }
        }
}

// The reference luma at the three half-pel phases, rounded as every decoder does.
void H263Encoder::Interpolate()
{
    const int nRows = 16 * m_nMbRows + 2 * kLumaMargin, nPitch = m_nLumaPitch;
    const uint8_t* p = m_reference.aBytes.data();
    for (int y = 0; y < nRows; ++y)
    {
        const uint8_t* a = p + ptrdiff_t(y) * nPitch;
        const uint8_t* c = y + 1 < nRows ? a + nPitch : a;
        uint8_t* h = m_aHalfPel[0].data() + ptrdiff_t(y) * nPitch;
        uint8_t* v = m_aHalfPel[1].data() + ptrdiff_t(y) * nPitch;
        uint8_t* hv = m_aHalfPel[2].data() + ptrdiff_t(y) * nPitch;
        for (int x = 0; x < nPitch; ++x)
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
int H263Encoder::Cost(const uint8_t* pSrc, int nPosX, int nPosY) const
{
    static const SThreshold threshold;
    const uint8_t* pPlanes[4] = {m_reference.pY, m_aHalfPel[0].data(), m_aHalfPel[1].data(),
                                 m_aHalfPel[2].data()};
    const size_t nOrigin = size_t(kLumaMargin * m_nLumaPitch + kLumaMargin);
    const int nPhase = (nPosY & 1) * 2 + (nPosX & 1);
    const uint8_t* pRef = nPhase == 0 ? pPlanes[0] : pPlanes[nPhase] + nOrigin;
    pRef += (nPosY >> 1) * m_nLumaPitch + (nPosX >> 1);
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
}

void H263Encoder::EstimateMotion(int nMbX, int nMbY)
{
    SMacroblock& mb = m_aMb[size_t(nMbY * m_nMbCols + nMbX)];
    auto vectorAt = [&](int x, int y, bool bX)
    {
        if (x < 0 || y < 0 || x >= m_nMbCols)
            return 0;
        const SMacroblock& m = m_aMb[size_t(y * m_nMbCols + x)];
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
    if (nBest >= 144)
        for (int px = nLeft; px < nRight; ++px)
            for (int py = nTop; py < nBottom; ++py)
            {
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

void H263Encoder::Predict(const SMacroblock& mb, int nMbX, int nMbY, uint8_t* pY, uint8_t* pCb,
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

// Levels in zigzag order; returns whether the block has a level to send (beyond the intra DC).
int H263Encoder::Quantize(const int16_t* pCoefficients, int16_t* pLevels, bool bIntra, int q) const
{
    int nAny = 0;
    int i = 0;
    if (bIntra)
    {
        pLevels[0] = int16_t(std::clamp(pCoefficients[0] / 8, 1, 254));
        i = 1;
    }
    // a / 2q by a reciprocal of 24 fractional bits: exact for the coefficients' range (below 2^15).
    const int64_t nReciprocal = ((int64_t(1) << 24) + 2 * q - 1) / (2 * q);
    const int nOffset = bIntra ? 0 : q / 2;
    for (; i < 64; ++i)
    {
        const int c = pCoefficients[i], a = std::max(0, std::abs(c) - nOffset);
        int nLevel = int((a * nReciprocal) >> 24);
        nLevel = std::min(nLevel, 1023);
        pLevels[i] = int16_t(c < 0 ? -nLevel : nLevel);
        nAny |= nLevel;
    }
    return nAny != 0;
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

template <typename Sink>
void H263Encoder::WriteBlocks(Sink& bits, const int16_t (*pLevels)[64], int nCbp, bool bIntra) const
{
    for (int b = 0; b < 6; ++b)
    {
        const int16_t* pL = pLevels[b];
        int i = 0;
        if (bIntra)
        {
            bits.Put(pL[0] == 128 ? 255 : uint32_t(pL[0]), 8);
            i = 1;
        }
        if (!((nCbp >> (5 - b)) & 1))
            continue;
        int nLast = 63;
        while (nLast >= i && pL[nLast] == 0)
            --nLast;
        int nRun = 0;
        for (; i <= nLast; ++i)
        {
            const int nLevel = pL[i];
            if (!nLevel)
            {
                ++nRun;
                continue;
            }
            const int bLast = i == nLast;
            const int nIndex = h263::TcoefIndex(bLast, nRun, std::abs(nLevel));
            if (nIndex >= 0)
            {
                bits.Put(h263::kTcoef[nIndex]);
                bits.Put(nLevel < 0 ? 1 : 0, 1);
            }
            else
            {
                bits.Put(h263::kTcoef[h263::kTcoefEscape]);
                const bool bLong = nLevel < -63 || nLevel > 63;
                bits.Put(bLong ? 1 : 0, 1);
                bits.Put(uint32_t(bLast), 1);
                bits.Put(uint32_t(nRun), 6);
                if (bLong)
                    bits.Put(uint32_t(std::clamp(nLevel, -1023, 1023)), 11);
                else
                    bits.Put(uint32_t(nLevel), 7);
            }
            nRun = 0;
        }
    }
}

void H263Encoder::PredictMv(int nMbX, int nMbY, int& nPx, int& nPy) const
{
    auto at = [&](int x, int y) -> const SMacroblock*
    {
        if (x < 0 || x >= m_nMbCols || y < 0)
            return nullptr;
        const SMacroblock* p = &m_aMb[size_t(y * m_nMbCols + x)];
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

template <typename Sink>
void H263Encoder::WriteMacroblock(Sink& bits, int nMbX, int nMbY, bool bIntra, const int16_t (*pLevels)[64],
                                  int nCbp) const
{
    const SMacroblock& mb = m_aMb[size_t(nMbY * m_nMbCols + nMbX)];
    const int nCbpc = nCbp & 3, nCbpy = nCbp >> 2;
    if (m_bKey)
    {
        bits.Put(h263::kIntraMcbpc[nCbpc]);
        bits.Put(h263::kCbpy[nCbpy]);
        WriteBlocks(bits, pLevels, nCbp, true);
        return;
    }
    if (!bIntra && nCbp == 0 && mb.nMvX == 0 && mb.nMvY == 0)
    {
        bits.Put(1, 1); // COD: not coded
        return;
    }
    bits.Put(0, 1);
    if (bIntra)
    {
        bits.Put(h263::kInterMcbpc[4 + nCbpc]);
        bits.Put(h263::kCbpy[nCbpy]);
        WriteBlocks(bits, pLevels, nCbp, true);
        return;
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
    WriteBlocks(bits, pLevels, nCbp, false);
}

size_t H263Encoder::EncodePicture()
{
    BitWriter bits(m_aBits);
    const int q = m_bKey ? m_nQuantI : m_nQuantP;
    WriteHeader(bits, q);
    int16_t aInterLevels[6][64];
    for (int nMbY = 0; nMbY < m_nMbRows; ++nMbY)
        for (int nMbX = 0; nMbX < m_nMbCols; ++nMbX)
        {
            SMacroblock& mb = m_aMb[size_t(nMbY * m_nMbCols + nMbX)];
            int nIntraCbp = 0;
            for (int b = 0; b < 6; ++b)
                nIntraCbp |= Quantize(mb.aIntra[b], mb.aLevels[b], true, q) << (5 - b);
            if (m_bKey)
            {
                mb.bIntra = true;
                mb.nCbp = uint8_t(nIntraCbp);
                WriteMacroblock(bits, nMbX, nMbY, true, mb.aLevels, nIntraCbp);
                continue;
            }
            int nInterCbp = 0;
            for (int b = 0; b < 6; ++b)
                nInterCbp |= Quantize(mb.aInter[b], aInterLevels[b], false, q) << (5 - b);
            // Both candidates are measured; inter must cost less than half of intra.
            mb.bIntra = false;
            mb.nMvX = mb.nMeX;
            mb.nMvY = mb.nMeY;
            BitCounter inter, intra;
            WriteMacroblock(inter, nMbX, nMbY, false, aInterLevels, nInterCbp);
            WriteMacroblock(intra, nMbX, nMbY, true, mb.aLevels, nIntraCbp);
            if (2 * inter.GetBits() < intra.GetBits())
            {
                std::memcpy(mb.aLevels, aInterLevels, sizeof aInterLevels);
                mb.nCbp = uint8_t(nInterCbp);
            }
            else
            {
                mb.bIntra = true;
                mb.nCbp = uint8_t(nIntraCbp);
                mb.nMvX = mb.nMvY = 0;
            }
            WriteMacroblock(bits, nMbX, nMbY, mb.bIntra, mb.aLevels, mb.nCbp);
        }
    bits.Flush();
    return m_aBits.size();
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
            const SMacroblock& mb = m_aMb[size_t(nMbY * m_nMbCols + nMbX)];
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
                alignas(16) uint8_t aPredY[256], aPredC[2][64];
                Predict(mb, nMbX, nMbY, aPredY, aPredC[0], aPredC[1]);
                for (int y = 0; y < 16; ++y)
                    std::memcpy(pY + y * m_nLumaPitch, aPredY + y * 16, 16);
                for (int y = 0; y < 8; ++y)
                {
                    std::memcpy(pDst[4] + y * m_nChromaPitch, aPredC[0] + y * 8, 8);
                    std::memcpy(pDst[5] + y * m_nChromaPitch, aPredC[1] + y * 8, 8);
                }
            }
            for (int b = 0; b < 6; ++b)
            {
                const bool bCoded = (mb.nCbp >> (5 - b)) & 1;
                if (!mb.bIntra && !bCoded)
                    continue;
                std::memset(aBlock, 0, sizeof aBlock);
                int i = 0;
                if (mb.bIntra)
                {
                    aBlock[0] = int16_t(mb.aLevels[b][0] * 8);
                    i = 1;
                }
                if (bCoded)
                    for (; i < 64; ++i)
                        if (const int nLevel = mb.aLevels[b][i])
                        {
                            const int nMagnitude = q * (2 * std::abs(nLevel) + 1) - nRound;
                            aBlock[h263::kZigzag[i]] =
                                int16_t(std::clamp(nLevel < 0 ? -nMagnitude : nMagnitude, -2048, 2047));
                        }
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
