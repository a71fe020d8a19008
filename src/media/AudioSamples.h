#pragma once

#include <cstdint>
#include <vector>

// Converts interleaved 16-bit samples to another rate and channel count, one buffer after another.
// A rate that divides the source's keeps every n-th frame; any other ratio interpolates linearly between
// neighbouring frames (across the end of the previous buffer too) and rounds half up. Stereo to mono
// gives (left + right + 1) / 2, mono to stereo the sample twice.
struct SResampler
{
    int64_t nConsumed = 0; // source frames used before the current buffer
    int64_t nProduced = 0; // output frames so far
    int16_t nLastLeft = 0, nLastRight = 0;

    // Appends up to nCount output frames from aIn to aOut and removes the source frames it is done with
    // from aIn: all of them unless the count was met first. Answers the frames appended.
    int Run(std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nCount, std::vector<int16_t>& aOut,
            int nRate, int nChannels);
};

// One whole buffer through a new resampler.
std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nRate,
                                     int nChannels);
