#include "media/Mp3FrameHeader.h"

namespace
{
constexpr int32_t kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
// kbit/s by bit-rate index 1..14 (index 0 unused): MPEG-1 Layer III, then MPEG-2 and 2.5 Layer III.
constexpr int32_t kBitRates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
} // namespace

int MpegAudioFrameHeader::Parse(uint32_t h)
{
    *this = MpegAudioFrameHeader();
    sync = static_cast<int32_t>(h >> 21);
    versionBit2 = (h >> 20) & 1;
    versionBit1 = (h >> 19) & 1;
    layer = 4 - static_cast<int32_t>((h >> 17) & 3);
    crcProtected = ((h >> 16) & 1) ? 0 : 1;
    bitrateIndex = (h >> 12) & 15;
    sampleRateIndex = (h >> 10) & 3;
    paddingBit = (h >> 9) & 1;
    privateBit = (h >> 8) & 1;
    mode = (h >> 6) & 3;
    modeExtension = (h >> 4) & 3;
    copyrightBit = (h >> 3) & 1;
    originalBit = (h >> 2) & 1;
    emphasis = h & 3;
    if (sync != 0x7FF || layer != 3 || bitrateIndex == 0 || bitrateIndex == 15 || sampleRateIndex == 3 ||
        (versionBit2 == 0 && versionBit1 == 1))
    {
        *this = MpegAudioFrameHeader();
        return 0;
    }
    valid = 1;
    version = versionBit1 ? 0 : (versionBit2 ? 1 : 2);
    channels = mode == 3 ? 1 : 2;
    sampleRate = kSampleRates[version][sampleRateIndex];
    bitrate = kBitRates[version == 0 ? 0 : 1][bitrateIndex] * 1000;
    const int32_t nSamples = GetSamplesPerFrame();
    frameBits = 8 * ((bitrate / 8) * nSamples / sampleRate + paddingBit);
    frameMilliseconds = static_cast<float>(nSamples * 1000.0 / sampleRate);
    return 1;
}
