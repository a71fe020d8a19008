#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/flv/FlvTag.h"

class FlvVideoEncoder;

// Turns 32-bit pictures into FLV video tag bodies (without the flags byte), one picture at a time:
// H.263 (codec 2) through the video encoder front end, Screen Video (codec 3) by itself. VP6 (codec
// 4) opens no front end here (see FlvVideoEncoder). After each call the body is in GetOutput().
class FlvFrameEncoder
{
public:
    FlvFrameEncoder();
    ~FlvFrameEncoder();
    FlvFrameEncoder(const FlvFrameEncoder&) = delete;
    FlvFrameEncoder& operator=(const FlvFrameEncoder&) = delete;

    // Closes any earlier run. nKeyInterval is passed negated by callers (its absolute value counts).
    // False when the front end of codec 2 or 4 cannot be made; GetErrorId then tells why.
    bool Open(int nCodec, int nWidth, int nHeight, int nFrameCount, int nKeyInterval, double dFrameDuration,
              int nQuality, uint8_t nFlags, int nBitRate, int nPass);
    // Codecs 2 and 4: pPixels 32-bit (blue, green, red, ignored), top row first, width x 4 bytes a row.
    bool EncodePicture(const uint8_t* pPixels, bool bKey);
    // Codec 3: a complete Screen Video body; unchanged blocks cost two bytes unless bKey.
    bool EncodeScreenVideo(const uint8_t* pPixels, int nWidth, int nHeight, bool bKey, int nBlockWidth,
                           int nBlockHeight);
    // One frame time passes without a picture (codecs 2 and 4).
    void SkipFrame();
    // Ends the run: the front end and the previous Screen Video frame go.
    void Finish();
    void Close();

    const SharedByteArray& GetOutput() const { return m_output; }
    int GetErrorId() const { return m_nErrorId; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetRgb24Pitch() const { return m_nRgb24Pitch; }
    bool HasFrontEnd() const { return m_pFrontEnd != nullptr; }

private:
    SharedByteArray m_output;
    int m_nRgb24Pitch = 0;
    uint16_t m_nWidth = 0, m_nHeight = 0;
    uint8_t m_nBlockWidth = 0, m_nBlockHeight = 0;
    std::vector<uint8_t> m_aPrevious; // the last Screen Video frame, 32-bit
    std::unique_ptr<FlvVideoEncoder> m_pFrontEnd;
    int m_nErrorId = 0;
};
