// A scene of vector shape objects with every fill kind and a dashed line: saved and loaded exactly,
// generated into a movie and drawn by the independent player, whose colours must be the expected
// ones inside and outside each shape.
#include <memory>

#include <gtest/gtest.h>

#include "GraphicObjTestUtil.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/tests/ShapeOracleUtil.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/writer/Swf.h"

using namespace bztest_graphic;
using namespace bztest_shapes;

namespace
{
constexpr int kStageWidth = 400;
constexpr int kStageHeight = 300;

// Red square (80 px) with a 4-px dash-dot line at (70, 70); red-to-blue linear gradient (100 px) at
// (250, 70); white-to-green radial gradient (100 px) at (70, 220); a 2 x 2 bitmap (red, green / blue,
// white) stretched over 80 px at (250, 220). Positions are the squares' centres in pixels.
void BuildScene(CSceneObj& scene)
{
    const std::vector<uint32_t> dashDot = {9, 6, 3, 6};
    NewSquareShape(&scene, 800, new CFillSolid(nullptr, Rgba(255, 0, 0)), Placement(1400, 1400), &dashDot)
        ->SetName(u"solid"_qs);
    NewSquareShape(&scene, 1000, TwoStopGradient(false, Rgba(255, 0, 0), Rgba(0, 0, 255), 1000),
                   Placement(5000, 1400));
    NewSquareShape(&scene, 1000, TwoStopGradient(true, Rgba(255, 255, 255), Rgba(0, 160, 0), 1000),
                   Placement(1400, 4400));
    const auto pBits = SmallBitmap();
    CMatrix3 m;
    m.SetScales(40, 40); // the 2-pixel bitmap's natural 40 twips onto 1600
    auto* pBitmapFill = new CFillBitmap(nullptr, false, pBits.get(), m);
    pBitmapFill->SetSmoothed(false);
    NewSquareShape(&scene, 800, pBitmapFill, Placement(5000, 4400));
}

// The scene's frame as the movie generation writes it: depths for the children, then each child,
// back-most first, writes its definition and its placement.
QByteArray Generate(CSceneObj& scene)
{
    CSwf swf;
    swf.SetVersion(8);
    swf.BeginTag(9); // SetBackgroundColor: white
    swf.WriteRGB(0xFFFFFFFF, false);
    swf.EndTag();
    int nCounter = 1;
    scene.AssignChildDepths(&swf, nCounter);
    for (POSITION pos = scene.GetChildren().GetTailPosition(); pos;)
    {
        if (CSymbolObj* pChild = AsSymbol(scene.GetChildren().GetPrev(pos)))
        {
            pChild->DrawFrame(&swf, 0);
        }
    }
    swf.BeginTag(1); // ShowFrame
    swf.EndTag();
    swf.WriteEndTag();
    return FinishMovie(Written(swf), kStageWidth, kStageHeight);
}

class CGraphicObjOracleTest : public ::testing::Test
{
protected:
    void SetUp() override { BZ_SKIP_WITHOUT_ORACLE(); }
};
} // namespace

TEST_F(CGraphicObjOracleTest, SceneOfShapesSurvivesTheFileAndDrawsEveryFillKind)
{
    SMovie movie;
    CSceneObj* pScene = movie.pScene;
    BuildScene(*pScene);
    const bztest::Bytes bytes = Write([&](CArchive& ar) { ar.WriteObject(pScene); });
    std::unique_ptr<CSceneObj> pLoaded(ReadBack<CSceneObj>(bytes));
    ASSERT_TRUE(pLoaded);
    ASSERT_EQ(pLoaded->GetChildCount(), 4);
    EXPECT_TRUE(pLoaded->IsEqual(pScene));
    AdoptKeys(*pScene, *pLoaded);
    EXPECT_TRUE(bztest::BytesEqual(bytes, Write([&](CArchive& ar) { ar.WriteObject(pLoaded.get()); })));

    const QImage frame = Render(Generate(*pLoaded));
    ASSERT_FALSE(frame.isNull());
    ASSERT_EQ(frame.size(), QSize(kStageWidth, kStageHeight));
    const struct
    {
        const char* pszWhere;
        int x, y;
        QColor colour;
        int nTolerance;
    } kPoints[] = {
        {"background", 5, 5, Qt::white, 8},
        {"between the shapes", 160, 150, Qt::white, 8},
        {"solid centre", 70, 70, QColor(255, 0, 0), 8},
        {"outside the solid's line", 24, 70, Qt::white, 8},
        {"linear, left end", 203, 70, QColor(255, 0, 0), 32},
        {"linear, middle", 250, 70, QColor(128, 0, 128), 32},
        {"linear, right end", 297, 70, QColor(0, 0, 255), 32},
        {"below the linear", 250, 125, Qt::white, 8},
        {"radial centre", 70, 220, Qt::white, 32},
        {"radial corner", 23, 173, QColor(0, 160, 0), 32},
        {"left of the radial", 15, 220, Qt::white, 8},
        {"bitmap, red quarter", 230, 200, QColor(255, 0, 0), 8},
        {"bitmap, green quarter", 270, 200, QColor(0, 255, 0), 8},
        {"bitmap, blue quarter", 230, 240, QColor(0, 0, 255), 8},
        {"bitmap, white quarter", 270, 240, Qt::white, 8},
        {"right of the bitmap", 300, 220, Qt::white, 8},
    };
    for (const auto& p : kPoints)
    {
        SCOPED_TRACE(p.pszWhere);
        EXPECT_TRUE(ColourNear(frame, p.x, p.y, p.colour, p.nTolerance));
    }
    // The dash-dot line: along the top side both inked dashes and open gaps.
    int nInk = 0;
    int nGap = 0;
    for (int x = 34; x < 106; ++x)
    {
        const QColor c(frame.pixel(x, 30));
        (c.red() < 80 && c.green() < 80) ? ++nInk : ++nGap;
    }
    EXPECT_GT(nInk, 10);
    EXPECT_GT(nGap, 10);
}
