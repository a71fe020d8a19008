#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "TestHostView.h"
#include "player/display/DisplayObject.h"
#include "player/host/AlsaAudioOut.h"
#include "player/host/HeadlessPlayer.h"
#include "player/sound/SoundMix.h"

namespace
{
// A movie of one frame, 12 fps, built tag by tag.
class CMovieBytes
{
public:
    void Tag(int nCode, const std::vector<uint8_t>& aBody)
    {
        // The long header form throughout: code and length 0x3F, then the 32-bit length.
        U16(uint16_t((nCode << 6) | 0x3F), m_aTags);
        U32(uint32_t(aBody.size()), m_aTags);
        m_aTags.insert(m_aTags.end(), aBody.begin(), aBody.end());
    }
    std::vector<uint8_t> Finish(uint16_t nFrames = 1)
    {
        Tag(1, {}); // ShowFrame
        Tag(0, {}); // End
        // Frame 0..8000 twips both ways: 14-bit fields, 5 + 4 x 14 = 61 bits in 8 bytes.
        std::vector<uint8_t> aRect = {0x70, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x3E, 0x80};
        std::vector<uint8_t> a = {'F', 'W', 'S', 6, 0, 0, 0, 0};
        a.insert(a.end(), aRect.begin(), aRect.end());
        U16(12 << 8, a); // frame rate 12.0
        U16(nFrames, a); // frame count
        a.insert(a.end(), m_aTags.begin(), m_aTags.end());
        const uint32_t n = uint32_t(a.size());
        std::memcpy(&a[4], &n, 4);
        return a;
    }
    static void U16(uint16_t v, std::vector<uint8_t>& a)
    {
        a.push_back(uint8_t(v));
        a.push_back(uint8_t(v >> 8));
    }
    static void U32(uint32_t v, std::vector<uint8_t>& a)
    {
        U16(uint16_t(v), a);
        U16(uint16_t(v >> 16), a);
    }

private:
    std::vector<uint8_t> m_aTags;
};

struct SSoundDef
{
    uint8_t nFlags; // DefineSound flags byte
    std::vector<uint8_t> aData;
    int32_t nSamples;
};

std::vector<uint8_t> DefineSoundBody(uint16_t nId, const SSoundDef& def)
{
    std::vector<uint8_t> a;
    CMovieBytes::U16(nId, a);
    a.push_back(def.nFlags);
    CMovieBytes::U32(uint32_t(def.nSamples), a);
    a.insert(a.end(), def.aData.begin(), def.aData.end());
    return a;
}

std::vector<uint8_t> StartSoundBody(uint16_t nId)
{
    std::vector<uint8_t> a;
    CMovieBytes::U16(nId, a);
    a.push_back(0); // SOUNDINFO without in/out points, loops or envelope
    return a;
}

std::vector<int16_t> Ramp(int nCount, int nStep, int nStart)
{
    std::vector<int16_t> a(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        a[i] = int16_t(nStart + i * nStep);
    }
    return a;
}

std::vector<uint8_t> Bytes16(const std::vector<int16_t>& a)
{
    std::vector<uint8_t> b(a.size() * 2);
    std::memcpy(b.data(), a.data(), b.size());
    return b;
}

// Plays the movie's one frame on the silent device and mixes the first buffer by hand.
std::vector<int16_t> FirstBuffer(const std::vector<SSoundDef>& aSounds, bool bStartEach = true)
{
    CMovieBytes movie;
    for (size_t i = 0; i < aSounds.size(); ++i)
    {
        movie.Tag(14, DefineSoundBody(uint16_t(i + 1), aSounds[i]));
    }
    for (size_t i = 0; bStartEach && i < aSounds.size(); ++i)
    {
        movie.Tag(15, StartSoundBody(uint16_t(i + 1)));
    }
    const std::vector<uint8_t> aSwf = movie.Finish();

    CHeadlessPlayer headless;
    CSoundMix* pMix = headless.Player().GetSoundMix();
    pMix->SetAutoStart(false);
    if (!headless.Player().PlayFromMemory(aSwf.data(), int64_t(aSwf.size())))
    {
        return {};
    }
    headless.StepToNextFrame();
    std::vector<uint8_t> aOut(size_t(pMix->GetBytesPerBuffer()));
    if (!pMix->BuildBuffer(0, aOut.data()))
    {
        return {};
    }
    std::vector<int16_t> a(aOut.size() / 2);
    std::memcpy(a.data(), aOut.data(), aOut.size());
    return a;
}
} // namespace

