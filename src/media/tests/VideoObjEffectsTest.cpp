// The effects of a video object in a generated movie (background, colour, resolution, restart) and the
// movie's cache of the encoded pictures, which generations reuse and undo states carry.
#include <cstring>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "SwfTagReader.h"
#include "document/DocObj.h"
#include "effects/WholeObjectEffects.h"
#include "media/MediaObj.h"
#include "media/VideoObj.h"
#include "media/cache/MediaCache.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/writer/Swf.h"

namespace
{
// ---- A small reader of the generated movie's tags ----
struct STag
{
    uint16_t nCode = 0;
    QByteArray body;
    std::vector<STag> aChildren; // a DefineSprite's
};

uint16_t U16(const QByteArray& b, int i)
{
    return uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
}

std::vector<STag> ReadTags(const QByteArray& b, int at)
{
    std::vector<STag> a;
    while (at + 2 <= b.size())
    {
        const uint16_t nHead = U16(b, at);
        int nLength = nHead & 0x3F;
        at += 2;
        if (nLength == 0x3F)
        {
            nLength = int(U16(b, at) | uint32_t(U16(b, at + 2)) << 16);
            at += 4;
        }
        STag tag;
        tag.nCode = uint16_t(nHead >> 6);
        tag.body = b.mid(at, nLength);
        at += nLength;
        if (tag.nCode == 39)
        {
            tag.aChildren = ReadTags(tag.body, 4);
        }
        if (tag.nCode == 0)
        {
            break;
        }
        a.push_back(std::move(tag));
    }
    return a;
}

// The tags of an uncompressed movie: after the signature, length, frame rectangle, rate and count.
std::vector<STag> ReadMovieTags(const QByteArray& file)
{
    if (file.size() < 9 || !file.startsWith("FWS"))
    {
        ADD_FAILURE() << "no movie";
        return {};
    }
    const int nBits = uint8_t(file[8]) >> 3;
    const int nRectBytes = (5 + 4 * nBits + 7) / 8;
    return ReadTags(file, 8 + nRectBytes + 4);
}

std::vector<const STag*> TagsWithCode(const std::vector<STag>& aTags, uint16_t nCode)
{
    std::vector<const STag*> a;
    for (const STag& t : aTags)
    {
        if (t.nCode == nCode)
        {
            a.push_back(&t);
        }
    }
    return a;
}

// The tags of each frame, up to its ShowFrame.
std::vector<std::vector<const STag*>> TagsByFrame(const std::vector<STag>& aTags)
{
    std::vector<std::vector<const STag*>> a(1);
    for (const STag& t : aTags)
    {
        if (t.nCode == 1)
        {
            a.emplace_back();
        }
        else
        {
            a.back().push_back(&t);
        }
    }
    if (a.back().empty())
    {
        a.pop_back();
    }
    return a;
}

QByteArray ExportMovie(CDocObj& doc)
{
    SSwfOptions options;
    options.pDocument = &doc;
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf");
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}
constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kVideoFrame = 61;
constexpr int kWidth = 64, kHeight = 48;

// A Screen Video object (lossless, so pictures compare by their pixels) whose source holds six
// pictures at 6 per second: a grey ramp with a bar moving over it.
CVideoObj* AddScreenVideo(CBrivoObj* pScene)
{
    auto* pVideo = new CVideoObj;
    pScene->AddChildTail(pVideo);
    auto* pSource = new CMediaObj;
    FlvFrameEncoder encoder;
    std::vector<uint8_t> aPixels(size_t(kWidth) * kHeight * 4);
    for (int i = 0; i < 6; ++i)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* p = &aPixels[size_t(y * kWidth + x) * 4];
                const bool bBar = x / 8 == i;
                p[0] = uint8_t(bBar ? 30 : 60 + y);
                p[1] = uint8_t(bBar ? 30 : 60 + x);
                p[2] = uint8_t(bBar ? 200 : 90);
                p[3] = 255;
            }
        }
        EXPECT_TRUE(encoder.EncodeScreenVideo(aPixels.data(), kWidth, kHeight, i == 0, 16, 16));
        const SharedByteArray& body = encoder.GetOutput();
        auto* pTag = new CFLVTag(body.GetSize(), body.GetData());
        pTag->m_nFlags = uint8_t((i == 0 ? 0x10 : 0x20) | 3);
        pTag->m_dTime = i / 6.0;
        pSource->m_aVideoTags.push_back(pTag);
    }
    pSource->m_dVideoDuration = 1.0;
    pSource->m_dFrameRate = 6;
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    pCore->m_nVideoCodec = 3;
    pCore->m_nBlockWidth = pCore->m_nBlockHeight = 16;
    pCore->m_crBackground = 0xFFFFFF;
    pVideo->AttachMediaCore(pCore);
    return pVideo;
}

