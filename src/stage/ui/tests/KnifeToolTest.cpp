// The knife on a real stage window: strokes cut the shapes being edited, one undo step each that
// gives the saved movie back; straight pieces with Alt, the closing stroke, texts and cursors.
#include "stage/ui/KnifeTool.h"

#include "StageToolsFixture.h"

namespace
{
class KnifeToolTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        UseTool(&m_knife);
    }
    void TearDown() override
    {
        UseTool(&m_select);
        StageToolsTest::TearDown();
    }
    // The stage boxes (pixels) of the scene's children, left to right.
    std::vector<QRectF> Boxes()
    {
        std::vector<QRectF> a;
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            const CDoubleRect rc =
                AsSymbol(m_pScene->GetChildren().GetNext(pos))->GetStageBounds(0, false, false);
            a.emplace_back(QPointF(rc.left / 20, rc.top / 20), QPointF(rc.right / 20, rc.bottom / 20));
        }
        std::sort(a.begin(), a.end(),
                  [](const QRectF& x, const QRectF& y)
                  { return x.left() != y.left() ? x.left() < y.left() : x.top() < y.top(); });
        return a;
    }

    CKnifeTool m_knife;
};

void ExpectBox(const QRectF& box, double l, double t, double r, double b)
{
    EXPECT_NEAR(box.left(), l, 1.0);
    EXPECT_NEAR(box.top(), t, 1.0);
    EXPECT_NEAR(box.right(), r, 1.0);
    EXPECT_NEAR(box.bottom(), b, 1.0);
}
} // namespace

TEST_F(KnifeToolTest, StrokesCutTheShapesOneUndoStepEach)
{
    // A (100..200 x 100..160) and B (250..300 x 100..200); nothing selected cuts every shape.
    struct SCase
    {
        const char* pszName;
        std::vector<QPoint> aStroke;
        Qt::KeyboardModifiers mods;
        std::vector<QRectF> aBoxes; // left to right
    };
    const SCase aCases[] = {
        {"a freehand cut down through A",
         {{150, 80}, {151, 100}, {150, 120}, {149, 140}, {150, 160}, {150, 180}},
         Qt::NoModifier,
         {{QPointF(100, 100), QPointF(150, 160)},
          {QPointF(150, 100), QPointF(200, 160)},
          {QPointF(250, 100), QPointF(300, 200)}}},
        {"a straight cut with Alt across both",
         {{80, 130}, {120, 150}, {200, 170}, {320, 130}},
         Qt::AltModifier,
         {{QPointF(100, 100), QPointF(200, 130)},
          {QPointF(100, 130), QPointF(200, 160)},
          {QPointF(250, 100), QPointF(300, 130)},
          {QPointF(250, 130), QPointF(300, 200)}}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        const bztest::Bytes before = Saved();
        Stroke(c.aStroke, c.mods);
        EXPECT_EQ(NewStates(), 1);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Cut Shapes"));
        const std::vector<QRectF> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.aBoxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            ExpectBox(boxes[i], c.aBoxes[i].left(), c.aBoxes[i].top(), c.aBoxes[i].right(),
                      c.aBoxes[i].bottom());
        }
        m_doc.Undo();
        Refresh();
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(m_pScene->GetChildren().GetCount(), 2);
    }
}

TEST_F(KnifeToolTest, AStrokeThatCutsNothingRecordsNothing)
{
    const bztest::Bytes before = Saved();
    Stroke({{20, 20}, {40, 40}, {60, 30}});      // beside every shape
    Stroke({{150, 80}, {150, 120}, {151, 130}}); // ends inside A
    EXPECT_EQ(NewStates(), 0);
    EXPECT_EQ(Saved(), before);
}

TEST_F(KnifeToolTest, AltDrawsStraightCornersShiftKeeps45DegreesAndSpaceMovesTheStroke)
{
    EXPECT_EQ(m_knife.GetToolName(), QStringLiteral("Knife Tool"));
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Press and drag to cut selected object(s); Use Alt to cut a "
                                                 "straight line; Shift to constrain to 45 degree multiples"));
    Send(QEvent::MouseMove, Px(20, 220), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 376);
    Send(QEvent::MouseButtonPress, Px(20, 220), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(30, 222), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus,
              QStringLiteral("Drag to cut selected object(s); Cut is smoothed on release"));
    // With Alt the last point follows the pointer as a corner; with Shift as well, at 45 degrees.
    Send(QEvent::MouseMove, Px(60, 230), Qt::LeftButton, Qt::AltModifier);
    Send(QEvent::MouseMove, Px(80, 232), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 378);
    ASSERT_EQ(m_knife.GetStroke().size(), 2u);
    EXPECT_EQ(m_knife.GetCornerFlags(), (std::vector<uint8_t>{0, 1}));
    Send(QEvent::MouseMove, Px(80, 232), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(90, 240), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(140, 282), Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(m_knife.GetStroke().size(), 3u);
    const QPoint d = m_knife.GetStroke()[2] - m_knife.GetStroke()[1];
    EXPECT_EQ(d.x(), d.y()); // 50 x 42 from the point before: the diagonal
    EXPECT_EQ(m_knife.GetCornerFlags(), (std::vector<uint8_t>{0, 1, 1}));
    // Space moves the whole stroke.
    const QPoint first = m_knife.GetStroke()[0];
    CViewTool::s_bSpaceDown = true;
    Send(QEvent::MouseMove, Px(150, 292), Qt::LeftButton, Qt::NoModifier);
    CViewTool::s_bSpaceDown = false;
    EXPECT_EQ(m_knife.GetStroke().size(), 3u);
    EXPECT_NE(m_knife.GetStroke()[0], first);
    // Back within 3 pixels of the start: the closing cursor.
    Send(QEvent::MouseMove,
         Px(20 + (m_knife.GetStroke()[0] - first).x() + 2, 220 + (m_knife.GetStroke()[0] - first).y()),
         Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 377);
    Send(QEvent::MouseButtonRelease, Px(22, 220), Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(m_knife.GetStroke().empty());
    EXPECT_EQ(NewStates(), 0); // the stroke lay beside every shape
}
