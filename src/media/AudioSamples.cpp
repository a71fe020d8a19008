#include "media/AudioSamples.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace
{
// A sample worked out between or before the frames of a buffer, within the 16-bit range: a sound whose
// positions run ahead of its buffers (a damaged file) reaches back far enough to leave it.
int16_t Sample(double x)
{
    return static_cast<int16_t>(std::clamp(x, double(INT16_MIN), double(INT16_MAX)));
}

int16_t Mono(double l, double r)
{
    return Sample((l + 1 + r) * 0.5);
}
} // namespace

int SResampler::Run(std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nCount,
                    std::vector<int16_t>& aOut, int nRate, int nChannels)
{
    const int s = nInChannels, t = nChannels;
    const int d = nInRate, a = nRate;
    if (s < 1 || s > 2 || t < 1 || t > 2 || d <= 0 || a <= 0 || nCount <= 0)
    {
        aIn.clear();
        return 0;
    }
    const int64_t c = static_cast<int64_t>(aIn.size()) / s;
    auto at = [&](int64_t nFrame, int nChannel) -> int
    { return aIn[static_cast<size_t>(nFrame * s + (s == 2 ? nChannel : 0))]; };
    auto emit = [&](double l, double r)
    {
        if (t == 1)
        {
            aOut.push_back(s == 2 ? Mono(l, r) : Sample(l));
        }
        else
        {
            aOut.push_back(Sample(l));
            aOut.push_back(Sample(r));
        }
    };
    int nMade = 0;
    int64_t nNext = 0; // the first source frame the next output still needs
    if (d % a == 0)
    {
        const int64_t e = d / a;
        int64_t i = e * nProduced - nConsumed;
        for (; nMade < nCount && i < c; i += e, ++nMade)
        {
            emit(at(i, 0), at(i, 1));
        }
        nNext = i;
    }
    else
    {
        const double g = double(d) / a;
        // The position is worked out from the counts each time, so that long sounds gather no drift.
        auto position = [&] { return g * double(nProduced + nMade) - double(nConsumed); };
        double h = position();
        for (; nMade < nCount && h <= double(c - 1) + 1e-10; h = position())
        {
            double l, r;
            if (h < 0)
            {
                // Between the last frame of the previous buffer and the first of this one.
                l = std::floor(at(0, 0) + h * (at(0, 0) - nLastLeft) + 0.5);
                r = std::floor(at(0, 1) + h * (at(0, 1) - nLastRight) + 0.5);
            }
            else if (std::fabs(h - std::round(h)) <= 1e-10)
            {
                const auto k = static_cast<int64_t>(std::round(h));
                l = at(k, 0);
                r = at(k, 1);
            }
            else
            {
                const auto k = static_cast<int64_t>(std::floor(h));
                const double f = h - double(k);
                l = std::floor(at(k, 0) + f * (at(k + 1, 0) - at(k, 0)) + 0.5);
                r = std::floor(at(k, 1) + f * (at(k + 1, 1) - at(k, 1)) + 0.5);
            }
            emit(l, r);
            ++nMade;
        }
        // Frames before the next position are done with; the last of them is kept for interpolating
        // into the next buffer.
        nNext = static_cast<int64_t>(std::ceil(h - 1e-10));
    }
    nProduced += nMade;
    const int64_t nUsed = std::clamp<int64_t>(nNext, 0, c);
    if (nUsed > 0)
    {
        nLastLeft = static_cast<int16_t>(at(nUsed - 1, 0));
        nLastRight = static_cast<int16_t>(at(nUsed - 1, 1));
        aIn.erase(aIn.begin(), aIn.begin() + static_cast<std::ptrdiff_t>(nUsed * s));
        nConsumed += nUsed;
    }
    return nMade;
}

std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nRate,
                                     int nChannels)
{
    std::vector<int16_t> aBuffer = aIn, aOut;
    SResampler resampler;
    resampler.Run(aBuffer, nInRate, nInChannels, INT_MAX, aOut, nRate, nChannels);
    return aOut;
}
