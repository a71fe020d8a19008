// Shapes drawn with the stage tools, exported and drawn by the independent player: each stands where
// the stage showed it, within a pixel.
#include <QImage>
#include <QTemporaryDir>

#include "Oracle.h"
#include "StageToolsFixture.h"
#include "stage/ui/PencilTool.h"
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
} // namespace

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
    Send(QEvent::MouseButtonPress, Px(200, 230), Qt::LeftButton, Qt::NoModifier);
    for (const QPoint& p :
         {QPoint(220, 270), QPoint(240, 235), QPoint(260, 280), QPoint(280, 240), QPoint(300, 285)})
    {
        Send(QEvent::MouseMove, Px(p.x(), p.y()), Qt::LeftButton, Qt::NoModifier);
    }
    Send(QEvent::MouseButtonRelease, Px(300, 285), Qt::NoButton, Qt::NoModifier);
    UseTool(&m_select);
    m_pScene->DeselectAll(false);
    m_pView->InvalidateAll();

    QImage stage(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    m_pView->viewport()->render(&stage);
    const QPoint origin = Px(0, 0); // the stage's top-left corner in the window

    SSwfOptions options;
    options.pDocument = m_pDocObj;
    CSwf swf(options);
    ASSERT_TRUE(swf.GetResult());
    QTemporaryDir dir;
    const bztest::SOracleResult result = bztest::RunOracle(QStringLiteral("render"), swf.GetFileBytes(false),
                                                           {QStringLiteral("--out"), dir.path()});
    ASSERT_EQ(result.nExitCode, 0) << result.strErrors.toStdString();
    const QImage oracle =
        QImage(dir.filePath(QStringLiteral("frame-1.png"))).convertToFormat(QImage::Format_RGB32);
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
        const QRect onStage = InkBox(stage, c.region.translated(origin)).translated(-origin);
        const QRect inOracle = InkBox(oracle, c.region);
        ASSERT_FALSE(onStage.isEmpty());
        ASSERT_FALSE(inOracle.isEmpty());
        EXPECT_LE(std::abs(onStage.left() - inOracle.left()), 1);
        EXPECT_LE(std::abs(onStage.top() - inOracle.top()), 1);
        EXPECT_LE(std::abs(onStage.right() - inOracle.right()), 1);
        EXPECT_LE(std::abs(onStage.bottom() - inOracle.bottom()), 1);
    }
}
