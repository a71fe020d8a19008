// Media streams in generated movies: the sound of the audio objects nothing addresses is mixed into the
// main timeline's stream sound; a targetable audio object and a video object become clips of their own
// that carry their stream sound and, for video, the VideoFrame tags of their pictures.
#include <algorithm>
#include <cstring>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "effects/WholeObjectEffects.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/host/FrameRenderer.h"
#include "swf/writer/Swf.h"

using namespace symswf;
using swfread::U16;

namespace
{
constexpr uint16_t kSoundStreamHead2 = 45;
constexpr uint16_t kSoundStreamBlock = 19;
constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kDefineVideoStream = 60;
constexpr uint16_t kVideoFrame = 61;
constexpr uint16_t kPlaceObject2 = 26;

// nFrames of a ramp that never repeats within a second, mono at 11025 Hz.
std::vector<int16_t> Ramp(int nFrames)
{
    std::vector<int16_t> a(static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i)
    {
        a[size_t(i)] = int16_t((i * 7) % 30000 - 15000);
    }
    return a;
}

CAudioObj* AddAudio(CBrivoObj* pScene, const std::vector<int16_t>& aSamples)
{
    auto* pAudio = new CAudioObj;
    pScene->AddChildTail(pAudio);
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    pCore->SetMediaObj(pSource);
    pAudio->AttachMediaCore(pCore);
    return pAudio;
}

// A video object whose source holds nPictures pictures of 64 x 48 at 6 per second (a moving bar), the
// first a keyframe, in H.263 (codec 2) or Screen Video (codec 3); their bodies go to aBodies.
CVideoObj* AddVideo(CBrivoObj* pScene, int nPictures, std::vector<QByteArray>& aBodies, int nCodec = 2)
{
    auto* pVideo = new CVideoObj;
    pScene->AddChildTail(pVideo);
    auto* pSource = new CMediaObj;
    FlvFrameEncoder encoder;
    EXPECT_TRUE(encoder.Open(2, 64, 48, nPictures, -nPictures, 1 / 6.0, 80, 0, 0, 0));
    std::vector<uint8_t> aPixels(64 * 48 * 4);
    for (int i = 0; i < nPictures; ++i)
    {
        for (int y = 0; y < 48; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                uint8_t* p = &aPixels[size_t(y * 64 + x) * 4];
                const bool bBar = x / 8 == i;
                p[0] = bBar ? 40 : 200;
                p[1] = uint8_t(y * 4);
                p[2] = bBar ? 220 : 60;
                p[3] = 255;
            }
        }
        if (nCodec == 3)
        {
            EXPECT_TRUE(encoder.EncodeScreenVideo(aPixels.data(), 64, 48, i == 0, 16, 16));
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
        aBodies.emplace_back(reinterpret_cast<const char*>(body.GetData()), int(body.GetSize()));
    }
    pSource->m_dVideoDuration = nPictures / 6.0;
    pSource->m_dFrameRate = 6;
    auto* pCore = new CMediaCore;
    pCore->SetMediaObj(pSource);
    pCore->m_nVideoCodec = uint8_t(nCodec);
    pVideo->AttachMediaCore(pCore);
    return pVideo;
}

// 12 frames per second, the soundtrack uncompressed at 11025 Hz mono.
void SetUpMovie(CBrivoDoc& app)
{
    CMovieSettings& s = app.GetDocObj()->EditSettings();
    s.m_dFrameRate = 12;
    s.m_nSwfVersion = 6;
    s.m_nSoundCompression = CMediaCore::COMPRESSION_PCM;
    s.m_nSoundSampleRate = 2;
    s.m_nSoundChannels = 1;
}

// The source's samples that the blocks of nFrames frames carry at 12 frames per second: each frame
// those due by its end in whole samples, 918 + floor(11025 x f / 12) by the end of frame f, so the
// last fraction of a sample is left out.
std::vector<int16_t> Carried(const std::vector<int16_t>& aSource, int nFrames)
{
    const size_t n = size_t(918 + (11025 * (nFrames - 1)) / 12);
    return std::vector<int16_t>(aSource.begin(), aSource.begin() + std::min(n, aSource.size()));
}

// The samples of the PCM stream blocks of a tag list, in order, and the number of blocks per frame.
std::vector<int16_t> BlockSamples(const std::vector<swfread::STag>& aTags, std::vector<int>* pBlocksPerFrame)
{
    std::vector<int16_t> a;
    for (const auto& frame : swfread::TagsByFrame(aTags))
    {
        int nBlocks = 0;
        for (const swfread::STag* t : frame)
        {
            if (t->nCode != kSoundStreamBlock)
            {
                continue;
            }
            ++nBlocks;
            const size_t n = size_t(t->body.size()) / 2;
            const size_t nAt = a.size();
            a.resize(nAt + n);
            std::memcpy(a.data() + nAt, t->body.constData(), n * 2);
        }
        if (pBlocksPerFrame)
        {
            pBlocksPerFrame->push_back(nBlocks);
        }
    }
    return a;
}
// How a video's pictures get into the movie: the source's codec, and the codec and size (percent) the
// character asks for. The first two are carried as they are; the others are encoded again.
struct SVideoCase
{
    int nSourceCodec;
    int nCodec;
    int nPercent;
};
constexpr SVideoCase kVideoCases[] = {{2, 2, 100}, {3, 3, 100}, {2, 3, 100}, {3, 2, 50}};

// A movie of 200 x 150 pixels whose only object is the video of AddVideo (six pictures of 64 x 48, a
// picture every second frame) centred on (100, 75); its scene is the one open.
CSceneObj* SetUpVideoMovie(CBrivoDoc& app, const SVideoCase& c)
{
    SetUpMovie(app);
    app.GetDocObj()->EditSettings().m_stageSize = CDoublePoint(200, 150);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Video"));
    app.GetDocObj()->SelectOnlyChild(pScene);
    std::vector<QByteArray> aBodies;
    CVideoObj* pVideo = AddVideo(pScene, 6, aBodies, c.nSourceCodec);
    CMediaCore* pCore = pVideo->GetMediaCore();
    pCore->m_nVideoCodec = uint8_t(c.nCodec);
    pCore->m_nBlockWidth = pCore->m_nBlockHeight = 16;
    pCore->m_nFrameWidthPercent = pCore->m_nFrameHeightPercent = c.nPercent;
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(2000, 1500));
    pVideo->SetLocalMatrix(at);
    return pScene;
}

