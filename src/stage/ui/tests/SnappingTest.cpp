// Snapping on the stage, worked out by hand: moving an object, a handle drag and drawing a rectangle
// each land on the grid, a guide or another object's handles when they pass within the tolerance
// (6 pixels), and stay where the pointer put them when they do not or when that snapping is off.
#include "StageToolsFixture.h"
#include "model/GuideLine.h"
#include "stage/ui/ShapeTool.h"

namespace
{
struct SSnapSettings
{
    bool bGrid = false;
    bool bGuides = false;
    bool bHandles = false;
    int nVerticalGuide = -1;   // pixels, -1 none
    int nHorizontalGuide = -1; // pixels, -1 none
};

class SnappingTest : public StageToolsTest
{
public:
    void Use(const SSnapSettings& s)
    {
        CMovieSettings& m = m_pDocObj->EditSettings();
        m.m_bSnapToGrid = s.bGrid;
        m.m_gridSpacing = CDoublePoint(20, 20);
        m.m_bSnapToGuides = s.bGuides;
        m.m_bSnapToObjectHandles = s.bHandles;
        m.m_bSnapToPixels = false;
        m.m_dSnapTolerance = 6;
        while (m_pDocObj->GetGuideCount(true) > 0)
        {
            m_pDocObj->RemoveGuide(0, true, false);
        }
        if (s.nVerticalGuide >= 0)
        {
            m_pDocObj->AddGuide(true, s.nVerticalGuide * 20.0, false, true);
        }
        if (s.nHorizontalGuide >= 0)
        {
            m_pDocObj->AddGuide(false, s.nHorizontalGuide * 20.0, false, true);
        }
    }
};
} // namespace

// A (100..200 x 100..160) dragged by its middle.
TEST_F(SnappingTest, MovingAnObjectSnapsItsEdges)
{
    const struct
    {
        const char* pszName;
        SSnapSettings snap;
        QPoint offset;
        CDoublePoint moved; // pixels
    } cases[] = {
        {"grid: the left edge 3 short of 120", {true}, {17, 0}, {20, 0}},
        {"grid: the bottom edge 4 short of 180", {true}, {0, 16}, {0, 20}},
        {"grid: 10 from every line, no snap", {true}, {10, 0}, {10, 0}},
        {"guide: the right edge 3 short of 233", {false, true, false, 233}, {30, 0}, {33, 0}},
        {"guide: the top edge 2 past 87", {false, true, false, -1, 87}, {0, -11}, {0, -13}},
        {"guides off: the guide is ignored", {false, false, false, 233}, {30, 0}, {30, 0}},
        {"handles: the right edge 3 short of B's left", {false, false, true}, {47, 0}, {50, 0}},
        {"handles off", {false, false, false}, {47, 0}, {47, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Use(c.snap);
        m_pScene->DeselectAll(false);
        const CDoublePoint before = Translation("A");
        Drag(Px(150, 130), Px(150, 130) + c.offset);
        const CDoublePoint after = Translation("A");
        EXPECT_NEAR((after.x - before.x) / 20, c.moved.x, 1e-6);
        EXPECT_NEAR((after.y - before.y) / 20, c.moved.y, 1e-6);
        m_doc.Undo();
        Refresh();
    }
}

// A rectangle drawn from one corner to the other: each corner snaps on its own.
TEST_F(SnappingTest, DrawingARectangleSnapsItsCorners)
{
    CRectTool rect;
    UseTool(&rect);
    const struct
    {
        const char* pszName;
        SSnapSettings snap;
        QPoint from, to;
        CDoubleRect expected; // pixels
    } cases[] = {
        {"grid", {true}, {18, 42}, {57, 83}, {20, 40, 60, 80}},
        {"grid, out of reach", {true}, {30, 30}, {50, 70}, {30, 30, 50, 70}},
        {"guides", {false, true, false, 62, 248}, {20, 220}, {59, 245}, {20, 220, 62, 248}},
        {"B's corner", {false, false, true}, {320, 240}, {302, 203}, {300, 200, 320, 240}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Use(c.snap);
        const int nChildren = m_pScene->GetChildren().GetCount();
        Drag(Px(c.from.x(), c.from.y()), Px(c.to.x(), c.to.y()));
        ASSERT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
        const CDoubleRect rc = AsSymbol(m_pScene->GetChildren().GetHead())->GetStageBounds(0, false, false);
        // The outline's half width lies around the geometry.
        EXPECT_NEAR(rc.left / 20, c.expected.left, 1.0);
        EXPECT_NEAR(rc.top / 20, c.expected.top, 1.0);
        EXPECT_NEAR(rc.right / 20, c.expected.right, 1.0);
        EXPECT_NEAR(rc.bottom / 20, c.expected.bottom, 1.0);
        m_doc.Undo();
        Refresh();
    }
    UseTool(&m_select);
}

// A's right-middle handle (200, 130) dragged to the right: the edge lands on the grid line or guide.
TEST_F(SnappingTest, AHandleDragSnapsTheDraggedEdge)
{
    const struct
    {
        const char* pszName;
        SSnapSettings snap;
        int nDx;
        double dRight; // pixels
    } cases[] = {
        {"grid", {true}, 17, 220},
        {"guide", {false, true, false, 236}, 39, 236},
        {"nothing near", {false}, 17, 217},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        Use(c.snap);
        m_pScene->DeselectAll(false);
        Click(Px(150, 130));
        Drag(Px(200, 130), Px(200 + c.nDx, 130));
        const CDoubleRect rc = Find("A")->GetStageBounds(0, false, false);
        EXPECT_NEAR(rc.right / 20, c.dRight, 1.0);
        EXPECT_NEAR(rc.left / 20, 100, 1.0);
        m_doc.Undo();
        Refresh();
    }
}
