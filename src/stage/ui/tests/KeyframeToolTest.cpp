// The motion-path tool on a real stage window: clicks add keyframe vertices as "Move" effects whose
// length follows the speed, a click on an inner vertex deletes it, one undo step each; and its
// option pane.
#include "stage/ui/KeyframeTool.h"

#include <QLineEdit>

#include "MovieBytes.h"
#include "StageToolsFixture.h"
#include "SwfTagReader.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolLists.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/ToolOptionPanes.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
class KeyframeToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        m_pScene->SelectOnlyChild(Find("A"));
        UseTool(&m_tool);
    }
    void TearDown() override
    {
        UseTool(&m_select);
        StageToolsTest::TearDown();
    }
    std::vector<CEffectObj*> Effects(const QString& strName = QStringLiteral("A"))
    {
        std::vector<CEffectObj*> a;
        CObjectList& list = Find(strName)->GetEffectList().GetChildren();
        for (POSITION pos = list.GetHeadPosition(); pos;)
        {
            a.push_back(DynamicDowncast<CEffectObj>(list.GetNext(pos)));
        }
        return a;
    }
    // Where an object's reference point is at a frame, in stage pixels.
    CDoublePoint ReferenceAt(int nFrame, const QString& strName = QStringLiteral("A"))
    {
        CSymbolObj* p = Find(strName);
        return p->GetMatrixAtFrame(nFrame).TransformPoint(p->GetReferenceAnchorPoint()) / 20;
    }

    CKeyframeTool m_tool;
};
} // namespace

TEST_F(KeyframeToolTest, ClicksAddVerticesAndAClickOnAnInnerVertexDeletesIt)
{
    EXPECT_EQ(m_tool.GetToolName(), QStringLiteral("Motion Path Tool"));
    // A press shows the objects where their effects place them at the current frame.
    m_pDocObj->EditSettings().m_nPreviewFrame = 0;
    Click(Px(20, 20), Qt::ControlModifier);
    EXPECT_EQ(m_pDocObj->GetSettings().m_nPreviewFrame, 0);
    m_pScene->SelectOnlyChild(Find("A"));
    m_pDocObj->EditSettings().m_nPreviewFrame = 1;
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const bztest::Bytes before = Saved();
    const CDoublePoint start = ReferenceAt(0);
    Click(Px(300, 250));
    EXPECT_EQ(m_host.m_strStatus,
              QStringLiteral("Click to add keyframe to motion path, Alt to force straight, "
                             "Shift to keep 15deg multiples"));
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Add vertex to motion path of") + Find("A")->GetInstanceName());
    // The segment lasts its length in pixels over the speed of 10 pixels a frame.
    const int nFrames = int(std::lround(start.GetDistance(CDoublePoint(300, 250)) / 10));
    EXPECT_EQ(Effects()[0]->GetFrameCount(), nFrames);
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), 300, 250);
    EXPECT_EQ(TimelineCurrentFrame(m_pScene), nFrames);

    // The next click goes on from the last vertex, from the current frame.
    Click(Px(300, 100));
    ASSERT_EQ(Effects().size(), 2u);
    EXPECT_EQ(Effects()[1]->GetStartFrame(), nFrames);
    EXPECT_EQ(Effects()[1]->GetFrameCount(), 15);
    ExpectAt(ReferenceAt(Effects()[1]->GetLastFrame()), 300, 100);

    // Cursors: over the last vertex it selects, over an inner one it deletes, elsewhere it adds.
    Send(QEvent::MouseMove, Px(300, 100), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 380);
    Send(QEvent::MouseMove, Px(300, 250), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 381);
    Send(QEvent::MouseMove, Px(350, 280), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 324);

    // A click on the inner vertex deletes it: the path runs straight to the last vertex.
    Click(Px(300, 250));
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Delete effect from ") + Find("A")->GetInstanceName());
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), 300, 100);
    // Undo brings the deleted vertex back; Redo takes it away again.
    m_doc.Undo();
    Refresh();
    ASSERT_EQ(Effects().size(), 2u);
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), 300, 250);
    m_doc.Redo();
    Refresh();
    ASSERT_EQ(Effects().size(), 1u);
    m_pScene->SelectOnlyChild(Find("A"));
    // A click on the last vertex selects it, its own undo step, and leaves the path as it was.
    Click(Px(300, 100));
    EXPECT_EQ(NewStates(), 4);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Select vertex in motion path of ") + Find("A")->GetInstanceName());
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->GetKeyCount(), 0);

    for (int i = 0; i < 4; ++i)
    {
        m_doc.Undo();
    }
    Refresh();
    EXPECT_EQ(Saved(), before);
}

