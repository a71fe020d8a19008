// The player's JPEG pixels are libjpeg's own RGB output as opaque 0xAARRGGBB words, whatever the
// image's colour form and size; forms libjpeg cannot turn into RGB give no image.
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "JpegFixtures.h"
#include "player/raster/Bitmap.h"
#include "player/stream/JpegDecoder.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// A textured picture of nComponents channels (grey, RGB or CMYK), written by libjpeg at quality 85.
Bytes EncodeTextured(int w, int h, J_COLOR_SPACE space, int nComponents)
{
    return jpegtest::EncodeJpegRows(w, h, space, nComponents, 85,
                                    [](int y, Bytes& row)
                                    {
                                        for (size_t i = 0; i < row.size(); ++i)
                                        {
                                            row[i] = uint8_t((int(i) * 29 + y * 53 + (int(i) ^ y) * 7) & 255);
                                        }
                                    });
}

struct SReferenceError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg's RGB output packed as opaque 0xAARRGGBB; empty when libjpeg refuses the image.
std::vector<uint32_t> DecodeAsRgb(const Bytes& jpeg, int& nWidth)
{
    jpeg_decompress_struct d{};
    SReferenceError err{};
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr p)
    { std::longjmp(reinterpret_cast<SReferenceError*>(p->err)->jump, 1); };
    std::vector<uint32_t>* volatile pPixels = new std::vector<uint32_t>;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&d);
        delete pPixels;
        return {};
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    nWidth = int(d.output_width);
    Bytes row(size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height)
    {
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&d, &p, 1);
        for (size_t x = 0; x < d.output_width; ++x)
        {
            pPixels->push_back(0xFF000000u | uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                               row[3 * x + 2]);
        }
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::vector<uint32_t> out = std::move(*pPixels);
    delete pPixels;
    return out;
}
} // namespace

TEST(JpegPixels, EveryColourFormAndSizeGivesLibjpegsRgb)
{
    const struct
    {
        const char* pszName;
        int nWidth, nHeight;
        J_COLOR_SPACE space;
        int nComponents;
        bool bDecodes;
    } aCases[] = {
        {"colour, rows not a whole block", 37, 23, JCS_RGB, 3, true},
        {"colour, one pixel", 1, 1, JCS_RGB, 3, true},
        {"colour, taller than the rows read at once", 5, 70, JCS_RGB, 3, true},
        {"grey", 40, 17, JCS_GRAYSCALE, 1, true},
        {"CMYK, which libjpeg does not turn into RGB", 16, 16, JCS_CMYK, 4, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const Bytes jpeg = EncodeTextured(c.nWidth, c.nHeight, c.space, c.nComponents);
        int nWidth = 0;
        const std::vector<uint32_t> expected = DecodeAsRgb(jpeg, nWidth);
        ASSERT_EQ(expected.empty(), !c.bDecodes);
        CJpegDecoder decoder;
        SBitmap bitmap;
        ASSERT_EQ(decoder.Decode(jpeg.data(), int32_t(jpeg.size()), &bitmap), c.bDecodes);
        if (!c.bDecodes)
        {
            EXPECT_FALSE(bitmap.HasPixels());
            continue;
        }
        ASSERT_EQ(bitmap.m_nWidth, c.nWidth);
        ASSERT_EQ(bitmap.m_nHeight, c.nHeight);
        int nDiffering = 0;
        for (int y = 0; y < c.nHeight; ++y)
        {
            for (int x = 0; x < c.nWidth; ++x)
            {
                nDiffering += bitmap.Row32(y)[x] != expected[size_t(y) * size_t(nWidth) + size_t(x)] ? 1 : 0;
            }
        }
        EXPECT_EQ(nDiffering, 0);
    }
}

TEST(JpegPixels, EveryEndAndStartPairIsTakenOutOfTheStream)
{
    const struct
    {
        const char* pszName;
        Bytes input, expected;
    } aCases[] = {
        {"nothing to take out",
         {0xFF, 0xD8, 0x01, 0xFF, 0x00, 0xFF, 0xD9},
         {0xFF, 0xD8, 0x01, 0xFF, 0x00, 0xFF, 0xD9}},
        {"an extra header first", {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0x02}, {0xFF, 0xD8, 0x02}},
        {"tables and image joined",
         {0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0x02, 0xFF, 0xD9, 0xFF, 0xD8, 0x03},
         {0x01, 0x02, 0x03}},
        {"a pair after a lone end", {0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xD8, 0x04}, {0xFF, 0xD9, 0x04}},
        {"a pair cut short at the end", {0x05, 0xFF, 0xD9, 0xFF}, {0x05, 0xFF, 0xD9, 0xFF}},
        {"empty", {}, {}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CJpegDecoder::CleanStream(c.input.data(), int32_t(c.input.size())), c.expected);
    }
    EXPECT_TRUE(CJpegDecoder::CleanStream(nullptr, -1).empty());
}
