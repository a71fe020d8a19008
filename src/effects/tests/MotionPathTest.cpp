// Motion paths: the curve an effect's reference point travels, the path type conversions, smoothing
// at keyframes, dragged keyframe points and the keyframe tool's hit test, on cases whose answers
// follow from the geometry.

#include <gtest/gtest.h>

#include "model/EffectObj.h"

namespace
{
CMatrix3 At(double tx, double ty)
{
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(tx, ty));
    return m;
}

// A Move-like effect whose end state puts the object at (x, y) twips.
void MoveTo(CEffectObj& effect, double x, double y)
{
    effect.SetFrameCount(10);
    effect.EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    effect.EndState().m_ptPosition = CDoublePoint(x / 20.0, y / 20.0);
}

CDoublePointArray Build(const CEffectObj& effect, const SEffectContext& ctx, CDoublePoint* pT0 = nullptr,
                        CDoublePoint* pT1 = nullptr)
{
    const SEffectTransformStates s = ComputeEffectTransformStates(
        effect.GetStartState(), effect.GetEndState(), ctx.m_matrix, ctx.m_ptReference);
    return effect.BuildMotionPath(ctx, s, pT0, pT1);
}

SEffectContext TargetAt(double tx, double ty)
{
    SEffectContext ctx;
    ctx.m_matrix = At(tx, ty);
    ctx.m_bHasTarget = true;
    return ctx;
}

void ExpectPoints(const CDoublePointArray& path, const std::vector<CDoublePoint>& expected)
{
    ASSERT_EQ(path.GetSize(), int(expected.size()));
    for (int i = 0; i < path.GetSize(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path.At(i).x, expected[i].x, 1e-9);
        EXPECT_NEAR(path.At(i).y, expected[i].y, 1e-9);
    }
}
} // namespace

TEST(MotionPath, PathsOfASingleEffect)
{
    struct Case
    {
        const char* name;
        int nType;
        int nSmoothing;
        double xEnd;
        std::vector<CDoublePoint> expected;
    };
    const Case cases[] = {
        {"straight, standing still", 0, 1, 0, {{0, 0}, {0, 0}}},
        {"automatic without smoothing: a line", -1, 0, 300, {{0, 0}, {300, 0}}},
        {"automatic with smoothing: a straight cubic", -1, 1, 300, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectObj effect;
        MoveTo(effect, c.xEnd, 0);
        effect.SetKeyCount(c.nType);
        effect.SetSmoothing(c.nSmoothing);
        CDoublePoint t0(1, 1);
        CDoublePoint t1(1, 1);
        ExpectPoints(Build(effect, TargetAt(0, 0), &t0, &t1), c.expected);
        if (c.xEnd == 0)
        {
            EXPECT_EQ(t0, CDoublePoint(0, 0));
            EXPECT_EQ(t1, CDoublePoint(0, 0));
        }
    }
}

TEST(MotionPath, ExplicitControlsBendTheWayAndTheObjectFollowsAtConstantSpeed)
{
    CEffectObj effect;
    MoveTo(effect, 400, 0);
    effect.SetKeyCount(1);
    effect.SetFirstKeyPoint(CDoublePoint(200, 200)); // the top of a symmetric arch
    const SEffectContext ctx = TargetAt(0, 0);
    ExpectPoints(Build(effect, ctx), {{0, 0}, {200, 200}, {400, 0}});
    // Halfway in time is halfway along a symmetric arch: its top, (200, 100) on the quadratic.
    effect.SetFrameCount(2);
    const CMatrix3 m = effect.GetMatrixAt(0, ctx);
    EXPECT_NEAR(m.GetTranslation().x, 200, 0.5);
    EXPECT_NEAR(m.GetTranslation().y, 100, 0.5);
    EXPECT_EQ(effect.GetMatrixAt(1, ctx).GetTranslation(), CDoublePoint(400, 0));
}

TEST(MotionPath, TypeConversionsKeepTheCurve)
{
    CEffectObj effect;
    MoveTo(effect, 600, 300);
    effect.SetKeyCount(0);
    Build(effect, TargetAt(0, 0));
    // Straight to two controls: the straight cubic, controls at the thirds.
    effect.SetMotionPathType(2);
    EXPECT_EQ(effect.GetFirstKeyPoint(), CDoublePoint(200, 100));
    EXPECT_EQ(effect.GetLastKeyPoint(), CDoublePoint(-200, -100));
    // That cubic to one control: the middle of the chord.
    effect.SetMotionPathType(1);
    EXPECT_EQ(effect.GetKeyCount(), 1);
    EXPECT_EQ(effect.GetFirstKeyPoint(), CDoublePoint(300, 150));

    // An automatic path with both stored controls at (0, 0) to two controls.
    CEffectObj automatic;
    MoveTo(automatic, 600, 300);
    Build(automatic, TargetAt(0, 0));
    automatic.SetMotionPathType(2);
    EXPECT_EQ(automatic.GetFirstKeyPoint(), CDoublePoint(0, 0));
    EXPECT_EQ(automatic.GetLastKeyPoint(), CDoublePoint(-400, -200)); // 2 (P0 - P3) / 3
    automatic.SetMotionPathType(7);
    EXPECT_EQ(automatic.GetKeyCount(), 2);
}

TEST(MotionPath, NeighbouringAutomaticPathsJoinSmoothlyAtTheKeyframe)
{
    // Right along the x axis, then down: the corner at (1000, 0) is rounded.
    CEffectObj first;
    MoveTo(first, 1000, 0);
    CEffectObj second;
    MoveTo(second, 1000, 1000);
    SEffectContext ctxFirst = TargetAt(0, 0);
    ctxFirst.m_pNext = &second;
    SEffectContext ctxSecond = TargetAt(1000, 0);
    ctxSecond.m_pPrevious = &first;
    ctxSecond.m_previousStartMatrix = At(0, 0);
    CDoublePoint t1;
    CDoublePoint t0;
    Build(first, ctxFirst, nullptr, &t1);
    Build(second, ctxSecond, &t0, nullptr);
    // Each side's handle points along (next end - previous start) / 4 = (250, 250), raised to a
    // cubic at two thirds: both tangents are (500 / 3, 500 / 3).
    EXPECT_NEAR(t1.x, 500.0 / 3, 1e-9);
    EXPECT_NEAR(t1.y, 500.0 / 3, 1e-9);
    EXPECT_NEAR(t0.x, t1.x, 1e-9);
    EXPECT_NEAR(t0.y, t1.y, 1e-9);

    // Without smoothing the corner stays sharp: two lines.
    first.SetSmoothing(0);
    second.SetSmoothing(0);
    EXPECT_EQ(Build(first, ctxFirst).GetSize(), 2);
    EXPECT_EQ(Build(second, ctxSecond).GetSize(), 2);
}

TEST(MotionPath, SmoothingMakesTheKeyframeHandlesCollinear)
{
    struct Case
    {
        int nMode;
        double dEnd;
        double dStart;
    };
    for (const Case& c : {Case{1, 10, 30}, Case{2, 20, 20}})
    {
        SCOPED_TRACE(c.nMode);
        CEffectObj first;
        CEffectObj second;
        first.SetKeyCount(2);
        first.SetLastKeyPoint(CDoublePoint(0, -10)); // length 10, pointing up
        second.SetKeyCount(2);
        second.SetFirstKeyPoint(CDoublePoint(30, 0)); // length 30, pointing right
        EXPECT_EQ(first.SetSmoothAtKeyframe(c.nMode, &second), c.nMode);
        const CDoublePoint a = first.GetLastKeyPoint();
        const CDoublePoint b = second.GetFirstKeyPoint();
        EXPECT_NEAR(a.GetLength(), c.dEnd, 1e-9);
        EXPECT_NEAR(b.GetLength(), c.dStart, 1e-9);
        EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0, 1e-9); // collinear
        EXPECT_LT(a.x * b.x + a.y * b.y, 0.0);         // pointing away from each other
        EXPECT_EQ(first.GetSmoothing(), c.nMode);
    }
    CEffectObj last;
    EXPECT_EQ(last.SetSmoothAtKeyframe(1, nullptr), 0);
}

