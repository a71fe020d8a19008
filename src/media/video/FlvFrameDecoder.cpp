#include "media/video/FlvFrameDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <zlib.h>

#include "media/video/H263Dsp.h"
#include "media/video/H263Tables.h"

namespace
{
constexpr int kModeInter = 0, kModeInterQ = 1, kModeInter4v = 2, kModeIntra = 3, kModeIntraQ = 4;
// Vectors of the border row above the picture: unavailable.
constexpr int16_t kNoVector = 999;
// Zero bytes after the tag's own, enough for every read between two checks of the position.
constexpr size_t kReadSlack = 64;
// Luminance and chrominance margins of the reference planes: vectors reach 63 half pels outside.
constexpr int kLumaMargin = 32, kChromaMargin = 16;

// ---- Colour conversion ----

// The inverse of our encoder's conversion, which maps each of red, green and blue to 16-235 and then
// applies the full-range weights (0.299, 0.587, 0.114): luma 16-235 spreads back to 0-255 and the
// chroma products carry the same 255 / 219. FFmpeg's flv1 pictures use that luma range too. Products
// on a scale of 2^16, the rounding term in the luma table.
struct SYuvTables
{
    int aLuma[256], aBlueCb[256], aGreenCb[256], aGreenCr[256], aRedCr[256];
    SYuvTables()
    {
        const double k = 255.0 / 219 * 65536;
        for (int i = 0; i < 256; ++i)
        {
            const double c = i - 128;
            aLuma[i] = int(std::lround((i - 16) * k)) + 32768;
            aBlueCb[i] = int(std::lround(1.772 * c * k));
            aGreenCb[i] = int(std::lround(0.344136 * c * k));
            aGreenCr[i] = int(std::lround(0.714136 * c * k));
            aRedCr[i] = int(std::lround(1.402 * c * k));
        }
    }
};

inline uint8_t Clip255(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}
} // namespace

