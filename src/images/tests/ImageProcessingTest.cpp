#include "images/ImageProcessing.h"

#include <gtest/gtest.h>

namespace
{
uint32_t Grey(int v, int a = 255)
{
    return uint32_t(a) << 24 | uint32_t(v) * 0x010101u;
}

// One pixel through the adjustments.
uint32_t Adjusted(uint32_t c, const SImageAdjustments& adj)
{
    AdjustPixels(&c, 1, 1, adj);
    return c;
}
} // namespace

TEST(ImageProcessing, CropKeepsAtLeastOnePixelAndIgnoresMarginsWiderThanTheImage)
{
    const struct
    {
        int nMargin, nExpectedWidth;
    } kCases[] = {{0, 20}, {3, 14}, {10, 1}, {15, 20}, {-4, 20}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nMargin);
        PixelVector a(20 * 2);
        for (size_t i = 0; i < a.size(); ++i)
        {
            a[i] = uint32_t(i);
        }
        int w = 20, h = 2;
        CropPixels(a, w, h, c.nMargin, 0, c.nMargin, 0);
        EXPECT_EQ(w, c.nExpectedWidth);
        EXPECT_EQ(a.size(), size_t(w) * 2);
        if (c.nMargin > 0 && c.nMargin < 10)
        {
            EXPECT_EQ(a[0], uint32_t(c.nMargin));
            EXPECT_EQ(a[size_t(w)], uint32_t(20 + c.nMargin));
        }
    }
}

TEST(ImageProcessing, SmoothShrinkAveragesEveryChannelAlphaIncluded)
{
    PixelVector a = {0x00000000u, 0xFF0000FFu, 0x80FF0000u, 0x40404040u};
    int w = 2, h = 2;
    ResizePixels(a, w, h, 1, 1, true);
    ASSERT_EQ(a.size(), 1u);
    // (0 + 255 + 128 + 64) / 4 alpha, (0 + 0 + 255 + 64) / 4 red, 64 / 4 green, (255 + 64) / 4 blue.
    EXPECT_EQ(a[0], 0x70501050u);
    PixelVector b = {1, 2, 3, 4};
    w = h = 2;
    ResizePixels(b, w, h, 4, 4, false);
    EXPECT_EQ(b[0], 1u);
    EXPECT_EQ(b[15], 4u);
}

TEST(ImageProcessing, AdjustmentEdgeCases)
{
    SImageAdjustments bright;
    bright.nBrightness = 100;
    EXPECT_EQ(Adjusted(Grey(37), bright), Grey(255));
    SImageAdjustments dark;
    dark.nBrightness = -100;
    EXPECT_EQ(Adjusted(Grey(200, 90), dark), Grey(0, 90));
    // Contrast 100: factor 256 around the middle.
    SImageAdjustments contrast;
    contrast.nContrast = 100;
    EXPECT_EQ(Adjusted(Grey(126), contrast), Grey(0));
    EXPECT_EQ(Adjusted(Grey(129), contrast), Grey(255));
    SImageAdjustments invert;
    invert.bInvert = true;
    EXPECT_EQ(Adjusted(0xFF102030u, invert), 0xFFEFDFCFu);
    // Key colour with tolerance 0 keys exactly equal colours only; the colour stays.
    SImageAdjustments key;
    key.bHasTransparentColor = true;
    key.clrTransparent = 0xFF102030u;
    EXPECT_EQ(Adjusted(0xFF102030u, key), 0x00102030u);
    EXPECT_EQ(Adjusted(0xFF102031u, key), 0xFF102031u);
    // Posterise to 1 bit: 0..63 to 0, 64..191 to 135, 192..255 to 255.
    SImageAdjustments poster;
    poster.nBitsPerChannel = 1;
    const int kLevels[][2] = {{0, 0}, {63, 0}, {64, 135}, {191, 135}, {192, 255}, {255, 255}};
    for (const auto& l : kLevels)
    {
        SCOPED_TRACE(l[0]);
        EXPECT_EQ(Adjusted(Grey(l[0]), poster), Grey(l[1]));
    }
    // A filter mixed in at 0 percent changes nothing.
    SImageAdjustments blend0;
    blend0.nEffect = IMAGE_EFFECT_EMBOSS;
    blend0.nEffectBlend = 0;
    EXPECT_TRUE(blend0.IsNeutral());
    EXPECT_EQ(Adjusted(0xFF123456u, blend0), 0xFF123456u);
}

TEST(ImageProcessing, FiltersWorkOnTheNeighbourhood)
{
    // A single bright pixel in a dark 3 x 3 field.
    PixelVector a(9, Grey(0));
    a[4] = Grey(240);
    PixelVector blur = a;
    SImageAdjustments adj;
    adj.nEffect = IMAGE_EFFECT_BLUR;
    AdjustPixels(blur.data(), 3, 3, adj);
    EXPECT_EQ(blur[4], Grey(0));  // the centre weight is 0
    EXPECT_EQ(blur[1], Grey(40)); // (2 x 240 + 6) / 12
    PixelVector maximum = a;
    adj.nEffect = IMAGE_EFFECT_MAXIMUM;
    AdjustPixels(maximum.data(), 3, 3, adj);
    EXPECT_EQ(maximum[0], Grey(240));
    PixelVector median = a;
    adj.nEffect = IMAGE_EFFECT_DESPECKLE;
    AdjustPixels(median.data(), 3, 3, adj);
    EXPECT_EQ(median[4], Grey(0));
}

TEST(ImageProcessing, PremultiplyAndBack)
{
    PixelVector a = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FF8000u};
    bool bAlpha = false;
    Premultiply(a.data(), a.size(), &bAlpha);
    EXPECT_TRUE(bAlpha);
    EXPECT_EQ(a[0], 0xFFFFFFFFu);
    EXPECT_EQ(a[1], 0u);
    EXPECT_EQ(a[2], 0x80804000u);
    bool bChanged = false;
    Unpremultiply(a.data(), a.size(), &bChanged);
    EXPECT_TRUE(bChanged);
    EXPECT_EQ(a[2], 0x80FF8000u);
}
