#include "media/AudioSamples.h"

#include <cmath>

#include "media/MediaObj.h"
#include "media/flv/FlvTag.h"

std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nRate,
                                     int nChannels)
{
    std::vector<int16_t> aOut;
    if (nInRate <= 0 || nRate <= 0 || nInChannels < 1 || nInChannels > 2 || nChannels < 1 || nChannels > 2)
        return aOut;
    const int64_t c = static_cast<int64_t>(aIn.size()) / nInChannels;
    auto sample = [&](int64_t nFrame, int nChannel) -> double
    { return aIn[static_cast<size_t>(nFrame * nInChannels + (nInChannels == 2 ? nChannel : 0))]; };
    auto emit = [&](double l, double r)
    {
        if (nChannels == 1)
            aOut.push_back(static_cast<int16_t>(std::floor(nInChannels == 2 ? (l + 1 + r) * 0.5 : l)));
        else
        {
            aOut.push_back(static_cast<int16_t>(l));
            aOut.push_back(static_cast<int16_t>(r));
        }
    };
    if (nInRate % nRate == 0)
    {
        const int64_t e = nInRate / nRate;
        aOut.reserve(static_cast<size_t>(c / e + 1) * nChannels);
        for (int64_t i = 0; i < c; i += e)
            emit(sample(i, 0), sample(i, 1));
        return aOut;
    }
    const double g = double(nInRate) / nRate;
    aOut.reserve(static_cast<size_t>(c / g + 2) * nChannels);
    for (int64_t k = 0;; ++k)
    {
        const double h = g * double(k);
        if (h > double(c - 1) + 1e-10)
            break;
        const double nNearest = std::round(h);
        if (std::fabs(h - nNearest) <= 1e-10)
        {
            emit(sample(static_cast<int64_t>(nNearest), 0), sample(static_cast<int64_t>(nNearest), 1));
            continue;
        }
        const auto i = static_cast<int64_t>(std::floor(h));
        const double f = h - double(i);
        auto at = [&](int nChannel)
        {
            const double a = sample(i, nChannel), b = sample(std::min(i + 1, c - 1), nChannel);
            return std::floor(a + f * (b - a) + 0.5);
        };
        emit(at(0), at(1));
    }
    return aOut;
}

std::vector<int16_t> ReadResampledSamples(const CMediaObj& source, int nRate, int nChannels)
{
    std::vector<int16_t> aAll;
    int nSourceRate = 0, nSourceChannels = 0;
    for (const CFLVTag* pTag : source.m_aAudioTags)
    {
        if (!pTag)
            continue;
        const int nFormat = pTag->m_nFlags & 0xF0;
        if (nFormat != 0x30 && nFormat != 0x00)
            return {};
        constexpr int kRates[4] = {5512, 11025, 22050, 44100};
        const int nTagRate = kRates[(pTag->m_nFlags >> 2) & 3];
        const int nTagChannels = (pTag->m_nFlags & 1) ? 2 : 1;
        if (nSourceRate == 0)
        {
            nSourceRate = nTagRate;
            nSourceChannels = nTagChannels;
        }
        // One source has one sound format; a tag that says otherwise is damaged and ends the sound.
        if (nTagRate != nSourceRate || nTagChannels != nSourceChannels)
            break;
        const uint8_t* p = pTag->m_data.GetData();
        const size_t n = pTag->m_data.GetSize();
        if (pTag->m_nFlags & 2)
        {
            for (size_t i = 0; i + 1 < n; i += 2)
                aAll.push_back(static_cast<int16_t>(p[i] | (p[i + 1] << 8)));
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                aAll.push_back(static_cast<int16_t>((int(p[i]) - 128) * 256));
        }
    }
    if (nSourceChannels == 2 && aAll.size() % 2)
        aAll.pop_back();
    return ResampleSamples(aAll, nSourceRate, nSourceChannels, nRate, nChannels);
}
