#include "model/MediaCore.h"

#include <functional>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/Profile.h"
#include "media/MediaObj.h"
#include "media/Mp3Formats.h"
#include "media/flv/FlvTag.h"

namespace
{
// Each test starts from an empty profile and the LAME formats this machine would offer at 22 kHz.
struct MediaCoreFixture : ::testing::Test
{
    void SetUp() override
    {
        Profile::Remove("Sound");
        Profile::Remove("Video");
        mp3formats::ClearMp3Formats();
        CMediaCore::CodecReview().clear();
    }
    void TearDown() override { mp3formats::ClearMp3Formats(); }

    static void AddLameFormats()
    {
        std::vector<CACMMP3Format> a;
        for (int nRate : {11025, 22050, 44100})
        {
            for (int nChannels : {1, 2})
            {
                for (int nBytes : {4000, 8000, 16000})
                {
                    a.push_back(
                        CACMMP3Format{nullptr, static_cast<int>(a.size()), nBytes, nRate, nChannels, 3});
                }
            }
        }
        mp3formats::AddDriver("LAME MP3", a);
    }
};

std::vector<uint8_t> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    return file.GetBytes();
}

void Load(const std::vector<uint8_t>& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

std::vector<uint8_t> StoreCore(CMediaCore& core)
{
    return mediatest::StoreRecord(core);
}

// A source with a short PCM sound, so that records carry real tags.
CMediaObj* PcmSource(int nFrames = 300)
{
    std::vector<int16_t> a(static_cast<size_t>(nFrames) * 2);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = static_cast<int16_t>(i * 37);
    }
    auto* p = new CMediaObj;
    p->SetPcmData(a.data(), nFrames, 22050, 2);
    p->SetFilePath("/music/tone.wav");
    return p;
}
} // namespace

TEST_F(MediaCoreFixture, NewCharacterStartsFromTheDefaults)
{
    CMediaCore core;
    EXPECT_EQ(CMediaCore::COMPRESSION_MP3, core.m_nCompression);
    EXPECT_EQ(22050, core.GetSampleRate(true));
    EXPECT_EQ(2, core.GetChannels(true));
    EXPECT_EQ(2, core.GetBytesPerSample(true));
    EXPECT_EQ(5, core.m_nBitsADPCM);
    EXPECT_EQ(2, core.m_nVideoCodec);
    EXPECT_EQ(80, core.m_nQuality);
    EXPECT_EQ(64000, core.GetVideoBytesPerSecond());
    EXPECT_EQ(64, core.m_nBlockWidth);
    EXPECT_EQ(64, core.m_nBlockHeight);
    EXPECT_EQ(1.0, core.m_dKeyframeInterval);
    EXPECT_EQ(0xFFFFFFu, core.m_crBackground);
    EXPECT_EQ(CMediaCore::kCharacterKind, core.GetOutputKind());
    EXPECT_EQ(-1, core.m_nMP3Format) << "no encoder formats";
    ASSERT_NE(nullptr, core.GetMediaObj());
    EXPECT_TRUE(core.HasNoMedia());
    EXPECT_EQ(1, core.EstimateSoundSizeKB()) << "never 0";
}

TEST_F(MediaCoreFixture, ProfileKeepsTheUsersLastChoices)
{
    Profile::WriteInt("Sound", "SampleIndex", -1);
    {
        CMediaCore core;
        EXPECT_EQ(2, core.m_nSampleIndex);
        core.SetSampleIndex(-1);
        EXPECT_EQ(2, core.m_nSampleIndex);
        core.Set2Pass(true);
    }
    EXPECT_TRUE(CMediaCore().m_b2Pass);

    CMediaCore from;
    from.m_nCompression = CMediaCore::COMPRESSION_ADPCM;
    from.m_nBitsADPCM = 3;
    from.m_nSampleIndex = 3;
    from.m_bMono = true;
    from.m_bSound8Bit = true;
    CMediaCore to;
    to.CopyFrom(&from);
    EXPECT_EQ(1, Profile::GetInt("Sound", "Compression", -9));
    EXPECT_EQ(3, Profile::GetInt("Sound", "BitsADPCM", -9));
    EXPECT_EQ(3, Profile::GetInt("Sound", "SampleIndex", -9));
    EXPECT_EQ(1, Profile::GetInt("Sound", "Mono", -9));
    EXPECT_EQ(1, Profile::GetInt("Sound", "Sound8Bit", -9));
    EXPECT_TRUE(to.IsEqual(&from));
    EXPECT_EQ(from.GetMediaObj(), to.GetMediaObj()) << "a copy shares the source";
}

