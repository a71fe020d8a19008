// Streaming sound: SoundStreamHead2 and one SoundStreamBlock per frame, or FLV audio tags.
#include "media/SoundStreamWriter.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "Oracle.h"
#include "TestSupport.h"
#include "foundation/Profile.h"
#include "media/AudioSamples.h"
#include "media/MediaAudioReader.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Encoder.h"
#include "media/Mp3FrameHeader.h"
#include "media/flv/FlvFileWriter.h"
#include "media/mp3/Mp3Decoder.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "player/sound/SoundDecomp.h"
#include "swf/writer/Swf.h"

namespace
{
struct SoundStreamFixture : ::testing::Test
{
    void SetUp() override { Profile::Remove("Sound"); }

    // A character holding nFrames of a 22 kHz stereo tone.
    std::unique_ptr<CMediaCore> MakeSound(int nCompression, int nFrames, bool bMono = false)
    {
        auto pCore = std::make_unique<CMediaCore>();
        m_aInput = mediatest::TestSignal(nFrames, 2, 22050);
        auto* pSource = new CMediaObj;
        pSource->SetPcmData(m_aInput.data(), nFrames, 22050, 2);
        pCore->SetMediaObj(pSource);
        pCore->m_nCompression = nCompression;
        pCore->m_nSampleIndex = 2;
        pCore->m_bMono = bMono;
        pCore->m_nBitsADPCM = 4;
        return pCore;
    }

    std::vector<int16_t> m_aInput;
};

// The tags of a movie body: code and body.
struct STag
{
    uint32_t nCode;
    std::vector<uint8_t> body;
};

std::vector<STag> ReadTags(const uint8_t* p, size_t n)
{
    std::vector<STag> a;
    size_t i = 0;
    while (i + 2 <= n)
    {
        const uint32_t nWord = p[i] | (p[i + 1] << 8);
        i += 2;
        uint32_t nLength = nWord & 0x3F;
        if (nLength == 0x3F)
        {
            nLength = p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (uint32_t(p[i + 3]) << 24);
            i += 4;
        }
        a.push_back({nWord >> 6, std::vector<uint8_t>(p + i, p + i + nLength)});
        i += nLength;
    }
    return a;
}
// A 12 fps movie of nFrames whose soundtrack the writer writes, one block before each ShowFrame.
bool WriteSoundtrackMovie(CSwf& swf, CSoundStreamWriter& writer, int nFrames)
{
    swf.SetVersion(6);
    swf.WriteHeader();
    swf.WriteRect(0, 0, 4000, 3000);
    swf.WriteU16(12 << 8);
    swf.WriteU16(static_cast<uint32_t>(nFrames));
    swf.MarkBodyStart();
    swf.WriteSetBackgroundColor(0xFFFFFFFF);
    if (!writer.WriteHead(&swf))
    {
        return false;
    }
    for (int f = 0; f < nFrames; ++f)
    {
        writer.WriteFrame(&swf, f, nullptr, nullptr, nullptr, true);
        swf.ShowFrame();
    }
    swf.WriteEndTag();
    return true;
}
} // namespace

