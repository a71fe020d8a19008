// The path tool driven by clicks, drags and keys on a stage window.
#include "stage/ui/PolyTool.h"

#include "StageToolsFixture.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ToolCursors.h"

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
    void PressAndDrag(QPoint p, QPoint q, Qt::KeyboardModifiers mods)
    {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
        Send(QEvent::MouseMove, (p + q) / 2, Qt::LeftButton, mods);
        Send(QEvent::MouseMove, q, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, q, Qt::NoButton, mods);
    }
    // Clicks along (100, 250), (200, 250), (200, 150), then Escape: a finished open path that stays
    // selected.
    CGraphicObj* FinishedPath()
    {
        Click(Px(100, 250));
        Click(Px(200, 250));
        Click(Px(200, 150));
        Key(Qt::Key_Escape);
        return NewestShape();
    }
    // A path being drawn from (100, 250) to (200, 250), where a drag to (240, 230) pulled out the
    // tangent: the edge arriving there is a curve whose second control point is (160, 270).
    CGraphicObj* CurvedPathBeingDrawn()
    {
        Click(Px(100, 250));
        PressAndDrag(Px(200, 250), Px(240, 230));
        return NewestShape();
    }
    // Whether the colour is drawn within 3 pixels of a stage point.
    bool DrawnNear(int x, int y, const QColor& clr)
    {
        m_pView->viewport()->repaint();
        const QImage image = m_pView->viewport()->grab().toImage();
        const QPoint c = Px(x, y);
        for (int dy = -3; dy <= 3; ++dy)
        {
            for (int dx = -3; dx <= 3; ++dx)
            {
                if (image.pixelColor(c.x() + dx, c.y() + dy).rgb() == clr.rgb())
                {
                    return true;
                }
            }
        }
        return false;
    }
    CShapeRecord* SelectedPoint()
    {
        const CPointSelection& selection = m_pDocObj->GetSelectedVertices();
        return selection.GetRecords().size() == 1 ? selection.GetRecords().front() : nullptr;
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
    // Escape with Shift does not finish, nor with Control (the selection tool's key then); without
    // them it does, and the next click starts a new shape.
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), pShape);
    Key(Qt::Key_Escape, Qt::ControlModifier);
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

// After every press the path's origin is the centre of its outline, the new anchor counted, so that
// the path keeps its place when it is saved and opened again (which centres it once more).
TEST_F(PolyToolTest, EachAnchorRecentresThePathOnItsWholeOutline)
{
    Click(Px(100, 250));
    CGraphicObj* pShape = NewestShape();
    ASSERT_NE(pShape, nullptr);
    const QPoint aClicks[] = {Px(200, 250), Px(200, 150), Px(400, 200), Px(60, 300)};
    for (const QPoint& pt : aClicks)
    {
        pShape->GetBounds(0, true, false); // measured between presses, as the stage does
        Click(pt);
        SCOPED_TRACE(pShape->GetShapeCore().GetFirstLayer()->GetRecords().size());
        const CDoublePoint centre = pShape->GetShapeCore().MeasureBounds(true).GetCenter();
        EXPECT_NEAR(centre.x, 0, 1);
        EXPECT_NEAR(centre.y, 0, 1);
    }
    const std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 5u);
    ExpectAt(r[0].aPoint[0], 100, 250);
    ExpectAt(r[3].aPoint[0], 400, 200);
    ExpectAt(r[4].aPoint[0], 60, 300);
}

