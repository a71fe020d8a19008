// The rasteriser's precision: its fast path against its reference path (plain per-pixel coverage,
// ReferenceCoverage.h) pixel for pixel, edges placed to 1/256 pixel, and the benchmark scene against
// cairo's picture of it where cairo is present.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "../../../bench/RasterBenchScenes.h"
#include "SwfBuilder.h"
#include "player/host/HeadlessPlayer.h"
#include "player/raster/CoverageCells.h"

using namespace swftest;

namespace
{
QByteArray ToBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Frame 1 of a movie at its stage size, drawn once by the fast path (whole, then again in tiles), once
// more after the whole stage was updated (the objects keep their fills and stroke their lines again),
// then redrawn with every edge kept (flattened segments kept too), updated once more, and drawn once by
// the reference path, from the same edges. The fast path draws across nThreads threads.
struct SDrawnMovie
{
    QImage fast, tiled, kept, redrawn, keptAgain, reference;
};

bool DrawMovie(const QByteArray& data, bool bAntiAlias, int nThreads, SDrawnMovie* pOut)
{
    const SSwfInput input = OpenSwfInput(data);
    if (!input.strError.isEmpty())
    {
        return false;
    }
    const QByteArray& swf = input.swf;
    CHeadlessPlayer headless;
    NativePlayerWnd& player = headless.Player();
    player.m_bStageOutline = false;
    player.m_bHighQuality = bAntiAlias;
    player.SetLoop(false);
    SClip probe;
    probe.PushData(reinterpret_cast<const uint8_t*>(swf.constData()),
                   int32_t(std::min<qsizetype>(swf.size(), 64)));
    const SRect frame = probe.m_rcFrame;
    const int32_t w = int32_t(std::ceil(double(frame.Width()) / 20.0));
    const int32_t h = int32_t(std::ceil(double(frame.Height()) / 20.0));
    if (!probe.m_bHeaderParsed || w < 1 || h < 1 || w > 4096 || h > 4096)
    {
        return false;
    }
    player.SetStageRect(SRect::Make(0, w, 0, h));
    player.ResetDirtyRects();
    player.m_display.m_raster.SetThreads(nThreads);
    if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
    {
        return false;
    }
    player.SetViewRect(frame.xmin, frame.ymin, frame.xmax, frame.ymax);
    const SRect all = SRect::Make(0, w, 0, h);
    player.Paint(all);
    pOut->fast = player.m_bitmap.Image().copy();
    // Tiles whose edges fall on no band boundary, so lines are cut where the whole frame cuts none.
    player.m_bitmap.Image().fill(Qt::black);
    const int32_t nTileW = std::max(1, w / 3 + 7), nTileH = std::max(1, h / 3 + 5);
    for (int32_t y = 0; y < h; y += nTileH)
    {
        for (int32_t x = 0; x < w; x += nTileW)
        {
            player.Paint(SRect::Make(x, std::min(x + nTileW, w), y, std::min(y + nTileH, h)));
        }
    }
    pOut->tiled = player.m_bitmap.Image().copy();
    player.m_bitmap.Image().fill(Qt::black);
    player.m_display.m_root.Modify();
    player.m_display.InvalidateAll();
    player.Paint(all);
    pOut->kept = player.m_bitmap.Image().copy();
    auto drawAgain = [&](bool bUpdate)
    {
        player.m_bitmap.Image().fill(Qt::black);
        if (bUpdate)
        {
            player.m_display.m_root.Modify();
        }
        player.m_display.InvalidateAll();
        player.Paint(all);
        return player.m_bitmap.Image().copy();
    };
    pOut->redrawn = drawAgain(false);
    pOut->keptAgain = drawAgain(true);
    player.m_display.m_raster.SetReferencePath(true);
    player.Paint(all);
    pOut->reference = player.m_bitmap.Image().copy();
    return true;
}

// The first pixel where two pictures differ, as text; empty when they are equal.
QString FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
    {
        return QStringLiteral("sizes differ");
    }
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            if (a.pixel(x, y) != b.pixel(x, y))
            {
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

// Drawn on one thread and across four (bands of rows, their edges crossing the shapes' anti-aliased
// edges, gradients and bitmaps), every picture is the reference path's, byte for byte.
void ExpectPathsAgree(const QByteArray& swf, const char* pName)
{
    for (bool bAntiAlias : {true, false})
    {
        QImage oneThread;
        for (int nThreads : {1, 4})
        {
            SCOPED_TRACE(std::string(pName) + (bAntiAlias ? " anti-aliased, " : " aliased, ") +
                         std::to_string(nThreads) + " threads");
            SDrawnMovie d;
            ASSERT_TRUE(DrawMovie(swf, bAntiAlias, nThreads, &d));
            EXPECT_EQ(FirstDifference(d.fast, d.reference).toStdString(), "");
            EXPECT_EQ(FirstDifference(d.fast, d.tiled).toStdString(), "");
            EXPECT_EQ(FirstDifference(d.fast, d.kept).toStdString(), "");
            EXPECT_EQ(FirstDifference(d.fast, d.redrawn).toStdString(), "");
            EXPECT_EQ(FirstDifference(d.fast, d.keptAgain).toStdString(), "");
            if (oneThread.isNull())
            {
                oneThread = d.fast;
            }
            else
            {
                EXPECT_EQ(oneThread.format(), d.fast.format());
                ASSERT_EQ(oneThread.sizeInBytes(), d.fast.sizeInBytes());
                EXPECT_EQ(
                    std::memcmp(oneThread.constBits(), d.fast.constBits(), size_t(d.fast.sizeInBytes())), 0);
            }
        }
    }
}

const uint16_t kShapeTag = 32;

Bytes SolidFill(uint32_t rgba)
{
    return {0x00, uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

// A movie of one rectangle from x0 to x1 (twips) over the full height of a 100 x 20 stage.
// A black rectangle from x0 to x1 twips (its own coordinates), placed with a matrix; with a sprite
// matrix, inside a sprite placed with that one.
Bytes RectangleMovie(int32_t x0, int32_t x1, const Bytes& matrix = Bytes(),
                     const Bytes& spriteMatrix = Bytes())
{
    ShapeWriter s;
    s.Fill(SolidFill(0x000000FFu));
    s.Style(1, -1, -1, true, x0, 0);
    s.LineTo(x1, 0);
    s.LineTo(x1, 400);
    s.LineTo(x0, 400);
    s.LineTo(x0, 0);
    Bytes shape = s.Encode(kShapeTag, 1, SRect::Make(x0, x1, 0, 400));
    if (spriteMatrix.empty())
    {
        return Movie({shape, Place2(1, 1, matrix), ShowFrame()}, 100, 20);
    }
    return Movie(
        {shape, Sprite(2, 1, {Place2(1, 1, matrix), ShowFrame()}), Place2(1, 2, spriteMatrix), ShowFrame()},
        100, 20);
}

// Curves, slivers, thin lines and shapes that cross every side of the stage, filled and stroked.
Bytes AwkwardMovie()
{
    std::vector<Bytes> tags;
    uint16_t nId = 1;
    auto add = [&](const ShapeWriter& s, const SRect& bounds)
    {
        tags.push_back(s.Encode(kShapeTag, nId, bounds));
        tags.push_back(Place2(nId, nId));
        ++nId;
    };
    {
        // A star of curves reaching beyond the stage on all sides, even-odd filled with a translucent colour.
        ShapeWriter s;
        s.Fill(SolidFill(0x2080C0B0u));
        s.Style(1, -1, -1, true, -300, 900);
        s.CurveTo(700, -500, 1500, 300);
        s.CurveTo(2900, 700, 1700, 2300);
        s.CurveTo(500, 2900, 900, 1100);
        s.CurveTo(-900, 1500, -300, 900);
        add(s, SRect::Make(-900, 2900, -500, 2900));
    }
    {
        // Two fills sharing an edge, and a stroked sliver a few twips wide.
        ShapeWriter s;
        s.Fill(SolidFill(0xC03010FFu));
        s.Fill(SolidFill(0x10A040C0u));
        s.Line(Cat({U16(30), {0x40, 0x20, 0x10, 0xFF}}));
        s.Style(1, -1, 1, true, 113, 207);
        s.LineTo(1013, 251);
        s.Style(1, 2, -1);
        s.LineTo(577, 1411);
        s.Style(1, -1, -1);
        s.LineTo(113, 207);
        s.Style(2, -1, -1, true, 1013, 251);
        s.LineTo(1400, 1300);
        s.LineTo(577, 1411);
        s.Style(0, -1, 1, true, 1700, 100);
        s.CurveTo(1900, 700, 1707, 1500);
        add(s, SRect::Make(100, 1900, 100, 1500));
    }
    tags.push_back(ShowFrame());
    return Movie(tags, 97, 71);
}

// Malformed shapes whose fill outlines never come back to where they started: a triangle short of its
// last side, an open curve reaching past the stage, an outline that stops inside the stage, two fills
// sharing an open outline, and an open clip layer over a shape it masks.
Bytes UnclosedMovie()
{
    std::vector<Bytes> tags;
    uint16_t nId = 1;
    auto add = [&](const ShapeWriter& s, const SRect& bounds, uint16_t nClipDepth = 0)
    {
        tags.push_back(s.Encode(kShapeTag, nId, bounds));
        tags.push_back(Place2(nId, nId, Bytes(), nClipDepth));
        ++nId;
    };
    {
        ShapeWriter s;
        s.Fill(SolidFill(0x3060C0FFu));
        s.Style(1, -1, -1, true, 113, 97);
        s.LineTo(917, 355);
        s.LineTo(301, 1203);
        add(s, SRect::Make(113, 917, 97, 1203));
    }
    {
        ShapeWriter s;
        s.Fill(SolidFill(0xC0402080u));
        s.Style(-1, 1, -1, true, -217, 1311);
        s.CurveTo(900, -400, 2203, 777);
        s.LineTo(1610, 1555);
        add(s, SRect::Make(-217, 2203, -400, 1555));
    }
    {
        ShapeWriter s;
        s.Fill(SolidFill(0x20A060FFu));
        s.Fill(SolidFill(0xE0E020A0u));
        s.Style(1, 2, -1, true, 1203, 411);
        s.LineTo(1555, 1017);
        s.Style(1, -1, -1);
        s.CurveTo(1201, 1390, 803, 1021);
        s.Style(2, -1, -1, true, 1555, 1017);
        s.LineTo(1907, 1209);
        add(s, SRect::Make(803, 1907, 411, 1390));
    }
    {
        // The clip layer masks the shape placed above it.
        ShapeWriter clip;
        clip.Fill(SolidFill(0x000000FFu));
        clip.Style(1, -1, -1, true, 1007, 53);
        clip.LineTo(1803, 803);
        clip.LineTo(1209, 1301);
        add(clip, SRect::Make(1007, 1803, 53, 1301), uint16_t(nId + 1));
        ShapeWriter s;
        s.Fill(SolidFill(0x8020F0FFu));
        s.Style(1, -1, -1, true, 905, 0);
        s.LineTo(1900, 0);
        s.LineTo(1900, 1400);
        s.LineTo(905, 1400);
        s.LineTo(905, 0);
        add(s, SRect::Make(905, 1900, 0, 1400));
    }
    tags.push_back(ShowFrame());
    return Movie(tags, 97, 71);
}
} // namespace

TEST(RasterReference, FastPathDrawsWhatTheReferenceDraws)
{
    ExpectPathsAgree(ToBytes(AwkwardMovie()), "awkward shapes");
    ExpectPathsAgree(ToBytes(UnclosedMovie()), "unclosed outlines");
    const char* const aFixtures[] = {"solid",    "alpha",   "linear",  "radial",  "spread",  "bitmaps",
                                     "jpeg",     "strokes", "sprites", "cxform",  "clip",    "edges",
                                     "versions", "morph",   "text",    "buttons", "edittext"};
    for (const char* pName : aFixtures)
    {
        QFile f(QStringLiteral(BZ_TEST_DATA_DIR "/player/%1.swf").arg(QLatin1String(pName)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pName;
        ExpectPathsAgree(f.readAll(), pName);
    }
}

// An outline that stops short of where it started is closed by a vertical line at its rightmost x: its
// fill ends there on every row instead of running on to the stage's right side. Drawn as a shape (even-
// odd) and as a clip layer over a rectangle that fills the stage (its mask is filled non-zero).
TEST(RasterReference, OpenOutlineIsClosedAtItsRightSide)
{
    for (bool bClipLayer : {false, true})
    {
        SCOPED_TRACE(bClipLayer ? "clip layer" : "shape");
        auto triangle = [&](bool bClosed)
        {
            ShapeWriter s;
            s.Fill(SolidFill(0x3060C0FFu));
            s.Style(1, -1, -1, true, 113, 97);
            s.LineTo(917, 355);
            s.LineTo(301, 1203);
            if (bClosed)
            {
                s.LineTo(917, 1203);
                s.LineTo(917, 97);
                s.LineTo(113, 97);
            }
            std::vector<Bytes> tags = {s.Encode(kShapeTag, 1, SRect::Make(113, 917, 97, 1203))};
            if (bClipLayer)
            {
                tags.insert(tags.end(), {RectShape(2, 0, 0, 97, 71, 0xC04020FFu), Place2(1, 1, Bytes(), 2),
                                         Place2(2, 2)});
            }
            else
            {
                tags.push_back(Place2(1, 1));
            }
            tags.push_back(ShowFrame());
            return Movie(tags, 97, 71);
        };
        const QImage open = Render(triangle(false)), closed = Render(triangle(true));
        ASSERT_FALSE(open.isNull());
        EXPECT_EQ(FirstDifference(open, closed).toStdString(), "");
        EXPECT_EQ(Pixel(open, 60, 30), 0xFFFFFFFFu); // right of the outline's rightmost x
        EXPECT_NE(Pixel(open, 40, 30), 0xFFFFFFFFu); // inside
    }
}

TEST(RasterReference, BenchmarkSceneDrawsAlikeOnBothPaths)
{
    QFile f(QString::fromUtf8(rasterscene::kSceneDir) + "/scene.swf");
    if (!f.open(QIODevice::ReadOnly))
    {
        GTEST_SKIP() << "the raster benchmark scene is not here";
    }
    ExpectPathsAgree(f.readAll(), "raster scene");
}

namespace
{
// Frame 1 of a fixture drawn with the camera on view (twips), after a first picture with the camera on
// the movie's frame when bMoved: edges kept from the first picture must not survive the move.
QImage DrawFixtureAt(const char* pName, const SRect& view, bool bMoved)
{
    QFile f(QStringLiteral(BZ_TEST_DATA_DIR "/player/%1.swf").arg(QLatin1String(pName)));
    if (!f.open(QIODevice::ReadOnly))
    {
        return QImage();
    }
    const QByteArray swf = f.readAll();
    CHeadlessPlayer headless;
    NativePlayerWnd& player = headless.Player();
    player.m_bStageOutline = false;
    player.SetLoop(false);
    player.SetStageRect(SRect::Make(0, 120, 0, 90));
    if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
    {
        return QImage();
    }
    const SRect all = SRect::Make(0, 120, 0, 90);
    if (bMoved)
    {
        player.SetViewRect(0, 0, 2400, 1800);
        player.Paint(all);
    }
    player.SetViewRect(view.xmin, view.ymin, view.xmax, view.ymax);
    player.m_display.InvalidateAll();
    player.Paint(all);
    return player.m_bitmap.Image().copy();
}
} // namespace

TEST(RasterReference, KeptEdgesAreRebuiltWhenTheCameraMoves)
{
    const SRect view = SRect::Make(-317, 2083, 151, 1951);
    for (const char* pName : {"strokes", "sprites", "morph", "text", "clip"})
    {
        SCOPED_TRACE(pName);
        const QImage moved = DrawFixtureAt(pName, view, true);
        ASSERT_FALSE(moved.isNull());
        EXPECT_EQ(FirstDifference(DrawFixtureAt(pName, view, false), moved).toStdString(), "");
    }
}

// A pixel's coverage is its covered share times 255, rounded to the nearest level, under both fill
// rules; a sum beyond the whole pixel (overlapping non-zero outlines) is the whole pixel.
TEST(RasterPrecision, CoverageRoundsToTheNearestLevel)
{
    constexpr int32_t kFull = CCoverageCells::kSubpixel * CCoverageCells::kSubpixel * 2;
    struct SCase
    {
        int32_t acc;
        int32_t nNonZero, nEvenOdd;
    };
    const SCase aCases[] = {{0, 0, 0},
                            {kFull, 255, 255},
                            {-kFull, 255, 255},
                            {kFull / 2, 128, 128},
                            {kFull / 4 * 3, 191, 191},
                            {kFull / 512, 0, 0},
                            {kFull / 256, 1, 1},
                            {kFull * 2, 255, 0},
                            {kFull + kFull / 4, 255, 191},
                            {-kFull * 3, 255, 255}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.acc);
        EXPECT_EQ(CCoverageCells::Coverage(c.acc, true, true), c.nNonZero);
        EXPECT_EQ(CCoverageCells::Coverage(c.acc, false, true), c.nEvenOdd);
        EXPECT_EQ(CCoverageCells::Coverage(c.acc, true, false), c.nNonZero >= 128 ? 255 : 0);
    }
}

// A rectangle's edges inside a pixel cover that pixel by their fraction, to 1/256 (and the coverage's
// own rounding, another 1/256), wherever the fraction comes from: the shape's own coordinates, or the
// matrix it is placed with (a quarter pixel is five twips; a translation between those must not move
// the object onto them).
TEST(RasterPrecision, EdgePixelsAreCoveredByTheirFractionTo256ths)
{
    struct SCase
    {
        int32_t x0, x1;      // twips, the shape's own
        int32_t tx = 0;      // twips, the placement's translation
        double sx = 1;       // the placement's scale
        int32_t nSprite = 0; // twips, the translation of a sprite around it (0: none)
    };
    const SCase aCases[] = {{0, 1202},           {0, 1205},          {0, 1210},          {0, 1215},
                            {0, 1218},           {21, 1203},         {3, 1799},          {199, 1001},
                            {7, 1993},           {0, 1200, 1},       {0, 1200, 2},       {0, 1200, 3},
                            {0, 1200, 4},        {20, 1220, 607},    {5, 1213, 22},      {0, 800, 2, 1.5},
                            {10, 1010, 3, 1.25}, {0, 900, -1, 1.75}, {0, 1200, 1, 1, 3}, {0, 800, 2, 1.5, 7}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.x0 << ".." << c.x1 << " twips, placed at " << c.tx
                                        << " scaled by " << c.sx << ", in a sprite at " << c.nSprite);
        QImage img =
            Render(RectangleMovie(c.x0, c.x1, c.tx == 0 && c.sx == 1 ? Bytes() : Matrix(c.tx, 0, c.sx),
                                  c.nSprite ? Matrix(c.nSprite) : Bytes()));
        ASSERT_FALSE(img.isNull());
        auto coverage = [&](int x) { return 1.0 - qRed(img.pixel(x, 10)) / 255.0; };
        const double left = std::max(0.0, (c.x0 * c.sx + c.tx + c.nSprite) / 20.0),
                     right = (c.x1 * c.sx + c.tx + c.nSprite) / 20.0;
        const int xl = int(std::floor(left)), xr = int(std::floor(right));
        const double tolerance = 2.0 / 256;
        if (xl != xr)
        {
            EXPECT_NEAR(coverage(xl), 1.0 - (left - xl), tolerance);
            EXPECT_NEAR(coverage(xr), right - xr, tolerance);
            EXPECT_NEAR(coverage(xl + 1), 1.0, tolerance);
        }
        double total = 0;
        for (int x = 0; x < img.width(); ++x)
        {
            total += coverage(x);
        }
        EXPECT_NEAR(total, right - left, 2 * tolerance);
    }
}

// Far from the origin the translation to 1/256 pixel leaves 32 bits: objects there are placed to the
// nearest device unit again, and still drawn where the view looks.
TEST(RasterPrecision, ObjectsFarFromTheOriginAreDrawnWhereTheViewLooks)
{
    for (int32_t nFar : {0, 1000000, 100000000, 200000000, -200000000})
    {
        SCOPED_TRACE(nFar);
        const Bytes movie = RectangleMovie(0, 1200, Matrix(nFar + 3, 0));
        CHeadlessPlayer headless;
        NativePlayerWnd& player = headless.Player();
        player.m_bStageOutline = false;
        player.SetLoop(false);
        player.SetStageRect(SRect::Make(0, 100, 0, 20));
        ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
        player.SetViewRect(nFar, 0, nFar + 2000, 400);
        player.Paint(SRect::Make(0, 100, 0, 20));
        const QImage img = player.m_bitmap.Image();
        ASSERT_FALSE(img.isNull());
        // 3 to 1203 twips (0.15 to 60.15 pixels), to within a quarter pixel, and 60 pixels wide.
        auto coverage = [&](int x) { return 1.0 - qRed(img.pixel(x, 10)) / 255.0; };
        EXPECT_NEAR(coverage(0), 0.85, 0.25 + 1.0 / 256);
        EXPECT_EQ(coverage(30), 1.0);
        EXPECT_EQ(coverage(80), 0.0);
        double total = 0;
        for (int x = 0; x < img.width(); ++x)
        {
            total += coverage(x);
        }
        EXPECT_NEAR(total, 60, 2.0 / 256);
    }
}

namespace
{
// The area of a polygon inside the unit square at (px, py) (Sutherland-Hodgman, then the shoelace).
double AreaInPixel(std::vector<std::pair<double, double>> poly, int px, int py)
{
    auto clip = [&](auto inside, auto cross)
    {
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < poly.size(); ++i)
        {
            auto a = poly[(i + poly.size() - 1) % poly.size()], b = poly[i];
            if (inside(b))
            {
                if (!inside(a))
                {
                    out.push_back(cross(a, b));
                }
                out.push_back(b);
            }
            else if (inside(a))
            {
                out.push_back(cross(a, b));
            }
        }
        poly = out;
    };
    using P = std::pair<double, double>;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        const bool bX = nSide < 2;
        const double edge = bX ? px + nSide : py + nSide - 2;
        const bool bLow = nSide % 2 == 0; // keep what lies above the edge
        clip([&](const P& q)
             { return bLow ? (bX ? q.first : q.second) >= edge : (bX ? q.first : q.second) <= edge; },
             [&](const P& a, const P& b)
             {
                 const double va = bX ? a.first : a.second, vb = bX ? b.first : b.second;
                 const double t = (edge - va) / (vb - va);
                 return P{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
             });
    }
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        area += a.first * b.second - b.first * a.second;
    }
    return std::abs(area) / 2;
}

} // namespace

// Pixels along long curved edges are covered by the area under the true curve, to 1/20 pixel (the
// flattening keeps its pieces within 1/32 pixel): a curve is never drawn wider or narrower than it is.
TEST(RasterPrecision, CurvedEdgePixelsAreCoveredByTheirArea)
{
    // Twips: a closed outline of three curves and a line, as in the benchmark scene.
    const int32_t aStart[2] = {2512, 1405};
    const int32_t aCurves[][4] = {
        {2482, 1918, 2189, 2235}, {1547, 1783, 1321, 1023}, {2107, 1221, 2512, 1405}};
    ShapeWriter s;
    s.Fill(SolidFill(0x000000FFu));
    s.Style(1, -1, -1, true, aStart[0], aStart[1]);
    s.CurveTo(aCurves[0][0], aCurves[0][1], aCurves[0][2], aCurves[0][3]);
    s.CurveTo(aCurves[1][0], aCurves[1][1], aCurves[1][2], aCurves[1][3]);
    s.LineTo(1892, 910);
    s.CurveTo(aCurves[2][0], aCurves[2][1], aCurves[2][2], aCurves[2][3]);
    const QImage img = Render(Movie(
        {s.Encode(kShapeTag, 1, SRect::Make(1300, 2520, 900, 2240)), Place2(1, 1), ShowFrame()}, 140, 120));
    ASSERT_FALSE(img.isNull());
    // The outline in pixels, each curve cut into many short chords.
    std::vector<std::pair<double, double>> poly;
    double x = aStart[0] / 20.0, y = aStart[1] / 20.0;
    auto curve = [&](const int32_t* c)
    {
        const double cx = c[0] / 20.0, cy = c[1] / 20.0, ex = c[2] / 20.0, ey = c[3] / 20.0;
        for (int i = 1; i <= 120; ++i)
        {
            const double t = i / 120.0, mt = 1 - t;
            poly.push_back(
                {mt * mt * x + 2 * mt * t * cx + t * t * ex, mt * mt * y + 2 * mt * t * cy + t * t * ey});
        }
        x = ex;
        y = ey;
    };
    poly.push_back({x, y});
    curve(aCurves[0]);
    curve(aCurves[1]);
    poly.push_back({x = 1892 / 20.0, y = 910 / 20.0});
    curve(aCurves[2]);
    poly.pop_back(); // the last point is the first
    int nChecked = 0;
    for (int py = 46; py < 111; py += 5)
    {
        for (int px = 64; px < 127; ++px)
        {
            const double exact = AreaInPixel(poly, px, py);
            if (exact < 0.02 || exact > 0.98)
            {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "pixel " << px << ", " << py);
            EXPECT_NEAR(1.0 - qRed(img.pixel(px, py)) / 255.0, exact, 0.05);
            ++nChecked;
        }
    }
    EXPECT_GT(nChecked, 20);
}

#ifdef BZ_HAVE_CAIRO
// The benchmark scene as our player draws it and as cairo draws it: pixels more than 16 levels apart.
// Cairo and Blend2D differ on about 0.5% of them. With edges on the quarter-pixel grid we differed on
// about 2%, with exact edges on just under 1%, and on about 0.6% after the strokes, cairo's gradients
// and the coverage's rounding were mended; nearly all of that came from objects placed to the nearest
// quarter pixel (their matrices' translations in whole device units), up to a tenth of a pixel off
// their twips. Placed to 1/256 pixel the two pictures differ on a few pixels in 100,000.
TEST(RasterSceneCairo, SceneDiffersFromCairosOnUnderATenthOfAPercent)
{
    rasterscene::COurScene ours;
    rasterscene::CCairoScene cairo;
    if (!ours.Load() || !cairo.Load())
    {
        GTEST_SKIP() << "the raster benchmark scene is not here";
    }
    ours.Draw();
    cairo.Draw();
    const double share = rasterscene::ShareBeyond(ours.Image(), cairo.Image(), 16);
    RecordProperty("beyond16_per_100000", int(share * 100000));
    EXPECT_LE(share, 0.001);
}
#endif
