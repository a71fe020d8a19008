#include "images/ImageProcessing.h"

#include <algorithm>

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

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

// ---- Rectangles and regions ----

namespace
{
// A 4 x 3 image whose pixel (x, y) is 0xFF000000 | y << 8 | x.
PixelVector Numbered(int w, int h)
{
    PixelVector a;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            a.push_back(0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
        }
    }
    return a;
}
} // namespace

TEST(ImageProcessing, CropRectKeepsWhatLiesInsideTheImage)
{
    const struct
    {
        const char* pszName;
        int x, y, w, h;
        int nWidth, nHeight;
        uint32_t nFirst, nLast;
    } kCases[] = {
        {"inside", 1, 1, 2, 2, 2, 2, 0xFF000101u, 0xFF000202u},
        {"past the right and bottom", 2, 1, 10, 10, 2, 2, 0xFF000102u, 0xFF000203u},
        {"from before the image", -1, -1, 2, 2, 1, 1, 0xFF000000u, 0xFF000000u},
        {"whole", 0, 0, 4, 3, 4, 3, 0xFF000000u, 0xFF000203u},
        {"empty", 1, 1, 0, 2, 0, 0, 0, 0},
        {"outside", 5, 0, 2, 2, 0, 0, 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        PixelVector a = Numbered(4, 3);
        int w = 4, h = 3;
        CropRect(a, w, h, c.x, c.y, c.w, c.h);
        EXPECT_EQ(w, c.nWidth);
        EXPECT_EQ(h, c.nHeight);
        ASSERT_EQ(a.size(), size_t(c.nWidth) * size_t(c.nHeight));
        if (!a.empty())
        {
            EXPECT_EQ(a.front(), c.nFirst);
            EXPECT_EQ(a.back(), c.nLast);
        }
    }
}

TEST(ImageProcessing, MaskByRegionClearsPixelsThatDoNotTouchIt)
{
    QPainterPath region;
    region.addRect(QRectF(0.5, 0.5, 1.0, 1.0)); // touches the squares of pixels 0 and 1 each way
    const struct
    {
        const char* pszName;
        QTransform matrix;
        std::vector<int> aKept; // indices y * 4 + x of a 4 x 3 image
    } kCases[] = {
        {"identity", QTransform(), {0, 1, 4, 5}},
        // Pixel squares twice as large: only pixel 0's square [0, 2] reaches the region.
        {"scaled", QTransform::fromScale(2, 2), {0}},
        // Moved one to the right: pixel (x, y) covers [x + 1, x + 2], so only column 0 touches.
        {"moved", QTransform::fromTranslate(1, 0), {0, 4}},
        {"flat", QTransform::fromScale(0, 1), {}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        PixelVector a = Numbered(4, 3);
        const PixelVector original = a;
        MaskByRegion(a, 4, 3, region, c.matrix);
        for (size_t i = 0; i < a.size(); ++i)
        {
            const bool bKept = std::find(c.aKept.begin(), c.aKept.end(), int(i)) != c.aKept.end();
            EXPECT_EQ(a[i], bKept ? original[i] : 0u) << "pixel " << i;
        }
    }
}

TEST(ImageProcessing, FillAndBlendRectAreClippedToTheImage)
{
    PixelVector a(4 * 3, 0xFF0000FFu); // opaque blue
    EXPECT_FALSE(FillRect(a.data(), 4, 3, 4, 0, 2, 2, 0u));
    EXPECT_TRUE(AllPixelsEqual(a.data(), a.size(), 0xFF0000FFu));
    EXPECT_TRUE(FillRect(a.data(), 4, 3, -1, 2, 3, 5, 0u));
    // Row 2, columns 0 and 1 cleared; nothing else.
    EXPECT_EQ(a[8], 0u);
    EXPECT_EQ(a[9], 0u);
    EXPECT_EQ(a[10], 0xFF0000FFu);
    EXPECT_EQ(a[7], 0xFF0000FFu);
    EXPECT_FALSE(AllPixelsEqual(a.data(), a.size(), 0xFF0000FFu));
    EXPECT_TRUE(AllPixelsEqual(a.data(), 8, 0xFF0000FFu));

    // A 2 x 2 block at (3, 1): only its left column lands, on (3, 1) and (3, 2).
    const uint32_t aBlock[] = {
        0x33FA0000u, // red 250 at alpha 0.2 over opaque blue 255: red 50, blue 204, opaque
        0xFF00FF00u, // clipped away
        0x00123456u, // transparent: skipped
        0xFF00FF00u, // clipped away
    };
    EXPECT_TRUE(BlendRect(a.data(), 4, 3, 3, 1, 2, 2, aBlock));
    EXPECT_EQ(a[7], 0xFF3200CCu);
    EXPECT_EQ(a[11], 0xFF0000FFu);
    EXPECT_FALSE(BlendRect(a.data(), 4, 3, 0, 3, 2, 2, aBlock));

    // Over a transparent pixel the block keeps its own colour and alpha; an opaque one is copied.
    const struct
    {
        const char* pszName;
        uint32_t nImage, nBlock, nExpected;
    } kCases[] = {
        {"over nothing", 0x00000000u, 0x80FF0000u, 0x80FF0000u},
        {"opaque", 0x400000FFu, 0xFF00FF00u, 0xFF00FF00u},
        // a = d = 0.2: o = 0.36 (alpha 92); red 250 x 0.2 / 0.36 = 138.9; blue 255 x 0.16 / 0.36 = 113.3.
        {"both half seen", 0x330000FFu, 0x33FA0000u, 0x5C8B0071u},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        uint32_t v = c.nImage;
        EXPECT_TRUE(BlendRect(&v, 1, 1, 0, 0, 1, 1, &c.nBlock));
        EXPECT_EQ(v, c.nExpected);
    }
}