TEST_F(PolyToolTest, ADragPullsOutTheTangentAndAPressOnTheFirstAnchorCloses)
{
    Click(Px(100, 250));
    // Press at (200, 250) and drag to (240, 230): the edge arriving there becomes a curve whose
    // second control point mirrors the pointer, (160, 270).
    PressAndDrag(Px(200, 250), Px(240, 230));
    // The tangent pulled out right after adding the anchor belongs to the same undo step.
    EXPECT_EQ(Undo(), QStringLiteral("Add vertex to ") + NewestShape()->GetInstanceName());
    EXPECT_EQ(NewStates(), 2);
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
    ASSERT_EQ(m_pDocObj->GetSelectedVertices().GetRecords().size(), 1u);
    EXPECT_EQ(m_pDocObj->GetSelectedVertices().GetRecords().front(),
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
        m_pScene->DeselectAll(false); // the last case's shape is not pressed on
        for (int i = 0; i < c.nAnchors; ++i)
        {
            Click(Px(aAt[i].x, aAt[i].y));
        }
        Key(Qt::Key_Escape);
        CGraphicObj* pShape = NewestShape();
        ASSERT_NE(pShape, nullptr);
        CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
        m_pDocObj->GetSelectedVertices().SelectOnly(RecordAt(pLayer, c.nDeleted));
        const int nStates = NewStates();
        m_pen.DeleteVertex(m_pView.get(), true);
        EXPECT_EQ(NewStates(), nStates + 1);
        if (c.nLeft == 0)
        {
            EXPECT_EQ(Undo(), QStringLiteral("Delete path from ") + m_pScene->GetInstanceName());
            EXPECT_FALSE(m_pScene->GetChildren().Find(pShape));
            EXPECT_TRUE(m_pDocObj->GetSelectedVertices().IsEmpty());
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
            EXPECT_TRUE(m_pDocObj->GetSelectedVertices().IsEmpty());
        }
        else
        {
            ASSERT_EQ(m_pDocObj->GetSelectedVertices().GetRecords().size(), 1u);
            EXPECT_EQ(m_pDocObj->GetSelectedVertices().GetRecords().front(), RecordAt(pLayer, c.nNeighbour));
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
    m_pDocObj->GetSelectedVertices().SelectOnly(RecordAt(pLayer, 1));
    m_pen.DeleteVertex(m_pView.get(), true);
    r = Records(pShape);
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[1].nPoints, 3);
    ExpectAt(r[1].aPoint[0], 200, 150);
    ExpectAt(r[1].aPoint[1], first.x, first.y);
}

TEST_F(PolyToolTest, PressesOnAnAnchorContinueCloseOrDeleteByWhereItIs)
{
    struct SCase
    {
        const char* pszName;
        QPoint pressed; // on the finished path of FinishedPath
        const char* pszUndo;
        int nRecords; // after the press
        QPoint next;  // a click after it, or (0, 0)
        int nFirstX;  // then the path starts at (nFirstX, ...) and ends at (nLastX, ...)
        int nLastX;
    };
    const SCase aCases[] = {
        // The last anchor of an open path: drawing goes on forwards from it.
        {"last anchor continues", QPoint(200, 150), "Select vertex in ", 3, QPoint(300, 150), 100, 300},
        // The first: drawing goes on backwards, the new anchor going in front of it.
        {"first anchor continues backwards", QPoint(100, 250), "Select vertex in ", 3, QPoint(50, 200), 50,
         200},
        // An inner anchor is deleted.
        {"inner anchor deletes", QPoint(200, 250), "Delete vertex from ", 2, QPoint(), 100, 200},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        CGraphicObj* pShape = FinishedPath();
        ASSERT_NE(pShape, nullptr);
        const int nStates = NewStates();
        Click(Px(c.pressed.x(), c.pressed.y()));
        EXPECT_EQ(NewStates(), nStates + 1);
        EXPECT_EQ(Undo(), QString::fromLatin1(c.pszUndo) + pShape->GetInstanceName());
        EXPECT_EQ(NewestShape(), pShape);
        std::vector<SRecord> r = Records(pShape);
        ASSERT_EQ(r.size(), size_t(c.nRecords));
        if (!c.next.isNull())
        {
            Click(Px(c.next.x(), c.next.y()));
            EXPECT_EQ(NewestShape(), pShape);
            r = Records(pShape);
            ASSERT_EQ(r.size(), size_t(c.nRecords + 1));
            EXPECT_EQ(m_pen.GetCurrentRecord(m_pView.get()),
                      c.nFirstX == c.next.x() ? pShape->GetShapeCore().GetFirstLayer()->GetRecords().front()
                                              : pShape->GetShapeCore().GetFirstLayer()->GetRecords().back());
        }
        else
        {
            // The anchor after the deleted one is the selected point.
            EXPECT_EQ(SelectedPoint(), pShape->GetShapeCore().GetFirstLayer()->GetRecords().back());
        }
        EXPECT_NEAR(r.front().aPoint[0].x, c.nFirstX, 0.06);
        EXPECT_NEAR(r.back().aPoint[0].x, c.nLastX, 0.06);
        Key(Qt::Key_Escape);
    }
}

TEST_F(PolyToolTest, ASingleEdgeContinuesAndUnselectedShapesAreNotHit)
{
    Click(Px(100, 250));
    Click(Px(200, 250));
    Key(Qt::Key_Escape);
    CGraphicObj* pShape = NewestShape();
    // Both anchors of a single edge are ends of an open path: a press continues drawing from one.
    Click(Px(200, 250));
    EXPECT_EQ(Undo(), QStringLiteral("Select vertex in ") + pShape->GetInstanceName());
    EXPECT_EQ(m_pen.GetPathShape(m_pView.get()), pShape);
    ASSERT_EQ(Records(pShape).size(), 2u);
    Key(Qt::Key_Escape);
    // A shape that is not selected is not pressed on: the press starts a new path.
    m_pScene->DeselectAll(false);
    Click(Px(200, 250));
    EXPECT_NE(NewestShape(), pShape);
    EXPECT_EQ(Records(pShape).size(), 2u);
}

TEST_F(PolyToolTest, APressOnAnEdgeInsertsAnAnchorAndShiftPlacesTheNextAnchorOnTheHitPoint)
{
    CGraphicObj* pShape = FinishedPath();
    const int nStates = NewStates();
    Click(Px(150, 250));
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_EQ(Undo(), QStringLiteral("Add vertex to ") + pShape->GetInstanceName());
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 4u);
    ExpectAt(r[1].aPoint[0], 150, 250);
    ExpectAt(r[2].aPoint[0], 200, 250);
    EXPECT_EQ(SelectedPoint(), *std::next(pShape->GetShapeCore().GetFirstLayer()->GetRecords().begin()));
    // While drawing, Shift on an anchor puts the next anchor exactly on it, and Shift on an edge at the
    // pressed point of the edge, instead of a 45-degree step from the last press.
    Key(Qt::Key_Escape);
    m_pScene->DeselectAll(false);
    CGraphicObj* pSecond = FinishedPath();
    Click(Px(200, 150)); // drawing goes on from the last anchor
    Click(Px(201, 252), Qt::ShiftModifier);
    r = Records(pSecond);
    ASSERT_EQ(r.size(), 4u);
    ExpectAt(r[3].aPoint[0], 200, 250);
    Click(Px(130, 251), Qt::ShiftModifier);
    r = Records(pSecond);
    ASSERT_EQ(r.size(), 5u);
    ExpectAt(r[4].aPoint[0], 130, 250);
}

