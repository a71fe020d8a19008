#include <cmath>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "StageToolsFixture.h"
#include "app/BrivoDoc.h"
#include "app/BrivoDocViewCommands.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "document/undo/StateList.h"
#include "foundation/CachedOptions.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "model/timeline/SymbolEditor.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/ToolCursors.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"

// ---- The stage tool base ----

TEST(CViewTool, AutoScrollStepsTowardsThePointer)
{
    const QRect rc(0, 0, 300, 200);
    struct
    {
        int x, y, dx, dy;
    } const cases[] = {
        {-7, 50, 2, 0},     // 7 pixels left: every started 5 pixels is one
        {-600, 50, 100, 0}, // far away: at most 100
        {300, 50, -1, 0},   // exactly on the (exclusive) right edge
        {150, -1, 0, 1},    {150, 204, 0, -1}, {-3, 260, 1, -13}, {150, 100, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(CViewTool::AutoScrollStep(rc, c.x, c.y), QPoint(c.dx, c.dy));
    }
}

TEST(HandleDrawing, ColoursAndSmallBoxes)
{
    EXPECT_EQ(handles::LightenColor(Qt::white), QColor(0xBB, 0xBB, 0xBB));
    EXPECT_EQ(handles::LightenColor(Qt::black), QColor(63, 63, 63));
    // A box 10 pixels wide pushes its handles out; the larger component of the push is 6 pixels.
    const CDoublePoint box[8] = {{0, 0}, {10, 0}, {10, 50}, {0, 50}, {5, 0}, {10, 25}, {5, 50}, {0, 25}};
    EXPECT_TRUE(handles::IsSmallHandleQuad(box, 1.0));
    const CDoublePoint big[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    EXPECT_FALSE(handles::IsSmallHandleQuad(big, 1.0));
    const CDoublePoint right = handles::GetHandleOffset(box, 5, 6, 1.0);
    EXPECT_NEAR(right.x, 6, 1e-9);
    EXPECT_NEAR(right.y, 0, 1e-9);
    const CDoublePoint corner = handles::GetHandleOffset(box, 2, 6, 1.0);
    EXPECT_NEAR(std::max(std::fabs(corner.x), std::fabs(corner.y)), 6, 1e-9);
    EXPECT_GT(corner.x, 0);
    EXPECT_GT(corner.y, 0);
}

// ---- Handle matrices worked out by hand ----

// A 100 x 50 pixel box (own twips 0..2000 x 0..1000) turned 90 degrees and placed at (1000, 500):
// own (x, y) goes to (1000 - y, 500 + x).
class RotatedBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const double a[9] = {0, 1, 0, -1, 0, 0, 1000, 500, 1};
        S.SetElements(a);
        CDoubleRect(0.0, 0.0, 2000.0, 1000.0).GetHandlePoints(box, 8);
    }
    CMatrix3 S;
    CDoublePoint box[8];
};

TEST_F(RotatedBox, ResizeScalesAboutTheOppositeHandleAlongTheBoxAxes)
{
    // Bottom-right corner (own (2000, 1000), at (0, 2500)) dragged to (-1000, 4500): own (4000, 2000),
    // twice the size; the top-left corner stays at (1000, 500).
    ExpectMatrix(CSelectTool::ResizedMatrix(S, box, 2, CDoublePoint(-1000, 4500), false, nullptr), 0, 2, -2,
                 0, 1000, 500);
    // With Shift the corner moves along the diagonal: own (4000, 1000) projects to 1.8 times.
    ExpectMatrix(CSelectTool::ResizedMatrix(S, box, 2, CDoublePoint(0, 4500), true, nullptr), 0, 1.8, -1.8, 0,
                 1000, 500);
    // The right edge middle (own (2000, 500)) dragged to own (3000, 700): only x scales, by 1.5.
    ExpectMatrix(CSelectTool::ResizedMatrix(S, box, 5, CDoublePoint(300, 3500), false, nullptr), 0, 1.5, -1,
                 0, 1000, 500);
    // The top-left corner dragged to own (-1000, -500) keeps the bottom-right corner at (0, 2500).
    const CMatrix3 m = CSelectTool::ResizedMatrix(S, box, 0, CDoublePoint(1500, -500), false, nullptr);
    ExpectMatrix(m, 0, 1.5, -1.5, 0, 1500, -500);
    const CDoublePoint fixed = m.TransformPoint(CDoublePoint(2000, 1000));
    EXPECT_NEAR(fixed.x, 0, 1e-9);
    EXPECT_NEAR(fixed.y, 2500, 1e-9);
    // With a fixed point given (Alt: the transform origin, own (1000, 500)) both sides move.
    const CDoublePoint centre(1000, 500);
    ExpectMatrix(CSelectTool::ResizedMatrix(S, box, 5, CDoublePoint(500, 3500), false, &centre), 0, 2, -1, 0,
                 1000, -500);
}

TEST_F(RotatedBox, RotateAndSkewTurnTheAxesAboutThePivot)
{
    // A further quarter turn about the placed top-left corner: upside down, corner in place.
    ExpectMatrix(CSelectTool::RotatedMatrix(S, CDoublePoint(1000, 500), 90, 90, false), -1, 0, 0, -1, 1000,
                 500);
    // About the centre (own (1000, 500), at (500, 1500)) the centre stays.
    const CMatrix3 m = CSelectTool::RotatedMatrix(S, CDoublePoint(500, 1500), 90, 90, false);
    const CDoublePoint c = m.TransformPoint(CDoublePoint(1000, 500));
    EXPECT_NEAR(c.x, 500, 1e-9);
    EXPECT_NEAR(c.y, 1500, 1e-9);
    // A skew turns one axis only: the x axis by 45 degrees, the y axis stays.
    const CMatrix3 k = CSelectTool::RotatedMatrix(S, CDoublePoint(1000, 500), 45, 0, false);
    EXPECT_NEAR(k.GetAngles().x, 135, 1e-9);
    EXPECT_NEAR(k.GetAngles().y, S.GetAngles().y, 1e-9);
    // With Shift a turn of 40 degrees ends on 135.
    EXPECT_NEAR(CSelectTool::RotatedMatrix(S, CDoublePoint(1000, 500), 40, 40, true).GetAngles().x, 135,
                1e-9);
}

// ---- The selection tool on a real stage window ----