TEST(MotionPath, ADraggedEndPointIsStoredAbsoluteInPixels)
{
    CEffectObj effect;
    effect.SetFrameCount(5);
    effect.EndState().m_nPositionMode = SEffectState::MODE_ADD;
    effect.SetEndPositionFromPoint(CDoublePoint(100, 200), false);
    EXPECT_EQ(effect.GetEndState().m_nPositionMode, 0x90);
    EXPECT_EQ(effect.GetEndState().m_ptPosition, CDoublePoint(5, 10));
    // Only the components already absolute follow with the flag.
    effect.EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ADD_Y;
    effect.SetEndPositionFromPoint(CDoublePoint(41, 60), true);
    EXPECT_EQ(effect.GetEndState().m_nPositionMode, 0x30);
    EXPECT_EQ(effect.GetEndState().m_ptPosition, CDoublePoint(2.05, 10));
}

TEST(MotionPath, HitTestFindsEndsHandlesAndTheCurve)
{
    // A path from (0, 0) to (2000, 0) twips seen at one pixel per twenty twips: 0 to 100 pixels.
    CEffectObj effect;
    MoveTo(effect, 2000, 0);
    effect.SetKeyCount(2);
    effect.SetFirstKeyPoint(CDoublePoint(0, 400)); // handle at (0, 20) pixels
    effect.SetLastKeyPoint(CDoublePoint(0, 400));  // handle at (100, 20) pixels
    Build(effect, TargetAt(0, 0));
    CMatrix3 view;
    view.SetScale(1.0 / 20.0);
    struct Case
    {
        const char* name;
        CDoublePoint ptMouse;
        int nKind;
        int nExpected;
        double dT;
    };
    const Case cases[] = {
        {"end point", {101, 0}, 0, 0, 1.0},
        {"start point with kind 1", {0, 1}, 1, 0, 0.0},
        {"start point otherwise", {0, 1}, 0, -1, -9},
        {"second handle", {100, 21}, 0, 2, -9},
        {"first handle", {1, 19}, 0, 1, -9},
        {"handles skipped with kind 3", {100, 21}, 3, -1, -9},
        {"the middle of the curve", {50, 15}, 0, -2, 0.5}, // the cubic's top: 3/4 of the handles' 20
        {"far away", {50, 40}, 0, -1, -9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        double t = -9;
        EXPECT_EQ(effect.HitTestMotionPath(c.ptMouse, view, t, 2.0, c.nKind), c.nExpected);
        EXPECT_NEAR(t, c.dT, 0.02);
    }
}
