#include "player/raster/Bitmap.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "player/raster/PixelFormats.h"

TEST(SBitmap, RowBytesAreMultiplesOfFour)
{
    struct Case
    {
        int depth;
        int32_t width;
        int32_t bytes;
    } cases[] = {{BMP_DEPTH_1, 1, 4}, {BMP_DEPTH_1, 33, 8},  {BMP_DEPTH_2, 17, 8},  {BMP_DEPTH_4, 9, 8},
                 {BMP_DEPTH_8, 5, 8}, {BMP_DEPTH_555, 3, 8}, {BMP_DEPTH_32, 3, 12}, {9, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(BitmapRowBytes(c.depth, c.width), c.bytes);
    }
}

TEST(SBitmap, PixelsAreClampedAndLookedUp)
{
    uint32_t table[3] = {2, 0xFF102030u, 0x80404040u};
    SBitmap bm;
    ASSERT_TRUE(bm.Create(BMP_DEPTH_8, 4, 3, table));
    EXPECT_TRUE(bm.m_bHasAlpha);
    bm.m_pPixels[2 * bm.m_nRowBytes + 0] = 1;
    EXPECT_EQ(bm.GetPixel(-5, 1000), 0x80404040u); // column 0 of the last row
    EXPECT_EQ(bm.GetPixel(3, 0), 0xFF102030u);
    bm.m_pPixels[0] = 7; // outside the table
    EXPECT_EQ(bm.GetPixel(0, 0), 0u);

    SBitmap mono;
    uint32_t bw[3] = {2, 0xFF000000u, 0xFFFFFFFFu};
    ASSERT_TRUE(mono.Create(BMP_DEPTH_1, 10, 1, bw));
    mono.m_pPixels[1] = 0x40; // pixel 9
    EXPECT_EQ(mono.GetPixel(9, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mono.GetPixel(8, 0), 0xFF000000u);

    SBitmap b15;
    ASSERT_TRUE(b15.Create(BMP_DEPTH_555, 1, 1, nullptr));
    b15.m_pPixels[0] = 0xFF;
    b15.m_pPixels[1] = 0x7F;
    EXPECT_EQ(b15.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(SBitmap, RefusesImpossibleSizes)
{
    SBitmap bm;
    EXPECT_FALSE(bm.Create(BMP_DEPTH_32, 0, 10, nullptr));
    EXPECT_FALSE(bm.Create(BMP_DEPTH_32, 60000, 60000, nullptr));
    EXPECT_FALSE(bm.HasPixels());
}

TEST(SBitmap, SwapsLosslessPixelBytes)
{
    uint8_t argb[4] = {0x80, 0x40, 0x20, 0x10}; // alpha, red, green, blue in the file
    BitmapSwapPixelBytes(argb, 4, BMP_DEPTH_32);
    uint32_t v;
    std::memcpy(&v, argb, 4);
    EXPECT_EQ(v, 0x80402010u);
    uint8_t p15[2] = {0x12, 0x34};
    BitmapSwapPixelBytes(p15, 2, BMP_DEPTH_555);
    EXPECT_EQ(p15[0], 0x34);
}

TEST(SBitmap, BilinearWeightsSumToEightAndStretchBorders)
{
    for (int i = 0; i < 64; ++i)
    {
        const uint8_t* w = BilinearWeights()[i];
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 8);
    }
    SBitmap bm;
    ASSERT_TRUE(bm.Create(BMP_DEPTH_32, 2, 2, nullptr));
    bm.Row32(0)[0] = 0xFFFF0000u;
    bm.Row32(0)[1] = 0xFF0000FFu;
    bm.Row32(1)[0] = 0xFFFF0000u;
    bm.Row32(1)[1] = 0xFF0000FFu;
    EXPECT_EQ(PackExpanded(bm.SampleBilinear(-3 << 16, 0)), 0xFFFF0000u);
    EXPECT_EQ(PackExpanded(bm.SampleBilinear(0x8000, 0)), 0xFF7F007Fu);
}

TEST(SColorTable, InversePaletteFindsTheNearestEntry)
{
    uint32_t colours[4] = {3, 0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u};
    SColorTable* t = SColorTable::New(colours);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Nearest(0xFFF8F8F8u), 1);
    EXPECT_EQ(t->Nearest(0xFF101010u), 0);
    EXPECT_EQ(t->Nearest(0xFFE01010u), 2);
    t->Release();
}

TEST(SPixelRows, FormatsReadAndWriteTheirPixels)
{
    // A 5-5-5 white reads back as white; a bottom-up bitmap's scanline 0 is its last stored row.
    uint8_t bits[2 * 4] = {};
    SPixelRows rows;
    rows.m_pBits = bits;
    rows.m_nRowBytes = 4;
    rows.m_nWidth = 2;
    rows.m_nHeight = 2;
    rows.m_nFormat = PIXFMT_555;
    rows.m_bBottomUp = true;
    rows.m_nDither = DITHER_NEAREST;
    rows.SetRow(0);
    EXPECT_EQ(rows.m_pRow, bits + 4);
    ExpandedPixel white = ExpandArgb(0xFFFFFFFFu);
    rows.WriteSpan(0, 1, &white);
    EXPECT_EQ(bits[4] | bits[5] << 8, 0x7FFF);
    ExpandedPixel back;
    rows.ReadSpan(0, 1, &back);
    EXPECT_EQ(PackExpanded(back), 0xFFFFFFFFu);
}

TEST(SPixelRows, OrderedDitherOfWhiteIsWhite)
{
    uint32_t palette[256] = {};
    palette[5] = 0xFFFFFFFFu;
    uint8_t inverse[4096] = {};
    inverse[0xFFF] = 5;
    uint8_t bits[8] = {};
    SPixelRows rows;
    rows.m_pBits = bits;
    rows.m_nRowBytes = 8;
    rows.m_nWidth = 8;
    rows.m_nHeight = 1;
    rows.m_nFormat = PIXFMT_8;
    rows.m_pPalette = palette;
    rows.m_pInverse = inverse;
    rows.SetRow(0);
    std::vector<ExpandedPixel> px(8, ExpandArgb(0xFFFFFFFFu));
    rows.WriteSpan(0, 8, px.data());
    for (uint8_t b : bits)
    {
        EXPECT_EQ(b, 5);
    }
}

// Mid grey on a black and white palette: each pixel passes half its error to the right and a quarter to
// each of the two pixels below, so the rows come out as a checkerboard, and the shares of the row's
// edge pixels land in the spare entries on both sides of the error rows instead of outside them.
TEST(SPixelRows, ErrorDiffusionSpreadsTheErrorToItsNeighbours)
{
    uint32_t palette[256] = {};
    palette[1] = 0xFFFFFFFFu;
    uint8_t inverse[4096] = {};
    for (int i = 0x888; i < 4096; ++i)
    {
        inverse[i] = 1;
    }
    uint8_t bits[8] = {};
    SPixelRows rows;
    rows.m_pBits = bits;
    rows.m_nRowBytes = 4;
    rows.m_nWidth = 3;
    rows.m_nHeight = 2;
    rows.m_nFormat = PIXFMT_8;
    rows.m_pPalette = palette;
    rows.m_pInverse = inverse;
    rows.m_nDither = DITHER_DIFFUSION;
    std::vector<ExpandedPixel> grey(3, ExpandArgb(0xFF808080u));
    rows.SetRow(0);
    rows.WriteSpan(0, 3, grey.data());
    // 128 + threshold 7 reaches white (error -127); 128 - 63 is black (error 65); 128 + 32 is white
    // (error -95). Below: a quarter of each error on the pixel below and the one to its left.
    const std::vector<int32_t> carried = {-32, -32, -32, -16, -16, -16, -8, -8, -8, -24, -24, -24, 0, 0, 0};
    EXPECT_EQ(rows.m_aErr[1], carried);
    EXPECT_EQ(rows.m_aErr[0][12], -47); // the last pixel's half, in the spare entry on the right
    rows.SetRow(1);
    rows.WriteSpan(0, 3, grey.data());
    EXPECT_EQ((std::vector<uint8_t>(bits, bits + 3)), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ((std::vector<uint8_t>(bits + 4, bits + 7)), (std::vector<uint8_t>{0, 1, 0}));
}

TEST(HalftonePalette, ReservedColoursAtBothEnds)
{
    uint32_t sys[256];
    for (int i = 0; i < 256; ++i)
    {
        sys[i] = 0xFF000000u | uint32_t(i);
    }
    uint32_t out[256];
    uint8_t flags[256];
    HalftonePalette(sys, 20, out, flags);
    EXPECT_EQ(flags[9], 0);
    EXPECT_EQ(flags[10], 1);
    EXPECT_EQ(flags[245], 1);
    EXPECT_EQ(flags[246], 0);
    EXPECT_EQ(out[250], sys[250]);
    EXPECT_EQ(out[10], 0xFF000000u); // the colour cube starts at black
}
