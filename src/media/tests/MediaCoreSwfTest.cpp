// The DefineSound tags of media characters: their bytes, what the player's decoders make of them, and
// whether an independent player accepts movies that play them.
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "Oracle.h"
#include "TestSupport.h"
#include "foundation/Profile.h"
#include "media/AudioSamples.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/Mp3Encoder.h"
#include "media/Mp3Formats.h"
#include "media/Mp3FrameHeader.h"
#include "media/mp3/Mp3Decoder.h"
#include "model/MediaCore.h"
#include "player/sound/SoundDecomp.h"
#include "swf/writer/Swf.h"

namespace
{
// A one-frame movie that defines the sound and starts it.
class CSoundMovie
{
public:
    CSoundMovie()
    {
        m_swf.SetVersion(6);
        m_swf.WriteHeader();
        m_swf.WriteRect(0, 0, 4000, 3000);
        m_swf.WriteU16(12 << 8);
        m_swf.WriteU16(1);
        m_swf.MarkBodyStart();
        m_swf.WriteSetBackgroundColor(0xFFFFFFFF);
    }
    // Answers the DefineSound's body after the character id.
    std::vector<uint8_t> AddSound(CMediaCore& core)
    {
        const uint32_t nStart = m_swf.GetPosition();
        core.WriteToSwf(m_swf);
        const uint32_t nEnd = m_swf.GetPosition();
        const uint8_t* p = m_swf.GetDataAt(nStart);
        // The tag is long: a header word, a 32-bit length, then the id.
        EXPECT_EQ(14u, (p[0] | (p[1] << 8)) >> 6);
        EXPECT_EQ(0x3Fu, (p[0] | (p[1] << 8)) & 0x3Fu);
        m_swf.BeginTag(15); // StartSound
        m_swf.WriteU16(core.GetCharacterId());
        m_swf.WriteU8(0);
        m_swf.EndTag();
        return std::vector<uint8_t>(p + 8, p + (nEnd - nStart));
    }
    QByteArray Finish()
    {
        m_swf.ShowFrame();
        m_swf.WriteEndTag();
        m_swf.MergeSegments();
        return m_swf.GetFileBytes(false);
    }

private:
    CSwf m_swf;
};

struct MediaCoreSwfFixture : ::testing::Test
{
    void SetUp() override
    {
        Profile::Remove("Sound");
        mp3formats::ClearMp3Formats();
    }

    // A character holding a second of a 22 kHz stereo tone, written with the given settings.
    std::unique_ptr<CMediaCore> MakeSound(int nCompression, int nSampleIndex, bool bMono, bool b8Bit,
                                          int nBits)
    {
        auto pCore = std::make_unique<CMediaCore>();
        pCore->SetCharacterId(1);
        auto* pSource = new CMediaObj;
        m_aInput = mediatest::TestSignal(22050, 2, 22050);
        pSource->SetPcmData(m_aInput.data(), 22050, 22050, 2);
        pCore->SetMediaObj(pSource);
        pCore->m_nCompression = nCompression;
        pCore->m_nSampleIndex = nSampleIndex;
        pCore->m_bMono = bMono;
        pCore->m_bSound8Bit = b8Bit;
        pCore->m_nBitsADPCM = nBits;
        return pCore;
    }

    std::vector<int16_t> m_aInput;
};

// Decodes a DefineSound body (after the id) with the player's decompressor.
std::vector<int16_t> DecodeBody(const std::vector<uint8_t>& body, int32_t* pCount)
{
    SSound sound;
    sound.nFormat = body[0];
    sound.nSampleCount =
        static_cast<int32_t>(body[1] | (body[2] << 8) | (body[3] << 16) | (uint32_t(body[4]) << 24));
    sound.pData = body.data() + 5;
    sound.nLength = static_cast<int32_t>(body.size() - 5);
    *pCount = sound.nSampleCount;
    std::unique_ptr<CSoundDecomp> pDecomp(CreateSoundDecomp(sound.nFormat & 0xF0));
    if (!pDecomp)
    {
        return {};
    }
    pDecomp->Setup(&sound, true);
    std::vector<uint8_t> aOut(static_cast<size_t>(sound.nSampleCount) * BytesPerSoundFrame(sound.nFormat));
    pDecomp->Decompress(aOut.data(), sound.nSampleCount);
    std::vector<int16_t> a;
    if (sound.nFormat & 2)
    {
        a.resize(aOut.size() / 2);
        std::memcpy(a.data(), aOut.data(), aOut.size());
    }
    else
    {
        for (uint8_t b : aOut)
        {
            a.push_back(static_cast<int16_t>((int(b) - 128) * 256));
        }
    }
    return a;
}
} // namespace

