#include "media/Mp3Encoder.h"

#include <algorithm>
#include <cmath>

#include "media/Mp3Formats.h"
#include "media/mp3/Mp3Decoder.h"

#ifdef BZ_HAVE_LAME
#include <lame/lame.h>
#endif

CMp3Encoder::~CMp3Encoder()
{
    Close();
}

bool CMp3Encoder::IsAvailable()
{
#ifdef BZ_HAVE_LAME
    return true;
#else
    return false;
#endif
}

int CMp3Encoder::DefaultKbps(int nRate, int nChannels)
{
    int nKbps = 128;
    for (int r = 44100; r > nRate && nKbps > 16; r /= 2)
    {
        nKbps /= 2;
    }
    return nChannels == 2 ? nKbps : std::max(8, nKbps / 2);
}

int CMp3Encoder::KbpsForFormat(int nMP3Format, int nRate, int nChannels)
{
    if (const CACMMP3Format* pFormat = mp3formats::GetMp3Format(nMP3Format))
    {
        if (pFormat->m_nSampleRate == nRate && pFormat->m_nChannels == nChannels &&
            pFormat->m_nBytesPerSecond > 0)
        {
            return (pFormat->m_nBytesPerSecond * 8 + 500) / 1000;
        }
    }
    return DefaultKbps(nRate, nChannels);
}

void mp3formats::EnumerateMp3Formats()
{
    ClearMp3Formats();
    if (!CMp3Encoder::IsAvailable())
    {
        return;
    }
    // The bit rates of MPEG-2.5 (11 kHz), MPEG-2 (22 kHz) and MPEG-1 (44 kHz) Layer III. LAME cannot
    // encode 5.5 kHz, the lowest MPEG-2.5 rate being 8 kHz.
    struct SRateKbps
    {
        int nRate;
        std::vector<int> aKbps;
    };
    const SRateKbps rates[] = {
        {11025, {8, 16, 24, 32, 40, 48, 56, 64}},
        {22050, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {44100, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    };
    std::vector<CACMMP3Format> aFormats;
    for (const SRateKbps& r : rates)
    {
        for (int nChannels : {1, 2})
        {
            for (int nKbps : r.aKbps)
            {
                // Flags above 2 read as constant bit rate in the format's text, which is what we encode.
                aFormats.push_back(CACMMP3Format{nullptr, static_cast<int>(aFormats.size()), nKbps * 125,
                                                 r.nRate, nChannels, 3});
            }
        }
    }
    AddDriver("LAME MP3", aFormats);
}

#ifdef BZ_HAVE_LAME

bool CMp3Encoder::Open(int nRate, int nChannels, int nKbps)
{
    Close();
    lame_global_flags* gf = lame_init();
    if (!gf)
    {
        return false;
    }
    lame_set_in_samplerate(gf, nRate);
    lame_set_out_samplerate(gf, nRate);
    lame_set_num_channels(gf, nChannels);
    lame_set_mode(gf, nChannels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(gf, nKbps);
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0)
    {
        lame_close(gf);
        return false;
    }
    m_pLame = gf;
    m_nChannels = nChannels;
    return true;
}

void CMp3Encoder::Close()
{
    if (m_pLame)
    {
        lame_close(m_pLame);
    }
    m_pLame = nullptr;
}

void CMp3Encoder::Encode(const int16_t* pSamples, int nFrames, std::vector<uint8_t>& aOut)
{
    if (!m_pLame || nFrames <= 0)
    {
        return;
    }
    m_aLeft.resize(size_t(nFrames));
    m_aRight.resize(size_t(nFrames));
    for (int i = 0; i < nFrames; ++i)
    {
        m_aLeft[i] = pSamples[size_t(i) * m_nChannels];
        m_aRight[i] = pSamples[size_t(i) * m_nChannels + m_nChannels - 1];
    }
    // LAME's own bound for its output: 1.25 times the samples plus 7200 bytes.
    const size_t nStart = aOut.size();
    aOut.resize(nStart + size_t(nFrames) * 5 / 4 + 7200);
    const int n = lame_encode_buffer(m_pLame, m_aLeft.data(), m_nChannels == 2 ? m_aRight.data() : nullptr,
                                     nFrames, aOut.data() + nStart, static_cast<int>(aOut.size() - nStart));
    aOut.resize(nStart + size_t(std::max(n, 0)));
}

void CMp3Encoder::Finish(std::vector<uint8_t>& aOut)
{
    if (!m_pLame)
    {
        return;
    }
    const size_t nStart = aOut.size();
    aOut.resize(nStart + 7200);
    const int n = lame_encode_flush(m_pLame, aOut.data() + nStart, 7200);
    aOut.resize(nStart + size_t(std::max(n, 0)));
    Close();
}

#else

bool CMp3Encoder::Open(int, int, int)
{
    return false;
}

void CMp3Encoder::Close()
{
}

void CMp3Encoder::Encode(const int16_t*, int, std::vector<uint8_t>&)
{
}

void CMp3Encoder::Finish(std::vector<uint8_t>&)
{
}

#endif

int MeasureMp3Latency(int nRate, int nChannels, int nKbps)
{
    constexpr int kFrames = 8192;
    std::vector<int16_t> aTone(size_t(kFrames) * nChannels);
    int nOnset = -1; // the tone itself first passes 5000 at its fourth sample, not at its first
    for (int i = 0; i < kFrames; ++i)
    {
        const auto v = static_cast<int16_t>(std::lround(20000.0 * std::sin(i / 10.0)));
        if (nOnset < 0 && v > 5000)
        {
            nOnset = i;
        }
        for (int c = 0; c < nChannels; ++c)
        {
            aTone[size_t(i) * nChannels + c] = v;
        }
    }
    CMp3Encoder encoder;
    if (!encoder.Open(nRate, nChannels, nKbps))
    {
        return 0;
    }
    std::vector<uint8_t> aMp3;
    encoder.Encode(aTone.data(), kFrames, aMp3);
    encoder.Finish(aMp3);

    int nDecodedChannels = 0;
    const std::vector<int16_t> aDecoded = Mp3DecodeAll(aMp3.data(), aMp3.size(), &nDecodedChannels);
    for (size_t i = 0; i < aDecoded.size(); ++i)
    {
        if (aDecoded[i] > 5000)
        {
            return std::max(0, static_cast<int>(i / size_t(nDecodedChannels)) - nOnset);
        }
    }
    return 0;
}
