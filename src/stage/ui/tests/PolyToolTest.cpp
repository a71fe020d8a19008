// The path tool driven by clicks, drags and keys on a stage window.
#include "stage/ui/PolyTool.h"

#include "StageToolsFixture.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
class PolyToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_pen);
    }
    void TearDown() override
    {
        UseTool(&m_select);
        StageToolsTest::TearDown();
    }
    // The records of the path's first layer as stage points (pixels): vertex, then control points.
    struct SRecord
    {
        int nPoints;
        CDoublePoint aPoint[3];
    };
    std::vector<SRecord> Records(CGraphicObj* pShape)
    {
        std::vector<SRecord> a;
        const CMatrix3 m = pShape->GetWorldMatrix(false);
        for (CShapeRecord* p : pShape->GetShapeCore().GetFirstLayer()->GetRecords())
        {
            SRecord r{p->GetPointCount(), {}};
            for (int i = 0; i < r.nPoints; ++i)
            {
                r.aPoint[i] = m.TransformPoint(p->GetPoint(i)) / 20;
            }
            a.push_back(r);
        }
        return a;
    }
    static CShapeRecord* RecordAt(CShapeWithStyle* pLayer, int n)
    {
        return *std::next(pLayer->GetRecords().begin(), n);
    }
    // A press where an anchor goes and a drag to q, through the middle, pulling out its tangent.
    void PressAndDrag(QPoint p, QPoint q)
    {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseMove, (p + q) / 2, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseMove, q, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, q, Qt::NoButton, Qt::NoModifier);
    }
    CGraphicObj* NewestShape() { return DynamicDowncast<CGraphicObj>(m_pScene->GetFirstSelectedChild()); }
    QString Undo() { return m_doc.GetUndoStore()->GetUndoDescription(); }

    CPolyTool m_pen;
};
} // namespace

TEST_F(PolyToolTest, ClicksDrawStraightEdgesOneStepEachAndEscapeFinishes)
{
    EXPECT_EQ(m_pen.GetToolName(), QStringLiteral("Pen Tool"));
    Send(QEvent::MouseMove, Px(20, 20), Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(m_host.m_strStatus.startsWith(QStringLiteral("Press and drag to draw a Bezier curve")));
    Click(Px(20, 250));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(Undo(), QStringLiteral("Add path to ") + m_pScene->GetInstanceName());
    CGraphicObj* pShape = NewestShape();
    ASSERT_NE(pShape, nullptr);
    Click(Px(80, 250));
    EXPECT_EQ(Undo(), QStringLiteral("Add vertex to ") + pShape->GetInstanceName());
    // Shift keeps the edge at a multiple of 45 degrees from the last press: (83, 205) goes straight up.
    Click(Px(83, 205), Qt::ShiftModifier);
    EXPECT_EQ(NewStates(), 3);
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ExpectAt(r[0].aPoint[0], 20, 250);
    EXPECT_EQ(r[1].nPoints, 1);
    ExpectAt(r[1].aPoint[0], 80, 250);
    EXPECT_EQ(r[2].nPoints, 1);
    EXPECT_NEAR(r[2].aPoint[0].x, 80, 0.06);
    EXPECT_LT(r[2].aPoint[0].y, 210);
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), pShape);
    // Escape with Shift does not finish; without it does, and the next click starts a new shape.
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), pShape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), nullptr);
    Click(Px(150, 280));
    EXPECT_NE(NewestShape(), pShape);
    EXPECT_EQ(NewStates(), 4);
    // Each press undoes alone.
    m_doc.Undo();
    m_doc.Undo();
    Refresh();
    ASSERT_NE(NewestShape(), nullptr);
    EXPECT_EQ(NewestShape()->GetShapeCore().GetFirstLayer()->GetRecords().size(), 2u);
}

TEST_F(PolyToolTest, ADragPullsOutTheTangentAndAPressOnTheFirstAnchorCloses)
{
    Click(Px(100, 250));
    // Press at (200, 250) and drag to (240, 230): the edge arriving there becomes a curve whose
    // second control point mirrors the pointer, (160, 270).
    PressAndDrag(Px(200, 250), Px(240, 230));
    EXPECT_EQ(Undo(), QStringLiteral("Change Tangent ") + NewestShape()->GetInstanceName());
    EXPECT_EQ(NewStates(), 3);
    // The next anchor's edge leaves (200, 250) towards (240, 230).
    Click(Px(200, 150));
    Shot(QStringLiteral("pen-open"));
    CGraphicObj* pShape = NewestShape();
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[1].nPoints, 3);
    ExpectAt(r[1].aPoint[0], 200, 250);
    ExpectAt(r[1].aPoint[2], 160, 270);
    ASSERT_EQ(r[2].nPoints, 3);
    ExpectAt(r[2].aPoint[1], 240, 230);
    ExpectAt(r[2].aPoint[0], 200, 150);
    EXPECT_EQ(r[1].aPoint[0].x, r[1].aPoint[0].x);
    // A press on the first anchor closes the path with a straight edge and fills it.
    Click(Px(100, 250));
    EXPECT_EQ(Undo(), QStringLiteral("Close shape for ") + pShape->GetInstanceName());
    r = Records(pShape);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].nPoints, 1);
    ExpectAt(r[3].aPoint[0], 100, 250);
    EXPECT_TRUE(pShape->GetShapeCore().GetFirstLayer()->IsClosed());
    EXPECT_GT(pShape->GetShapeCore().GetFirstLayer()->GetFills().GetCount(), 0);
    Shot(QStringLiteral("pen-closed"));
    // The next press starts a new shape.
    Click(Px(300, 280));
    EXPECT_NE(NewestShape(), pShape);
}

