// The pencil tool on a real stage window: strokes become smoothed paths, closed and filled when they
// end at their start or with Alt, one undo step each.
#include "stage/ui/PencilTool.h"

#include "StageToolsFixture.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

namespace
{
class PencilToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_pencil);
    }
    CShapeWithStyle* NewLayer()
    {
        auto* p = dynamic_cast<CGraphicObj*>(m_pScene->GetChildren().GetHead());
        return p && !p->GetShapeCore().GetLayers().empty() ? p->GetShapeCore().GetLayers().front() : nullptr;
    }
    // A square-ish loop from (20, 220) around to where it ends.
    static std::vector<QPoint> Loop(const QPoint& end)
    {
        return {{20, 220}, {40, 221}, {60, 220}, {60, 240}, {60, 260}, {40, 260}, {20, 260}, {20, 240}, end};
    }

    CPencilTool m_pencil;
};
} // namespace

TEST_F(PencilToolTest, StrokesCloseNearTheirStartAndAreOneStepEach)
{
    struct
    {
        const char* pszName;
        std::vector<QPoint> aStroke;
        Qt::KeyboardModifiers mods;
        bool bClosed;
    } const cases[] = {
        {"ends 2 pixels from the start: closed", Loop({21, 221}), Qt::NoModifier, true},
        {"ends 4 pixels away: open", Loop({20, 224}), Qt::NoModifier, false},
        {"Alt closes any stroke", {{200, 250}, {230, 260}, {260, 250}, {290, 270}}, Qt::AltModifier, true},
        {"two points: one straight edge", {{300, 240}, {340, 280}}, Qt::NoModifier, false},
    };
    int nSteps = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const int nChildren = m_pScene->GetChildren().GetCount();
        Stroke(c.aStroke, c.mods);
        ASSERT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
        EXPECT_EQ(NewStates(), ++nSteps);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
                  QStringLiteral("Add path to ") + m_pScene->GetInstanceName());
        CShapeWithStyle* pLayer = NewLayer();
        ASSERT_NE(pLayer, nullptr);
        EXPECT_EQ(pLayer->IsClosed(), c.bClosed);
        // A closed stroke is filled with the drawing settings' fill; an open one has none.
        EXPECT_EQ(pLayer->GetFills().GetCount(), c.bClosed ? 1 : 0);
        EXPECT_EQ(pLayer->GetLines().GetCount(), 1);
        if (c.aStroke.size() == 2)
        {
            EXPECT_EQ(pLayer->GetCount(), 2); // a move-to and one edge
        }
        // The path lies where it was drawn.
        const CDoubleRect rc = AsSymbol(m_pScene->GetChildren().GetHead())->GetStageBounds(0, false, false);
        int nLeft = c.aStroke[0].x(), nTop = c.aStroke[0].y(), nRight = nLeft, nBottom = nTop;
        for (const QPoint& p : c.aStroke)
        {
            nLeft = std::min(nLeft, p.x()), nRight = std::max(nRight, p.x());
            nTop = std::min(nTop, p.y()), nBottom = std::max(nBottom, p.y());
        }
        EXPECT_NEAR(rc.left / 20, nLeft, 2.0);
        EXPECT_NEAR(rc.right / 20, nRight, 2.0);
        EXPECT_NEAR(rc.top / 20, nTop, 2.0);
        EXPECT_NEAR(rc.bottom / 20, nBottom, 2.0);
    }
    for (int i = 0; i < nSteps; ++i)
    {
        m_doc.Undo();
    }
    Refresh();
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 2);
}

TEST_F(PencilToolTest, TextsCursorsAndClicks)
{
    EXPECT_EQ(m_host.m_strStatus,
              QStringLiteral("Press and drag to draw a freehand curve; Use Alt to create closed shape"));
    Send(QEvent::MouseMove, Px(20, 220), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 326);
    Send(QEvent::MouseButtonPress, Px(20, 220), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(40, 230), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Drag to draw curve; Curve is smoothed on release"));
    Send(QEvent::MouseMove, Px(60, 240), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 326);
    // Back within 3 pixels of the start: the closing cursor.
    Send(QEvent::MouseMove, Px(22, 221), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 374);
    Send(QEvent::MouseButtonRelease, Px(22, 221), Qt::NoButton, Qt::NoModifier);
    // A click draws nothing; on an object it selects.
    const int nChildren = m_pScene->GetChildren().GetCount();
    Click(Px(150, 130));
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren);
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    // Space held moves the stroke instead of adding points.
    Send(QEvent::MouseButtonPress, Px(300, 230), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(320, 230), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(330, 240), Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(m_pencil.GetStroke().size(), 3u);
    const QPoint first = m_pencil.GetStroke()[0];
    CViewTool::s_bSpaceDown = true;
    Send(QEvent::MouseMove, Px(340, 250), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_pencil.GetStroke().size(), 3u);
    EXPECT_EQ(m_pencil.GetStroke()[0], first + QPoint(10, 10));
    CViewTool::s_bSpaceDown = false;
    Send(QEvent::MouseButtonRelease, Px(340, 250), Qt::NoButton, Qt::NoModifier);
}

TEST(PencilSmoothing, RunsKeepTheirEndsAndFitCurvesBetween)
{
    // A quarter circle of 40 points (radius 2000 twips).
    std::vector<CDoublePoint> aArc;
    for (int i = 0; i < 40; ++i)
    {
        const double a = M_PI / 2 * i / 39;
        aArc.emplace_back(2000 * std::cos(a), 2000 * std::sin(a));
    }
    const std::vector<uint8_t> aNoFlags(aArc.size(), 0);
    std::vector<CDoublePoint> aOut;
    std::vector<uint8_t> aFlags;
    CPencilTool::SmoothStroke(aArc, aNoFlags, 50, aOut, aFlags);
    // Anchors at both ends, one cubic (two controls) between: a quarter circle fits in one.
    ASSERT_EQ(aOut.size(), 4u);
    EXPECT_EQ(aFlags, (std::vector<uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(aOut.front(), CDoublePoint(2000, 0));
    EXPECT_EQ(aOut.back(), CDoublePoint(0, 2000));
    // Level 0 asks for the most faithful curve: more anchors for the same stroke with a kink.
    aArc.insert(aArc.begin() + 20, CDoublePoint(1600, 1600));
    std::vector<CDoublePoint> aFine, aCoarse;
    std::vector<uint8_t> aFineFlags, aCoarseFlags;
    const std::vector<uint8_t> aFlags41(aArc.size(), 0);
    CPencilTool::SmoothStroke(aArc, aFlags41, 0, aFine, aFineFlags);
    CPencilTool::SmoothStroke(aArc, aFlags41, 100, aCoarse, aCoarseFlags);
    EXPECT_GT(aFine.size(), aCoarse.size());
    // Two points stay a straight line; a set flag cuts the stroke into two runs.
    std::vector<CDoublePoint> aLine;
    std::vector<uint8_t> aLineFlags;
    CPencilTool::SmoothStroke({{0, 0}, {100, 50}}, {0, 0}, 50, aLine, aLineFlags);
    EXPECT_EQ(aLine.size(), 2u);
    std::vector<CDoublePoint> aRuns;
    std::vector<uint8_t> aRunFlags;
    CPencilTool::SmoothStroke({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {0, 0, 1, 0}, 50, aRuns, aRunFlags);
    EXPECT_EQ(aRunFlags, (std::vector<uint8_t>{1, 1, 1, 1}));
}
