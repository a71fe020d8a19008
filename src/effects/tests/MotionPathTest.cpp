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
    effect.SetMotionPathKind(2);
    EXPECT_EQ(effect.GetFirstKeyPoint(), CDoublePoint(200, 100));
    EXPECT_EQ(effect.GetLastKeyPoint(), CDoublePoint(-200, -100));
    // That cubic to one control: the middle of the chord.
    effect.SetMotionPathKind(1);
    EXPECT_EQ(effect.GetKeyCount(), 1);
    EXPECT_EQ(effect.GetFirstKeyPoint(), CDoublePoint(300, 150));

    // An automatic path converts from the curve it was built as, not from the (unused) stored controls:
    // smoothing at its end raises it to the straight cubic, a path without smoothing stays a line, one
    // whose ends meet is straight.
    struct Case
    {
        const char* name;
        double x;
        double y;
        int nSmoothing;
        int nTo;
        int nKind;
        CDoublePoint first;
        CDoublePoint last;
    };
    const Case cases[] = {
        {"smooth, to two controls", 600, 300, 1, 2, 2, CDoublePoint(200, 100), CDoublePoint(-200, -100)},
        {"plain, to two controls", 600, 300, 0, 2, 2, CDoublePoint(200, 100), CDoublePoint(-200, -100)},
        {"smooth, to one control", 600, 300, 1, 1, 1, CDoublePoint(300, 150), CDoublePoint(300, 150)},
        {"ends meet, to two controls", 0, 0, 1, 2, 2, CDoublePoint(0, 0), CDoublePoint(0, 0)},
        {"smooth, to an unknown kind", 600, 300, 1, 7, -1, CDoublePoint(0, 0), CDoublePoint(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectObj automatic;
        MoveTo(automatic, c.x, c.y);
        automatic.SetSmoothing(c.nSmoothing);
        const CDoublePointArray before = Build(automatic, TargetAt(0, 0));
        automatic.SetMotionPathKind(c.nTo);
        EXPECT_EQ(automatic.GetKeyCount(), c.nKind);
        EXPECT_EQ(automatic.GetFirstKeyPoint(), c.first);
        EXPECT_EQ(automatic.GetLastKeyPoint(), c.last);
        if (c.nTo == 2)
        {
            // The same curve: the line or cubic built before, as a cubic now.
            const CDoublePointArray after = Build(automatic, TargetAt(0, 0));
            ASSERT_EQ(after.GetSize(), 4);
            for (const double t : {0.25, 0.5, 0.8})
            {
                EXPECT_NEAR(after.GetPointAt(t).x, before.GetPointAt(t).x, 1e-9);
                EXPECT_NEAR(after.GetPointAt(t).y, before.GetPointAt(t).y, 1e-9);
            }
        }
    }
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

// ---- Turning with the path ----

namespace
{
// A Move along a one-control curve from (0, 0) through the control (2000, 0) to (2000, 2000): the
// tangent points along x at the start (0 degrees) and along y at the end (90 degrees). The curve is
// its own mirror image across x + y = 2000, so halfway along it the tangent is at 45 degrees.
// Frame 1 of 4 is that halfway point: progress (1 + 1) / 4.
void CurveMove(CEffectObj& effect)
{
    MoveTo(effect, 2000, 2000);
    effect.SetFrameCount(4);
    effect.SetKeyCount(1);
    effect.SetFirstKeyPoint(CDoublePoint(2000, 0));
}
} // namespace

TEST(MotionPath, OrientedObjectsTurnWithTheTangent)
{
    struct Case
    {
        const char* name;
        bool bOrient;
        bool bOverride;
        bool bEaseAngles; // angle channel eased in with amount 2: progress 0.25 at frame 1
        int nFrame;
        double dAngle; // expected x-axis angle; the object is not skewed
    };
    // Plain angles stay (0, 90) all along. With the override the object turns by the tangent's
    // turn since the start: 45 - 0. Blending: the start reading is (0, 90) + 45, the end reading
    // (0, 90) + (45 - 90); halfway they cancel, and at angle progress 0.25 they give
    // 45 + (-45 - 45) x 0.25 = 22.5. The last frame keeps the plain end angles when blending, and
    // turns by the end tangent's 90 degrees with the override.
    const Case cases[] = {
        {"plain", false, false, true, 1, 0.0},
        {"override halfway", true, true, false, 1, 45.0},
        {"override at the end", true, true, false, 3, 90.0},
        {"blend halfway", true, false, false, 1, 0.0},
        {"blend with eased angles", true, false, true, 1, 22.5},
        {"blend at the end", true, false, true, 3, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEffectObj effect;
        CurveMove(effect);
        effect.SetOrientToPath(c.bOrient);
        effect.SetOrientOverride(c.bOverride);
        if (c.bEaseAngles)
        {
            effect.Easing().m_aAmount[SEffectEasing::CHANNEL_ANGLES] = 2;
            effect.Easing().m_abEaseIn[SEffectEasing::CHANNEL_ANGLES] = true;
        }
        const CMatrix3 m = effect.GetMatrixAt(c.nFrame, TargetAt(0, 0));
        // The flattened curve's halfway point lies within the flattening tolerance of the true one.
        EXPECT_NEAR(m.GetAngles().x, c.dAngle, 0.5);
        EXPECT_NEAR(m.GetAngles().y, c.dAngle + 90.0, 0.5);
        EXPECT_NEAR(m.GetScales().x, 1.0, 1e-9);
    }
}

TEST(MotionPath, OrientedAnglesTurnAsManyWholeTurnsAsThePlainOnes)
{
    struct Case
    {
        const char* name;
        double e0, e1, o0, o1;
        double x0, x1; // expected oriented angles
    };
    const Case cases[] = {
        // Within one turn on both sides: nothing changes.
        {"same turns", 0, 90, 45, 45, 45, 45},
        // Plain 0 to 350 is no whole turn, oriented -170 to 520 is one; the corrections are equally
        // large, so the larger angle's gives way: 520 - 360.
        {"larger gives way", 0, 350, -170, 520, -170, 160},
        // Plain 0 (end) to 360 (start) is one turn, oriented 100 to 350 none; the start's
        // correction (-10) is the smaller, so the end's (100) gives way: 100 - 360.
        {"smaller gives way", 360, 0, 350, 100, 350, -260},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        double o0 = c.o0;
        double o1 = c.o1;
        UnwindOrientedAngles(c.e0, c.e1, o0, o1);
        EXPECT_DOUBLE_EQ(o0, c.x0);
        EXPECT_DOUBLE_EQ(o1, c.x1);
    }
}
