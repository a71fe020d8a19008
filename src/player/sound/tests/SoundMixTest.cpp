#include "player/sound/SoundMix.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "media/SwfAdpcm.h"
#include "player/core/PlayerInterfaces.h"

namespace
{
// A mixer without a device: each test builds buffers by hand.
struct SoundMixFixture : ::testing::Test
{
    SoundMixFixture() { mix.SetAutoStart(false); }
    ~SoundMixFixture() override { mix.Shutdown(); }

    // A channel playing nFormat PCM data; the mixer and this function hold references.
    // A channel of the sound that this fixture holds a reference to until the test ends.
    SSoundChannel* NewChannel(const SSound& sound)
    {
        auto* p = new SSoundChannel;
        p->AddRef();
        p->m_sound = sound;
        m_aCreated.push_back(p);
        return p;
    }
    SSoundChannel* Play(const std::vector<uint8_t>& data, int32_t nFormat, int32_t nFrames)
    {
        SSoundChannel* p =
            NewChannel(SSound{nFormat, nFrames, data.data(), static_cast<int32_t>(data.size()), 0});
        return mix.AddChannel(p) ? p : nullptr;
    }
    void TearDown() override
    {
        mix.RemoveAll();
        for (SSoundChannel* p : m_aCreated)
        {
            p->Release();
        }
    }
    std::vector<int16_t> Mix(int nBuffer = 0)
    {
        std::vector<int16_t> a(static_cast<size_t>(mix.GetBytesPerBuffer()) / 2);
        mix.BuildBuffer(nBuffer, reinterpret_cast<uint8_t*>(a.data()));
        return a;
    }

    CSoundMix mix{nullptr};
    std::vector<SSoundChannel*> m_aCreated;
};

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& a)
{
    std::vector<uint8_t> b(a.size() * 2);
    std::memcpy(b.data(), a.data(), b.size());
    return b;
}

std::vector<int16_t> Ramp(int n, int nStep, int nStart = 0)
{
    std::vector<int16_t> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        a[static_cast<size_t>(i)] = static_cast<int16_t>(nStart + i * nStep);
    }
    return a;
}
} // namespace

TEST_F(SoundMixFixture, DeviceFormatSoundPassesThroughSampleForSample)
{
    // 22 kHz 16-bit stereo, 1024 frames per buffer; 1500 frames play into two buffers, then silence.
    const auto aSamples = Ramp(2 * 1500, 7, -10000);
    const auto data = Pcm16(aSamples);
    ASSERT_NE(nullptr, Play(data, 0x3B, 1500));
    const auto a = Mix(0);
    const auto b = Mix(1);
    ASSERT_EQ(2048u, a.size());
    EXPECT_EQ(std::vector<int16_t>(aSamples.begin(), aSamples.begin() + 2048), a);
    EXPECT_EQ(std::vector<int16_t>(aSamples.begin() + 2048, aSamples.end()),
              std::vector<int16_t>(b.begin(), b.begin() + 952));
    EXPECT_EQ(std::vector<int16_t>(2048 - 952, 0), std::vector<int16_t>(b.begin() + 952, b.end()));
    EXPECT_FALSE(mix.IsSoundPlaying(&m_aCreated[0]->m_sound)) << "the finished sound leaves";
}

