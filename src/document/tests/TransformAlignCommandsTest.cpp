// Reference and rotation points, rotating, flipping and resetting, and aligning, distributing,
// spacing and sizing the selected objects, each with its undo step.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "CommandTestSupport.h"
#include "document/undo/StateList.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/object/GraphicObj.h"
#include "shapes/object/NewAutoShape.h"
#include "stage/GroupTransform.h"

namespace
{
// Keeps the align preferences of the user as they were.
struct SAlignMovie : SCommandMovie
{
    SAlignMovie()
        : nTo(CDocObj::GetAlignTo())
        , nBy(CDocObj::GetAlignBy())
    {
        CDocObj::SetAlignTo(0);
        CDocObj::SetAlignBy(1);
    }
    ~SAlignMovie()
    {
        CDocObj::SetAlignTo(nTo);
        CDocObj::SetAlignBy(nBy);
    }
    int nTo;
    int nBy;
};

CDoubleRect Placed(SCommandMovie& m, const char16_t* pszName)
{
    CSymbolObj* p = m.Find(N(pszName));
    return p ? p->GetBoundsInParent(0, false) : CDoubleRect();
}

void Rotate(CSymbolObj* p, double dDegrees)
{
    CMatrix3 mat = p->GetMatrix();
    const CDoublePoint a = mat.GetAngles();
    mat.SetAngles(a.x + dDegrees, a.y + dDegrees);
    p->SetMatrix(mat);
}
} // namespace

TEST(TransformCommands, RotateAndFlipRecordOneStepInTheirForm)
{
    SCommandMovie m;
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 2000, 0, 2400, 400);
    m.Select({a});
    const CDoublePoint centre = a->GetBoundsInParent(0, false).GetCenter();
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->Rotate(true, 90, false, true); }, N(u"Rotate a"),
        [&]
        {
            const CDoubleRect r = a->GetBoundsInParent(0, false);
            EXPECT_NEAR(r.GetWidth(), 400, 1e-6);
            EXPECT_NEAR(r.GetCenter().x, centre.x, 1e-6);
        }));
    // Several selected: one step on the scene, whose content Undo gives back and Redo makes again, byte
    // for byte.
    m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->FlipHorizontal(true, false, true); },
        N(u"Rotate within ") + m.pScene->GetInstanceName(),
        [&] { EXPECT_LT(m.Find(N(u"b"))->GetMatrix().GetDeterminant(), 0); }));
    // The flip reads back as it was made: the x axis keeps its angle and takes a negative scale.
    EXPECT_DOUBLE_EQ(m.Find(N(u"b"))->GetMatrix().GetAngles().x, 0.0);
    EXPECT_DOUBLE_EQ(m.Find(N(u"b"))->GetMatrix().GetScales().x, -1.0);
    EXPECT_LT(m.Find(N(u"b"))->GetMatrix().GetDeterminant(), 0);
    m.app.Undo();
    EXPECT_GT(m.Find(N(u"b"))->GetMatrix().GetDeterminant(), 0);
    (void)b;
}

// A turn that reshapes goes into a plain shape's outline, its placement kept; a parametric shape (an
// auto shape, a shape with custom handles) takes the turn in its placement instead and stays what it
// was, its handles where they were on it.
TEST(TransformCommands, AReshapingTurnLeavesTheOutlineOfAParametricShape)
{
    SCommandMovie m;
    auto* pPlain = dynamic_cast<CGraphicObj*>(m.AddRectangle(N(u"plain"), 0, 0, 1000, 400));
    CGraphicObj* pStar = AddAutoShape(m.pScene, QPoint(2000, 0), QPoint(3000, 1000), 4);
    auto* pHandled = dynamic_cast<CGraphicObj*>(m.AddRectangle(N(u"handled"), 4000, 0, 5000, 400));
    ASSERT_TRUE(pPlain && pStar && pHandled);
    ASSERT_GE(pHandled->AddHandle(QStringLiteral("corner"), CDoublePoint(100, 100), 0, -2147483648), 0);
    const struct
    {
        const char* pszName;
        CGraphicObj* pShape;
        bool bParametric;
    } cases[] = {
        {"plain shape", pPlain, false}, {"auto shape", pStar, true}, {"custom handles", pHandled, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.pShape->HasMotionData(), c.bParametric);
        const int nKind = c.pShape->GetShapeCore().GetAutoShapeKind();
        const CDoublePoint handle = c.pShape->GetHandlePoint(0, false);
        m.Select({c.pShape});
        m.pDoc->Rotate(false, 90, true, true);
        EXPECT_NEAR(c.pShape->GetMatrix().GetAngles().x, c.bParametric ? 90 : 0, 1e-9);
        EXPECT_EQ(c.pShape->GetShapeCore().GetAutoShapeKind(), nKind);
        EXPECT_EQ(c.pShape->GetHandlePoint(0, false), handle);
    }
}

