// What the effect pages load from an effect and how an edited page goes back into several effects.
#include "effects_ui/EffectPageValues.h"

#include <gtest/gtest.h>

#include "model/EffectObj.h"

// The page shows a set y angle as the skew from a right angle and stores it back as it was; an
// effect of a single frame shows its end state on its start page, whose path rows are disabled.
TEST(EffectPageValues, TransformPagesShowStatesAsTheUserSeesThem)
{
    CEffectTransform move;
    move.SetFrameCount(10);
    move.EndState().m_nAngleMode = SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ABSOLUTE_Y;
    move.EndState().m_ptAngles = CDoublePoint(30, 125);
    move.SetTransformPageOptions(1 << ROW_ALPHA);
    STransformPageValues v;
    LoadTransformPage(move, false, v);
    EXPECT_EQ(v.m_dXAngle, 30.0);
    EXPECT_EQ(v.m_dYAngle, 35.0);
    EXPECT_EQ(v.m_nDisabledRows, 1 << ROW_ALPHA);
    v.m_dXAngle = 40;
    EXPECT_TRUE(SaveTransformPage(move, move, false, v));
    EXPECT_EQ(move.GetEndState().m_ptAngles, CDoublePoint(40, 125));
    EXPECT_TRUE(move.AreSettingsChanged());

    STransformPageValues start;
    LoadTransformPage(move, true, start);
    EXPECT_EQ(start.m_nDisabledRows & ((1 << ROW_SMOOTHING) | (1 << ROW_PATH)),
              (1 << ROW_SMOOTHING) | (1 << ROW_PATH));

    CEffectShow place;
    place.SetFrameCount(1);
    place.EndState().m_nPositionMode = SEffectState::MODE_ABSOLUTE;
    place.EndState().m_ptPosition = CDoublePoint(12, 34);
    LoadTransformPage(place, true, start);
    EXPECT_EQ(start.m_nPositionMode, int(SEffectState::MODE_ABSOLUTE));
    EXPECT_EQ(start.m_dX, 12.0);
}

// Storing into another effect takes only what differs from the shown effect: a changed x mode leaves
// the other effect's y mode and value, an unchanged page writes nothing.
TEST(EffectPageValues, StoringIntoSeveralEffectsTakesOnlyTheEditedValues)
{
    CEffectTransform shown;
    CEffectTransform other;
    other.EndState().m_nPositionMode = SEffectState::MODE_ADD_Y;
    other.EndState().m_ptPosition = CDoublePoint(0, 15);
    STransformPageValues page;
    LoadTransformPage(shown, false, page);
    EXPECT_FALSE(SaveTransformPage(other, shown, false, page));
    EXPECT_FALSE(other.AreSettingsChanged());

    page.m_nPositionMode = SEffectState::MODE_ABSOLUTE_X;
    page.m_dX = 90;
    EXPECT_TRUE(SaveTransformPage(other, shown, false, page));
    EXPECT_EQ(other.GetEndState().m_nPositionMode,
              int(SEffectState::MODE_ABSOLUTE_X | SEffectState::MODE_ADD_Y));
    EXPECT_EQ(other.GetEndState().m_ptPosition, CDoublePoint(90, 15));

    SEffectEasing easing = shown.GetEasing();
    easing.m_abEaseIn[SEffectEasing::CHANNEL_ALPHA] = true;
    other.Easing().m_aAmount[SEffectEasing::CHANNEL_SCALE] = 3;
    EXPECT_TRUE(SaveEasingPage(other, shown, easing));
    EXPECT_TRUE(other.GetEasing().m_abEaseIn[SEffectEasing::CHANNEL_ALPHA]);
    EXPECT_EQ(other.GetEasing().m_aAmount[SEffectEasing::CHANNEL_SCALE], 3.0);
}

// The header: the name shown is the effect's own or its display name; a header equal to the effect
// differs in nothing and applies nothing.
TEST(EffectPageValues, HeaderValues)
{
    CEffectTransform move;
    move.SetFrameCount(12);
    SEffectHeaderValues h;
    FillPanelHeader(move, h);
    EXPECT_EQ(h.m_strName, QStringLiteral("Move"));
    EXPECT_EQ(h.m_nDuration, 12);
    EXPECT_FALSE(HeaderDiffers(move, h));
    EXPECT_FALSE(ApplyPanelHeader(move, move, h));
    h.m_nDuration = 0;
    EXPECT_TRUE(ApplyPanelHeader(move, move, h));
    EXPECT_EQ(move.GetFrameCount(), 1) << "an effect lasts at least a frame";
}
