#include "media/MediaStreamObj.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/Matrix3.h"
#include "media/MediaObj.h"
#include "media/VideoObj.h"
#include "media/flv/FlvTag.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"

namespace
{
std::vector<uint8_t> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    return file.GetBytes();
}

// A character whose source holds one second of a tone at 11025 Hz, mono.
CMediaCore* ToneCore()
{
    auto* pCore = new CMediaCore;
    const std::vector<int16_t> a = mediatest::TestSignal(11025, 1, 11025);
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(a.data(), 11025, 11025, 1);
    pCore->SetMediaObj(pSource);
    pCore->m_nCompression = CMediaCore::COMPRESSION_ADPCM;
    pCore->m_nQuality = 55;
    return pCore;
}

// The record of a stream of an older schema: the symbol's record, the stream's fields as that schema
// laid them out, and the audio object's schema byte.
std::vector<uint8_t> OldRecord(unsigned nSchema, CMediaCore* pCore, const QString& strName)
{
    return Store(
        [&](CArchive& ar)
        {
            CSymbolObj symbol;
            symbol.Serialize(ar);
            ar << uint8_t(nSchema);
            if (nSchema < 2)
            {
                ar << strName;
            }
            if (nSchema >= 1)
            {
                ar << int32_t(0);
            }
            if (nSchema >= 2)
            {
                ar.WriteObject(pCore);
            }
            if (nSchema >= 3)
            {
                // flags, video codec, -, -, quality, -, encoder level, deep motion, block width, height
                for (uint8_t b : {uint8_t(1), uint8_t(3), uint8_t(9), uint8_t(9), uint8_t(70), uint8_t(9),
                                  uint8_t(2), uint8_t(1), uint8_t(32), uint8_t(48)})
                {
                    ar << b;
                }
            }
            if (nSchema >= 4)
            {
                ar << int16_t(45);
            }
            if (nSchema >= 5)
            {
                ar << uint32_t(0x00123456);
            }
            ar << uint8_t(1);
        });
}
} // namespace

TEST(MediaStreamObj, AudioObjectKeepsItsCharacterAndNameThroughItsRecord)
{
    CAudioObj stream;
    stream.SetNameRaw(QStringLiteral("Tune"));
    stream.AttachMediaCore(ToneCore());
    stream.SetMediaName(QStringLiteral("tone.wav")); // outside a document the name is kept as it is
    const std::vector<uint8_t> bytes = Store([&](CArchive& ar) { ar.WriteObject(&stream); });

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CAudioObj> pLoaded(ar.ReadObjectOf<CAudioObj>());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetName(), QStringLiteral("Tune"));
    EXPECT_EQ(pLoaded->GetMediaName(), QStringLiteral("tone.wav"));
    const CMediaCore* pCore = pLoaded->GetMediaCore();
    ASSERT_NE(pCore, nullptr);
    EXPECT_TRUE(pCore->IsSameSettings(*stream.GetMediaCore()));
    EXPECT_TRUE(pCore->GetMediaObj()->IsSameMedia(*stream.GetMediaCore()->GetMediaObj()));
    EXPECT_TRUE(pLoaded->HasSound());
    EXPECT_TRUE(pLoaded->IsAudio());
    EXPECT_EQ(pLoaded->GetTypeName(), QStringLiteral("soundtrack"));
    // One second at 12 frames per second; 12.5 frames at 12.5.
    EXPECT_EQ(pLoaded->GetAudioFrames(12.0), 12);
    EXPECT_EQ(pLoaded->GetAudioFrames(12.5), 13);
    EXPECT_EQ(pLoaded->GetVideoFrames(12.0), 0);
}

