#pragma once

#include <cstdint>

#include "media/SwfAdpcm.h"

// The data of one SWF sound as a decompressor reads it: the DefineSound flags byte in the low byte of
// the format (bits 7-4 format: 0 PCM in machine order, 1 ADPCM, 2 MP3, 3 PCM little-endian; bits 3-2 rate
// index 5.5/11/22/44 kHz; bit 1 16-bit; bit 0 stereo), the sample count (for a stream, the samples per
// frame), the bytes, and the MP3 samples to skip at the start.
struct SSound
{
    int32_t nFormat = 0;
    int32_t nSampleCount = 0;
    const uint8_t* pData = nullptr;
    int32_t nLength = 0;
    int32_t nSeekSamples = 0;
};

// Bytes of one sample frame of a format word: 1 or 2 per sample, 1 or 2 samples.
inline int BytesPerSoundFrame(int32_t nFormat)
{
    return ((nFormat & 2) ? 2 : 1) * ((nFormat & 1) ? 2 : 1);
}

// Turns one sound's data into PCM on request: 16-bit signed samples in machine order or 8-bit unsigned
// as stored, interleaved left, right. Decompress with a null buffer skips frames. Callers never ask for
// more frames than the sound holds; data that ends early reads as silence rather than beyond the bytes.
class CSoundDecomp
{
public:
    virtual ~CSoundDecomp() = default;
    // Binds to a sound and starts at its first sample; bReset restarts a decoder that keeps state.
    virtual void Setup(const SSound* pSound, bool bReset) = 0;
    virtual void Decompress(void* pBuffer, int32_t nFrames) = 0;
};

// Uncompressed sound (formats 0 and 3): the bytes as stored.
class CPCMDecomp final : public CSoundDecomp
{
public:
    void Setup(const SSound* pSound, bool bReset) override;
    void Decompress(void* pBuffer, int32_t nFrames) override;

private:
    int64_t m_nPosition = 0; // sample frames already delivered
    int m_nBytesPerFrame = 1;
    bool m_b16Bit = false;
    const uint8_t* m_pData = nullptr;
    int64_t m_nLength = 0;
};

// SWF ADPCM (format 1): a 2-bit code size, then packets of 4096 frames that each start with a 16-bit
// sample and a 6-bit step index per channel.
class CAdpcmDecomp final : public CSoundDecomp
{
public:
    void Setup(const SSound* pSound, bool bReset) override;
    void Decompress(void* pBuffer, int32_t nFrames) override;

private:
    swfadpcm::CDecoder m_decoder;
};

struct Mp3DecHandleData;

// MP3 (format 2) through our Layer III decoder: the sound's bytes go to the decoder as it asks for them,
// frames come out into an 8,192-byte buffer and are handed on from there. A decoder that failed to open,
// or failed since, yields silence.
class CMp3Decomp final : public CSoundDecomp
{
public:
    CMp3Decomp();
    ~CMp3Decomp() override;
    CMp3Decomp(const CMp3Decomp&) = delete;
    CMp3Decomp& operator=(const CMp3Decomp&) = delete;

    void Setup(const SSound* pSound, bool bReset) override;
    void Decompress(void* pBuffer, int32_t nFrames) override;

private:
    int TakeBuffered(uint8_t* pBuffer, int nBytes);
    // Moves over whole frames by their headers while more than the frames' samples are still to be
    // skipped; answers the sample frames passed.
    int64_t SkipWholeFrames(int64_t nFramesWanted);
    void CloseDecoder();

    const uint8_t* m_pData = nullptr;
    int32_t m_nInputOffset = 0; // bytes of the data handed to the decoder
    uint8_t m_aOutput[8192] = {};
    Mp3DecHandleData* m_hDecoder = nullptr;
    int m_nBuffered = 0;
    int m_nReadPos = 0;
    SSound m_sound;
};

// A decompressor for the format nibble (the flags byte with its low four bits cleared): 0 and 48 PCM,
// 16 ADPCM, 32 MP3; null for any other (such a sound does not play). Owned by the caller.
CSoundDecomp* CreateSoundDecomp(int32_t nFormatNibble);
