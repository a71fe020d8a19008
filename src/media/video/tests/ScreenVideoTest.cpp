#include <cstring>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "media/flv/FlvFileWriter.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"

namespace
{
// A picture whose blocks change between frames in places: stripes that move and a fixed corner.
std::vector<uint8_t> ScreenPicture(int nWidth, int nHeight, int nFrame)
{
    std::vector<uint8_t> a(size_t(nWidth) * size_t(nHeight) * 4);
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            uint8_t* p = a.data() + (size_t(y) * size_t(nWidth) + size_t(x)) * 4;
            const bool bMoving = x > nWidth / 2 && ((x + nFrame * 3) / 5) % 2;
            p[0] = uint8_t(bMoving ? 200 : x * 7);
            p[1] = uint8_t(y * 3 + (bMoving ? nFrame : 0));
            p[2] = uint8_t((x ^ y) + (y > nHeight - 10 ? nFrame * 20 : 0));
            p[3] = 77; // ignored by the codec
        }
    }
    return a;
}

// The picture as the decoder gives it back: every fourth byte 255.
std::vector<uint8_t> Opaque(std::vector<uint8_t> a)
{
    for (size_t i = 3; i < a.size(); i += 4)
    {
        a[i] = 255;
    }
    return a;
}

std::vector<uint8_t> Decoded(const FlvFrameDecoder& decoder)
{
    std::vector<uint8_t> a(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
    EXPECT_TRUE(decoder.CopyBgra(a.data(), decoder.GetWidth() * 4));
    return a;
}

// The first differing byte of two pictures, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int nWidth)
{
    if (a.size() != b.size())
    {
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
        {
            return "pixel (" + std::to_string(i / 4 % size_t(nWidth)) + ", " +
                   std::to_string(i / 4 / size_t(nWidth)) + ") byte " + std::to_string(i % 4) + ": " +
                   std::to_string(a[i]) + " vs " + std::to_string(b[i]);
        }
    }
    return "equal";
}
} // namespace

// Frames go through our encoder and decoder without loss, key frames and inter frames alike, at sizes
// that cut the last blocks.
TEST(ScreenVideo, RoundTripIsLossless)
{
    struct SCase
    {
        const char* pName;
        int nWidth, nHeight, nBlockWidth, nBlockHeight;
    };
    const SCase aCases[] = {{"blocks that fit", 64, 32, 32, 32},
                            {"cut last column and top row", 100, 50, 32, 32},
                            {"widest blocks, cut", 300, 100, 240, 64},
                            {"small picture", 7, 3, 16, 16}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        FlvFrameEncoder encoder;
        ASSERT_TRUE(encoder.Open(3, c.nWidth, c.nHeight, 5, -5, 0.1, 80, 0, 0, 0));
        EXPECT_FALSE(encoder.HasFrontEnd());
        FlvFrameDecoder decoder;
        for (int i = 0; i < 5; ++i)
        {
            const std::vector<uint8_t> aPicture = ScreenPicture(c.nWidth, c.nHeight, i);
            ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), c.nWidth, c.nHeight, i == 0, c.nBlockWidth,
                                                  c.nBlockHeight));
            const SharedByteArray& body = encoder.GetOutput();
            ASSERT_TRUE(decoder.DecodeScreenVideo(body.GetData(), body.GetSize(), false));
            ASSERT_EQ(c.nWidth, decoder.GetWidth());
            const std::vector<uint8_t> aExpected = Opaque(aPicture), aDecoded = Decoded(decoder);
            EXPECT_TRUE(aExpected == aDecoded)
                << "frame " << i << ": " << FirstDifference(aExpected, aDecoded, c.nWidth);
        }
    }
}