TEST_F(PolyToolTest, AltMakesACuspAndAltDragPullsOutSymmetricTangents)
{
    // (200, 250) has a curve arriving (second control point (160, 270)) and one leaving (first control
    // point (240, 230)).
    CurvedPathBeingDrawn();
    Click(Px(200, 150));
    Key(Qt::Key_Escape);
    CGraphicObj* pShape = NewestShape();
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ExpectAt(r[1].aPoint[2], 160, 270);
    ExpectAt(r[2].aPoint[1], 240, 230);
    // Alt+click: the anchor stays, its neighbouring control points fall onto it.
    Click(Px(200, 250), Qt::AltModifier);
    EXPECT_EQ(Undo(), QStringLiteral("Select vertex in ") + pShape->GetInstanceName());
    r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ExpectAt(r[1].aPoint[2], 200, 250);
    ExpectAt(r[2].aPoint[1], 200, 250);
    // Alt+drag from it: the leaving tangent follows the pointer, the arriving one mirrors it, in the
    // press's one undo step.
    const int nStates = NewStates();
    PressAndDrag(Px(200, 250), Px(230, 280), Qt::AltModifier);
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_EQ(Undo(), QStringLiteral("Select vertex in ") + pShape->GetInstanceName());
    r = Records(pShape);
    ExpectAt(r[2].aPoint[1], 230, 280);
    ExpectAt(r[1].aPoint[2], 170, 220);
}

TEST_F(PolyToolTest, PressingTheCurrentAnchorAgainTurnsItsArrivingTangentAgainstTheDrag)
{
    struct SCase
    {
        const char* pszName;
        Qt::KeyboardModifiers mods;
        double dControlX, dControlY; // the second control point of the edge arriving at (200, 250)
    };
    // The arriving tangent is 44.72 pixels long; a drag straight down turns it straight up.
    const SCase aCases[] = {
        {"plain", Qt::NoModifier, 200, 250 - std::hypot(40, 20)},
        {"Alt leaves it", Qt::AltModifier, 160, 270},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Key(Qt::Key_Escape);
        m_pScene->DeselectAll(false);
        CGraphicObj* pShape = CurvedPathBeingDrawn();
        const int nStates = NewStates();
        PressAndDrag(Px(200, 250), Px(200, 300), c.mods);
        EXPECT_EQ(NewStates(), nStates + 1);
        EXPECT_EQ(Undo(), QStringLiteral("Select vertex in ") + pShape->GetInstanceName());
        std::vector<SRecord> r = Records(pShape);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(r[1].aPoint[2].x, c.dControlX, 0.06);
        EXPECT_NEAR(r[1].aPoint[2].y, c.dControlY, 0.06);
        // The next edge leaves towards where the drag ended.
        Click(Px(300, 300));
        r = Records(pShape);
        ASSERT_EQ(r.size(), 3u);
        ASSERT_EQ(r[2].nPoints, 3);
        ExpectAt(r[2].aPoint[1], 200, 300);
    }
}