TEST_F(SoundMixFixture, ConvertsRateSizeAndChannelsToTheDevice)
{
    struct Case
    {
        const char* name;
        int32_t nFormat;
        std::vector<uint8_t> data; // two buffers' worth at least
        // device frames 0..3 of the first buffer (left, right), and frame 0 of the second
        std::vector<int16_t> first;
        std::vector<int16_t> second;
    };
    // 11 kHz mono 8-bit: 512 frames a buffer; each doubled (the first with itself as the previous
    // frame), widened to 16-bit ((b - 128) x 256) and duplicated to both sides.
    std::vector<uint8_t> a8(1024);
    for (size_t i = 0; i < a8.size(); ++i)
    {
        a8[i] = static_cast<uint8_t>(128 + (i % 2 ? 10 : -10) + (i / 512) * 40);
    }
    // 44 kHz 16-bit stereo: 2048 frames a buffer; pairs of frames are averaged.
    std::vector<int16_t> a44(2 * 4096);
    for (size_t i = 0; i < a44.size(); ++i)
    {
        a44[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * int(i / 2));
    }
    // 22 kHz 16-bit mono: duplicated to both sides.
    const auto a22 = Ramp(2048, 3);
    const Case cases[] = {
        {"11 kHz 8-bit mono",
         0x34,
         a8,
         {-2560, -2560, -2560, -2560, 0, 0, 2560, 2560},
         // The second buffer starts between the last frame of the first (+10) and its own first (+30).
         {5120, 5120}},
        {"44 kHz 16-bit stereo", 0x3F, Pcm16(a44), {0, 0, 2, -2, 4, -4, 6, -6}, {2048, -2048}},
        {"22 kHz 16-bit mono", 0x3A, Pcm16(a22), {0, 0, 3, 3, 6, 6, 9, 9}, {3072, 3072}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int nFrames = static_cast<int>(c.data.size()) / BytesPerSoundFrame(c.nFormat);
        ASSERT_NE(nullptr, Play(c.data, c.nFormat, nFrames));
        const auto b1 = Mix(0);
        const auto b2 = Mix(1);
        EXPECT_EQ(c.first, std::vector<int16_t>(b1.begin(), b1.begin() + 8));
        EXPECT_EQ(c.second, std::vector<int16_t>(b2.begin(), b2.begin() + 2));
        mix.RemoveAll();
    }
}

TEST_F(SoundMixFixture, SumsChannelsWithSaturation)
{
    const auto loud = Pcm16(std::vector<int16_t>(2048, 30000));
    const auto quiet = Pcm16(std::vector<int16_t>(2048, -1000));
    Play(loud, 0x3B, 1024);
    Play(loud, 0x3B, 1024);
    Play(quiet, 0x3B, 1024);
    const auto a = Mix();
    EXPECT_EQ(32767, a[0]);
    EXPECT_EQ(32767, a[2047]);
}

TEST_F(SoundMixFixture, LoopsRestartAtTheInPoint)
{
    // Mono 22 kHz, 100 frames, in point at frame 40 (80 at 44 kHz), three plays.
    const auto aSamples = Ramp(100, 1, 1);
    const auto data = Pcm16(aSamples);
    SSoundChannel* p = NewChannel(SSound{0x3A, 100, data.data(), static_cast<int32_t>(data.size()), 0});
    p->m_nLoops = 3;
    p->m_nInPoint = 80;
    ASSERT_TRUE(mix.AddChannel(p));
    const auto a = Mix();
    std::vector<int16_t> aExpected;
    for (int nPlay = 0; nPlay < 3; ++nPlay)
    {
        for (int i = 40; i < 100; ++i)
        {
            aExpected.push_back(aSamples[static_cast<size_t>(i)]);
            aExpected.push_back(aSamples[static_cast<size_t>(i)]);
        }
    }
    EXPECT_EQ(aExpected,
              std::vector<int16_t>(a.begin(), a.begin() + static_cast<ptrdiff_t>(aExpected.size())));
    EXPECT_EQ(0, a[aExpected.size()]);
}

TEST_F(SoundMixFixture, StartRulesOfEventSounds)
{
    const auto data = Pcm16(Ramp(200, 1));
    {
        SCOPED_TRACE("in point not before the out point");
        SSoundChannel* p = NewChannel(SSound{0x3A, 200, data.data(), 400, 0});
        p->m_nInPoint = 200;
        p->m_nOutPoint = 200;
        EXPECT_FALSE(mix.AddChannel(p));
    }
    {
        SCOPED_TRACE("no-multiple plays once");
        SSoundInfo info;
        info.nFlags = 1;
        for (int i = 0; i < 2; ++i)
        {
            SSoundChannel* p = NewChannel(SSound{0x3A, 200, data.data(), 400, 0});
            p->SetSoundInfo(info);
            EXPECT_EQ(i == 0, mix.AddChannel(p));
        }
    }
    {
        SCOPED_TRACE("stop stops every channel of the sound and starts nothing");
        SSoundInfo info;
        info.nFlags = 2;
        SSoundChannel* p = NewChannel(SSound{0x3A, 200, data.data(), 400, 0});
        p->SetSoundInfo(info);
        EXPECT_FALSE(mix.AddChannel(p));
        EXPECT_FALSE(mix.IsSoundPlaying(&p->m_sound));
    }
    {
        SCOPED_TRACE("a format without a decompressor");
        SSoundChannel* p = NewChannel(SSound{0x6A, 200, data.data(), 400, 0});
        EXPECT_FALSE(mix.AddChannel(p));
    }
}

// A damaged ADPCM sound whose flags say 8-bit used to be mixed as 8-bit samples from a decoder that
// writes 16-bit ones: misaligned stores and noise.
TEST_F(SoundMixFixture, AdpcmFlaggedEightBitMixesAsTheSixteenBitItDecodesTo)
{
    std::vector<int16_t> aSamples(2048);
    for (size_t i = 0; i < aSamples.size(); ++i)
    {
        aSamples[i] = static_cast<int16_t>(3000 * ((i / 50) % 2 ? 1 : -1));
    }
    swfadpcm::CBitWriter bits;
    swfadpcm::EncodeBits(bits, aSamples.data(), 1024, 2, 4, true);
    const std::vector<uint8_t> data = bits.GetBytes();
    ASSERT_NE(nullptr, Play(data, 0x1B, 1024)) << "22 kHz 16-bit stereo";
    const auto aGood = Mix();
    mix.RemoveAll();
    SSoundChannel* p = Play(data, 0x19, 1024); // the same, flagged 8-bit
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0x1B, p->m_sound.nFormat);
    EXPECT_EQ(aGood, Mix());
}

