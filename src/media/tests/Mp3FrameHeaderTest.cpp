#include "media/Mp3FrameHeader.h"

#include <gtest/gtest.h>

TEST(MpegAudioFrameHeader, ParsesLayerThreeHeaders)
{
    struct Case
    {
        const char* name;
        uint32_t nWord;
        int nVersion, nRate, nBitrate, nChannels, nSamples, nBytes;
    };
    const Case cases[] = {
        {"MPEG-1 128 kbit/s 44.1 kHz joint stereo", 0xFFFB9064, 0, 44100, 128000, 2, 1152, 417},
        {"the same with padding", 0xFFFB9264, 0, 44100, 128000, 2, 1152, 418},
        {"MPEG-2 80 kbit/s 22.05 kHz", 0xFFF39064, 1, 22050, 80000, 2, 576, 261},
        {"MPEG-2.5 8 kbit/s 8 kHz mono", 0xFFE318C4, 2, 8000, 8000, 1, 576, 72},
        {"MPEG-1 320 kbit/s 48 kHz with CRC", 0xFFFAE444, 0, 48000, 320000, 2, 1152, 960},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MpegAudioFrameHeader h;
        ASSERT_EQ(1, h.Parse(c.nWord));
        EXPECT_EQ(1, h.valid);
        EXPECT_EQ(3, h.layer);
        EXPECT_EQ(c.nVersion, h.version);
        EXPECT_EQ(c.nRate, h.sampleRate);
        EXPECT_EQ(c.nBitrate, h.bitrate);
        EXPECT_EQ(c.nChannels, h.channels);
        EXPECT_EQ(c.nSamples, h.GetSamplesPerFrame());
        EXPECT_EQ(c.nBytes * 8, h.frameBits);
    }
    MpegAudioFrameHeader h;
    h.Parse(0xFFFB9064);
    EXPECT_NEAR(26.12, h.frameMilliseconds, 0.01);
    EXPECT_EQ(1, h.modeExtension >> 1) << "mid/side";
    EXPECT_EQ(0, h.crcProtected);
    h.Parse(0xFFFAE444);
    EXPECT_EQ(1, h.crcProtected);
}

TEST(MpegAudioFrameHeader, RefusesWhatItCannotDecodeAndClearsEveryField)
{
    struct Case
    {
        const char* name;
        uint32_t nWord;
    };
    const Case cases[] = {
        {"free format", 0xFFFB0064},
        {"bit-rate index 15", 0xFFFBF064},
        {"sample-rate index 3", 0xFFFB9C64},
        {"Layer II", 0xFFFD9064},
        {"Layer I", 0xFFFF9064},
        {"reserved version", 0xFFEB9064},
        {"no sync", 0xFFDB9064},
        {"zero", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MpegAudioFrameHeader h;
        h.Parse(0xFFFB9064);
        EXPECT_EQ(0, h.Parse(c.nWord));
        EXPECT_EQ(0, h.valid);
        EXPECT_EQ(0, h.sync);
        EXPECT_EQ(0, h.frameBits);
        EXPECT_EQ(0, h.mode);
        EXPECT_EQ(0, h.sampleRate);
    }
}