TEST_F(MediaCoreSwfFixture, EventSoundsInEveryFormatDecodeToTheirSource)
{
    struct Case
    {
        const char* name;
        int nCompression, nSampleIndex;
        bool bMono, b8Bit;
        int nBits;
        uint8_t byFlags;
        int32_t nCount;
        double dMaxRms; // against the source signal at the written rate and channels
    };
    const Case cases[] = {
        {"PCM 16-bit stereo 22 kHz", CMediaCore::COMPRESSION_PCM, 2, false, false, 5, 0x3B, 22050, 0.0},
        {"PCM 8-bit stereo 22 kHz", CMediaCore::COMPRESSION_PCM, 2, false, true, 5, 0x39, 22050, 150.0},
        {"ADPCM 4-bit stereo 22 kHz", CMediaCore::COMPRESSION_ADPCM, 2, false, false, 4, 0x1B, 22050, 400.0},
        {"ADPCM 2-bit mono 11 kHz", CMediaCore::COMPRESSION_ADPCM, 1, true, false, 2, 0x16, 11025, 4000.0},
        {"PCM 16-bit mono 44 kHz", CMediaCore::COMPRESSION_PCM, 3, true, false, 5, 0x3E, 44099, 60.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto pCore = MakeSound(c.nCompression, c.nSampleIndex, c.bMono, c.b8Bit, c.nBits);
        CSoundMovie movie;
        const auto body = movie.AddSound(*pCore);
        ASSERT_GT(body.size(), 5u);
        EXPECT_EQ(c.byFlags, body[0]);
        int32_t nCount = 0;
        const auto aDecoded = DecodeBody(body, &nCount);
        EXPECT_EQ(c.nCount, nCount);
        EXPECT_EQ(c.nCount, pCore->m_nSampleCount);
        const int nRate = CMediaCore::GetRateForIndex(c.nSampleIndex);
        const auto aExpected = ResampleSamples(m_aInput, 22050, 2, nRate, c.bMono ? 1 : 2);
        ASSERT_EQ(aExpected.size(), aDecoded.size());
        if (c.dMaxRms == 0.0)
        {
            EXPECT_EQ(aExpected, aDecoded);
        }
        else
        {
            EXPECT_LT(mediatest::RmsDifference(aExpected, aDecoded), c.dMaxRms);
        }
        // Written again unchanged, the sound comes from the cache byte for byte.
        CSoundMovie again;
        EXPECT_TRUE(bztest::BytesEqual(body, again.AddSound(*pCore)));
        pCore->SetBitsADPCM(pCore->m_nBitsADPCM == 5 ? 3 : 5);
        EXPECT_EQ(0u, pCore->GetSoundTagCacheSize()) << "a sound setting drops the cache";
    }
}

// MP3 through LAME: SeekSamples holds the encoder's delay, and the player's decompressor, leaving it
// out, gives back the source within the codec's error.
TEST_F(MediaCoreSwfFixture, Mp3EventSoundCarriesItsDelayAndDecodesToTheSource)
{
    if (!CMp3Encoder::IsAvailable())
    {
        GTEST_SKIP() << "built without LAME";
    }
    struct Case
    {
        const char* name;
        int nSampleIndex;
        bool bMono;
        uint8_t byFlags;
        int32_t nCount;
    };
    const Case cases[] = {{"22 kHz stereo", 2, false, 0x2B, 22050},
                          {"11 kHz mono (index 0 becomes 11 kHz)", 0, true, 0x26, 11025},
                          {"44 kHz stereo", 3, false, 0x2F, 44100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto pCore = MakeSound(CMediaCore::COMPRESSION_MP3, c.nSampleIndex, c.bMono, false, 5);
        CSoundMovie movie;
        const auto body = movie.AddSound(*pCore);
        ASSERT_GT(body.size(), 7u);
        EXPECT_EQ(c.byFlags, body[0]);
        SSound sound;
        sound.nFormat = body[0];
        sound.nSampleCount =
            static_cast<int32_t>(body[1] | (body[2] << 8) | (body[3] << 16) | (body[4] << 24));
        sound.nSeekSamples = body[5] | (body[6] << 8);
        sound.pData = body.data() + 7;
        sound.nLength = static_cast<int32_t>(body.size() - 7);
        EXPECT_NEAR(c.nCount, sound.nSampleCount, 1);
        // LAME's delay is its 576-sample padding plus the decoder's 529, about 1,105 samples.
        EXPECT_GT(sound.nSeekSamples, 1000);
        EXPECT_LT(sound.nSeekSamples, 1300);
        CMp3Decomp decomp;
        decomp.Setup(&sound, true);
        const int nChannels = c.bMono ? 1 : 2;
        std::vector<int16_t> aDecoded(size_t(sound.nSampleCount) * nChannels);
        decomp.Decompress(aDecoded.data(), sound.nSampleCount);
        const int nRate = CMediaCore::GetRateForIndex(std::max(c.nSampleIndex, 1));
        const auto aExpected = ResampleSamples(m_aInput, 22050, 2, nRate, nChannels);
        // The count is that of the frames read from the source at the written rate.
        ASSERT_LE(std::abs(int(aExpected.size()) - int(aDecoded.size())), nChannels);
        // The test tones peak near 16,000: a perceptual codec at these rates stays under 800 RMS when the
        // delay is right (one sample off already gives over 1,300 for the 1,375 Hz tone at 22 kHz).
        EXPECT_LT(mediatest::RmsDifference(aExpected, aDecoded), 800.0);
    }
}

// An MP3 source whose settings ask for another format is decoded and encoded again: its sound, not
// silence, at the settings' rate and channels.
TEST_F(MediaCoreSwfFixture, Mp3SourcesEncodeAgainInOtherFormats)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    mediatest::SLameSettings lame;
    lame.nRate = 44100;
    lame.nChannels = 2;
    const std::vector<uint8_t> aMp3 = mediatest::LameEncode(mediatest::TestSignal(44100, 2, 44100), lame);
    ASSERT_FALSE(aMp3.empty());
    const std::vector<int16_t> aDecoded = Mp3DecodeAll(aMp3.data(), aMp3.size());
    struct Case
    {
        const char* name;
        int nCompression, nSampleIndex;
        bool bMono;
        double dMaxRms;
    };
    const Case cases[] = {
        {"PCM stereo 22 kHz", CMediaCore::COMPRESSION_PCM, 2, false, 0.0},
        {"ADPCM mono 11 kHz", CMediaCore::COMPRESSION_ADPCM, 1, true, 4000.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMediaCore core;
        core.SetCharacterId(1);
        auto* pSource = new CMediaObj;
        pSource->SetMP3Data(aMp3.data(), aMp3.size(), 44100, 2, 1.0);
        core.SetMediaObj(pSource);
        core.m_nCompression = c.nCompression;
        core.m_nSampleIndex = c.nSampleIndex;
        core.m_bMono = c.bMono;
        core.m_nBitsADPCM = 4;
        ASSERT_FALSE(core.CanPassThroughMp3());
        CSoundMovie movie;
        const auto body = movie.AddSound(core);
        int32_t nCount = 0;
        const auto aWritten = DecodeBody(body, &nCount);
        const int nRate = CMediaCore::GetRateForIndex(c.nSampleIndex);
        const auto aExpected = ResampleSamples(aDecoded, 44100, 2, nRate, c.bMono ? 1 : 2);
        ASSERT_EQ(aExpected.size(), aWritten.size());
        EXPECT_LE(mediatest::RmsDifference(aExpected, aWritten), c.dMaxRms);
        EXPECT_GT(mediatest::RmsDifference(std::vector<int16_t>(aWritten.size(), 0), aWritten), 1000.0)
            << "sound, not silence";
    }
}

TEST_F(MediaCoreSwfFixture, ResamplesByKeepingOrInterpolatingFrames)
{
    const std::vector<int16_t> a44 = {0, 10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ((std::vector<int16_t>{0, 40}), ResampleSamples(a44, 44100, 1, 11025, 1)) << "every fourth";
    const std::vector<int16_t> a22 = {0, 101};
    EXPECT_EQ((std::vector<int16_t>{0, 0, 51, 51, 101, 101}), ResampleSamples(a22, 22050, 1, 44100, 2))
        << "every second frame interpolated, rounded half up";
    const std::vector<int16_t> aStereo = {1, 2, -3, -4};
    EXPECT_EQ((std::vector<int16_t>{2, -3}), ResampleSamples(aStereo, 22050, 2, 22050, 1))
        << "(l + r + 1) / 2";
}

TEST_F(MediaCoreSwfFixture, OracleAcceptsMoviesWithEventSounds)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const std::pair<int, int> formats[] = {{CMediaCore::COMPRESSION_PCM, 5},
                                           {CMediaCore::COMPRESSION_ADPCM, 3},
                                           {CMediaCore::COMPRESSION_MP3, 5}};
    for (const auto& [nCompression, nBits] : formats)
    {
        SCOPED_TRACE(nCompression);
        auto pCore = MakeSound(nCompression, 2, false, false, nBits);
        CSoundMovie movie;
        movie.AddSound(*pCore);
        const bztest::SOracleResult r = bztest::RunOracle("check", movie.Finish(), {"--frames", "3"});
        EXPECT_EQ(0, r.nExitCode) << r.strErrors.toStdString();
    }
}

// The MP3 formats the program lists at start are LAME's; the one a character chooses sets the bit rate
// of its frames.
TEST_F(MediaCoreSwfFixture, LameFormatsAreListedAndChooseTheBitRate)
{
    mp3formats::EnumerateMp3Formats();
    if (!CMp3Encoder::IsAvailable())
    {
        EXPECT_EQ(0, mp3formats::GetFormatCount()) << "no encoder, no formats";
        return;
    }
    struct Case
    {
        const char* name;
        int nRate, nChannels, nSampleIndex;
        const char* text;
    };
    const Case cases[] = {
        {"22 kHz mono", 22050, 1, 2, "32Kbps CBR (LAME MP3)"},
        {"44 kHz stereo", 44100, 2, 3, "128Kbps CBR (LAME MP3)"},
        {"11 kHz stereo", 11025, 2, 1, "32Kbps CBR (LAME MP3)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int nFormat = mp3formats::FindBestMp3Format(c.nRate, c.nChannels, 0, {}, 0xFFFFFFFF);
        const CACMMP3Format* pFormat = mp3formats::GetMp3Format(nFormat);
        ASSERT_NE(nullptr, pFormat);
        EXPECT_EQ(c.text, mp3formats::GetMp3FormatText(*pFormat));
        EXPECT_EQ(c.nRate, pFormat->m_nSampleRate);
        EXPECT_EQ(c.nChannels, pFormat->m_nChannels);
        // A cheaper format of the same kind: its bit rate is the one the frames get.
        const int nCheaper = mp3formats::FindBestMp3Format(c.nRate, c.nChannels, 1000, {}, 0xFFFFFFFF);
        ASSERT_NE(-1, nCheaper);
        auto pCore = MakeSound(CMediaCore::COMPRESSION_MP3, c.nSampleIndex, c.nChannels == 1, false, 4);
        pCore->m_nMP3Format = nCheaper;
        CSoundMovie movie;
        const auto body = movie.AddSound(*pCore);
        ASSERT_GT(body.size(), 11u);
        MpegAudioFrameHeader h;
        ASSERT_TRUE(h.Parse(Mp3HeaderWord(body.data() + 7)));
        EXPECT_EQ(mp3formats::GetMp3Format(nCheaper)->m_nBytesPerSecond * 8, h.bitrate);
        EXPECT_EQ(c.nRate, h.sampleRate);
    }
    mp3formats::ClearMp3Formats();
}
