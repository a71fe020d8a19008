// Editing the points of shapes on the stage: the handles of auto shapes (the count of a star or a
// polygon stepped by a press or its menu, the other handles dragged within their limits), the slice of
// the point menu, the partner tangent at smooth and symmetrical vertices, and the box handles that
// reshape mode leaves out.
#include <cmath>

#include <QImage>
#include <QTest>

#include "StageToolsFixture.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "shapes/object/NewAutoShape.h"
#include "stage/ui/ShapeTool.h"

namespace
{
constexpr int kReshape = 33068;
constexpr int kSelectionMode = 33070;
constexpr int kSlice = 33047;
constexpr int kCusp = 33016;
constexpr int kSharpen = 33017;
constexpr int kSmooth = 33018;
constexpr int kSymmetrical = 33019;
constexpr int kCubic = 33044;
constexpr int kIncrease = 33739;
constexpr int kDecrease = 33740;

// What the point menus choose in these tests, and what they offered.
int s_nChoice = 0;
QList<QPair<int, QString>> s_aOffered;
QList<int> s_aGreyed;
int s_nMenus = 0;
// Chooses even a greyed command, which the menu on the screen would not let through.
int Choose(CViewWnd*, const QList<QPair<int, QString>>& aItems, int, const QList<int>& aDisabled,
           const QPoint&)
{
    ++s_nMenus;
    s_aOffered = aItems;
    s_aGreyed = aDisabled;
    return s_nChoice;
}

double Degrees(const CDoublePoint& d)
{
    return std::atan2(d.y, d.x) * 180.0 / M_PI;
}

// Into (-180, 180].
double Turn(double a)
{
    while (a > 180)
    {
        a -= 360;
    }
    while (a <= -180)
    {
        a += 360;
    }
    return a;
}

class ReshapeEditsTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        m_pOldChooser = CSelectTool::SetCommandChooser(Choose);
        s_nChoice = 0;
        s_aOffered.clear();
        s_aGreyed.clear();
    }
    void TearDown() override
    {
        CSelectTool::SetCommandChooser(m_pOldChooser);
        m_select.SetModeByCommand(m_pDocObj, kSelectionMode);
        StageToolsTest::TearDown();
    }
    // An auto shape dragged out over a box of model pixels, selected.
    CGraphicObj* AddAuto(int nKind, int l, int t, int r, int b)
    {
        CGraphicObj* p = AddAutoShape(m_pScene, QPoint(l * 20, t * 20), QPoint(r * 20, b * 20), nKind);
        m_pScene->SelectOnlyChild(p);
        m_nStates = m_doc.GetUndoStore()->GetCount();
        return p;
    }
    static std::vector<CShapeRecord*> Records(CGraphicObj* p)
    {
        const auto& list = p->GetShapeCore().GetFirstLayer()->GetRecords();
        return std::vector<CShapeRecord*>(list.begin(), list.end());
    }
    // A record's point in model pixels.
    static CDoublePoint At(CGraphicObj* pShape, const CShapeRecord* pRecord, int i = 0)
    {
        const CMatrix3 g = pShape->GetShapeCore().GetEffectiveGeometryMatrix();
        const CDoublePoint own = g.TransformPointProjective(pRecord->GetPoint(i));
        return pShape->GetWorldMatrix(false).TransformPoint(own) / 20;
    }
    // The vertices of the first layer in model pixels, rounded (a closed contour's start once).
    static std::vector<QPoint> Vertices(CGraphicObj* pShape)
    {
        std::vector<QPoint> a;
        for (CShapeRecord* p : Records(pShape))
        {
            const CDoublePoint q = At(pShape, p);
            if (p->IsEdge() || a.empty())
            {
                a.emplace_back(RoundToInt(q.x), RoundToInt(q.y));
            }
        }
        if (a.size() > 1 && a.front() == a.back())
        {
            a.pop_back();
        }
        return a;
    }
    void RightClick(const QPoint& pt)
    {
        bztest::SendMouse(m_pView->viewport(), QEvent::MouseButtonPress, pt, Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        bztest::SendMouse(m_pView->viewport(), QEvent::MouseButtonRelease, pt, Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
    }
    int CursorAt(const QPoint& pt)
    {
        Send(QEvent::MouseMove, pt, Qt::NoButton, Qt::NoModifier);
        return m_pView->GetToolCursorId();
    }
    QPoint PxOf(const CDoublePoint& pixels) { return Px(pixels.x, pixels.y); }

    CSelectTool::PFN_CHOOSE_COMMAND m_pOldChooser = nullptr;
};
} // namespace

