// Shapes, styles and text drawn through the whole player, from SWF bytes built in the test.
#include <algorithm>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/core/BlockPool.h"
#include "player/raster/EdgeBuilder.h"
#include "player/raster/Paint.h"
#include "player/raster/Rasterizer.h"

using namespace swftest;

namespace
{
Bytes Solid(uint8_t r, uint8_t g, uint8_t b, int a = -1)
{
    Bytes f = {0x00, r, g, b};
    if (a >= 0)
    {
        f.push_back(uint8_t(a));
    }
    return f;
}

// A SHAPE record list (one fill bit, no lines): a box of w x h twips at (x, y) with fill 0 = 1.
Bytes BoxRecords(int x, int y, int w, int h)
{
    BitWriter b;
    b.U(1, 4);
    b.U(0, 4);
    b.U(0, 1);
    b.U(0x03, 5);
    int n = SBits({x, y});
    b.U(uint32_t(n), 5);
    b.S(x, n);
    b.S(y, n);
    b.U(1, 1);
    for (SPoint d : {SPoint{w, 0}, SPoint{0, h}, SPoint{-w, 0}, SPoint{0, -h}})
    {
        int m = std::max(SBits({d.x, d.y}), 2);
        b.U(3, 2);
        b.U(uint32_t(m - 2), 4);
        b.U(1, 1);
        b.S(d.x, m);
        b.S(d.y, m);
    }
    b.U(0, 6);
    return b.Flush();
}

// A box (pixels) as shape records with fill 0 = nFill.
void Box(ShapeWriter& s, int nFill, int x0, int y0, int x1, int y1)
{
    s.Style(nFill, -1, -1, true, x0 * 20, y0 * 20);
    s.LineTo(x1 * 20, y0 * 20);
    s.LineTo(x1 * 20, y1 * 20);
    s.LineTo(x0 * 20, y1 * 20);
    s.LineTo(x0 * 20, y0 * 20);
}
} // namespace

TEST(ShapeRendering, DefineShapeColoursHaveNoAlpha)
{
    // In DefineShape (tag 2) a colour is three bytes: what follows is not alpha.
    ShapeWriter s;
    s.Fill(Solid(200, 0, 0));
    s.Fill(Solid(0, 0, 200));
    Box(s, 1, 0, 0, 20, 30);
    Box(s, 2, 20, 0, 40, 30);
    QImage img = Render(Movie({s.Encode(2, 1, SRect::Make(0, 800, 0, 600)), Place2(1, 1), ShowFrame()}));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Pixel(img, 10, 10), 0xFFC80000u);
    EXPECT_EQ(Pixel(img, 30, 10), 0xFF0000C8u);
}

TEST(ShapeRendering, ExtendedStyleCountReadsEveryStyle)
{
    // 300 fill styles: indexes above 255 take more index bits.
    ShapeWriter s;
    for (int i = 0; i < 300; ++i)
    {
        s.Fill(Solid(uint8_t(i), uint8_t(i >> 8), 7, 255));
    }
    Box(s, 1, 0, 0, 20, 30);
    Box(s, 300, 20, 0, 40, 30);
    QImage img = Render(Movie({s.Encode(32, 1, SRect::Make(0, 800, 0, 600)), Place2(1, 1), ShowFrame()}));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Pixel(img, 10, 10), 0xFF000007u);
    EXPECT_EQ(Pixel(img, 30, 10), 0xFF2B0107u); // style 300: red 299 & 255, green 1
}

TEST(ShapeRendering, LineWidthFollowsTheMatrix)
{
    // A 1-pixel line (20 twips) under a matrix that doubles the size is 2 pixels wide.
    ShapeWriter s;
    s.Line(Cat({U16(20), {0, 0, 0, 255}}));
    s.Style(-1, -1, 1, true, 0, 10 * 20);
    s.LineTo(18 * 20, 10 * 20);
    Bytes movie = Movie(
        {s.Encode(32, 1, SRect::Make(0, 400, 0, 400)), Place2(1, 1, Matrix(0, 0, 2.0, 2.0)), ShowFrame()});
    QImage img = Render(movie, 1, true);
    ASSERT_FALSE(img.isNull());
    int nDark = 0;
    for (int y = 15; y < 25; ++y)
    {
        nDark += (Pixel(img, 18, y) & 0xFF) < 128 ? 1 : 0;
    }
    EXPECT_EQ(nDark, 2);
}

