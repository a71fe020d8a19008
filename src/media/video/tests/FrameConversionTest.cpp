#include "media/video/FrameConversion.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
{
    std::vector<uint8_t> v;
    for (int i = 0; i < w * h; ++i)
    {
        v.insert(v.end(), {b, g, r, a});
    }
    return v;
}

size_t PaddedBytes(int w, int h)
{
    return size_t((w + 15) / 16 * 16) * size_t((h + 15) / 16 * 16) * 3 / 2;
}
} // namespace

// One colour converts to equal samples; white and black give luma 255 and 0 with neutral chroma; a
// 17 x 17 frame is padded to 32 x 32 with luma 0 and chroma 128 outside it.
TEST(FrameConversion, BgraToPaddedI420)
{
    std::vector<uint8_t> aOut(PaddedBytes(16, 16), 0xee);
    ConvertBGRAToPaddedI420(16, 16, Solid(16, 16, 40, 120, 200).data(), aOut.data());
    for (size_t i = 1; i < 256; ++i)
    {
        ASSERT_EQ(aOut[0], aOut[i]);
    }
    for (size_t i = 257; i < 384; ++i)
    {
        ASSERT_EQ(aOut[i < 320 ? 256 : 320], aOut[i]);
    }

    struct SCase
    {
        uint8_t nGrey, nLuma;
    };
    for (SCase c : {SCase{255, 255}, SCase{0, 0}})
    {
        ConvertBGRAToPaddedI420(16, 16, Solid(16, 16, c.nGrey, c.nGrey, c.nGrey).data(), aOut.data());
        EXPECT_EQ(c.nLuma, aOut[17]);
        EXPECT_EQ(128, aOut[256 + 5]);
        EXPECT_EQ(128, aOut[320 + 5]);
    }

    std::vector<uint8_t> aPadded(PaddedBytes(17, 17), 0xee);
    ConvertBGRAToPaddedI420(17, 17, Solid(17, 17, 255, 255, 255).data(), aPadded.data());
    EXPECT_EQ(255, aPadded[16 * 32 + 16]); // the last pixel of the frame
    EXPECT_EQ(0, aPadded[16 * 32 + 17]);   // right of it, in the same block
    EXPECT_EQ(0, aPadded[20 * 32 + 3]);    // below the frame
    EXPECT_EQ(128, aPadded[1024 + 8 * 16 + 9]);
    EXPECT_EQ(128, aPadded[1024 + 256 + 15 * 16 + 15]);
    for (uint8_t n : aPadded)
    {
        ASSERT_NE(0xee, n); // every byte written
    }
}

// YV12 keeps its samples (V plane first in the source) and UYVY averages the chroma of two rows; blocks
// outside the frame get chroma 128 and 0 respectively.
TEST(FrameConversion, Yv12AndUyvyToPaddedI420)
{
    // 4 x 2 YV12: stride 32, luma rows 0..3 and 10..13, V row of 7s then U row of 9s.
    std::vector<uint8_t> aYv12(32 * 2 + 16 * 2, 0);
    for (int x = 0; x < 4; ++x)
    {
        aYv12[size_t(x)] = uint8_t(x);
        aYv12[size_t(32 + x)] = uint8_t(10 + x);
    }
    aYv12[64] = aYv12[65] = 7;
    aYv12[64 + 16] = aYv12[64 + 17] = 9;
    std::vector<uint8_t> aOut(PaddedBytes(4, 2), 0xee);
    ConvertYV12ToPaddedI420(4, 2, aYv12.data(), aOut.data());
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 0}), std::vector<uint8_t>(aOut.begin(), aOut.begin() + 5));
    EXPECT_EQ((std::vector<uint8_t>{10, 11, 12, 13}),
              std::vector<uint8_t>(aOut.begin() + 16, aOut.begin() + 20));
    EXPECT_EQ(9, aOut[256]);
    EXPECT_EQ(7, aOut[320]);
    EXPECT_EQ(128, aOut[256 + 2]);

    // 2 x 2 UYVY: one pair a row.
    const uint8_t aUyvy[] = {100, 1, 200, 2, 101, 3, 201, 4};
    ConvertUYVYToPaddedI420(2, 2, aUyvy, aOut.data());
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), std::vector<uint8_t>(aOut.begin(), aOut.begin() + 2));
    EXPECT_EQ((std::vector<uint8_t>{3, 4}), std::vector<uint8_t>(aOut.begin() + 16, aOut.begin() + 18));
    EXPECT_EQ(101, aOut[256]); // 100.5 goes up
    EXPECT_EQ(201, aOut[320]);
    EXPECT_EQ(0, aOut[257]);
    EXPECT_EQ(0, aOut[321]);
}