TEST_F(MediaCoreFixture, RateIndexesAndDerivedSizes)
{
    struct Case
    {
        int nRate, nIndex;
    };
    for (const Case& c : {Case{44100, 3}, Case{11025, 1}, Case{1, 0}, Case{5512, 0}, Case{8000, 1},
                          Case{22050, 2}, Case{32000, 3}})
    {
        SCOPED_TRACE(c.nRate);
        EXPECT_EQ(c.nIndex, CMediaCore::GetRateIndex(c.nRate));
    }
    EXPECT_EQ(5512, CMediaCore::GetRateForIndex(-5));
    EXPECT_EQ(44100, CMediaCore::GetRateForIndex(9));
    CMediaCore core;
    core.m_nQualityMode = 1;
    core.m_nBitRate = 100;
    EXPECT_EQ(12500, core.GetVideoBytesPerSecond());
    core.m_dKeyframeInterval = 2.5;
    EXPECT_EQ(30, core.GetKeyframeFrames(12.0));
    core.m_dKeyframeInterval = 1e12;
    EXPECT_EQ(2147483647, core.GetKeyframeFrames(30.0));
}

TEST_F(MediaCoreFixture, StoresEverySettingAndItsSourceAndReadsThemBack)
{
    AddLameFormats();
    CMediaCore core;
    core.SetCharacterId(17);
    core.SetMediaObj(PcmSource());
    core.m_nCompression = CMediaCore::COMPRESSION_MP3;
    core.m_nSampleIndex = 3;
    core.m_bMono = true;
    core.m_nMP3Format = mp3formats::FindBestMp3Format(44100, 1, 16000, "LAME MP3", 3);
    ASSERT_GE(core.m_nMP3Format, 0);
    core.m_nBitsADPCM = 4;
    core.m_bUseLame = true;
    core.m_nStreams = 1;
    core.m_nVideoCodec = 3;
    core.m_nQuality = 55;
    core.m_nEncoderLevel = 7;
    core.m_bDeepMotion = true;
    core.m_b2Pass = true;
    core.m_bWidthInPixels = 1;
    core.m_nStageWidth = 320;
    core.m_nStageHeight = 45;
    core.m_bLockStageAspect = 0;
    core.m_nFrameWidthPercent = 50;
    core.m_nFrameHeightPercent = 60;
    core.m_bLockFrameAspect = 0;
    core.m_nNavigationMode = 1;
    core.m_dNavigationInterval = 2.5;
    core.m_nQualityMode = 1;
    core.m_nBitRate = 333;
    core.m_nBlockWidth = 32;
    core.m_nBlockHeight = 48;
    core.m_dKeyframeInterval = 0.75;
    core.m_crBackground = 0x123456;
    core.m_strReserved = "kept";
    const auto bytes = StoreCore(core);

    CMediaCore loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.IsEqual(&core));
    EXPECT_EQ(17, loaded.GetCharacterId());
    EXPECT_EQ(core.m_nMP3Format, loaded.m_nMP3Format) << "found again by its text";
    EXPECT_EQ(2.5, loaded.m_dNavigationInterval);
    EXPECT_EQ("kept", loaded.m_strReserved);
    ASSERT_NE(nullptr, loaded.GetMediaObj());
    EXPECT_NE(core.GetMediaObj(), loaded.GetMediaObj());
    EXPECT_EQ("/music/tone.wav", loaded.GetMediaObj()->GetFilePath());
    EXPECT_TRUE(loaded.HasAudio());
    EXPECT_EQ(22050, loaded.GetSampleRate(false));
    EXPECT_TRUE(bztest::BytesEqual(bytes, StoreCore(loaded)));
}