TEST_F(KeyframeToolTest, ShiftKeepsTheVertexOnA45DegreeLineFromTheObject)
{
    const CDoublePoint start = ReferenceAt(0);
    // 60 across and 50 down: the smaller part is more than two thirds of the larger, so the diagonal.
    Click(Px(start.x + 60, start.y + 50), Qt::ShiftModifier);
    ASSERT_EQ(Effects().size(), 1u);
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), start.x + 60, start.y + 60);
    // 60 across and 20 down: horizontal.
    const CDoublePoint next = ReferenceAt(Effects()[0]->GetLastFrame());
    Click(Px(next.x + 60, next.y + 20), Qt::ShiftModifier);
    ASSERT_EQ(Effects().size(), 2u);
    ExpectAt(ReferenceAt(Effects()[1]->GetLastFrame()), next.x + 60, next.y);
    // Shift on the first segment (a pixel beside its middle): the vertex lies exactly on it.
    Click(Px(start.x + 31, start.y + 29), Qt::ShiftModifier);
    ASSERT_EQ(Effects().size(), 3u);
    const CDoublePoint onSegment = ReferenceAt(Effects()[2]->GetLastFrame()) - start;
    EXPECT_NEAR(onSegment.x, onSegment.y, 0.1);
    EXPECT_NEAR(onSegment.x, 30, 1.0);
}

// With several objects selected, the path of each one is found under the pointer, not only the first
// one's: the vertices and segments of the second object's path act on that path.
TEST_F(KeyframeToolTest, ThePathsOfEverySelectedObjectAreHit)
{
    Click(Px(150, 250)); // A's path
    m_pScene->SelectOnlyChild(Find("B"));
    const CDoublePoint startB = ReferenceAt(0, QStringLiteral("B"));
    Click(Px(startB.x + 60, startB.y + 80)); // B's path, one diagonal segment
    Click(Px(startB.x + 60, startB.y + 120));
    ASSERT_EQ(Effects(QStringLiteral("B")).size(), 2u);
    m_pScene->SelectOnlyChild(Find("A"));
    m_pScene->SelectWithModifiers(Find("B"), false, true, false);
    ASSERT_EQ(SelectedNames(), (QStringList{"A", "B"}));
    m_nStates = m_doc.GetUndoStore()->GetCount();

    // Cursors over B's path: its last vertex selects, its inner vertex deletes.
    Send(QEvent::MouseMove, Px(startB.x + 60, startB.y + 120), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 380);
    Send(QEvent::MouseMove, Px(startB.x + 60, startB.y + 80), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 381);
    // A Shift-click beside the middle of B's first segment puts a vertex on it, in B's path.
    Click(Px(startB.x + 31, startB.y + 40), Qt::ShiftModifier);
    ASSERT_EQ(Effects(QStringLiteral("B")).size(), 3u);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Add vertex to motion path of") + Find("B")->GetInstanceName());
    const CDoublePoint onSegment =
        ReferenceAt(Effects(QStringLiteral("B"))[2]->GetLastFrame(), QStringLiteral("B"));
    EXPECT_NEAR((onSegment.x - startB.x) * 80, (onSegment.y - startB.y) * 60, 80.0);
    // A click on B's inner vertex deletes it from B's path.
    Click(Px(startB.x + 60, startB.y + 80));
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Delete effect from ") + Find("B")->GetInstanceName());
    EXPECT_EQ(Effects(QStringLiteral("B")).size(), 2u);
    // A click on empty stage extends the path of the container's first selected object alone.
    const QString strFirst = m_pScene->GetFirstSelectedChild()->GetName();
    const size_t nFirst = Effects(strFirst).size();
    const QString strOther = strFirst == QStringLiteral("A") ? QStringLiteral("B") : QStringLiteral("A");
    const size_t nOther = Effects(strOther).size();
    Click(Px(60, 280));
    EXPECT_EQ(Effects(strFirst).size(), nFirst + 1);
    EXPECT_EQ(Effects(strOther).size(), nOther);
}