TEST_F(StageToolsTest, PressesAndClicksSelect)
{
    struct
    {
        const char* pszName;
        std::function<void(StageToolsTest&)> fnGesture;
        QStringList expected;
    } const cases[] = {
        {"click A", [](StageToolsTest& t) { t.Click(t.Px(150, 130)); }, {"A"}},
        {"click B", [](StageToolsTest& t) { t.Click(t.Px(280, 180)); }, {"B"}},
        {"click A, Shift-click B",
         [](StageToolsTest& t)
         {
             t.Click(t.Px(150, 130));
             t.Click(t.Px(280, 180), Qt::ShiftModifier);
         },
         {"A", "B"}},
        {"both, Shift-click A takes it out",
         [](StageToolsTest& t)
         {
             t.Click(t.Px(150, 130));
             t.Click(t.Px(280, 180), Qt::ShiftModifier);
             t.Click(t.Px(130, 120), Qt::ShiftModifier); // not on A's transform origin
         },
         {"B"}},
        {"click A, click empty stage",
         [](StageToolsTest& t)
         {
             t.Click(t.Px(150, 130));
             t.Click(t.Px(50, 250));
         },
         {}},
        {"click A, Shift-click empty stage keeps A",
         [](StageToolsTest& t)
         {
             t.Click(t.Px(150, 130));
             t.Click(t.Px(50, 250), Qt::ShiftModifier);
         },
         {"A"}},
        {"rubber band around both",
         [](StageToolsTest& t) { t.Drag(t.Px(90, 90), t.Px(320, 220)); },
         {"A", "B"}},
        {"rubber band over B only", [](StageToolsTest& t) { t.Drag(t.Px(240, 170), t.Px(320, 220)); }, {"B"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        c.fnGesture(*this);
        EXPECT_EQ(SelectedNames(), c.expected);
        EXPECT_EQ(NewStates(), 0); // selecting is no undo step
    }
}

// A press picks what is drawn under the pointer, not whatever box covers it: a line drawn across the
// filled rectangle A takes only presses on or within 3 pixels of it, and an unfilled ellipse only presses
// on its outline.
TEST_F(StageToolsTest, PressesPickTheShapeUnderThePointerNotItsBox)
{
    m_pScene->AddOvalShape(20 * 20, 200 * 20, 80 * 20, 280 * 20, true, false)->SetNameRaw(u"E"_qs);
    m_pScene->AddLineShape(90 * 20, 90 * 20, 210 * 20, 170 * 20)->SetNameRaw(u"L"_qs); // over A, topmost
    struct
    {
        const char* pszName;
        QPoint pt; // model pixels
        QStringList expected;
    } const cases[] = {
        {"inside A, far from the line", QPoint(180, 110), {"A"}},
        {"on the line", QPoint(150, 130), {"L"}},
        {"2 pixels beside the line", QPoint(151, 132), {"L"}},
        {"in the line's box beyond A", QPoint(205, 100), {}},
        {"inside the unfilled ellipse", QPoint(50, 240), {}},
        {"on the ellipse's outline", QPoint(21, 240), {"E"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        Click(Px(c.pt.x(), c.pt.y()));
        EXPECT_EQ(SelectedNames(), c.expected);
    }
}

// Once a group is opened, a click on one of its children selects that child inside it (the group stays
// the scene's selection); while it is closed, a click on a child selects the group.
TEST_F(StageToolsTest, AClickInsideAnOpenedGroupPicksTheChildUnderThePointer)
{
    Click(Px(150, 130));
    Click(Px(275, 180), Qt::ShiftModifier);
    ASSERT_EQ(SelectedNames(), (QStringList{u"A"_qs, u"B"_qs}));
    CSymbolObj* pGroup = m_pScene->GroupSelection();
    ASSERT_NE(pGroup, nullptr);
    pGroup->SetNameRaw(u"G"_qs);
    auto pickedInGroup = [pGroup]
    {
        QStringList a;
        for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pGroup->GetChildren().GetNext(pos);
            if (pGroup->IsChildSelected(p))
            {
                a << p->GetName();
            }
        }
        return a;
    };
    struct
    {
        const char* pszName;
        bool bOpen;
        QPoint pt; // model pixels
        QStringList picked;
    } const cases[] = {
        {"closed, on A", false, QPoint(150, 130), {}},
        {"opened, on A", true, QPoint(150, 130), {"A"}},
        {"opened, on B", true, QPoint(275, 180), {"B"}},
        {"opened, between them", true, QPoint(225, 130), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        pGroup->DeselectAll(false);
        m_pScene->SelectOnlyChild(pGroup);
        pGroup->SetExpanded(c.bOpen, false);
        ASSERT_EQ(pGroup->IsExpanded(), c.bOpen);
        Click(Px(c.pt.x(), c.pt.y()));
        EXPECT_EQ(SelectedNames(), QStringList{u"G"_qs});
        EXPECT_EQ(pickedInGroup(), c.picked);
    }
    // A double click on the closed group opens it and picks the child under the pointer at once, unless
    // sprites are to open into their own timeline on a double click.
    for (const int nOpenSprite : {0, 1})
    {
        SCOPED_TRACE(nOpenSprite);
        SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, nOpenSprite);
        pGroup->DeselectAll(false);
        m_pScene->SelectOnlyChild(pGroup);
        pGroup->SetExpanded(false, false);
        DoubleClick(Px(275, 180));
        EXPECT_TRUE(pGroup->IsExpanded());
        EXPECT_EQ(SelectedNames(), QStringList{u"G"_qs});
        EXPECT_EQ(pickedInGroup(), nOpenSprite ? QStringList() : QStringList{u"B"_qs});
    }
    SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, 0);
    EXPECT_EQ(NewStates(), 0);
}

// "Select objects by clicking inside bounding-box": a press anywhere inside an object's box picks it.
TEST_F(StageToolsTest, SelectingByBoundingBoxPicksTheBox)
{
    m_pScene->AddOvalShape(20 * 20, 200 * 20, 80 * 20, 280 * 20, true, false)->SetNameRaw(u"E"_qs);
    SetOption(OPT_SELECT_BY_BOUNDING_BOX, 1);
    m_pScene->DeselectAll(false);
    Click(Px(50, 240)); // inside the unfilled ellipse, far from its outline
    EXPECT_EQ(SelectedNames(), QStringList{u"E"_qs});
    SetOption(OPT_SELECT_BY_BOUNDING_BOX, 0);
    m_pScene->DeselectAll(false);
    Click(Px(50, 240));
    EXPECT_EQ(SelectedNames(), QStringList{});
}

TEST_F(StageToolsTest, DragsMoveTheSelectionAsOneUndoStep)
{
    struct
    {
        const char* pszName;
        QPoint offset;
        Qt::KeyboardModifiers mods;
        bool bGrid;
        CDoublePoint expected; // twips moved
        QString strStatus;
    } const cases[] = {
        {"plain", {30, 10}, Qt::NoModifier, false, {600, 200}, "dx=30.0 dy=10.0 len=31.6"},
        {"Shift keeps it horizontal", {30, 8}, Qt::ShiftModifier, false, {600, 0}, "dx=30.0 dy=0.0 len=30.0"},
        {"Shift on the diagonal", {30, 26}, Qt::ShiftModifier, false, {600, 600}, "dx=30.0 dy=30.0 len=42.4"},
        // 17 pixels right puts the left edge 3 pixels short of the grid line at 120: it snaps.
        {"snaps to the grid", {17, 0}, Qt::NoModifier, true, {400, 0}, "dx=20.0 dy=0.0 len=20.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pDocObj->EditSettings().m_bSnapToGrid = c.bGrid;
        m_pDocObj->EditSettings().m_gridSpacing = CDoublePoint(20, 20);
        m_pScene->DeselectAll(false);
        const CDoublePoint before = Translation("A");
        const int nStates = m_doc.GetUndoStore()->GetCount();
        Send(QEvent::MouseButtonPress, Px(150, 130), Qt::LeftButton, c.mods);
        for (int i = 1; i <= 3; ++i)
        {
            Send(QEvent::MouseMove, Px(150, 130) + c.offset * i / 3, Qt::LeftButton, c.mods);
        }
        EXPECT_EQ(m_host.m_strStatus, c.strStatus);
        Send(QEvent::MouseButtonRelease, Px(150, 130) + c.offset, Qt::NoButton, c.mods);
        const CDoublePoint after = Translation("A");
        EXPECT_NEAR(after.x - before.x, c.expected.x, 1e-6);
        EXPECT_NEAR(after.y - before.y, c.expected.y, 1e-6);
        // Recording a step drops the steps kept for Redo, so the count grows at most by one.
        EXPECT_LE(m_doc.GetUndoStore()->GetCount(), nStates + 1);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag handle for A"));
        // One Undo takes the whole drag back.
        m_doc.Undo();
        Refresh();
        EXPECT_NEAR(Translation("A").x, before.x, 1e-6);
        EXPECT_NEAR(Translation("A").y, before.y, 1e-6);
    }
}

TEST_F(StageToolsTest, MovingOneOfTwoMovesBothInOneStepWithin)
{
    Click(Px(150, 130));
    Click(Px(280, 180), Qt::ShiftModifier);
    const CDoublePoint a = Translation("A"), b = Translation("B");
    // (away from A's transform origin at its centre, which a press would grab)
    Drag(Px(130, 120), Px(140, 140));
    EXPECT_NEAR(Translation("A").x - a.x, 200, 1e-6);
    EXPECT_NEAR(Translation("B").y - b.y, 400, 1e-6);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_TRUE(
        m_doc.GetUndoStore()->GetUndoDescription().startsWith(QStringLiteral("Drag handle within for ")));
}

TEST_F(StageToolsTest, AltDragMovesACopyAndLeavesTheOriginal)
{
    Click(Px(150, 130));
    const CDoublePoint a = Translation("A");
    Drag(Px(130, 120), Px(150, 150), Qt::AltModifier);
    ASSERT_EQ(m_pScene->GetChildren().GetCount(), 3);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_TRUE(
        m_doc.GetUndoStore()->GetUndoDescription().startsWith(QStringLiteral("Drag handle within for ")));
    // The original stays; the selected copy moved by (20, 30) pixels.
    int nOriginals = 0, nMoved = 0;
    for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(m_pScene->GetChildren().GetNext(pos));
        const CDoublePoint t = p->GetMatrix().GetTranslation();
        nOriginals += t.x == a.x && t.y == a.y && !m_pScene->IsChildSelected(p) ? 1 : 0;
        nMoved += std::fabs(t.x - a.x - 400) < 1e-6 && std::fabs(t.y - a.y - 600) < 1e-6 &&
                          m_pScene->IsChildSelected(p)
                      ? 1
                      : 0;
    }
    EXPECT_EQ(nOriginals, 1);
    EXPECT_EQ(nMoved, 1);
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 2);
}

TEST_F(StageToolsTest, HandleDragsResizeAndRotate)
{
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    const CMatrix3 start = Find("A")->GetMatrix();
    // The bottom-right handle at (200, 160) dragged by (+100, +60): twice the size, top-left in place.
    Drag(Px(200, 160), Px(300, 220));
    CMatrix3 m = Find("A")->GetMatrix();
    // (the box includes the outline's half width, so the factors are close to 2, not exactly 2)
    EXPECT_NEAR(m.GetScales().x, start.GetScales().x * 2, 0.03);
    EXPECT_NEAR(m.GetScales().y, start.GetScales().y * 2, 0.03);
    CDoubleRect rc = Find("A")->GetStageBounds(0, false, false);
    EXPECT_NEAR(rc.left, 100 * 20, 25);
    EXPECT_NEAR(rc.top, 100 * 20, 25);
    EXPECT_NEAR(rc.right, 300 * 20, 25);
    EXPECT_NEAR(rc.bottom, 220 * 20, 25);
    EXPECT_EQ(NewStates(), 1);
    m_doc.Undo();
    Refresh();
    ExpectMatrix(Find("A")->GetMatrix(), start(0, 0), start(0, 1), start(1, 0), start(1, 1), start(2, 0),
                 start(2, 1));
    // Just outside the top-right corner a drag rotates about the centre (150, 130): a quarter turn
    // from there (8 pixels up and right of the corner) to the matching point below the right side.
    m_pScene->DeselectAll(false);
    Click(Px(150, 130));
    const QPoint from = Px(208, 92);
    const QPoint to = Px(150 + 38, 130 + 58); // (58, -38) from the centre turned by 90 degrees
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_select.GetHotHandle(), 1);
    for (int i = 1; i <= 8; ++i)
    {
        // along the arc, so that the turn is followed
        const double a = -33.23 + 90.0 * i / 8;
        const double r = std::hypot(58, 38);
        Send(QEvent::MouseMove, Px(150 + r * std::cos(a * M_PI / 180), 130 + r * std::sin(a * M_PI / 180)),
             Qt::LeftButton, Qt::ShiftModifier);
    }
    Send(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::ShiftModifier);
    m = Find("A")->GetMatrix();
    EXPECT_NEAR(m.GetAngles().x, 90, 1e-6);
    const CDoublePoint centre = m.TransformPoint(Find("A")->GetTransformOrigin());
    EXPECT_NEAR(centre.x, 150 * 20, 1e-6);
    EXPECT_NEAR(centre.y, 130 * 20, 1e-6);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag handle for A"));
}