TEST_F(SoundStreamFixture, WritesAHeadAndABlockPerFrameThatDecodeToTheSource)
{
    struct Case
    {
        const char* name;
        int nCompression;
        bool bMono;
        uint8_t byStreamFormat;
        double dMaxRms;
    };
    const Case cases[] = {
        {"PCM stereo", CMediaCore::COMPRESSION_PCM, false, 0x3B, 0.0},
        {"ADPCM mono", CMediaCore::COMPRESSION_ADPCM, true, 0x1A, 600.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 20000 frames at 22050 Hz and 12 frames per second: 1837 samples a frame, 11 frames.
        auto pCore = MakeSound(c.nCompression, 20000, c.bMono);
        CSoundStreamWriter writer;
        writer.InitForMedia(*pCore, 12.0);
        EXPECT_EQ(1837, writer.GetSamplesPerFrame());
        EXPECT_EQ(10, writer.GetLastFrame());
        CSwf swf;
        ASSERT_TRUE(writer.WriteHead(&swf));
        for (int f = 0; f <= writer.GetLastFrame(); ++f)
        {
            ASSERT_TRUE(writer.WriteFrame(&swf, f, nullptr, nullptr, nullptr, true));
        }
        EXPECT_EQ(20000, writer.GetSamplesWritten());
        const auto tags = ReadTags(swf.GetDataAt(0), swf.GetPosition());
        ASSERT_EQ(12u, tags.size());
        EXPECT_EQ(45u, tags[0].nCode);
        EXPECT_EQ((std::vector<uint8_t>{uint8_t(0x0A | (c.bMono ? 0 : 1)), c.byStreamFormat, 0x2D, 0x07}),
                  tags[0].body)
            << "playback and stream formats, 1837 samples";
        const auto aExpected = ResampleSamples(m_aInput, 22050, 2, 22050, c.bMono ? 1 : 2);
        std::vector<int16_t> aDecoded;
        int64_t nWritten = 0;
        for (size_t i = 1; i < tags.size(); ++i)
        {
            // Each frame takes the samples due by its end: 1837 or 1838; the last one what is left.
            const int f = static_cast<int>(i) - 1;
            int32_t n = static_cast<int32_t>(1837 + (22050 * f) / 12 - nWritten);
            if (f == 10)
            {
                n = static_cast<int32_t>(20000 - nWritten);
            }
            nWritten += n;
            EXPECT_EQ(19u, tags[i].nCode);
            SSound sound;
            sound.nFormat = c.byStreamFormat;
            sound.pData = tags[i].body.data();
            sound.nLength = static_cast<int32_t>(tags[i].body.size());
            std::unique_ptr<CSoundDecomp> pDecomp(CreateSoundDecomp(sound.nFormat & 0xF0));
            pDecomp->Setup(&sound, true);
            std::vector<int16_t> a(static_cast<size_t>(n) * (c.bMono ? 1 : 2));
            pDecomp->Decompress(a.data(), n);
            aDecoded.insert(aDecoded.end(), a.begin(), a.end());
        }
        ASSERT_EQ(aExpected.size(), aDecoded.size());
        if (c.dMaxRms == 0.0)
        {
            EXPECT_EQ(aExpected, aDecoded);
        }
        else
        {
            EXPECT_LT(mediatest::RmsDifference(aExpected, aDecoded), c.dMaxRms);
        }
    }
}

TEST_F(SoundStreamFixture, VolumeFallsSampleBySampleAndSilentFramesWriteNoBlock)
{
    auto pCore = MakeSound(CMediaCore::COMPRESSION_PCM, 22050);
    std::fill(m_aInput.begin(), m_aInput.end(), int16_t(10100));
    pCore->GetMediaObj()->SetPcmData(m_aInput.data(), 22050, 22050, 2);
    CSoundStreamWriter writer;
    // 220.5 frames a second: 100 samples a frame. Full volume at frame 0, none from frame 1 on.
    writer.InitSettings(CMediaCore::COMPRESSION_PCM, 22050, 2, 5, 220.5);
    writer.AddStream(*pCore, 0, 5,
                     [](int nFrame, double adStart[2], double adEnd[2])
                     {
                         adStart[0] = adStart[1] = nFrame == 0 ? 1.0 : 0.0;
                         adEnd[0] = adEnd[1] = 0.0;
                     });
    CSwf swf;
    ASSERT_TRUE(writer.WriteHead(&swf));
    for (int f = 0; f < 3; ++f)
    {
        writer.WriteFrame(&swf, f, nullptr, nullptr, nullptr, true);
    }
    const auto tags = ReadTags(swf.GetDataAt(0), swf.GetPosition());
    ASSERT_EQ(2u, tags.size()) << "frames 1 and 2 are silent and write no block";
    EXPECT_EQ(300, writer.GetSamplesWritten()) << "but they count";
    const auto& block = tags[1].body;
    ASSERT_EQ(400u, block.size());
    auto left = [&](int i) { return int16_t(block[4 * i] | (block[4 * i + 1] << 8)); };
    EXPECT_EQ(10100, left(0));
    EXPECT_EQ(10000, left(1)) << "1/101 quieter";
    EXPECT_EQ(200, left(99));
}

TEST_F(SoundStreamFixture, Mp3BlocksHoldWholeFramesDueByTheirFrameAndDecodeToTheSource)
{
    if (!mediatest::HaveLame())
    {
        GTEST_SKIP() << "needs LAME";
    }
    struct Case
    {
        const char* name;
        double dFrameRate;
        bool bMono;
        uint8_t byStreamFormat;
        int nFrameSamples;
    };
    const Case cases[] = {
        {"22 kHz stereo at 12 fps", 12.0, false, 0x2B, 576},
        {"22 kHz mono at 60 fps: frames shorter than an MP3 frame", 60.0, true, 0x2A, 576},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto pCore = MakeSound(CMediaCore::COMPRESSION_MP3, 20000, c.bMono);
        CSoundStreamWriter writer;
        writer.InitForMedia(*pCore, c.dFrameRate);
        CSwf swf;
        ASSERT_TRUE(writer.WriteHead(&swf));
        const int s = writer.GetSamplesPerFrame();
        // The encoder's delay, as event sounds of the same format count it.
        const int nLatency =
            MeasureMp3Latency(22050, c.bMono ? 1 : 2, CMp3Encoder::DefaultKbps(22050, c.bMono ? 1 : 2));
        ASSERT_GT(nLatency, 0);
        const auto head = ReadTags(swf.GetDataAt(0), swf.GetPosition());
        ASSERT_EQ(1u, head.size());
        EXPECT_EQ(
            (std::vector<uint8_t>{uint8_t(0x0A | (c.bMono ? 0 : 1)), c.byStreamFormat, uint8_t(s & 0xFF),
                                  uint8_t(s >> 8), uint8_t(nLatency & 0xFF), uint8_t(nLatency >> 8)}),
            head[0].body)
            << "the head ends with the encoder's delay as its LatencySeek";
        std::vector<uint8_t> aStream;
        int64_t w = 0;
        int nEmpty = 0;
        for (int f = 0; f <= writer.GetLastFrame(); ++f)
        {
            SCOPED_TRACE(f);
            const uint32_t nStart = swf.GetPosition();
            ASSERT_TRUE(writer.WriteFrame(&swf, f, nullptr, nullptr, nullptr, false));
            const auto tags = ReadTags(swf.GetDataAt(nStart), swf.GetPosition() - nStart);
            ASSERT_LE(tags.size(), 1u);
            if (tags.empty())
            {
                continue;
            }
            const auto& b = tags[0].body;
            ASSERT_EQ(19u, tags[0].nCode);
            ASSERT_GE(b.size(), 4u);
            const int nSamples = b[0] | (b[1] << 8);
            if (nSamples == 0)
            {
                ++nEmpty;
                EXPECT_EQ(4u, b.size());
                continue;
            }
            // SeekSamples: the samples the block holds before this movie frame's sound, which the decoder
            // gives the encoder's delay late (negative: the block starts later than the frame).
            const auto g = static_cast<int64_t>(std::floor(22050.0 * f / c.dFrameRate)) + nLatency;
            EXPECT_EQ(g - w, int16_t(b[2] | (b[3] << 8)));
            int nFrames = 0;
            MpegAudioFrameHeader h;
            for (size_t nAt = 4; nAt < b.size(); nAt += size_t(h.GetFrameBytes()), ++nFrames)
            {
                ASSERT_TRUE(h.Parse(Mp3HeaderWord(&b[nAt])));
            }
            EXPECT_EQ(nFrames * c.nFrameSamples, nSamples) << "whole frames only";
            if (f < writer.GetLastFrame())
            {
                EXPECT_GE(nFrames, 2); // the last block holds what the encoder had left
            }
            aStream.insert(aStream.end(), b.begin() + 4, b.end());
            w += nSamples;
        }
        EXPECT_EQ(w, writer.GetSamplesWritten());
        if (c.dFrameRate > 50)
        {
            EXPECT_GT(nEmpty, 0) << "frames with no MP3 frame due";
        }
        int nChannels = 0;
        auto aDecoded = Mp3DecodeAll(aStream.data(), aStream.size(), &nChannels);
        ASSERT_EQ(c.bMono ? 1 : 2, nChannels);
        const auto aExpected = ResampleSamples(m_aInput, 22050, 2, 22050, nChannels);
        const size_t nDelay = mediatest::BestAlignment(aExpected, aDecoded, nChannels, 3000);
        EXPECT_NEAR(double(MeasureMp3Latency(22050, nChannels, CMp3Encoder::DefaultKbps(22050, nChannels))),
                    double(nDelay), 2.0);
        aDecoded.erase(aDecoded.begin(), aDecoded.begin() + static_cast<ptrdiff_t>(nDelay * nChannels));
        EXPECT_GE(aDecoded.size() + size_t(2 * 576 * nChannels), aExpected.size());
        EXPECT_LT(mediatest::RmsDifference(aExpected, aDecoded), 800.0);
    }
}

TEST_F(SoundStreamFixture, FfmpegDecodesTheFlvAudioOfAMediaCharacter)
{
    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    for (int nCompression :
         {CMediaCore::COMPRESSION_PCM, CMediaCore::COMPRESSION_ADPCM, CMediaCore::COMPRESSION_MP3})
    {
        SCOPED_TRACE(nCompression);
        if (nCompression == CMediaCore::COMPRESSION_MP3 && !mediatest::HaveLame())
        {
            continue;
        }
        auto pCore = MakeSound(nCompression, 15000);
        QTemporaryDir dir;
        const QString strPath = dir.filePath("sound.flv");
        FlvFileWriter flv;
        ASSERT_TRUE(flv.Open(strPath));
        flv.WriteHeader(false, true);
        CSoundStreamWriter writer;
        writer.InitForMedia(*pCore, 15.0);
        ASSERT_TRUE(writer.WriteHead(nullptr));
        for (int f = 0; f <= writer.GetLastFrame(); ++f)
        {
            writer.WriteFrame(nullptr, f, &flv, nullptr, nullptr, false);
        }
        ASSERT_TRUE(flv.Close());
        EXPECT_TRUE(mediatest::FfprobeAudio(strPath).contains(
            nCompression == CMediaCore::COMPRESSION_MP3 ? "mp3" : "22050"));
        auto aDecoded = mediatest::FfmpegDecode(strPath);
        if (nCompression == CMediaCore::COMPRESSION_MP3)
        {
            // The sound comes late by the codec's delay and ends with the last whole MP3 frame written.
            const size_t nDelay = mediatest::BestAlignment(m_aInput, aDecoded, 2, 3000);
            aDecoded.erase(aDecoded.begin(), aDecoded.begin() + static_cast<ptrdiff_t>(nDelay * 2));
            EXPECT_GE(aDecoded.size(), m_aInput.size() - 2 * 2 * 576);
            EXPECT_LT(mediatest::RmsDifference(m_aInput, aDecoded), 800.0);
            continue;
        }
        ASSERT_GE(aDecoded.size(), m_aInput.size());
        aDecoded.resize(m_aInput.size());
        if (nCompression == CMediaCore::COMPRESSION_PCM)
        {
            EXPECT_EQ(m_aInput, aDecoded);
        }
        else
        {
            EXPECT_LT(mediatest::RmsDifference(m_aInput, aDecoded), 400.0);
        }
    }
}

TEST_F(SoundStreamFixture, OracleAcceptsAMovieWithAStreamingSoundtrack)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (int nCompression :
         {CMediaCore::COMPRESSION_PCM, CMediaCore::COMPRESSION_ADPCM, CMediaCore::COMPRESSION_MP3})
    {
        SCOPED_TRACE(nCompression);
        if (nCompression == CMediaCore::COMPRESSION_MP3 && !mediatest::HaveLame())
        {
            continue;
        }
        auto pCore = MakeSound(nCompression, 22050);
        CSoundStreamWriter writer;
        writer.InitForMedia(*pCore, 12.0);
        const int nFrames = writer.GetLastFrame() + 1;
        CSwf swf;
        ASSERT_TRUE(WriteSoundtrackMovie(swf, writer, nFrames));
        swf.MergeSegments();
        const bztest::SOracleResult r =
            bztest::RunOracle("check", swf.GetFileBytes(false), {"--frames", QString::number(nFrames)});
        EXPECT_EQ(0, r.nExitCode) << r.strErrors.toStdString();
    }
}