CEffectObj* AddEffect(CVideoObj* pVideo, int nStart, int nCount)
{
    auto* e = new CEffectTransform(&pVideo->GetEffectList());
    e->SetStartFrame(nStart);
    e->SetFrameCount(nCount);
    pVideo->AddEffect(e);
    return e;
}

struct SMovie
{
    CDocObj doc;
    CSceneObj* pScene = nullptr;
    CVideoObj* pVideo = nullptr;
    SMovie()
    {
        CMovieSettings& s = doc.EditSettings();
        s.m_dFrameRate = 12;
        s.m_nSwfVersion = 6;
        pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("Video"));
        doc.AddChildTail(pScene);
        pVideo = AddScreenVideo(pScene);
    }
    MediaCache& Cache() { return *doc.GetMediaCache(); }
    MediaCacheObjVideo* Entry()
    {
        return dynamic_cast<MediaCacheObjVideo*>(
            Cache().FindEntry(MediaCacheObj::KIND_VIDEO, pVideo, pVideo->GetMediaCore()));
    }
};

struct SPicture
{
    int nFrame = 0;
    QByteArray body;             // after the stream id and the frame number
    std::vector<uint8_t> pixels; // decoded, blue, green, red, alpha
};

// The video's pictures in the movie, with the clip frame each is shown in.
std::vector<SPicture> ExportedPictures(CDocObj& doc, int* pnClipFrames = nullptr)
{
    const std::vector<STag> aTags = ReadMovieTags(ExportMovie(doc));
    const auto aSprites = TagsWithCode(aTags, kDefineSprite);
    if (aSprites.size() != 1)
    {
        ADD_FAILURE() << "clips: " << aSprites.size();
        return {};
    }
    if (pnClipFrames)
    {
        *pnClipFrames = U16(aSprites[0]->body, 2);
    }
    FlvFrameDecoder decoder;
    decoder.Init();
    std::vector<SPicture> a;
    const auto aFrames = TagsByFrame(aSprites[0]->aChildren);
    for (size_t f = 0; f < aFrames.size(); ++f)
    {
        for (const STag* t : aFrames[f])
        {
            if (t->nCode != kVideoFrame)
            {
                continue;
            }
            SPicture picture;
            picture.nFrame = int(f);
            picture.body = t->body.mid(4);
            EXPECT_EQ(int(U16(t->body, 2)), int(a.size()));
            const auto* p = reinterpret_cast<const uint8_t*>(picture.body.constData());
            EXPECT_TRUE(decoder.DecodeScreenVideo(p + 1, size_t(picture.body.size()) - 1, false));
            picture.pixels = decoder.GetScreenImage();
            a.push_back(std::move(picture));
        }
    }
    return a;
}

double MeanOfColours(const std::vector<uint8_t>& pixels)
{
    double d = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        d += pixels[i] + pixels[i + 1] + pixels[i + 2];
    }
    return pixels.empty() ? 0 : d / double(pixels.size() / 4 * 3);
}

bool IsOneColour(const std::vector<uint8_t>& pixels)
{
    for (size_t i = 4; i < pixels.size(); i += 4)
    {
        if (std::memcmp(&pixels[i], &pixels[0], 3) != 0)
        {
            return false;
        }
    }
    return !pixels.empty();
}
} // namespace

TEST(VideoObjEffects, EffectsChangeTheExportedPictures)
{
    SMovie plain;
    const std::vector<SPicture> aPlain = ExportedPictures(plain.doc);
    ASSERT_EQ(6u, aPlain.size());
    // Without video effects the source's pictures are carried as they are.
    for (size_t i = 0; i < aPlain.size(); ++i)
    {
        const CFLVTag& tag = *plain.pVideo->GetMediaCore()->GetMediaObj()->m_aVideoTags[i];
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(tag.m_data.GetData()), int(tag.m_data.GetSize())),
                  aPlain[i].body.mid(1));
    }
    const double dPlainMean = MeanOfColours(aPlain[0].pixels);

    const struct
    {
        const char* pszName;
        int nValue; // SEffectVideoValues index
        double dValue;
    } cases[] = {
        {"brightness", SEffectVideoValues::BRIGHTNESS, 0.5},
        {"darkness", SEffectVideoValues::BRIGHTNESS, -0.5},
        {"resolution 0", SEffectVideoValues::RESOLUTION, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie movie;
        CEffectObj* e = AddEffect(movie.pVideo, 0, 12);
        e->SetVideoValue(false, c.nValue, c.dValue);
        const std::vector<SPicture> a = ExportedPictures(movie.doc);
        ASSERT_EQ(aPlain.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(aPlain[i].nFrame, a[i].nFrame);
            EXPECT_NE(aPlain[i].pixels, a[i].pixels);
            if (c.nValue == SEffectVideoValues::RESOLUTION)
            {
                EXPECT_TRUE(IsOneColour(a[i].pixels));
            }
            else if (c.dValue > 0)
            {
                EXPECT_GT(MeanOfColours(a[i].pixels), dPlainMean + 20);
            }
            else
            {
                EXPECT_LT(MeanOfColours(a[i].pixels), dPlainMean - 20);
            }
        }
    }
}