// For an odd height each YV12 chroma plane of stride x height / 4 bytes ends within its last row: the
// samples of the cut-off part come from the row above, or from the plane's last byte when the frame is
// a single row, and nothing past the source is read (the source here is exactly as long as the frame).
TEST(FrameConversion, Yv12OfAnOddHeightReadsOnlyItsPlanes)
{
    for (int nHeight : {1, 3})
    {
        SCOPED_TRACE(nHeight);
        constexpr int kWidth = 32, kStride = 32;
        const size_t nPlane = size_t(kStride * nHeight / 4);
        std::vector<uint8_t> aSource(size_t(kStride * nHeight) + 2 * nPlane);
        for (size_t k = 0; k < nPlane; ++k)
        {
            aSource[size_t(kStride * nHeight) + k] = uint8_t(k + 1);            // V
            aSource[size_t(kStride * nHeight) + nPlane + k] = uint8_t(k + 101); // U
        }
        std::vector<uint8_t> aOut(PaddedBytes(kWidth, nHeight), 0xee);
        ConvertYV12ToPaddedI420(kWidth, nHeight, aSource.data(), aOut.data());
        const size_t nU = 32 * 16, nV = nU + 16 * 8;
        for (int nRow = 0; nRow * 2 < nHeight; ++nRow)
        {
            for (size_t k = 0; k < 16; ++k)
            {
                size_t nFrom = size_t(nRow) * 16 + k;
                if (nFrom >= nPlane)
                {
                    nFrom = nFrom >= 16 ? nFrom - 16 : nPlane - 1;
                }
                EXPECT_EQ(nFrom + 101, aOut[nU + size_t(nRow) * 16 + k]) << nRow << ", " << k;
                EXPECT_EQ(nFrom + 1, aOut[nV + size_t(nRow) * 16 + k]) << nRow << ", " << k;
            }
        }
        EXPECT_EQ(128, aOut[nU + 16 * 7]); // a block below the frame
    }
}

// The table conversion of decoded I420: the extreme samples of the tables, odd sizes, the row bytes
// of the destination.
TEST(FrameConversion, I420ToBgra)
{
    InitYUVToRGBTables();
    struct SCase
    {
        uint8_t y, uv, b, g, r;
    };
    for (SCase c : {SCase{0, 0, 0, 136, 0}, SCase{255, 255, 255, 120, 255}, SCase{128, 128, 128, 128, 128}})
    {
        SCOPED_TRACE(int(c.y));
        // 3 x 3 picture in 4 x 4 luma and 2 x 2 chroma planes; destination rows of 16 bytes.
        std::vector<uint8_t> aSource(16, c.y);
        aSource.resize(16 + 8, c.uv);
        std::vector<uint8_t> aDest(16 * 3, 0xee);
        ConvertI420ToBGRA(3, 3, aSource.data(), aDest.data(), 16, 4, 4, 2, 2);
        for (int y = 0; y < 3; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                const uint8_t* p = &aDest[size_t(y * 16 + x * 4)];
                EXPECT_EQ((std::vector<uint8_t>{c.b, c.g, c.r, 255}), std::vector<uint8_t>(p, p + 4));
            }
        }
        EXPECT_EQ(0xee, aDest[12]); // past the width
    }
}

// Pixelation: 0 gives the mean colour everywhere, 1 changes nothing, 0.5 on 9 x 9 makes 5 x 5 blocks;
// the fourth byte stays. Colour adjustment of (near) zeros changes nothing; a saturation of -100 turns
// a colour grey. Flipping twice restores the rows; the opaque flag sets the fourth bytes.
TEST(FrameConversion, PixelEffectsAndFlip)
{
    std::vector<uint8_t> a(9 * 9 * 4);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = uint8_t(i * 37 % 251);
    }
    const std::vector<uint8_t> aOriginal = a;
    PixelateFrame(9, 9, a.data(), 1.0);
    EXPECT_EQ(aOriginal, a);
    AdjustFrameColours(9, 9, a.data(), 0, 1e-11, 0, -1e-11);
    EXPECT_EQ(aOriginal, a);

    PixelateFrame(9, 9, a.data(), 0.5);
    int nBlocksInRow = 1;
    for (int x = 1; x < 9; ++x)
    {
        nBlocksInRow += a[size_t(x) * 4] != a[size_t(x - 1) * 4];
    }
    EXPECT_EQ(5, nBlocksInRow);
    for (size_t i = 3; i < a.size(); i += 4)
    {
        ASSERT_EQ(aOriginal[i], a[i]);
    }

    a = aOriginal;
    PixelateFrame(9, 9, a.data(), 0.0);
    for (size_t i = 0; i < a.size(); i += 4)
    {
        for (size_t k = 0; k < 3; ++k)
        {
            ASSERT_EQ(a[k], a[i + k]);
        }
    }
    PixelateFrame(9, 9, a.data(), -3.0); // below 0: one block, and it ends

    // Above 1 every block is a pixel at most: nothing changes, however large the amount.
    for (double dAmount : {1.5, 40.0, 1e12, HUGE_VAL})
    {
        SCOPED_TRACE(dAmount);
        std::vector<uint8_t> aMany = aOriginal;
        PixelateFrame(9, 9, aMany.data(), dAmount);
        EXPECT_EQ(aOriginal, aMany);
    }

    std::vector<uint8_t> aColour = Solid(2, 2, 30, 60, 220, 77);
    AdjustFrameColours(2, 2, aColour.data(), 0, 0, -100, 0);
    EXPECT_EQ(aColour[0], aColour[1]);
    EXPECT_EQ(aColour[1], aColour[2]);
    EXPECT_EQ(77, aColour[3]);

    std::vector<uint8_t> aFlip = aOriginal;
    FlipImageRows(9, 9, aFlip.data(), false);
    EXPECT_EQ(std::vector<uint8_t>(aOriginal.end() - 36, aOriginal.end()),
              std::vector<uint8_t>(aFlip.begin(), aFlip.begin() + 36));
    FlipImageRows(9, 9, aFlip.data(), false);
    EXPECT_EQ(aOriginal, aFlip);
    FlipImageRows(9, 9, aFlip.data(), true);
    for (size_t i = 3; i < aFlip.size(); i += 4)
    {
        ASSERT_EQ(255, aFlip[i]);
    }
}
