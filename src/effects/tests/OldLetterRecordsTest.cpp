// Records of the Snake and of the 3-D letter effects as older versions wrote them, built field by
// field after the effect record our own writer gives: each is read with the defaults of what its
// version lacked, and the values it held land where the current effect keeps them.
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "effects/SnakeEffect.h"
#include "effects/TextCameraEffect.h"

namespace
{
// The effect and text-effect records every leaf record starts with, with an expression or none.
std::vector<uint8_t> Head(int nFrames, const char* pszExpression = nullptr, const char* pszText = nullptr)
{
    CTextEffectObj head;
    head.SetFrameCount(nFrames);
    if (pszExpression)
    {
        head.SetExpression(QLatin1String(pszExpression), QLatin1String(pszText));
    }
    return Stored(head);
}

// A cascade block as versions without its schema byte stored it: overlap in frames.
void OldCascade(COldRecord& r, int32_t nFlags, int32_t nInclude, int32_t nDirection, int32_t nAtStart,
                int32_t nAtEnd, double dFrames)
{
    r.Longs({nFlags, nInclude, nDirection, nAtStart, nAtEnd, 1}).Double(dFrames);
}

// The current camera and cascade blocks of an effect, as our writer stores them.
std::vector<uint8_t> CameraAndCascade(CTextEffectWithCameraObj& e)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        e.WriteCameraBlock(ar);
        e.WriteCascadeBlock(ar);
    }
    return file.GetBytes();
}

void ExpectPoint(const CDouble3DPoint& p, double x, double y, double z)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

// The inline camera of records before the camera block: perspective, position start (1, 2, 3) and
// end (4, 5, 6), target start (7, 8, 9) and end (10, 11, 12), roll 5 to 15, zoom 100 to 150; with
// the middles, position middle (20, 21, 22), target middle (23, 24, 25), modes 4 and 6.
void OldCamera(COldRecord& r, bool bMiddles)
{
    r.Longs({1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 5, 15, 100, 150});
    if (bMiddles)
    {
        r.Longs({20, 21, 22, 23, 24, 25, 4, 6});
    }
}

void ExpectOldCamera(const CTextEffectWithCameraObj& e, bool bMiddles)
{
    EXPECT_TRUE(e.m_bPerspective);
    ExpectPoint(e.m_aPosition[0], 1, 2, 3);
    ExpectPoint(e.m_aPosition[2], 4, 5, 6);
    ExpectPoint(e.m_aTarget[0], 7, 8, 9);
    ExpectPoint(e.m_aTarget[2], 10, 11, 12);
    EXPECT_EQ(e.m_roll.dStart, 5);
    EXPECT_EQ(e.m_roll.dEnd, 15);
    EXPECT_EQ(e.m_zoom.dStart, 100);
    EXPECT_EQ(e.m_zoom.dEnd, 150);
    if (bMiddles)
    {
        ExpectPoint(e.m_aPosition[1], 20, 21, 22);
        ExpectPoint(e.m_aTarget[1], 23, 24, 25);
        EXPECT_EQ(e.m_nPositionMiddleMode, 4);
        EXPECT_EQ(e.m_nTargetMiddleMode, 6);
    }
}
} // namespace

// ---- Snake ----

