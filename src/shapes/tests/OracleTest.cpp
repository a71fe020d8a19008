#include "Oracle.h"

#include <memory>
#include <vector>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shapes/LineStyle.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/tests/ShapeOracleUtil.h"
#include "shapes/tests/ShapeTestUtil.h"

// Movies with shapes of every fill kind, drawn by an independent player (Ruffle through swf-oracle):
// the colours at chosen points inside and outside each shape must be the expected ones.

using namespace bztest_shapes;

namespace
{
constexpr int kStageWidth = 400;
constexpr int kStageHeight = 300;

struct SShape
{
    std::unique_ptr<CShapeCore> pShape = std::make_unique<CShapeCore>(0);
    CShapeWithStyle* pLayer = new CShapeWithStyle;
    SShape() { pShape->AddShapeWithStyle(pLayer); }
};

// A rectangle in pixels filled with one fill.
SShape FilledRect(int x0, int y0, int x1, int y1, CFillStyle* pFill, uint16_t nLineWidth = 0,
                  uint32_t nLine = 0)
{
    SShape s;
    const int nFill = s.pLayer->GetFills().AddStyle(pFill, true);
    int nLineIndex = 0;
    if (nLineWidth)
    {
        nLineIndex = s.pLayer->GetLines().AddStyle(new CLineStyle(nullptr, nLine, nLineWidth), true);
    }
    s.pLayer->AddRectangle(x0 * 20, y0 * 20, x1 * 20, y1 * 20, nLineIndex, nFill, 0);
    return s;
}

CMatrix3 GradientOnto(double x0, double y0, double x1, double y1)
{
    // The gradient square (-16384 .. 16384) onto a rectangle in pixels.
    CMatrix3 m((x1 - x0) * 20 / 32768.0, 0, 0, 0, (y1 - y0) * 20 / 32768.0, 0, (x0 + x1) * 10, (y0 + y1) * 10,
               1);
    return m;
}
// The three scenes below, built for one movie of three frames.
struct SScene
{
    std::unique_ptr<CBitsJPEG> pBits; // the bitmap that a fill draws: declared first, so freed last
    std::vector<SShape> shapes;
    std::vector<CShapeCore*> Pointers() const
    {
        std::vector<CShapeCore*> a;
        for (const SShape& shape : shapes)
        {
            a.push_back(shape.pShape.get());
        }
        return a;
    }
};

SScene FillsScene()
{
    SScene scene;
    scene.shapes.push_back(
        FilledRect(20, 20, 120, 120, new CFillSolid(nullptr, CColor(255, 0, 0, 255)), 80, 0xFF000000));
    const CColor linearColors[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t ratios[2] = {0, 255};
    scene.shapes.push_back(
        FilledRect(150, 20, 350, 120,
                   new CFillGrad(nullptr, false, linearColors, ratios, 2, GradientOnto(150, 20, 350, 120))));
    const CColor radialColors[2] = {CColor(255, 255, 255, 255), CColor(0, 160, 0, 255)};
    SShape radial;
    radial.pLayer->GetFills().AddStyle(
        new CFillGrad(nullptr, true, radialColors, ratios, 2, GradientOnto(20, 150, 120, 250)), true);
    radial.pLayer->AddEllipse(20 * 20, 150 * 20, 120 * 20, 250 * 20, 0, 1, 0);
    scene.shapes.push_back(std::move(radial));
    // A 2 x 2 bitmap (red, green / blue, yellow) stretched over 80 x 80 pixels, not smoothed.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    scene.pBits = std::make_unique<CBitsJPEG>();
    scene.pBits->SetImage(image);
    auto* pBitmapFill = new CFillBitmap(nullptr, false, scene.pBits.get(), CMatrix3());
    pBitmapFill->SetSmoothed(false);
    pBitmapFill->FitToRect(QRect(150 * 20, 160 * 20, 80 * 20, 80 * 20));
    scene.shapes.push_back(FilledRect(150, 160, 230, 240, pBitmapFill));
    scene.shapes.push_back(FilledRect(260, 160, 380, 240, new CFillSolid(nullptr, CColor(255, 0, 0, 128))));
    return scene;
}

SScene LinesScene()
{
    SScene scene;
    SShape lines;
    auto* pDashed = new CLineStyle(nullptr, 0xFF000000, 200);
    pDashed->m_aDashPattern = {20, 20};
    lines.pLayer->GetLines().AddStyle(pDashed, true);
    lines.pLayer->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF0000FF, 100), true);
    lines.pLayer->AddMoveTo(20 * 20, 50 * 20);
    lines.pLayer->AddEdge(QPoint(380 * 20, 50 * 20), 1, 0, 0);
    lines.pLayer->AddMoveTo(200 * 20, 100 * 20);
    lines.pLayer->AddEdge(QPoint(200 * 20, 280 * 20), 2, 0, 0);
    // A dashed curve too: a quarter circle.
    lines.pLayer->AddMoveTo(20 * 20, 280 * 20);
    lines.pLayer->AddCubicEdge(QPoint(120 * 20, 180 * 20), QPoint(20 * 20, 225 * 20),
                               QPoint(65 * 20, 180 * 20), 1, 0, 0);
    scene.shapes.push_back(std::move(lines));
    return scene;
}