TEST(ShapeRendering, BitmapFillWithoutABitmapIsRed)
{
    ShapeWriter s;
    s.Fill(Cat({{0x41}, U16(99), Matrix()}));
    Box(s, 1, 0, 0, 40, 30);
    QImage img = Render(Movie({s.Encode(32, 1, SRect::Make(0, 800, 0, 600)), Place2(1, 1), ShowFrame()}));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Pixel(img, 10, 10), 0xFFFF0000u);
}

TEST(ShapeRendering, GradientLineStylesOfDefineShape4)
{
    // LINESTYLE2 with a fill flag: the stroke is painted with a gradient.
    ShapeWriter s;
    Bytes grad =
        Cat({{0x10}, Matrix(400, 0, 800.0 / 32768, 1.0), {2, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}});
    s.Line(Cat({U16(200), {0x08, 0}, grad}));
    s.Style(-1, -1, 1, true, 0, 300);
    s.LineTo(800, 300);
    QImage img = Render(Movie({s.Encode(83, 1, SRect::Make(-200, 1000, 0, 600)), Place2(1, 1), ShowFrame()}));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT((Pixel(img, 4, 15) >> 16) & 0xFF, 200u); // red at the start
    EXPECT_GT(Pixel(img, 36, 15) & 0xFF, 200u);        // blue at the end
    EXPECT_EQ(Pixel(img, 20, 2), 0xFFFFFFFFu);         // nothing outside the stroke
}

