#include "foundation/Hextree.h"

#include <set>

#include <QImage>

#include <gtest/gtest.h>

TEST(CHextree, DistinctColoursMapToThemselves)
{
    CHextree tree(16, 8);
    const uint8_t colours[][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {12, 34, 56, 78}};
    for (const auto& c : colours)
    {
        EXPECT_TRUE(tree.AddColour(c[0], c[1], c[2], c[3]));
    }
    EXPECT_TRUE(tree.AddColour(255, 0, 0, 255));
    EXPECT_EQ(4, tree.GetLeafCount());
    std::vector<uint32_t> palette;
    tree.BuildPalette(palette);
    ASSERT_EQ(4u, palette.size());
    for (const auto& c : colours)
    {
        const int n = tree.GetPaletteIndex(c[0], c[1], c[2], c[3]);
        const uint32_t argb = uint32_t(c[3]) << 24 | c[0] << 16 | c[1] << 8 | c[2];
        EXPECT_EQ(argb, palette[n]);
    }
    // A colour never added whose path leaves the tree maps to 0.
    EXPECT_EQ(0, tree.GetPaletteIndex(128, 128, 128, 128));
}

TEST(CHextree, ReducesToTheLimitWithMeanColours)
{
    CHextree tree(2, 8);
    EXPECT_TRUE(tree.AddColour(0, 0, 0, 255));
    EXPECT_TRUE(tree.AddColour(2, 0, 0, 255));
    EXPECT_FALSE(tree.AddColour(255, 255, 255, 255)); // three leaves: the two dark ones merge
    EXPECT_EQ(2, tree.GetLeafCount());
    std::vector<uint32_t> palette;
    tree.BuildPalette(palette);
    ASSERT_EQ(2u, palette.size());
    EXPECT_EQ(0xFF010000u, palette[tree.GetPaletteIndex(0, 0, 0, 255)]);
    // A colour never added that follows the merged path lands on that leaf.
    EXPECT_EQ(tree.GetPaletteIndex(0, 0, 0, 255), tree.GetPaletteIndex(1, 1, 1, 255));
    EXPECT_EQ(0xFFFFFFFFu, palette[tree.GetPaletteIndex(255, 255, 255, 255)]);
}

TEST(CHextree, DepthLimitsTheTree)
{
    CHextree shallow(100, 1); // one bit per channel
    shallow.AddColour(0, 0, 0, 0);
    shallow.AddColour(100, 100, 100, 100);
    shallow.AddColour(200, 200, 200, 200);
    EXPECT_EQ(2, shallow.GetLeafCount());
    CHextree single(1, 8);
    single.AddColour(10, 10, 10, 10);
    single.AddColour(250, 250, 250, 250);
    EXPECT_EQ(1, single.GetLeafCount());
    std::vector<uint32_t> palette;
    single.BuildPalette(palette);
    EXPECT_EQ((std::vector<uint32_t>{0x82828282u}), palette);
}

TEST(CHextree, ReducesASmallImage)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            image.setPixel(x, y, qRgba(x * 16, y * 16, (x + y) * 8, 255));
        }
    }
    auto* pPixels = reinterpret_cast<uint32_t*>(image.bits());
    ReduceColours(pPixels, 256, 8);
    std::set<uint32_t> distinct(pPixels, pPixels + 256);
    EXPECT_LE(distinct.size(), 8u);
    EXPECT_GE(distinct.size(), 2u);
    // Corners stay in their own region of colour.
    EXPECT_LT(qRed(image.pixel(0, 0)), 128);
    EXPECT_GE(qRed(image.pixel(15, 15)), 128);
}
