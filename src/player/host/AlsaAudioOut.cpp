#include "player/host/AlsaAudioOut.h"

#ifdef BZ_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

CAlsaAudioOut::CAlsaAudioOut(std::string strDevice)
    : m_strDevice(std::move(strDevice))
{
}

CAlsaAudioOut::~CAlsaAudioOut()
{
    Close();
}

bool CAlsaAudioOut::IsAvailable()
{
#ifdef BZ_HAVE_ALSA
    return true;
#else
    return false;
#endif
}

#ifdef BZ_HAVE_ALSA

bool CAlsaAudioOut::Open(int nSampleRate, int nChannels)
{
    Close();
    snd_pcm_t* pPcm = nullptr;
    // Non-blocking open: a card held by another program must not stop the player's thread.
    if (snd_pcm_open(&pPcm, m_strDevice.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    {
        return false;
    }
    // Resampling allowed, 100 ms of latency: about two of the mixer's buffers.
    if (snd_pcm_set_params(pPcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(nChannels), static_cast<unsigned>(nSampleRate), 1,
                           100000) < 0 ||
        snd_pcm_nonblock(pPcm, 0) < 0)
    {
        snd_pcm_close(pPcm);
        return false;
    }
    m_pPcm = pPcm;
    m_nChannels = nChannels;
    return true;
}

void CAlsaAudioOut::Close()
{
    if (!m_pPcm)
    {
        return;
    }
    snd_pcm_drop(m_pPcm);
    snd_pcm_close(m_pPcm);
    m_pPcm = nullptr;
}

int CAlsaAudioOut::Write(const int16_t* pSamples, int nFrames)
{
    if (!m_pPcm)
    {
        return nFrames;
    }
    int nDone = 0;
    bool bRecovered = false;
    while (nDone < nFrames)
    {
        const snd_pcm_sframes_t n =
            snd_pcm_writei(m_pPcm, pSamples + nDone * m_nChannels, snd_pcm_uframes_t(nFrames - nDone));
        if (n >= 0)
        {
            nDone += static_cast<int>(n);
            continue;
        }
        // An underrun or a suspended card: recover once, else give the rest up as played.
        if (bRecovered || snd_pcm_recover(m_pPcm, static_cast<int>(n), 1) < 0)
        {
            return nFrames;
        }
        bRecovered = true;
    }
    return nDone;
}

#else

bool CAlsaAudioOut::Open(int, int)
{
    return false;
}

void CAlsaAudioOut::Close()
{
}

int CAlsaAudioOut::Write(const int16_t*, int nFrames)
{
    return nFrames;
}

#endif