TEST_F(PolyToolTest, OnlyAltGrabsAControlPointOrTheTangentHandle)
{
    // Without Alt a press on the control point (160, 270) adds an anchor there.
    CGraphicObj* pShape = CurvedPathBeingDrawn();
    Click(Px(160, 270));
    EXPECT_EQ(Records(pShape).size(), 3u);
    Key(Qt::Key_Escape);
    m_pScene->DeselectAll(false);
    // With Alt it is grabbed and moved alone.
    pShape = CurvedPathBeingDrawn();
    PressAndDrag(Px(160, 270), Px(150, 290), Qt::AltModifier);
    EXPECT_EQ(Undo(), QStringLiteral("Change Tangent ") + pShape->GetInstanceName());
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 2u);
    ExpectAt(r[1].aPoint[2], 150, 290);
    // The tangent handle of the anchor being drawn, (240, 230), moves the tangent the next edge
    // leaves along.
    PressAndDrag(Px(240, 230), Px(250, 200), Qt::AltModifier);
    Click(Px(300, 300));
    r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[2].nPoints, 3);
    ExpectAt(r[2].aPoint[1], 250, 200);
    ExpectAt(r[1].aPoint[2], 150, 290);
}

TEST_F(PolyToolTest, TheCursorAndStatusTellWhatAPressDoes)
{
    struct SCase
    {
        const char* pszName;
        QPoint at;
        Qt::KeyboardModifiers mods;
        int nCursor;
        const char* pszStatus; // the beginning of the status text
    };
    auto hoverOver = [this](const auto& aCases)
    {
        for (const SCase& c : aCases)
        {
            SCOPED_TRACE(c.pszName);
            Send(QEvent::MouseMove, Px(c.at.x(), c.at.y()), Qt::NoButton, c.mods);
            EXPECT_EQ(m_pView->GetToolCursorId(), c.nCursor);
            EXPECT_TRUE(m_host.m_strStatus.startsWith(QString::fromLatin1(c.pszStatus)))
                << m_host.m_strStatus.toStdString();
        }
    };
    // A path being drawn: (100, 250), then (200, 250) with its tangent towards (240, 230).
    CurvedPathBeingDrawn();
    const SCase aDrawing[] = {
        {"empty stage", QPoint(300, 50), Qt::NoModifier, 315, "Press and drag to draw a Bezier curve"},
        {"the current anchor", QPoint(200, 250), Qt::NoModifier, 318, "Press and drag to change the tangent"},
        {"the first anchor", QPoint(100, 250), Qt::NoModifier, 317, "Press to close the shape"},
        {"an edge", QPoint(120, 250), Qt::NoModifier, 316, "Press to insert a new anchor"},
        {"an edge with Shift", QPoint(120, 250), Qt::ShiftModifier, 315, "Press and drag to draw"},
        {"a control point", QPoint(160, 270), Qt::NoModifier, 315, "Press and drag to draw"},
        {"a control point with Alt", QPoint(160, 270), Qt::AltModifier, 318,
         "Press and drag to move the control"},
        {"the tangent handle with Alt", QPoint(240, 230), Qt::AltModifier, 318,
         "Press and drag to move the control"},
    };
    hoverOver(aDrawing);
    Click(Px(200, 150));
    Key(Qt::Key_Escape);
    const SCase aIdle[] = {
        {"empty stage", QPoint(300, 50), Qt::NoModifier, 322, "Press and drag to draw a Bezier curve"},
        {"an end anchor", QPoint(200, 150), Qt::NoModifier, 320, "Press to continue the drawing"},
        {"an inner anchor", QPoint(200, 250), Qt::NoModifier, 319, "Click to delete the anchor"},
        {"an inner anchor with Alt", QPoint(200, 250), Qt::AltModifier, 318, "Click to delete the anchor"},
    };
    hoverOver(aIdle);
    // After a press the cursor tells what the next one would do: the deleted anchor leaves nothing.
    Click(Px(200, 250));
    EXPECT_EQ(m_pView->GetToolCursorId(), 322);
    EXPECT_TRUE(m_host.m_strStatus.startsWith(QStringLiteral("Press and drag to draw a Bezier curve")));
    // The pen cursors are drawn: a nib whose tip is the hot spot.
    for (int nCursor = 315; nCursor <= 322; ++nCursor)
    {
        QCursor cursor;
        ASSERT_TRUE(DrawnToolCursor(nCursor, cursor)) << nCursor;
        EXPECT_EQ(cursor.hotSpot(), QPoint(1, 1));
    }
}