// Version 3 (no spacing or tint channels, one packed flag LONG, periods in frames): x spacing follows
// the x scale, y spacing stands at 100 % with the y scale's timing, the tint stands still with the
// alpha's timing; decays in frames become percent of 20 frames and shrink the swing; the middles
// are the means; the cascade block has no schema byte; the periods wait for the letters' timeline.
TEST(SnakeEffect, VersionThreeRecordFillsSpacingAndTintFromTheScaleAndAlpha)
{
    COldRecord r;
    r.Bytes(Head(20)).Byte(3);
    // Start and end keys: x and y offset, x and y scale, x and y angle, alpha.
    r.Doubles({-50, -40, 80, 90, 10, 20, 50});
    r.Doubles({50, 40, 120, 110, 30, 40, 100});
    r.Longs({1, 2, 3, 4, 0, 0, 5});          // waves
    r.Doubles({10, 20, 30, 40, 50, 60, 70}); // periods, frames
    r.Doubles({0, 90, 5, 6, 7, 8, 9});       // phases
    r.Doubles({0, 0, 4, 0, 0, 0, 10});       // decays, frames
    r.Longs({1, 1, 2, 0, 1, 1, 3});          // which
    r.Long(0x101);                           // animate and follow
    OldCascade(r, 1, 2, 1, 0, 1, 5);
    CEffectSnake e;
    Load(e, r.bytes);

    const ScaleLetterKey start{-50, -40, 80, 100, 80, 90, 10, 20, 50, 0, 0};
    const ScaleLetterKey end{50, 40, 120, 100, 120, 110, 30, 40, 100, 0, 0};
    const ScaleLetterKey middle{0, 0, 100, 100, 100, 100, 20, 30, 75, 0, 0};
    EXPECT_EQ(e.m_startKey, start);
    EXPECT_EQ(e.m_endKey, end);
    EXPECT_EQ(e.m_middleKey, middle);
    const int waves[] = {1, 2, 3, 0, 3, 4, 0, 0, 5, 0};
    const double periods[] = {10, 20, 30, 40, 30, 40, 50, 60, 70, 70};
    const double phases[] = {0, 90, 5, 6, 5, 6, 7, 8, 9, 9};
    const double decays[] = {0, 0, 20, 0, 20, 0, 0, 0, 50, 50};
    const int which[] = {1, 1, 2, 0, 2, 0, 1, 1, 3, 3};
    for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(e.m_anWave[c], waves[c]);
        EXPECT_EQ(e.m_adPeriod[c], periods[c]);
        EXPECT_EQ(e.m_adPhase[c], phases[c]);
        EXPECT_DOUBLE_EQ(e.m_adDecay[c], decays[c]);
        EXPECT_EQ(e.m_anWhich[c], which[c]);
        EXPECT_EQ(e.m_abDecayAmplitude[c], decays[c] != 0);
        EXPECT_FALSE(e.m_abDecayPeriod[c]);
        EXPECT_FALSE(e.m_abHasMiddle[c]);
    }
    EXPECT_TRUE(e.m_bAnimate);
    EXPECT_TRUE(e.m_bFollow);
    EXPECT_TRUE(e.m_bForward);
    EXPECT_FALSE(e.m_bStartStraight);
    EXPECT_FALSE(e.m_bCyclesOrPeriod);
    EXPECT_TRUE(e.m_bCascading);
    EXPECT_EQ(e.m_nInclude, 2);
    EXPECT_EQ(e.m_nDirection, 1);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25.0);
    // Periods in frames: the frame count is marked until the movie is read, then each period
    // becomes percent of the 20-frame timeline.
    EXPECT_EQ(e.GetFrameCount(), -20);
    e.ConvertLegacyPeriods();
    EXPECT_EQ(e.GetFrameCount(), 20);
    EXPECT_DOUBLE_EQ(e.m_adPeriod[0], 50);
    EXPECT_DOUBLE_EQ(e.m_adPeriod[9], 350);
    e.ConvertLegacyPeriods();
    EXPECT_DOUBLE_EQ(e.m_adPeriod[0], 50);
}

