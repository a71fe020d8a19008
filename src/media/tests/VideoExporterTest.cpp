// The pictures of an embedded video in a generated movie: carried as the source holds them when they
// fit the character's codec and size, else decoded and encoded again with the character's settings.
#include "media/VideoExporter.h"

#include <gtest/gtest.h>

#include "media/MediaObj.h"
#include "media/cache/MediaCache.h"
#include "media/flv/FlvTag.h"
#include "media/readers/MediaVideoReader.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kWidth = 64, kHeight = 48;

// Picture i of a moving bar: blue ground, a red bar over columns 8i..8i+7.
std::vector<uint8_t> BarPicture(int i)
{
    std::vector<uint8_t> a(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            uint8_t* p = &a[size_t(y * kWidth + x) * 4];
            const bool bBar = x / 8 == i;
            p[0] = bBar ? 40 : 200;
            p[1] = uint8_t(y * 4);
            p[2] = bBar ? 220 : 60;
            p[3] = 255;
        }
    }
    return a;
}

// A character whose source holds nPictures bar pictures at 6 per second in nCodec, the first a key frame.
std::unique_ptr<CMediaCore> BarVideo(int nPictures, int nCodec)
{
    auto* pSource = new CMediaObj;
    FlvFrameEncoder encoder;
    EXPECT_TRUE(encoder.Open(2, kWidth, kHeight, nPictures, -nPictures, 1 / 6.0, 80, 0, 0, 0));
    for (int i = 0; i < nPictures; ++i)
    {
        const std::vector<uint8_t> aPixels = BarPicture(i);
        if (nCodec == 3)
        {
            EXPECT_TRUE(encoder.EncodeScreenVideo(aPixels.data(), kWidth, kHeight, i == 0, 16, 16));
        }
        else
        {
            EXPECT_TRUE(encoder.EncodePicture(aPixels.data(), i == 0));
        }
        const SharedByteArray& body = encoder.GetOutput();
        auto* pTag = new CFLVTag(body.GetSize(), body.GetData());
        pTag->m_nFlags = uint8_t((i == 0 ? 0x10 : 0x20) | nCodec);
        pTag->m_dTime = i / 6.0;
        pSource->m_aVideoTags.push_back(pTag);
    }
    pSource->m_dVideoDuration = nPictures / 6.0;
    pSource->m_dFrameRate = 6;
    auto pCore = std::make_unique<CMediaCore>();
    pCore->SetMediaObj(pSource);
    pCore->m_nVideoCodec = uint8_t(nCodec);
    pCore->m_crBackground = 0xFFFFFF;
    return pCore;
}

struct SWrittenFrame
{
    int nMovieFrame = 0;
    int nNumber = 0;
    QByteArray body; // after the stream id and frame number
};

// The VideoFrame tags of nFrames movie frames, as the exporter writes them.
std::vector<SWrittenFrame> WriteAll(CVideoExporter& exporter, int nFrames)
{
    CSwf swf;
    swf.SetVersion(6);
    std::vector<SWrittenFrame> a;
    for (int f = 0; f < nFrames; ++f)
    {
        const uint32_t nStart = swf.GetPosition();
        exporter.WriteFrame(swf, 7, f);
        const uint32_t nEnd = swf.GetPosition();
        const QByteArray bytes(reinterpret_cast<const char*>(swf.GetDataAt(nStart)), int(nEnd - nStart));
        for (int at = 0; at < bytes.size();)
        {
            auto u16 = [&](int i) { return int(uint8_t(bytes[i])) | int(uint8_t(bytes[i + 1])) << 8; };
            const int nCodeAndLength = u16(at);
            EXPECT_EQ(nCodeAndLength >> 6, 61);
            int nLength = nCodeAndLength & 0x3F, nHead = 2;
            if (nLength == 0x3F)
            {
                nLength = u16(at + 2) | u16(at + 4) << 16;
                nHead = 6;
            }
            const QByteArray body = bytes.mid(at + nHead, nLength);
            EXPECT_EQ(u16(at + nHead), 7);
            a.push_back({f, int(uint8_t(body[2])) | int(uint8_t(body[3])) << 8, body.mid(4)});
            at += nHead + nLength;
        }
    }
    return a;
}

