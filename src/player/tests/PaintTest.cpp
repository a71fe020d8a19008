#include "player/raster/Paint.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/raster/Bitmap.h"
#include "player/raster/Rasterizer.h"

namespace
{
SPaint Gradient(std::initializer_list<std::pair<uint8_t, uint32_t>> records)
{
    SPaint p;
    p.m_nType = PAINT_GRADIENT;
    for (auto [ratio, argb] : records)
    {
        p.m_aRatios[p.m_nRecords] = ratio;
        p.m_aColors[p.m_nRecords++] = argb;
    }
    return p;
}
} // namespace

TEST(SPaint, GradientRampInterpolatesBetweenRecords)
{
    SGradientRamp ramp;
    SPaint one = Gradient({{128, 0xFF336699u}});
    BuildGradientRamp(one, &ramp);
    EXPECT_EQ(ramp.aColors[0], 0xFF336699u);
    EXPECT_EQ(ramp.aColors[255], 0xFF336699u);

    SPaint bw = Gradient({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    BuildGradientRamp(bw, &ramp);
    EXPECT_EQ(ramp.aColors[0], 0xFF000000u);
    EXPECT_EQ(ramp.aColors[255], 0xFFFFFFFFu);
    EXPECT_EQ(ramp.aColors[128] & 0xFF, 128u);

    // Alpha records are premultiplied.
    SPaint fade = Gradient({{0, 0x00FF0000u}, {255, 0xFFFF0000u}});
    BuildGradientRamp(fade, &ramp);
    EXPECT_EQ(ramp.aColors[0], 0u);
    EXPECT_EQ(ramp.aColors[255], 0xFFFF0000u);
}

TEST(SPaint, ColourTransformMakesSolidPaintsTransparent)
{
    SColorTransform cx;
    cx.aMul = 128;
    cx.UpdateFlags();
    SPaint p;
    p.SetSolidRgba(0xFF0000FFu, &cx); // opaque red (r in the low byte)
    EXPECT_TRUE(p.m_bTransparent);
    EXPECT_EQ(p.m_clr, 0x7F7F0000u);
    // Transforms that are applied to gradients go to the ramp after interpolation.
    SPaint g = Gradient({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    g.m_cxform.rAdd = 100;
    g.m_cxform.UpdateFlags();
    SGradientRamp ramp;
    BuildGradientRamp(g, &ramp);
    EXPECT_EQ((ramp.aColors[200] >> 16) & 0xFF, 255u); // 200 + 100, clamped pixel by pixel
    EXPECT_EQ((ramp.aColors[0] >> 16) & 0xFF, 100u);
}

TEST(SPaint, SpreadModesOfLinearGradients)
{
    SRasterizer raster;
    SPaint p = Gradient({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    p.m_pRaster = &raster;
    p.m_nFillType = FILL_LINEAR;
    // The gradient square across 4 pixels: u = 8192 x - 16384.
    p.m_aInv[0] = 8192;
    p.m_aInv[4] = -16384 - 4096;
    p.Build();
    struct Case
    {
        uint8_t spread;
        uint32_t at6; // x = 6 lies half a square past the end
    } cases[] = {{SPREAD_PAD, 0xFFFFFFFFu}, {SPREAD_REPEAT, 0xFF808080u}, {SPREAD_REFLECT, 0xFF7F7F7Fu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.spread));
        p.m_nSpread = c.spread;
        uint32_t out[8];
        FetchPaintSpan(p, 0, 0, 8, out);
        EXPECT_EQ(out[0], 0xFF000000u);
        EXPECT_NEAR(int(out[6] & 0xFF), int(c.at6 & 0xFF), 1);
    }
    p.Release();
}

// A span is fetched several pixels at a time; every pixel must get the colour it gets fetched alone,
// near the gradient square and far from it, rising and falling, in every spread mode.
TEST(SPaint, LinearGradientSpanGivesEachPixelItsOwnColour)
{
    SRasterizer raster;
    SPaint p = Gradient({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}});
    p.m_pRaster = &raster;
    p.m_nFillType = FILL_LINEAR;
    p.Build();
    struct Case
    {
        const char* pName;
        double du, u0; // u = du x + u0
    } cases[] = {{"gentle", 8192.0 / 7, -20000}, {"steep", 16384.0 * 3, -2e6},
                 {"falling", -3000.3, 90000},    {"well past the square", 0.5, 2e8},
                 {"well before it", 0.5, -2e8},  {"far past the square", 1.7, 6e8},
                 {"far before it", 2.9, -7e8}};
    for (const Case& c : cases)
    {
        for (uint8_t nSpread : {SPREAD_PAD, SPREAD_REPEAT, SPREAD_REFLECT})
        {
            SCOPED_TRACE(std::string(c.pName) + ", spread " + std::to_string(nSpread));
            p.m_nSpread = nSpread;
            p.m_aInv[0] = c.du;
            p.m_aInv[4] = c.u0;
            std::vector<uint32_t> span(301);
            FetchPaintSpan(p, 5, 2, int(span.size()), span.data());
            for (int i = 0; i < int(span.size()); ++i)
            {
                uint32_t one = 0;
                FetchPaintSpan(p, 5 + i, 2, 1, &one);
                ASSERT_EQ(span[size_t(i)], one) << "pixel " << i;
            }
        }
    }
    p.Release();
}

// The rasteriser works a row's fetch state out once and fetches the row's runs from it one after
// another: every run must get the colours the pixels have when the whole row is fetched at once, for
// linear, radial and focal gradients in each spread mode and for a solid colour.
TEST(SPaint, RunsOfOneRowFetchTheColoursOfTheWholeRow)
{
    SRasterizer raster;
    SPaint p = Gradient({{0, 0x80FF0000u}, {90, 0xFF00FF00u}, {255, 0x200000FFu}});
    p.m_pRaster = &raster;
    p.Build();
    // A rotated and scaled gradient square a few dozen pixels wide, off the row's origin.
    const double aInv[6] = {913.7, -401.2, 377.9, 842.3, -30000, 4000};
    std::copy(std::begin(aInv), std::end(aInv), p.m_aInv);
    struct Case
    {
        const char* pName;
        uint16_t nFillType;
        uint8_t nType;
    } cases[] = {{"linear", FILL_LINEAR, PAINT_GRADIENT},
                 {"radial", FILL_RADIAL, PAINT_GRADIENT},
                 {"focal", FILL_FOCAL, PAINT_GRADIENT},
                 {"solid", FILL_SOLID, PAINT_SOLID}};
    const int aRuns[] = {1, 3, 4, 7, 8, 13, 64, 1, 2, 90};
    for (const Case& c : cases)
    {
        for (uint8_t nSpread : {SPREAD_PAD, SPREAD_REPEAT, SPREAD_REFLECT})
        {
            SCOPED_TRACE(std::string(c.pName) + ", spread " + std::to_string(nSpread));
            p.m_nFillType = c.nFillType;
            p.m_nType = c.nType;
            p.m_nSpread = nSpread;
            p.m_nFocal = c.nFillType == FILL_FOCAL ? -90 : 0;
            for (int32_t y : {-7, 0, 11, 123})
            {
                std::vector<uint32_t> whole(220), runs(220);
                FetchPaintSpan(p, -3, y, int(whole.size()), whole.data());
                SPaintRow row;
                SetPaintRow(p, y, &row);
                int x = 0;
                for (int n : aRuns)
                {
                    FetchPaintRowSpan(row, x - 3, n, runs.data() + x);
                    x += n;
                }
                FetchPaintRowSpan(row, x - 3, int(runs.size()) - x, runs.data() + x);
                EXPECT_EQ(runs, whole) << "row " << y;
            }
        }
    }
    p.m_nType = PAINT_GRADIENT;
    p.Release();
}

TEST(SPaint, RepeatingBitmapWrapsEveryWidth)
{
    SBitmap bm;
    ASSERT_TRUE(bm.Create(BMP_DEPTH_32, 16, 16, nullptr));
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            bm.Row32(y)[x] = 0xFF000000u | uint32_t(x);
        }
    }
    SPaint p;
    p.m_nType = PAINT_BITMAP;
    p.m_nFillType = FILL_BITMAP_REPEAT;
    p.m_pBitmap = &bm;
    p.Build();
    EXPECT_FALSE(p.m_bSmooth); // 1:1 never samples bilinearly
    std::vector<uint32_t> out(100);
    FetchPaintSpan(p, 0, 3, 100, out.data());
    EXPECT_EQ(out[0] & 0xFF, 0u);
    EXPECT_EQ(out[17] & 0xFF, 1u);
    EXPECT_EQ(out[99] & 0xFF, 99u % 16);
    p.m_nFillType = FILL_BITMAP_CLIP;
    FetchPaintSpan(p, 0, 3, 100, out.data());
    EXPECT_EQ(out[99] & 0xFF, 15u); // clipped fills stretch their edge pixels
}

TEST(SPaint, MissingBitmapDrawsOpaqueRed)
{
    SPaint p;
    p.SetSolidRgba(0xFF0000FFu, nullptr);
    p.m_nType = PAINT_BITMAP;
    p.m_pBitmap = nullptr;
    p.Build();
    EXPECT_EQ(p.m_nType, PAINT_SOLID);
    EXPECT_EQ(p.m_clr, 0xFFFF0000u);
}

// A span of a padded gradient is fetched several pixels at a time (four or eight lanes, as the
// processor allows); each pixel must get the colour it gets when fetched alone, wherever the span starts
// and however long it is, inside the gradient square and past its edge.
TEST(SPaint, PaddedGradientSpansMatchSinglePixels)
{
    SRasterizer raster;
    SPaint p = Gradient({{0, 0x80FF0000u}, {70, 0xFF00FF00u}, {200, 0x400000FFu}, {255, 0xFF202020u}});
    p.m_pRaster = &raster;
    p.Build();
    const double aInv[6] = {611.3, -207.9, 150.2, 590.4, -21000, 3000};
    std::copy(std::begin(aInv), std::end(aInv), p.m_aInv);
    struct Case
    {
        int32_t x;
        int n;
    } spans[] = {{0, 8}, {-5, 9}, {3, 15}, {17, 16}, {-40, 23}, {1, 31}, {60, 40}, {-9, 129}};
    for (uint16_t nFillType : {FILL_LINEAR, FILL_RADIAL})
    {
        for (int32_t y : {-30, 0, 9, 77})
        {
            for (const Case& c : spans)
            {
                SCOPED_TRACE("fill " + std::to_string(nFillType) + ", row " + std::to_string(y) + ", from " +
                             std::to_string(c.x) + ", " + std::to_string(c.n) + " pixels");
                p.m_nFillType = nFillType;
                std::vector<uint32_t> span(size_t(c.n)), one(size_t(c.n));
                FetchPaintSpan(p, c.x, y, c.n, span.data());
                for (int i = 0; i < c.n; ++i)
                {
                    FetchPaintSpan(p, c.x + i, y, 1, &one[size_t(i)]);
                }
                EXPECT_EQ(span, one);
            }
        }
    }
    p.Release();
}
