#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#ifdef BZ_HAVE_LAME
#include <lame/lame.h>
#endif

// MP3 files for tests, made by LAME when the test program is built with it (BZ_HAVE_LAME).
namespace mediatest
{
// nMode: 0 stereo, 1 joint stereo, 3 mono; nKbps 0 encodes VBR.
struct SLameSettings
{
    int nRate = 44100;
    int nChannels = 2;
    int nMode = 1;
    int nKbps = 128;
    bool bCrc = false;
};

// Interleaved 16-bit frames to MP3 frames, without the VBR information frame, so that every frame
// carries sound. Empty without LAME.
inline bool HaveLame()
{
#ifdef BZ_HAVE_LAME
    return true;
#else
    return false;
#endif
}

inline std::vector<uint8_t> LameEncode(const std::vector<int16_t>& aPcm, const SLameSettings& s)
{
#ifdef BZ_HAVE_LAME
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, s.nRate);
    lame_set_out_samplerate(gf, s.nRate);
    lame_set_num_channels(gf, s.nChannels);
    lame_set_mode(gf, s.nMode == 3 ? MONO : (s.nMode == 0 ? STEREO : JOINT_STEREO));
    if (s.nKbps > 0)
    {
        lame_set_brate(gf, s.nKbps);
    }
    else
    {
        lame_set_VBR(gf, vbr_mtrh);
        lame_set_VBR_quality(gf, 2.0f);
    }
    lame_set_error_protection(gf, s.bCrc ? 1 : 0);
    lame_set_bWriteVbrTag(gf, 0);
    std::vector<uint8_t> aOut;
    if (lame_init_params(gf) < 0)
    {
        lame_close(gf);
        return aOut;
    }
    const int nFrames = static_cast<int>(aPcm.size()) / s.nChannels;
    std::vector<short> aLeft(nFrames), aRight(nFrames);
    for (int i = 0; i < nFrames; ++i)
    {
        aLeft[i] = aPcm[size_t(i) * s.nChannels];
        aRight[i] = aPcm[size_t(i) * s.nChannels + s.nChannels - 1];
    }
    aOut.resize(size_t(nFrames) * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, aLeft.data(), s.nChannels == 2 ? aRight.data() : nullptr, nFrames,
                               aOut.data(), static_cast<int>(aOut.size()));
    if (n < 0)
    {
        n = 0;
    }
    const int nFlush = lame_encode_flush(gf, aOut.data() + n, static_cast<int>(aOut.size()) - n);
    aOut.resize(size_t(n) + size_t(std::max(nFlush, 0)));
    lame_close(gf);
    return aOut;
#else
    return {};
#endif
}
} // namespace mediatest