TEST_F(StageToolsTest, TheTransformOriginIsDraggedAndTurnsArePivotedThere)
{
    Click(Px(150, 130));
    // The origin starts at the centre; dragged onto the top-left corner.
    Send(QEvent::MouseMove, Px(150, 130), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 353);
    Drag(Px(150, 130), Px(100, 100));
    CSymbolObj* pA = Find("A");
    CDoublePoint o = pA->GetMatrix().TransformPoint(pA->GetTransformOrigin());
    EXPECT_NEAR(o.x, 100 * 20, 1e-6);
    EXPECT_NEAR(o.y, 100 * 20, 1e-6);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag handle for A"));
    // A turn now keeps the top-left corner in place.
    Send(QEvent::MouseButtonPress, Px(208, 92), Qt::LeftButton, Qt::NoModifier);
    for (int i = 1; i <= 6; ++i)
    {
        Send(QEvent::MouseMove, Px(208 - 4 * i, 92 + 12 * i), Qt::LeftButton, Qt::ShiftModifier);
    }
    Send(QEvent::MouseButtonRelease, Px(184, 164), Qt::NoButton, Qt::ShiftModifier);
    pA = Find("A");
    EXPECT_NE(pA->GetMatrix().GetAngles().x, 0.0);
    o = pA->GetMatrix().TransformPoint(pA->GetTransformOrigin());
    EXPECT_NEAR(o.x, 100 * 20, 1e-6);
    EXPECT_NEAR(o.y, 100 * 20, 1e-6);
}

TEST_F(StageToolsTest, ArrowKeysNudgeOneStepPerKeyPress)
{
    Click(Px(150, 130));
    const CDoublePoint start = Translation("A");
    Key(Qt::Key_Right);
    EXPECT_NEAR(Translation("A").x - start.x, 20, 1e-6);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Move"));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(Translation("A").y - start.y, 200, 1e-6);
    // Auto-repeats double the step and record nothing more.
    const int nStates = m_doc.GetUndoStore()->GetCount();
    Key(Qt::Key_Left, Qt::NoModifier, true);
    EXPECT_NEAR(Translation("A").x - start.x, -20, 1e-6);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nStates);
    // At 200 per cent a step is still one pixel on the screen.
    m_pView->SetZoomAt(2.0, m_pView->GetStageCentre());
    Key(Qt::Key_Up);
    EXPECT_NEAR(Translation("A").y - start.y, 190, 1e-6);
}

TEST_F(StageToolsTest, CursorsShowWhatAPressWouldDo)
{
    auto hover = [this](double x, double y)
    {
        Send(QEvent::MouseMove, Px(x, y), Qt::NoButton, Qt::NoModifier);
        return m_pView->GetToolCursorId();
    };
    EXPECT_EQ(hover(50, 250), 352);  // nothing: a rubber band
    EXPECT_EQ(hover(150, 130), 354); // an object a press selects
    Click(Px(150, 130));
    EXPECT_EQ(hover(200, 160), 0); // a resize handle: a system cursor
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(hover(200, 130), 0);
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(hover(208, 92), 341);  // rotate at the top-right corner
    EXPECT_EQ(hover(150, 170), 358); // skew below the bottom edge
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(hover(207, 130), 363); // skew beside the right edge: up and down
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeVerCursor);
    // A rotate cursor is drawn, unlike the cross of the rubber band: a curved arrow, each corner its own.
    EXPECT_EQ(hover(208, 92), 341);
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(m_pView->viewport()->cursor().hotSpot(), QPoint(16, 16));
    for (int nId = 340; nId <= 347; ++nId)
    {
        EXPECT_FALSE(ToolCursorPixmap(nId).isNull()) << nId;
        EXPECT_NE(ToolCursorPixmap(nId).toImage(), ToolCursorPixmap(nId == 347 ? 340 : nId + 1).toImage())
            << nId;
    }
}