namespace
{
// The fields of one media character record, written the way a record of version v holds them.
struct SOldRecord
{
    int nVersion = 13;
    int32_t nCompression = 1, nBitsADPCM = 3, nSampleIndex = 1;
    int32_t nByteRate = 0;
    QString strDriver;
    int32_t nFlags = -1;
    uint16_t nOldKeyframes = 2;
};

std::vector<uint8_t> WriteOldRecord(const SOldRecord& r)
{
    CMediaCore base;
    base.SetCharacterId(9);
    CMediaObj source;
    return Store(
        [&](CArchive& ar)
        {
            base.CCharacter::Serialize(ar);
            const int v = r.nVersion;
            ar << uint8_t(v) << int32_t(0);
            ar.WriteObject(&source);
            ar << r.nCompression << r.nBitsADPCM << r.nSampleIndex << true;
            if (v >= 11)
            {
                ar << r.nByteRate << r.strDriver << r.nFlags;
            }
            else if (v == 10)
            {
                ar << int32_t(77);
            }
            ar << true << false << uint8_t(3) << uint8_t(4);
            if (v <= 6)
            {
                ar << uint8_t(0xEE) << int32_t(0x0BADF00D);
            }
            ar << uint8_t(66);
            if (v <= 6)
            {
                ar << uint8_t(0xDD);
            }
            ar << uint8_t(5) << true;
            if (v >= 13)
            {
                ar << true;
            }
            if (v >= 6)
            {
                ar << int32_t(1) << int32_t(1) << int32_t(200) << int32_t(150) << int32_t(0);
            }
            if (v >= 12)
            {
                ar << int32_t(70) << int32_t(80) << int32_t(0);
            }
            if (v >= 9)
            {
                ar << int32_t(1) << 4.5;
            }
            if (v >= 2)
            {
                ar << uint8_t(5);
                if (v < 5)
                {
                    ar << int32_t(0x0BADF00D);
                }
                ar << int32_t(250);
            }
            ar << uint8_t(16) << uint8_t(32);
            if (v >= 8)
            {
                ar << 3.0;
            }
            else
            {
                ar << r.nOldKeyframes;
            }
            ar << int32_t(0x00FF00);
            if (v >= 4)
            {
                ar << QString("note");
            }
            if (v >= 3)
            {
                UObjectId().Serialize(ar);
            }
        });
}
} // namespace

TEST_F(MediaCoreFixture, ReadsRecordsOfEveryVersion)
{
    for (int v = 1; v <= 13; ++v)
    {
        SCOPED_TRACE(testing::Message() << "version " << v);
        SOldRecord r;
        r.nVersion = v;
        CMediaCore core;
        Load(WriteOldRecord(r), [&](CArchive& ar) { core.Serialize(ar); });
        EXPECT_EQ(9, core.GetCharacterId());
        EXPECT_EQ(CMediaCore::COMPRESSION_ADPCM, core.m_nCompression);
        EXPECT_EQ(3, core.m_nBitsADPCM);
        EXPECT_EQ(1, core.m_nSampleIndex);
        EXPECT_TRUE(core.m_bSound8Bit);
        EXPECT_TRUE(core.m_bMono);
        EXPECT_FALSE(core.m_bUseLame);
        EXPECT_EQ(3, core.m_nStreams);
        EXPECT_EQ(4, core.m_nVideoCodec);
        EXPECT_EQ(66, core.m_nQuality);
        EXPECT_EQ(5, core.m_nEncoderLevel);
        EXPECT_TRUE(core.m_bDeepMotion);
        EXPECT_EQ(v >= 13, core.m_b2Pass);
        EXPECT_EQ(v >= 6 ? 200 : 100, core.m_nStageWidth);
        EXPECT_EQ(v >= 12 ? 70 : 100, core.m_nFrameWidthPercent);
        EXPECT_EQ(v >= 9 ? 4.5 : 0.0, core.m_dNavigationInterval);
        EXPECT_EQ(v >= 2 ? 5 : 4, core.m_nQualityMode);
        EXPECT_EQ(v >= 2 ? 250 : 100, core.m_nBitRate);
        EXPECT_EQ(16, core.m_nBlockWidth);
        EXPECT_EQ(32, core.m_nBlockHeight);
        EXPECT_EQ(v >= 8 ? 3.0 : 60.0, core.m_dKeyframeInterval);
        EXPECT_EQ(0x00FF00u, core.m_crBackground);
        EXPECT_EQ(v >= 4 ? "note" : "", core.m_strReserved);
        EXPECT_EQ(CMediaCore::kCharacterKind, core.GetOutputKind());
    }
}