QByteArray VideoMovie(const SVideoCase& c)
{
    CBrivoDoc app;
    SetUpVideoMovie(app, c);
    return ExportMovie(app);
}

// Frames 1 to nFrames as our player plays and draws them (the video clip runs on while the main
// timeline's one frame stays).
std::vector<QImage> OurFrames(const QByteArray& movie, int nFrames)
{
    CSwfFrameSequence sequence;
    QString strError;
    EXPECT_TRUE(sequence.Open(movie, 1.0, QString(), true, &strError)) << strError.toStdString();
    std::vector<QImage> a;
    for (int i = 0; i < nFrames; ++i)
    {
        if (i > 0)
        {
            sequence.Next();
        }
        a.push_back(sequence.Render().convertToFormat(QImage::Format_RGB32));
    }
    return a;
}

// The bar of picture i stands over columns 8i..8i+7 of the video of VideoMovie, whose top-left corner
// is at (68, 51).
void ExpectPictureShown(const QImage& frame, int nPicture)
{
    for (int nColumn = 0; nColumn < 6; ++nColumn)
    {
        const QColor c(frame.pixel(68 + 8 * nColumn + 4, 75));
        if (nColumn == nPicture)
        {
            EXPECT_GT(c.red(), c.blue() + 80) << "column " << nColumn;
        }
        else
        {
            EXPECT_GT(c.blue(), c.red() + 80) << "column " << nColumn;
        }
    }
}
} // namespace