TEST(TransformCommands, TwoQuarterTurnsMakeAHalfTurn)
{
    SCommandMovie m;
    m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    m.AddRectangle(N(u"b"), 0, 0, 1000, 400);
    m.Select({m.Find(N(u"a"))});
    m.pDoc->Rotate(true, 90, false, true);
    m.pDoc->Rotate(true, 90, false, true);
    m.Select({m.Find(N(u"b"))});
    m.pDoc->Rotate(true, 180, false, true);
    EXPECT_TRUE(m.Find(N(u"a"))->GetMatrix().IsEqual(m.Find(N(u"b"))->GetMatrix(), 1e-9));
}

TEST(TransformCommands, ResetAndEqualiseTheScales)
{
    struct SCase
    {
        const char* pszName;
        int nMode;
        double sx;
        double sy;
    } aCases[] = {{"reset", 0, 1, 1}, {"Y = X", 1, 2, 2}, {"X = Y", 2, 3, 3}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SCommandMovie m;
        CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
        CMatrix3 mat = a->GetMatrix();
        mat.SetScalesAndAngles(2, 3, 20, 110);
        a->SetMatrix(mat);
        m.Select({a});
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { m.pDoc->ResetTransform(true, c.nMode); }, N(u"Reset transform for a"),
            [&]
            {
                const CMatrix3 r = a->GetMatrix();
                EXPECT_NEAR(r.GetScales().x, c.sx, 1e-9);
                EXPECT_NEAR(r.GetScales().y, c.sy, 1e-9);
                EXPECT_NEAR(r(0, 1), 0, 1e-9); // no rotation or skew left
                EXPECT_NEAR(r(1, 0), 0, 1e-9);
            }));
    }
}

TEST(TransformCommands, PointsChangeOnlyWhenTheyDiffer)
{
    SCommandMovie m;
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    m.Select({a});
    a->SetReferenceAnchor(5, false);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlignPoint(true, 5); }, QString()));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlignPoint(true, 1); }, N(u"Set align point for a"),
        [&] { EXPECT_EQ(a->GetStoredReferenceAnchor(), 1); }));
    m.Select({m.Find(N(u"a"))});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetRotationPoint(true, 9); }, N(u"Set rotation point for a"),
        [&] { EXPECT_EQ(m.Find(N(u"a"))->GetStoredTransformAnchor(), 9); }));
}

// Undo brings back an unnamed object with its own reference point; the objects beside it, named or not,
// keep theirs.
TEST(TransformCommands, UndoOfUnnamedObjectsKeepsEveryReferencePoint)
{
    SCommandMovie m;
    CSymbolObj* a = m.AddRectangle(QString(), 0, 0, 1000, 400);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 2000, 0, 3000, 400);
    CSymbolObj* c = m.AddRectangle(QString(), 4000, 0, 5000, 400);
    a->SetReferenceAnchor(10, false);
    a->SetReferencePosition(CDoublePoint(250, 100), false);
    b->SetReferenceAnchor(3, false);
    c->SetReferenceAnchor(7, false);
    m.Select({a, c});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->Rotate(true, 90, false, false); }, N(u"Rotate within Scene_1")));
    m.app.Undo();
    const struct
    {
        int nIndex;
        int nAnchor;
    } kExpected[] = {{0, 7}, {1, 3}, {2, 10}}; // the newest object first
    for (const auto& e : kExpected)
    {
        SCOPED_TRACE(e.nIndex);
        CSymbolObj* p = AsSymbol(m.pScene->GetChildren().GetAt(m.pScene->GetChildren().FindIndex(e.nIndex)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetStoredReferenceAnchor(), e.nAnchor);
    }
    EXPECT_EQ(AsSymbol(m.pScene->GetChildren().GetTail())->GetReferencePoint(), CDoublePoint(250, 100));
}