TEST_F(KeyframeToolTest, WithoutASelectionAClickSelectsAndControlActsAsTheSelectionTool)
{
    m_pScene->DeselectAll(false);
    Click(Px(150, 130));
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    EXPECT_TRUE(Effects().empty());
    Click(Px(275, 150), Qt::ControlModifier);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(NewStates(), 0);
}

// A click and drag from empty stage adds a vertex and pulls out its tangent: the segment arriving
// there becomes a curve whose end tangent points away from the pointer, and the tangent waits for the
// next vertex, whose segment starts along it, symmetrical at the keyframe. One undo step each.
TEST_F(KeyframeToolTest, DraggingOutOfANewVertexPullsATangentThatTheNextSegmentStartsWith)
{
    const CDoublePoint start = ReferenceAt(0);
    Drag(Px(start.x + 100, start.y), Px(start.x + 100, start.y + 40));
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(NewStates(), 1);
    CEffectObj* e = Effects()[0];
    EXPECT_EQ(e->GetKeyCount(), 2);
    EXPECT_EQ(e->GetSmoothing(), 2);
    ExpectAt(e->GetLastKeyPoint() / 20, 0, -40);
    ExpectAt(m_tool.GetPendingTangent() / 20, 0, 40);
    ExpectAt(ReferenceAt(e->GetLastFrame()), start.x + 100, start.y);

    Click(Px(start.x + 200, start.y));
    ASSERT_EQ(Effects().size(), 2u);
    EXPECT_EQ(NewStates(), 2);
    CEffectObj* f = Effects()[1];
    EXPECT_EQ(f->GetKeyCount(), 1);
    ExpectAt(f->GetFirstKeyPoint() / 20, 0, 40);
    EXPECT_EQ(Effects()[0]->GetSmoothing(), 2);
    EXPECT_EQ(m_tool.GetPendingTangent(), CDoublePoint(0, 0));
    // Its frames follow the control polygon's curve, not the chord: longer than 100 pixels.
    EXPECT_GT(f->GetFrameCount(), 10);
    ExpectAt(ReferenceAt(f->GetLastFrame()), start.x + 200, start.y);
}

// The last vertex: a click makes it a corner and arms its tangent; a drag from it keeps the tangent
// for the next vertex. Alt grabs the tangent handles: the end handle turns alone (a corner).
TEST_F(KeyframeToolTest, TheLastVertexAndTheTangentHandles)
{
    const CDoublePoint start = ReferenceAt(0);
    Click(Px(start.x + 100, start.y));
    ASSERT_EQ(Effects().size(), 1u);
    Drag(Px(start.x + 100, start.y), Px(start.x + 140, start.y));
    EXPECT_EQ(NewStates(), 2);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Select vertex in motion path of ") + Find("A")->GetInstanceName());
    EXPECT_EQ(Effects()[0]->GetKeyCount(), 0); // a straight segment keeps its way in
    ExpectAt(m_tool.GetPendingTangent() / 20, 40, 0);

    // With Alt the pending tangent's handle is found, and moved.
    Send(QEvent::MouseMove, Px(start.x + 140, start.y), Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 379);
    Send(QEvent::MouseMove, Px(start.x + 140, start.y), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 324);
    Drag(Px(start.x + 140, start.y), Px(start.x + 130, start.y + 30), Qt::AltModifier);
    ExpectAt(m_tool.GetPendingTangent() / 20, 30, 30);

    Click(Px(start.x + 200, start.y));
    ASSERT_EQ(Effects().size(), 2u);
    CEffectObj* f = Effects()[1];
    EXPECT_EQ(f->GetKeyCount(), 1);
    ExpectAt(f->GetFirstKeyPoint() / 20, 30, 30);

    // Alt and a drag on the second segment's start handle turn it alone: the keyframe becomes a corner.
    const int nStates = NewStates();
    Drag(Px(start.x + 130, start.y + 30), Px(start.x + 120, start.y - 20), Qt::AltModifier);
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Change Tangent in motion path of ") + Find("A")->GetInstanceName());
    ExpectAt(Effects()[1]->GetFirstKeyPoint() / 20, 20, -20);
    EXPECT_EQ(Effects()[0]->GetSmoothing(), 0);

    // Without Alt the handle is not there: a click adds a vertex.
    Click(Px(start.x + 120, start.y - 20));
    EXPECT_EQ(Effects().size(), 3u);
}

