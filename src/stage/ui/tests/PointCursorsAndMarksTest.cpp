// The selection tool's cursors over the points of selected shapes and over custom handles, and the
// marks of motion paths it draws while the stage previews a frame: found under the pointer, pressed
// to go to their frame, their tangent handles dragged.
#include "StageToolsFixture.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/ToolCursors.h"

namespace
{
constexpr int kReshape = 33068;
constexpr int kSelectionMode = 33070;

class PointCursorsTest : public StageToolsTest
{
public:
    void TearDown() override
    {
        m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
        StageToolsTest::TearDown();
    }
    // The cursor the pointer resting at a model pixel gets.
    int CursorAt(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, Px(x, y), Qt::NoButton, mods);
        return m_pView->GetToolCursorId();
    }
    QPoint PixelOf(CSymbolObj* p, const CDoublePoint& own)
    {
        const CDoublePoint q = p->GetWorldMatrix(false).TransformPoint(own) / 20;
        return Px(q.x, q.y);
    }
    std::vector<CEffectObj*> Effects(const QString& strName)
    {
        std::vector<CEffectObj*> a;
        CObjectList& list = Find(strName)->GetEffectList().GetChildren();
        for (POSITION pos = list.GetHeadPosition(); pos;)
        {
            a.push_back(DynamicDowncast<CEffectObj>(list.GetNext(pos)));
        }
        return a;
    }
    // The feedback drawn once more: the marks are those of the last paint.
    void Repaint() { m_pView->grab(); }
    QPoint PixelOfStage(const CDoublePoint& twips) { return Px(twips.x / 20, twips.y / 20); }
};
} // namespace

// In reshape mode a vertex, a straight edge and a curved edge each have their cursor, and so do a
// selected object, one that is not and the empty stage; Control keeps the cursor the object gives. Outside
// reshape mode only a selected vertex is offered, once points are selected.
TEST_F(PointCursorsTest, EachKindOfPointHasItsCursor)
{
    CSymbolObj* pOval = m_pScene->AddOvalShape(100 * 20, 220 * 20, 180 * 20, 280 * 20, false, false);
    pOval->SetNameRaw(QStringLiteral("O"));
    m_pScene->DeselectAll(false);
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    struct SCase
    {
        double x, y;
        Qt::KeyboardModifiers mods;
        int nCursor;
    };
    const SCase aCases[] = {
        {100, 100, Qt::NoModifier, 335},    // a corner vertex
        {200, 160, Qt::NoModifier, 335},    // the opposite one
        {150, 100, Qt::NoModifier, 373},    // the middle of the top edge
        {200, 130, Qt::NoModifier, 373},    // the right edge
        {150, 100, Qt::ControlModifier, 0}, // Control: no point cursor
        {130, 120, Qt::NoModifier, 336},    // inside the selected shape
        {275, 150, Qt::NoModifier, 337},    // over a shape a press would select
        {50, 250, Qt::NoModifier, 331},     // nothing to reshape
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const int nCursor = CursorAt(c.x, c.y, c.mods);
        if (c.nCursor)
        {
            EXPECT_EQ(nCursor, c.nCursor);
        }
        else
        {
            EXPECT_NE(nCursor, 373);
        }
    }

    // The oval: a point in the middle of a curved edge, then a control point beside a selected vertex.
    Click(Px(140, 250));
    ASSERT_EQ(SelectedNames(), QStringList{"O"});
    auto* pShape = DynamicDowncast<CGraphicObj>(pOval);
    CEdge* pEdge = nullptr;
    for (CShapeRecord* p : pShape->GetShapeCore().GetFirstLayer()->GetRecords())
    {
        if (p->IsEdge() && !p->IsStraight())
        {
            pEdge = static_cast<CEdge*>(p);
            break;
        }
    }
    ASSERT_NE(pEdge, nullptr);
    const QPoint mid = PixelOf(pOval, pEdge->PointAt(0.5));
    Send(QEvent::MouseMove, mid, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 334);
    // Its end vertex pressed (selected): its control point shows and is grabbed.
    const QPoint end = PixelOf(pOval, pEdge->GetPoint(0));
    Click(end);
    ASSERT_TRUE(pEdge->IsSelected());
    const QPoint control = PixelOf(pOval, pEdge->GetPoint(pEdge->GetPointCount() - 1));
    ASSERT_GT((control - end).manhattanLength(), 6);
    Send(QEvent::MouseMove, control, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 333);

    // Selection mode: the selected vertex can still be grabbed, an unselected one cannot.
    m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
    ASSERT_FALSE(m_pDocObj->GetSelectedVertices().IsEmpty());
    Send(QEvent::MouseMove, end, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 335);
    EXPECT_NE(CursorAt(150, 100), 335);
    // Pressing it and dragging moves the vertex alone, one step.
    const CDoublePoint before = pEdge->GetPoint(0);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Drag(end, end + QPoint(10, 0));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_NEAR(pEdge->GetPoint(0).x - before.x, 200, 1);
}

