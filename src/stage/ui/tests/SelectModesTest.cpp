// The selection tool's group transform, perspective corners, fill frames and point drags, driven by
// mouse events on a stage window, with matrices and points worked out by hand.
#include <QBuffer>

#include "StageToolsFixture.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "stage/GroupTransform.h"

namespace
{
// Two outline-free rectangles, C (100..200 x 100..200 pixels) and D (250..300 x 100..150), whose
// boxes are exactly their edges.
class SelectModesTest : public StageToolsTest
{
public:
    void SetUp() override
    {
        StageToolsTest::SetUp();
        m_pScene->DeleteAllChildren();
        AddPlain("C", 100, 100, 200, 200);
        AddPlain("D", 250, 100, 300, 150);
        m_pScene->DeselectAll(false);
        m_nStates = m_doc.GetUndoStore()->GetCount();
        GroupTransformState::Get().SetTransformAsGroup(true);
    }
    void TearDown() override
    {
        m_select.SetModeByCommand(m_pDocObj, 33070);
        GroupTransformState::Get().EndGroupTransform(false);
        StageToolsTest::TearDown();
    }
    CSymbolObj* AddPlain(const QString& strName, int l, int t, int r, int b)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(l * 20, t * 20, r * 20, b * 20, false, true);
        p->SetNameRaw(strName);
        return p;
    }
    CGraphicObj* Shape(const QString& strName) { return DynamicDowncast<CGraphicObj>(Find(strName)); }
    // Selects C and D and turns them as one group a quarter turn about its centre (200, 150), from
    // just outside its top-right corner, with Shift.
    void TurnGroupAQuarter()
    {
        m_pScene->DeselectAll(false);
        Click(Px(150, 150));
        Click(Px(280, 120), Qt::ShiftModifier);
        const double r = std::hypot(108, 58);
        const double a0 = std::atan2(-58, 108) * 180 / M_PI;
        Send(QEvent::MouseButtonPress, Px(308, 92), Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(m_select.GetHotHandle(), 1);
        EXPECT_TRUE(GroupTransformState::Get().IsGroup(m_select.GetHotObject()));
        for (int i = 1; i <= 8; ++i)
        {
            const double a = (a0 + 90.0 * i / 8) * M_PI / 180;
            Send(QEvent::MouseMove, Px(200 + r * std::cos(a), 150 + r * std::sin(a)), Qt::LeftButton,
                 Qt::ShiftModifier);
        }
        Send(QEvent::MouseButtonRelease, Px(200 + 58, 150 + 108), Qt::NoButton, Qt::ShiftModifier);
    }
    // The object's box on the stage, in pixels.
    QRectF Box(const QString& strName)
    {
        const CDoubleRect rc = Find(strName)->GetStageBounds(0, false, false);
        return QRectF(QPointF(rc.left / 20, rc.top / 20), QPointF(rc.right / 20, rc.bottom / 20));
    }
    // A stage point in twips of an own point of a shape.
    CDoublePoint Stage(CSymbolObj* p, const CDoublePoint& own)
    {
        return p->GetWorldMatrix(false).TransformPoint(own);
    }
};

void ExpectBox(const QRectF& box, double l, double t, double r, double b, double dTolerance = 0.06)
{
    EXPECT_NEAR(box.left(), l, dTolerance);
    EXPECT_NEAR(box.top(), t, dTolerance);
    EXPECT_NEAR(box.right(), r, dTolerance);
    EXPECT_NEAR(box.bottom(), b, dTolerance);
}

void ExpectNear(const CDoublePoint& p, double x, double y, double dTolerance)
{
    EXPECT_NEAR(p.x, x, dTolerance);
    EXPECT_NEAR(p.y, y, dTolerance);
}
} // namespace