// A star's count is a round handle: its cursor is the counter's, a click adds a point and an Alt-click
// takes one away (each one undo step), never below three; the inner points stay halfway between the
// outer ones. Its menu steps it the same way, and a menu closed without a choice leaves it alone. The
// star's other handles offer the special-handle cursor.
TEST_F(ReshapeEditsTest, AStarsCountIsSteppedByClicksAndItsMenu)
{
    CGraphicObj* pStar = AddAuto(4, 100, 100, 200, 200);
    ASSERT_EQ(pStar->GetAutoShapeCount(), 5);
    std::vector<CShapeRecord*> r = Records(pStar);
    ASSERT_EQ(r.size(), 5u);
    const QPoint centre = PxOf(At(pStar, r[2]));
    auto innerSteps = [&]
    {
        const CDoublePoint c = At(pStar, r[2]);
        const double d = Turn(Degrees(At(pStar, r[4]) - c) - Degrees(At(pStar, r[3]) - c));
        return d * pStar->GetAutoShapeCount() / 360.0;
    };
    EXPECT_NEAR(innerSteps(), 0.5, 0.02);
    Send(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoModifier);
    Shot(QStringLiteral("stage15-1-star-counter-handle"));
    for (int nMode : {kSelectionMode, kReshape})
    {
        m_select.SetModeByCommand(m_pDocObj, nMode);
        EXPECT_EQ(CursorAt(centre), 338) << nMode;
        EXPECT_EQ(CursorAt(PxOf(At(pStar, r[3]))), 332) << nMode;
        EXPECT_EQ(CursorAt(PxOf(At(pStar, r[4]))), 332) << nMode;
    }
    m_select.SetModeByCommand(m_pDocObj, kSelectionMode);

    struct SStep
    {
        Qt::KeyboardModifiers mods;
        int nCount;
        int nSteps; // undo steps made
    };
    const SStep aSteps[] = {{Qt::NoModifier, 6, 1},  {Qt::AltModifier, 5, 1}, {Qt::AltModifier, 4, 1},
                            {Qt::AltModifier, 3, 1}, {Qt::AltModifier, 3, 0}, {Qt::NoModifier, 4, 1}};
    for (const SStep& s : aSteps)
    {
        SCOPED_TRACE(s.nCount);
        m_nStates = m_doc.GetUndoStore()->GetCount();
        Click(centre, s.mods);
        EXPECT_EQ(pStar->GetAutoShapeCount(), s.nCount);
        EXPECT_EQ(NewStates(), s.nSteps);
        EXPECT_NEAR(innerSteps(), 0.5, 0.02);
        EXPECT_EQ(SelectedNames().size(), 1);
    }

    // The menu: up, down, and closed without a choice.
    for (const auto& [nChoice, nCount] : {std::pair{kIncrease, 5}, {kDecrease, 4}, {0, 4}})
    {
        s_nChoice = nChoice;
        m_nStates = m_doc.GetUndoStore()->GetCount();
        RightClick(centre);
        ASSERT_EQ(s_aOffered.size(), 2);
        EXPECT_EQ(s_aOffered[0].second, QStringLiteral("&Increase (Click)"));
        EXPECT_EQ(s_aOffered[1].second, QStringLiteral("&Decrease (Alt+Click)"));
        EXPECT_EQ(pStar->GetAutoShapeCount(), nCount);
        EXPECT_EQ(NewStates(), nChoice ? 1 : 0);
    }
}

