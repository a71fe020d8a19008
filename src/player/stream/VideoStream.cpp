#include "player/stream/VideoStream.h"

#include <algorithm>

#include "media/video/FlvFrameDecoder.h"

namespace
{
// Pictures a stream may number: a damaged frame number must not make us allocate gigabytes.
constexpr size_t kMaxFrames = 65536;
} // namespace

SVideoStream::SVideoStream() = default;
SVideoStream::~SVideoStream() = default;

void SVideoStream::AddFrame(uint16_t nFrame, const uint8_t* pBuffer, int32_t nPos, int32_t nEnd)
{
    if (!pBuffer || nEnd <= nPos || size_t(nFrame) >= kMaxFrames)
    {
        return;
    }
    if (m_aFrames.size() <= nFrame)
    {
        m_aFrames.resize(size_t(nFrame) + 1);
    }
    SFrame& f = m_aFrames[nFrame];
    if (!f.pBuffer)
    {
        f = {pBuffer, nPos, nEnd};
    }
}

bool SVideoStream::Decode(const SFrame& frame)
{
    const uint8_t* p = frame.pBuffer + frame.nPos;
    const size_t n = size_t(frame.nEnd - frame.nPos);
    if (m_nCodec == 2)
    {
        return m_pDecoder->DecodeH263(p, n, false);
    }
    if (m_nCodec == 3)
    {
        // A Screen Video picture may come with the FLV frame-type byte before it (frame type 1 or 2 in
        // the high four bits, codec 3 in the low): then the packet's 12-bit image width, which follows
        // the 4-bit block width, matches the stream's width one byte further on.
        const auto widthAt = [p, n](size_t i) { return i + 1 < n ? ((p[i] & 0x0F) << 8) | p[i + 1] : -1; };
        if (n > 1 && (p[0] == 0x13 || p[0] == 0x23) && widthAt(0) != m_nWidth && widthAt(1) == m_nWidth)
        {
            return m_pDecoder->DecodeScreenVideo(p + 1, n - 1, false);
        }
        return m_pDecoder->DecodeScreenVideo(p, n, false);
    }
    return false;
}

bool SVideoStream::ShowFrame(int nFrame)
{
    nFrame = std::min(nFrame, int(m_aFrames.size()) - 1);
    while (nFrame >= 0 && !m_aFrames[size_t(nFrame)].pBuffer)
    {
        --nFrame;
    }
    if (nFrame < 0)
    {
        return false;
    }
    if (nFrame == m_nDecoded)
    {
        return true;
    }
    if (!m_pDecoder || nFrame < m_nDecoded)
    {
        // Going back starts the stream again: each picture predicts from the one before.
        if (!m_pDecoder)
        {
            m_pDecoder = std::make_unique<FlvFrameDecoder>();
        }
        m_pDecoder->Init();
        m_nDecoded = -1;
    }
    bool bDecoded = false;
    for (int i = m_nDecoded + 1; i <= nFrame; ++i)
    {
        const SFrame& f = m_aFrames[size_t(i)];
        if (f.pBuffer && Decode(f))
        {
            bDecoded = true;
        }
    }
    m_nDecoded = nFrame;
    const int w = m_pDecoder->GetWidth(), h = m_pDecoder->GetHeight();
    if (!bDecoded || w <= 0 || h <= 0)
    {
        return HasPicture();
    }
    if (m_picture.m_nWidth != w || m_picture.m_nHeight != h)
    {
        m_picture.Free();
        if (!m_picture.Create(BMP_DEPTH_32, w, h, nullptr))
        {
            return false;
        }
    }
    // Blue, green, red, 255 in memory is 0xFFRRGGBB: opaque, so already premultiplied.
    if (!m_pDecoder->CopyBgra(m_picture.m_pPixels, m_picture.m_nRowBytes))
    {
        return HasPicture();
    }
    m_picture.m_bHasAlpha = false;
    return true;
}