TEST_F(SoundMixFixture, NinthChannelIsSilentButKeepsItsPlace)
{
    std::vector<std::vector<uint8_t>> aData;
    for (int i = 0; i < 9; ++i)
    {
        aData.push_back(Pcm16(Ramp(2 * 3000, 0, i == 8 ? 1000 : 1)));
    }
    for (auto& d : aData)
    {
        ASSERT_NE(nullptr, Play(d, 0x3B, 3000));
    }
    const auto a = Mix();
    EXPECT_EQ(8, a[0]) << "eight channels of 1; the ninth (1000) is not heard";
    EXPECT_EQ(1024, m_aCreated[8]->m_nCurrent) << "but it moved on";
}

TEST_F(SoundMixFixture, EnvelopeRampsOverOneSecondAndHoldsItsLastLevel)
{
    // 44 kHz mono 16-bit at a constant 16384, envelope 0 -> 32768 over 44100 positions.
    const auto data = Pcm16(std::vector<int16_t>(50000, 16384));
    SSoundChannel* p = Play(data, 0x3E, 50000);
    ASSERT_NE(nullptr, p);
    p->m_nEnvelopeCount = 2;
    p->m_aEnvelope[0] = {0, 0, 0};
    p->m_aEnvelope[1] = {44100, 32768, 32768};
    std::vector<int16_t> aLeft;
    for (int nBuffer = 0; nBuffer < 24; ++nBuffer)
    {
        const auto a = Mix(nBuffer % 32);
        for (size_t i = 0; i < a.size(); i += 2)
        {
            aLeft.push_back(a[i]);
        }
    }
    // The device runs at 22 kHz: device frame k sits at 44 kHz position 2k.
    struct Point
    {
        size_t nFrame;
        int nExpected;
        int nTolerance;
    };
    const Point points[] = {
        {0, 0, 0}, {5512, 4096, 2}, {11025, 8192, 2}, {22050, 16384, 0}, {24000, 16384, 0}};
    for (const Point& pt : points)
    {
        SCOPED_TRACE(pt.nFrame);
        ASSERT_LT(pt.nFrame, aLeft.size());
        EXPECT_NEAR(pt.nExpected, aLeft[pt.nFrame], pt.nTolerance);
    }
    for (size_t i = 1; i < 22050; ++i)
    {
        ASSERT_GE(aLeft[i], aLeft[i - 1]) << "the ramp never falls, frame " << i;
    }
}