// A polygon's count steps like a star's; a drag of its corner handle with Shift turns it to a whole
// multiple of 45 degrees about the centre, one undo step. A star's outer point takes its inner point
// round with it, and the inner point lands on a whole number of half steps from the outer one.
TEST_F(ReshapeEditsTest, AutoShapeHandlesAreDraggedWithinTheirKinds)
{
    CGraphicObj* pPolygon = AddAuto(5, 100, 100, 200, 200);
    std::vector<CShapeRecord*> r = Records(pPolygon);
    ASSERT_EQ(r.size(), 4u);
    Click(PxOf(At(pPolygon, r[2])));
    EXPECT_EQ(pPolygon->GetAutoShapeCount(), 6);
    const CDoublePoint c = At(pPolygon, r[2]);
    // From straight up to a little past 45 degrees to the right of it, with Shift.
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Drag(PxOf(At(pPolygon, r[3])), PxOf(c + CDoublePoint(40, -34)), Qt::ShiftModifier);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_NEAR(Degrees(At(pPolygon, r[3]) - c), -45, 0.5);
    EXPECT_NEAR((At(pPolygon, r[3]) - c).GetLength(), 50, 0.5); // still on the ellipse
    EXPECT_EQ(pPolygon->GetAutoShapeCount(), 6);

    CGraphicObj* pStar = AddAuto(4, 250, 200, 350, 300);
    r = Records(pStar);
    const CDoublePoint sc = At(pStar, r[2]);
    const double dInnerBefore = Degrees(At(pStar, r[4]) - sc);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    // The outer point a quarter turn to the right (from straight up): the inner one turns along.
    Drag(PxOf(At(pStar, r[3])), PxOf(sc + CDoublePoint(50, 0)));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_NEAR(Degrees(At(pStar, r[3]) - sc), 0, 1);
    EXPECT_NEAR(Turn(Degrees(At(pStar, r[4]) - sc) - dInnerBefore), 90, 1.5);
    // The inner point dragged to 20 degrees past the outer one snaps to 36 (half of 72).
    const double dRadius = (At(pStar, r[4]) - sc).GetLength();
    const double a = 20 * M_PI / 180;
    Drag(PxOf(At(pStar, r[4])), PxOf(sc + CDoublePoint(std::cos(a), std::sin(a)) * dRadius));
    EXPECT_NEAR(Turn(Degrees(At(pStar, r[4]) - sc) - Degrees(At(pStar, r[3]) - sc)), 36, 1.5);
    Shot(QStringLiteral("stage15-2-auto-shape-handles-dragged"));
}

// Slice: a vertex chosen, then another; the outline between them goes and a straight edge joins
// them, one undo step. A point on an edge becomes a vertex first. A grey line follows the pointer
// meanwhile; another command of the menu, or a press, abandons the slice.
TEST_F(ReshapeEditsTest, SliceCutsTheOutlineBetweenTwoPoints)
{
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    auto* pA = DynamicDowncast<CGraphicObj>(Find("A"));
    const std::vector<QPoint> before = Vertices(pA);
    ASSERT_EQ(before.size(), 4u);

    // Vertex to vertex, across a corner: that corner goes.
    s_nChoice = kSlice;
    m_nStates = m_doc.GetUndoStore()->GetCount();
    RightClick(Px(100, 100));
    ASSERT_FALSE(s_aOffered.isEmpty());
    EXPECT_EQ(s_aOffered.back().first, kSlice);
    EXPECT_EQ(s_aOffered.back().second, QStringLiteral("S&lice"));
    EXPECT_TRUE(m_select.IsSlicePending());
    EXPECT_EQ(NewStates(), 0);
    Send(QEvent::MouseMove, Px(180, 150), Qt::NoButton, Qt::NoModifier);
    const QImage shown = m_pView->viewport()->grab().toImage();
    const QPoint mid = Px(140, 125);
    bool bGrey = false;
    for (int dy = -1; dy <= 1; ++dy)
    {
        bGrey = bGrey || QColor(shown.pixel(mid + QPoint(0, dy))) == QColor(128, 128, 128);
    }
    EXPECT_TRUE(bGrey);
    Shot(QStringLiteral("stage15-3-slice-line"));
    RightClick(Px(200, 160));
    EXPECT_FALSE(m_select.IsSlicePending());
    EXPECT_EQ(NewStates(), 1);
    std::vector<QPoint> after = Vertices(pA);
    std::sort(after.begin(), after.end(),
              [](const QPoint& a, const QPoint& b)
              { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); });
    EXPECT_EQ(after, (std::vector<QPoint>{{100, 100}, {100, 160}, {200, 160}}));
    Shot(QStringLiteral("stage15-4-sliced"));

    // From the middle of B's top edge to its far corner: the top edge's far half goes.
    Click(Px(275, 150));
    ASSERT_EQ(SelectedNames(), QStringList{"B"});
    auto* pB = DynamicDowncast<CGraphicObj>(Find("B"));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    RightClick(Px(275, 100));
    EXPECT_TRUE(m_select.IsSlicePending());
    RightClick(Px(300, 200));
    EXPECT_FALSE(m_select.IsSlicePending());
    EXPECT_EQ(NewStates(), 2); // the new vertex, then the cut
    after = Vertices(pB);
    EXPECT_EQ(after.size(), 4u);
    EXPECT_NE(std::find(after.begin(), after.end(), QPoint(275, 100)), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), QPoint(300, 100)), after.end());
    // Undo takes the cut back and leaves the new vertex.
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Vertices(DynamicDowncast<CGraphicObj>(Find("B"))).size(), 5u);
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});

    // Abandoned by another command and by a press.
    RightClick(Px(100, 100));
    ASSERT_TRUE(m_select.IsSlicePending());
    s_nChoice = kCusp;
    RightClick(Px(100, 160));
    EXPECT_FALSE(m_select.IsSlicePending());
    s_nChoice = kSlice;
    RightClick(Px(100, 100));
    ASSERT_TRUE(m_select.IsSlicePending());
    Click(Px(150, 130));
    EXPECT_FALSE(m_select.IsSlicePending());
}

