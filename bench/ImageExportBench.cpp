// Encoding a 2,048 x 2,048 photo for export, as JPEG at quality 80 and as 32-bit lossless data, beside
// libjpeg-turbo alone and zlib level 9 alone on the same pixels: the export's own work (copying,
// premultiplying, reordering the channels) must stay small beside the libraries'.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include "images/BitsExport.h"

namespace
{
constexpr int kSide = 2048;

// A photo-like picture: smooth gradients with fine texture, opaque.
const std::vector<uint32_t>& Photo()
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

void Export(benchmark::State& state, int nFormat)
{
    for (auto _ : state)
    {
        SBitsEncodeInput in;
        in.aPixels = Photo();
        in.nWidth = in.nHeight = kSide;
        in.nRequest = nFormat;
        in.nQuality = 80;
        SBitsExportData out;
        EncodeBitmapExport(in, out);
        benchmark::DoNotOptimize(out.GetEncodedSize());
    }
}

void BM_ExportJpeg80(benchmark::State& state)
{
    Export(state, BITS_FORMAT_JPEG);
}

void BM_ExportLossless(benchmark::State& state)
{
    Export(state, BITS_FORMAT_32BIT);
}

// libjpeg-turbo alone: RGB rows from the same pixels, quality 80, into memory.
void BM_LibjpegAlone(benchmark::State& state)
{
    const std::vector<uint32_t>& a = Photo();
    std::vector<uint8_t> aRow(size_t(kSide) * 3);
    for (auto _ : state)
    {
        jpeg_compress_struct c{};
        jpeg_error_mgr e{};
        c.err = jpeg_std_error(&e);
        jpeg_create_compress(&c);
        unsigned char* pOut = nullptr;
        unsigned long nOut = 0;
        jpeg_mem_dest(&c, &pOut, &nOut);
        c.image_width = c.image_height = kSide;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 80, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height)
        {
            const uint32_t* s = a.data() + size_t(c.next_scanline) * kSide;
            for (int x = 0; x < kSide; ++x)
            {
                aRow[size_t(x) * 3] = uint8_t(s[x] >> 16);
                aRow[size_t(x) * 3 + 1] = uint8_t(s[x] >> 8);
                aRow[size_t(x) * 3 + 2] = uint8_t(s[x]);
            }
            JSAMPROW p = aRow.data();
            jpeg_write_scanlines(&c, &p, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        benchmark::DoNotOptimize(nOut);
        std::free(pOut);
    }
}

// zlib level 9 alone on the same pixels as 4-byte values.
void BM_ZlibAlone(benchmark::State& state)
{
    const std::vector<uint32_t>& a = Photo();
    const uLong nBytes = uLong(a.size() * 4);
    std::vector<Bytef> aOut(compressBound(nBytes));
    for (auto _ : state)
    {
        uLongf nOut = uLongf(aOut.size());
        compress2(aOut.data(), &nOut, reinterpret_cast<const Bytef*>(a.data()), nBytes, 9);
        benchmark::DoNotOptimize(nOut);
    }
}
} // namespace

BENCHMARK(BM_ExportJpeg80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