TEST(TransformCommands, LockedObjectsAreLeftAlone)
{
    SCommandMovie m;
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    a->SetReadonlyProperties(true);
    m.Select({a});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->Rotate(true, 90, false, true); }, QString()));
    // Without respecting locks the same command turns it.
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->Rotate(true, 90, false, false); }, N(u"Rotate a")));
}

TEST(AlignCommands, AlignToTheStageAndToTheSelection)
{
    SAlignMovie m;
    CSymbolObj* a = m.AddRectangle(N(u"a"), 1000, 1000, 2000, 1400);
    m.Select({a});
    EXPECT_FALSE(m.pDoc->CanAlign(33231)); // one object, relative to the selection
    CDocObj::SetAlignTo(3);
    EXPECT_TRUE(m.pDoc->CanAlign(33231));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlign(33231); }, N(u"Set align within ") + m.pScene->GetInstanceName(),
        [&] { EXPECT_NEAR(Placed(m, u"a").left, 0, 1e-6); }));

    // Two objects, one of them turned by 30 degrees: their placed boxes line up.
    CDocObj::SetAlignTo(0);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 3000, 3000, 4000, 3400);
    Rotate(b, 30);
    m.Select({m.Find(N(u"a")), b});
    const double dRight = std::max(Placed(m, u"a").right, Placed(m, u"b").right);
    const double dBottom = std::max(Placed(m, u"a").bottom, Placed(m, u"b").bottom);
    EXPECT_TRUE(m.pDoc->CanAlign(33241));
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlign(33241); }, N(u"Set align within ") + m.pScene->GetInstanceName(),
        [&]
        {
            EXPECT_NEAR(Placed(m, u"a").right, dRight, 1e-6);
            EXPECT_NEAR(Placed(m, u"b").right, dRight, 1e-6);
        }));
    m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
    m.pDoc->SetAlign(33220);
    EXPECT_NEAR(Placed(m, u"a").bottom, dBottom, 1e-6);
    EXPECT_NEAR(Placed(m, u"b").bottom, dBottom, 1e-6);
}

// With "Transform as Group" the selection's handles frame a group built around the objects. Every
// align command, from the menu or the Align panel, builds that group afresh: after Align Left it spans
// the objects where they now are, not where they were.
TEST(AlignCommands, TheGroupOfTheSelectionFollowsTheAlignedObjects)
{
    SAlignMovie m;
    GroupTransformState& group = GroupTransformState::Get();
    const bool bWasAsGroup = group.IsTransformAsGroup();
    group.SetTransformAsGroup(true);
    CSymbolObj* a = m.AddRectangle(N(u"a"), 1000, 1000, 2000, 1400);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 3000, 3000, 4000, 3400);
    m.Select({a, b});
    CSymbolObj* pGroup = group.BeginGroupTransform(m.pDoc);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_NEAR(pGroup->GetBoundsInParent(0, false).right, 4000, 1);
    EXPECT_TRUE(m.app.RunMenuCommand(33231));
    ASSERT_NEAR(Placed(m, u"b").right, 2000, 1e-6);
    pGroup = group.BeginGroupTransform(m.pDoc);
    ASSERT_NE(pGroup, nullptr);
    const CDoubleRect r = pGroup->GetBoundsInParent(0, false);
    EXPECT_NEAR(r.left, 1000, 1);
    EXPECT_NEAR(r.right, 2000, 1);
    group.EndGroupTransform(false);
    group.SetTransformAsGroup(bWasAsGroup);
}

