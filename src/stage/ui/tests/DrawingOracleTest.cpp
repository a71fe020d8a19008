// Shapes drawn with the stage tools, exported and drawn by the independent player: each stands where
// the stage showed it, within a pixel.
#include <QImage>
#include <QTemporaryDir>

#include "Oracle.h"
#include "StageToolsFixture.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/PolyTool.h"
#include "stage/ui/ShapeTool.h"
#include "swf/writer/Swf.h"

namespace
{
class StageDrawingOracle : public StageToolsTest
{
};

// The box of the clearly drawn (not white) pixels inside a region; empty when there are none.
QRect InkBox(const QImage& image, const QRect& region)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
    {
        for (int x = region.left(); x <= region.right(); ++x)
        {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            {
                continue;
            }
            const QColor c(image.pixel(x, y));
            if (std::min({c.red(), c.green(), c.blue()}) < 160)
            {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}
// The ink in a region of the stage (model pixels; origin: the stage's corner in the window) and in
// the same region of the oracle's picture spans the same box within a pixel.
void ExpectSameInk(const QImage& stage, const QImage& oracle, const QRect& region, const QPoint& origin)
{
    const QRect onStage = InkBox(stage, region.translated(origin)).translated(-origin);
    const QRect inOracle = InkBox(oracle, region);
    ASSERT_FALSE(onStage.isEmpty());
    ASSERT_FALSE(inOracle.isEmpty());
    EXPECT_LE(std::abs(onStage.left() - inOracle.left()), 1);
    EXPECT_LE(std::abs(onStage.top() - inOracle.top()), 1);
    EXPECT_LE(std::abs(onStage.right() - inOracle.right()), 1);
    EXPECT_LE(std::abs(onStage.bottom() - inOracle.bottom()), 1);
}

// The stage window's picture and the independent player's picture of the movie.
void RenderBoth(StageToolsTest& t, QImage& stage, QImage& oracle)
{
    QWidget* vp = t.m_pView->viewport();
    stage = QImage(vp->size(), QImage::Format_ARGB32_Premultiplied);
    vp->render(&stage);
    SSwfOptions options;
    options.pDocument = t.m_pDocObj;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    QTemporaryDir dir;
    const bztest::SOracleResult result = bztest::RunOracle(QStringLiteral("render"), swf.GetFileBytes(false),
                                                           {QStringLiteral("--out"), dir.path()});
    ASSERT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
    oracle = QImage(dir.filePath(QStringLiteral("frame-1.png"))).convertToFormat(QImage::Format_RGB32);
}
} // namespace

TEST_F(StageDrawingOracle, DistortedAndPenDrawnShapesStandWhereTheStageShowedThem)
{
    BZ_SKIP_WITHOUT_ORACLE();
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    m_pScene->DeleteAllChildren();
    Add("C", 40, 40, 120, 120);
    m_pScene->DeselectAll(false);
    // The bottom-right corner of C pulled out to (160, 150) in perspective mode.
    m_select.SetModeByCommand(m_pDocObj, 33052);
    Click(Px(80, 80));
    Drag(Px(120, 120), Px(160, 150));
    m_select.SetModeByCommand(m_pDocObj, 33070);
    // A closed pen path.
    CPolyTool pen;
    UseTool(&pen);
    for (const QPoint& p : {QPoint(200, 200), QPoint(300, 210), QPoint(260, 280), QPoint(200, 200)})
    {
        Click(Px(p.x(), p.y()));
    }
    UseTool(&m_select);
    m_pScene->DeselectAll(false);
    m_pView->InvalidateAll();
    QImage stage, oracle;
    RenderBoth(*this, stage, oracle);
    ASSERT_EQ(oracle.size(), QSize(400, 300));
    const QPoint origin = Px(0, 0);
    for (const QRect& region :
         {QRect(QPoint(30, 30), QPoint(170, 160)), QRect(QPoint(190, 190), QPoint(310, 290))})
    {
        ExpectSameInk(stage, oracle, region, origin);
    }
    // The distorted box reaches its new corner; the pen shape is filled inside.
    EXPECT_NEAR(InkBox(oracle, QRect(QPoint(30, 30), QPoint(170, 160))).right(), 160, 2);
    EXPECT_NEAR(InkBox(oracle, QRect(QPoint(30, 30), QPoint(170, 160))).bottom(), 150, 2);
    EXPECT_NE(QColor(oracle.pixel(250, 225)), QColor(Qt::white));
}

TEST_F(StageDrawingOracle, DrawnShapesStandWhereTheStageShowedThem)
{
    BZ_SKIP_WITHOUT_ORACLE();
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    CRectTool rect;
    CEllipseTool ellipse;
    CLineTool line;
    CPencilTool pencil;
    UseTool(&rect);
    Drag(Px(20, 20), Px(80, 60));
    UseTool(&ellipse);
    Drag(Px(320, 20), Px(380, 70));
    UseTool(&line);
    Drag(Px(20, 250), Px(150, 280));
    UseTool(&pencil);
    Stroke({{200, 230}, {220, 270}, {240, 235}, {260, 280}, {280, 240}, {300, 285}});
    UseTool(&m_select);
    m_pScene->DeselectAll(false);
    m_pView->InvalidateAll();

    QImage stage, oracle;
    RenderBoth(*this, stage, oracle);
    const QPoint origin = Px(0, 0); // the stage's top-left corner in the window
    ASSERT_EQ(oracle.size(), QSize(400, 300));

    struct
    {
        const char* pszName;
        QRect region; // model pixels around the shape
    } const cases[] = {
        {"rectangle", QRect(QPoint(10, 10), QPoint(90, 70))},
        {"ellipse", QRect(QPoint(310, 10), QPoint(390, 80))},
        {"line", QRect(QPoint(10, 240), QPoint(160, 290))},
        {"pencil", QRect(QPoint(190, 220), QPoint(310, 295))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ExpectSameInk(stage, oracle, c.region, origin);
    }
}
