#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/raster/Bitmap.h"

class FlvFrameDecoder;

// An embedded video stream (DefineVideoStream) and the pictures its VideoFrame tags delivered. The
// frame bodies stay in the movie's buffer; a placed video shows the picture its ratio names, decoded on
// demand from the stream's pictures in order (inter pictures predict from the one before).
struct SVideoStream
{
    SVideoStream();
    ~SVideoStream();
    SVideoStream(const SVideoStream&) = delete;
    SVideoStream& operator=(const SVideoStream&) = delete;

    // The stream's header fields.
    uint16_t m_nFrameCount = 0;
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    uint8_t m_nFlags = 0; // bit 0: smoothing
    uint8_t m_nCodec = 0; // 2 H.263, 3 Screen Video

    // Records the body [nPos, nEnd) of the buffer as picture nFrame (a repeated number keeps the first).
    void AddFrame(uint16_t nFrame, const uint8_t* pBuffer, int32_t nPos, int32_t nEnd);
    // Brings m_picture to picture nFrame, or the latest delivered before it; false when there is none
    // or the data is damaged (the last good picture stays).
    bool ShowFrame(int nFrame);
    bool HasPicture() const { return m_picture.HasPixels(); }

    SBitmap m_picture; // 32-bit, the decoded picture at its own size

private:
    struct SFrame
    {
        const uint8_t* pBuffer = nullptr;
        int32_t nPos = 0, nEnd = 0;
    };
    bool Decode(const SFrame& frame);

    std::vector<SFrame> m_aFrames; // by frame number; empty entries were not delivered
    std::unique_ptr<FlvFrameDecoder> m_pDecoder;
    int m_nDecoded = -1; // the picture number m_picture holds
};
