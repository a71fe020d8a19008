#include "media/SoundSize.h"

#include <algorithm>

#include "foundation/Numeric.h"
#include "media/Mp3Formats.h"
#include "model/MediaCore.h"

int EstimateSoundSizeKB(double dDuration, int nCompression, int nRate, int nChannels, int nBytesPerSample,
                        int nBitsADPCM, int nMp3Format)
{
    const double dRate = nRate, dChannels = nChannels;
    double dByteRate = 0.0;
    if (nCompression == CMediaCore::COMPRESSION_MP3)
    {
        const CACMMP3Format* pFormat = mp3formats::GetMp3Format(nMp3Format);
        dByteRate = pFormat ? pFormat->m_nBytesPerSecond : dRate * dChannels * 2 / 11.025;
        return std::max(1, RoundToInt(dDuration * dByteRate / 1024));
    }
    dByteRate = dRate * dChannels *
                (nCompression == CMediaCore::COMPRESSION_ADPCM ? nBitsADPCM / 8.0 : nBytesPerSample);
    const double dKB = dDuration * dByteRate / 1024;
    return std::max(1, dKB >= 2147483647.0 ? 2147483647 : static_cast<int>(dKB));
}