// Version 8: every channel, the flags of decay, straight start and forward, a middle key with its
// flags, and the cascade block with its byte. Only the x offset swings, over 30 pixels against 10
// in y: the spacing is scaled by 30 / 40.
TEST(SnakeEffect, VersionEightRecordCorrectsTheSpacingOfOneWavedAxis)
{
    CEffectSnake cascade;
    cascade.m_nDirection = 3;
    const std::vector<uint8_t> stored = Stored(cascade);
    COldRecord r;
    r.Bytes(Head(40)).Byte(8);
    // Keys: offsets, spacing, scales, angles, alpha, tint amount and colour.
    r.Doubles({-15, 0, 100, 80, 100, 100, 0, 0, 100, 20}).Long(0x0010FF);
    r.Doubles({15, 10, 60, 40, 100, 100, 0, 0, 100, 60}).Long(0x3020FF);
    r.Longs({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});                       // waves
    r.Doubles({8, 8, 8, 8, 8, 8, 8, 8, 8, 8});                     // periods, frames
    r.Doubles({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});                     // phases
    r.Doubles({4, 0, 0, 0, 0, 0, 0, 0, 0, 0});                     // decays, frames
    r.Longs({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});                       // which
    r.Long(0x100);                                                 // animate, not follow
    r.Long(0x100);                                                 // straight start, not forward
    r.Longs({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});                       // decay amplitude
    r.Longs({0, 1, 0, 0, 0, 0, 0, 0, 0, 0});                       // decay period
    r.Doubles({1e-12, 0, 0, 0, 0, 0, 0, 0, 70, 0}).Long(0x123456); // middle key
    r.Longs({1, 0, 0, 0, 0, 0, 0, 0, 1, 0});                       // has-middle flags
    r.Bytes(std::vector<uint8_t>(stored.end() - 33, stored.end()));
    CEffectSnake e;
    Load(e, r.bytes);

    EXPECT_DOUBLE_EQ(e.m_startKey.xSpacing, 75);
    EXPECT_DOUBLE_EQ(e.m_startKey.ySpacing, 60);
    EXPECT_DOUBLE_EQ(e.m_endKey.xSpacing, 45);
    EXPECT_DOUBLE_EQ(e.m_endKey.ySpacing, 30);
    EXPECT_EQ(e.m_middleKey.xOffset, 0.0); // stored within 1e-10 of zero
    EXPECT_EQ(e.m_middleKey.alpha, 70);
    EXPECT_EQ(e.m_middleKey.yOffset, 5);
    EXPECT_EQ(e.m_middleKey.colorMul, 40);
    EXPECT_EQ(e.m_middleKey.colorAdd, 0x1818FFu); // byte by byte, the colour has no middle flag
    EXPECT_TRUE(e.m_abDecayAmplitude[0]);
    EXPECT_TRUE(e.m_abDecayPeriod[1]);
    EXPECT_DOUBLE_EQ(e.m_adDecay[0], 10);
    EXPECT_TRUE(e.m_bAnimate);
    EXPECT_FALSE(e.m_bFollow);
    EXPECT_TRUE(e.m_bStartStraight);
    EXPECT_FALSE(e.m_bForward);
    EXPECT_EQ(e.m_nDirection, 3);
    EXPECT_EQ(e.GetFrameCount(), -40);
    e.ConvertLegacyPeriods();
    EXPECT_EQ(e.GetFrameCount(), 40);
    for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c)
    {
        EXPECT_DOUBLE_EQ(e.m_adPeriod[c], 20) << c;
    }
}

