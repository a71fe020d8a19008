#include "media/readers/MediaVideoReader.h"

#include <cstdint>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FfmpegVideo.h"
#include "media/MediaObj.h"
#include "media/flv/FlvFileWriter.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"

namespace
{
constexpr int kWidth = 72, kHeight = 40, kFrames = 12, kKeyInterval = 4;
constexpr double kFrameTime = 0.1;

// A media object holding kFrames H.263 tags of the test scene (10 a second, a key frame every
// kKeyInterval), the tag bodies, and every picture as a decoder walking all tags shows it.
class MediaVideoReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FlvFrameEncoder encoder;
        ASSERT_TRUE(encoder.Open(2, kWidth, kHeight, kFrames, -kKeyInterval, kFrameTime, 80, 0, 0, 0));
        FlvFrameDecoder decoder;
        for (int i = 0; i < kFrames; ++i)
        {
            const std::vector<uint8_t> aPicture = videotest::SceneBgra(kWidth, kHeight, i);
            ASSERT_TRUE(encoder.EncodePicture(aPicture.data(), false));
            const SharedByteArray& body = encoder.GetOutput();
            AddTag(i * kFrameTime, i % kKeyInterval == 0, 2, body.GetData(), body.GetSize());
            ASSERT_TRUE(decoder.DecodeH263(body.GetData(), body.GetSize(), false));
            m_aExpected.emplace_back(size_t(kWidth) * kHeight * 4);
            ASSERT_TRUE(decoder.CopyBgra(m_aExpected.back().data(), kWidth * 4));
        }
        m_media.m_dVideoDuration = kFrames * kFrameTime;
    }

    void AddTag(double dTime, bool bKey, int nCodec, const uint8_t* p, size_t n)
    {
        auto* pTag = new CFLVTag(n, p);
        pTag->m_nFlags = uint8_t((bKey ? 0x10 : 0x20) | nCodec);
        pTag->m_dTime = dTime;
        m_media.m_aVideoTags.push_back(pTag);
    }

    CMediaObj m_media;
    std::vector<std::vector<uint8_t>> m_aExpected;
};
} // namespace

// One reader asked for times in order: a new picture for each later tag (decoded from the last key
// frame on the way); the current one again (and false) inside its interval and at or past the span's
// end (1.2 s here); nothing for an earlier time; the last picture again once it has been decoded. Every
// picture is the one a decoder walking every tag shows.
TEST_F(MediaVideoReaderTest, HandsOutThePictureOfEachTime)
{
    struct SCase
    {
        double dTime;
        bool bNew;
        int nFrame; // the picture handed out, -1 none
        bool bKey;
    };
    const SCase aCases[] = {{0.0, true, 0, true},   {0.05, false, 0, false}, {0.1, true, 1, false},
                            {0.35, true, 3, false}, {0.2, false, -1, false}, {0.95, true, 9, true},
                            {5.0, false, 9, false}, {1.15, true, 11, false}, {6.0, false, 11, false},
                            {0.5, false, 11, false}};
    MediaVideoReader reader(&m_media, 0, 100);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.dTime);
        int nWidth = 0, nHeight = 0;
        bool bKey = false;
        std::vector<uint8_t> aPixels;
        EXPECT_EQ(c.bNew, reader.DecodeFrame(c.dTime, nWidth, nHeight, &aPixels, bKey, false));
        EXPECT_EQ(c.bKey, bKey);
        if (c.nFrame < 0)
        {
            EXPECT_TRUE(aPixels.empty());
            continue;
        }
        EXPECT_EQ(kWidth, nWidth);
        EXPECT_EQ(kHeight, nHeight);
        EXPECT_EQ(c.nFrame, reader.GetCurrentFrame());
        EXPECT_TRUE(aPixels == m_aExpected[size_t(c.nFrame)]) << "picture of frame " << c.nFrame;
    }
}

// A span starts at the last key frame at or before its start and ends with the last tag at or before
// its end (cut to the duration; a negative start counts as 0).
TEST_F(MediaVideoReaderTest, OpensASpanFromTheKeyFrameBeforeItsStart)
{
    MediaVideoReader reader(&m_media, 0.65, 100);
    EXPECT_EQ(4, reader.GetPosition());
    EXPECT_EQ(kFrames - 1, reader.GetLastIndex());
    int nWidth = 0, nHeight = 0;
    bool bKey = false;
    std::vector<uint8_t> aPixels;
    ASSERT_TRUE(reader.DecodeFrame(0.75, nWidth, nHeight, &aPixels, bKey, false));
    EXPECT_TRUE(bKey);
    EXPECT_TRUE(aPixels == m_aExpected[7]);

    reader.Open(&m_media, -1, 0.45);
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_EQ(4, reader.GetLastIndex());
    ASSERT_TRUE(reader.DecodeFrame(0.9, nWidth, nHeight, nullptr, bKey, false));
    EXPECT_EQ(4, reader.GetCurrentFrame());
    EXPECT_EQ(kWidth, nWidth);
}