TEST_F(StageToolsTest, HowFarTheStageCanBeEditedDecidesHandlesCursorsAndDrags)
{
    struct SCase
    {
        const char* pszName;
        int nEffectStart; // a ten-frame effect on A starts here; -1 none
        int nFrame;       // the previewed frame; -1 no preview
        bool bReadonly;   // the scene's objects are read-only
        int nState;
    };
    const SCase aCases[] = {
        {"plain", -1, -1, false, 1},
        {"a previewed frame before the effects", 5, 2, false, 1},
        {"a previewed frame at the effect's key frame", 0, 9, false, 2},
        {"a previewed frame inside the effect", 0, 4, false, 0},
        {"read-only objects", -1, -1, true, 0},
    };
    const QColor aColors[] = {handles::DisabledColor(), handles::HighlightColor(), handles::KeyFrameColor()};
    auto drawnNear = [this](const CDoublePoint& c, const QColor& clr)
    {
        m_pView->viewport()->repaint();
        const QImage image = m_pView->viewport()->grab().toImage();
        for (int dy = -3; dy <= 3; ++dy)
        {
            for (int dx = -3; dx <= 3; ++dx)
            {
                if (image.pixelColor(int(std::lround(c.x)) + dx, int(std::lround(c.y)) + dy).rgb() ==
                    clr.rgb())
                {
                    return true;
                }
            }
        }
        return false;
    };
    auto hover = [this](const QPoint& pt)
    {
        Send(QEvent::MouseMove, pt, Qt::NoButton, Qt::NoModifier);
        return m_pView->GetToolCursorId();
    };
    auto corner = [this]
    {
        CDoublePoint h[8];
        CSelectTool::HandlePixels(m_pView.get(), Find("A"), h);
        return h[2];
    };
    const CDoublePoint start = corner();
    const QPoint ptCorner(int(std::lround(start.x)), int(std::lround(start.y)));
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // A fresh A, selected.
        m_pScene->DeleteAllChildren();
        CSymbolObj* pA = Add("A", 100, 100, 200, 160);
        if (c.nEffectStart >= 0)
        {
            ASSERT_TRUE(pA->AddShowEffect(c.nEffectStart, true));
            pA->GetEffectList().GetTailItem()->SetFrameCount(10);
        }
        m_pScene->SelectOnlyChild(pA);
        m_pDocObj->EditSettings().m_nPreviewFrame = c.nFrame >= 0 ? 1 : 0;
        SetTimelineCurrentFrame(m_pScene, std::max(c.nFrame, 0));
        m_pScene->SetReadonlyChildren(c.bReadonly);
        ASSERT_EQ(m_select.GetEditState(m_pView.get()), c.nState);
        // The box handles in the colour of the state; nothing to drag has none, its origin grey.
        EXPECT_EQ(drawnNear(start, aColors[1]), c.nState == 1);
        EXPECT_EQ(drawnNear(start, aColors[2]), c.nState == 2);
        EXPECT_EQ(drawnNear(CDoublePoint(Px(150, 130).x(), Px(150, 130).y()), aColors[0]), c.nState == 0);
        Shot(QStringLiteral("select-edit-state-%1%2").arg(c.nState).arg(c.bReadonly ? "-readonly" : ""));
        // Over the handle and inside the object: resize and move, or not allowed.
        EXPECT_EQ(hover(ptCorner), c.nState ? 0 : 350);
        if (c.nState)
        {
            EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
        }
        EXPECT_EQ(hover(Px(120, 115)), c.nState ? 354 : 350);
        const bztest::Bytes before = Saved();
        // A press on the handle takes it, or only selects the object under it.
        Send(QEvent::MouseButtonPress, ptCorner, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(m_select.GetHotHandle(), c.nState ? 2 : -2);
        if (!c.nState)
        {
            EXPECT_EQ(m_pView->GetToolCursorId(), 350);
        }
        for (int i = 1; i <= 4; ++i)
        {
            Send(QEvent::MouseMove, ptCorner + QPoint(5 * i, 5 * i), Qt::LeftButton, Qt::NoModifier);
        }
        Send(QEvent::MouseButtonRelease, ptCorner + QPoint(20, 20), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(SelectedNames(), QStringList{"A"});
        if (c.nState == 0)
        {
            EXPECT_TRUE(Saved() == before); // the drag changed nothing
        }
        // The box follows the drag; at a key frame only while that frame shows: the effect took it.
        const bool bMoved = c.nState != 0;
        EXPECT_EQ(corner().GetDistance(start + CDoublePoint(20, 20)) < 0.5, bMoved);
        m_pDocObj->EditSettings().m_nPreviewFrame = 0;
        SetTimelineCurrentFrame(m_pScene, 0);
        EXPECT_EQ(corner().GetDistance(start) < 0.5, c.nState != 1);
        // Not selected, the object shows what a press does: it selects it, whatever can be edited;
        // that press tells when it cannot be edited.
        m_pScene->DeselectAll(false);
        EXPECT_EQ(hover(Px(120, 115)), 354);
        Send(QEvent::MouseButtonPress, Px(120, 115), Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, Px(120, 115), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(SelectedNames(), QStringList{"A"});
        EXPECT_EQ(hover(Px(120, 115)), m_select.GetEditState(m_pView.get()) ? 354 : 350);
        m_pScene->SetReadonlyChildren(false);
    }
}

// ---- Drawing tools ----

TEST_F(StageToolsTest, ShapeToolsDrawOneShapePerDrag)
{
    CRectTool rect;
    CEllipseTool ellipse;
    CLineTool line;
    struct
    {
        CShapeTool* pTool;
        QPoint from, to;
        Qt::KeyboardModifiers mods;
        CDoubleRect expected; // pixels
        const char* pszUndo;
    } const cases[] = {
        {&rect, {20, 20}, {60, 50}, Qt::NoModifier, {20, 20, 60, 50}, "Add rectangle to "},
        // Shift: (30, -10) becomes a 30 x 30 square above the anchor
        {&rect, {20, 250}, {50, 240}, Qt::ShiftModifier, {20, 220, 50, 250}, "Add rectangle to "},
        {&ellipse, {320, 20}, {380, 60}, Qt::NoModifier, {320, 20, 380, 60}, "Add ellipse to "},
        // Shift: 40 right and 10 up snaps to the horizontal
        {&line, {300, 250}, {340, 240}, Qt::ShiftModifier, {300, 250, 340, 250}, "Add line to "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszUndo);
        m_host.m_pTool = c.pTool;
        c.pTool->OnActivate(m_pView.get());
        const int nChildren = m_pScene->GetChildren().GetCount();
        Send(QEvent::MouseMove, Px(c.from.x(), c.from.y()), Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_pView->GetToolCursorId(), c.pTool->GetKind() == CShapeTool::kRectangle
                                                  ? 327
                                                  : (c.pTool->GetKind() == CShapeTool::kEllipse ? 323 : 325));
        Drag(Px(c.from.x(), c.from.y()), Px(c.to.x(), c.to.y()), c.mods);
        ASSERT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
        CSymbolObj* pNew = AsSymbol(m_pScene->GetChildren().GetHead());
        const CDoubleRect rc = pNew->GetStageBounds(0, false, false);
        // The outline's half width lies around the geometry.
        EXPECT_NEAR(rc.left / 20, c.expected.left, 1.0);
        EXPECT_NEAR(rc.top / 20, c.expected.top, 1.0);
        EXPECT_NEAR(rc.right / 20, c.expected.right, 1.0);
        EXPECT_NEAR(rc.bottom / 20, c.expected.bottom, 1.0);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
                  QString::fromLatin1(c.pszUndo) + m_pScene->GetInstanceName());
        EXPECT_TRUE(m_pScene->IsChildSelected(pNew));
    }
    // Each shape is one step: four undos leave the two rectangles of the fixture.
    for (int i = 0; i < 4; ++i)
    {
        m_doc.Undo();
    }
    Refresh();
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 2);
}

