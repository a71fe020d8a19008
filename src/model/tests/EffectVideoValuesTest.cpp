// The video settings of an effect: which of them count as set, and the look they give a video object
// at each frame of the effect.
#include <gtest/gtest.h>

#include "model/EffectObj.h"

namespace
{
using V = SEffectVideoValues;

void ExpectLook(const V& expected, const V& actual)
{
    EXPECT_EQ(expected.crBackground, actual.crBackground);
    for (int i = 0; i < V::VALUE_COUNT; ++i)
    {
        EXPECT_NEAR(expected.adValues[i], actual.adValues[i], 1e-9) << "value " << i;
    }
}
} // namespace

TEST(EffectVideoValues, SettingsCountAsSetFromTheirMarkers)
{
    CEffectTransform e;
    EXPECT_FALSE(e.HasVideoSettings());
    // Each value is open below its marker's range: -1 for the three colour values, -180 for the hue,
    // 0 for the resolution.
    const double aFirstSet[V::VALUE_COUNT] = {-1.0, -1.0, -1.0, -180.0, 0.0};
    for (int i = 0; i < V::VALUE_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        for (const bool bEnd : {false, true})
        {
            e.SetVideoValue(bEnd, i, aFirstSet[i] - 0.5);
            EXPECT_FALSE(e.IsVideoValueSet(bEnd, i));
            EXPECT_FALSE(e.HasVideoSettings());
            e.SetVideoValue(bEnd, i, aFirstSet[i]);
            EXPECT_TRUE(e.IsVideoValueSet(bEnd, i));
            EXPECT_TRUE(e.HasVideoSettings());
            e.ClearVideoValue(bEnd, i);
            EXPECT_FALSE(e.HasVideoSettings());
        }
    }
    e.SetVideoColor(true, 0x00FFFFFF);
    EXPECT_TRUE(e.HasVideoSettings());
    e.SetVideoColor(true, 0x01000000);
    EXPECT_FALSE(e.HasVideoSettings());
    e.SetVideoInt(0, 1);
    EXPECT_TRUE(e.IsVideoRestart());
    EXPECT_TRUE(e.HasVideoSettings());
    e.SetVideoInt(0, 0);
    // The start-as-keyframe flag alone alters no picture.
    e.SetVideoInt(1, 1);
    EXPECT_TRUE(e.IsVideoStartKeyframe());
    EXPECT_FALSE(e.HasVideoSettings());
}

TEST(EffectVideoValues, LookRunsFromStartToEndAndOpenValuesFollowWhatCameBefore)
{
    // Four frames: contrast from 0.2 to 0.6, the brightness only at the end, the hue only at the start,
    // the background from black to a colour; the saturation and the resolution are left open.
    CEffectTransform e;
    e.SetFrameCount(4);
    e.SetVideoValue(false, V::CONTRAST, 0.2);
    e.SetVideoValue(true, V::CONTRAST, 0.6);
    e.SetVideoValue(true, V::BRIGHTNESS, -0.4);
    e.SetVideoValue(false, V::HUE, 90);
    e.SetVideoColor(false, 0x00000000);
    e.SetVideoColor(true, 0x00804020);
    V before;
    before.crBackground = 0x01000000;
    before.adValues[V::BRIGHTNESS] = 0.4;
    before.adValues[V::SATURATION] = -0.5;
    before.adValues[V::RESOLUTION] = 0.25;

    // Progress of a frame: (offset + 1) / 4, the last frame at the end.
    const struct
    {
        int nOffset;
        uint32_t crBackground;
        double dContrast, dBrightness;
    } cases[] = {
        {0, 0x00201008, 0.3, 0.2},  {1, 0x00402010, 0.4, 0.0},  {2, 0x00603018, 0.5, -0.2},
        {3, 0x00804020, 0.6, -0.4}, {9, 0x00804020, 0.6, -0.4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nOffset);
        V expected;
        expected.crBackground = c.crBackground;
        expected.adValues[V::CONTRAST] = c.dContrast;
        expected.adValues[V::BRIGHTNESS] = c.dBrightness;
        expected.adValues[V::SATURATION] = -0.5; // open at both ends: the value before
        expected.adValues[V::HUE] = 90;          // open at the end: the start's
        expected.adValues[V::RESOLUTION] = 0.25;
        ExpectLook(expected, e.GetVideoValuesAt(c.nOffset, before));
    }
    ExpectLook(e.GetVideoValuesAt(3, before), e.GetEndVideoValues(before));

    // No colour before, a colour at the end: nothing lies between, the end's comes at the last frame.
    CEffectTransform fade;
    fade.SetFrameCount(3);
    fade.SetVideoColor(true, 0x000000FF);
    EXPECT_EQ(0x01000000u, fade.GetVideoValuesAt(1, before).crBackground);
    EXPECT_EQ(0x000000FFu, fade.GetVideoValuesAt(2, before).crBackground);
    // An effect without video settings leaves the look as it was.
    ExpectLook(before, CEffectTransform().GetEndVideoValues(before));
}
