#include "media/video/FlvFrameEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "media/video/FlvVideoEncoder.h"

FlvFrameEncoder::FlvFrameEncoder() = default;

FlvFrameEncoder::~FlvFrameEncoder()
{
    Finish();
}

bool FlvFrameEncoder::Open(int nCodec, int nWidth, int nHeight, int nFrameCount, int nKeyInterval,
                           double /*dFrameDuration*/, int nQuality, uint8_t nFlags, int nBitRate, int nPass)
{
    Close();
    m_nErrorId = 0;
    m_nWidth = uint16_t(std::clamp(nWidth, 0, 65535));
    m_nHeight = uint16_t(std::clamp(nHeight, 0, 65535));
    if (nCodec != 2 && nCodec != 4)
    {
        return true;
    }
    SFlvVideoSettings settings;
    settings.nWidth = nWidth;
    settings.nHeight = nHeight;
    settings.nCodec = nCodec == 2 ? 0 : 1;
    settings.nKeyFrameInterval = std::abs(nKeyInterval);
    settings.nTotalFrames = nFrameCount;
    settings.nQuality = nQuality;
    settings.nBitRate = nBitRate;
    settings.nPass = nPass;
    settings.nFlags = nFlags ? 1 : 0;
    auto pFrontEnd = std::make_unique<FlvVideoEncoder>(settings);
    if (pFrontEnd->GetState() != FlvVideoEncoder::STATE_READY)
    {
        m_nErrorId = pFrontEnd->GetErrorId();
        return false;
    }
    m_pFrontEnd = std::move(pFrontEnd);
    m_nRgb24Pitch = (nWidth * 3 + 3) & ~3;
    return true;
}

bool FlvFrameEncoder::EncodePicture(const uint8_t* pPixels, bool bKey)
{
    if (!m_pFrontEnd || !pPixels)
    {
        return false;
    }
    // The front end decides key frames by its interval; the caller's request is not written back.
    bool bKeyCopy = bKey;
    size_t nBytes = 0;
    const uint8_t* pBody = m_pFrontEnd->EncodeFrame32(pPixels, bKeyCopy, 16, nBytes);
    if (!pBody)
    {
        return false;
    }
    m_output.Assign(pBody, nBytes);
    return true;
}

void FlvFrameEncoder::SkipFrame()
{
    if (m_pFrontEnd)
    {
        m_pFrontEnd->SkipFrame();
    }
}

void FlvFrameEncoder::Finish()
{
    m_pFrontEnd.reset();
    m_aPrevious.clear();
}

void FlvFrameEncoder::Close()
{
    Finish();
    m_nWidth = m_nHeight = 0;
}

// ---- Screen Video ----

bool FlvFrameEncoder::EncodeScreenVideo(const uint8_t* pPixels, int nWidth, int nHeight, bool bKey,
                                        int nBlockWidth, int nBlockHeight)
{
    // Rows are read with the caller's pitch even when the size written is cut to 12 bits.
    const size_t nPitch = size_t(std::max(nWidth, 0)) * 4;
    nWidth = std::clamp(nWidth, 0, 4095);
    nHeight = std::clamp(nHeight, 0, 4095);
    // Block sides are whole multiples of 16 from 16 to 240 (the members hold 8 bits).
    auto side = [](int n) { return std::clamp(n / 16 * 16, 16, 240); };
    nBlockWidth = side(nBlockWidth);
    nBlockHeight = side(nBlockHeight);
    m_nBlockWidth = uint8_t(nBlockWidth);
    m_nBlockHeight = uint8_t(nBlockHeight);
    std::vector<uint8_t> aOut;
    aOut.push_back(uint8_t(((nBlockWidth / 16 - 1) << 4) | (nWidth >> 8)));
    aOut.push_back(uint8_t(nWidth & 0xFF));
    aOut.push_back(uint8_t(((nBlockHeight / 16 - 1) << 4) | (nHeight >> 8)));
    aOut.push_back(uint8_t(nHeight & 0xFF));
    if (!pPixels)
    {
        m_output.Assign(aOut.data(), aOut.size());
        return false;
    }
    const size_t nFrameBytes = size_t(nWidth) * size_t(nHeight) * 4;
    const bool bAllChanged = bKey || m_aPrevious.size() != nFrameBytes;
    std::vector<uint8_t> aBlock(size_t(nBlockWidth) * size_t(nBlockHeight) * 3);
    std::vector<uint8_t> aPacked(aBlock.size() + aBlock.size() / 100 + 16);
    bool bWritten = false;
    for (int y0 = 0; y0 < nHeight; y0 += nBlockHeight)
    {
        for (int x0 = 0; x0 < nWidth; x0 += nBlockWidth)
        {
            const int nVisibleWidth = std::min(nBlockWidth, nWidth - x0);
            const int nVisibleHeight = std::min(nBlockHeight, nHeight - y0);
            bool bChanged = bAllChanged;
            uint8_t* q = aBlock.data();
            for (int r = 0; r < nVisibleHeight; ++r)
            {
                const size_t nRow = size_t(nHeight - 1 - y0 - r);
                const uint8_t* p = pPixels + nRow * nPitch + size_t(x0) * 4;
                if (!bChanged)
                {
                    const uint8_t* pOld = m_aPrevious.data() + (nRow * size_t(nWidth) + size_t(x0)) * 4;
                    bChanged = std::memcmp(p, pOld, size_t(nVisibleWidth) * 4) != 0;
                }
                for (int x = 0; x < nVisibleWidth; ++x, p += 4, q += 3)
                {
                    q[0] = p[0], q[1] = p[1], q[2] = p[2];
                }
            }
            if (!bChanged)
            {
                aOut.push_back(0);
                aOut.push_back(0);
                continue;
            }
            uLongf nPacked = uLongf(aPacked.size());
            if (compress2(aPacked.data(), &nPacked, aBlock.data(), uLong(q - aBlock.data()), 9) != Z_OK ||
                nPacked > 0xFFFF)
            {
                m_output.Assign(nullptr, 0);
                return false;
            }
            aOut.push_back(uint8_t(nPacked >> 8));
            aOut.push_back(uint8_t(nPacked & 0xFF));
            aOut.insert(aOut.end(), aPacked.begin(), aPacked.begin() + ptrdiff_t(nPacked));
            bWritten = true;
        }
    }
    if (bWritten)
    {
        m_aPrevious.resize(nFrameBytes);
        for (int y = 0; y < nHeight; ++y)
        {
            std::memcpy(m_aPrevious.data() + size_t(y) * size_t(nWidth) * 4, pPixels + size_t(y) * nPitch,
                        size_t(nWidth) * 4);
        }
    }
    m_output.Assign(aOut.data(), aOut.size());
    return true;
}
