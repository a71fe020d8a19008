#include "media/readers/MediaVideoReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QImage>

#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"
#include "media/readers/RawSourceSequencer.h"
#include "media/video/FlvFrameDecoder.h"
#include "model/MediaCore.h"

namespace
{
constexpr int kCodecH263 = 2, kCodecScreenVideo = 3;

bool IsKeyFrame(const CFLVTag& tag)
{
    return (tag.m_nFlags >> 4) == 1;
}

// The padded sizes of the planar layout and its byte count: 384 bytes per 8 x 8 luma quarter of a
// macroblock, 1,536 a macroblock.
void PlanarSize(int nWidth, int nHeight, int& nPaddedWidth, int& nPaddedHeight, size_t& nBytes)
{
    nPaddedWidth = (nWidth + 15) / 16 * 16;
    nPaddedHeight = (nHeight + 15) / 16 * 16;
    nBytes = size_t(nPaddedHeight / 16) * size_t(nPaddedWidth / 16) * 1536;
}

// The "ResetFrameOnCollapseSprite" option: -1 until it is read from the profile.
int s_nResetFrameOnCollapseSprite = -1;
const QString kOptionsSection = QStringLiteral("Options");
const QString kResetFrameEntry = QStringLiteral("ResetFrameOnCollapseSprite");
} // namespace

bool GetResetFrameOnCollapseSprite()
{
    if (s_nResetFrameOnCollapseSprite < 0)
    {
        s_nResetFrameOnCollapseSprite = Profile::GetInt(kOptionsSection, kResetFrameEntry, 1) != 0 ? 1 : 0;
    }
    return s_nResetFrameOnCollapseSprite != 0;
}

void SetResetFrameOnCollapseSprite(bool b)
{
    if (GetResetFrameOnCollapseSprite() != b)
    {
        s_nResetFrameOnCollapseSprite = b ? 1 : 0;
        Profile::WriteInt(kOptionsSection, kResetFrameEntry, b ? 1 : 0);
    }
}

void ForgetResetFrameOnCollapseSprite()
{
    s_nResetFrameOnCollapseSprite = -1;
}

void RgbToPlanarYuv(int nWidth, int nHeight, const uint8_t* pBgra, std::vector<uint8_t>& aOut)
{
    int W = 0, H = 0;
    size_t nBytes = 0;
    PlanarSize(nWidth, nHeight, W, H, nBytes);
    aOut.assign(nBytes, 0);
    uint8_t* pY = aOut.data();
    uint8_t* pU = pY + size_t(W) * size_t(H);
    uint8_t* pV = pU + size_t(W / 2) * size_t(H / 2);
    std::memset(pU, 128, size_t(W / 2) * size_t(H / 2) * 2);
    auto studio = [](int v) { return 16 + 219 * v / 255; };
    auto at = [&](int x, int y) { return pBgra + (size_t(y) * size_t(nWidth) + size_t(x)) * 4; };
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            const uint8_t* p = at(x, y);
            const int b = studio(p[0]), g = studio(p[1]), r = studio(p[2]);
            pY[size_t(y) * size_t(W) + size_t(x)] = uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
        }
    }
    for (int y = 0; y < (nHeight + 1) / 2; ++y)
    {
        for (int x = 0; x < (nWidth + 1) / 2; ++x)
        {
            int nCb = 0, nCr = 0;
            for (int k = 0; k < 4; ++k)
            {
                // An odd last row or column counts its own pixels twice.
                const uint8_t* p =
                    at(std::min(2 * x + (k & 1), nWidth - 1), std::min(2 * y + (k >> 1), nHeight - 1));
                const int b = studio(p[0]), g = studio(p[1]), r = studio(p[2]);
                nCb += (32768 * b - 21709 * g - 11059 * r + 8421376) >> 16;
                nCr += (32768 * r - 27439 * g - 5329 * b + 8421376) >> 16;
            }
            pU[size_t(y) * size_t(W / 2) + size_t(x)] = uint8_t((nCb + 2) >> 2);
            pV[size_t(y) * size_t(W / 2) + size_t(x)] = uint8_t((nCr + 2) >> 2);
        }
    }
}

MediaVideoReader::MediaVideoReader() = default;

MediaVideoReader::MediaVideoReader(const CMediaObj* pMedia, double dStart, double dEnd)
{
    Open(pMedia, dStart, dEnd);
}

MediaVideoReader::~MediaVideoReader() = default;