// Cells of 80 x 140 pixels in two rows of five, one per auto shape kind (1 to 10).
QPoint AutoShapeCell(int nKind)
{
    return QPoint(10 + ((nKind - 1) % 5) * 78, 10 + ((nKind - 1) / 5) * 145);
}

SScene AutoShapesScene()
{
    SScene scene;
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        const QPoint cell = AutoShapeCell(nKind);
        SShape shape;
        shape.pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(0, 0, 255, 255)), true);
        shape.pLayer->GetLines().AddStyle(new CLineStyle(nullptr, 0xFF000000, 20), true);
        GetAutoShaper(nKind)->InitParameters(
            *shape.pLayer,
            CDoubleRect(cell.x() * 20.0, cell.y() * 20.0, (cell.x() + 70) * 20.0, (cell.y() + 130) * 20.0));
        shape.pShape->SetAutoShapeKind(nKind);
        scene.shapes.push_back(std::move(shape));
    }
    return scene;
}
} // namespace

// One run of the independent player draws the three scenes, a frame each: every run starts a browser,
// which is most of what these tests cost.
class COracleTest : public ::testing::Test
{
protected:
    enum EFrame
    {
        kFills,
        kLines,
        kAutoShapes,
        kFrameCount
    };

    static void SetUpTestSuite()
    {
        if (!bztest::IsOracleAvailable())
        {
            return;
        }
        const SScene fills = FillsScene(), lines = LinesScene(), autoShapes = AutoShapesScene();
        CSwf swf;
        const QByteArray movie = WriteShapeFrames(
            swf, {fills.Pointers(), lines.Pointers(), autoShapes.Pointers()}, kStageWidth, kStageHeight);
        s_aFrames = RenderFrames(movie, kFrameCount);
    }
    static void TearDownTestSuite() { s_aFrames.clear(); }

    void SetUp() override { BZ_SKIP_WITHOUT_ORACLE(); }

    static QImage Frame(EFrame n) { return size_t(n) < s_aFrames.size() ? s_aFrames[size_t(n)] : QImage(); }

    static inline std::vector<QImage> s_aFrames;
};

TEST_F(COracleTest, EveryFillKindDrawsWhereItShould)
{
    const QImage frame = Frame(kFills);
    ASSERT_FALSE(frame.isNull());
    ASSERT_EQ(frame.size(), QSize(kStageWidth, kStageHeight));
    EXPECT_TRUE(ColourNear(frame, 5, 5, Qt::white));
    // Solid with its 4-pixel line.
    EXPECT_TRUE(ColourNear(frame, 70, 70, QColor(255, 0, 0)));
    EXPECT_TRUE(ColourNear(frame, 20, 70, Qt::black));
    EXPECT_TRUE(ColourNear(frame, 12, 70, Qt::white));
    // Linear gradient from red to blue.
    EXPECT_TRUE(ColourNear(frame, 153, 70, QColor(255, 0, 0), 32));
    EXPECT_TRUE(ColourNear(frame, 250, 70, QColor(128, 0, 128), 32));
    EXPECT_TRUE(ColourNear(frame, 347, 70, QColor(0, 0, 255), 32));
    EXPECT_TRUE(ColourNear(frame, 250, 135, Qt::white));
    // Radial gradient: white centre, green rim, nothing outside the circle.
    EXPECT_TRUE(ColourNear(frame, 70, 200, Qt::white, 32));
    EXPECT_TRUE(ColourNear(frame, 116, 200, QColor(0, 160, 0), 40));
    EXPECT_TRUE(ColourNear(frame, 25, 155, Qt::white));
    // Bitmap quadrants.
    EXPECT_TRUE(ColourNear(frame, 170, 180, QColor(255, 0, 0)));
    EXPECT_TRUE(ColourNear(frame, 210, 180, QColor(0, 255, 0)));
    EXPECT_TRUE(ColourNear(frame, 170, 220, QColor(0, 0, 255)));
    EXPECT_TRUE(ColourNear(frame, 210, 220, QColor(255, 255, 0)));
    EXPECT_TRUE(ColourNear(frame, 240, 200, Qt::white));
    // Half-transparent red over white.
    EXPECT_TRUE(ColourNear(frame, 320, 200, QColor(255, 127, 127)));
}