// The symbol editor takes the shapes drawn in it; closing it puts them into the library clip
// together with what the clip held.
TEST_F(StageToolsTest, ShapeToolsDrawInTheSymbolEditor)
{
    auto* pItem = new CSpriteObj;
    pItem->SetNameRaw(QStringLiteral("Star"));
    ASSERT_NE(m_pDocObj->AddToLibrary(pItem, false), nullptr);
    CBrivoObj* pLibrary = m_pDocObj->FindLibraryItem(QStringLiteral("Star"), nullptr);
    ASSERT_NE(pLibrary, nullptr);
    m_pDocObj->StartDirectEditing(pLibrary);
    CSymbolEditor* pEditor = m_pDocObj->GetDirectEditor();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_EQ(pEditor->GetChildren().GetCount(), 1);

    CEllipseTool ellipse;
    m_host.m_pTool = &ellipse;
    ellipse.OnActivate(m_pView.get());
    Drag(Px(120, 80), Px(180, 130));
    ASSERT_EQ(pEditor->GetChildren().GetCount(), 2);
    EXPECT_TRUE(pEditor->GetChildren().GetHead()->IsShape());
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Add ellipse to ") + pEditor->GetInstanceName());

    m_pDocObj->EndDirectEditing(nullptr, nullptr);
    CBrivoObj* pNow = m_pDocObj->FindLibraryItem(QStringLiteral("Star"), nullptr);
    ASSERT_NE(pNow, nullptr);
    EXPECT_TRUE(pNow->IsSprite());
    ASSERT_EQ(pNow->GetChildren().GetCount(), 2);
    EXPECT_TRUE(pNow->GetChildren().GetHead()->IsShape());
}

TEST_F(StageToolsTest, ShapeToolTextsAndClicks)
{
    CRectTool rect;
    m_host.m_pTool = &rect;
    Send(QEvent::MouseMove, Px(20, 20), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Press and drag to draw rectangle"));
    Send(QEvent::MouseButtonPress, Px(20, 20), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(30, 30), Qt::LeftButton, Qt::NoModifier);
    // The first step shows the begin text; later ones the size at the step before.
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("Drag to define rectangle; Hold Shift for square"));
    Send(QEvent::MouseMove, Px(40, 35), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_host.m_strStatus, QStringLiteral("dx=10.0 dy=10.0"));
    Send(QEvent::MouseButtonRelease, Px(40, 35), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 3);
    // A click never draws; on an object it selects as the selection tool does.
    Click(Px(150, 130));
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 3);
    EXPECT_EQ(SelectedNames(), QStringList{"A"});
    // With Control held a drag is the selection tool's: it moves A and draws nothing.
    Send(QEvent::MouseMove, Px(130, 120), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 354);
    const CDoublePoint a = Translation("A");
    Drag(Px(130, 120), Px(140, 120), Qt::ControlModifier);
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), 3);
    EXPECT_NEAR(Translation("A").x - a.x, 200, 1e-6);
}

// A click with a drawing tool on a vector shape makes its fill and line those of the next shapes; a
// click on empty stage leaves them as they are.
TEST_F(StageToolsTest, AClickWithADrawingToolLendsTheShapesStylesToTheNextShapes)
{
    using namespace bztest_graphic;
    auto fillOf = [](CSymbolObj* p)
    {
        auto* pShape = DynamicDowncast<CGraphicObj>(p);
        const auto* pFill =
            pShape ? dynamic_cast<const CFillSolid*>(pShape->GetShapeCore().GetFirstFillStyle()) : nullptr;
        return pFill ? pFill->GetColor().GetArgb() : 0u;
    };
    CGraphicObj* pC =
        NewSquareShape(m_pScene, 400, new CFillSolid(nullptr, Rgba(10, 20, 30)), Placement(8000, 5000));
    pC->SetNameRaw(QStringLiteral("C"));
    const uint32_t nDefaultFill = fillOf(Find("A"));
    ASSERT_NE(nDefaultFill, 0xFF0A141Eu);

    CEllipseTool ellipse;
    UseTool(&ellipse);
    Click(Px(350, 220)); // empty stage
    Drag(Px(320, 20), Px(380, 60));
    EXPECT_EQ(fillOf(AsSymbol(m_pScene->GetChildren().GetHead())), nDefaultFill);

    const int nChildren = m_pScene->GetChildren().GetCount();
    Click(Px(400, 250));
    EXPECT_EQ(m_pScene->GetChildren().GetCount(), nChildren);
    Drag(Px(320, 280), Px(380, 320));
    ASSERT_EQ(m_pScene->GetChildren().GetCount(), nChildren + 1);
    auto* pNew = DynamicDowncast<CGraphicObj>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(fillOf(pNew), 0xFF0A141Eu);
    EXPECT_EQ(pNew->GetShapeCore().GetFirstLineStyle(), nullptr) << "C has no line";
    // The rectangle tool draws with them too.
    CRectTool rect;
    UseTool(&rect);
    Drag(Px(20, 280), Px(60, 320));
    EXPECT_EQ(fillOf(AsSymbol(m_pScene->GetChildren().GetHead())), 0xFF0A141Eu);
}

TEST_F(StageToolsTest, DrawnShapesShowWhereTheBandWas)
{
    m_pDocObj->EditSettings().m_clrBackground = CColor(255, 255, 255, 255);
    CRectTool rect;
    m_host.m_pTool = &rect;
    Drag(Px(30, 200), Px(90, 260));
    m_pScene->DeselectAll(false);
    QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    m_pView->viewport()->render(&image);
    // The player's picture of the saved frame has the new rectangle inside the band and nothing
    // just outside it.
    const QColor inside(image.pixel(Px(60, 230)));
    const QColor outside(image.pixel(Px(95, 265)));
    EXPECT_NE(inside, QColor(Qt::white));
    EXPECT_EQ(outside, QColor(Qt::white));
    for (const QPoint& edge : {Px(32, 230), Px(88, 230), Px(60, 202), Px(60, 258)})
    {
        EXPECT_NE(QColor(image.pixel(edge)), QColor(Qt::white));
    }
}

TEST_F(StageToolsTest, ZoomAndPanTools)
{
    CZoomTool zoom;
    m_host.m_pTool = &zoom;
    const QPoint pt = Px(150, 130);
    Click(pt);
    EXPECT_NEAR(m_pView->GetZoom(), 1.5, 1e-9);
    // The clicked model point stays under the pointer.
    const CDoublePoint model =
        m_pView->GetViewMatrix()->InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
    EXPECT_NEAR(model.x, 150 * 20, 30);
    EXPECT_NEAR(model.y, 130 * 20, 30);
    Click(pt, Qt::AltModifier);
    EXPECT_NEAR(m_pView->GetZoom(), 1.0, 1e-9);
    // A double click zooms three steps: its first press's click, then two more.
    DoubleClick(pt);
    EXPECT_NEAR(m_pView->GetZoom(), 1.5 * 1.5 * 1.5, 1e-9);
    m_pView->SetZoomAt(1.0, m_pView->GetStageCentre());
    CPanTool pan;
    m_host.m_pTool = &pan;
    const CDoublePoint t = m_pView->GetViewMatrix()->GetTranslation();
    Drag(QPoint(100, 100), QPoint(130, 90));
    const CDoublePoint t2 = m_pView->GetViewMatrix()->GetTranslation();
    EXPECT_NEAR(t2.x - t.x, 600, 1e-6);
    EXPECT_NEAR(t2.y - t.y, -200, 1e-6);
    EXPECT_EQ(NewStates(), 0);
}