// A custom handle of a selected object: with a counter it offers the counter cursor, without one the
// special-handle cursor. The drawn cursors carry images of their own.
TEST_F(PointCursorsTest, CustomHandlesShowWhetherTheyCount)
{
    CSymbolObj* pB = Find("B");
    pB->AddHandle(QStringLiteral("count"), CDoublePoint(260 * 20, 110 * 20), 0, 5);
    pB->AddHandle(QStringLiteral("plain"), CDoublePoint(290 * 20, 190 * 20), 0, -2147483647 - 1);
    Click(Px(275, 150));
    ASSERT_EQ(SelectedNames(), QStringList{"B"});
    const QPoint count = PixelOf(pB, CDoublePoint(260 * 20, 110 * 20));
    const QPoint plain = PixelOf(pB, CDoublePoint(290 * 20, 190 * 20));
    Send(QEvent::MouseMove, count, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 338);
    Send(QEvent::MouseMove, plain + QPoint(2, 0), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 332);
    Send(QEvent::MouseMove, plain + QPoint(5, 0), Qt::NoButton, Qt::NoModifier);
    EXPECT_NE(m_pView->GetToolCursorId(), 332);
    for (int nId : {328, 333, 334, 335, 338, 373})
    {
        EXPECT_FALSE(ToolCursorPixmap(nId).isNull()) << nId;
    }
    EXPECT_TRUE(ToolCursorPixmap(354).isNull());
}

// While the stage previews a frame the selection tool draws the selected object's path with a mark
// at its start and at each keyframe; only the marks of the current frame can be grabbed (cursor 328).
// A press on one takes the timeline to its frame and selects its effect; a drag of a tangent handle
// turns that tangent, one step.
TEST_F(PointCursorsTest, FrameMarksOfTheCurrentFrameAreFoundAndPressed)
{
    CKeyframeTool keyframe;
    m_pScene->SelectOnlyChild(Find("B"));
    UseTool(&keyframe);
    Click(Px(360, 260));
    ASSERT_EQ(Effects("B").size(), 1u);
    CEffectObj* pEffect = Effects("B").front();
    UseTool(&m_select);
    m_pDocObj->EditSettings().m_nPreviewFrame = 1;
    ASSERT_TRUE(m_pDocObj->IsPreviewFrameActive());
    const int nLast = pEffect->GetLastFrame();
    ASSERT_GT(nLast, 0);
    const QPoint start = PixelOfStage(pEffect->GetMotionStart());
    const QPoint end = PixelOfStage(pEffect->GetMotionEnd());

    // At the path's last frame: the start and the end are marked, both grabbable.
    SetTimelineCurrentFrame(m_pScene, nLast);
    Repaint();
    ASSERT_EQ(m_select.GetFrameMarks().size(), 2u);
    EXPECT_EQ(m_select.GetFrameMarks()[0].nFrame, -1);
    EXPECT_EQ(m_select.GetFrameMarks()[1].nFrame, nLast);
    EXPECT_EQ(m_select.GetFrameMarks()[1].pEffect, pEffect);
    EXPECT_EQ(m_select.GetFrameMarks()[1].pt, end);
    Send(QEvent::MouseMove, end + QPoint(1, 1), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 328);
    Send(QEvent::MouseMove, end + QPoint(3, 0), Qt::NoButton, Qt::NoModifier);
    EXPECT_NE(m_pView->GetToolCursorId(), 328);

    // A press on the start goes to the first frame; the end mark is then small and not grabbed.
    Click(start);
    EXPECT_EQ(TimelineCurrentFrame(m_pScene), 0);
    Repaint();
    EXPECT_EQ(m_select.GetFrameMarks().size(), 1u);
    Send(QEvent::MouseMove, end, Qt::NoButton, Qt::NoModifier);
    EXPECT_NE(m_pView->GetToolCursorId(), 328);

    // Back at the end frame, a press on the end mark selects its effect.
    Find("B")->GetEffectList().DeselectAll(false);
    SetTimelineCurrentFrame(m_pScene, nLast);
    Repaint();
    Send(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_select.GetHotPathEffect(), pEffect);
    EXPECT_EQ(m_select.GetHotObject(), Find("B"));
    EXPECT_TRUE(Find("B")->GetEffectList().IsChildSelected(pEffect));
    Send(QEvent::MouseButtonRelease, end, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(TimelineCurrentFrame(m_pScene), nLast);

    // A curved segment: its start tangent's handle sits by the start mark and a drag turns it.
    pEffect->SetMotionPathKind(1);
    pEffect->SetFirstKeyPoint(CDoublePoint(0, 30 * 20));
    SetTimelineCurrentFrame(m_pScene, 0);
    Repaint();
    const QPoint handle = PixelOfStage(pEffect->GetMotionStart() + pEffect->GetFirstKeyPoint());
    Send(QEvent::MouseMove, handle, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 328);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Drag(handle, handle + QPoint(20, 0));
    pEffect = Effects("B").front();
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag edge for B"));
    EXPECT_NEAR(pEffect->GetFirstKeyPoint().x, 20 * 20, 1);
    EXPECT_NEAR(pEffect->GetFirstKeyPoint().y, 30 * 20, 1);
}