void MediaVideoReader::Open(const CMediaObj* pMedia, double dStart, double dEnd)
{
    Close();
    m_pMedia = pMedia;
    m_dStart = std::max(0.0, dStart);
    m_dEnd = dEnd;
    if (pMedia && pMedia->m_dVideoDuration > 0)
    {
        m_dEnd = std::min(m_dEnd, pMedia->m_dVideoDuration);
    }
    m_nCurrent = -1;
    m_dCurrentTime = m_dNextTime = 0;
    m_nPosition = 0;
    m_nLastIndex = -1;
    if (!pMedia)
    {
        return;
    }
    if (!pMedia->m_aRawSource.empty())
    {
        m_pRaw = std::make_unique<CRawSourceSequencer>();
        SBitmapInfoHeader header;
        if (!pMedia->HasVideoStream() || !m_pRaw->Open(*pMedia, true) ||
            m_pRaw->Sequencer().GetVideoFormat(header) != 0)
        {
            m_pRaw.reset();
            return;
        }
        if (pMedia->m_dVideoDuration <= 0 && m_pRaw->Sequencer().GetDurationMilliseconds() > 0)
        {
            m_dEnd = std::min(m_dEnd, m_pRaw->Sequencer().GetDurationMilliseconds() / 1000.0);
        }
        m_nPosition = 0;
        m_nLastIndex = 0;
        return;
    }
    const std::vector<CFLVTag*>& aTags = pMedia->m_aVideoTags;
    for (int i = 0; i < int(aTags.size()); ++i)
    {
        if (IsKeyFrame(*aTags[size_t(i)]) && aTags[size_t(i)]->m_dTime <= m_dStart)
        {
            m_nPosition = i;
        }
        if (aTags[size_t(i)]->m_dTime <= m_dEnd)
        {
            m_nLastIndex = i;
        }
    }
}

void MediaVideoReader::Close()
{
    m_pDecoder.reset();
    m_pRaw.reset();
    m_aRawPicture.clear();
    m_nPosition = m_nLastIndex + 1;
}

bool MediaVideoReader::Output(int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool bPlanar) const
{
    const FlvFrameDecoder& d = *m_pDecoder;
    nWidth = d.GetWidth();
    nHeight = d.GetHeight();
    if (!pPixels)
    {
        return true;
    }
    if (!bPlanar)
    {
        pPixels->resize(size_t(nWidth) * size_t(nHeight) * 4);
        return d.CopyBgra(pPixels->data(), nWidth * 4);
    }
    if (d.GetCodec() == kCodecScreenVideo)
    {
        RgbToPlanarYuv(nWidth, nHeight, d.GetScreenImage().data(), *pPixels);
        return true;
    }
    // The decoder's planes, whose rows hold whole macroblocks.
    int W = 0, H = 0;
    size_t nBytes = 0;
    PlanarSize(nWidth, nHeight, W, H, nBytes);
    pPixels->assign(nBytes, 0);
    uint8_t* pOut = pPixels->data();
    for (int y = 0; y < H; ++y, pOut += W)
    {
        std::memcpy(pOut, d.GetY() + ptrdiff_t(y) * d.GetLumaPitch(), size_t(W));
    }
    for (const uint8_t* pPlane : {d.GetCb(), d.GetCr()})
    {
        for (int y = 0; y < H / 2; ++y, pOut += W / 2)
        {
            std::memcpy(pOut, pPlane + ptrdiff_t(y) * d.GetChromaPitch(), size_t(W / 2));
        }
    }
    return true;
}

bool MediaVideoReader::DecodeFrame(double dTime, int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels,
                                   bool& bKey, bool bPlanar)
{
    if (!m_pMedia)
    {
        return false;
    }
    if (!m_pMedia->m_aRawSource.empty())
    {
        return DecodeRawFrame(dTime, nWidth, nHeight, pPixels, bPlanar);
    }
    // The current frame again (also once the last tag of the span has been decoded).
    if (m_nCurrent >= 0 && m_pDecoder &&
        (dTime >= m_dEnd || (dTime >= m_dCurrentTime && dTime < m_dNextTime) || m_nPosition > m_nLastIndex))
    {
        Output(nWidth, nHeight, pPixels, bPlanar);
        return false;
    }
    if (m_nPosition > m_nLastIndex)
    {
        return false;
    }
    // The target is the last tag not after the time (the first tag always counts); decoding starts at
    // the last key frame met on the way.
    const std::vector<CFLVTag*>& aTags = m_pMedia->m_aVideoTags;
    int nIndex = m_nPosition, nStart = -1;
    while (nIndex <= m_nLastIndex && (nIndex == 0 || aTags[size_t(nIndex)]->m_dTime <= dTime))
    {
        if (IsKeyFrame(*aTags[size_t(nIndex)]) && aTags[size_t(nIndex)]->m_dTime >= 0)
        {
            nStart = nIndex;
            bKey = true;
        }
        ++nIndex;
    }
    const int nTarget = nIndex - 1;
    if (nTarget < m_nPosition)
    {
        return false;
    }
    if (nStart < 0)
    {
        nStart = m_nPosition;
    }
    const int nCodec = aTags[size_t(nTarget)]->m_nFlags & 0x0F;
    if (nCodec != kCodecH263 && nCodec != kCodecScreenVideo)
    {
        return false;
    }
    if (!m_pDecoder)
    {
        m_pDecoder = std::make_unique<FlvFrameDecoder>();
    }
    for (int i = nStart; i <= nTarget; ++i)
    {
        const CFLVTag& tag = *aTags[size_t(i)];
        const uint8_t* p = tag.m_data.GetData();
        const size_t n = tag.m_data.GetSize();
        const bool bDecoded = p && (nCodec == kCodecH263 ? m_pDecoder->DecodeH263(p, n, false)
                                                         : m_pDecoder->DecodeScreenVideo(p, n, false));
        if (!bDecoded)
        {
            Close();
            return false;
        }
    }
    m_nCurrent = nTarget;
    m_dCurrentTime = aTags[size_t(nTarget)]->m_dTime;
    m_dNextTime =
        nTarget + 1 < int(aTags.size()) ? aTags[size_t(nTarget) + 1]->m_dTime : m_pMedia->m_dVideoDuration;
    m_nPosition = nTarget + 1;
    if (!Output(nWidth, nHeight, pPixels, bPlanar))
    {
        Close();
        return false;
    }
    return true;
}