// The stage's answer about the group that transforms the selection as one.
class CGroupOfTheStage : public IStageTools
{
public:
    CGroupOfTheStage() { m_pPrevious = SetStageTools(this); }
    ~CGroupOfTheStage() override { SetStageTools(m_pPrevious); }
    CGroupOfTheStage(const CGroupOfTheStage&) = delete;
    CGroupOfTheStage& operator=(const CGroupOfTheStage&) = delete;
    void EndGroupTransform() override { GroupTransformState::Get().EndGroupTransform(false); }
    CBrivoObj* GetTransformGroup() const override { return GroupTransformState::Get().GetGroup(); }

private:
    IStageTools* m_pPrevious;
};

// With "Transform as Group" the Transform and Reshape menus turn and flip the selection as one, about
// the middle of the group that frames it, and a reset leaves each object where it is. Afterwards the
// selection's handles frame the objects where they now are: a drag of those handles starts from there.
TEST(TransformCommands, TheSelectionTurnsAsOneGroupThatKeepsFramingIt)
{
    GroupTransformState& group = GroupTransformState::Get();
    const bool bWasAsGroup = group.IsTransformAsGroup();
    group.SetTransformAsGroup(true);
    const struct
    {
        const char* pszName;
        int nCommand;
        CDoublePoint a; // the centres after the command
        CDoublePoint b;
        bool bPlacementStays;
    } kCases[] = {
        {"flip horizontal", 33253, {2500, 200}, {500, 200}, false},
        {"flip vertical", 33254, {500, 200}, {2500, 200}, false},
        {"rotate 90", 33258, {1500, -800}, {1500, 1200}, false},
        {"rotate -90", 33257, {1500, 1200}, {1500, -800}, false},
        {"reshape: rotate 180", 33250, {2500, 200}, {500, 200}, true},
        {"reshape: flip vertical", 33249, {500, 200}, {2500, 200}, true},
        {"reset", 33255, {500, 200}, {2500, 200}, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SCommandMovie m;
        CGroupOfTheStage stage;
        CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
        CSymbolObj* b = m.AddRectangle(N(u"b"), 2000, 0, 3000, 400);
        if (c.nCommand == 33255)
        {
            Rotate(a, 90);
            Rotate(b, 90);
        }
        m.Select({a, b});
        ASSERT_NE(group.BeginGroupTransform(m.pDoc), nullptr);
        const CMatrix3 placed = a->GetMatrix();
        ASSERT_TRUE(m.app.RunMenuCommand(c.nCommand));
        const CDoubleRect ra = a->GetBoundsInParent(0, false);
        const CDoubleRect rb = b->GetBoundsInParent(0, false);
        EXPECT_NEAR(ra.GetCenter().x, c.a.x, 1);
        EXPECT_NEAR(ra.GetCenter().y, c.a.y, 1);
        EXPECT_NEAR(rb.GetCenter().x, c.b.x, 1);
        EXPECT_NEAR(rb.GetCenter().y, c.b.y, 1);
        EXPECT_EQ(a->GetMatrix().IsEqual(placed, 1e-9), c.bPlacementStays);
        CSymbolObj* pGroup = group.BeginGroupTransform(m.pDoc);
        ASSERT_NE(pGroup, nullptr);
        const CDoubleRect frame = pGroup->GetBoundsInParent(0, false);
        EXPECT_NEAR(frame.left, std::min(ra.left, rb.left), 1);
        EXPECT_NEAR(frame.top, std::min(ra.top, rb.top), 1);
        EXPECT_NEAR(frame.right, std::max(ra.right, rb.right), 1);
        EXPECT_NEAR(frame.bottom, std::max(ra.bottom, rb.bottom), 1);
        group.EndGroupTransform(false);
    }
    group.SetTransformAsGroup(bWasAsGroup);
}

TEST(AlignCommands, DistributeAndSpaceEvenly)
{
    SAlignMovie m;
    m.AddRectangle(N(u"a"), 0, 0, 50, 50);
    m.AddRectangle(N(u"b"), 100, 0, 150, 50);
    m.AddRectangle(N(u"c"), 400, 0, 450, 50);
    m.Select({m.Find(N(u"c")), m.Find(N(u"a")), m.Find(N(u"b"))});
    const double dLeft = Placed(m, u"a").left;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlign(33228); }, N(u"Set align within ") + m.pScene->GetInstanceName(),
        [&]
        {
            EXPECT_NEAR(Placed(m, u"a").left, dLeft, 1e-6);
            EXPECT_NEAR(Placed(m, u"b").left, dLeft + 200, 1e-6);
            EXPECT_NEAR(Placed(m, u"c").left, dLeft + 400, 1e-6);
        }));

    // Spacing evenly: equal gaps between the boxes, the ends staying.
    SAlignMovie n;
    n.AddRectangle(N(u"a"), 0, 0, 100, 50);
    n.AddRectangle(N(u"b"), 150, 0, 350, 50);
    n.AddRectangle(N(u"c"), 900, 0, 1000, 50);
    n.Select({n.Find(N(u"a")), n.Find(N(u"b")), n.Find(N(u"c"))});
    n.pDoc->SetAlign(33243);
    const double dGap1 = Placed(n, u"b").left - Placed(n, u"a").right;
    const double dGap2 = Placed(n, u"c").left - Placed(n, u"b").right;
    EXPECT_NEAR(dGap1, dGap2, 1e-6);
    EXPECT_NEAR(Placed(n, u"c").right - Placed(n, u"a").left, 1000, 1e-6);
}