TEST_F(MediaCoreFixture, MendsSettingsThatCannotBeWrittenOnLoad)
{
    AddLameFormats();
    {
        SCOPED_TRACE("MP3 at 5512 Hz goes to 11025 Hz");
        SOldRecord r;
        r.nCompression = CMediaCore::COMPRESSION_MP3;
        r.nSampleIndex = 0;
        CMediaCore core;
        Load(WriteOldRecord(r), [&](CArchive& ar) { core.Serialize(ar); });
        EXPECT_EQ(1, core.m_nSampleIndex);
    }
    {
        SCOPED_TRACE("a stored format that no encoder has falls back to the best one");
        SOldRecord r;
        r.nCompression = CMediaCore::COMPRESSION_MP3;
        r.nSampleIndex = 2;
        r.nByteRate = 8000;
        r.strDriver = "Gone Encoder";
        r.nFlags = 2;
        CMediaCore core;
        Load(WriteOldRecord(r), [&](CArchive& ar) { core.Serialize(ar); });
        const CACMMP3Format* p = mp3formats::GetMp3Format(core.m_nMP3Format);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(22050, p->m_nSampleRate);
        EXPECT_EQ(1, p->m_nChannels);
        EXPECT_EQ(8000, p->m_nBytesPerSecond);
        EXPECT_TRUE(CMediaCore::CodecReview().empty());
    }
}

TEST_F(MediaCoreFixture, RefusesNewerAndDamagedRecords)
{
    CMediaCore core;
    core.SetMediaObj(PcmSource(40));
    auto bytes = StoreCore(core);
    {
        SCOPED_TRACE("version 14");
        SOldRecord r;
        r.nVersion = 14;
        bztest::CRecordingMessageService messages;
        CMediaCore loaded;
        EXPECT_THROW(Load(WriteOldRecord(r), [&](CArchive& ar) { loaded.Serialize(ar); }), CException);
    }
    // Every cut of the record ends in an archive error, never a crash or a leak.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
        CMediaCore loaded;
        EXPECT_THROW(Load(cut, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException);
    }
}