TEST_F(SelectModesTest, ASelectionOfTwoIsResizedAndTurnedAsOneGroup)
{
    Click(Px(150, 150));
    Click(Px(280, 120), Qt::ShiftModifier);
    ASSERT_EQ(SelectedNames(), (QStringList{"C", "D"}));
    const bztest::Bytes before = Saved();
    // The group spans 100..300 x 100..200; its bottom-right handle dragged from (300, 200) to
    // (400, 250) scales everything by 1.5 about the top-left corner (100, 100).
    Drag(Px(300, 200), Px(400, 250));
    ExpectBox(Box("C"), 100, 100, 250, 250);
    ExpectBox(Box("D"), 325, 100, 400, 175);
    ExpectMatrix(Find("C")->GetMatrix(), 1.5, 0, 0, 1.5, 175 * 20, 175 * 20);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Drag handle within for ") + m_pScene->GetInstanceName());
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Saved(), before);
    ExpectBox(Box("C"), 100, 100, 200, 200);

    // A quarter turn of the group about its centre (200, 150), from just outside its top-right
    // corner: C's centre (150, 150) goes to (200, 100), D's (275, 125) to (225, 225).
    TurnGroupAQuarter();
    EXPECT_NEAR(Find("C")->GetMatrix().GetAngles().x, 90, 1e-6);
    EXPECT_NEAR(Find("D")->GetMatrix().GetAngles().x, 90, 1e-6);
    ExpectNear(Find("C")->GetMatrix().GetTranslation(), 200 * 20, 100 * 20, 1e-6);
    ExpectNear(Find("D")->GetMatrix().GetTranslation(), 225 * 20, 225 * 20, 1e-6);
    EXPECT_EQ(NewStates(), 1);
}

// The turned group (150..250 x 50..250 on the stage) stretched by its bottom middle handle from
// (200, 250) to (200, 350): 1.5 times along the stage's y about its top edge at y 50. C's centre
// (200, 100) goes to (200, 125) and D's (225, 225) to (225, 312.5); each keeps its quarter turn with
// its own x axis, which now runs down the stage, 1.5 times as long.
TEST_F(SelectModesTest, ATurnedGroupIsStretchedAlongTheStage)
{
    TurnGroupAQuarter();
    ExpectMatrix(Find("C")->GetMatrix(), 0, 1, -1, 0, 200 * 20, 100 * 20);
    Drag(Px(200, 250), Px(200, 350));
    ExpectMatrix(Find("C")->GetMatrix(), 0, 1.5, -1, 0, 200 * 20, 125 * 20);
    ExpectMatrix(Find("D")->GetMatrix(), 0, 1.5, -1, 0, 225 * 20, 312.5 * 20);
    EXPECT_EQ(NewStates(), 2);
    m_doc.Undo();
    Refresh();
    ExpectMatrix(Find("C")->GetMatrix(), 0, 1, -1, 0, 200 * 20, 100 * 20);
}

TEST_F(SelectModesTest, OneSelectedObjectMakesNoGroupAndTheOptionEndsIt)
{
    GroupTransformState& group = GroupTransformState::Get();
    Click(Px(150, 150));
    EXPECT_EQ(group.BeginGroupTransform(m_pDocObj), nullptr);
    Click(Px(280, 120), Qt::ShiftModifier);
    ASSERT_NE(group.BeginGroupTransform(m_pDocObj), nullptr);
    EXPECT_EQ(group.GetSavedMatrices().size(), 3u);
    // the shapes' geometry scales are their size bases
    EXPECT_EQ(group.GetSizeBases().size(), 2u);
    group.SetTransformAsGroup(false);
    EXPECT_EQ(group.GetGroup(), nullptr);
    EXPECT_FALSE(group.IsInEffect(m_pDocObj));
    // Without the option the handles are each object's own again.
    m_pScene->DeselectAll(false);
    Click(Px(280, 120));
    Drag(Px(300, 150), Px(320, 170));
    ExpectBox(Box("D"), 250, 100, 320, 170);
    ExpectBox(Box("C"), 100, 100, 200, 200);
}