// With Control either tool acts as the selection tool; with Space the zoom tool pans; a zoom drag along
// one axis only is a click.
TEST_F(StageToolsTest, ZoomAndPanToolsGiveWayToTheSelectionTool)
{
    CZoomTool zoom;
    CPanTool pan;
    const QPoint a = Px(150, 130);
    struct
    {
        const char* pszName;
        CSelectTool* pTool;
        std::function<void(StageToolsTest&)> fnGesture;
        QStringList selected;
        double dZoom;
        CDoublePoint scroll; // the view's translation moved by, in twips
    } const cases[] = {
        {"zoom, Control-click on A",
         &zoom,
         [&](StageToolsTest& t) { t.Click(a, Qt::ControlModifier); },
         {"A"},
         1.0,
         CDoublePoint()},
        {"pan, Control-click on A",
         &pan,
         [&](StageToolsTest& t) { t.Click(a, Qt::ControlModifier); },
         {"A"},
         1.0,
         CDoublePoint()},
        {"zoom, Space and a drag",
         &zoom,
         [](StageToolsTest& t)
         {
             CViewTool::s_bSpaceDown = true;
             t.Drag(QPoint(100, 100), QPoint(130, 90));
             CViewTool::s_bSpaceDown = false;
         },
         {},
         1.0,
         CDoublePoint(600, -200)},
        {"zoom, a drag straight across",
         &zoom,
         [](StageToolsTest& t) { t.Drag(QPoint(100, 100), QPoint(160, 100)); },
         {},
         1.5,
         CDoublePoint(-1000, -1000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        m_pView->SetZoomAt(1.0,
                           m_pView->GetViewMatrix()->InverseTransformPoint(m_pView->GetClientCentreTwips()));
        m_host.m_pTool = c.pTool;
        const CDoublePoint t = m_pView->GetViewMatrix()->GetTranslation();
        c.fnGesture(*this);
        EXPECT_EQ(SelectedNames(), c.selected);
        EXPECT_NEAR(m_pView->GetZoom(), c.dZoom, 1e-9);
        if (c.scroll.x != -1000)
        {
            const CDoublePoint d = m_pView->GetViewMatrix()->GetTranslation() - t;
            EXPECT_NEAR(d.x, c.scroll.x, 1e-6);
            EXPECT_NEAR(d.y, c.scroll.y, 1e-6);
        }
    }
}

// Control and Space held with any tool: a click zooms in by 1.5 about the point (out by 2/3 with Alt),
// a drag zooms to the dragged rectangle; nothing is selected and no step is recorded.
TEST_F(StageToolsTest, ControlAndSpaceZoomTemporarily)
{
    CRectTool rect;
    const QPoint pt = Px(150, 130);
    struct
    {
        const char* pszName;
        CSelectTool* pTool;
        Qt::KeyboardModifiers mods;
        bool bDrag;
        double dZoom;
    } const cases[] = {
        {"selection tool, a click", &m_select, Qt::ControlModifier, false, 1.5},
        {"selection tool, a click with Alt", &m_select, Qt::ControlModifier | Qt::AltModifier, false,
         2.0 / 3.0},
        {"rectangle tool, a click", &rect, Qt::ControlModifier, false, 1.5},
        {"selection tool, a drag", &m_select, Qt::ControlModifier, true, 0},
    };
    // The dragged 200 x 150 pixels fill the window but for a margin of 2 per cent.
    const CDoublePoint client = m_pView->GetClientSizeTwips();
    const double dRectZoom = 0.98 * std::min(client.x / 4000, client.y / 3000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pScene->DeselectAll(false);
        m_pView->SetZoomAt(1.0, m_pView->GetStageCentre());
        m_host.m_pTool = c.pTool;
        CViewTool::s_bSpaceDown = true;
        if (c.bDrag)
        {
            Drag(Px(100, 100), Px(300, 250), c.mods);
        }
        else
        {
            Click(pt, c.mods);
        }
        CViewTool::s_bSpaceDown = false;
        EXPECT_NEAR(m_pView->GetZoom(), c.bDrag ? dRectZoom : c.dZoom, 1e-9);
        EXPECT_EQ(SelectedNames(), QStringList());
        EXPECT_EQ(NewStates(), 0);
        // The clicked point stays under the pointer; the rectangle's centre comes to the window's.
        const QPoint at = c.bDrag ? Px(200, 175) : pt;
        const CDoublePoint centre = m_pView->GetClientCentreTwips();
        const QPoint expected = c.bDrag ? QPoint(int(centre.x / 20), int(centre.y / 20)) : pt;
        EXPECT_NEAR(at.x(), expected.x(), 2);
        EXPECT_NEAR(at.y(), expected.y(), 2);
    }
}

// The zoom tool shows a magnifier: a plus, a minus with Alt, empty at the limit; the pan tool a hand.
TEST_F(StageToolsTest, ZoomAndPanCursors)
{
    CZoomTool zoom;
    CPanTool pan;
    CRectTool rect;
    const QPoint pt(30, 40); // client pixels
    struct
    {
        const char* pszName;
        CSelectTool* pTool;
        double dZoom;
        Qt::KeyboardModifiers mods;
        bool bSpace; // held: the temporary pan
        int nCursor;
    } const cases[] = {
        {"zoom in", &zoom, 1.0, Qt::NoModifier, false, 370},
        {"zoom out with Alt", &zoom, 1.0, Qt::AltModifier, false, 371},
        {"at the largest zoom", &zoom, CViewWnd::kMaxEditZoom, Qt::NoModifier, false, 369},
        {"at the smallest zoom with Alt", &zoom, CViewWnd::kMinZoom, Qt::AltModifier, false, 369},
        {"pan", &pan, 1.0, Qt::NoModifier, false, 330},
        {"selection tool with Space", &m_select, 1.0, Qt::NoModifier, true, 330},
        {"rectangle tool with Space", &rect, 1.0, Qt::NoModifier, true, 330},
        {"selection tool with Control and Space", &m_select, 1.0, Qt::ControlModifier, true, 370},
        {"the same with Alt", &m_select, 1.0, Qt::ControlModifier | Qt::AltModifier, true, 371},
        {"the same at the smallest zoom", &m_select, CViewWnd::kMinZoom,
         Qt::ControlModifier | Qt::AltModifier, true, 369},
        {"selection tool", &m_select, 1.0, Qt::NoModifier, false, 352},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pView->SetZoomAt(c.dZoom, CDoublePoint(1000, 1000));
        m_host.m_pTool = c.pTool;
        CViewTool::s_bSpaceDown = c.bSpace;
        Send(QEvent::MouseMove, pt + QPoint(1, 0), Qt::NoButton, c.mods);
        Send(QEvent::MouseMove, pt, Qt::NoButton, c.mods);
        EXPECT_EQ(m_pView->GetToolCursorId(), c.nCursor);
    }
    CViewTool::s_bSpaceDown = false;
}

TEST_F(StageToolsTest, StageHandlesResizeTheMovie)
{
    // Nothing selected: the bottom-right stage handle at (400, 300) dragged by (+40, +20).
    Drag(Px(400, 300), Px(440, 320));
    EXPECT_EQ(m_pDocObj->GetSettings().m_stageSize, CDoublePoint(440, 320));
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Resize movie"));
    // Dragging the left handle moves the content so that it keeps its place on the screen.
    const CDoublePoint a = Translation("A");
    const QPoint left = Px(0, 160);
    Drag(left, left + QPoint(-20, 0));
    EXPECT_EQ(m_pDocObj->GetSettings().m_stageSize, CDoublePoint(460, 320));
    EXPECT_NEAR(Translation("A").x - a.x, 400, 1e-6);
    // A resize that ends where it began leaves no step.
    const int nStates = m_doc.GetUndoStore()->GetCount();
    const QPoint corner = Px(460, 320);
    Send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, corner + QPoint(30, 30), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, corner, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, corner, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nStates);
}

// A drawing session: shapes drawn, one selected and turned, with the grid and a guide shown. The
// selection's handles appear in the highlight colour around the shape in the stage's picture. With
// BZ_STAGE_SHOTS naming a folder, each step's screen is saved there (run under Xvfb for a series).
TEST_F(StageToolsTest, DrawingSessionShowsHandlesAroundTheSelection)
{
    const QString strShots = qEnvironmentVariable("BZ_STAGE_SHOTS");
    int nShot = 0;
    auto shot = [&]()
    {
        m_pView->viewport()->repaint();
        QCoreApplication::processEvents();
        if (!strShots.isEmpty())
        {
            QPixmap pixmap = m_pView->screen() ? m_pView->screen()->grabWindow(0) : QPixmap();
            if (pixmap.isNull() || pixmap.toImage().allGray())
            {
                pixmap = m_pView->grab();
            }
            pixmap.save(QStringLiteral("%1/stage-%2.png").arg(strShots).arg(++nShot));
        }
    };
    m_pView->move(0, 0);
    m_pDocObj->EditSettings().m_bShowGrid = true;
    m_pDocObj->AddGuide(true, 60 * 20, false, true);
    m_pDocObj->AddGuide(false, 240 * 20, false, true);
    CRectTool rect;
    CEllipseTool ellipse;
    CLineTool line;
    m_host.m_pTool = &rect;
    Send(QEvent::MouseButtonPress, Px(40, 40), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(60, 60), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(80, 90), Qt::LeftButton, Qt::NoModifier);
    shot(); // the band mid-drag
    Send(QEvent::MouseButtonRelease, Px(80, 90), Qt::NoButton, Qt::NoModifier);
    m_host.m_pTool = &ellipse;
    Drag(Px(320, 30), Px(380, 80));
    m_host.m_pTool = &line;
    Drag(Px(40, 270), Px(360, 270), Qt::ShiftModifier);
    shot(); // three new shapes, the line selected
    m_host.m_pTool = &m_select;
    Click(Px(150, 130));
    shot(); // the rectangle A with its handles
    const QPoint from = Px(208, 92);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
    for (int i = 1; i <= 4; ++i)
    {
        const double a = -33.23 + 30.0 * i / 4, r = std::hypot(58, 38);
        Send(QEvent::MouseMove, Px(150 + r * std::cos(a * M_PI / 180), 130 + r * std::sin(a * M_PI / 180)),
             Qt::LeftButton, Qt::NoModifier);
    }
    shot(); // turning A
    Send(QEvent::MouseButtonRelease, from, Qt::NoButton, Qt::NoModifier);
    shot();
    QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    m_pView->viewport()->render(&image);
    // The handle squares of the turned rectangle are white squares drawn in the highlight colour.
    CDoublePoint h[8];
    CSelectTool::HandlePixels(m_pView.get(), Find("A"), h);
    const QColor clr = handles::HighlightColor();
    int nHandles = 0;
    for (const CDoublePoint& pt : h)
    {
        const QPoint c(int(std::lround(pt.x)), int(std::lround(pt.y)));
        bool bEdge = false;
        for (int i = 0; i < 81; ++i)
        {
            bEdge = bEdge || QColor(image.pixel(c + QPoint(i % 9 - 4, i / 9 - 4))) == clr;
        }
        nHandles += bEdge && QColor(image.pixel(c)) == QColor(Qt::white) ? 1 : 0;
    }
    EXPECT_GE(nHandles, 6);
}

// A drag step draws only the area it changed into the stage's picture; the result is the picture a
// whole new drawing gives.
TEST_F(StageToolsTest, DragStepsRedrawOnlyTheirAreaAndMatchAWholeDrawing)
{
    auto render = [this]()
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        return image;
    };
    Click(Px(150, 130));
    Send(QEvent::MouseButtonPress, Px(130, 120), Qt::LeftButton, Qt::NoModifier);
    render();
    const int nRenders = m_pView->GetRenderCount();
    Send(QEvent::MouseMove, Px(160, 140), Qt::LeftButton, Qt::NoModifier);
    const QImage partial = render();
    EXPECT_EQ(m_pView->GetRenderCount(), nRenders + 1);
    m_pView->InvalidateAll();
    const QImage whole = render();
    Send(QEvent::MouseButtonRelease, Px(160, 140), Qt::NoButton, Qt::NoModifier);
    int nDiffering = 0;
    for (int y = 0; y < whole.height(); ++y)
    {
        for (int x = 0; x < whole.width(); ++x)
        {
            nDiffering += partial.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(nDiffering, 0);
    EXPECT_NEAR(Translation("A").x, 180 * 20, 1e-6); // moved by (30, 20) from its centre at (150, 130)
}

TEST_F(StageToolsTest, GuidesAreDraggedAndDroppedOffTheStage)
{
    m_pDocObj->AddGuide(true, 60 * 20, false, true); // vertical, global, at x = 60
    Send(QEvent::MouseMove, Px(61, 250), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->GetToolCursorId(), 30980);
    Drag(Px(61, 250), Px(75, 260));
    ASSERT_EQ(m_pDocObj->GetGuideCount(true), 1);
    EXPECT_NEAR(m_pDocObj->GetGuide(0, true)->GetPosition(), 75 * 20, 20);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Dragging Global Guideline"));
    EXPECT_EQ(SelectedNames(), QStringList()); // the press on the guide selected nothing
    // Released left of the window: the guide goes.
    const QPoint at = Px(75, 250);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, at + QPoint(-20, 0), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, QPoint(-5, at.y()), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, QPoint(-5, at.y()), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pDocObj->GetGuideCount(true), 0);
    m_doc.Undo();
    EXPECT_EQ(m_pDocObj->GetGuideCount(true), 1);
}

// A guide of the scene dropped on the left or the top ruler goes in the drag's own step: one Undo puts it
// back where the drag began. A guide dragged back to where it was leaves no step.
TEST_F(StageToolsTest, ALocalGuideDroppedOffTheStageGoesInOneStep)
{
    struct
    {
        bool bVertical;
        QPoint drop;
    } const cases[] = {{true, QPoint(-5, 250)}, {true, QPoint(75, -5)}, {false, QPoint(300, -5)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.drop.x() + c.drop.y() * 1000);
        m_pDocObj->AddGuide(c.bVertical, 60 * 20, false, false);
        ASSERT_EQ(m_pDocObj->GetGuideCount(false), 1);
        const int nStates = m_doc.GetUndoStore()->GetCount();
        const QPoint at = c.bVertical ? Px(61, 250) : Px(300, 61);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseMove, at + QPoint(15, 15), Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseMove, c.drop, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, c.drop, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(m_pDocObj->GetGuideCount(false), 0);
        EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nStates + 1);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription().left(24),
                  QStringLiteral("Dragging Local Guideline"));
        m_doc.Undo();
        ASSERT_EQ(m_pDocObj->GetGuideCount(false), 1);
        EXPECT_DOUBLE_EQ(m_pDocObj->GetGuide(0, false)->GetPosition(), 60 * 20);
        m_pDocObj->RemoveAllGuides(false);
        m_doc.GetUndoStore()->Clear();
    }
    // Out and back: the guide stays, and no step is left.
    m_pDocObj->AddGuide(true, 60 * 20, false, false);
    const int nStates = m_doc.GetUndoStore()->GetCount();
    const QPoint at = Px(60, 250);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, at + QPoint(30, 0), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, at, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
    ASSERT_EQ(m_pDocObj->GetGuideCount(false), 1);
    EXPECT_DOUBLE_EQ(m_pDocObj->GetGuide(0, false)->GetPosition(), 60 * 20);
    EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nStates);
}

