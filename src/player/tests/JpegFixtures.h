#pragma once
// JPEG images for the player's tests, written by libjpeg.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace jpegtest
{
// A w x h image of nComponents channels in the colour space given; fnRow fills each row (nComponents
// bytes a pixel) before it is written.
inline std::vector<uint8_t> EncodeJpegRows(int w, int h, J_COLOR_SPACE space, int nComponents, int nQuality,
                                           const std::function<void(int, std::vector<uint8_t>&)>& fnRow)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr e{};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* pOut = nullptr;
    unsigned long nOut = 0;
    jpeg_mem_dest(&c, &pOut, &nOut);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = nComponents;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, nQuality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(nComponents));
    while (c.next_scanline < c.image_height)
    {
        fnRow(int(c.next_scanline), row);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(pOut, pOut + nOut);
    std::free(pOut);
    jpeg_destroy_compress(&c);
    return out;
}
} // namespace jpegtest