TEST_F(SelectModesTest, PerspectiveCornersDistortTheShape)
{
    m_select.SetModeByCommand(m_pDocObj, 33052);
    EXPECT_TRUE(m_select.IsModeChecked(m_pDocObj, 33052));
    EXPECT_EQ(m_pDocObj->GetSelectToolMode(), 2);
    Click(Px(150, 150));
    Shot(QStringLiteral("distort-before"));
    const bztest::Bytes before = Saved();
    Send(QEvent::MouseButtonPress, Px(200, 200), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(220, 210), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(240, 220), Qt::LeftButton, Qt::NoModifier);
    Shot(QStringLiteral("distort-drag"));
    Send(QEvent::MouseButtonRelease, Px(240, 220), Qt::NoButton, Qt::NoModifier);
    CGraphicObj* pC = Shape("C");
    CShapeCore& core = pC->GetShapeCore();
    EXPECT_TRUE(core.IsUnitStrokeScale());
    CDoublePoint raw[4];
    core.GetRecordBounds(false).GetHandlePoints(raw, 4);
    const CMatrix3& G = core.GetGeometryMatrix();
    // Three corners stay, the fourth is where it was dropped; the box's centre goes where the
    // new quad's diagonals cross (153.85, 146.15), as only a perspective map does.
    const double expected[4][2] = {{100, 100}, {200, 100}, {240, 220}, {100, 200}};
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(Stage(pC, G.TransformPointProjective(raw[i])), expected[i][0] * 20, expected[i][1] * 20,
                   1e-6);
    }
    const CDoublePoint centre = (raw[0] + raw[2]) / 2;
    ExpectNear(Stage(pC, G.TransformPointProjective(centre)), 2000.0 / 13 * 20, 1900.0 / 13 * 20, 1e-6);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag handle for C"));
    Shot(QStringLiteral("distort-after"));
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Saved(), before);

    // A corner pulled across the line of its neighbours stops one unit short: the quad stays convex.
    m_pScene->DeselectAll(false);
    Click(Px(150, 150));
    Drag(Px(200, 200), Px(120, 120));
    pC = Shape("C");
    const CDoublePoint moved =
        Stage(pC, pC->GetShapeCore().GetGeometryMatrix().TransformPointProjective(raw[2]));
    // the line through (200, 100) and (100, 200) is x + y = 300 (pixels): the corner stays beyond it
    EXPECT_GT(moved.x + moved.y, 300 * 20);
    EXPECT_LT(moved.x + moved.y, 300 * 20 + 5);
}

// C turned a quarter with the group stands at 150..250 x 50..150 with its own x axis running down the
// stage. Its bottom-right corner pulled from (250, 150) to (290, 170) in perspective mode: the other
// three corners stay where they stood on the stage, whichever own corners they are.
TEST_F(SelectModesTest, PerspectiveCornersDistortATurnedShape)
{
    TurnGroupAQuarter();
    m_pScene->DeselectAll(false);
    m_select.SetModeByCommand(m_pDocObj, 33052);
    Click(Px(200, 100));
    ASSERT_EQ(SelectedNames(), (QStringList{"C"}));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const bztest::Bytes before = Saved();
    Drag(Px(250, 150), Px(290, 170));
    CGraphicObj* pC = Shape("C");
    CDoublePoint raw[4];
    pC->GetShapeCore().GetRecordBounds(false).GetHandlePoints(raw, 4);
    const CMatrix3& G = pC->GetShapeCore().GetGeometryMatrix();
    const double expected[4][2] = {{150, 50}, {250, 50}, {290, 170}, {150, 150}};
    for (const auto& e : expected)
    {
        double dNearest = 1e9;
        for (const CDoublePoint& r : raw)
        {
            const CDoublePoint at = Stage(pC, G.TransformPointProjective(r));
            dNearest = std::min(dNearest, std::hypot(at.x - e[0] * 20, at.y - e[1] * 20));
        }
        EXPECT_LT(dNearest, 1e-3) << "no corner at (" << e[0] << ", " << e[1] << ")";
    }
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag handle for C"));
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Saved(), before);
}