TEST(MediaStreamObj, ReadsTheRecordsOfEveryOlderSchema)
{
    for (unsigned nSchema : {0u, 1u, 2u, 3u, 4u, 5u, 7u})
    {
        SCOPED_TRACE(nSchema);
        CMediaCore* pCore = ToneCore();
        pCore->m_nStreams = 3;
        std::vector<uint8_t> bytes;
        if (nSchema >= 6)
        {
            CAudioObj current;
            current.AttachMediaCore(pCore);
            bytes = mediatest::StoreRecord(current);
        }
        else
        {
            bytes = OldRecord(nSchema, pCore, QStringLiteral("Old name"));
            delete pCore;
        }
        CAudioObj loaded;
        mediatest::LoadRecord(loaded, bytes);
        if (nSchema < 2)
        {
            // The name named a library item of the time; the media stays empty.
            EXPECT_EQ(loaded.GetName(), QStringLiteral("Old name"));
            EXPECT_EQ(loaded.GetMediaCore(), nullptr);
            continue;
        }
        const CMediaCore* p = loaded.GetMediaCore();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(loaded.HasSound());
        EXPECT_TRUE(loaded.GetMediaName().isEmpty());
        if (nSchema >= 3 && nSchema < 6)
        {
            EXPECT_EQ(p->m_nStreams, 1);
            EXPECT_EQ(p->m_nVideoCodec, 3);
            EXPECT_EQ(p->m_nQuality, 70);
            EXPECT_EQ(p->m_nEncoderLevel, 2);
            EXPECT_TRUE(p->m_bDeepMotion);
            EXPECT_EQ(p->m_nBlockWidth, 32);
            EXPECT_EQ(p->m_nBlockHeight, 48);
        }
        else
        {
            EXPECT_EQ(p->m_nQuality, 55);
        }
        // 45 frames at 30 per second; white before the colour was stored.
        EXPECT_DOUBLE_EQ(p->m_dKeyframeInterval, nSchema >= 4 && nSchema < 6 ? 1.5 : 1.0);
        EXPECT_EQ(p->m_crBackground, nSchema == 5 ? 0x00123456u : 0xFFFFFFu);
    }
}

TEST(MediaStreamObj, RefusesNewerAndCutRecords)
{
    CAudioObj stream;
    stream.AttachMediaCore(ToneCore());
    std::vector<uint8_t> bytes = mediatest::StoreRecord(stream);
    {
        // The records of a stream with and without media part at the character, which follows the
        // stream's schema byte and a 32-bit 0.
        CAudioObj empty;
        const std::vector<uint8_t> other = mediatest::StoreRecord(empty);
        const size_t nCommon = size_t(
            std::mismatch(bytes.begin(), bytes.end(), other.begin(), other.end()).first - bytes.begin());
        ASSERT_GE(nCommon, 5u);
        std::vector<uint8_t> newer = bytes;
        ASSERT_EQ(newer[nCommon - 5], CMediaStreamObj::kSchema);
        newer[nCommon - 5] = CMediaStreamObj::kSchema + 1;
        bztest::CRecordingMessageService messages;
        CAudioObj loaded;
        EXPECT_THROW(mediatest::LoadRecord(loaded, newer), CException);
    }
    // Without the audio object's own schema byte the record ends early.
    bytes.pop_back();
    CAudioObj loaded;
    EXPECT_THROW(mediatest::LoadRecord(loaded, bytes), CArchiveException);
}

TEST(MediaStreamObj, VolumeFollowsTheAudioLevelsOfTheEffects)
{
    // Frames 0-9 unchanged; 10-19 a fade from full to silence on both sides; 25-29 the left side
    // jumps back to half while the right keeps its level (a level below 0 keeps the one in force);
    // 30-31 both sides start where they are told, the left keeping its start level to the end (-1)
    // and the right returning to the level in force before the effect (-2).
    {
        CAudioObj stream;
        auto* pFade = new CEffectTransform(&stream.GetEffectList());
        pFade->SetStartFrame(10);
        pFade->SetFrameCount(10);
        for (int i = 0; i < 4; ++i)
        {
            pFade->SetAudioLevel(i, i < 2 ? 1.0 : 0.0);
        }
        stream.AddEffect(pFade);
        auto* pJump = new CEffectTransform(&stream.GetEffectList());
        pJump->SetStartFrame(25);
        pJump->SetFrameCount(5);
        pJump->SetAudioLevel(0, 0.5);
        pJump->SetAudioLevel(2, 0.5);
        stream.AddEffect(pJump);
        auto* pBack = new CEffectTransform(&stream.GetEffectList());
        pBack->SetStartFrame(30);
        pBack->SetFrameCount(2);
        pBack->SetAudioLevel(0, 0.25);
        pBack->SetAudioLevel(1, 0.75);
        pBack->SetAudioLevel(3, -2.0);
        stream.AddEffect(pBack);
        // The levels at the beginning and at the end of each frame, left then right.
        const struct
        {
            int nFrame;
            double adStart[2], adEnd[2];
        } aCases[] = {{0, {1.0, 1.0}, {1.0, 1.0}},       {9, {1.0, 1.0}, {1.0, 1.0}},
                      {10, {1.0, 1.0}, {0.9, 0.9}},      {15, {0.5, 0.5}, {0.4, 0.4}},
                      {19, {0.1, 0.1}, {0.0, 0.0}},      {20, {0.0, 0.0}, {0.0, 0.0}},
                      {24, {0.0, 0.0}, {0.0, 0.0}},      {25, {0.5, 0.0}, {0.5, 0.0}},
                      {30, {0.25, 0.75}, {0.25, 0.375}}, {31, {0.25, 0.375}, {0.25, 0.0}},
                      {40, {0.25, 0.0}, {0.25, 0.0}}};
        for (const auto& c : aCases)
        {
            SCOPED_TRACE(c.nFrame);
            double adStart[2] = {-1, -1}, adEnd[2] = {-1, -1};
            stream.GetVolumeAt(c.nFrame, adStart, adEnd);
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_NEAR(c.adStart[i], adStart[i], 1e-12);
                EXPECT_NEAR(c.adEnd[i], adEnd[i], 1e-12);
            }
        }
        EXPECT_EQ(stream.GetPlayStartFrame(), 10);
    }
    // The effects end with their object, through the deferred deletions.
    CBrivoObj::FlushPendingDeletes();
}

