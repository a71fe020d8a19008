#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/video/CodecMemory.h"

class H263Encoder;

// The settings an FLV video stream is encoded with.
struct SFlvVideoSettings
{
    int nWidth = 0, nHeight = 0;
    int nBitsPerPixel = 24; // of the pictures handed in; only 24 is taken
    int nPlanes = 1;
    bool bCompressed = false;
    int nCodec = 0;            // 0 H.263 (FLV codec 2), 1 VP6 (FLV codec 4)
    int nKeyFrameInterval = 1; // frames; a key frame every that many, from the first
    int nTotalFrames = 0;
    int nQuality = 80;    // 0-100, when no frame budget is given
    int nFrameBudget = 0; // bytes per frame; 0 codes for quality
    int nBitRate = 0;     // VP6: bits per second
    int nPass = 0;        // VP6: 0 single pass, 1 first, 2 second
    int nFlags = 0;       // bit 0: the wide motion search of H.263
};

// Turns one 24-bit picture at a time into the bytes of one FLV video frame. H.263 is our own encoder
// with its rate control; VP6 needs a compressor this system does not have, so a VP6 stream cannot be
// created (the state says so, with the text to show).
class FlvVideoEncoder
{
public:
    enum EState
    {
        STATE_READY = 0,
        STATE_UNSUPPORTED = 1, // wrong picture format, size or codec, or no key frame interval
        STATE_NO_MEMORY = 2,
    };

    explicit FlvVideoEncoder(const SFlvVideoSettings& settings);
    ~FlvVideoEncoder();
    FlvVideoEncoder(const FlvVideoEncoder&) = delete;
    FlvVideoEncoder& operator=(const FlvVideoEncoder&) = delete;

    EState GetState() const { return m_eState; }
    // The string id that tells why the stream cannot be encoded, 0 when it can or no text applies.
    int GetErrorId() const { return m_nErrorId; }
    // pPixels: a bottom-up 24-bit picture (blue, green, red), rows padded to 4 bytes. bKey is set to
    // whether this frame is a key frame; nOverhead is the container's bytes per frame. Returns the
    // frame's bytes (valid until the next call) and their count, or null.
    const uint8_t* EncodeFrame(const uint8_t* pPixels, bool& bKey, int nOverhead, size_t& nBytes);
    // The same from a top-down 32-bit picture (blue, green, red, ignored), width x 4 bytes a row.
    const uint8_t* EncodeFrame32(const uint8_t* pPixels, bool& bKey, int nOverhead, size_t& nBytes);
    // One frame time passes without a picture.
    void SkipFrame() { ++m_nFrameCount; }
    int GetFrameCount() const { return m_nFrameCount; }
    // The quantiser of the last frame encoded.
    int GetLastQuantizer() const { return m_nLastQuantizer; }

private:
    template <int kBytes>
    void ConvertPicture(const uint8_t* pTop, ptrdiff_t nStep);
    // Whether a picture can be coded (a stream without a key frame interval cannot).
    bool CanEncode(const uint8_t* pPixels);
    // Codes the picture ConvertPicture left in the planes.
    const uint8_t* EncodeConverted(bool& bKey, int nOverhead, size_t& nBytes);
    int ChooseQuantizerForBudget(bool bKey, int nOverhead);
    int ChooseQuantizerForQuality();
    size_t EncodeWith(int q, double* pPsnr);

    EState m_eState = STATE_UNSUPPORTED;
    int m_nErrorId = 0;
    SFlvVideoSettings m_settings;
    std::unique_ptr<H263Encoder> m_pH263;
    CodecMemory m_planes; // the picture in 4:2:0: luma, then Cb, then Cr
    uint8_t *m_pY = nullptr, *m_pCb = nullptr, *m_pCr = nullptr;
    std::vector<uint8_t> m_aCbFull, m_aCrFull; // chroma of every pixel of two rows, before averaging
    std::vector<int16_t> m_aRow;               // one row's blue, green and red, mapped to 16-235
    int m_nFrameCount = 0;
    int64_t m_nBudgetSurplus = 0;
    int m_nGopQuantizerSum = 1, m_nGopFrameCount = 1;
    int m_nLastQuantizer = -1;
    bool m_bAvx2; // the wide kernels, chosen when the encoder is made
};
