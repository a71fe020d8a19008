// Bitmap characters: JPEG through libjpeg (with and without shared tables, with an alpha plane),
// lossless data through zlib.
#include <cstdio>
#include <vector>

#include <QByteArray>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "JpegFixtures.h"
#include "SwfBuilder.h"
#include "player/stream/Clip.h"
#include "player/stream/JpegDecoder.h"

using namespace swftest;

namespace
{
// A small JPEG of one flat colour, written with libjpeg.
Bytes EncodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool bBusyBottom = false)
{
    return jpegtest::EncodeJpegRows(w, h, JCS_RGB, 3, 95,
                                    [&](int y, std::vector<uint8_t>& row)
                                    {
                                        for (int x = 0; x < w; ++x)
                                        {
                                            row[size_t(3 * x)] = r;
                                            // A busy lower half makes the image data long enough to cut.
                                            row[size_t(3 * x + 1)] = bBusyBottom && y >= h / 2
                                                                         ? uint8_t((x * 37 + y * 91) & 255)
                                                                         : g;
                                            row[size_t(3 * x + 2)] = b;
                                        }
                                    });
}

Bytes Zlib(const Bytes& raw)
{
    QByteArray z =
        qCompress(QByteArray(reinterpret_cast<const char*>(raw.data()), int(raw.size())), 9).mid(4);
    return Bytes(z.begin(), z.end());
}

// Defines the tags of a movie in a clip and decodes character 1.
struct SDecoded
{
    SClip clip;
    SBitmap* pBitmap = nullptr;

    explicit SDecoded(const std::vector<Bytes>& tags)
    {
        Bytes movie = Movie(tags);
        clip.PushData(movie.data(), int32_t(movie.size()));
        while (clip.DoTag() == CLIP_OK)
        {
        }
        SCharacter* p = clip.FindCharacter(1);
        if (p)
        {
            clip.DecodeBitmap(p);
            pBitmap = &p->m_bitmap;
        }
    }
    uint32_t At(int x, int y) const { return pBitmap->GetPixel(x, y); }
};

bool Near(uint32_t a, uint32_t b, int tol)
{
    for (int s = 0; s < 32; s += 8)
    {
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol)
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(BitmapDecode, JpegWithAndWithoutTheExtraHeader)
{
    Bytes jpeg = EncodeJpeg(8, 8, 200, 100, 50);
    SDecoded plain({Tag(21, Cat({U16(1), jpeg}), true)});
    ASSERT_TRUE(plain.pBitmap && plain.pBitmap->HasPixels());
    EXPECT_EQ(plain.pBitmap->m_nWidth, 8);
    EXPECT_TRUE(Near(plain.At(3, 3), 0xFFC86432u, 3));
    // Old writers put an end-of-image marker before the image: FF D9 FF D8.
    SDecoded prefixed({Tag(21, Cat({U16(1), {0xFF, 0xD9, 0xFF, 0xD8}, jpeg}), true)});
    ASSERT_TRUE(prefixed.pBitmap->HasPixels());
}

TEST(BitmapDecode, TruncatedJpegDecodesWhatArrived)
{
    Bytes jpeg = EncodeJpeg(64, 64, 10, 200, 10, true);
    jpeg.resize(jpeg.size() - 400);
    SDecoded d({Tag(21, Cat({U16(1), jpeg}), true)});
    ASSERT_TRUE(d.pBitmap->HasPixels());
    EXPECT_TRUE(Near(d.At(2, 2), 0xFF0AC80Au, 4));
}

TEST(BitmapDecode, DamagedJpegLeavesTheCharacterEmpty)
{
    Bytes junk = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 1, 2, 3, 4, 5};
    SDecoded d({Tag(21, Cat({U16(1), junk}), true)});
    ASSERT_NE(d.pBitmap, nullptr);
    EXPECT_FALSE(d.pBitmap->HasPixels());
}