// Versions 0 and 2: nothing stored keeps a new effect's values (in cycles, nothing to convert);
// version 2 kept the cascade settings of its time among its own, the overlap in frames.
TEST(SnakeEffect, OldestRecordsKeepTheDefaultsAndTheirCascade)
{
    {
        COldRecord r;
        r.Bytes(Head(20)).Byte(0);
        CEffectSnake e;
        Load(e, r.bytes);
        const CEffectSnake fresh;
        EXPECT_TRUE(e.IsEqual(&fresh));
        EXPECT_EQ(e.GetFrameCount(), 20);
    }
    COldRecord r;
    r.Bytes(Head(20)).Byte(2).Longs({0, 0});
    for (int nKey = 0; nKey < 2; ++nKey)
    {
        r.Doubles({-100, 100, 100, 100, 0, 0, 100});
    }
    r.Longs({1, 1, 0, 0, 0, 0, 0});
    r.Doubles({20, 20, 20, 20, 20, 20, 20});
    r.Doubles({0, 90, 0, 0, 0, 0, 0});
    r.Doubles({0, 0, 0, 0, 0, 0, 0});
    r.Longs({1, 1, 1, 1, 1, 1, 1});
    r.Long(0x100);
    r.Longs({1, 4, 2, 3}); // cascading, 4 frames of overlap, direction, include
    CEffectSnake e;
    Load(e, r.bytes);
    EXPECT_TRUE(e.m_bCascading);
    EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_FREEZE);
    EXPECT_EQ(e.m_nTimingMode, CTextEffectWithCascadeObj::TIMING_OVERLAP);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 20);
    EXPECT_EQ(e.m_nDirection, 2);
    EXPECT_EQ(e.m_nInclude, 3);
}

// ---- 3D Spin ----

// Schema 8 turned about one axis: old axis 2 puts the angles on Y, and the expression of the old
// middle angle moves with them.
TEST(Spin3dEffect, SchemaEightRecordMovesItsAxisAndItsExpressions)
{
    CEffect3dSpin blocks;
    blocks.m_zoom.dEnd = 130;
    COldRecord r;
    r.Bytes(Head(20, "_anglemid", "10 * 2")).Byte(8);
    r.Long(2).Doubles({10, 30, 20});
    r.Bytes(CameraAndCascade(blocks));
    CEffect3dSpin e;
    Load(e, r.bytes);
    EXPECT_EQ(e.m_aAngle[0], (SKeyedValue{0, false, 0, 0}));
    EXPECT_EQ(e.m_aAngle[1], (SKeyedValue{10, false, 20, 30}));
    EXPECT_EQ(e.m_aAngle[2], (SKeyedValue{}));
    EXPECT_EQ(e.GetExpression(QStringLiteral("_yanglemid")), QStringLiteral("10 * 2"));
    EXPECT_TRUE(e.GetExpression(QStringLiteral("_anglemid")).isEmpty());
    EXPECT_EQ(e.m_zoom.dEnd, 130);
}

// Schema 4: whole-number scales, an angle from the direction (0: from -90, 1: from 0) and a fade,
// the camera inline, and the cascade block without its byte.
TEST(Spin3dEffect, SchemaFourRecordTurnsByItsDirectionAndFades)
{
    const struct
    {
        const char* pszName;
        int32_t nDirection;
        SKeyedValue angle;
        double dAlphaStart, dAlphaEnd;
    } cases[] = {
        {"direction 0", 0, {-90, false, 0, 0}, 70, 100},
        {"direction 1", 1, {0, false, 0, 90}, 100, 70},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        COldRecord r;
        r.Bytes(Head(20)).Byte(4);
        r.Longs({50, 150, 1, c.nDirection, 90, 30});
        OldCamera(r, true);
        OldCascade(r, 1, 2, 3, 1, 1, 5);
        CEffect3dSpin e;
        Load(e, r.bytes);
        EXPECT_EQ(e.m_aAngle[0], c.angle);
        EXPECT_EQ(e.m_aAngle[1], (SKeyedValue{}));
        EXPECT_EQ(e.m_alpha.dStart, c.dAlphaStart);
        EXPECT_EQ(e.m_alpha.dEnd, c.dAlphaEnd);
        EXPECT_EQ(e.m_scale.dStart, 50);
        EXPECT_EQ(e.m_scale.dEnd, 150);
        EXPECT_EQ(e.m_nPlayDirection, 0);
        ExpectOldCamera(e, true);
        EXPECT_EQ(e.m_nDirection, 3);
        EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25);
    }
}

// ---- Vortex ----