TEST_F(SelectModesTest, FillHandlesStretchTheGradientOfEveryFill)
{
    using namespace bztest_graphic;
    m_pScene->DeleteAllChildren();
    // A square 150..250 x 100..200 with a gradient over exactly its box, and a second gradient fill.
    CGraphicObj* pShape =
        NewSquareShape(m_pScene, 1000, TwoStopGradient(false, Rgba(255, 0, 0), Rgba(0, 0, 255), 1000),
                       Placement(4000, 3000));
    pShape->SetNameRaw(QStringLiteral("G"));
    pShape->GetShapeCore().GetFirstLayer()->GetFills().AddStyle(
        TwoStopGradient(true, Rgba(0, 255, 0), Rgba(0, 0, 0), 300), true);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    m_select.SetModeByCommand(m_pDocObj, 33103);
    EXPECT_TRUE(m_pDocObj->IsFillTransformMode());
    EXPECT_TRUE(m_select.IsModeChecked(m_pDocObj, 33103));
    Click(Px(200, 150));
    ASSERT_EQ(SelectedNames(), QStringList{"G"});
    const bztest::Bytes before = Saved();
    // The right middle of the fill's frame, dragged 50 pixels right: the frame spans 150..300.
    Drag(Px(250, 150), Px(300, 150));
    CShapeWithStyle* pLayer = Shape("G")->GetShapeCore().GetFirstLayer();
    const CMatrix3 first = *pLayer->GetFills().GetAt(0)->GetMatrix();
    ExpectMatrix(first, 3000.0 / 32768, 0, 0, 2000.0 / 32768, 500, 0);
    EXPECT_TRUE(first == *pLayer->GetFills().GetAt(1)->GetMatrix());
    // the shape itself stays
    ExpectMatrix(Find("G")->GetMatrix(), 1, 0, 0, 1, 4000, 3000);
    EXPECT_EQ(NewStates(), 1);
    // A drag inside the frame moves the fill.
    Drag(Px(200, 150), Px(210, 130));
    ExpectMatrix(*Shape("G")->GetShapeCore().GetFirstFillMatrix(), 3000.0 / 32768, 0, 0, 2000.0 / 32768, 700,
                 -400);
    EXPECT_EQ(NewStates(), 2);
    m_doc.Undo();
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Saved(), before);
}

TEST_F(SelectModesTest, ReshapeDragsVerticesEdgesAndCurves)
{
    m_select.SetModeByCommand(m_pDocObj, 33068);
    EXPECT_TRUE(m_select.IsModeChecked(m_pDocObj, 33068));
    Click(Px(150, 150));
    ASSERT_EQ(SelectedNames(), QStringList{"C"});
    // The bottom-right vertex moved by (30, 10). (The press selects the vertex: the undo step
    // restores the movie as it was then.)
    Send(QEvent::MouseButtonPress, Px(200, 200), Qt::LeftButton, Qt::NoModifier);
    // (the record under the pointer is marked in the saved bytes; the undone movie has no such mark)
    CShapeRecord* pHot = m_select.GetHotRecord();
    ASSERT_NE(pHot, nullptr);
    m_select.SetHotPoint(m_select.GetHotObject(), nullptr, -1);
    const bztest::Bytes before = Saved();
    m_select.SetHotPoint(m_select.GetHotObject(), pHot, 0);
    Send(QEvent::MouseMove, Px(215, 205), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, Px(230, 210), Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, Px(230, 210), Qt::NoButton, Qt::NoModifier);
    ExpectBox(Box("C"), 100, 100, 230, 210);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Drag vertex within ") + m_pScene->GetInstanceName());
    EXPECT_EQ(m_host.m_strStatus, QString());
    m_doc.Undo();
    Refresh();
    EXPECT_EQ(Saved(), before);

    // The top edge's middle dragged up by 20: both its ends follow.
    m_pScene->DeselectAll(false);
    Click(Px(150, 150));
    Drag(Px(150, 100), Px(150, 80));
    ExpectBox(Box("C"), 100, 80, 200, 200);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag edge for C"));

    // With Shift a vertex moves along 45 degrees from where it was: (-5, 24) is nearest to straight down.
    m_pScene->DeselectAll(false);
    Click(Px(150, 150));
    Drag(Px(100, 200), Px(95, 224), Qt::ShiftModifier);
    EXPECT_NEAR(Box("C").left(), 100, 0.06);
    EXPECT_GT(Box("C").bottom(), 220);
}