TEST(MediaStreamSwf, SoundOfAPlacedStreamIsTheMoviesStreamSound)
{
    CBrivoDoc app;
    SetUpMovie(app);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Sound"));
    const std::vector<int16_t> aSource = Ramp(11025); // one second: 12 frames
    AddAudio(pScene, aSource);
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_EQ(m.nFrames, 12);
    const auto aHeads = swfread::TagsWithCode(m.aTags, kSoundStreamHead2);
    ASSERT_EQ(aHeads.size(), 1u);
    // Playback and stream: 11025 Hz (1), 16 bits, mono; PCM (3); 918 samples a frame (11025 / 12).
    const QByteArray head = aHeads[0]->body;
    ASSERT_EQ(head.size(), 4);
    EXPECT_EQ(uint8_t(head[0]), 0x06);
    EXPECT_EQ(uint8_t(head[1]), 0x36);
    EXPECT_EQ(uint8_t(head[2]) | (uint8_t(head[3]) << 8), 918);
    const auto aFrame0 = swfread::TagsByFrame(m.aTags)[0];
    EXPECT_EQ(swfread::TagsWithCode(m.aTags, kSoundStreamHead2)[0],
              *std::find_if(aFrame0.begin(), aFrame0.end(),
                            [](const swfread::STag* t) { return t->nCode == kSoundStreamHead2; }));
    // One block in every frame, and together they hold the sound unchanged.
    std::vector<int> aBlocks;
    EXPECT_EQ(BlockSamples(m.aTags, &aBlocks), Carried(aSource, 12));
    EXPECT_EQ(aBlocks, std::vector<int>(12, 1));
}