// Alt and a click on an inner vertex make it a corner: the tangents on both sides of it go.
TEST_F(KeyframeToolTest, AltOnAnInnerVertexMakesACorner)
{
    const CDoublePoint start = ReferenceAt(0);
    Drag(Px(start.x + 100, start.y), Px(start.x + 100, start.y + 40));
    Click(Px(start.x + 200, start.y));
    Click(Px(start.x + 200, start.y + 100));
    ASSERT_EQ(Effects().size(), 3u);
    ASSERT_EQ(Effects()[0]->GetSmoothing(), 2);
    Send(QEvent::MouseMove, Px(start.x + 100, start.y), Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 379);
    const int nStates = NewStates();
    Click(Px(start.x + 100, start.y), Qt::AltModifier);
    EXPECT_EQ(NewStates(), nStates + 1);
    ASSERT_EQ(Effects().size(), 3u);
    EXPECT_EQ(Effects()[0]->GetSmoothing(), 0);
    ExpectAt(Effects()[0]->GetLastKeyPoint(), 0, 0);
    EXPECT_EQ(Effects()[1]->GetKeyCount(), 2);
    ExpectAt(Effects()[1]->GetFirstKeyPoint(), 0, 0);
    // The vertices stay where they were.
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), start.x + 100, start.y);
    ExpectAt(ReferenceAt(Effects()[1]->GetLastFrame()), start.x + 200, start.y);
}