TEST_F(SelectModesTest, ACurveGrabbedInItsMiddlePassesThroughThePointer)
{
    m_pScene->DeleteAllChildren();
    CSymbolObj* pOval = m_pScene->AddOvalShape(100 * 20, 100 * 20, 200 * 20, 200 * 20, false, true);
    pOval->SetNameRaw(QStringLiteral("O"));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    m_select.SetModeByCommand(m_pDocObj, 33068);
    Click(Px(150, 150));
    // The middle of the oval's first curved edge, in pixels.
    CGraphicObj* pShape = Shape("O");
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
    const CDoublePoint mid = Stage(pShape, pEdge->PointAt(0.5));
    const QPoint grab = Px(mid.x / 20, mid.y / 20);
    Send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(m_select.GetHotPointIndex(), -2);
    const double t = m_select.GetHotEdgeParam();
    EXPECT_GT(t, 0.3);
    EXPECT_LT(t, 0.7);
    for (int i = 1; i <= 3; ++i)
    {
        Send(QEvent::MouseMove, grab + QPoint(6 * i, 4 * i), Qt::LeftButton, Qt::NoModifier);
    }
    Send(QEvent::MouseButtonRelease, grab + QPoint(18, 12), Qt::NoButton, Qt::NoModifier);
    // The curve now passes through the pointer at the parameter that was grabbed (its control point
    // is kept in whole twips).
    const CDoublePoint pointer = m_pView->GetViewMatrix()->InverseTransformPoint(
        CDoublePoint((grab.x() + 18) * 20.0, (grab.y() + 12) * 20.0));
    pShape = Shape("O");
    ExpectNear(Stage(pShape, pEdge->PointAt(t)), pointer.x, pointer.y, 3);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Drag edge for O"));
    EXPECT_EQ(NewStates(), 1);
}

namespace
{
// The point menu's choice in the tests: the command set here, and what the menu offered.
int s_nChoice = 0;
int s_nChecked = -1;
int s_nMenus = 0;
int ChooseForTest(CViewWnd*, const QList<QPair<int, QString>>& aItems, int nChecked, const QList<int>&,
                  const QPoint&)
{
    ++s_nMenus;
    s_nChecked = nChecked;
    return aItems.isEmpty() ? 0 : s_nChoice;
}
} // namespace

TEST_F(SelectModesTest, ThePointMenuChangesVerticesAndEdgesOneStepEach)
{
    const CSelectTool::PFN_CHOOSE_COMMAND pOld = CSelectTool::SetCommandChooser(ChooseForTest);
    m_select.SetModeByCommand(m_pDocObj, 33068);
    Click(Px(150, 150));
    auto rightClick = [this](const QPoint& pt)
    {
        QWidget* vp = m_pView->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        {
            QMouseEvent e(type, QPointF(pt), vp->mapToGlobal(QPointF(pt)), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &e);
        }
    };
    auto records = [this] { return Shape("C")->GetShapeCore().GetFirstLayer()->GetRecords().size(); };
    const size_t nRecords = records();
    // "Cusp" on a cusp changes nothing and records nothing; the menu marks the vertex's kind.
    s_nChoice = 33016;
    rightClick(Px(200, 200));
    EXPECT_EQ(s_nMenus, 1);
    EXPECT_EQ(s_nChecked, 33016);
    EXPECT_EQ(NewStates(), 0);
    // "Smooth" turns both edges at the vertex into curves.
    s_nChoice = 33018;
    rightClick(Px(200, 200));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Make smooth for C"));
    int nCubic = 0;
    for (CShapeRecord* p : Shape("C")->GetShapeCore().GetFirstLayer()->GetRecords())
    {
        nCubic += p->IsCubic() ? 1 : 0;
    }
    EXPECT_EQ(nCubic, 2);
    m_doc.Undo();
    Refresh();
    m_pScene->DeselectAll(false);
    Click(Px(150, 150));
    // The edge menu on the top edge: it offers the edge's kind, then a vertex is inserted there.
    s_nChoice = 33573;
    rightClick(Px(150, 100));
    EXPECT_EQ(s_nChecked, 33045);
    EXPECT_EQ(records(), nRecords + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Inser anchor to C"));
    // The vertex menu removes the new vertex again; the outline is the square it was.
    s_nChoice = 33574;
    rightClick(Px(150, 100));
    EXPECT_EQ(records(), nRecords);
    ExpectBox(Box("C"), 100, 100, 200, 200);
    EXPECT_EQ(NewStates(), 2);
    // A double click on the edge adds a vertex there, one step.
    DoubleClick(Px(150, 100));
    EXPECT_EQ(records(), nRecords + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Add vertex for C"));
    EXPECT_EQ(NewStates(), 3);
    CSelectTool::SetCommandChooser(pOld);
}