// An audio stream fading out over its twelve frames with an eased start (the square of the progress)
// exports a soundtrack whose volume follows that curve: every frame's samples run from the level at
// the frame's beginning, 1 - (f / 12)^2, towards the one at its end, 1 - ((f + 1) / 12)^2, and the
// last frame ends silent. ffmpeg reads the same samples back from the movie.
TEST_F(SoundStreamFixture, AnEasedFadeOutShapesTheExportedSoundtrack)
{
    constexpr int kLevel = 10000;
    constexpr int kFrames = 12;
    auto pCore = MakeSound(CMediaCore::COMPRESSION_PCM, 22050);
    std::fill(m_aInput.begin(), m_aInput.end(), int16_t(kLevel));
    pCore->GetMediaObj()->SetPcmData(m_aInput.data(), 22050, 22050, 2);
    CAudioObj stream;
    stream.AttachMediaCore(pCore.release());
    auto* pFade = new CEffectTransform(&stream.GetEffectList());
    pFade->SetStartFrame(0);
    pFade->SetFrameCount(kFrames);
    for (int i = 0; i < 4; ++i)
    {
        pFade->SetAudioLevel(i, i < 2 ? 1.0 : 0.0);
    }
    constexpr int kAudio = SEffectEasing::CHANNEL_AUDIO;
    pFade->Easing().m_aAmount[kAudio] = 2;
    pFade->Easing().m_abEaseIn[kAudio] = true;
    stream.AddEffect(pFade);

    CMovieSettings settings;
    settings.m_nSoundCompression = CMediaCore::COMPRESSION_PCM;
    settings.m_nSoundSampleRate = 3; // 22050 Hz
    settings.m_nSoundChannels = 2;
    CSoundStreamWriter writer;
    writer.InitForStream(stream, &settings, 12.0);
    ASSERT_EQ(kFrames - 1, writer.GetLastFrame());
    CSwf swf;
    ASSERT_TRUE(WriteSoundtrackMovie(swf, writer, kFrames));
    // The tags follow the 8-byte file head, the stage rectangle and the rate and frame count.
    const uint8_t* pFile = swf.GetDataAt(0);
    const uint32_t nRectBits = pFile[8] >> 3;
    const uint32_t nBody = 8 + (5 + 4 * nRectBits + 7) / 8 + 4;
    const auto tags = ReadTags(pFile + nBody, swf.GetPosition() - nBody);

    const auto level = [](double dProgress) { return 1.0 - dProgress * dProgress; };
    std::vector<int16_t> aLeft;
    int f = 0;
    for (const STag& tag : tags)
    {
        if (tag.nCode != 19)
        {
            continue;
        }
        SCOPED_TRACE(f);
        const int n = static_cast<int>(tag.body.size() / 4);
        const double dStart = level(double(f) / kFrames), dEnd = level(double(f + 1) / kFrames);
        for (int i = 0; i < n; ++i)
        {
            const int16_t nLeft = int16_t(tag.body[4 * i] | (tag.body[4 * i + 1] << 8));
            const int16_t nRight = int16_t(tag.body[4 * i + 2] | (tag.body[4 * i + 3] << 8));
            const double dExpected = kLevel * (dStart + (dEnd - dStart) * i / (n + 1));
            ASSERT_NEAR(dExpected, nLeft, 1.0) << "sample " << i;
            ASSERT_EQ(nLeft, nRight);
            aLeft.push_back(nLeft);
        }
        ++f;
    }
    EXPECT_EQ(kFrames, f);
    ASSERT_EQ(static_cast<size_t>(writer.GetSamplesWritten()), aLeft.size());
    EXPECT_EQ(kLevel, aLeft.front()) << "the first frame begins at full volume";
    EXPECT_LT(aLeft.back(), kLevel / 100) << "and the last one ends all but silent";

    if (!mediatest::HaveFfmpeg())
    {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    swf.MergeSegments();
    QTemporaryDir dir;
    const QString strPath = dir.filePath("fade.swf");
    ASSERT_TRUE(swf.SaveToFile(strPath, false));
    const std::vector<int16_t> aDecoded = mediatest::FfmpegDecode(strPath);
    ASSERT_EQ(2 * aLeft.size(), aDecoded.size());
    for (size_t i = 0; i < aLeft.size(); i += 1000)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(aLeft[i], aDecoded[2 * i]);
    }
}