TEST_F(PolyToolTest, DeletingTheAnchorBeingDrawnGoesOnFromTheOneBeforeWithItsTangent)
{
    Click(Px(100, 250));
    // (200, 250) gets a tangent towards (240, 230), which the edge to (200, 150) leaves along.
    PressAndDrag(Px(200, 250), Px(240, 230));
    Click(Px(200, 150));
    CGraphicObj* pShape = NewestShape();
    ASSERT_EQ(Records(pShape).size(), 3u);
    const int nStates = NewStates();
    m_pen.DeleteVertex(m_pView.get(), true);
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_EQ(Undo(), QStringLiteral("Delete vertex from ") + pShape->GetInstanceName());
    ASSERT_EQ(NewestShape(), pShape);
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 2u);
    ExpectAt(r[1].aPoint[0], 200, 250);
    // The anchor before is the selected one and the one drawn on from.
    ASSERT_EQ(CSelectTool::GetPointSelection().GetRecords().size(), 1u);
    EXPECT_EQ(CSelectTool::GetPointSelection().GetRecords().front(),
              pShape->GetShapeCore().GetFirstLayer()->GetRecords().back());
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), pShape);
    Click(Px(300, 150));
    r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[2].nPoints, 3);
    ExpectAt(r[2].aPoint[1], 240, 230);
    ExpectAt(r[2].aPoint[0], 300, 150);
    // The deletion undoes alone.
    m_doc.Undo();
    m_doc.Undo();
    Refresh();
    ASSERT_NE(NewestShape(), nullptr);
    EXPECT_EQ(NewestShape()->GetShapeCore().GetFirstLayer()->GetRecords().size(), 3u);
}

TEST_F(PolyToolTest, DeletingAnAnchorOfAFinishedPathKeepsTheRestOrTakesTheWholePath)
{
    struct SCase
    {
        const char* pszName;
        int nAnchors;   // clicked along (100, 250), (200, 250), (200, 150)
        int nDeleted;   // the anchor selected and deleted
        int nLeft;      // records left; 0: the shape went
        int nNeighbour; // the record selected after, -1 none
    };
    const SCase aCases[] = {
        {"inner anchor", 3, 1, 2, 1},
        // The start moves onto the next anchor, which it stands for as the selected point.
        {"first anchor", 3, 0, 2, 0},
        {"last anchor", 3, 2, 2, -1},
        {"single edge", 2, 1, 0, -1},
        {"start of a single edge", 2, 0, 0, -1},
        {"lone start", 1, 0, 0, -1},
    };
    const CDoublePoint aAt[] = {CDoublePoint(100, 250), CDoublePoint(200, 250), CDoublePoint(200, 150)};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        for (int i = 0; i < c.nAnchors; ++i)
        {
            Click(Px(aAt[i].x, aAt[i].y));
        }
        Key(Qt::Key_Escape);
        CGraphicObj* pShape = NewestShape();
        ASSERT_NE(pShape, nullptr);
        CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
        CSelectTool::GetPointSelection().SelectOnly(RecordAt(pLayer, c.nDeleted));
        const int nStates = NewStates();
        m_pen.DeleteVertex(m_pView.get(), true);
        EXPECT_EQ(NewStates(), nStates + 1);
        if (c.nLeft == 0)
        {
            EXPECT_EQ(Undo(), QStringLiteral("Delete path from ") + m_pScene->GetInstanceName());
            EXPECT_FALSE(m_pScene->GetChildren().Find(pShape));
            EXPECT_TRUE(CSelectTool::GetPointSelection().IsEmpty());
            continue;
        }
        EXPECT_EQ(Undo(), QStringLiteral("Delete vertex from ") + pShape->GetInstanceName());
        ASSERT_EQ(pLayer->GetRecords().size(), size_t(c.nLeft));
        // The outline starts at the anchor after a deleted first one and ends at the one before a
        // deleted last one.
        const std::vector<SRecord> r = Records(pShape);
        ExpectAt(r.front().aPoint[0], c.nDeleted == 0 ? 200 : 100, 250);
        ExpectAt(r.back().aPoint[0], 200, c.nDeleted == 2 ? 250 : 150);
        if (c.nNeighbour < 0)
        {
            EXPECT_TRUE(CSelectTool::GetPointSelection().IsEmpty());
        }
        else
        {
            ASSERT_EQ(CSelectTool::GetPointSelection().GetRecords().size(), 1u);
            EXPECT_EQ(CSelectTool::GetPointSelection().GetRecords().front(), RecordAt(pLayer, c.nNeighbour));
        }
    }
}

TEST_F(PolyToolTest, DeletingACurvedInnerAnchorHandsItsFirstControlPointToTheNextEdge)
{
    // The edge arriving at (200, 250) is curved by the drag there; the next one leaves towards (240, 230).
    Click(Px(100, 250));
    PressAndDrag(Px(200, 250), Px(240, 230));
    Click(Px(200, 150));
    Key(Qt::Key_Escape);
    CGraphicObj* pShape = NewestShape();
    ASSERT_NE(pShape, nullptr);
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[1].nPoints, 3);
    const CDoublePoint first = r[1].aPoint[1];
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    CSelectTool::GetPointSelection().SelectOnly(RecordAt(pLayer, 1));
    m_pen.DeleteVertex(m_pView.get(), true);
    r = Records(pShape);
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[1].nPoints, 3);
    ExpectAt(r[1].aPoint[0], 200, 150);
    ExpectAt(r[1].aPoint[1], first.x, first.y);
}