TEST(MediaStreamSwf, EffectsStartTheSoundAndSetItsVolume)
{
    // The stream's first effect starts at frame 3 and fades the sound out over frames 3 to 5 (three
    // frames: from full to two thirds, from two thirds to one third, from one third to silence). The
    // effect does not move the sound, so the scene runs on to the sound's end (frame 14); the frames
    // after the fade carry no blocks.
    CBrivoDoc app;
    SetUpMovie(app);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Sound"));
    const std::vector<int16_t> aSource(11025, 8000);
    CAudioObj* pAudio = AddAudio(pScene, aSource);
    auto* pFade = new CEffectTransform(&pAudio->GetEffectList());
    pFade->SetStartFrame(3);
    pFade->SetFrameCount(3);
    pFade->SetAudioLevel(0, 1.0);
    pFade->SetAudioLevel(1, 1.0);
    pFade->SetAudioLevel(2, 0.0);
    pFade->SetAudioLevel(3, 0.0);
    pAudio->AddEffect(pFade);
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    std::vector<int> aBlocks;
    const std::vector<int16_t> a = BlockSamples(m.aTags, &aBlocks);
    EXPECT_EQ(m.nFrames, 15);
    EXPECT_EQ(aBlocks, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(a.size(), 918u * 2 + 919u); // the samples due by each frame's end
    // Within a frame the gain moves from the level at the frame's beginning towards the one at its
    // end in n + 1 steps: frame 3 begins at full volume, frame 4 at two thirds, frame 5 at one third,
    // and frame 5 ends all but silent.
    EXPECT_EQ(a[0], 8000);
    EXPECT_LT(a[917], 8000 * 2 / 3 + 10);
    EXPECT_GT(a[917], 8000 * 2 / 3);
    EXPECT_EQ(a[918], 5333);
    EXPECT_EQ(a[1836], 2667);
    EXPECT_GT(a[2754], 0);
    EXPECT_LT(a[2754], 10);
}

// A Play effect starts the sound at its frame and lasts as long as the sound: the scene runs to the
// end of it, and each frame from the Play's start carries its block.
TEST(MediaStreamSwf, PlayEffectStartsTheSoundForItsLength)
{
    CBrivoDoc app;
    SetUpMovie(app);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Sound"));
    const std::vector<int16_t> aSource = Ramp(11025);
    CAudioObj* pAudio = AddAudio(pScene, aSource);
    auto* pPlay = new CEffectSoundPlay(&pAudio->GetEffectList());
    pPlay->SetStartFrame(6);
    pAudio->AddEffect(pPlay);
    pPlay->RefreshTiming();
    ASSERT_EQ(pPlay->GetFrameCount(), 12);
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_EQ(m.nFrames, 18);
    std::vector<int> aBlocks;
    EXPECT_EQ(BlockSamples(m.aTags, &aBlocks), Carried(aSource, 12));
    std::vector<int> aExpected(18, 1);
    std::fill(aExpected.begin(), aExpected.begin() + 6, 0);
    EXPECT_EQ(aBlocks, aExpected);
}

TEST(MediaStreamSwf, TargetableStreamIsAClipWithItsOwnStream)
{
    CBrivoDoc app;
    SetUpMovie(app);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Sound"));
    const std::vector<int16_t> aSource = Ramp(5512); // just under half a second: 6 frames
    CAudioObj* pAudio = AddAudio(pScene, aSource);
    pAudio->SetNameRaw(QStringLiteral("voice"));
    pAudio->SetTargetable(true);
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    EXPECT_TRUE(swfread::TagsWithCode(m.aTags, kSoundStreamHead2).empty());
    const auto aSprites = swfread::TagsWithCode(m.aTags, kDefineSprite);
    ASSERT_EQ(aSprites.size(), 1u);
    const swfread::STag& sprite = *aSprites[0];
    EXPECT_EQ(uint8_t(sprite.body[2]) | (uint8_t(sprite.body[3]) << 8), 6); // frame count
    EXPECT_EQ(swfread::TagsWithCode(sprite.aChildren, kSoundStreamHead2).size(), 1u);
    EXPECT_EQ(BlockSamples(sprite.aChildren, nullptr), Carried(aSource, 6));
    const std::vector<QString> aPlaced = swfread::PlacedNames(m.aTags);
    ASSERT_EQ(aPlaced.size(), 1u);
    EXPECT_TRUE(aPlaced[0].startsWith(QStringLiteral("voice@"))) << aPlaced[0].toStdString();
}

TEST(MediaStreamSwf, VideoIsAClipThatShowsEachPictureWhenItIsDue)
{
    // Six pictures at 6 per second in a movie at 12: a picture every second frame, the clip 12 frames
    // long and stopped at its end, the stream defined before it with the source's pictures unchanged.
    CBrivoDoc app;
    SetUpMovie(app);
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Video"));
    std::vector<QByteArray> aBodies;
    CVideoObj* pVideo = AddVideo(pScene, 6, aBodies);
    EXPECT_EQ(pVideo->GetVideoFrameSize(), CDoublePoint(64, 48));
    // Centred on the object's origin, in twips.
    const CDoubleRect bounds = pVideo->ComputeBounds(0, false);
    EXPECT_EQ(bounds.GetTopLeft(), CDoublePoint(-640, -480));
    EXPECT_EQ(bounds.GetBottomRight(), CDoublePoint(640, 480));
    const swfread::SMovie m = swfread::ReadMovie(ExportMovie(app));
    ASSERT_TRUE(m.bOk);
    const auto aStreams = swfread::TagsWithCode(m.aTags, kDefineVideoStream);
    ASSERT_EQ(aStreams.size(), 1u);
    const QByteArray head = aStreams[0]->body;
    ASSERT_EQ(head.size(), 10);
    const uint16_t nStreamId = U16(head, 0);
    EXPECT_EQ(U16(head, 2), 6);  // NumFrames
    EXPECT_EQ(U16(head, 4), 64); // width
    EXPECT_EQ(U16(head, 6), 48); // height
    EXPECT_EQ(uint8_t(head[9]), 2);
    const auto aSprites = swfread::TagsWithCode(m.aTags, kDefineSprite);
    ASSERT_EQ(aSprites.size(), 1u);
    EXPECT_EQ(U16(aSprites[0]->body, 2), 12);
    const auto aFrames = swfread::TagsByFrame(aSprites[0]->aChildren);
    ASSERT_EQ(aFrames.size(), 12u);
    FlvFrameDecoder decoder;
    decoder.Init();
    int nNext = 0;
    for (size_t f = 0; f < aFrames.size(); ++f)
    {
        SCOPED_TRACE(f);
        std::vector<const swfread::STag*> aPictures, aPlaces;
        for (const swfread::STag* t : aFrames[f])
        {
            if (t->nCode == kVideoFrame)
            {
                aPictures.push_back(t);
            }
            else if (t->nCode == kPlaceObject2)
            {
                aPlaces.push_back(t);
            }
        }
        ASSERT_EQ(aPictures.size(), f % 2 == 0 ? 1u : 0u);
        EXPECT_EQ(aPlaces.size(), aPictures.size());
        if (aPictures.empty())
        {
            continue;
        }
        const QByteArray& body = aPictures[0]->body;
        EXPECT_EQ(U16(body, 0), nStreamId);
        EXPECT_EQ(U16(body, 2), nNext);
        EXPECT_EQ(body.mid(4), aBodies[size_t(nNext)]);
        const QByteArray picture = body.mid(4);
        EXPECT_TRUE(decoder.DecodeH263(reinterpret_cast<const uint8_t*>(picture.constData()),
                                       size_t(picture.size()), false));
        EXPECT_EQ(decoder.GetWidth(), 64);
        ++nNext;
    }
    EXPECT_EQ(nNext, 6);
}

// Every kind in one movie, played by the independent player: it must accept the stream sound of the
// main timeline and of a clip, and the video stream.
TEST(MediaStreamSwfOracle, MovieWithStreamSoundAndVideoIsAccepted)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    SetUpMovie(app);
    app.GetDocObj()->EditSettings().m_nSoundCompression = CMediaCore::COMPRESSION_ADPCM;
    CSceneObj* pScene = AddScene(app.GetDocObj(), QStringLiteral("Sound"));
    AddAudio(pScene, Ramp(11025));
    CAudioObj* pVoice = AddAudio(pScene, Ramp(5512));
    pVoice->SetNameRaw(QStringLiteral("voice"));
    pVoice->SetTargetable(true);
    std::vector<QByteArray> aBodies;
    CVideoObj* pVideo = AddVideo(pScene, 6, aBodies);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(2000, 2000));
    pVideo->SetLocalMatrix(at);
    const QByteArray movie = ExportMovie(app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult check =
        bztest::RunOracle(QStringLiteral("check"), movie, {QStringLiteral("--frames"), QStringLiteral("12")});
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
}