bool MediaVideoReader::DecodeRawFrame(double dTime, int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels,
                                      bool bPlanar)
{
    if (!m_pRaw)
    {
        return false;
    }
    const double dFps =
        m_pMedia->m_dFrameRate > 0 ? m_pMedia->m_dFrameRate : m_pRaw->Sequencer().GetFrameRate();
    // A frame's time is a division (frame / rate) that may land a hair before the picture it names:
    // 29 / 25.0 times 25 is 28.999...; such a time still means that picture.
    const int nIndex =
        static_cast<int>(std::floor(dFps * std::min(std::max(dTime, m_dStart), m_dEnd) + 1e-6));
    if (nIndex == m_nCurrent)
    {
        OutputRaw(nWidth, nHeight, pPixels, bPlanar);
        return false;
    }
    // The sequencer only reads forward: an earlier picture needs the file opened again.
    if (nIndex < m_nCurrent)
    {
        const double dStart = m_dStart, dEnd = m_dEnd;
        Open(m_pMedia, dStart, dEnd);
        if (!m_pRaw)
        {
            return false;
        }
    }
    MediaSequencer& seq = m_pRaw->Sequencer();
    SBitmapInfoHeader header;
    seq.GetVideoFormat(header);
    std::vector<uint8_t> aBottomUp(header.nSizeImage);
    if (seq.ReadFrame(nIndex, aBottomUp.data(), aBottomUp.size()) != 0)
    {
        return false;
    }
    const size_t nStride = (size_t(header.nWidth) * 3 + 3) & ~size_t(3);
    m_aRawPicture.resize(size_t(header.nWidth) * size_t(header.nHeight) * 4);
    for (int y = 0; y < header.nHeight; ++y)
    {
        const uint8_t* pIn = aBottomUp.data() + size_t(header.nHeight - 1 - y) * nStride;
        uint8_t* pOut = m_aRawPicture.data() + size_t(y) * size_t(header.nWidth) * 4;
        for (int x = 0; x < header.nWidth; ++x, pIn += 3, pOut += 4)
        {
            std::memcpy(pOut, pIn, 3);
            pOut[3] = 255;
        }
    }
    m_nCurrent = nIndex;
    m_dCurrentTime = nIndex / dFps;
    m_dNextTime = (nIndex + 1) / dFps;
    return OutputRaw(nWidth, nHeight, pPixels, bPlanar);
}

bool MediaVideoReader::OutputRaw(int& nWidth, int& nHeight, std::vector<uint8_t>* pPixels, bool bPlanar) const
{
    if (!m_pRaw || m_aRawPicture.empty())
    {
        return false;
    }
    SBitmapInfoHeader header;
    m_pRaw->Sequencer().GetVideoFormat(header);
    nWidth = header.nWidth;
    nHeight = header.nHeight;
    if (pPixels && bPlanar)
    {
        RgbToPlanarYuv(nWidth, nHeight, m_aRawPicture.data(), *pPixels);
    }
    else if (pPixels)
    {
        *pPixels = m_aRawPicture;
    }
    return true;
}

void ResizePicture(std::vector<uint8_t>& aPixels, int nWidth, int nHeight, int nToWidth, int nToHeight)
{
    if (nWidth == nToWidth && nHeight == nToHeight)
    {
        return;
    }
    const QImage source(aPixels.data(), nWidth, nHeight, nWidth * 4, QImage::Format_ARGB32);
    const QImage scaled = source.scaled(nToWidth, nToHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    aPixels.resize(size_t(nToWidth) * size_t(nToHeight) * 4);
    for (int y = 0; y < nToHeight; ++y)
    {
        std::memcpy(aPixels.data() + size_t(y) * size_t(nToWidth) * 4, scaled.constScanLine(y),
                    size_t(nToWidth) * 4);
    }
}