TEST_F(PolyToolTest, SelectedShapesShowTheirAnchorsWithoutABoxAndEscapeHidesTheLastHandles)
{
    auto handleNear = [this](int x, int y) { return DrawnNear(x, y, handles::HighlightColor()); };
    // (200, 250) gets a curve leaving it towards (240, 230), whose handle shows while it is drawn.
    CurvedPathBeingDrawn();
    Click(Px(200, 150));
    EXPECT_TRUE(handleNear(240, 230));
    EXPECT_TRUE(handleNear(100, 250)); // an anchor
    Key(Qt::Key_Escape);
    EXPECT_FALSE(handleNear(240, 230));
    EXPECT_TRUE(handleNear(100, 250));
    // No box: nothing at the middle of its top side, (150, 150), nor at its centre.
    EXPECT_FALSE(handleNear(150, 150));
    EXPECT_FALSE(handleNear(150, 200));
}

TEST_F(PolyToolTest, BackspaceIsTheDeleteCommandsAsDeleteIs)
{
    FinishedPath();
    Key(Qt::Key_Backspace);
    EXPECT_EQ(m_host.m_nCommand, 57632);
}

TEST_F(PolyToolTest, APathClosedAfterItWasFinishedTakesTheDrawingFill)
{
    // Finishing drops the fill an open path does not use; closing it later fills it all the same.
    CGraphicObj* pShape = FinishedPath();
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    ASSERT_EQ(pLayer->GetFills().GetCount(), 0);
    Click(Px(200, 150)); // drawing goes on from the last anchor
    Click(Px(100, 250)); // and closes on the first
    EXPECT_EQ(Undo(), QStringLiteral("Close shape for ") + pShape->GetInstanceName());
    EXPECT_TRUE(pLayer->IsClosed());
    ASSERT_EQ(pLayer->GetFills().GetCount(), 1);
    for (CShapeRecord* p : pLayer->GetRecords())
    {
        if (auto* pEdge = dynamic_cast<CEdge*>(p))
        {
            EXPECT_EQ(pEdge->GetFill0(), 1);
        }
    }
}

TEST_F(PolyToolTest, SpaceHeldDuringTheDragMovesTheAnchorWithItsTangent)
{
    Click(Px(100, 250));
    Send(QEvent::MouseButtonPress, Px(200, 250), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(210, 250), Qt::LeftButton, Qt::NoModifier);
    // The tangent points right; with Space the anchor follows the pointer 20 pixels right and down.
    CViewTool::s_bSpaceDown = true;
    Send(QEvent::MouseMove, Px(230, 270), Qt::LeftButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = false;
    Send(QEvent::MouseButtonRelease, Px(230, 270), Qt::NoButton, Qt::NoModifier);
    CGraphicObj* pShape = NewestShape();
    std::vector<SRecord> r = Records(pShape);
    ASSERT_EQ(r.size(), 2u);
    ExpectAt(r[1].aPoint[0], 220, 270);
    ASSERT_EQ(r[1].nPoints, 3);
    ExpectAt(r[1].aPoint[2], 210, 270);
    // The next edge leaves along the tangent, which moved with the anchor.
    Click(Px(300, 300));
    r = Records(pShape);
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[2].nPoints, 3);
    ExpectAt(r[2].aPoint[1], 230, 270);
}

