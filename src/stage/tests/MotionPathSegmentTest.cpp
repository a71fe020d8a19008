// The segment the stage draws for an effect's motion path is the path the effect last built: an
// automatic path bent through its neighbours' keyframes is drawn bent, as the object travels it.
#include <gtest/gtest.h>

#include "model/EffectObj.h"
#include "stage/MotionPathGeometry.h"

namespace
{
CDoublePointArray Build(const CEffectObj& effect, const SEffectContext& ctx)
{
    const SEffectTransformStates s = ComputeEffectTransformStates(
        effect.GetStartState(), effect.GetEndState(), ctx.m_matrix, ctx.m_ptReference);
    return effect.BuildMotionPath(ctx, s);
}

void ExpectSame(const CDoublePointArray& a, const CDoublePointArray& b)
{
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int i = 0; i < a.GetSize(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(a.At(i).x, b.At(i).x, 1e-9);
        EXPECT_NEAR(a.At(i).y, b.At(i).y, 1e-9);
    }
}
} // namespace

TEST(MotionPathSegment, TheStageDrawsThePathTheEffectBuilt)
{
    // Right along the x axis, then down, both automatic and smooth at their keyframe: each is a cubic.
    CEffectObj first;
    CEffectObj second;
    const auto endAt = [](CEffectObj& e, double x, double y)
    {
        e.SetFrameCount(10);
        e.EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
        e.EndState().m_ptPosition = CDoublePoint(x / 20.0, y / 20.0); // pixels
    };
    endAt(first, 1000, 0);
    endAt(second, 1000, 1000);
    SEffectContext ctxFirst; // the object starts at the origin
    ctxFirst.m_bHasTarget = true;
    ctxFirst.m_pNext = &second;
    SEffectContext ctxSecond;
    ctxSecond.m_matrix.SetTranslation(CDoublePoint(1000, 0));
    ctxSecond.m_bHasTarget = true;
    ctxSecond.m_pPrevious = &first;
    ASSERT_LT(first.GetKeyCount(), 0);
    const CDoublePointArray builtFirst = Build(first, ctxFirst);
    const CDoublePointArray builtSecond = Build(second, ctxSecond);
    ASSERT_EQ(builtFirst.GetSize(), 4);
    ExpectSame(motionpath::SegmentOf(first), builtFirst);
    ExpectSame(motionpath::SegmentOf(second), builtSecond);

    // A path of explicit controls is drawn with them; a straight one as its two ends.
    second.SetMotionPathKind(1);
    ExpectSame(motionpath::SegmentOf(second), Build(second, ctxSecond));
    EXPECT_EQ(motionpath::SegmentOf(second).GetSize(), 3);
    first.SetSmoothing(0);
    second.SetSmoothing(0);
    second.SetMotionPathKind(0);
    EXPECT_EQ(motionpath::SegmentOf(second).GetSize(), 2);
    // An automatic path whose ends meet is a point, whatever an earlier build derived.
    endAt(first, 0, 0);
    Build(first, ctxFirst);
    const CDoublePointArray point = motionpath::SegmentOf(first);
    ASSERT_EQ(point.GetSize(), 2);
    EXPECT_EQ(point.At(0), point.At(1));
}