namespace
{
// Streams blocks of 100 frames of the value 1000 from a table, three blocks in all.
int StreamThreeBlocks(SSoundChannel* pChannel)
{
    static const std::vector<int16_t> s_block(100, 1000);
    auto* pCount = static_cast<int*>(pChannel->m_pStreamClip);
    if (*pCount >= 3)
    {
        return 0;
    }
    ++*pCount;
    pChannel->m_sound.pData = reinterpret_cast<const uint8_t*>(s_block.data());
    pChannel->m_sound.nLength = 200;
    pChannel->m_pDecomp->Setup(&pChannel->m_sound, false);
    pChannel->m_nBlockSamplesLeft = 100;
    return 1;
}
} // namespace

TEST_F(SoundMixFixture, StreamPlaysItsBlocksFadesInAndCountsPlayedSamples)
{
    int nBlocks = 0;
    SSoundChannel* p = NewChannel(SSound{0x3A, 100, nullptr, 0, 0});
    p->m_pfnStream = StreamThreeBlocks;
    p->m_pStreamClip = &nBlocks;
    ASSERT_TRUE(mix.AddChannel(p));
    const auto a = Mix(3);
    EXPECT_EQ(3, nBlocks);
    // A 46 ms fade-in over the first buffer: frame k at 22 kHz has level k / 1024.
    EXPECT_EQ(0, a[0]);
    EXPECT_EQ((1000 * ((100 * 32768 / 1024 * 32768) >> 15)) >> 15, a[200]);
    EXPECT_EQ(0, a[2 * 300]) << "silence after the stream ran dry";
    EXPECT_EQ(300, p->m_aBufferSamples[3]) << "only delivered samples count";
    mix.BufferDone(3, 500);
    EXPECT_EQ(300, p->m_nSamplesPlayed);
    EXPECT_EQ(0, p->m_aBufferSamples[3]);
    EXPECT_EQ(3, p->GetStreamFrame(500)) << "stalled: no time is added";
}

namespace
{
class CRefusingAudioOut : public IAudioOut
{
public:
    bool Open(int, int) override
    {
        ++m_nOpens;
        return false;
    }
    void Close() override {}
    int Write(const int16_t*, int n) override { return n; }
    int m_nOpens = 0;
};
} // namespace

TEST(CSoundMix, WithoutADeviceNothingPlaysAndNothingBlocks)
{
    const auto data = Pcm16(Ramp(2000, 1));
    CRefusingAudioOut refusing;
    {
        CSoundMix mix(&refusing);
        auto* p = new SSoundChannel;
        p->AddRef();
        p->m_sound = SSound{0x3A, 2000, data.data(), 4000, 0};
        mix.AddChannel(p);
        EXPECT_FALSE(mix.IsSoundPlaying(&p->m_sound));
        EXPECT_EQ(nullptr, p->m_pMixer);
        p->Release();
    }
    EXPECT_EQ(1, refusing.m_nOpens);
    // The silent device opens and its thread starts; shutting down straight away ends it.
    CSilentAudioOut silent;
    CSoundMix mix(&silent);
    auto* p = new SSoundChannel;
    p->AddRef();
    p->m_sound = SSound{0x3A, 2000, data.data(), 4000, 0};
    EXPECT_TRUE(mix.AddChannel(p));
    EXPECT_TRUE(mix.IsOpen());
    mix.Shutdown();
    EXPECT_FALSE(mix.IsOpen());
    EXPECT_EQ(nullptr, p->m_pMixer);
    p->Release();
}