// Space Evenly Both spaces the objects across and then down, but the second pass runs only after a
// first one that moved something: three boxes already evenly spaced across keep their heights too.
TEST(AlignCommands, SpaceEvenlyBothSpacesDownOnlyAfterSpacingAcross)
{
    struct SCase
    {
        const char* pszName;
        int nMiddleLeft;
        double dLeft;
        double dTop;
    };
    // The boxes are 100 wide and 50 high: across, the ends are 0 and 500 (gaps of 100); down, 0
    // and 550 (gaps of 200).
    const SCase aCases[] = {
        {"both passes", 150, 200, 250},
        {"nothing to space across", 200, 200, 60},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SAlignMovie m;
        m.AddRectangle(N(u"a"), 0, 0, 100, 50);
        m.AddRectangle(N(u"b"), c.nMiddleLeft, 60, c.nMiddleLeft + 100, 110);
        m.AddRectangle(N(u"c"), 400, 500, 500, 550);
        m.Select({m.Find(N(u"a")), m.Find(N(u"b")), m.Find(N(u"c"))});
        m.pDoc->SetAlign(33242);
        const CDoubleRect b = Placed(m, u"b");
        EXPECT_NEAR(b.left, c.dLeft, 1e-6);
        EXPECT_NEAR(b.top, c.dTop, 1e-6);
        EXPECT_NEAR(Placed(m, u"a").top, 0, 1e-6);
        EXPECT_NEAR(Placed(m, u"c").bottom, 550, 1e-6);
    }
}

TEST(AlignCommands, MakeSameSizeAsTheLastSelected)
{
    SAlignMovie m;
    CDocObj::SetAlignBy(0); // by scaling
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 2000, 0, 2300, 200);
    Rotate(a, 90); // a's placed box is now 400 wide and 1000 high
    m.Select({b, a});
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { m.pDoc->SetAlign(33232); }, N(u"Set align within ") + m.pScene->GetInstanceName(),
        [&]
        {
            EXPECT_NEAR(Placed(m, u"b").GetWidth(), Placed(m, u"a").GetWidth(), 1e-6);
            EXPECT_NEAR(Placed(m, u"b").GetHeight(), Placed(m, u"a").GetHeight(), 1e-6);
        }));
}

namespace
{
// Turns an object about the middle of its placed box.
void TurnAboutCentre(CSymbolObj* p, double dDegrees)
{
    const CDoublePoint before = p->GetBoundsInParent(0, false).GetCenter();
    Rotate(p, dDegrees);
    const CDoublePoint after = p->GetBoundsInParent(0, false).GetCenter();
    p->SetPosition(p->GetAnchorPosition(false) + (before - after) / 20.0);
}

constexpr double kAny = 1e300; // an edge the case does not fix
} // namespace