// Our player shows the picture a frame's placement names, at whatever size it was encoded.
TEST(MediaStreamSwf, OurPlayerShowsThePictureOfEachFrame)
{
    for (const SVideoCase& c : kVideoCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.nSourceCodec << " as " << c.nCodec << " at " << c.nPercent << "%");
        const QByteArray movie = VideoMovie(c);
        ASSERT_FALSE(movie.isEmpty());
        const std::vector<QImage> aFrames = OurFrames(movie, 12);
        for (int nPicture = 0; nPicture < 6; ++nPicture)
        {
            SCOPED_TRACE(nPicture);
            const QImage& frame = aFrames[size_t(2 * nPicture)];
            ASSERT_EQ(frame.size(), QSize(200, 150));
            ExpectPictureShown(frame, nPicture);
            // Outside the video the stage shows.
            EXPECT_EQ(QColor(frame.pixel(20, 20)), QColor(Qt::white));
        }
    }
}

// The stage shows the picture due at the frame being edited, as the movie does when it gets there: a
// picture every second frame, the last one past the video's end.
TEST(MediaStreamSwf, StageShowsThePictureDueAtTheEditedFrame)
{
    for (const SVideoCase& c : kVideoCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.nSourceCodec << " as " << c.nCodec << " at " << c.nPercent << "%");
        CBrivoDoc app;
        CSceneObj* pScene = SetUpVideoMovie(app, c);
        CDocObj* pDocObj = app.GetDocObj();
        ASSERT_EQ(pDocObj->GetOpenTimelineContainer(), pScene);
        for (const int nFrame : {0, 1, 2, 5, 7, 10, 11, 30})
        {
            SCOPED_TRACE(nFrame);
            SetTimelineCurrentFrame(pScene, nFrame);
            const int aHostValues[4] = {0, 0, 0, 0};
            CSwf swf(pDocObj, pScene, pScene, aHostValues, false);
            ASSERT_TRUE(swf.GetResult());
            const std::vector<QImage> aShown = OurFrames(swf.GetMovieBytes(), 1);
            ASSERT_EQ(aShown.size(), 1u);
            const QImage& frame = aShown[0];
            ASSERT_EQ(frame.size(), QSize(200, 150));
            const int nPicture = std::min(nFrame / 2, 5);
            ExpectPictureShown(frame, nPicture);
        }
    }
}