TEST(BitmapDecode, DefineBitsNeedsTheLevelsTables)
{
    // Split one JPEG stream into its tables (everything before the start of frame) and the image.
    Bytes jpeg = EncodeJpeg(8, 8, 30, 60, 90);
    size_t nSof = 2;
    while (nSof + 1 < jpeg.size() && !(jpeg[nSof] == 0xFF && jpeg[nSof + 1] == 0xC0))
    {
        nSof += 2 + (size_t(jpeg[nSof + 2]) << 8 | jpeg[nSof + 3]);
    }
    Bytes tables = Cat({Bytes(jpeg.begin(), jpeg.begin() + long(nSof)), {0xFF, 0xD9}});
    Bytes image = Cat({{0xFF, 0xD8}, Bytes(jpeg.begin() + long(nSof), jpeg.end())});
    SDecoded without({Tag(6, Cat({U16(1), image}), true)});
    EXPECT_FALSE(without.pBitmap->HasPixels());
    SDecoded with({Tag(8, tables, true), Tag(6, Cat({U16(1), image}), true)});
    ASSERT_TRUE(with.pBitmap->HasPixels());
    EXPECT_TRUE(Near(with.At(4, 4), 0xFF1E3C5Au, 3));
}

TEST(BitmapDecode, Jpeg3AlphaLowersTheColours)
{
    Bytes jpeg = EncodeJpeg(4, 4, 200, 200, 200);
    Bytes alpha = Zlib(Bytes(16, 100));
    SDecoded d({Tag(35, Cat({U16(1), U32(uint32_t(jpeg.size())), jpeg, alpha}), true)});
    ASSERT_TRUE(d.pBitmap->HasPixels());
    EXPECT_TRUE(d.pBitmap->m_bHasAlpha);
    EXPECT_TRUE(Near(d.At(1, 1), 0x64646464u, 2));
}

TEST(BitmapDecode, LosslessPalettesAndPixels)
{
    // Colour-mapped, 2 x 2, two colours: with alpha (DefineBitsLossless2) and without.
    Bytes rgba = Zlib(Cat({{255, 0, 0, 255, 0, 0, 64, 64}, {0, 1, 0, 0, 1, 0, 0, 0}}));
    SDecoded two({Tag(36, Cat({U16(1), {3}, U16(2), U16(2), {1}, rgba}), true)});
    ASSERT_TRUE(two.pBitmap->HasPixels());
    EXPECT_EQ(two.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(two.At(1, 0), 0x40000040u); // the entry's own alpha
    Bytes rgb = Zlib(Cat({{255, 0, 0, 0, 0, 255}, {0, 1, 0, 0, 1, 0, 0, 0}}));
    SDecoded one({Tag(20, Cat({U16(1), {3}, U16(2), U16(2), {1}, rgb}), true)});
    EXPECT_EQ(one.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(one.At(1, 0), 0xFF0000FFu);
    // 32-bit pixels: ARGB in the file; DefineBitsLossless has no alpha.
    Bytes xrgb = Zlib({0x00, 0x10, 0x20, 0x30});
    SDecoded px({Tag(20, Cat({U16(1), {5}, U16(1), U16(1), xrgb}), true)});
    EXPECT_EQ(px.At(0, 0), 0xFF102030u);
    // Damaged premultiplied data is clamped to its alpha.
    Bytes bad = Zlib({0x40, 0xFF, 0x20, 0x30});
    SDecoded pa({Tag(36, Cat({U16(1), {5}, U16(1), U16(1), bad}), true)});
    EXPECT_EQ(pa.At(0, 0), 0x40402030u);
    // Short data leaves the rest of the image clear rather than reading beyond the tag.
    SDecoded cut({Tag(20, Cat({U16(1), {5}, U16(100), U16(100), Zlib({1, 2, 3, 4})}), true)});
    EXPECT_EQ(cut.At(99, 99), 0xFF000000u);
}