TEST_F(COracleTest, DashedAndPlainLines)
{
    const QImage frame = Frame(kLines);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(ColourNear(frame, 30, 50, Qt::black));  // first dash: 20 .. 40
    EXPECT_TRUE(ColourNear(frame, 50, 50, Qt::white));  // first gap: 40 .. 60
    EXPECT_TRUE(ColourNear(frame, 70, 50, Qt::black));  // second dash
    EXPECT_TRUE(ColourNear(frame, 350, 50, Qt::black)); // the last dash: 340 .. 360
    EXPECT_TRUE(ColourNear(frame, 370, 50, Qt::white)); // then a gap up to the end
    EXPECT_TRUE(ColourNear(frame, 200, 150, QColor(0, 0, 255)));
    EXPECT_TRUE(ColourNear(frame, 210, 150, Qt::white));
    EXPECT_TRUE(ColourNear(frame, 20, 275, Qt::black, 60)); // the curve starts with a dash
}

TEST_F(COracleTest, AllTenAutoShapes)
{
    const QImage frame = Frame(kAutoShapes);
    ASSERT_FALSE(frame.isNull());
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        SCOPED_TRACE(nKind);
        const QPoint cell = AutoShapeCell(nKind);
        // Inside: left of the middle on the centre line (in the shaft of the arrows, the cube's front).
        const QPoint inside = cell + (nKind == 7 ? QPoint(20, 90) : QPoint(30, 65));
        const QPoint outside = cell + QPoint(75, 135);
        EXPECT_TRUE(ColourNear(frame, inside.x(), inside.y(), QColor(0, 0, 255), 40));
        EXPECT_TRUE(ColourNear(frame, outside.x(), outside.y(), Qt::white));
    }
    // The star's top arm reaches up its cell; the notches beside it stay empty.
    EXPECT_TRUE(ColourNear(frame, 10 + 3 * 78 + 35, 10 + 30, QColor(0, 0, 255), 40));
    EXPECT_TRUE(ColourNear(frame, 10 + 3 * 78 + 10, 10 + 10, Qt::white));
}

// A clipped bitmap fill whose place lies far left of the shape's origin (beyond what 16 bits hold), in a
// shape wider than the bitmap and moved onto the stage by its output offset: the independent player
// draws the bitmap once, where it belongs, and beyond its right edge stretches its last column, as a
// clipped bitmap does; no repeat of it appears there.
TEST(FarBitmapOracle, AClippedBitmapFarOutDrawsOnceInItsPlace)
{
    BZ_SKIP_WITHOUT_ORACLE();
    // A 2 x 2 bitmap (red, green / blue, yellow) over 40 x 40 pixels, not smoothed.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    auto pBits = std::make_unique<CBitsJPEG>();
    pBits->SetImage(image);
    auto* pFill = new CFillBitmap(nullptr, false, pBits.get(), CMatrix3());
    pFill->SetSmoothed(false);
    constexpr int kLeft = -40000; // twips
    pFill->FitToRect(QRect(kLeft, 400, 800, 800));
    SShape shape;
    const int nFill = shape.pLayer->GetFills().AddStyle(pFill, true);
    shape.pLayer->AddRectangle(kLeft, 400, kLeft + 3000, 1200, 0, nFill, 0);
    shape.pShape->SetOutputOffset(400 - kLeft, 0); // the bitmap's left edge at 20 pixels
    CSwf swf;
    const QImage frame = Render(WriteShapeMovie(swf, {shape.pShape.get()}, 200, 100));
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(ColourNear(frame, 30, 30, QColor(255, 0, 0)));
    EXPECT_TRUE(ColourNear(frame, 50, 30, QColor(0, 255, 0)));
    EXPECT_TRUE(ColourNear(frame, 30, 50, QColor(0, 0, 255)));
    EXPECT_TRUE(ColourNear(frame, 50, 50, QColor(255, 255, 0)));
    // Right of the bitmap: its last column stretched, not its first column again.
    EXPECT_TRUE(ColourNear(frame, 75, 30, QColor(0, 255, 0)));
    EXPECT_TRUE(ColourNear(frame, 75, 50, QColor(255, 255, 0)));
    EXPECT_TRUE(ColourNear(frame, 180, 30, Qt::white));
}