// The independent player draws the same pictures at the same places, in either codec, carried or
// encoded again: at every frame, at most 2% of the pixels differ visibly.
TEST(MediaStreamSwfOracle, VideoFramesRenderAsInOurPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const SVideoCase& c : kVideoCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.nSourceCodec << " as " << c.nCodec << " at " << c.nPercent << "%");
        const QByteArray movie = VideoMovie(c);
        ASSERT_FALSE(movie.isEmpty());
        QTemporaryDir dir;
        const bztest::SOracleResult result = bztest::RunOracle(
            QStringLiteral("render"), movie,
            {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), QStringLiteral("1-12")});
        ASSERT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
        const std::vector<QImage> aOurs = OurFrames(movie, 12);
        for (int nFrame = 1; nFrame <= 12; ++nFrame)
        {
            SCOPED_TRACE(nFrame);
            const QImage theirs = QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(nFrame)))
                                      .convertToFormat(QImage::Format_RGB32);
            const QImage& ours = aOurs[size_t(nFrame - 1)];
            ASSERT_EQ(theirs.size(), ours.size());
            int nDiffering = 0;
            for (int y = 0; y < ours.height(); ++y)
            {
                for (int x = 0; x < ours.width(); ++x)
                {
                    const QColor a(ours.pixel(x, y)), b(theirs.pixel(x, y));
                    if (std::abs(a.red() - b.red()) > 24 || std::abs(a.green() - b.green()) > 24 ||
                        std::abs(a.blue() - b.blue()) > 24)
                    {
                        ++nDiffering;
                    }
                }
            }
            EXPECT_LE(nDiffering, ours.width() * ours.height() * 2 / 100);
        }
    }
}

// FFmpeg's SWF reader takes the video streams a movie defines and names their codec, in either codec
// (it does not look into clips, where our pictures are, so it learns no picture size).
TEST(MediaStreamSwf, FfprobeReadsTheVideoStream)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
    {
        GTEST_SKIP() << "ffprobe is not installed";
    }
    const std::pair<SVideoCase, const char*> cases[] = {{{2, 2, 100}, "flv1"}, {{2, 3, 50}, "flashsv"}};
    for (const auto& [c, pszCodec] : cases)
    {
        SCOPED_TRACE(pszCodec);
        QTemporaryDir dir;
        const QString strPath = dir.filePath(QStringLiteral("video.swf"));
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(VideoMovie(c));
        file.close();
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_name"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                     strPath});
        ASSERT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        const QString strOut = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        EXPECT_EQ(strOut.toStdString(), pszCodec);
    }
}