// Bits most significant first over bytes that are followed by kReadSlack zero bytes; a read past the
// tag's own bits yields zeros, and the callers check Overrun often enough to stay inside the slack.
class FlvFrameDecoder::BitReader
{
public:
    BitReader(const uint8_t* p, size_t nBytes)
        : m_p(p)
        , m_nBits(nBytes * 8)
    {
    }
    // Up to 25 bits.
    uint32_t Peek(int n) const
    {
        const uint8_t* q = m_p + (m_nPos >> 3);
        const uint32_t v = (uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | q[3];
        return (v << (m_nPos & 7)) >> (32 - n);
    }
    void Skip(int n) { m_nPos += size_t(n); }
    uint32_t Read(int n)
    {
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    bool Overrun() const { return m_nPos > m_nBits; }
    size_t Remaining() const { return m_nPos < m_nBits ? m_nBits - m_nPos : 0; }

private:
    const uint8_t* m_p;
    size_t m_nBits;
    size_t m_nPos = 0;
};

FlvFrameDecoder::FlvFrameDecoder() = default;
FlvFrameDecoder::~FlvFrameDecoder() = default;

void FlvFrameDecoder::Init()
{
    for (SPlanes& planes : m_aPlanes)
    {
        planes = SPlanes();
    }
    m_pCur = m_pRef = nullptr;
    m_aMb.clear();
    m_nAllocWidth = m_nAllocHeight = 0;
    m_nTemporalRef = m_nPrevTemporalRef = m_nTemporalDelta = 0;
    m_nCodec = 0;
}

bool FlvFrameDecoder::DecodeTag(const uint8_t* pData, size_t n)
{
    if (n < 1)
    {
        return false;
    }
    switch (pData[0] & 0x0F)
    {
    case 2:
        return DecodeH263(pData + 1, n - 1, false);
    case 3:
        return DecodeScreenVideo(pData + 1, n - 1, false);
    default:
        return false;
    }
}

// ---- H.263 picture header ----

bool FlvFrameDecoder::ReadHeader(BitReader& bits, int& nWidth, int& nHeight)
{
    // Damaged streams may carry junk before the start code: 17 bits of value 1.
    while (bits.Remaining() >= 17 && bits.Peek(17) != 1)
    {
        bits.Skip(1);
    }
    if (bits.Remaining() < 17 + 5 + 8 + 3)
    {
        return false;
    }
    bits.Skip(17);
    m_nVersion = int(bits.Read(5));
    m_nPrevTemporalRef = m_nTemporalRef;
    m_nTemporalRef = int(bits.Read(8));
    m_nTemporalDelta = (m_nTemporalRef - m_nPrevTemporalRef) & 0xFF;
    static constexpr int kSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    const int nSizeCode = int(bits.Read(3));
    if (nSizeCode <= 1)
    {
        const int nBits = nSizeCode == 0 ? 8 : 16;
        nWidth = int(bits.Read(nBits));
        nHeight = int(bits.Read(nBits));
    }
    else if (nSizeCode < 7)
    {
        nWidth = kSizes[nSizeCode - 2][0];
        nHeight = kSizes[nSizeCode - 2][1];
    }
    else
    {
        return false;
    }
    m_nPictureType = int(bits.Read(2));
    m_bDeblocking = bits.Read(1) != 0;
    m_nQuant = int(bits.Read(5));
    // Extra information: 8 bits after each 1 flag.
    while (!bits.Overrun() && bits.Read(1))
    {
        bits.Skip(8);
    }
    return !bits.Overrun() && m_nQuant > 0;
}

// ---- Picture buffers ----

bool FlvFrameDecoder::Allocate(int nWidth, int nHeight)
{
    Init();
    if (nWidth <= 0 || nHeight <= 0 || int64_t(nWidth) * nHeight > kMaxPixels)
    {
        return false;
    }
    m_nMbCols = (nWidth + 15) / 16;
    m_nMbRows = (nHeight + 15) / 16;
    const int W = 16 * m_nMbCols, H = 16 * m_nMbRows;
    m_nLumaPitch = W + 2 * kLumaMargin;
    m_nChromaPitch = W / 2 + 2 * kChromaMargin;
    const size_t nLuma = size_t(m_nLumaPitch) * size_t(H + 2 * kLumaMargin);
    const size_t nChroma = size_t(m_nChromaPitch) * size_t(H / 2 + 2 * kChromaMargin);
    for (SPlanes& planes : m_aPlanes)
    {
        // A stream that starts with an inter picture predicts from black.
        planes.memory.Allocate(nLuma + 2 * nChroma, 128);
        std::memset(planes.memory.Data(), 0, nLuma);
        planes.pY = planes.memory.Data() + kLumaMargin * m_nLumaPitch + kLumaMargin;
        planes.pCb = planes.memory.Data() + nLuma + kChromaMargin * m_nChromaPitch + kChromaMargin;
        planes.pCr = planes.pCb + nChroma;
    }
    m_pCur = &m_aPlanes[0];
    m_pRef = &m_aPlanes[1];
    m_aMb.assign(size_t(m_nMbRows + 1) * size_t(m_nMbCols + 2), SMacroblock{});
    m_nAllocWidth = nWidth;
    m_nAllocHeight = nHeight;
    return true;
}

// Replicates the picture's edge pixels into the margins, corners included, so that vectors pointing
// outside the picture read the nearest edge pixel.
void FlvFrameDecoder::ExtendEdges(SPlanes& planes) const
{
    const int W = 16 * m_nMbCols, H = 16 * m_nMbRows;
    h263::ExtendEdges(planes.pY, m_nLumaPitch, W, H, kLumaMargin);
    h263::ExtendEdges(planes.pCb, m_nChromaPitch, W / 2, H / 2, kChromaMargin);
    h263::ExtendEdges(planes.pCr, m_nChromaPitch, W / 2, H / 2, kChromaMargin);
}

void FlvFrameDecoder::ResetBorders()
{
    SMacroblock border{};
    border.nMode = kModeIntra;
    for (auto& v : border.aMv)
    {
        v[0] = v[1] = kNoVector;
    }
    for (int x = -1; x <= m_nMbCols; ++x)
    {
        Mb(x, -1) = border;
    }
    for (auto& v : border.aMv)
    {
        v[0] = v[1] = 0;
    }
    for (int y = 0; y < m_nMbRows; ++y)
    {
        Mb(-1, y) = Mb(m_nMbCols, y) = border;
    }
}

// ---- H.263 picture ----

// Every inter macroblock is predicted one vector per block (or per macroblock) with no overlapped
// compensation by default, and vectors wrap into -32..31 half pels: that is how FFmpeg's flv1 encoder
// writes pictures and its decoder reads them, and what the FLV files we meet are made with.
bool FlvFrameDecoder::DecodeH263(const uint8_t* pData, size_t n, bool bHeaderOnly)
{
    m_aPadded.assign(n + kReadSlack, 0);
    if (n)
    {
        std::memcpy(m_aPadded.data(), pData, n);
    }
    BitReader bits(m_aPadded.data(), n);
    int nWidth = 0, nHeight = 0;
    if (!ReadHeader(bits, nWidth, nHeight))
    {
        return false;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (bHeaderOnly)
    {
        return true;
    }
    if ((nWidth != m_nAllocWidth || nHeight != m_nAllocHeight || !m_pCur) && !Allocate(nWidth, nHeight))
    {
        return false;
    }
    m_nCodec = 2;
    std::swap(m_pCur, m_pRef);
    const bool bInter = m_nPictureType != 0;
    if (bInter)
    {
        ExtendEdges(*m_pRef);
    }
    ResetBorders();
    // A macroblock is reconstructed once its right neighbour's vectors are known (overlapped
    // compensation needs them): the coefficients of two macroblocks are held.
    alignas(16) int16_t aCoefficients[2][6 * 64];
    int nPending = -1;
    const int nCount = m_nMbCols * m_nMbRows;
    for (int i = 0; i < nCount; ++i)
    {
        const int nMbX = i % m_nMbCols, nMbY = i / m_nMbCols;
        if (!ParseMacroblock(bits, nMbX, nMbY, bInter, aCoefficients[i & 1]))
        {
            return false;
        }
        if (nPending >= 0)
        {
            Reconstruct(nPending % m_nMbCols, nPending / m_nMbCols, aCoefficients[nPending & 1]);
        }
        nPending = i;
    }
    if (nPending >= 0)
    {
        Reconstruct(nPending % m_nMbCols, nPending / m_nMbCols, aCoefficients[nPending & 1]);
    }
    return true;
}

bool FlvFrameDecoder::ParseMacroblock(BitReader& bits, int nMbX, int nMbY, bool bInter,
                                      int16_t* pCoefficients)
{
    SMacroblock& mb = Mb(nMbX, nMbY);
    int nIndex = 0;
    for (;;)
    {
        if (bits.Overrun())
        {
            return false;
        }
        if (bInter && bits.Read(1))
        {
            mb = SMacroblock{};
            mb.nMode = kModeInter;
            return true;
        }
        const h263::SLookup& e = (bInter ? h263::InterMcbpcLookup() : h263::IntraMcbpcLookup())[bits.Peek(9)];
        if (!e.nLength)
        {
            return false;
        }
        bits.Skip(e.nLength);
        if (e.nValue != (bInter ? 20 : 8)) // stuffing: the macroblock starts again
        {
            nIndex = e.nValue;
            break;
        }
    }
    static constexpr uint8_t kInterModes[5] = {kModeInter, kModeIntra, kModeInterQ, kModeIntraQ,
                                               kModeInter4v};
    const int nMode = bInter ? kInterModes[nIndex >> 2] : (nIndex < 4 ? kModeIntra : kModeIntraQ);
    const h263::SLookup& cbpy = h263::CbpyLookup()[bits.Peek(h263::kCbpyBits)];
    if (!cbpy.nLength)
    {
        return false;
    }
    bits.Skip(cbpy.nLength);
    const bool bIntra = nMode >= kModeIntra;
    const int nCbpy = bIntra ? cbpy.nValue : cbpy.nValue ^ 15;
    mb.nMode = uint8_t(nMode);
    mb.nCbp = uint8_t((nCbpy << 2) | (nIndex & 3));
    mb.bCoded = true;
    if (nMode == kModeInterQ || nMode == kModeIntraQ)
    {
        static constexpr int kDquant[4] = {-1, -2, 1, 2};
        m_nQuant = std::clamp(m_nQuant + kDquant[bits.Read(2)], 1, 31);
    }
    std::memset(mb.aMv, 0, sizeof mb.aMv);
    if (nMode == kModeInter || nMode == kModeInterQ || nMode == kModeInter4v)
    {
        const int nFirst = nMode == kModeInter4v ? 1 : 0, nLast = nMode == kModeInter4v ? 4 : 0;
        for (int k = nFirst; k <= nLast; ++k)
        {
            int nPx = 0, nPy = 0;
            PredictVectorOf(nMbX, nMbY, k == 0 ? 0 : k - 1, nPx, nPy);
            const int nVx = ReadVector(bits, nPx);
            const int nVy = ReadVector(bits, nPy);
            if (nVx == kNoVector || nVy == kNoVector)
            {
                return false;
            }
            mb.aMv[k][0] = int16_t(nVx);
            mb.aMv[k][1] = int16_t(nVy);
        }
    }
    if (bits.Overrun())
    {
        return false;
    }
    for (int b = 0; b < 6; ++b)
    {
        if (!ParseBlock(bits, pCoefficients + 64 * b, bIntra, (mb.nCbp >> (5 - b)) & 1))
        {
            return false;
        }
    }
    return true;
}

// The vector of one component from its predictor and a difference read with the MVD code; kNoVector
// for an invalid code. Differences wrap so that the vector stays within -32..31 half pels.
int FlvFrameDecoder::ReadVector(BitReader& bits, int nPredictor)
{
    const h263::SLookup& e = h263::MvdLookup()[bits.Peek(h263::kMvdBits)];
    if (!e.nLength)
    {
        return kNoVector;
    }
    bits.Skip(e.nLength);
    int d = e.nValue;
    if (d && bits.Read(1))
    {
        d = -d;
    }
    return ((nPredictor + d + 32) & 63) - 32;
}

void FlvFrameDecoder::PredictVectorOf(int nMbX, int nMbY, int nBlock, int& nPx, int& nPy) const
{
    auto vec = [this](int x, int y, int k) -> const int16_t*
    {
        const SMacroblock& m = Mb(x, y);
        return m.nMode == kModeInter4v ? m.aMv[1 + k] : m.aMv[0];
    };
    const SMacroblock& own = Mb(nMbX, nMbY);
    const int16_t *a = nullptr, *b = nullptr, *c = nullptr;
    switch (nBlock)
    {
    case 0:
        a = vec(nMbX - 1, nMbY, 1), b = vec(nMbX, nMbY - 1, 2), c = vec(nMbX + 1, nMbY - 1, 2);
        break;
    case 1:
        a = own.aMv[1], b = vec(nMbX, nMbY - 1, 3), c = vec(nMbX + 1, nMbY - 1, 2);
        break;
    case 2:
        a = vec(nMbX - 1, nMbY, 3), b = own.aMv[1], c = own.aMv[2];
        break;
    default:
        a = own.aMv[3], b = own.aMv[1], c = own.aMv[2];
        break;
    }
    if (b[0] == kNoVector)
    {
        nPx = a[0], nPy = a[1];
        return;
    }
    auto median = [](int p, int q, int r) { return std::max(std::min(p, q), std::min(std::max(p, q), r)); };
    nPx = median(a[0], b[0], c[0]);
    nPy = median(a[1], b[1], c[1]);
}

bool FlvFrameDecoder::ParseBlock(BitReader& bits, int16_t* pBlock, bool bIntra, bool bCoded)
{
    std::memset(pBlock, 0, 64 * sizeof(int16_t));
    int i = 0;
    if (bIntra)
    {
        int nDc = int(bits.Read(8));
        if (nDc == 128)
        {
            return false;
        }
        if (nDc == 255)
        {
            nDc = 128;
        }
        pBlock[0] = int16_t(nDc * 8);
        i = 1;
    }
    if (!bCoded)
    {
        return true;
    }
    const h263::SLookup* pLookup = h263::TcoefLookup();
    const int nQuant = m_nQuant, nRound = (nQuant & 1) ? 0 : 1;
    for (;;)
    {
        const h263::SLookup& e = pLookup[bits.Peek(h263::kTcoefBits)];
        if (!e.nLength)
        {
            return false;
        }
        bits.Skip(e.nLength);
        int nLast = 0, nRun = 0, nLevel = 0;
        if (e.nValue == h263::kTcoefEscape)
        {
            int nLevelBits = 8;
            if (m_nVersion != 0)
            {
                nLevelBits = bits.Read(1) ? 11 : 7;
            }
            nLast = int(bits.Read(1));
            nRun = int(bits.Read(6));
            nLevel = int(bits.Read(nLevelBits));
            if (nLevel >= (1 << (nLevelBits - 1)))
            {
                nLevel -= 1 << nLevelBits;
            }
        }
        else
        {
            const h263::STcoefEvent& ev = h263::kTcoefEvents[size_t(e.nValue)];
            nLast = ev.nLast, nRun = ev.nRun, nLevel = ev.nLevel;
            if (bits.Read(1))
            {
                nLevel = -nLevel;
            }
        }
        if (bits.Overrun())
        {
            return false;
        }
        i += nRun;
        if (i > 63)
        {
            return false;
        }
        // |REC| = QUANT (2 |LEVEL| + 1), less 1 for an even QUANT; kept to H.263's -2048..2047.
        const int nMagnitude = nQuant * (2 * std::abs(nLevel) + 1) - nRound;
        const int nRec = std::min(nLevel < 0 ? -nMagnitude : nMagnitude, 2047);
        pBlock[h263::kZigzag[i]] = int16_t(std::max(nRec, -2048));
        ++i;
        if (nLast)
        {
            return true;
        }
    }
}

// ---- H.263 reconstruction ----

void FlvFrameDecoder::Reconstruct(int nMbX, int nMbY, int16_t* pCoefficients)
{
    const SMacroblock& mb = Mb(nMbX, nMbY);
    uint8_t* pY = m_pCur->pY + nMbY * 16 * m_nLumaPitch + nMbX * 16;
    const size_t nChromaAt = size_t(nMbY * 8 * m_nChromaPitch + nMbX * 8);
    uint8_t* pChroma[2] = {m_pCur->pCb + nChromaAt, m_pCur->pCr + nChromaAt};
    uint8_t* pDst[6] = {pY, pY + 8, pY + 8 * m_nLumaPitch, pY + 8 * m_nLumaPitch + 8, pChroma[0], pChroma[1]};
    const int nPitch[6] = {m_nLumaPitch, m_nLumaPitch,   m_nLumaPitch,
                           m_nLumaPitch, m_nChromaPitch, m_nChromaPitch};
    if (mb.nMode >= kModeIntra)
    {
        // The DC is always present, so every block is stored whatever the coded block pattern says.
        for (int b = 0; b < 6; ++b)
        {
            h263::InverseDct(pCoefficients + 64 * b);
            h263::PutBlock(pCoefficients + 64 * b, pDst[b], nPitch[b]);
        }
        return;
    }
    PredictLuma(nMbX, nMbY, mb, pY);
    int nCx = 0, nCy = 0;
    if (mb.nMode == kModeInter4v)
    {
        nCx = h263::ChromaVector4(mb.aMv[1][0] + mb.aMv[2][0] + mb.aMv[3][0] + mb.aMv[4][0]);
        nCy = h263::ChromaVector4(mb.aMv[1][1] + mb.aMv[2][1] + mb.aMv[3][1] + mb.aMv[4][1]);
    }
    else
    {
        nCx = h263::ChromaVector(mb.aMv[0][0]);
        nCy = h263::ChromaVector(mb.aMv[0][1]);
    }
    const uint8_t* pRefChroma[2] = {m_pRef->pCb + nChromaAt, m_pRef->pCr + nChromaAt};
    for (int c = 0; c < 2; ++c)
    {
        h263::PredictVector(pChroma[c], m_nChromaPitch, pRefChroma[c], m_nChromaPitch, 8, nCx, nCy);
    }
    if (!mb.bCoded)
    {
        return;
    }
    for (int b = 0; b < 6; ++b)
    {
        if ((mb.nCbp >> (5 - b)) & 1)
        {
            h263::InverseDct(pCoefficients + 64 * b);
            h263::AddBlock(pCoefficients + 64 * b, pDst[b], nPitch[b]);
        }
    }
}

void FlvFrameDecoder::PredictLuma(int nMbX, int nMbY, const SMacroblock& mb, uint8_t* pDst)
{
    const uint8_t* pRef = m_pRef->pY + (pDst - m_pCur->pY);
    const int nPitch = m_nLumaPitch;
    const bool b4v = mb.nMode == kModeInter4v;
    if (!m_bOverlapped)
    {
        if (!b4v)
        {
            h263::PredictVector(pDst, nPitch, pRef, nPitch, 16, mb.aMv[0][0], mb.aMv[0][1]);
            return;
        }
        for (int k = 0; k < 4; ++k)
        {
            const int nAt = (k >> 1) * 8 * nPitch + (k & 1) * 8;
            h263::PredictVector(pDst + nAt, nPitch, pRef + nAt, nPitch, 8, mb.aMv[1 + k][0],
                                mb.aMv[1 + k][1]);
        }
        return;
    }
    auto own = [&](int k) -> const int16_t* { return b4v ? mb.aMv[1 + k] : mb.aMv[0]; };
    // A neighbour's vector for block k: its block j when it is INTER4V, its macroblock vector when
    // inter, and block k's own vector when it is intra or outside the picture.
    auto other = [&](int x, int y, int j, int k) -> const int16_t*
    {
        const SMacroblock& n = Mb(x, y);
        if (n.nMode >= kModeIntra)
        {
            return own(k);
        }
        return n.nMode == kModeInter4v ? n.aMv[1 + j] : n.aMv[0];
    };
    for (int k = 0; k < 4; ++k)
    {
        const int16_t* pAbove = k < 2 ? other(nMbX, nMbY - 1, k + 2, k) : own(k - 2);
        const int16_t* pBelow = k < 2 ? own(k + 2) : own(k);
        const int16_t* pLeft = (k & 1) ? own(k - 1) : other(nMbX - 1, nMbY, k + 1, k);
        const int16_t* pRight = (k & 1) ? other(nMbX + 1, nMbY, k - 1, k) : own(k + 1);
        const h263::SObmcVectors v = {{own(k)[0], own(k)[1]},
                                      {pAbove[0], pAbove[1]},
                                      {pBelow[0], pBelow[1]},
                                      {pLeft[0], pLeft[1]},
                                      {pRight[0], pRight[1]}};
        const int nAt = (k >> 1) * 8 * nPitch + (k & 1) * 8;
        h263::PredictOverlapped(pDst + nAt, nPitch, pRef + nAt, nPitch, v);
    }
}

// ---- Screen Video ----

bool FlvFrameDecoder::DecodeScreenVideo(const uint8_t* pData, size_t n, bool bHeaderOnly)
{
    if (n < 6)
    {
        return false;
    }
    const int nBlockWidth = ((pData[0] >> 4) + 1) * 16;
    const int nWidth = ((pData[0] & 0x0F) << 8) | pData[1];
    const int nBlockHeight = ((pData[2] >> 4) + 1) * 16;
    const int nHeight = ((pData[2] & 0x0F) << 8) | pData[3];
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // A frame without pixels is damage: there is no picture to show.
    if (nWidth == 0 || nHeight == 0)
    {
        return false;
    }
    if (bHeaderOnly)
    {
        return true;
    }
    m_nCodec = 3;
    m_aScreen.resize(size_t(nWidth) * size_t(nHeight) * 4);
    m_aBlock.resize(size_t(nBlockWidth) * size_t(nBlockHeight) * 3);
    size_t nAt = 4;
    for (int y0 = 0; y0 < nHeight; y0 += nBlockHeight)
    {
        for (int x0 = 0; x0 < nWidth; x0 += nBlockWidth)
        {
            // A length that runs past the tag's bytes is damage, not a block.
            if (n - nAt < 2)
            {
                return false;
            }
            const size_t nLength = (size_t(pData[nAt]) << 8) | pData[nAt + 1];
            nAt += 2;
            if (nLength == 0)
            {
                continue;
            }
            if (nLength > n - nAt)
            {
                return false;
            }
            uLongf nOut = uLongf(m_aBlock.size());
            if (uncompress(m_aBlock.data(), &nOut, pData + nAt, uLong(nLength)) != Z_OK)
            {
                return false;
            }
            nAt += nLength;
            const int nVisibleWidth = std::min(nBlockWidth, nWidth - x0);
            const int nVisibleHeight = std::min(nBlockHeight, nHeight - y0);
            const uint8_t* pSrc = m_aBlock.data();
            for (int r = 0; r < nVisibleHeight; ++r)
            {
                uint8_t* pDst =
                    m_aScreen.data() + (size_t(nHeight - 1 - y0 - r) * size_t(nWidth) + size_t(x0)) * 4;
                for (int x = 0; x < nVisibleWidth; ++x, pSrc += 3, pDst += 4)
                {
                    pDst[0] = pSrc[0];
                    pDst[1] = pSrc[1];
                    pDst[2] = pSrc[2];
                    pDst[3] = 255;
                }
            }
        }
    }
    return true;
}

// ---- Output ----

bool FlvFrameDecoder::CopyBgra(uint8_t* pOut, int nPitch) const
{
    if (m_nWidth <= 0 || m_nHeight <= 0 || !pOut)
    {
        return false;
    }
    if (m_nCodec == 3)
    {
        if (m_aScreen.size() != size_t(m_nWidth) * size_t(m_nHeight) * 4)
        {
            return false;
        }
        for (int y = 0; y < m_nHeight; ++y)
        {
            std::memcpy(pOut + ptrdiff_t(y) * nPitch, m_aScreen.data() + size_t(y) * size_t(m_nWidth) * 4,
                        size_t(m_nWidth) * 4);
        }
        return true;
    }
    if (m_nCodec != 2 || m_nWidth != m_nAllocWidth || m_nHeight != m_nAllocHeight || !m_pCur)
    {
        return false;
    }
    static const SYuvTables tables;
    for (int y = 0; y < m_nHeight; ++y)
    {
        const uint8_t* pY = m_pCur->pY + y * m_nLumaPitch;
        const uint8_t* pCb = m_pCur->pCb + (y >> 1) * m_nChromaPitch;
        const uint8_t* pCr = m_pCur->pCr + (y >> 1) * m_nChromaPitch;
        uint8_t* pDst = pOut + ptrdiff_t(y) * nPitch;
        for (int x = 0; x < m_nWidth; ++x, pDst += 4)
        {
            const int l = tables.aLuma[pY[x]], cb = pCb[x >> 1], cr = pCr[x >> 1];
            pDst[0] = Clip255((l + tables.aBlueCb[cb]) >> 16);
            pDst[1] = Clip255((l - tables.aGreenCr[cr] - tables.aGreenCb[cb]) >> 16);
            pDst[2] = Clip255((l + tables.aRedCr[cr]) >> 16);
            pDst[3] = 255;
        }
    }
    return true;
}