// Stops that share a ratio make a hard edge: along the gradient each pixel has the colour of one band or
// of the next, with at most the one pixel at the edge between them (a plain DefineShape, as players draw
// it). A blend over the ratios around the edge would leave many pixels of mixed colour.
TEST(ShapeRendering, GradientStopsSharingARatioMakeAHardEdge)
{
    const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;
    const struct
    {
        const char* pName;
        uint8_t nType; // 0x10 linear, 0x12 radial
        Bytes records; // count, then ratio and RGB per stop
        std::vector<uint32_t> aBands;
    } aCases[] = {
        {"two bands", 0x10, {4, 0, 255, 0, 0, 128, 255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255}, {kRed, kBlue}},
        {"two stops only", 0x10, {2, 100, 255, 0, 0, 100, 0, 0, 255}, {kRed, kBlue}},
        {"three bands",
         0x10,
         {6, 0, 255, 0, 0, 85, 255, 0, 0, 85, 0, 255, 0, 170, 0, 255, 0, 170, 0, 0, 255, 255, 0, 0, 255},
         {kRed, kGreen, kBlue}},
        {"three stops at one ratio",
         0x10,
         {3, 128, 255, 0, 0, 128, 0, 255, 0, 128, 0, 0, 255},
         {kRed, kBlue}},
        {"radial bands",
         0x12,
         {4, 0, 255, 0, 0, 128, 255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255},
         {kRed, kBlue}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        // The gradient square (-16384..16384) over the box 0..800 twips; radial gradients centred at its
        // left.
        ShapeWriter s;
        const int32_t nCentre = c.nType == 0x12 ? 0 : 400;
        s.Fill(Cat(
            {{c.nType}, Matrix(nCentre, 300, 800.0 / 32768 * (c.nType == 0x12 ? 2 : 1), 1.0), c.records}));
        Box(s, 1, 0, 0, 40, 30);
        QImage img = Render(Movie({s.Encode(2, 1, SRect::Make(0, 800, 0, 600)), Place2(1, 1), ShowFrame()}));
        ASSERT_FALSE(img.isNull());
        std::vector<uint32_t> aSeen;
        int nMixed = 0;
        for (int x = 1; x < 39; ++x)
        {
            const uint32_t p = Pixel(img, x, 15);
            if (std::find(c.aBands.begin(), c.aBands.end(), p) == c.aBands.end())
            {
                ++nMixed;
                continue;
            }
            if (aSeen.empty() || aSeen.back() != p)
            {
                aSeen.push_back(p);
            }
        }
        EXPECT_EQ(aSeen, c.aBands);
        EXPECT_LE(nMixed, int(c.aBands.size()) - 1);
    }
}

TEST(ShapeRendering, MorphShapeAtHalfRatio)
{
    // DefineMorphShape: a red box at the left that becomes a blue box at the right.
    Bytes styles = {1, 0x00, 255, 0, 0, 255, 0, 0, 255, 255, 0};
    Bytes start = BoxRecords(0, 0, 200, 600), end = BoxRecords(600, 0, 200, 600);
    Bytes body = Cat({U16(1), Rect(0, 200, 0, 600), Rect(600, 800, 0, 600),
                      U32(uint32_t(styles.size() + start.size())), styles, start, end});
    Bytes movie =
        Movie({Tag(46, body, true), Tag(26, Cat({{0x12}, U16(1), U16(1), U16(32768)})), ShowFrame()});
    QImage img = Render(movie);
    ASSERT_FALSE(img.isNull());
    uint32_t mid = Pixel(img, 20, 15);
    EXPECT_NEAR(int((mid >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(mid & 0xFF), 128, 2);
    EXPECT_EQ(Pixel(img, 2, 15), 0xFFFFFFFFu);
}

TEST(ShapeRendering, StaticTextDrawsGlyphsOfDefineFont)
{
    // One glyph: a square of the em box (1024 units); text height 400 twips puts it 20 pixels high.
    Bytes glyph = BoxRecords(0, -1024, 1024, 1024);
    Bytes font = Tag(10, Cat({U16(1), U16(2), glyph}));
    // DefineText: bounds, matrix, 1 glyph bit, 8 advance bits; a style record with font, colour, x, y.
    BitWriter e;
    e.U(0, 1);
    e.S(30, 8);
    Bytes text = Tag(11, Cat({U16(2),
                              Rect(0, 800, 0, 600),
                              Matrix(),
                              {1, 8},
                              {0x8F},
                              U16(1),
                              {0, 0, 200},
                              U16(100),
                              U16(500),
                              U16(400),
                              {1},
                              e.Flush(),
                              {0}}));
    QImage img = Render(Movie({font, text, Place2(1, 2), ShowFrame()}));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(Pixel(img, 15, 15), 0xFF0000C8u); // inside the glyph: x 5..25, y 5..25
    EXPECT_EQ(Pixel(img, 28, 15), 0xFFFFFFFFu);
}

TEST(SEdgeBuilder, ShapeRecordsBecomeDeviceEdges)
{
    // The builder maps pen positions through the object's matrix (twips to device units) into edge
    // units, 1/256 of a pixel.
    ShapeWriter s;
    s.Fill(Solid(1, 2, 3, 255));
    Box(s, 1, 1, 1, 3, 4);
    Bytes tag = s.Encode(32, 1, SRect::Make(20, 60, 20, 80));
    SBlockPool edges, paints;
    edges.Init(sizeof(SEdgeRecord), 16, false, 0);
    paints.Init(sizeof(SPaint), 16, false, 0);
    SRasterizer raster;
    SEdgeRecord* pEdges = nullptr;
    SPaint* pPaints = nullptr;
    SBuildTarget target{&edges, &paints, &raster, &pEdges, &pPaints, false};
    SEdgeBuilder b(target, nullptr);
    // The tag body after its long header (6 bytes), id (2) and bounds.
    STagReader r;
    r.InitByteStream(tag.data(), 8, int32_t(tag.size()));
    r.ReadRect();
    SMatrix m = SMatrix::Scale(65536 / 20, 65536 / 20); // twips to pixels
    b.Init(tag.data(), r.m_nPos, int32_t(tag.size()), m, SColorTransform());
    b.SetTagCode(32);
    b.BuildShape(true, nullptr, nullptr, nullptr);
    SRect bounds;
    int nEdges = 0;
    for (SEdgeRecord* e = pEdges; e; e = e->m_pNext, ++nEdges)
    {
        bounds.AddPoint({e->x0, e->y0});
        bounds.AddPoint({e->x2, e->y2});
        EXPECT_EQ(e->m_pPaint1, pPaints);
    }
    EXPECT_EQ(nEdges, 2); // the two vertical sides; horizontal ones are dropped
    const int32_t k = kEdgeSubpixel;
    EXPECT_EQ(bounds, SRect::Make(1 * k, 3 * k, 1 * k, 4 * k));
    ASSERT_NE(pPaints, nullptr);
    EXPECT_EQ(pPaints->m_clr, 0xFF010203u);
    FreePaintList(&paints, &pPaints);
    edges.FreeAll();
}