// The vertex menu greys the kinds a vertex cannot take: smooth and symmetrical without an edge on
// each side, sharpen without a curved edge at the vertex (at a closed outline's start that includes
// its closing edge). A greyed command changes nothing and records nothing.
TEST_F(ReshapeEditsTest, TheVertexMenuGreysWhatTheVertexCannotTake)
{
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    auto* pA = DynamicDowncast<CGraphicObj>(Find("A"));
    std::vector<CShapeRecord*> records = Records(pA);
    ASSERT_GE(records.size(), 5u);
    ASSERT_FALSE(records.front()->IsEdge());
    const QPoint start = PxOf(At(pA, records.front()));
    const QPoint closingMiddle = PxOf((At(pA, records[records.size() - 2]) + At(pA, records.back())) / 2);

    m_nStates = m_doc.GetUndoStore()->GetCount();
    s_nChoice = kSharpen;
    RightClick(start);
    ASSERT_FALSE(s_aOffered.isEmpty());
    EXPECT_EQ(s_aGreyed, QList<int>{kSharpen}) << "a corner between straight edges";
    EXPECT_EQ(NewStates(), 0);

    s_nChoice = kCubic;
    RightClick(closingMiddle);
    ASSERT_EQ(NewStates(), 1);
    ASSERT_TRUE(Records(pA).back()->IsCubic());
    s_nChoice = kSharpen;
    RightClick(start);
    EXPECT_TRUE(s_aGreyed.isEmpty()) << "the closing edge is curved";
    EXPECT_EQ(NewStates(), 2);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Make sharp for A"));
    EXPECT_TRUE(Records(pA).back()->IsStraight());

    // The end of an open line has one edge only.
    CLineTool line;
    UseTool(&line);
    Drag(Px(30, 250), Px(90, 250));
    UseTool(&m_select);
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    for (int nCommand : {kSmooth, kSymmetrical, kSharpen})
    {
        SCOPED_TRACE(nCommand);
        m_nStates = m_doc.GetUndoStore()->GetCount();
        s_nChoice = nCommand;
        RightClick(Px(90, 250));
        ASSERT_FALSE(s_aOffered.isEmpty());
        EXPECT_EQ(s_aGreyed, (QList<int>{kSmooth, kSymmetrical, kSharpen}));
        EXPECT_EQ(NewStates(), 0);
    }
}

