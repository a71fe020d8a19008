#include "media/video/FlvVideoEncoder.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "media/StringIds.h"
#include "media/video/H263Encoder.h"

namespace
{
// 0-255 to 16-235, the range the colour conversion's products are made for.
struct SStudioRange
{
    int a[256];
    SStudioRange()
    {
        for (int v = 0; v < 256; ++v)
            a[v] = 16 + 219 * v / 255;
    }
};
} // namespace

FlvVideoEncoder::FlvVideoEncoder(const SFlvVideoSettings& settings)
    : m_settings(settings)
{
    if (settings.nBitsPerPixel != 24 || settings.nPlanes != 1 || settings.bCompressed ||
        settings.nWidth < 1 || settings.nWidth > 65535 || settings.nHeight < 1 || settings.nHeight > 65535)
        return;
    if (settings.nCodec != 0)
    {
        // VP6 comes only from an installed VP62 compressor, which this system has none of.
        m_nErrorId = IDS_NO_VP62_ENCODER;
        return;
    }
    try
    {
        const size_t nLuma = size_t(settings.nWidth) * size_t(settings.nHeight);
        const size_t nChroma = size_t((settings.nWidth + 1) / 2) * size_t((settings.nHeight + 1) / 2);
        m_aY.resize(nLuma);
        m_aCbFull.resize(nLuma);
        m_aCrFull.resize(nLuma);
        m_aCb.resize(nChroma);
        m_aCr.resize(nChroma);
        m_pH263 =
            std::make_unique<H263Encoder>(settings.nWidth, settings.nHeight, (settings.nFlags & 1) != 0);
    }
    catch (const std::bad_alloc&)
    {
        m_eState = STATE_NO_MEMORY;
        return;
    }
    m_eState = STATE_READY;
}

FlvVideoEncoder::~FlvVideoEncoder() = default;

// Bottom-up BGR to planar 4:2:0: each chroma sample the rounded mean of a 2 x 2 square, an odd last
// row or column counting its own pixels twice.
void FlvVideoEncoder::ConvertPicture(const uint8_t* pPixels)
{
    static const SStudioRange studio;
    const int w = m_settings.nWidth, h = m_settings.nHeight, cw = (w + 1) / 2;
    const size_t nPitch = (size_t(w) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = pPixels + size_t(h - 1 - y) * nPitch;
        const size_t nAt = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x, p += 3)
        {
            const int b = studio.a[p[0]], g = studio.a[p[1]], r = studio.a[p[2]];
            m_aY[nAt + size_t(x)] = uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
            m_aCbFull[nAt + size_t(x)] = uint8_t((32768 * b - 21709 * g - 11059 * r + 8421376) >> 16);
            m_aCrFull[nAt + size_t(x)] = uint8_t((32768 * r - 27439 * g - 5329 * b + 8421376) >> 16);
        }
    }
    auto average = [&](const std::vector<uint8_t>& aFull, std::vector<uint8_t>& aOut)
    {
        for (int y = 0; y < (h + 1) / 2; ++y)
        {
            const uint8_t* r0 = aFull.data() + size_t(2 * y) * size_t(w);
            const uint8_t* r1 = aFull.data() + size_t(std::min(2 * y + 1, h - 1)) * size_t(w);
            for (int x = 0; x < cw; ++x)
            {
                const size_t x0 = size_t(2 * x), x1 = size_t(std::min(2 * x + 1, w - 1));
                aOut[size_t(y) * size_t(cw) + size_t(x)] =
                    uint8_t((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) >> 2);
            }
        }
    };
    average(m_aCbFull, m_aCb);
    average(m_aCrFull, m_aCr);
}

size_t FlvVideoEncoder::EncodeWith(int q, double* pPsnr)
{
    m_pH263->SetQuantizer(q);
    const size_t n = m_pH263->EncodePicture();
    const double dPsnr = m_pH263->ReconstructPicture(pPsnr != nullptr);
    if (pPsnr)
        *pPsnr = dPsnr;
    return n;
}