#ifdef BZ_HAVE_FFMPEG
// The planar output is the decoder's picture padded to whole macroblocks, 1,536 bytes each; its
// visible part is FFmpeg's decoding of the same tags in an FLV file.
TEST_F(MediaVideoReaderTest, PlanarPicturesMatchFfmpegsDecoding)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("stream.flv");
    FlvFileWriter writer;
    ASSERT_TRUE(writer.Open(strPath));
    writer.WriteHeader(true, false);
    for (const CFLVTag* pTag : m_media.m_aVideoTags)
    {
        writer.WriteVideoTag(pTag->m_dTime, (pTag->m_nFlags >> 4) == 1, 2, pTag->m_data.GetData(),
                             pTag->m_data.GetSize());
    }
    ASSERT_TRUE(writer.Close());
    std::string strError;
    const std::vector<videotest::SYuvPicture> aFfmpeg = videotest::DecodeFileWithFfmpeg(strPath, &strError);
    ASSERT_EQ("", strError);
    ASSERT_EQ(size_t(kFrames), aFfmpeg.size());

    MediaVideoReader reader(&m_media, 0, 100);
    const int W = 80, H = 48, cw = (kWidth + 1) / 2;
    for (int i = 0; i < kFrames; ++i)
    {
        SCOPED_TRACE(i);
        int nWidth = 0, nHeight = 0;
        bool bKey = false;
        std::vector<uint8_t> aPlanar;
        ASSERT_TRUE(reader.DecodeFrame(i * kFrameTime, nWidth, nHeight, &aPlanar, bKey, true));
        ASSERT_EQ(size_t(W / 16) * (H / 16) * 1536, aPlanar.size());
        videotest::SYuvPicture ours = aFfmpeg[size_t(i)];
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                ours.aY[size_t(y * kWidth + x)] = aPlanar[size_t(y * W + x)];
            }
        }
        const size_t nU = size_t(W) * H, nV = nU + size_t(W / 2) * (H / 2);
        for (int y = 0; y < kHeight / 2; ++y)
        {
            for (int x = 0; x < cw; ++x)
            {
                ours.aCb[size_t(y * cw + x)] = aPlanar[nU + size_t(y * (W / 2) + x)];
                ours.aCr[size_t(y * cw + x)] = aPlanar[nV + size_t(y * (W / 2) + x)];
            }
        }
        EXPECT_GE(videotest::Psnr(ours, aFfmpeg[size_t(i)]), 50.0);
    }
}
#endif

// A tag that does not decode closes the reader: nothing more until it is opened again, and then from
// a key frame after the damage it decodes as before.
TEST_F(MediaVideoReaderTest, ADamagedTagClosesTheReader)
{
    const std::vector<uint8_t> aStart(m_media.m_aVideoTags[2]->m_data.GetData(),
                                      m_media.m_aVideoTags[2]->m_data.GetData() + 3);
    m_media.m_aVideoTags[2]->SetData(aStart.data(), aStart.size());
    MediaVideoReader reader(&m_media, 0, 100);
    int nWidth = 0, nHeight = 0;
    bool bKey = false;
    std::vector<uint8_t> aPixels;
    EXPECT_TRUE(reader.DecodeFrame(0.1, nWidth, nHeight, &aPixels, bKey, false));
    EXPECT_FALSE(reader.DecodeFrame(0.2, nWidth, nHeight, &aPixels, bKey, false));
    EXPECT_FALSE(reader.DecodeFrame(0.5, nWidth, nHeight, &aPixels, bKey, false));
    reader.Open(&m_media, 0.4, 100);
    ASSERT_TRUE(reader.DecodeFrame(0.5, nWidth, nHeight, &aPixels, bKey, false));
    EXPECT_TRUE(aPixels == m_aExpected[5]);
}

// Screen Video tags: the 32-bit picture is the decoded image itself (lossless: the source), the
// planar one its conversion.
TEST(MediaVideoReader, ScreenVideoPictures)
{
    CMediaObj media;
    FlvFrameEncoder encoder;
    std::vector<std::vector<uint8_t>> aSources;
    for (int i = 0; i < 3; ++i)
    {
        aSources.push_back(videotest::SceneBgra(50, 30, i));
        ASSERT_TRUE(encoder.EncodeScreenVideo(aSources.back().data(), 50, 30, i == 0, 16, 16));
        auto* pTag = new CFLVTag(encoder.GetOutput().GetSize(), encoder.GetOutput().GetData());
        pTag->m_nFlags = uint8_t((i == 0 ? 0x10 : 0x20) | 3);
        pTag->m_dTime = i * 0.5;
        media.m_aVideoTags.push_back(pTag);
    }
    media.m_dVideoDuration = 1.5;
    MediaVideoReader reader(&media, 0, 100);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        int nWidth = 0, nHeight = 0;
        bool bKey = false;
        std::vector<uint8_t> aPixels, aPlanar, aExpected;
        ASSERT_TRUE(reader.DecodeFrame(i * 0.5, nWidth, nHeight, &aPixels, bKey, false));
        EXPECT_TRUE(aPixels == aSources[size_t(i)]);
        EXPECT_FALSE(reader.DecodeFrame(i * 0.5, nWidth, nHeight, &aPlanar, bKey, true));
        RgbToPlanarYuv(50, 30, aSources[size_t(i)].data(), aExpected);
        EXPECT_TRUE(aPlanar == aExpected);
    }
}
