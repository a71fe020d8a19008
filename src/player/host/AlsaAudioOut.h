#pragma once

#include <string>

#include "player/core/PlayerInterfaces.h"

struct _snd_pcm;

// The sound card through ALSA: interleaved 16-bit samples to a playback device. The device is opened
// without waiting, so a missing or busy card makes Open answer false at once; the mixer then plays
// nothing. Writes wait for room on the card (the mixer's thread paces itself by them); a card that
// fails while playing is recovered once per write, else the samples are dropped.
class CAlsaAudioOut final : public IAudioOut
{
public:
    // strDevice: an ALSA device name, "default" for the user's choice.
    explicit CAlsaAudioOut(std::string strDevice = "default");
    ~CAlsaAudioOut() override;
    CAlsaAudioOut(const CAlsaAudioOut&) = delete;
    CAlsaAudioOut& operator=(const CAlsaAudioOut&) = delete;

    // False when this build has no ALSA.
    static bool IsAvailable();

    bool Open(int nSampleRate, int nChannels) override;
    void Close() override;
    int Write(const int16_t* pSamples, int nFrames) override;
    bool IsOpen() const { return m_pPcm != nullptr; }

private:
    std::string m_strDevice;
    _snd_pcm* m_pPcm = nullptr;
    int m_nChannels = 2;
};