namespace
{
constexpr uint16_t kPlaceObject2 = 26;

// The clip's placements on the movie's timeline, frame by frame.
struct SPlacement
{
    int nFrame = 0;
    swfread::SPlace place;
};

std::vector<SPlacement> ClipPlacements(CDocObj& doc)
{
    std::vector<SPlacement> a;
    const swfread::SMovie movie = swfread::ReadMovie(ExportMovie(doc));
    const auto aFrames = swfread::TagsByFrame(movie.aTags);
    for (size_t f = 0; f < aFrames.size(); ++f)
    {
        for (const swfread::STag* t : aFrames[f])
        {
            if (t->nCode == kPlaceObject2)
            {
                a.push_back({int(f), swfread::ReadPlaceObject2(t->body)});
            }
        }
    }
    return a;
}
} // namespace

// The clip plays its pictures by itself; the object's whole-object effects place, move and colour it
// on the movie's timeline from the first effect's frame, without placing it anew (which would start
// its pictures again).
TEST(VideoObjEffects, WholeObjectEffectsChangeThePlayingClip)
{
    const struct
    {
        const char* pszName;
        int nFadeStart;
        bool bMoveAfter;
    } cases[] = {
        {"fade in from frame 0", 0, false},
        {"fade in from frame 3", 3, false},
        {"fade in, then a move", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie movie;
        auto* pFade = new CEffectFade(false, &movie.pVideo->GetEffectList());
        pFade->SetStartFrame(c.nFadeStart);
        pFade->SetFrameCount(5);
        movie.pVideo->AddEffect(pFade);
        if (c.bMoveAfter)
        {
            CMatrix3 m;
            m.Translate(CDoublePoint(0, 2000));
            AddEffect(movie.pVideo, c.nFadeStart + 5, 10)->SetEndMatrix(m);
        }
        const std::vector<SPlacement> a = ClipPlacements(movie.doc);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(c.nFadeStart, a.front().nFrame);
        EXPECT_LT(a.front().place.nAlphaMultiplier, 64);
        int nLastAlpha = -1;
        for (const SPlacement& p : a)
        {
            SCOPED_TRACE(p.nFrame);
            EXPECT_EQ(&p == &a.front(), p.place.nCharacterId != 0);
            EXPECT_GE(p.place.nAlphaMultiplier, nLastAlpha);
            nLastAlpha = p.place.nAlphaMultiplier;
        }
        EXPECT_EQ(256, nLastAlpha);
        EXPECT_GE(a.back().nFrame, c.nFadeStart + (c.bMoveAfter ? 14 : 4));
    }
}

TEST(VideoObjEffects, RestartPlaysTheVideoAgainFromItsStart)
{
    // The video plays for frames 0 to 11; an effect at frame 12 restarts it, so the clip runs 24
    // frames and shows the six pictures twice, the first again at frame 12.
    SMovie movie;
    AddEffect(movie.pVideo, 0, 12);
    CEffectObj* pRestart = AddEffect(movie.pVideo, 12, 12);
    pRestart->SetVideoInt(0, 1);
    int nClipFrames = 0;
    const std::vector<SPicture> a = ExportedPictures(movie.doc, &nClipFrames);
    EXPECT_EQ(24, nClipFrames);
    ASSERT_EQ(12u, a.size());
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(i) * 2, a[i].nFrame);
        EXPECT_EQ(int(i) * 2 + 12, a[i + 6].nFrame);
        EXPECT_EQ(a[i].pixels, a[i + 6].pixels);
    }
    EXPECT_NE(a[5].pixels, a[6].pixels);
}