// With Space held the drag moves the vertex it started on, one undo step.
TEST_F(KeyframeToolTest, SpaceMovesTheVertex)
{
    const CDoublePoint start = ReferenceAt(0);
    Click(Px(start.x + 100, start.y));
    Click(Px(start.x + 200, start.y));
    ASSERT_EQ(Effects().size(), 2u);
    const int nStates = NewStates();
    Send(QEvent::MouseButtonPress, Px(start.x + 200, start.y), Qt::LeftButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = true;
    Send(QEvent::MouseMove, Px(start.x + 210, start.y + 10), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(start.x + 220, start.y + 30), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, Px(start.x + 220, start.y + 30), Qt::NoButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = false;
    // The press on the vertex and the drag that moved it are one undo step.
    EXPECT_EQ(NewStates(), nStates + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Select vertex in motion path of ") + Find("A")->GetInstanceName());
    ASSERT_EQ(Effects().size(), 2u);
    ExpectAt(ReferenceAt(Effects()[1]->GetLastFrame()), start.x + 220, start.y + 30);
    m_doc.Undo();
    Refresh();
    ASSERT_EQ(Effects().size(), 2u);
    ExpectAt(ReferenceAt(Effects()[1]->GetLastFrame()), start.x + 200, start.y);
    ExpectAt(ReferenceAt(Effects()[0]->GetLastFrame()), start.x + 100, start.y);
}

// Moving the end point of a Move effect with Space from another frame takes the timeline to the
// effect's last frame, where the stage shows the object at the moved point; the effect keeps its
// frames, and the path, the frames and the exported movie agree on where the object goes.
TEST_F(KeyframeToolTest, MovingTheEndPointShowsItsFrameAndTheMoviePlaysTheNewPath)
{
    const CDoublePoint start = ReferenceAt(0);
    Click(Px(start.x + 100, start.y));
    ASSERT_EQ(Effects().size(), 1u);
    CEffectObj* pMove = Effects()[0];
    const int nFrames = pMove->GetFrameCount();
    ASSERT_GT(nFrames, 2);
    SetTimelineCurrentFrame(m_pScene, 0);
    Send(QEvent::MouseButtonPress, Px(start.x + 100, start.y), Qt::LeftButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = true;
    Send(QEvent::MouseMove, Px(start.x + 110, start.y + 20), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(TimelineCurrentFrame(m_pScene), pMove->GetLastFrame()) << "while the drag runs";
    Send(QEvent::MouseMove, Px(start.x + 120, start.y + 40), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, Px(start.x + 120, start.y + 40), Qt::NoButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = false;

    ASSERT_EQ(Effects().size(), 1u);
    pMove = Effects()[0];
    EXPECT_EQ(pMove->GetFrameCount(), nFrames);
    EXPECT_EQ(TimelineCurrentFrame(m_pScene), pMove->GetLastFrame());
    ExpectAt(pMove->GetMotionEnd() / 20, start.x + 120, start.y + 40);
    ExpectAt(ReferenceAt(pMove->GetLastFrame()), start.x + 120, start.y + 40);
    // Halfway through the effect the object is on the straight path from the start to the new end.
    const CDoublePoint half = ReferenceAt(nFrames / 2 - 1) - start;
    EXPECT_NEAR(half.y, half.x * 40 / 120, 0.1);

    // The movie places the object frame by frame where the stage shows it.
    const swfread::SMovie movie = swfread::ReadMovie(bztest::ExportedMovieBytes(m_pDocObj));
    ASSERT_TRUE(movie.bOk);
    const auto aFrames = swfread::TagsByFrame(movie.aTags);
    ASSERT_GE(int(aFrames.size()), nFrames);
    // A's placement record by record (B stays where it is).
    CSymbolObj* pA = Find("A");
    const CDoublePoint b = Find("B")->GetMatrixAtFrame(0).GetTranslation();
    int nDepthOfA = -1;
    CDoublePoint placed;
    for (int nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        for (const swfread::STag* t : aFrames[size_t(nFrame)])
        {
            if (t->nCode != 26)
            {
                continue;
            }
            const swfread::SPlace place = swfread::ReadPlaceObject2(t->body);
            if (!place.bHasMatrix)
            {
                continue;
            }
            const int nDepth = place.nDepth;
            const CDoublePoint at(place.tx, place.ty);
            if (nDepthOfA < 0 && !at.IsNear(b, 1.0))
            {
                nDepthOfA = nDepth;
            }
            if (nDepth == nDepthOfA)
            {
                placed = at;
            }
        }
        SCOPED_TRACE(nFrame);
        ASSERT_GE(nDepthOfA, 0);
        const CDoublePoint shown = pA->GetMatrixAtFrame(nFrame).GetTranslation();
        EXPECT_NEAR(placed.x, shown.x, 1.0);
        EXPECT_NEAR(placed.y, shown.y, 1.0);
    }
    // The last frame's placement is on the moved end: 120 right for 40 down from the first frame's.
    const CDoublePoint moved = placed - pA->GetMatrixAtFrame(0).GetTranslation();
    EXPECT_NEAR(moved.y * 3, moved.x, 3.0);
    EXPECT_GT(moved.x, 0);
}

TEST(KeyframeToolRules, FramesFollowTheLengthOverTheSpeed)
{
    const struct
    {
        double dTwips, dSpeed;
        int nFrames;
    } aCases[] = {{8000, 10, 40}, {100, 10, 1}, {0, 10, 1}, {8000, 0, 1}, {8000, -5, 1}, {8000, 2.5, 160}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(CKeyframeTool::FramesForLength(c.dTwips, c.dSpeed), c.nFrames)
            << c.dTwips << " " << c.dSpeed;
    }
}

namespace
{
// The pane as the Tools panel hosts it, with its tool and movie given.
class CHostedKeyframePane : public CToolKeyframeDlg
{
public:
    CDocObj* GetDocObj() const override { return m_pDoc; }
    CBrivoTool* GetCurrentTool() const override { return m_pTool; }
    CDocObj* m_pDoc = nullptr;
    CBrivoTool* m_pTool = nullptr;
};
} // namespace

TEST_F(KeyframeToolTest, ThePaneEditsTheSpeedAndWritesOnlyChanges)
{
    CHostedKeyframePane pane;
    pane.m_pDoc = m_pDocObj;
    pane.m_pTool = &m_tool;
    pane.LoadFromObject();
    auto* pEdit = pane.findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(GetControlId(pEdit), 1753);
    EXPECT_EQ(pEdit->text(), QStringLiteral("10"));
    m_pDocObj->SetModified(false);
    EXPECT_FALSE(pane.Apply(false));
    EXPECT_FALSE(m_pDocObj->IsModified());
    pEdit->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(pane.Apply(false));
    EXPECT_EQ(CKeyframeTool::GetSpeed(m_pDocObj), 2.5);
    EXPECT_TRUE(m_pDocObj->IsModified());
    // The next segment follows the new speed.
    const CDoublePoint start = ReferenceAt(0);
    Click(Px(start.x + 100, start.y));
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->GetFrameCount(), 40);
    // Another tool's pane: nothing applies.
    CPencilTool pencil;
    pane.m_pTool = &pencil;
    pEdit->setText(QStringLiteral("7"));
    EXPECT_FALSE(pane.Apply(false));
    EXPECT_EQ(CKeyframeTool::GetSpeed(m_pDocObj), 2.5);
}
