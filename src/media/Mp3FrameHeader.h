#pragma once

#include <cstdint>

// One MPEG audio frame header, Layer III only (MPEG-1, MPEG-2 and the MPEG-2.5 extension). Parse takes
// the four header bytes with the first stream byte most significant; free-format (bit-rate index 0),
// index 15, sample-rate index 3, the reserved version code and Layers I and II are refused, leaving
// every field zero.
class MpegAudioFrameHeader
{
public:
    MpegAudioFrameHeader() = default;
    virtual ~MpegAudioFrameHeader() = default;
    MpegAudioFrameHeader(const MpegAudioFrameHeader&) = default;
    MpegAudioFrameHeader& operator=(const MpegAudioFrameHeader&) = default;

    // 1 for a valid Layer III header, else 0.
    int Parse(uint32_t nHeader);
    // 1152 for MPEG-1, 576 for MPEG-2 and MPEG-2.5.
    int GetSamplesPerFrame() const { return version == 0 ? 1152 : 576; }
    int GetFrameBytes() const { return frameBits / 8; }

    int32_t sync = 0;
    int32_t versionBit2 = 0; // 0 for MPEG-2.5
    int32_t versionBit1 = 0; // 1 for MPEG-1
    int32_t layer = 0;
    int32_t crcProtected = 0;
    int32_t bitrateIndex = 0;
    int32_t sampleRateIndex = 0;
    int32_t paddingBit = 0;
    int32_t privateBit = 0;
    int32_t mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int32_t modeExtension = 0;
    int32_t copyrightBit = 0;
    int32_t originalBit = 0;
    int32_t emphasis = 0;
    int32_t valid = 0;
    int32_t version = 0; // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int32_t channels = 0;
    int32_t sampleRate = 0; // Hz
    int32_t bitrate = 0;    // bits per second
    int32_t frameBits = 0;  // the whole frame, header included
    float frameMilliseconds = 0.0f;
};

// The header word of four bytes in stream order.
inline uint32_t Mp3HeaderWord(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