// Decodes the written pictures in order; each must decode, and its size is checked.
std::vector<std::vector<uint8_t>> Decode(const std::vector<SWrittenFrame>& aFrames, int nCodec, int nWidth,
                                         int nHeight)
{
    FlvFrameDecoder decoder;
    decoder.Init();
    std::vector<std::vector<uint8_t>> aPictures;
    for (const SWrittenFrame& frame : aFrames)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(frame.body.constData());
        const size_t n = size_t(frame.body.size());
        const bool bOk =
            nCodec == 3 ? decoder.DecodeScreenVideo(p + 1, n - 1, false) : decoder.DecodeH263(p, n, false);
        EXPECT_TRUE(bOk) << "picture " << frame.nNumber;
        EXPECT_EQ(decoder.GetWidth(), nWidth);
        EXPECT_EQ(decoder.GetHeight(), nHeight);
        std::vector<uint8_t> aPixels;
        if (nCodec == 3)
        {
            aPixels = decoder.GetScreenImage();
        }
        aPictures.push_back(aPixels);
    }
    return aPictures;
}
} // namespace

TEST(VideoExporter, PicturesInTheCharactersCodecAndSizeAreCarriedAsTheyAre)
{
    for (const int nCodec : {2, 3})
    {
        SCOPED_TRACE(nCodec);
        const std::unique_ptr<CMediaCore> pCore = BarVideo(6, nCodec);
        CVideoExporter exporter(*pCore, 12);
        ASSERT_TRUE(exporter.Begin(12));
        EXPECT_TRUE(exporter.IsCopyingSource());
        EXPECT_EQ(exporter.GetCodec(), nCodec);
        EXPECT_EQ(exporter.GetWidth(), kWidth);
        EXPECT_EQ(exporter.GetFrameCount(), 6);
        const std::vector<SWrittenFrame> aFrames = WriteAll(exporter, 12);
        ASSERT_EQ(aFrames.size(), 6u);
        for (int i = 0; i < 6; ++i)
        {
            const CFLVTag& tag = *pCore->GetMediaObj()->m_aVideoTags[size_t(i)];
            EXPECT_EQ(aFrames[size_t(i)].nMovieFrame, 2 * i); // a picture every second frame
            EXPECT_EQ(aFrames[size_t(i)].nNumber, i);
            const QByteArray source(reinterpret_cast<const char*>(tag.m_data.GetData()),
                                    int(tag.m_data.GetSize()));
            EXPECT_EQ(aFrames[size_t(i)].body, nCodec == 3 ? char(tag.m_nFlags) + source : source);
        }
    }
}

// An H.263 source written as Screen Video at half its size: every picture decodes at 32 x 24 and shows
// the bar where the source has it; with a key frame interval of two pictures, key frames at 0, 2, 4.
TEST(VideoExporter, OtherCodecOrSizeIsEncodedWithTheCharactersSettings)
{
    const std::unique_ptr<CMediaCore> pCore = BarVideo(6, 2);
    pCore->m_nVideoCodec = 3;
    pCore->m_nBlockWidth = pCore->m_nBlockHeight = 16;
    pCore->m_nFrameWidthPercent = pCore->m_nFrameHeightPercent = 50;
    pCore->m_dKeyframeInterval = 2 / 12.0;
    CVideoExporter exporter(*pCore, 12);
    ASSERT_TRUE(exporter.Begin(12));
    EXPECT_FALSE(exporter.IsCopyingSource());
    EXPECT_EQ(exporter.GetCodec(), 3);
    EXPECT_EQ(exporter.GetWidth(), 32);
    EXPECT_EQ(exporter.GetHeight(), 24);
    EXPECT_EQ(exporter.GetKeyFrames(), (std::vector<int>{0, 2, 4}));
    const std::vector<SWrittenFrame> aFrames = WriteAll(exporter, 12);
    ASSERT_EQ(aFrames.size(), 6u);
    const std::vector<std::vector<uint8_t>> aPictures = Decode(aFrames, 3, 32, 24);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(aFrames[size_t(i)].nMovieFrame, 2 * i);
        EXPECT_EQ(uint8_t(aFrames[size_t(i)].body[0]), i % 2 == 0 ? 0x13 : 0x23); // frame type, codec
        const std::vector<uint8_t>& a = aPictures[size_t(i)];
        ASSERT_EQ(a.size(), size_t(32 * 24 * 4));
        // Row 12, the middle of bar column i (source columns 8i..8i+7 are 4i..4i+3 here).
        for (int nColumn = 0; nColumn < 6; ++nColumn)
        {
            const uint8_t* p = &a[size_t(12 * 32 + 4 * nColumn + 2) * 4];
            if (nColumn == i)
            {
                EXPECT_GT(p[2], p[0] + 80) << "column " << nColumn;
            }
            else
            {
                EXPECT_GT(p[0], p[2] + 80) << "column " << nColumn;
            }
        }
    }

    // H.263 at the same half size: the pictures decode at 32 x 24, the first a key frame.
    pCore->m_nVideoCodec = 2;
    pCore->m_dKeyframeInterval = 0;
    CVideoExporter h263(*pCore, 12);
    ASSERT_TRUE(h263.Begin(12));
    EXPECT_EQ(h263.GetKeyFrames().front(), 0);
    Decode(WriteAll(h263, 12), 2, 32, 24);
}

