#include "player/host/AlsaAudioOut.h"

#include <vector>

#include <gtest/gtest.h>

#include "player/sound/SoundMix.h"

// No card, or no such device: Open answers false at once and writes are taken as played, so a player
// without sound hardware neither waits nor fails.
TEST(CAlsaAudioOut, MissingDeviceFailsAtOnceAndTakesWrites)
{
    CAlsaAudioOut out("bz_no_such_device");
    EXPECT_FALSE(out.Open(22050, 2));
    EXPECT_FALSE(out.IsOpen());
    const std::vector<int16_t> aSamples(2048, 100);
    EXPECT_EQ(out.Write(aSamples.data(), 1024), 1024);
    out.Close();
}

// The mixer opens the device with its first sound; when that fails the sound is dropped, not queued.
TEST(CAlsaAudioOut, MixerWithoutADeviceDropsItsSoundsAndStaysClosed)
{
    CAlsaAudioOut out("bz_no_such_device");
    CSoundMix mix(&out);
    std::vector<int16_t> aData(4096, 1000); // 22 kHz 16-bit mono
    auto* pChannel = new SSoundChannel;
    pChannel->AddRef();
    pChannel->m_sound.nFormat = 0x3A;
    pChannel->m_sound.nSampleCount = 4096;
    pChannel->m_sound.pData = reinterpret_cast<const uint8_t*>(aData.data());
    pChannel->m_sound.nLength = 8192;
    EXPECT_TRUE(mix.AddChannel(pChannel));
    EXPECT_FALSE(mix.IsOpen());
    std::vector<uint8_t> aOut(size_t(mix.GetBytesPerBuffer()));
    EXPECT_FALSE(mix.BuildBuffer(0, aOut.data()));
    pChannel->Release();
    mix.Shutdown();
}

// With a card present the device opens and takes one buffer of silence; skipped where there is none.
TEST(CAlsaAudioOut, DefaultDeviceTakesABufferWhenThereIsACard)
{
    CAlsaAudioOut out;
    if (!CAlsaAudioOut::IsAvailable() || !out.Open(22050, 2))
    {
        GTEST_SKIP() << "no ALSA playback device here";
    }
    const std::vector<int16_t> aSilence(2048, 0);
    EXPECT_EQ(out.Write(aSilence.data(), 1024), 1024);
    out.Close();
}