// Through the window system a right click asks for the context menu with its press. On a point of a
// shape being reshaped the point menu opens instead, once; elsewhere the stage's menu opens, and the
// release after it adds nothing.
TEST_F(ReshapeEditsTest, ARealRightClickOnAPointOpensThePointMenuOnly)
{
    m_select.SetModeByCommand(m_pDocObj, kReshape);
    Click(Px(150, 130));
    ASSERT_EQ(SelectedNames(), QStringList{"A"});
    QWindow* pWindow = m_pView->windowHandle();
    ASSERT_NE(pWindow, nullptr);
    auto rightClick = [&](const QPoint& pt)
    {
        const QPoint at = m_pView->viewport()->mapTo(m_pView.get(), pt);
        QTest::mousePress(pWindow, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(pWindow, Qt::RightButton, Qt::NoModifier, at);
    };
    m_host.m_nMenuId = 0;
    s_nMenus = 0;
    s_nChoice = 0;
    rightClick(Px(200, 160));
    EXPECT_EQ(s_nMenus, 1);
    EXPECT_EQ(s_aOffered.value(0).first, kCusp) << "the vertex menu";
    EXPECT_EQ(m_host.m_nMenuId, 0) << "no context menu after the point menu";

    s_nMenus = 0;
    rightClick(Px(350, 250)); // empty stage
    EXPECT_EQ(s_nMenus, 0);
    EXPECT_EQ(m_host.m_nMenuId, 9095);
}

// Dragging a control point next to a smooth vertex turns the opposite one to the exact opposite
// direction at its own length; at a symmetrical vertex the opposite one mirrors it; with Alt the
// dragged one moves alone and the vertex becomes a cusp. One undo step each.
TEST_F(ReshapeEditsTest, TheTangentAcrossASmoothVertexFollows)
{
    struct SCase
    {
        int nKind;
        Qt::KeyboardModifiers mods;
        int nKindAfter;
        bool bPartnerMoves;
        bool bMirror;
    };
    const SCase aCases[] = {{VERTEX_SMOOTH, Qt::NoModifier, VERTEX_SMOOTH, true, false},
                            {VERTEX_SYMMETRICAL, Qt::NoModifier, VERTEX_SYMMETRICAL, true, true},
                            {VERTEX_SMOOTH, Qt::AltModifier, VERTEX_CUSP, false, false}};
    int nRow = 0;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(nRow);
        const int y = 20 + 70 * nRow++;
        auto* pOval = DynamicDowncast<CGraphicObj>(
            m_pScene->AddOvalShape(20 * 20, y * 20, 80 * 20, (y + 60) * 20, false, false));
        pOval->GetShapeCore().GetFirstLayer()->MakeQuadraticsCubic();
        std::vector<CShapeRecord*> r = Records(pOval);
        // The second edge's end vertex, between two cubic edges.
        CEdge* pIn = nullptr;
        int nEdges = 0;
        for (CShapeRecord* p : r)
        {
            if (p->IsEdge() && ++nEdges == 2)
            {
                pIn = static_cast<CEdge*>(p);
            }
        }
        ASSERT_NE(pIn, nullptr);
        ASSERT_TRUE(pIn->IsCubic());
        auto* pOut = static_cast<CEdge*>(pIn->GetNextOnContour());
        ASSERT_TRUE(pOut && pOut->IsCubic());
        pIn->SetVertexType(c.nKind, false);
        m_select.SetModeByCommand(m_pDocObj, kReshape);
        m_pScene->SelectOnlyChild(pOval);
        Click(PxOf(At(pOval, pIn)));
        ASSERT_TRUE(pIn->IsSelected());
        const CDoublePoint v = At(pOval, pIn);
        const CDoublePoint partnerBefore = At(pOval, pOut, 1);
        // The handle across the vertex shows beside the selected vertex, with the one on its own side.
        const QImage shown = m_pView->viewport()->grab().toImage();
        for (const CDoublePoint& h : {At(pOval, pIn, 2), partnerBefore})
        {
            EXPECT_EQ(QColor(shown.pixel(PxOf(h) + QPoint(3, 0))), QColor(79, 128, 255));
        }
        const CDoublePoint grabbed = At(pOval, pIn, 2);
        ASSERT_GT((grabbed - v).GetLength(), 6);
        m_nStates = m_doc.GetUndoStore()->GetCount();
        const CDoublePoint to = grabbed + CDoublePoint(-6, 9);
        Drag(PxOf(grabbed), PxOf(to), c.mods);
        EXPECT_EQ(NewStates(), 1);
        EXPECT_EQ(pIn->GetVertexType(), c.nKindAfter);
        const CDoublePoint moved = At(pOval, pIn, 2);
        EXPECT_NEAR(moved.x, RoundToInt(to.x), 1.0);
        EXPECT_NEAR(moved.y, RoundToInt(to.y), 1.0);
        const CDoublePoint partner = At(pOval, pOut, 1);
        if (!c.bPartnerMoves)
        {
            EXPECT_NEAR(partner.GetDistance(partnerBefore), 0, 0.1);
            continue;
        }
        // On the line through the vertex, on the other side.
        const double dTurn = Turn(Degrees(partner - v) - Degrees(moved - v));
        EXPECT_NEAR(std::fabs(dTurn), 180, 1.0);
        const double dExpected = c.bMirror ? (moved - v).GetLength() : (partnerBefore - v).GetLength();
        EXPECT_NEAR((partner - v).GetLength(), dExpected, 0.2);
        if (nRow == 1)
        {
            Shot(QStringLiteral("stage15-5-smooth-tangents"));
        }
    }
}