int FlvVideoEncoder::ChooseQuantizerForBudget(bool bKey, int nOverhead)
{
    m_nBudgetSurplus -= nOverhead;
    int nFrames = 1;
    if (!bKey)
    {
        const int nLeft = m_settings.nTotalFrames - m_nFrameCount;
        const int nInterval = m_settings.nKeyFrameInterval;
        const int nToKey = nInterval - m_nFrameCount % nInterval;
        nFrames = std::max(1, std::min(nLeft, nToKey));
    }
    const int64_t nAllowed = m_nBudgetSurplus / nFrames + m_settings.nFrameBudget;
    if (nAllowed <= 0)
        return 31;
    if (bKey && m_settings.nKeyFrameInterval != 1)
        return std::clamp(m_nGopQuantizerSum / std::max(1, m_nGopFrameCount), 1, 31);
    int nLow = 1, nHigh = 31;
    while (nLow < nHigh)
    {
        const int q = (nLow + nHigh) / 2;
        if (int64_t(EncodeWith(q, nullptr)) <= nAllowed)
            nHigh = q;
        else
            nLow = q + 1;
    }
    return nLow;
}

int FlvVideoEncoder::ChooseQuantizerForQuality()
{
    const double dTarget = m_settings.nQuality * 20 / 100 + 25;
    int nLow = 1, nHigh = 31, nLastProbe = -1;
    if (m_nLastQuantizer > 0)
    {
        double dPsnr = 0;
        EncodeWith(m_nLastQuantizer, &dPsnr);
        nLastProbe = m_nLastQuantizer;
        if (dPsnr >= dTarget - 2 && dPsnr <= dTarget + 2)
            return m_nLastQuantizer;
        if (dPsnr > dTarget + 2)
            nLow = std::min(31, m_nLastQuantizer + 1);
        else
            nHigh = std::max(1, m_nLastQuantizer - 1);
    }
    while (nLow < nHigh)
    {
        const int q = (nLow + nHigh) / 2;
        double dPsnr = 0;
        EncodeWith(q, &dPsnr);
        nLastProbe = q;
        if (dPsnr > dTarget)
            nLow = q + 1;
        else
            nHigh = q;
    }
    if (nLow != nLastProbe)
        EncodeWith(nLow, nullptr);
    return nLow;
}

const uint8_t* FlvVideoEncoder::EncodeFrame(const uint8_t* pPixels, bool& bKey, int nOverhead, size_t& nBytes)
{
    nBytes = 0;
    if (m_settings.nKeyFrameInterval == 0)
        m_eState = STATE_UNSUPPORTED;
    if (m_eState != STATE_READY || !pPixels)
        return nullptr;
    bKey = m_nFrameCount % m_settings.nKeyFrameInterval == 0;
    ConvertPicture(pPixels);
    const int cw = (m_settings.nWidth + 1) / 2;
    m_pH263->AnalyseFrame(m_aY.data(), m_settings.nWidth, m_aCb.data(), m_aCr.data(), cw, bKey);
    int q = 0;
    if (m_settings.nFrameBudget > 0)
    {
        q = ChooseQuantizerForBudget(bKey, nOverhead);
        if (bKey)
            m_nGopQuantizerSum = q, m_nGopFrameCount = 1;
        else
            m_nGopQuantizerSum += q, ++m_nGopFrameCount;
        EncodeWith(q, nullptr);
        m_nBudgetSurplus += m_settings.nFrameBudget - int64_t(m_pH263->GetBitstreamSize());
    }
    else
        q = ChooseQuantizerForQuality();
    m_nLastQuantizer = q;
    m_pH263->NextPicture();
    ++m_nFrameCount;
    nBytes = m_pH263->GetBitstreamSize();
    return m_pH263->GetBitstream();
}