// A fade out from full volume to silence starting at frame 5, as long and as eased as each case
// asks: frame f of n begins at progress f / n and ends at (f + 1) / n along the audio easing, so the
// first frame begins at full volume and the last one ends silent, whatever the length.
TEST(MediaStreamObj, VolumeRunsAlongTheAudioEasingFromTheFirstFramesBeginningToTheLastFramesEnd)
{
    struct SCase
    {
        const char* pszName;
        int nLength;
        double dAmount;
        bool bEaseIn, bEaseOut;
        int nFrame;              // of the effect (0 its first frame)
        double dAtStart, dAtEnd; // the level at the frame's beginning and end
    };
    const SCase aCases[] = {
        {"one frame", 1, 0, false, false, 0, 1.0, 0.0},
        {"first of four", 4, 0, false, false, 0, 1.0, 0.75},
        {"last of four", 4, 0, false, false, 3, 0.25, 0.0},
        {"before the effect", 4, 0, false, false, -1, 1.0, 1.0},
        {"after the effect", 4, 0, false, false, 4, 0.0, 0.0},
        {"ease in, second of four", 4, 2, true, false, 1, 1.0 - 0.0625, 0.75},
        {"ease in, last of four", 4, 2, true, false, 3, 1.0 - 0.5625, 0.0},
        {"ease out, first of four", 4, 2, false, true, 0, 1.0, 0.5625},
        {"ease in and out, second of four", 4, 2, true, true, 1, 0.875, 0.5},
        {"ease in and out, third of four", 4, 2, true, true, 2, 0.5, 0.125},
        {"strong ease in, middle of eight", 8, 8, true, false, 4, 1.0 - std::pow(0.5, 16),
         1.0 - std::pow(0.625, 16)},
        {"an easing that starts fast", 4, -2, true, false, 0, 1.0, 0.5},
        {"ease in beyond its range stays full", 4, 40, true, false, 3, 1.0, 1.0},
    };
    constexpr int kStart = 5;
    constexpr int kAudio = SEffectEasing::CHANNEL_AUDIO;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CAudioObj stream;
        auto* pFade = new CEffectTransform(&stream.GetEffectList());
        pFade->SetStartFrame(kStart);
        pFade->SetFrameCount(c.nLength);
        for (int i = 0; i < 4; ++i)
        {
            pFade->SetAudioLevel(i, i < 2 ? 1.0 : 0.0);
        }
        pFade->Easing().m_aAmount[kAudio] = c.dAmount;
        pFade->Easing().m_abEaseIn[kAudio] = c.bEaseIn;
        pFade->Easing().m_abEaseOut[kAudio] = c.bEaseOut;
        stream.AddEffect(pFade);
        double adStart[2] = {-1, -1}, adEnd[2] = {-1, -1};
        stream.GetVolumeAt(kStart + c.nFrame, adStart, adEnd);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(c.dAtStart, adStart[i], 1e-12);
            EXPECT_NEAR(c.dAtEnd, adEnd[i], 1e-12);
        }
    }
    CBrivoObj::FlushPendingDeletes();
}

