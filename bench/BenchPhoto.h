#pragma once
// The photo the image benchmarks encode and decode: 2,048 x 2,048 opaque 0xAARRGGBB pixels of smooth
// gradients with fine texture.

#include <cmath>
#include <cstdint>
#include <vector>

namespace benchphoto
{
constexpr int kSide = 2048;

inline const std::vector<uint32_t>& Photo()
{
    static const std::vector<uint32_t> s_aPixels = []
    {
        std::vector<uint32_t> a(size_t(kSide) * kSide);
        uint32_t nNoise = 1;
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                nNoise = nNoise * 214013u + 2531011u;
                const int n = int(nNoise >> 28);
                const int r = int(128 + 100 * std::sin(x / 180.0)) + n;
                const int g = int(128 + 100 * std::cos(y / 240.0)) + n;
                const int b = (x + y) / 16 % 256;
                a[size_t(y) * kSide + size_t(x)] =
                    0xFF000000u | uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b);
            }
        }
        return a;
    }();
    return s_aPixels;
}
} // namespace benchphoto