TEST_F(MediaCoreFixture, FindsMp3FormatsByScoreAndByText)
{
    std::vector<CACMMP3Format> aOther = {{nullptr, 0, 4000, 22050, 1, 2}, {nullptr, 1, 8000, 22050, 2, 2}};
    mp3formats::AddDriver("Other MP3", aOther);
    AddLameFormats();
    const int nOtherMono = 0;
    EXPECT_EQ(nOtherMono, mp3formats::FindBestMp3Format(22050, 1, 4000, "", 0)) << "the non-LAME one first";
    const int nLame = mp3formats::FindBestMp3Format(22050, 1, 4000, "LAME MP3", 3);
    EXPECT_EQ("LAME MP3", mp3formats::GetMp3Format(nLame)->m_pDriver->m_strName);
    EXPECT_EQ("32Kbps CBR (LAME MP3)", mp3formats::GetMp3FormatText(*mp3formats::GetMp3Format(nLame)));
    EXPECT_EQ("128Kbps ABR (LAME MP3)", mp3formats::GetMp3FormatText("LAME MP3", 16000, 2));
    EXPECT_EQ("64 kbps (Other MP3)", mp3formats::GetMp3FormatText("Other MP3", 8000, 2));
    EXPECT_EQ(1, mp3formats::FindMp3FormatByText("Other MP3", 2, 8000, 3, 2));
    EXPECT_EQ(-1, mp3formats::FindMp3FormatByText("Other MP3", 2, 8000, 4, 2)) << "not at 44.1 kHz";

    // 44.1 kHz stereo with only 22 kHz stereo and 44.1 kHz mono: the stereo one scores lower.
    mp3formats::ClearMp3Formats();
    mp3formats::AddDriver("Codec", {{nullptr, 0, 8000, 22050, 2, 0}, {nullptr, 1, 8000, 44100, 1, 0}});
    EXPECT_EQ(0, mp3formats::FindBestMp3Format(44100, 2, 0, "", 0));
}

// A bit-rate list holds one entry per display text, by byte rate; a current format of another rate or
// channel count gives way to the first listed one that spends at least as much per sample, or else the
// one that spends the most; without one the byte rate nearest the PCM size / 11.025 is taken.
TEST_F(MediaCoreFixture, BitrateListsOfferAndChooseFormatsOfTheirRateAndChannels)
{
    mp3formats::AddDriver("LAME MP3", {{nullptr, 0, 16000, 44100, 2, 3},
                                       {nullptr, 1, 8000, 22050, 1, 3},
                                       {nullptr, 2, 2000, 22050, 1, 3},
                                       {nullptr, 3, 4000, 22050, 1, 3},
                                       {nullptr, 4, 4000, 22050, 1, 3},
                                       {nullptr, 5, 4000, 22050, 2, 3}});
    const std::vector<int> aMono22 = mp3formats::ListMp3Formats(3, 1);
    EXPECT_EQ(aMono22, (std::vector<int>{2, 3, 1})) << "by byte rate, the second 32 kbit/s entry left out";
    EXPECT_EQ(mp3formats::ListMp3Formats(0, 0).size(), 4u) << "any rate and channels: three 32 kbit/s as one";
    EXPECT_TRUE(mp3formats::ListMp3Formats(2, 1).empty());

    struct SCase
    {
        int nCurrent, nRateIndex1, nChannels, nChosen;
        const char* pszWhy;
    };
    const SCase cases[] = {
        {3, 3, 1, 3, "a listed format stays"},
        {0, 3, 1, 3, "128 kbit/s stereo at 44.1 kHz spends as much per sample as 32 kbit/s mono at 22 kHz"},
        {5, 3, 1, 2, "32 kbit/s stereo at 22 kHz: the first that spends at least as much"},
        {-1, 3, 1, 3, "none: the one nearest 22050 x 2 / 11.025 = 4000 bytes a second"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(mp3formats::ChooseListedMp3Format(aMono22, c.nCurrent, c.nRateIndex1, c.nChannels),
                  c.nChosen)
            << c.pszWhy;
    }
    EXPECT_EQ(mp3formats::ChooseListedMp3Format({}, 0, 3, 1), -1);
    // Nothing listed spends as much as the current format: the one that spends the most.
    mp3formats::ClearMp3Formats();
    mp3formats::AddDriver(
        "LAME MP3",
        {{nullptr, 0, 40000, 44100, 1, 3}, {nullptr, 1, 2000, 22050, 1, 3}, {nullptr, 2, 4000, 22050, 1, 3}});
    EXPECT_EQ(mp3formats::ChooseListedMp3Format(mp3formats::ListMp3Formats(3, 1), 0, 3, 1), 2);
}
