// Encoding a 2,048 x 2,048 photo for export, as JPEG at quality 80 and as 32-bit lossless data, beside
// libjpeg-turbo alone and zlib level 9 alone on the same pixels: the export's own work (copying,
// premultiplying, reordering the channels) must stay small beside the libraries'.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include "BenchPhoto.h"
#include "images/BitsExport.h"

namespace
{
using benchphoto::kSide;
using benchphoto::Photo;

void Export(benchmark::State& state, int nFormat)
{
    for (auto _ : state)
    {
        // The processed copy of the pixels is made before encoding begins.
        state.PauseTiming();
        SBitsEncodeInput in;
        in.aPixels = Photo();
        state.ResumeTiming();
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

// libjpeg-turbo alone: the same pixels read as blue, green, red, x rows, quality 80, into memory.
void BM_LibjpegAlone(benchmark::State& state)
{
    const std::vector<uint32_t>& a = Photo();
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
        c.input_components = 4;
        c.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 80, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height)
        {
            auto p =
                reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(a.data() + size_t(c.next_scanline) * kSide));
            jpeg_write_scanlines(&c, &p, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        benchmark::DoNotOptimize(nOut);
        std::free(pOut);
    }
}

// zlib level 9 alone on the same pixels in the byte order the lossless tag holds (alpha, red, green,
// blue): deflate's speed depends on the byte order, so the native order would time other data.
void BM_ZlibAlone(benchmark::State& state)
{
    std::vector<Bytef> aBytes;
    aBytes.reserve(Photo().size() * 4);
    for (uint32_t c : Photo())
    {
        aBytes.insert(aBytes.end(), {Bytef(c >> 24), Bytef(c >> 16), Bytef(c >> 8), Bytef(c)});
    }
    const uLong nBytes = uLong(aBytes.size());
    for (auto _ : state)
    {
        // A one-off encode has fresh room for the result, as each exported image does.
        std::unique_ptr<Bytef[]> pOut(new Bytef[compressBound(nBytes)]);
        uLongf nOut = compressBound(nBytes);
        compress2(pOut.get(), &nOut, aBytes.data(), nBytes, 9);
        benchmark::DoNotOptimize(nOut);
    }
}
} // namespace

BENCHMARK(BM_ExportJpeg80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