// The mixer's device takes 22 kHz, 16-bit stereo: 1,024 frames per buffer. Each case is one or two event
// sounds started in frame 1 and the first buffer sample by sample.
TEST(ClipSound, EventSoundsReachTheMixerSampleExact)
{
    constexpr int kFrames = 1024;
    const std::vector<int16_t> aLeft = Ramp(kFrames, 7, -3000), aRight = Ramp(kFrames, -5, 2500);
    std::vector<int16_t> aStereo(kFrames * 2);
    for (int i = 0; i < kFrames; ++i)
    {
        aStereo[2 * i] = aLeft[i], aStereo[2 * i + 1] = aRight[i];
    }
    const std::vector<int16_t> aMono44 = Ramp(2 * kFrames, 3, -2000);
    std::vector<uint8_t> a8Bit(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        a8Bit[i] = uint8_t(i * 5);
    }

    struct SCase
    {
        const char* pName;
        std::vector<SSoundDef> aSounds;
        // Left and right of output frame i.
        std::pair<int, int> (*pExpected)(int i, const std::vector<int16_t>& l, const std::vector<int16_t>& r,
                                         const std::vector<int16_t>& m44, const std::vector<uint8_t>& b8);
    };
    const SCase aCases[] = {
        {"22 kHz 16-bit stereo plays as it is",
         {{0x3B, Bytes16(aStereo), kFrames}},
         [](int i, auto& l, auto& r, auto&, auto&) { return std::pair<int, int>(l[i], r[i]); }},
        {"22 kHz 16-bit mono goes to both channels",
         {{0x3A, Bytes16(aLeft), kFrames}},
         [](int i, auto& l, auto&, auto&, auto&) { return std::pair<int, int>(l[i], l[i]); }},
        {"44 kHz 16-bit mono keeps the first sample of each pair",
         {{0x3E, Bytes16(aMono44), 2 * kFrames}},
         [](int i, auto&, auto&, auto& m, auto&) { return std::pair<int, int>(m[2 * i], m[2 * i]); }},
        {"22 kHz 8-bit mono is centred on 128 and scaled by 256",
         {{0x38, a8Bit, kFrames}},
         [](int i, auto&, auto&, auto&, auto& b)
         { return std::pair<int, int>((b[i] - 128) * 256, (b[i] - 128) * 256); }},
        {"two sounds started in one frame add up",
         {{0x3A, Bytes16(aLeft), kFrames}, {0x3A, Bytes16(aRight), kFrames}},
         [](int i, auto& l, auto& r, auto&, auto&) { return std::pair<int, int>(l[i] + r[i], l[i] + r[i]); }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const std::vector<int16_t> aOut = FirstBuffer(c.aSounds);
        ASSERT_EQ(aOut.size(), size_t(kFrames * 2));
        for (int i = 0; i < kFrames; ++i)
        {
            const auto [nLeft, nRight] = c.pExpected(i, aLeft, aRight, aMono44, a8Bit);
            ASSERT_EQ(aOut[2 * i], nLeft) << "left of frame " << i;
            ASSERT_EQ(aOut[2 * i + 1], nRight) << "right of frame " << i;
        }
    }
}

TEST(ClipSound, SoundsNeedTheirStartTagAndAKnownCompression)
{
    const std::vector<int16_t> aSamples = Ramp(1024, 11, 100);
    // Defined but never started: nothing sounds.
    EXPECT_TRUE(FirstBuffer({{0x3A, Bytes16(aSamples), 1024}}, false).empty());
    // Compression 6 (Nellymoser) is not played: the character is dropped and its StartSound does nothing.
    EXPECT_TRUE(FirstBuffer({{0x6A, Bytes16(aSamples), 1024}}).empty());
}

TEST(ClipSound, PlayerWithSoundsPlayingShutsDownCleanly)
{
    // The device opens on the first sound and the mixer's thread runs; the player's destructor stops
    // the clips' sounds, then the thread and the device.
    const std::vector<int16_t> aSamples = Ramp(22050, 1, -11000);
    CMovieBytes movie;
    movie.Tag(14, DefineSoundBody(1, {0x3A, Bytes16(aSamples), 22050}));
    movie.Tag(15, StartSoundBody(1));
    const std::vector<uint8_t> aSwf = movie.Finish();
    auto pHeadless = std::make_unique<CHeadlessPlayer>();
    ASSERT_TRUE(pHeadless->Player().PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
    pHeadless->StepToNextFrame();
    EXPECT_TRUE(pHeadless->Player().GetSoundMix()->IsOpen());
    pHeadless.reset();
}

// ---- Streaming sound ----

namespace
{
// A movie of nFrames frames at 12 fps with a 22 kHz 16-bit mono soundtrack, one block per frame.
std::vector<uint8_t> StreamMovie(const std::vector<int16_t>& aSamples, int nPerBlock, int nFrames = 3)
{
    CMovieBytes movie;
    std::vector<uint8_t> aHead = {0x3A, 0x3A};
    CMovieBytes::U16(uint16_t(nPerBlock), aHead);
    movie.Tag(45, aHead); // SoundStreamHead2
    for (int f = 0; f < nFrames; ++f)
    {
        const std::vector<int16_t> aBlock(aSamples.begin() + f * nPerBlock,
                                          aSamples.begin() + (f + 1) * nPerBlock);
        movie.Tag(19, Bytes16(aBlock)); // SoundStreamBlock
        if (f < nFrames - 1)
        {
            movie.Tag(1, {});
        }
    }
    return movie.Finish(uint16_t(nFrames));
}

// A sound card that takes every buffer at once; the test says when a buffer counts as played.
class CCardOut : public IAudioOut
{
public:
    bool Open(int, int) override { return true; }
    void Close() override {}
    int Write(const int16_t*, int nFrames) override { return nFrames; }
};
} // namespace

TEST(ClipSound, SoundtrackBlocksFollowEachOtherSampleExact)
{
    // 1,837 samples per frame (22,050 / 12, rounded down): buffers of 1,024 frames cross the blocks.
    constexpr int kPerBlock = 1837;
    const std::vector<int16_t> aSamples = Ramp(3 * kPerBlock, 4, -11000);
    const std::vector<uint8_t> aSwf = StreamMovie(aSamples, kPerBlock);
    CHeadlessPlayer headless;
    CSoundMix* pMix = headless.Player().GetSoundMix();
    pMix->SetAutoStart(false);
    ASSERT_TRUE(headless.Player().PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
    headless.StepToNextFrame();
    // The soundtrack starts at the first block met once the player's timers run, the first frame's or
    // a later one's; its samples played count from there.
    const SSoundChannel* pChannel = headless.Player().m_root.m_pStreamChannel;
    ASSERT_NE(pChannel, nullptr);
    const int nFirst = pChannel->m_nSamplesPlayed;
    ASSERT_EQ(nFirst % kPerBlock, 0);
    // The first buffer fades in; the next ones carry the blocks as they are, across block ends.
    std::vector<int16_t> aOut(size_t(pMix->GetBytesPerBuffer()) / 2);
    ASSERT_TRUE(pMix->BuildBuffer(0, reinterpret_cast<uint8_t*>(aOut.data())));
    for (int b = 1; b < 5; ++b)
    {
        SCOPED_TRACE(testing::Message() << "buffer " << b);
        ASSERT_TRUE(pMix->BuildBuffer(b, reinterpret_cast<uint8_t*>(aOut.data())));
        for (int i = 0; i < 1024; ++i)
        {
            const int nAt = nFirst + b * 1024 + i;
            const int nExpected = nAt < 3 * kPerBlock ? aSamples[nAt] : 0;
            ASSERT_EQ(aOut[2 * i], nExpected) << "frame " << nAt;
            ASSERT_EQ(aOut[2 * i + 1], nExpected) << "frame " << nAt;
        }
    }
    // Stopping the clip stops its soundtrack.
    headless.Player().m_root.Stop();
    EXPECT_EQ(headless.Player().m_root.m_pStreamChannel, nullptr);
}

// On a sound card the timeline follows its soundtrack: it waits while the card has not played the blocks
// of the frames it would show, and catches up in one tick, frames skipped, when the card is ahead. On the
// silent device the clock alone steps it, one frame a tick.
TEST(ClipSound, TimelineKeepsPaceWithItsSoundtrackOnACard)
{
    constexpr int kPerBlock = 1837, kFrames = 12;
    const std::vector<int16_t> aSamples = Ramp(kFrames * kPerBlock, 1, -11000);
    const std::vector<uint8_t> aSwf = StreamMovie(aSamples, kPerBlock, kFrames);
    for (bool bCard : {false, true})
    {
        SCOPED_TRACE(bCard ? "card" : "silent device");
        CStepClock clock;
        CCardOut card;
        NativePlayerWnd player(&clock);
        player.Attach(nullptr);
        if (bCard)
        {
            player.SetAudioOut(&card);
        }
        CSoundMix* pMix = player.GetSoundMix();
        pMix->SetAutoStart(false);
        ASSERT_TRUE(player.PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
        auto tick = [&]
        {
            clock.m_nNow += uint32_t(player.m_root.m_nFrameDelay);
            player.OnFrameTimer();
        };
        for (int i = 0; i < 8; ++i)
        {
            tick();
        }
        const SSoundChannel* pChannel = player.m_root.m_pStreamChannel;
        ASSERT_NE(nullptr, pChannel);
        if (!bCard)
        {
            EXPECT_EQ(8, player.m_root.m_nCurFrame);
            continue;
        }
        // Nothing played yet: the timeline went only as far as the block it started at and the time since
        // the last buffer (at most a quarter of a second, three frames at 22 kHz) carry the sound.
        const int nWaiting = player.m_root.m_nCurFrame;
        EXPECT_LE(nWaiting, 5);
        EXPECT_EQ(pChannel->GetStreamFrame(clock.m_nNow), nWaiting);
        // The card plays ten buffers of 1,024 samples (the first one fades in from the stream's start):
        // the next tick goes straight to the frame the sound has reached.
        std::vector<uint8_t> aOut(size_t(pMix->GetBytesPerBuffer()));
        for (int b = 0; b < 10; ++b)
        {
            pMix->BuildBuffer(b, aOut.data());
            pMix->BufferDone(b, clock.m_nNow);
        }
        tick();
        const int nFrame = pChannel->GetStreamFrame(clock.m_nNow);
        EXPECT_GE(nFrame, nWaiting + 3);
        EXPECT_EQ(nFrame, player.m_root.m_nCurFrame);
        tick();
        EXPECT_EQ(std::max(nFrame, pChannel->GetStreamFrame(clock.m_nNow)), player.m_root.m_nCurFrame);
        player.SetAudioOut(nullptr);
    }
}

// A window's player plays on the sound card (ALSA), opened when the first sound starts; without a card
// the sound is dropped and the movie goes on. Without a window the player keeps the silent device.
TEST(ClipSound, AWindowPlaysOnTheSoundCard)
{
    if (!CAlsaAudioOut::IsAvailable())
    {
        GTEST_SKIP() << "built without ALSA";
    }
    STestHostView view;
    const std::vector<int16_t> aSamples = Ramp(2205, 3, -3000);
    CMovieBytes movie;
    movie.Tag(14, DefineSoundBody(1, {0x3A, Bytes16(aSamples), 2205}));
    movie.Tag(15, StartSoundBody(1));
    const std::vector<uint8_t> aSwf = movie.Finish();
    CStepClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(&view);
    EXPECT_NE(nullptr, dynamic_cast<CAlsaAudioOut*>(player.GetAudioOut()));
    ASSERT_TRUE(player.PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
    clock.m_nNow += 100;
    player.OnFrameTimer();
    EXPECT_EQ(0, player.m_root.m_nCurFrame);
    player.Attach(nullptr);
    EXPECT_EQ(nullptr, dynamic_cast<CAlsaAudioOut*>(player.GetAudioOut()));
}

// ---- Button sounds ----

TEST(ClipSound, ButtonTransitionsPlayTheirDefineButtonSoundEntry)
{
    // Four sounds of constant level 1000 x id, and a button whose DefineButtonSound names them in order:
    // entry 0 (over-up to idle) sound 1, entry 1 (idle to over-up) sound 2, entry 2 sound 3, entry 3 sound 4.
    CMovieBytes movie;
    for (uint16_t nId = 1; nId <= 4; ++nId)
    {
        movie.Tag(
            14, DefineSoundBody(nId, {0x3A, Bytes16(std::vector<int16_t>(1024, int16_t(1000 * nId))), 1024}));
    }
    movie.Tag(34, {10, 0, 0, 0, 0, 0}); // DefineButton2: id 10, flags, no actions, no records
    std::vector<uint8_t> aSounds = {10, 0};
    for (uint8_t nId = 1; nId <= 4; ++nId)
    {
        aSounds.insert(aSounds.end(), {nId, 0, 0});
    }
    movie.Tag(17, aSounds); // DefineButtonSound
    const std::vector<uint8_t> aSwf = movie.Finish();

    const struct
    {
        int nTransition;
        int nLevel; // 0: nothing plays
    } aCases[] = {{0, 2000}, {7, 2000}, {1, 1000}, {6, 1000}, {8, 1000},
                  {2, 3000}, {3, 4000}, {4, 0},    {5, 0}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "transition " << c.nTransition);
        CHeadlessPlayer headless;
        NativePlayerWnd& player = headless.Player();
        CSoundMix* pMix = player.GetSoundMix();
        pMix->SetAutoStart(false);
        ASSERT_TRUE(player.PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
        headless.StepToNextFrame();
        SDisplayObject button;
        button.m_pChar = player.m_root.FindCharacter(10);
        button.m_pClip = &player.m_root;
        ASSERT_NE(button.m_pChar, nullptr);
        player.m_display.DoButtonAction(&button, c.nTransition);
        std::vector<int16_t> aOut(size_t(pMix->GetBytesPerBuffer()) / 2);
        const bool bSounded = pMix->BuildBuffer(0, reinterpret_cast<uint8_t*>(aOut.data()));
        EXPECT_EQ(bSounded, c.nLevel != 0);
        if (bSounded)
        {
            EXPECT_EQ(aOut[0], c.nLevel);
        }
    }
}

// ---- Sounds stopped by a script ----

// Each case is a movie whose frames are lists of tags; after each frame has run the test mixes one
// buffer and reads its first sample: sound 1 is a constant 1000, sound 2 a constant 2000, each a second
// long, so a sound still playing shows as its level and two add up.
TEST(ClipSound, StopAllSoundsSilencesWhatPlays)
{
    using Frame = std::vector<std::pair<int, std::vector<uint8_t>>>;
    const std::vector<uint8_t> kStop = {0x09, 0x00}; // StopSounds, End
    // GotoFrame 2 (the third frame), Play, End
    const std::vector<uint8_t> kGotoThird = {0x81, 0x02, 0x00, 0x02, 0x00, 0x06, 0x00};
    const std::pair<int, std::vector<uint8_t>> kStart1 = {15, StartSoundBody(1)},
                                               kStart2 = {15, StartSoundBody(2)}, kStopAll = {12, kStop};
    const struct
    {
        const char* pName;
        std::vector<Frame> aFrames;
        std::vector<int> aLevels; // after each frame; 0: silence
    } kCases[] = {
        {"a frame's sound plays on", {{kStart1}, {}}, {1000, 1000}},
        {"stopped in the frame that starts it", {{kStart1, kStopAll}, {}}, {0, 0}},
        {"stopped by the next frame", {{kStart1}, {kStopAll}}, {1000, 0}},
        {"two sounds stop together", {{kStart1, kStart2}, {kStopAll}}, {3000, 0}},
        {"a sound started after the stop plays", {{kStart1}, {kStopAll}, {kStart2}}, {1000, 0, 2000}},
        {"a script's jump starts the sound of the frame it lands on",
         {{{12, kGotoThird}}, {}, {kStart2, {12, {0x07, 0x00}}}}, // the third frame stops the movie
         {2000, 2000}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pName);
        CMovieBytes movie;
        for (uint16_t nId = 1; nId <= 2; ++nId)
        {
            movie.Tag(14, DefineSoundBody(
                              nId, {0x3A, Bytes16(std::vector<int16_t>(22050, int16_t(1000 * nId))), 22050}));
        }
        for (size_t f = 0; f < c.aFrames.size(); ++f)
        {
            if (f > 0)
            {
                movie.Tag(1, {});
            }
            for (const auto& t : c.aFrames[f])
            {
                movie.Tag(t.first, t.second);
            }
        }
        const std::vector<uint8_t> aSwf = movie.Finish(uint16_t(c.aFrames.size()));
        CHeadlessPlayer headless;
        CSoundMix* pMix = headless.Player().GetSoundMix();
        pMix->SetAutoStart(false);
        ASSERT_TRUE(headless.Player().PlayFromMemory(aSwf.data(), int64_t(aSwf.size())));
        std::vector<int16_t> aOut(size_t(pMix->GetBytesPerBuffer()) / 2);
        for (size_t f = 0; f < c.aLevels.size(); ++f)
        {
            if (f > 0)
            {
                headless.StepToNextFrame();
            }
            const bool bSounded = pMix->BuildBuffer(int(f), reinterpret_cast<uint8_t*>(aOut.data()));
            EXPECT_EQ(bSounded ? aOut[0] : 0, c.aLevels[f]) << "after frame " << f + 1;
        }
    }
}