namespace
{
// The Edit Guide dialog answered at once: OK with a new position, or Cancel.
class CAnsweringGuideView : public IGuideCommandView
{
public:
    bool RunGuideDialog(CBrivoDoc*, SGuideDialog& dialog) override
    {
        m_asked = dialog;
        ++m_nRuns;
        dialog.dPosition = m_dAnswer;
        return m_bOk;
    }
    SGuideDialog m_asked;
    int m_nRuns = 0;
    double m_dAnswer = 75;
    bool m_bOk = true;
};
} // namespace

// A double click on a guide opens the Edit Guide dialog at the pointer with the guide's position in
// pixels; OK moves the guide as one step, Cancel leaves it.
TEST_F(StageToolsTest, ADoubleClickOnAGuideEditsIt)
{
    CAnsweringGuideView view;
    IGuideCommandView* pOld = SetGuideCommandView(&view);
    m_pDocObj->AddGuide(true, 60 * 20, false, true); // vertical, global, at x = 60
    for (const bool bOk : {false, true})
    {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        view.m_bOk = bOk;
        const int nStates = m_doc.GetUndoStore()->GetCount();
        DoubleClick(Px(61, 250));
        EXPECT_EQ(view.m_nRuns, bOk ? 2 : 1);
        EXPECT_TRUE(view.m_asked.bExisting);
        EXPECT_TRUE(view.m_asked.bAtPointer);
        EXPECT_FALSE(view.m_asked.bHorizontal);
        EXPECT_TRUE(view.m_asked.bAcrossScenes) << "the guide is the movie's";
        EXPECT_DOUBLE_EQ(view.m_asked.dPosition, 60);
        ASSERT_EQ(m_pDocObj->GetGuideCount(true), 1);
        EXPECT_DOUBLE_EQ(m_pDocObj->GetGuide(0, true)->GetPosition(), (bOk ? 75 : 60) * 20);
        EXPECT_EQ(m_doc.GetUndoStore()->GetCount(), nStates + (bOk ? 1 : 0));
    }
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Editing Guideline"));
    EXPECT_EQ(SelectedNames(), QStringList());
    SetGuideCommandView(pOld);
}

