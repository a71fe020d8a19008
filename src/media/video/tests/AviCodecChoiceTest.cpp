#include "media/video/AviCodecChoice.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t Fourcc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
} // namespace

// Uncompressed frames need no compressor; a code without an installed compressor is unknown and
// compresses nothing; Motion JPEG is installed (FFmpeg's) and takes a 24-bit frame of an even size.
TEST(AviCodecChoice, NamesAndCompatibility)
{
    EXPECT_EQ(Fourcc("DIB "), GetUncompressedAviCodec());
    EXPECT_FALSE(IsCompressedAviCodec(0));
    EXPECT_FALSE(IsCompressedAviCodec(Fourcc("DIB ")));
    EXPECT_TRUE(IsCompressedAviCodec(Fourcc("cvid")));
    EXPECT_EQ("<Uncompressed>", GetAviCodecName(0));
    EXPECT_EQ("<Uncompressed>", GetAviCodecName(Fourcc("DIB ")));
    EXPECT_EQ("<Unknown>", GetAviCodecName(Fourcc("ZZZZ")));

    const auto pFormat = MakeAviCodecQueryFormat(64, 48);
    ASSERT_TRUE(pFormat);
    EXPECT_EQ(40u, pFormat->nSize);
    EXPECT_EQ(64, pFormat->nWidth);
    EXPECT_EQ(48, pFormat->nHeight);
    EXPECT_EQ(1, pFormat->nPlanes);
    EXPECT_EQ(24, pFormat->nBitCount);
    EXPECT_EQ(0u, pFormat->nCompression);
    EXPECT_EQ(0u, pFormat->nSizeImage);
    EXPECT_TRUE(IsAviCodecCompatible(Fourcc("DIB "), *pFormat));
    EXPECT_TRUE(IsAviCodecCompatible(0, SBitmapInfoHeader()));
    EXPECT_FALSE(IsAviCodecCompatible(Fourcc("ZZZZ"), *pFormat));
#ifdef BZ_HAVE_FFMPEG
    EXPECT_NE("<Unknown>", GetAviCodecName(Fourcc("MJPG")));
    EXPECT_TRUE(IsAviCodecCompatible(Fourcc("MJPG"), *pFormat));
    SBitmapInfoHeader wrongBits = *pFormat;
    wrongBits.nBitCount = 32;
    EXPECT_FALSE(IsAviCodecCompatible(Fourcc("MJPG"), wrongBits));
    const uint32_t nDefault = GetDefaultAviCodec();
    EXPECT_TRUE(nDefault == Fourcc("cvid") || nDefault == Fourcc("DIB "));
    EXPECT_EQ(nDefault == Fourcc("cvid"), GetAviCodecName(Fourcc("cvid")) != "<Unknown>");
#endif
    // Codes the AVI export cannot write have no compressor, even where FFmpeg could encode them.
    for (const uint32_t nCodec : {Fourcc("XVID"), Fourcc("FMP4"), Fourcc("mjpg"), Fourcc("H264")})
    {
        EXPECT_EQ("<Unknown>", GetAviCodecName(nCodec));
        EXPECT_FALSE(IsAviCodecCompatible(nCodec, *pFormat));
    }
}

TEST(AviCodecChoice, FrameSize)
{
    struct SCase
    {
        double dWidth, dHeight;
        bool bKeep;
        double dAspect;
        int nWidth, nHeight;
    };
    const SCase cases[] = {
        {550.9, 400.7, false, 1, 552, 400},
        {2047, 10, false, 1, 2048, 10},
        {1, 1, false, 1, 4, 4},
        {640, 0, true, 1.6, 640, 400},
        {640, 480, true, 100, 640, 6},
        {640, 480, true, 0.01, 640, 2048},
        {5000, 3000, false, 1, 2048, 2048},
        {640, -20, false, 1, 640, 2048},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.dWidth);
        int w = 0, h = 0;
        ComputeAviFrameSize(c.dWidth, c.dHeight, c.bKeep, c.dAspect, w, h);
        EXPECT_EQ(c.nWidth, w);
        EXPECT_EQ(c.nHeight, h);
    }
}