// Three turned objects whose placed boxes have known edges, in twips:
//   a: 1000 x 400 turned a quarter         -> (300, -300) - (700, 700)
//   b: 400 x 400 turned 45 degrees         -> 2200 +- 200 sqrt 2, 1200 +- 200 sqrt 2
//   c: 1000 x 400 turned 30 degrees        -> 3500 +- (500 cos 30 + 200 sin 30), 2200 +- (500 sin 30 + 200
//   cos 30)
// Each command lines them up, spaces them or sizes them by those boxes.
TEST(AlignCommands, TurnedObjectsAlignBySizeOfTheirPlacedBoxes)
{
    const double h = 200 * std::sqrt(2.0);
    const double cw = 500 * std::sqrt(3.0) / 2 + 100; // half of c's placed width
    const double ch = 250 + 200 * std::sqrt(3.0) / 2; // half of c's placed height
    const CDoubleRect A(300, -300, 700, 700);
    const CDoubleRect B(2200 - h, 1200 - h, 2200 + h, 1200 + h);
    const CDoubleRect C(3500 - cw, 2200 - ch, 3500 + cw, 2200 + ch);
    const double dUnionTop = A.top;
    const double dUnionBottom = C.bottom;
    const double dGapV = ((dUnionBottom - dUnionTop) - (A.GetHeight() + B.GetHeight() + C.GetHeight())) / 2;
    const auto moved = [](const CDoubleRect& r, double dx, double dy)
    { return CDoubleRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); };
    const auto size = [](double w, double hgt)
    { return CDoubleRect(kAny, kAny, w, hgt); }; // width, height only
    struct SCase
    {
        const char* pszName;
        int nCommand;
        int nAlignTo;
        int nAlignBy;
        std::vector<const char16_t*> aSelection; // the last one is the last selected
        CDoubleRect expected[3];                 // a, b, c; a size-only row gives width and height
        bool bSizeOnly;
        // Resizing changes the outline, whose placed box comes out in whole twips.
        double dTolerance() const { return bSizeOnly && nAlignBy == 1 ? 2.0 : 1e-6; }
    };
    const SCase aCases[] = {
        {"left, to all",
         33231,
         0,
         1,
         {u"c", u"b", u"a"},
         {A, moved(B, 300 - B.left, 0), moved(C, 300 - C.left, 0)},
         false},
        {"right, to the last selected",
         33241,
         1,
         1,
         {u"c", u"b", u"a"},
         {A, moved(B, 700 - B.right, 0), moved(C, 700 - C.right, 0)},
         false},
        {"centre vertically, to all",
         33222,
         0,
         1,
         {u"a", u"b", u"c"},
         {moved(A, 0, (dUnionTop + dUnionBottom) / 2 - 200),
          moved(B, 0, (dUnionTop + dUnionBottom) / 2 - 1200),
          moved(C, 0, (dUnionTop + dUnionBottom) / 2 - 2200)},
         false},
        {"top, to the stage",
         33245,
         3,
         1,
         {u"a", u"b", u"c"},
         {moved(A, 0, 300), moved(B, 0, -B.top), moved(C, 0, -C.top)},
         false},
        {"distribute left edges",
         33228,
         0,
         1,
         {u"c", u"a", u"b"},
         {A, moved(B, (A.left + C.left) / 2 - B.left, 0), C},
         false},
        {"space evenly vertically",
         33244,
         0,
         1,
         {u"a", u"b", u"c"},
         {A, moved(B, 0, A.bottom + dGapV - B.top), C},
         false},
        {"same width as the quarter-turned one, by scaling",
         33235,
         0,
         0,
         {u"c", u"b", u"a"},
         {size(400, 1000), size(400, 2 * h), size(400, 2 * ch)},
         true},
        {"same size as the one turned 30 degrees, by resizing",
         33232,
         0,
         1,
         {u"a", u"b", u"c"},
         {size(2 * cw, 2 * ch), size(2 * cw, 2 * ch), size(2 * cw, 2 * ch)},
         true},
        {"the quarter-turned one as wide as the square's box, by scaling",
         33235,
         0,
         0,
         {u"a", u"b"},
         {size(2 * h, 1000), size(2 * h, 2 * h), size(2 * cw, 2 * ch)},
         true},
        {"the quarter-turned one as high as the square's box, by resizing",
         33236,
         0,
         1,
         {u"a", u"b"},
         {size(400, 2 * h), size(2 * h, 2 * h), size(2 * cw, 2 * ch)},
         true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SAlignMovie m;
        CDocObj::SetAlignTo(c.nAlignTo);
        CDocObj::SetAlignBy(c.nAlignBy);
        TurnAboutCentre(m.AddRectangle(N(u"a"), 0, 0, 1000, 400), 90);
        TurnAboutCentre(m.AddRectangle(N(u"b"), 2000, 1000, 2400, 1400), 45);
        TurnAboutCentre(m.AddRectangle(N(u"c"), 3000, 2000, 4000, 2400), 30);
        for (const auto& [pszName, rc] : {std::pair{u"a", A}, std::pair{u"b", B}, std::pair{u"c", C}})
        {
            const CDoubleRect r = Placed(m, pszName);
            ASSERT_NEAR(r.left, rc.left, 1e-6);
            ASSERT_NEAR(r.top, rc.top, 1e-6);
            ASSERT_NEAR(r.right, rc.right, 1e-6);
            ASSERT_NEAR(r.bottom, rc.bottom, 1e-6);
        }
        m.pScene->DeselectAll(false);
        for (const char16_t* psz : c.aSelection)
        {
            m.pScene->AddToSelection(m.Find(N(psz)), false);
        }
        ASSERT_TRUE(m.pDoc->CanAlign(c.nCommand));
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { m.pDoc->SetAlign(c.nCommand); },
            N(u"Set align within ") + m.pScene->GetInstanceName(),
            [&]
            {
                const char16_t* const apszNames[] = {u"a", u"b", u"c"};
                for (int i = 0; i < 3; ++i)
                {
                    SCOPED_TRACE(QString::fromUtf16(apszNames[i]).toStdString());
                    const CDoubleRect r = Placed(m, apszNames[i]);
                    const CDoubleRect& e = c.expected[i];
                    if (c.bSizeOnly)
                    {
                        EXPECT_NEAR(r.GetWidth(), e.right, c.dTolerance());
                        EXPECT_NEAR(r.GetHeight(), e.bottom, c.dTolerance());
                        continue;
                    }
                    EXPECT_NEAR(r.left, e.left, 1e-6);
                    EXPECT_NEAR(r.top, e.top, 1e-6);
                    EXPECT_NEAR(r.right, e.right, 1e-6);
                    EXPECT_NEAR(r.bottom, e.bottom, 1e-6);
                }
            }));
    }
}

