#include "media/readers/RawSourceSequencer.h"

#include <algorithm>

#include "media/MediaObj.h"

namespace
{
// Pictures a second at which the readers open a sequencer: what the file says wins when it has video.
constexpr double kDefaultFps = 20;
} // namespace

bool CRawSourceSequencer::Open(const CMediaObj& media, bool bWantVideo)
{
    m_sequencer.Close();
    m_pFile = media.GetRawSourceFile();
    if (!m_pFile)
    {
        return false;
    }
    m_sequencer.OpenMedia(m_pFile->fileName(), kDefaultFps, true, bWantVideo);
    return m_sequencer.IsOpen();
}

void AppendAs16Bit(const uint8_t* pIn, int nFrames, int nSourceChannels, int nSourceBits, int nOutChannels,
                   std::vector<int16_t>& aOut)
{
    const int nBytes = nSourceBits / 8;
    if (nFrames <= 0 || nSourceChannels <= 0 || nBytes <= 0)
    {
        return;
    }
    nOutChannels = std::min(nOutChannels, nSourceChannels);
    aOut.reserve(aOut.size() + size_t(nFrames) * size_t(nOutChannels));
    for (int i = 0; i < nFrames; ++i, pIn += size_t(nSourceChannels) * size_t(nBytes))
    {
        for (int c = 0; c < nOutChannels; ++c)
        {
            const uint8_t* p = pIn + size_t(c) * size_t(nBytes);
            if (nBytes == 1)
            {
                aOut.push_back(int16_t(uint16_t(p[0] * 256 + 32768)));
            }
            else
            {
                aOut.push_back(int16_t(uint16_t(p[nBytes - 2] | (p[nBytes - 1] << 8))));
            }
        }
    }
}