// Version 3: scales, a fade and the old direction (0 plays in reverse, exchanging the scales), the
// cascade settings, whole-number points, the rotation order, the inline camera with its middles,
// and the cascading flag at the end.
TEST(VortexEffect, VersionThreeRecordReadsItsWholeNumbersAndCascade)
{
    COldRecord r;
    r.Bytes(Head(20)).Byte(3);
    r.Longs({100, 50, 40, 0});
    r.Longs({2, 5, 1});                   // include, 5 frames of overlap, direction
    r.Longs({2, 10, 20, 30, 5, 1, 2, 3}); // gravitation anchor and point, midpoint mode and point
    r.Longs({3, 90, 180, 45});            // rotation order, rotation
    OldCamera(r, false);
    r.Longs({20, 21, 22, 23, 24, 25, 4, 6});
    r.Long(0); // not cascading
    CEffectCartwheel e;
    Load(e, r.bytes);
    EXPECT_EQ(e.m_nPlayDirection, 1);
    EXPECT_EQ(e.m_scale.dStart, 50);
    EXPECT_EQ(e.m_scale.dEnd, 100);
    EXPECT_EQ(e.m_alpha.dStart, 100);
    EXPECT_EQ(e.m_alpha.dEnd, 60);
    EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_FREEZE);
    EXPECT_EQ(e.m_nInclude, 2);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25);
    EXPECT_EQ(e.m_nDirection, 1);
    EXPECT_EQ(e.m_nGravitationAnchor, 2);
    ExpectPoint(e.m_gravitation, 10, 20, 30);
    EXPECT_EQ(e.m_nMidpointMode, 5);
    ExpectPoint(e.m_midpoint, 1, 2, 3);
    EXPECT_EQ(e.m_nRotationOrder, 3);
    EXPECT_EQ(e.m_adRotate[1], 180);
    ExpectOldCamera(e, true);
    EXPECT_FALSE(e.m_bCascading);
}

// ---- Explode ----

// Version 3: the bomb in whole pixels, the old scale amount and fade (played in reverse: the letters
// grow from 130 % and fade in from 60 %), the inline camera and the cascade settings of its time.
TEST(ExplodeEffect, VersionThreeRecordGrowsAndFadesByItsOldAmounts)
{
    COldRecord r;
    r.Bytes(Head(20)).Byte(3);
    r.Longs({10, 20}).Doubles({45, 2, 6}).Long(7);
    r.Double(30).Double(15).Longs({40, 1, 1});
    OldCamera(r, true);
    r.Longs({1, 2, 3, 5}); // cascading, include, direction, 5 frames of overlap
    CEffectExplode e;
    Load(e, r.bytes);
    EXPECT_EQ(e.m_dCenterX, 10);
    EXPECT_EQ(e.m_dCenterY, 20);
    EXPECT_EQ(e.m_dGravityDirection, 45);
    EXPECT_EQ(e.m_dVelocity, 6);
    EXPECT_EQ(e.m_nRandomSeed, 7);
    EXPECT_EQ(e.m_dRotate, 15);
    EXPECT_TRUE(e.m_bRotateUniform);
    EXPECT_EQ(e.m_dCenterZ, -250);
    EXPECT_EQ(e.m_dZSpread, 0);
    EXPECT_EQ(e.m_nPlayDirection, 1);
    EXPECT_EQ(e.m_scale.dStart, 100);
    EXPECT_EQ(e.m_scale.dEnd, 130);
    EXPECT_EQ(e.m_alpha.dStart, 60);
    EXPECT_EQ(e.m_alpha.dEnd, 100);
    ExpectOldCamera(e, true);
    EXPECT_TRUE(e.m_bCascading);
    EXPECT_EQ(e.m_nAtStart, CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE);
    EXPECT_EQ(e.m_nAtEnd, CTextEffectWithCascadeObj::AT_FREEZE);
    EXPECT_EQ(e.m_nInclude, 2);
    EXPECT_EQ(e.m_nDirection, 3);
    EXPECT_DOUBLE_EQ(e.m_dTimingPercent, 25);
}