// A quarter-turned object made wider stays a rectangle turned a quarter: its own y axis takes the
// change, and no skew comes in.
TEST(AlignCommands, MakingAQuarterTurnedObjectWiderKeepsItsAngles)
{
    SAlignMovie m;
    CDocObj::SetAlignBy(0);
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    TurnAboutCentre(a, 90);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 2000, 0, 2800, 400);
    m.Select({a, b});
    m.pDoc->SetAlign(33235);
    const CMatrix3 mat = m.Find(N(u"a"))->GetMatrix();
    EXPECT_NEAR(mat.GetAngles().y - mat.GetAngles().x, 90, 1e-9);
    EXPECT_NEAR(mat.GetScales().x, 1, 1e-9);
    EXPECT_NEAR(mat.GetScales().y, 2, 1e-9);
}

namespace
{
// Scales the object's matrix by the factors along its own axes.
void Scale(CSymbolObj* p, double fx, double fy)
{
    CMatrix3 mat = p->GetMatrix();
    const CDoublePoint s = mat.GetScales();
    mat.SetScales(s.x * fx, s.y * fy);
    p->SetMatrix(mat);
}

// The object's bounds as they lie on the stage, through every placement above it.
CDoubleRect StageBounds(CSymbolObj* p)
{
    const CDoubleRect b = p->GetBounds(0, true, false);
    const CMatrix3 m = p->AccumulateMatrix(false, false, false);
    const CDoublePoint tl = m.TransformPoint(CDoublePoint(b.left, b.top));
    const CDoublePoint br = m.TransformPoint(CDoublePoint(b.right, b.bottom));
    return CDoubleRect(std::min(tl.x, br.x), std::min(tl.y, br.y), std::max(tl.x, br.x),
                       std::max(tl.y, br.y));
}
} // namespace