TEST(VideoExporter, NoVideoOrTooFewFramesGiveNoStream)
{
    CMediaCore empty;
    empty.SetMediaObj(new CMediaObj);
    CVideoExporter none(empty, 12);
    EXPECT_FALSE(none.Begin(12));
    // A damaged first picture gives no size, hence no stream.
    const std::unique_ptr<CMediaCore> pCore = BarVideo(2, 2);
    CFLVTag& first = *pCore->GetMediaObj()->m_aVideoTags.front();
    first = CFLVTag(3, reinterpret_cast<const uint8_t*>("\x00\x00\x00"));
    first.m_nFlags = 0x12;
    CVideoExporter damaged(*pCore, 12);
    EXPECT_FALSE(damaged.Begin(12));
    const std::unique_ptr<CMediaCore> pGood = BarVideo(2, 2);
    CVideoExporter zero(*pGood, 12);
    EXPECT_FALSE(zero.Begin(0));
}

TEST(VideoExporter, PicturesAreLaidOverTheBackgroundColour)
{
    struct SCase
    {
        uint8_t aPixel[4];
        uint32_t crBackground;
        uint8_t aExpected[4];
    };
    const SCase cases[] = {
        {{10, 20, 30, 0}, 0x000000FF, {0, 0, 255, 255}},     // transparent over red: red
        {{10, 20, 30, 255}, 0x000000FF, {10, 20, 30, 255}},  // opaque: as it is
        {{200, 100, 0, 128}, 0x00000000, {100, 50, 0, 255}}, // half over black
        {{200, 100, 0, 128}, 0x00FF0000, {227, 50, 0, 255}}, // half over blue
        {{10, 20, 30, 0}, 0x01000000, {10, 20, 30, 0}},      // no background
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.crBackground);
        uint8_t a[4] = {c.aPixel[0], c.aPixel[1], c.aPixel[2], c.aPixel[3]};
        CVideoExporter::CompositeOverBackground(a, 1, c.crBackground);
        EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(c.aExpected, c.aExpected + 4));
    }
}