TEST_F(PolyToolTest, HowFarTheStageCanBeEditedDecidesPressCursorAndColours)
{
    struct SCase
    {
        const char* pszName;
        int nEffectStart; // a ten-frame effect on the path starts here; -1 none
        int nFrame;       // the previewed frame; -1 no preview
        bool bReadonly;   // the scene's objects are read-only
        int nState;
        int nCursor;   // over the inner anchor (200, 250)
        bool bDeletes; // a click there deletes it, else it is a click on empty stage
        bool bNewPath; // that click started another path
    };
    const SCase aCases[] = {
        {"plain", -1, -1, false, 1, 319, true, false},
        {"a previewed frame before the effects", 5, 2, false, 1, 319, true, false},
        {"a previewed frame at the effect's key frame", 0, 9, false, 2, 319, true, false},
        {"a previewed frame inside the effect", 0, 4, false, 0, 322, false, true},
        {"read-only objects", -1, -1, true, 0, 322, false, false},
    };
    const QColor aColors[] = {handles::DisabledColor(), handles::HighlightColor(), handles::KeyFrameColor()};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        CGraphicObj* pShape = FinishedPath();
        ASSERT_NE(pShape, nullptr);
        if (c.nEffectStart >= 0)
        {
            ASSERT_TRUE(pShape->AddShowEffect(c.nEffectStart, true));
            pShape->GetEffectList().GetTailItem()->SetFrameCount(10);
        }
        m_pDocObj->EditSettings().m_nPreviewFrame = c.nFrame >= 0 ? 1 : 0;
        SetTimelineCurrentFrame(m_pScene, std::max(c.nFrame, 0));
        ASSERT_EQ(TimelineCurrentFrame(m_pScene), std::max(c.nFrame, 0));
        m_pScene->SetReadonlyChildren(c.bReadonly);
        EXPECT_EQ(m_pen.GetEditState(m_pView.get()), c.nState);
        // The anchors are drawn in the colour of the state (read-only objects are not drawn for editing).
        EXPECT_EQ(DrawnNear(100, 250, aColors[c.nState]), !c.bReadonly);
        Shot(QStringLiteral("pen-edit-state-%1%2").arg(c.nState).arg(c.bReadonly ? "-readonly" : ""));
        Send(QEvent::MouseMove, Px(200, 250), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_pView->GetToolCursorId(), c.nCursor);
        Click(Px(200, 250));
        EXPECT_EQ(pShape->GetShapeCore().GetFirstLayer()->GetRecords().size(), c.bDeletes ? 2u : 3u);
        EXPECT_EQ(NewestShape() != pShape, c.bNewPath);
        Key(Qt::Key_Escape);
        m_pScene->SetReadonlyChildren(false);
        m_pDocObj->EditSettings().m_nPreviewFrame = 0;
        SetTimelineCurrentFrame(m_pScene, 0);
    }
}

TEST_F(PolyToolTest, AltOrShiftPressedOrReleasedAloneChangesTheCursorAtThePointer)
{
    // A modifier key as the system reports it: the modifiers held before it went down or up (the event
    // tells those after it).
    auto modifierKey = [this](QEvent::Type type, int nKey, Qt::KeyboardModifiers before)
    {
        QKeyEvent e(type, nKey, before);
        QCoreApplication::sendEvent(m_pView.get(), &e);
        return m_pView->GetToolCursorId();
    };
    FinishedPath();
    // Over the inner anchor (200, 250) a click deletes it; with Alt it makes it a cusp; with Shift it
    // places an anchor there.
    Send(QEvent::MouseMove, Px(200, 250), Qt::NoButton, Qt::NoModifier);
    ASSERT_EQ(m_pView->GetToolCursorId(), 319);
    EXPECT_EQ(modifierKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier), 318);
    EXPECT_EQ(modifierKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier), 319);
    EXPECT_EQ(modifierKey(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier), 322);
    EXPECT_EQ(modifierKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier), 319);
    // A key sent here, unlike the system's, leaves the application's keyboard state at the last press
    // (Shift down); a key without modifiers sets it straight again.
    Key(Qt::Key_Escape);
    // Without a move after a click: the click on the edge put an inner anchor under the pointer.
    Click(Px(150, 250));
    ASSERT_EQ(m_pView->GetToolCursorId(), 319);
    EXPECT_EQ(modifierKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier), 318);
    EXPECT_EQ(modifierKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier), 319);
    Key(Qt::Key_Escape);
}

TEST_F(PolyToolTest, ShiftClicksGoOnFromTheConstrainedAnchor)
{
    // From (100, 250), Shift at (200, 240) gives (200, 250); Shift at (300, 160) then goes 45 degrees
    // up from there, to (300, 150), not from where the press was (which would give (300, 140)).
    Click(Px(100, 250));
    Click(Px(200, 240), Qt::ShiftModifier);
    Click(Px(300, 160), Qt::ShiftModifier);
    const std::vector<SRecord> r = Records(NewestShape());
    ASSERT_EQ(r.size(), 3u);
    ExpectAt(r[1].aPoint[0], 200, 250);
    ExpectAt(r[2].aPoint[0], 300, 150);
}