// The reference point of a scaled object is where its placement puts it: aligning and distributing
// by reference points lines up the points the designer sees, whatever the objects' scales.
TEST(AlignCommands, ReferencePointsOfScaledObjectsLineUp)
{
    SAlignMovie m;
    CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
    CSymbolObj* b = m.AddRectangle(N(u"b"), 3000, 2000, 3400, 2400);
    CSymbolObj* c = m.AddRectangle(N(u"c"), 6000, 500, 6200, 700);
    Scale(a, 2, 3);
    Scale(c, 0.5, 2);
    for (CSymbolObj* p : {a, b, c})
    {
        m.Select({p});
        m.pDoc->SetAlignPoint(false, 1); // top left
    }
    m.Select({a, b});
    m.pDoc->SetAlign(33218);
    EXPECT_NEAR(a->GetAnchorPosition(false).x, b->GetAnchorPosition(false).x, 1e-6);
    m.pDoc->SetAlign(33219);
    EXPECT_NEAR(a->GetAnchorPosition(false).y, b->GetAnchorPosition(false).y, 1e-6);

    // Three points across: the middle one goes half-way between the outer two.
    b->SetPosition(CDoublePoint(100, 0));
    m.Select({a, b, c});
    const double dLeft = a->GetAnchorPosition(false).x;
    const double dRight = c->GetAnchorPosition(false).x;
    m.pDoc->SetAlign(33223);
    EXPECT_NEAR(a->GetAnchorPosition(false).x, dLeft, 1e-6);
    EXPECT_NEAR(b->GetAnchorPosition(false).x, (dLeft + dRight) / 2, 1e-6);
    EXPECT_NEAR(c->GetAnchorPosition(false).x, dRight, 1e-6);
}

// Inside a group that has been moved and scaled, "Relative To Stage" means the stage's edges and the
// objects line up with each other where they are seen, not by offsets taken in the group's own units.
TEST(AlignCommands, InsideAMovedGroupTheStageIsTheStage)
{
    SAlignMovie m;
    m.AddRectangle(N(u"a"), 1000, 1000, 2000, 1400);
    m.AddRectangle(N(u"b"), 3000, 2000, 3400, 2400);
    m.Select({m.Find(N(u"a")), m.Find(N(u"b"))});
    CSymbolObj* pGroup = AsSymbol(m.pDoc->GroupAsGroup(false, true));
    ASSERT_TRUE(pGroup);
    pGroup->SetPosition(pGroup->GetAnchorPosition(false) + CDoublePoint(50, 30));
    Scale(pGroup, 2, 2);
    CSymbolObj* pFront = AsSymbol(pGroup->GetChildren().GetHead());
    CSymbolObj* pBack = AsSymbol(pGroup->GetChildren().GetTail());
    m.Select({pGroup});
    pGroup->DeselectAll(false);
    pGroup->AddToSelection(pFront, false);
    pGroup->AddToSelection(pBack, false);

    EXPECT_TRUE(m.pDoc->CanAlign(33231));
    m.pDoc->SetAlign(33231); // left, relative to each other
    EXPECT_NEAR(StageBounds(pFront).left, StageBounds(pBack).left, 1e-6);

    CDocObj::SetAlignTo(3);
    const CDoublePoint stage = m.pDoc->GetSettings().m_stageSize * 20.0;
    struct SCase
    {
        int nCommand;
        std::function<double(const CDoubleRect&)> fnEdge;
        double dStage;
    };
    const SCase aCases[] = {
        {33231, [](const CDoubleRect& r) { return r.left; }, 0},
        {33245, [](const CDoubleRect& r) { return r.top; }, 0},
        {33241, [](const CDoubleRect& r) { return r.right; }, stage.x},
        {33220, [](const CDoubleRect& r) { return r.bottom; }, stage.y},
        {33221, [](const CDoubleRect& r) { return r.GetCenter().x; }, stage.x / 2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nCommand);
        EXPECT_TRUE(m.pDoc->CanAlign(c.nCommand));
        m.pDoc->SetAlign(c.nCommand);
        EXPECT_NEAR(c.fnEdge(StageBounds(pFront)), c.dStage, 1e-6);
        EXPECT_NEAR(c.fnEdge(StageBounds(pBack)), c.dStage, 1e-6);
    }
}