// The grid lies under the objects unless the movie puts it over them: a grid line through A shows only
// where A is not, at grid position 0.
TEST_F(StageToolsTest, TheGridIsDrawnUnderOrOverTheObjectsByTheGridPosition)
{
    CMovieSettings& s = m_pDocObj->EditSettings();
    s.m_bShowGrid = true;
    s.m_gridSpacing = CDoublePoint(20, 20);
    s.m_clrGrid = CColor(255, 0, 0, 255);
    for (const int nPosition : {0, 1})
    {
        SCOPED_TRACE(nPosition);
        s.m_nGridPosition = nPosition;
        m_pView->InvalidateAll();
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        // The grid line x = 120 crosses A (100..200 x 100..160) and the stage below it.
        int nOnA = 0, nBelowA = 0;
        for (int y = 0; y < 30; ++y)
        {
            const QPoint onA = Px(120, 115 + y), inA = Px(130, 115 + y);
            nOnA += image.pixel(onA) != image.pixel(inA) ? 1 : 0;
            const QPoint onStage = Px(120, 200 + y), inStage = Px(130, 200 + y);
            nBelowA += image.pixel(onStage) != image.pixel(inStage) ? 1 : 0;
        }
        EXPECT_GT(nBelowA, 0) << "the grid shows on the empty stage";
        if (nPosition == 0)
        {
            EXPECT_EQ(nOnA, 0) << "A covers the grid";
        }
        else
        {
            EXPECT_GT(nOnA, 0) << "the grid crosses A";
        }
    }
}

// With Snap to Guides on, the objects lying on a guide of the open timeline follow it when the selection
// tool drags it; without, they stay.
TEST_F(StageToolsTest, ObjectsOnADraggedGuideFollowItWhenSnappingToGuides)
{
    for (const bool bSnap : {true, false})
    {
        SCOPED_TRACE(bSnap ? "snapping to guides" : "not snapping");
        m_pDocObj->EditSettings().m_bSnapToGuides = bSnap;
        const double dLeft = Find("A")->GetBoundsInParent(0, false).left;
        m_pDocObj->AddGuide(true, dLeft, false, false); // vertical, on A's left edge
        ASSERT_EQ(m_pDocObj->GetGuideCount(false), 1);
        Drag(Px(dLeft / 20, 250), Px(dLeft / 20 + 30, 250));
        ASSERT_EQ(m_pDocObj->GetGuideCount(false), 1);
        EXPECT_NEAR(m_pDocObj->GetGuide(0, false)->GetPosition(), dLeft + 30 * 20, 20);
        EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription().left(24),
                  QStringLiteral("Dragging Local Guideline"));
        EXPECT_NEAR(Find("A")->GetBoundsInParent(0, false).left,
                    bSnap ? m_pDocObj->GetGuide(0, false)->GetPosition() : dLeft, 1e-6);
        EXPECT_NEAR(Find("B")->GetBoundsInParent(0, false).left, 250 * 20, 1e-6); // not on the guide
        EXPECT_EQ(m_pDocObj->GetGuideAttachmentCount(), 0); // forgotten when the drag ends
        m_doc.Undo();
        Refresh();
        EXPECT_NEAR(Find("A")->GetBoundsInParent(0, false).left, dLeft, 1e-6);
        m_pDocObj->RemoveAllGuides(false);
    }
}

namespace
{
// Whether a pixel of the colour lies within nRadius pixels of pt.
bool ColourNear(const QImage& image, const QPoint& pt, const QColor& clr, int nRadius)
{
    for (int dy = -nRadius; dy <= nRadius; ++dy)
    {
        for (int dx = -nRadius; dx <= nRadius; ++dx)
        {
            if (image.pixelColor(pt.x() + dx, pt.y() + dy).rgb() == clr.rgb())
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

// "Show shape outlines when selected": a selected shape shows its own contours in its handle colour before
// a drag, besides its box; with the option off only the box and its handles show.
TEST_F(StageToolsTest, SelectedShapesShowTheirOutlinesAsTheOptionSays)
{
    CSymbolObj* pOval = m_pScene->AddOvalShape(320 * 20, 220 * 20, 380 * 20, 280 * 20, false, false);
    m_pScene->SelectOnlyChild(pOval);
    // On the circle at 45 degrees, away from the box and its handles.
    const QPoint onContour = Px(350 + 30 * M_SQRT1_2, 250 - 30 * M_SQRT1_2);
    const QPoint boxEdge = Px(350 - 15, 220);
    auto render = [this]
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        return image;
    };
    for (const bool bOn : {true, false})
    {
        SCOPED_TRACE(bOn ? "outlines shown" : "outlines not shown");
        SetOption(OPT_SHOW_OUTLINES, bOn ? 1 : 0);
        const QImage image = render();
        EXPECT_EQ(ColourNear(image, onContour, handles::HighlightColor(), 1), bOn);
        EXPECT_TRUE(ColourNear(image, boxEdge, handles::HighlightColor(), 0)) << "the box shows either way";
    }
    SetOption(OPT_SHOW_OUTLINES, OptionDefault(OPT_SHOW_OUTLINES));
}

// While component authoring is allowed, the component the Author Component panel edits is outlined in the
// "Component Authoring" colour, 3 pixels wide: a scene by the stage's edges, a movie clip by its box.
TEST_F(StageToolsTest, TheComponentBeingAuthoredIsOutlinedInItsColour)
{
    const QColor authoring(0x12, 0x34, 0x56);
    SetOption(OPT_AC_COLOR, 0x563412);
    doccmd::SetAllowComponentAuthoringOption(true);
    auto render = [this]
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        m_pView->viewport()->render(&image);
        return image;
    };
    struct SCase
    {
        const char* pszName;
        CBrivoObj* pAuthored;
        QPoint ptEdge;
    };
    const SCase aCases[] = {
        {"the scene", m_pScene, Px(100, 0)},
        {"an object of the scene", Find("B"), Px(275, 100)},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_host.m_pAuthored = c.pAuthored;
        const QImage image = render();
        EXPECT_TRUE(ColourNear(image, c.ptEdge, authoring, 0));
        EXPECT_TRUE(ColourNear(image, c.ptEdge + QPoint(0, 1), authoring, 0)) << "3 pixels wide";
        EXPECT_TRUE(ColourNear(image, c.ptEdge - QPoint(0, 1), authoring, 0)) << "3 pixels wide";
        EXPECT_FALSE(ColourNear(image, c.ptEdge + QPoint(0, 20), authoring, 2));
        doccmd::SetAllowComponentAuthoringOption(false);
        EXPECT_FALSE(ColourNear(render(), c.ptEdge, authoring, 1)) << "not while authoring is not allowed";
        doccmd::SetAllowComponentAuthoringOption(true);
    }
    m_host.m_pAuthored = nullptr;
    EXPECT_FALSE(ColourNear(render(), Px(100, 0), authoring, 1)) << "nothing authored";
    doccmd::SetAllowComponentAuthoringOption(false);
    SetOption(OPT_AC_COLOR, OptionDefault(OPT_AC_COLOR));
}