// Effect values per movie frame: a source that could be carried as it is gets encoded again; a forced
// key frame becomes one; a change of look without a new picture encodes the last picture again with
// the new look (here pixelation 0: the whole picture one colour, at frame 3 between two pictures), and
// an unchanged look without a new picture writes nothing.
TEST(VideoExporter, EffectValuesChangeTheLookAndTheKeyFrames)
{
    const std::unique_ptr<CMediaCore> pCore = BarVideo(3, 3);
    pCore->m_nBlockWidth = pCore->m_nBlockHeight = 16;
    CVideoExporter exporter(*pCore, 12);
    exporter.SetFrameValues(
        [](int f)
        {
            SVideoFrameValues v;
            v.bForceKey = f == 4;
            v.dPixelation = f == 3 ? 0.0 : 1.0;
            return v;
        });
    ASSERT_TRUE(exporter.Begin(6));
    EXPECT_FALSE(exporter.IsCopyingSource());
    const std::vector<SWrittenFrame> aFrames = WriteAll(exporter, 6);
    std::vector<int> aMovieFrames;
    for (const SWrittenFrame& f : aFrames)
    {
        aMovieFrames.push_back(f.nMovieFrame);
    }
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), aMovieFrames);
    EXPECT_EQ((std::vector<int>{0, 3}), exporter.GetKeyFrames());
    const std::vector<std::vector<uint8_t>> aPictures = Decode(aFrames, 3, kWidth, kHeight);
    ASSERT_EQ(4u, aPictures.size());
    const std::vector<uint8_t>& flat = aPictures[2];
    for (size_t i = 0; i < flat.size(); i += 4)
    {
        ASSERT_EQ(flat[0], flat[i]) << i;
    }
    EXPECT_NE(aPictures[1], aPictures[3]); // frame 4: the next picture, a forced key frame
    EXPECT_EQ(aPictures[1][0], aPictures[3][0]);
}

// A second generation with the same cache takes the pictures from it without encoding (the cache's
// bytes are what is written); another frame count, or a key with no entry, encodes again.
TEST(VideoExporter, EncodedPicturesAreTakenFromTheCache)
{
    const std::unique_ptr<CMediaCore> pCore = BarVideo(6, 2);
    pCore->m_nVideoCodec = 3;
    pCore->m_nBlockWidth = pCore->m_nBlockHeight = 16;
    MediaCache cache;
    CVideoExporter first(*pCore, 12);
    first.SetCache(&cache, nullptr);
    ASSERT_TRUE(first.Begin(12));
    EXPECT_FALSE(first.IsFromCache());
    const std::vector<SWrittenFrame> aFirst = WriteAll(first, 12);
    ASSERT_EQ(1, cache.GetCount());
    auto* pEntry =
        dynamic_cast<MediaCacheObjVideo*>(cache.FindEntry(MediaCacheObj::KIND_VIDEO, nullptr, pCore.get()));
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(12, pEntry->GetFrameCount());

    CVideoExporter second(*pCore, 12);
    second.SetCache(&cache, nullptr);
    ASSERT_TRUE(second.Begin(12));
    EXPECT_TRUE(second.IsFromCache());
    EXPECT_EQ(first.GetKeyFrames(), second.GetKeyFrames());
    const std::vector<SWrittenFrame> aSecond = WriteAll(second, 12);
    ASSERT_EQ(aFirst.size(), aSecond.size());
    for (size_t i = 0; i < aFirst.size(); ++i)
    {
        EXPECT_EQ(aFirst[i].nMovieFrame, aSecond[i].nMovieFrame);
        EXPECT_EQ(aFirst[i].body, aSecond[i].body);
    }

    // The bytes written are the cache's own.
    const MediaCacheObjVideoFrame* pFrame = pEntry->GetFrame(2);
    ASSERT_NE(nullptr, pFrame);
    ASSERT_EQ(1, pFrame->byValue2);
    SharedByteArray marked;
    const uint8_t aMark[] = {1, 2, 3};
    marked.Assign(aMark, 3);
    pEntry->SetVideoFrame(2, marked, pFrame->dTime, pFrame->nValue1, pFrame->nValue2, pFrame->byValue1, 1);
    CVideoExporter third(*pCore, 12);
    third.SetCache(&cache, nullptr);
    ASSERT_TRUE(third.Begin(12));
    const std::vector<SWrittenFrame> aThird = WriteAll(third, 12);
    ASSERT_EQ(aFirst.size(), aThird.size());
    EXPECT_EQ(QByteArray("\x01\x02\x03", 3), aThird[1].body.mid(1));

    CVideoExporter other(*pCore, 12);
    other.SetCache(&cache, nullptr);
    ASSERT_TRUE(other.Begin(10));
    EXPECT_FALSE(other.IsFromCache());
}
