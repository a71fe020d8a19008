// Decoding a 2,048 x 2,048 photo stored as JPEG at quality 80 into a player bitmap, beside libjpeg-turbo
// alone decoding the same stream to RGB rows: the player's own work (taking the stream apart, setting the
// bitmap up, its pixel layout) must stay small beside the library's.
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "BenchPhoto.h"
#include "images/BitsExport.h"
#include "player/raster/Bitmap.h"
#include "player/stream/JpegDecoder.h"

namespace
{
// The photo as the movie's JPEG bitmap stores it, and as the library reads it.
const std::vector<uint8_t>& PhotoJpeg()
{
    static const std::vector<uint8_t> s_aJpeg = []
    {
        SBitsEncodeInput in;
        in.aPixels = benchphoto::Photo();
        in.nWidth = in.nHeight = benchphoto::kSide;
        in.nRequest = BITS_FORMAT_JPEG;
        in.nQuality = 80;
        SBitsExportData out;
        EncodeBitmapExport(in, out);
        return std::vector<uint8_t>(out.pEncoded->begin(), out.pEncoded->end());
    }();
    return s_aJpeg;
}

void BM_PlayerJpegDecode(benchmark::State& state)
{
    const std::vector<uint8_t>& a = PhotoJpeg();
    for (auto _ : state)
    {
        CJpegDecoder decoder;
        SBitmap bitmap;
        benchmark::DoNotOptimize(decoder.Decode(a.data(), int32_t(a.size()), &bitmap));
        benchmark::DoNotOptimize(bitmap.m_pPixels);
    }
}

// libjpeg-turbo alone: the stream the player hands it, decoded to red, green, blue rows.
void BM_LibjpegDecodeRgb(benchmark::State& state)
{
    const std::vector<uint8_t> a = CJpegDecoder::CleanStream(PhotoJpeg().data(), int32_t(PhotoJpeg().size()));
    for (auto _ : state)
    {
        jpeg_decompress_struct d{};
        jpeg_error_mgr e{};
        d.err = jpeg_std_error(&e);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, a.data(), static_cast<unsigned long>(a.size()));
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        std::vector<uint8_t> pixels(size_t(d.output_width) * d.output_height * 3);
        while (d.output_scanline < d.output_height)
        {
            JSAMPROW p = pixels.data() + size_t(d.output_scanline) * d.output_width * 3;
            jpeg_read_scanlines(&d, &p, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
}
} // namespace

BENCHMARK(BM_PlayerJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecodeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