// Reshape mode shows a plain shape's points and no box; its box corner is no handle there (no resize
// cursor, and a drag from it resizes nothing). An auto shape keeps its box and shows its own handles.
TEST_F(ReshapeEditsTest, ReshapeModeLeavesOutTheBoxOfAShapeItReshapes)
{
    auto* pOval = DynamicDowncast<CGraphicObj>(
        m_pScene->AddOvalShape(100 * 20, 200 * 20, 180 * 20, 260 * 20, false, false));
    m_pScene->SelectOnlyChild(pOval);
    const QPoint corner = Px(100, 200);
    const QColor highlight(79, 128, 255);
    auto pixelAtCorner = [&]
    { return QColor(m_pView->viewport()->grab().toImage().pixel(corner + QPoint(3, 0))); };
    // Selection mode: a square handle on the corner, with a resize cursor.
    EXPECT_EQ(pixelAtCorner(), highlight);
    Send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(m_pView->viewport()->cursor().shape(), Qt::SizeFDiagCursor);

    m_select.SetModeByCommand(m_pDocObj, kReshape);
    EXPECT_NE(pixelAtCorner(), highlight);
    Send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoModifier);
    EXPECT_NE(m_pView->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    const CMatrix3 before = pOval->GetMatrix();
    Drag(corner, corner + QPoint(-20, -20));
    const CMatrix3 after = pOval->GetMatrix();
    EXPECT_NEAR(after.GetScales().x, before.GetScales().x, 1e-9);
    EXPECT_NEAR(after.GetScales().y, before.GetScales().y, 1e-9);

    // An auto shape is no plain shape: its box shows in reshape mode too, and its handles (green).
    CGraphicObj* pStar = AddAuto(4, 250, 40, 350, 140);
    (void)pStar;
    const QImage shown = m_pView->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(Px(250, 40) + QPoint(3, 0))), highlight);
    EXPECT_EQ(QColor(shown.pixel(Px(300, 90))), QColor(79, 255, 79));
    Shot(QStringLiteral("stage15-6-reshape-mode-boxes"));
}

// A component's custom handles: a click on one with a counter steps it (Alt-click down), its menu
// steps it too; a handle without a counter is dragged, moving the handle and not the object. One undo
// step each.
TEST_F(ReshapeEditsTest, CustomHandlesCountAndMove)
{
    CSymbolObj* pB = Find("B");
    // Both inside the object's own box, where handles are kept.
    const CDoubleRect rc = pB->GetBounds(0, true, false);
    const CDoublePoint size(rc.right - rc.left, rc.bottom - rc.top);
    pB->AddHandle(QStringLiteral("count"), CDoublePoint(rc.left + size.x / 5, rc.top + size.y / 5), 0, 5);
    pB->AddHandle(QStringLiteral("plain"), CDoublePoint(rc.left + size.x * 0.8, rc.top + size.y * 0.8), 0,
                  -2147483647 - 1);
    Click(Px(275, 150));
    ASSERT_EQ(SelectedNames(), QStringList{"B"});
    auto pixelOf = [&](int i)
    {
        const CDoublePoint q = pB->GetWorldMatrix(false).TransformPoint(pB->GetHandlePoint(i, false)) / 20;
        return Px(q.x, q.y);
    };
    const QPoint count = pixelOf(0);
    struct SStep
    {
        Qt::KeyboardModifiers mods;
        int nValue;
    };
    for (const SStep& s : {SStep{Qt::NoModifier, 6}, SStep{Qt::AltModifier, 5}, SStep{Qt::AltModifier, 4}})
    {
        m_nStates = m_doc.GetUndoStore()->GetCount();
        Click(count, s.mods);
        EXPECT_EQ(pB->GetHandleCounter(0), s.nValue);
        EXPECT_EQ(NewStates(), 1);
    }
    s_nChoice = kIncrease;
    RightClick(count);
    EXPECT_EQ(s_aOffered.size(), 2);
    EXPECT_EQ(pB->GetHandleCounter(0), 5);

    const CMatrix3 matrix = pB->GetMatrix();
    const CDoublePoint plainBefore = pB->GetHandlePoint(1, false);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Click(pixelOf(1));
    EXPECT_EQ(NewStates(), 0);
    Drag(pixelOf(1), pixelOf(1) + QPoint(-10, 0));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_NEAR(pB->GetHandlePoint(1, false).x - plainBefore.x, -200, 1);
    EXPECT_NEAR(pB->GetHandlePoint(1, false).y - plainBefore.y, 0, 1);
    EXPECT_TRUE(pB->GetMatrix().GetTranslation().GetDistance(matrix.GetTranslation()) < 1e-6);
    EXPECT_EQ(pB->GetHandleCounter(0), 5);
}