TEST(MediaStreamObj, VideoObjectKeepsItsStreamingFlagFromSchemaTwo)
{
    CVideoObj fresh;
    EXPECT_TRUE(fresh.IsStreaming());
    EXPECT_TRUE(fresh.IsVideo());
    EXPECT_EQ(fresh.GetTypeName(), QStringLiteral("video"));
    // Without media the object has no size and nothing to write.
    EXPECT_FALSE(fresh.HasVideo());
    EXPECT_TRUE(fresh.ComputeBounds(0, false).IsUnset());

    CVideoObj off;
    off.SetStreaming(false);
    off.AttachMediaCore(ToneCore());
    const std::vector<uint8_t> bytes = mediatest::StoreRecord(off);
    ASSERT_EQ(bytes.back(), 0);
    ASSERT_EQ(bytes[bytes.size() - 2], CVideoObj::kSchema);
    CVideoObj loaded;
    mediatest::LoadRecord(loaded, bytes);
    EXPECT_FALSE(loaded.IsStreaming());
    EXPECT_NE(loaded.GetMediaCore(), nullptr);

    // Schema 1 had no flag: such a video does not stream.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - 2);
    old.push_back(1);
    std::vector<uint8_t> on = bytes;
    on.back() = 1;
    const struct
    {
        const char* pName;
        std::vector<uint8_t> record;
        bool bStreaming;
    } aCases[] = {{"schema 1", old, false}, {"schema 2 on", on, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CVideoObj v;
        v.SetStreaming(!c.bStreaming);
        mediatest::LoadRecord(v, c.record);
        EXPECT_EQ(v.IsStreaming(), c.bStreaming);
    }
}

// How long a placed stream keeps its scene running. A sound (a second of it, 12 frames) plays to its
// end unless its last effect moves it; a picture (two seconds, 24 frames) shows to its end only when no
// effect, or one that hides it, ends its run. The effects start at frame 2 and last 5 frames.
TEST(MediaStreamObj, SoundRunsToItsEndUnlessMovedAndPictureUnlessAnEffectEndsIt)
{
    enum
    {
        NONE,
        STILL_MOVE,
        MOVING_MOVE,
        REMOVE
    };
    const struct
    {
        const char* pName;
        bool bVideo;
        int nLast;
        int nSpan;
    } aCases[] = {
        {"sound alone", false, NONE, 12},          {"sound, still move", false, STILL_MOVE, 14},
        {"sound, moving", false, MOVING_MOVE, 7},  {"sound, removed", false, REMOVE, 3},
        {"picture alone", true, NONE, 24},         {"picture, still move", true, STILL_MOVE, 7},
        {"picture, moving", true, MOVING_MOVE, 7}, {"picture, removed", true, REMOVE, 26},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        std::unique_ptr<CMediaStreamObj> pStream;
        if (c.bVideo)
        {
            pStream = std::make_unique<CVideoObj>();
            auto* pSource = new CMediaObj;
            const uint8_t aBody[4] = {};
            pSource->m_aVideoTags.push_back(new CFLVTag(sizeof aBody, aBody));
            pSource->m_dVideoDuration = 2.0;
            auto* pCore = new CMediaCore;
            pCore->SetMediaObj(pSource);
            pCore->m_nStreams = 2;
            pStream->AttachMediaCore(pCore);
        }
        else
        {
            pStream = std::make_unique<CAudioObj>();
            pStream->AttachMediaCore(ToneCore());
        }
        CEffectObj* pEffect = nullptr;
        if (c.nLast == REMOVE)
        {
            pEffect = new CEffectHide(&pStream->GetEffectList());
        }
        else if (c.nLast != NONE)
        {
            pEffect = new CEffectTransform(&pStream->GetEffectList());
            pEffect->SetFrameCount(5);
            if (c.nLast == MOVING_MOVE)
            {
                CMatrix3 m;
                m.Translate(CDoublePoint(400, 0));
                pEffect->SetEndMatrix(m);
            }
        }
        if (pEffect)
        {
            pEffect->SetStartFrame(2);
            pStream->AddEffect(pEffect);
            ASSERT_EQ(pEffect->HasMovement(), c.nLast == MOVING_MOVE || c.nLast == REMOVE);
        }
        EXPECT_EQ(pStream->GetFrameSpan(nullptr, false, false), c.nSpan);
    }
    CBrivoObj::FlushPendingDeletes();
}