TEST(ScreenVideo, HeaderAndBlockLayout)
{
    FlvFrameEncoder encoder;
    const std::vector<uint8_t> aPicture = ScreenPicture(100, 50, 0);
    // 100 x 50 in 32 x 32 blocks: 4 x 2 blocks; a second encode of the same pixels sends none of them.
    ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), 100, 50, true, 32, 32));
    ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), 100, 50, false, 32, 32));
    const std::vector<uint8_t> aUnchanged = {0x10, 100, 0x10, 50, 0, 0, 0, 0, 0, 0,
                                             0,    0,   0,    0,  0, 0, 0, 0, 0, 0};
    EXPECT_EQ(aUnchanged,
              std::vector<uint8_t>(encoder.GetOutput().GetData(),
                                   encoder.GetOutput().GetData() + encoder.GetOutput().GetSize()));
    struct SCase
    {
        const char* pName;
        int nWidth, nBlockWidth;
        uint8_t aHeader[2];
    };
    const SCase aCases[] = {{"block width 70 gives 64", 20, 70, {0x30, 20}},
                            {"block width 8 gives 16", 20, 8, {0x00, 20}},
                            {"width 5000 is written as 4095", 5000, 16, {0x0F, 0xFF}}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const std::vector<uint8_t> aWide(size_t(c.nWidth) * 2 * 4, 9);
        ASSERT_TRUE(encoder.EncodeScreenVideo(aWide.data(), c.nWidth, 2, true, c.nBlockWidth, 16));
        const uint8_t* p = encoder.GetOutput().GetData();
        EXPECT_EQ(c.aHeader[0], p[0]);
        EXPECT_EQ(c.aHeader[1], p[1]);
    }
    // The decoder: a body of 5 bytes fails; a length that runs past the body fails.
    FlvFrameDecoder decoder;
    const uint8_t aShort[5] = {0x10, 100, 0x10, 50, 0};
    EXPECT_FALSE(decoder.DecodeScreenVideo(aShort, sizeof aShort, false));
    const uint8_t aOverrun[8] = {0x00, 16, 0x00, 16, 0x01, 0x00, 0x78, 0x9C};
    EXPECT_FALSE(decoder.DecodeScreenVideo(aOverrun, sizeof aOverrun, false));
    EXPECT_TRUE(decoder.DecodeScreenVideo(aOverrun, sizeof aOverrun, true));
    EXPECT_EQ(16, decoder.GetWidth());
    // A frame of no width or no height has no picture: refused, and nothing is copied out of it even
    // after an earlier frame decoded.
    const std::vector<uint8_t> aPicture16 = ScreenPicture(16, 16, 0);
    ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture16.data(), 16, 16, true, 16, 16));
    ASSERT_TRUE(
        decoder.DecodeScreenVideo(encoder.GetOutput().GetData(), encoder.GetOutput().GetSize(), false));
    for (const auto& aEmpty :
         {std::vector<uint8_t>{0x00, 0, 0x00, 16, 0, 0}, std::vector<uint8_t>{0x00, 16, 0x00, 0, 0, 0}})
    {
        EXPECT_FALSE(decoder.DecodeScreenVideo(aEmpty.data(), aEmpty.size(), false));
        EXPECT_FALSE(decoder.DecodeScreenVideo(aEmpty.data(), aEmpty.size(), true));
        EXPECT_FALSE(decoder.CopyBgra(nullptr, 0));
    }
}

// An inter frame whose first block is sent as unchanged keeps that block's pixels from the key frame.
TEST(ScreenVideo, UnchangedBlockKeepsItsPixels)
{
    FlvFrameEncoder encoder;
    FlvFrameDecoder decoder;
    std::vector<uint8_t> aPicture = ScreenPicture(32, 32, 0);
    ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), 32, 32, true, 16, 16));
    ASSERT_TRUE(
        decoder.DecodeScreenVideo(encoder.GetOutput().GetData(), encoder.GetOutput().GetSize(), false));
    // Change a pixel of the top-left block only (the bottom-left block is the first one sent).
    aPicture[0] ^= 0xFF;
    ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), 32, 32, false, 16, 16));
    const uint8_t* p = encoder.GetOutput().GetData();
    EXPECT_EQ(0, p[4]);
    EXPECT_EQ(0, p[5]);
    ASSERT_TRUE(decoder.DecodeScreenVideo(p, encoder.GetOutput().GetSize(), false));
    EXPECT_TRUE(Opaque(aPicture) == Decoded(decoder));
}

#ifdef BZ_HAVE_FFMPEG
// FFmpeg's flashsv decoder reads our Screen Video FLV files to the same pixels as ours.
TEST(ScreenVideo, FfmpegDecodesOurFilesToTheSamePixels)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("screen.flv");
    const int nWidth = 90, nHeight = 70, nFrames = 6;
    FlvFrameEncoder encoder;
    FlvFrameDecoder decoder;
    std::vector<std::vector<uint8_t>> aOurs;
    {
        FlvFileWriter writer;
        ASSERT_TRUE(writer.Open(strPath));
        writer.WriteHeader(true, false);
        for (int i = 0; i < nFrames; ++i)
        {
            const std::vector<uint8_t> aPicture = ScreenPicture(nWidth, nHeight, i);
            ASSERT_TRUE(encoder.EncodeScreenVideo(aPicture.data(), nWidth, nHeight, i == 0, 32, 48));
            const SharedByteArray& body = encoder.GetOutput();
            writer.WriteVideoTag(i * 0.1, i == 0, 3, body.GetData(), body.GetSize());
            ASSERT_TRUE(decoder.DecodeScreenVideo(body.GetData(), body.GetSize(), false));
            aOurs.push_back(Decoded(decoder));
        }
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_TRUE(videotest::FfmpegProbesAs(strPath, "flashsv"));
    std::string strError;
    const std::vector<std::vector<uint8_t>> aFfmpeg = videotest::DecodeBgraWithFfmpeg(strPath, &strError);
    ASSERT_EQ("", strError);
    ASSERT_EQ(size_t(nFrames), aFfmpeg.size());
    for (int i = 0; i < nFrames; ++i)
    {
        EXPECT_TRUE(aOurs[size_t(i)] == aFfmpeg[size_t(i)])
            << "frame " << i << ": " << FirstDifference(aOurs[size_t(i)], aFfmpeg[size_t(i)], nWidth);
    }
}
#endif