TEST(VideoObjEffects, GenerationsReuseTheCachedPicturesUntilTheEffectsChange)
{
    SMovie movie;
    CEffectObj* e = AddEffect(movie.pVideo, 0, 12);
    e->SetVideoValue(false, SEffectVideoValues::BRIGHTNESS, 0.25);
    const std::vector<SPicture> aFirst = ExportedPictures(movie.doc);
    ASSERT_EQ(6u, aFirst.size());
    MediaCacheObjVideo* pEntry = movie.Entry();
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(1, movie.Cache().GetCount());

    // The next generation writes the cached bytes: marked ones show.
    const MediaCacheObjVideoFrame* pFrame = pEntry->GetFrame(2);
    ASSERT_NE(nullptr, pFrame);
    ASSERT_EQ(1, pFrame->byValue2);
    SharedByteArray marked;
    const uint8_t aMark[] = {1, 2, 3};
    marked.Assign(aMark, 3);
    pEntry->SetVideoFrame(2, marked, pFrame->dTime, pFrame->nValue1, pFrame->nValue2, pFrame->byValue1, 1);
    {
        const std::vector<STag> aTags = ReadMovieTags(ExportMovie(movie.doc));
        const auto aSprites = TagsWithCode(aTags, kDefineSprite);
        ASSERT_EQ(1u, aSprites.size());
        const auto aVideoFrames = TagsWithCode(aSprites[0]->aChildren, kVideoFrame);
        ASSERT_EQ(6u, aVideoFrames.size());
        EXPECT_EQ(QByteArray("\x01\x02\x03", 3), aVideoFrames[1]->body.mid(5));
        EXPECT_EQ(pEntry, movie.Entry()); // taken, not made again
    }

    // Another brightness: encoded again, not the cached pictures.
    e->SetVideoValue(false, SEffectVideoValues::BRIGHTNESS, -0.25);
    const std::vector<SPicture> aSecond = ExportedPictures(movie.doc);
    ASSERT_EQ(aFirst.size(), aSecond.size());
    for (size_t i = 0; i < aFirst.size(); ++i)
    {
        EXPECT_LT(MeanOfColours(aSecond[i].pixels), MeanOfColours(aFirst[i].pixels) - 20) << i;
    }
    EXPECT_EQ(1, movie.Cache().GetCount());

    // A new frame rate empties the cache.
    movie.doc.SetFrameRate(15);
    EXPECT_EQ(0, movie.Cache().GetCount());
}

// Every undo state carries the cache's index: the entries no object uses any more are dropped when it
// is written; reading it keeps the entries it lists and binds them to the objects read.
TEST(VideoObjEffects, UndoStatesCarryTheCacheIndex)
{
    struct CCacheRecord : CObject
    {
        explicit CCacheRecord(CDocObj& d)
            : doc(d)
        {
        }
        void Serialize(CArchive& ar) override { doc.SerializeMediaCache(ar); }
        CDocObj& doc;
    };
    // Pictures the effects change are encoded, and cached.
    SMovie movie;
    AddEffect(movie.pVideo, 0, 12)->SetVideoValue(false, SEffectVideoValues::BRIGHTNESS, 0.25);
    ExportedPictures(movie.doc);
    MediaCacheObjVideo* pEntry = movie.Entry();
    ASSERT_NE(nullptr, pEntry);
    // An entry of an object that left the movie does not survive the writing.
    CVideoObj gone;
    movie.Cache().AddVideoEntry(&gone, movie.pVideo->GetMediaCore());
    ASSERT_EQ(2, movie.Cache().GetCount());
    CCacheRecord record(movie.doc);
    const std::vector<uint8_t> state = mediatest::StoreRecord(record);
    EXPECT_EQ(1, movie.Cache().GetCount());
    EXPECT_EQ(pEntry, movie.Entry());

    // An entry made after the state was written is dropped when it is read; the listed one stays.
    CVideoObj later;
    movie.Cache().AddVideoEntry(&later, movie.pVideo->GetMediaCore());
    mediatest::LoadRecord(record, state);
    EXPECT_EQ(1, movie.Cache().GetCount());
    EXPECT_EQ(pEntry, movie.Entry());

    // A state written before any encoding drops the pictures made since.
    SMovie fresh;
    AddEffect(fresh.pVideo, 0, 12)->SetVideoValue(false, SEffectVideoValues::BRIGHTNESS, 0.25);
    CCacheRecord freshRecord(fresh.doc);
    const std::vector<uint8_t> empty = mediatest::StoreRecord(freshRecord);
    ExportedPictures(fresh.doc);
    ASSERT_EQ(1, fresh.Cache().GetCount());
    mediatest::LoadRecord(freshRecord, empty);
    EXPECT_EQ(0, fresh.Cache().GetCount());

    // Dropping the object's own video (its content changed) removes its entry.
    movie.doc.DropCachedMediaOf(movie.pVideo, MediaCacheObj::KIND_VIDEO);
    EXPECT_EQ(nullptr, movie.Entry());
}
