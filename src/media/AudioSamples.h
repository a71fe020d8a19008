#pragma once

#include <cstdint>
#include <vector>

class CMediaObj;

// The sound of a media source as interleaved 16-bit samples at a requested rate and channel count.
// Reads uncompressed audio tags (8-bit samples become (byte - 128) x 256); sources of other formats
// give nothing here.
std::vector<int16_t> ReadResampledSamples(const CMediaObj& source, int nRate, int nChannels);

// Converts interleaved 16-bit samples: an exact divisor of the rate keeps every n-th frame, any other
// ratio interpolates linearly with rounding half up; stereo to mono averages (l + r + 1) / 2, mono to
// stereo doubles.
std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& aIn, int nInRate, int nInChannels, int nRate,
                                     int nChannels);
