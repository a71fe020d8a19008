// What the Audio and Video pages show of an effect of a sound or video object, and what they store:
// the volume change a choice stands for, the limits of the levels and of the colour adjustments,
// and the label that names such an effect by what it does to the volume.
#include "effects_ui/EffectMediaPageValues.h"

#include <gtest/gtest.h>

#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/EffectObj.h"
#include "model/MediaCore.h"

namespace
{
// A sound object with a second of silence and a Move effect on it.
struct SSoundWithEffect
{
    SSoundWithEffect()
    {
        auto* pCore = new CMediaCore;
        auto* pSource = new CMediaObj;
        const std::vector<int16_t> aSamples(11025, 0);
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
        pCore->SetMediaObj(pSource);
        sound.AttachMediaCore(pCore);
        pEffect = new CEffectTransform(&sound.GetEffectList());
        pEffect->SetFrameCount(10);
        sound.AddEffect(pEffect);
    }
    void SetLevels(double l0, double r0, double l1, double r1)
    {
        const double a[4] = {l0, r0, l1, r1};
        for (int i = 0; i < 4; ++i)
        {
            pEffect->SetAudioLevel(i, a[i]);
        }
    }
    CAudioObj sound;
    CEffectObj* pEffect = nullptr;
};
} // namespace

// Each choice of the page stores the levels it stands for, is recognised again when loaded, and
// names the effect.
TEST(AudioPage, EachChoiceStoresItsLevelsAndNamesTheEffect)
{
    const struct
    {
        int nChoice;
        double adPercent[4];
        double adLevels[4];
        const char* pszLabel;
    } cases[] = {
        {AUDIO_UNCHANGED, {}, {-1, -1, -1, -1}, "Unchanged"},
        {AUDIO_RESET, {}, {1, 1, 1, 1}, "Reset to 100%"},
        {AUDIO_MUTE, {}, {0, 0, 0, 0}, "Mute"},
        {AUDIO_FADE_IN, {}, {-1, -1, 1, 1}, "Fade in"},
        {AUDIO_FADE_OUT, {}, {-1, -1, 0, 0}, "Fade out"},
        {AUDIO_LEFT_ONLY, {}, {-1, 0, -1, 0}, "Left channel only"},
        {AUDIO_RIGHT_ONLY, {}, {0, -1, 0, -1}, "Right channel only"},
        {AUDIO_PAN_LEFT_TO_RIGHT, {}, {-1, 0, 0, -2}, "Pan left to right"},
        {AUDIO_PAN_RIGHT_TO_LEFT, {}, {0, -1, -2, 0}, "Pan right to left"},
        {AUDIO_JUMP_TO, {50, 20, 0, 0}, {0.5, 0.2, -1, -1}, "Jump to 50%:20%"},
        {AUDIO_RAMP_TO, {0, 0, 30, 30}, {-1, -1, 0.3, 0.3}, "Ramp to 30%"},
        // Levels beyond 0 to 100 percent are limited.
        {AUDIO_CUSTOM, {250, -5, 40, 60}, {1, 0, 0.4, 0.6}, "From 100%:0% to 40%:60%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszLabel);
        SSoundWithEffect s;
        s.SetLevels(0.7, 0.7, 0.7, 0.7);
        SAudioPageValues page;
        page.m_nChoice = c.nChoice;
        std::copy(std::begin(c.adPercent), std::end(c.adPercent), page.m_adPercent);
        page.m_bStartUniform = page.m_bEndUniform = false;
        EXPECT_TRUE(SaveAudioPage(*s.pEffect, *s.pEffect, page));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_DOUBLE_EQ(s.pEffect->GetAudioLevel(i), c.adLevels[i]) << i;
        }
        EXPECT_EQ(s.pEffect->GetDisplayLabel(), QLatin1String(c.pszLabel));
        SAudioPageValues loaded;
        LoadAudioPage(*s.pEffect, loaded);
        EXPECT_EQ(loaded.m_nChoice, c.nChoice);
    }
}

// A level the effect leaves as it was shows the level in force when the effect starts; "Uniform"
// copies the left level to the right one.
TEST(AudioPage, LevelsLeftAsTheyWereShowTheLevelBefore)
{
    SSoundWithEffect s;
    auto* pSecond = new CEffectTransform(&s.sound.GetEffectList());
    pSecond->SetStartFrame(10);
    pSecond->SetFrameCount(10);
    s.sound.AddEffect(pSecond);
    s.SetLevels(-1, -1, 0.4, 0.8);
    SAudioPageValues page;
    LoadAudioPage(*pSecond, page);
    EXPECT_EQ(page.m_nChoice, AUDIO_UNCHANGED);
    EXPECT_DOUBLE_EQ(page.m_adPercent[0], 40);
    EXPECT_DOUBLE_EQ(page.m_adPercent[1], 80);
    page.m_nChoice = AUDIO_JUMP_TO;
    page.m_adPercent[0] = 60;
    page.m_bStartUniform = true;
    EXPECT_TRUE(SaveAudioPage(*pSecond, *pSecond, page));
    EXPECT_DOUBLE_EQ(pSecond->GetAudioLevel(0), 0.6);
    EXPECT_DOUBLE_EQ(pSecond->GetAudioLevel(1), 0.6);
    EXPECT_FALSE(SaveAudioPage(*pSecond, *pSecond, page)) << "the same page again changes nothing";
}

// The video adjustments are limited to their ranges when stored; an unchecked row stores "not set".
TEST(VideoPage, ValuesAreLimitedAndUncheckedRowsAreNotSet)
{
    CEffectTransform effect;
    effect.SetFrameCount(10);
    SVideoPageValues page;
    LoadVideoPage(effect, page);
    EXPECT_FALSE(page.m_abSet[0][VIDEO_BRIGHTNESS]);
    const struct
    {
        int nRow;
        double dPage;
        double dStored;
    } cases[] = {{VIDEO_BRIGHTNESS, 250, 1.0}, {VIDEO_CONTRAST, -300, -1.0}, {VIDEO_SATURATION, 25, 0.25},
                 {VIDEO_HUE, 200, 180},        {VIDEO_HUE, -500, -180},      {VIDEO_RESOLUTION, 150, 1.0},
                 {VIDEO_RESOLUTION, -20, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRow);
        page.m_abSet[1][c.nRow] = true;
        page.m_adValue[1][c.nRow] = c.dPage;
        EXPECT_TRUE(SaveVideoPage(effect, effect, page));
        EXPECT_DOUBLE_EQ(effect.GetVideoValue(true, c.nRow - 1), c.dStored);
    }
    page.m_abSet[1][VIDEO_BRIGHTNESS] = false;
    page.m_abSet[0][VIDEO_BACKGROUND] = true;
    page.m_anBackground[0] = 0x123456;
    EXPECT_TRUE(SaveVideoPage(effect, effect, page));
    EXPECT_FALSE(effect.IsVideoValueSet(true, VIDEO_BRIGHTNESS - 1));
    EXPECT_EQ(effect.GetVideoColor(false), 0x123456u);
    SVideoPageValues loaded;
    LoadVideoPage(effect, loaded);
    EXPECT_DOUBLE_EQ(loaded.m_adValue[1][VIDEO_HUE], -180);
    EXPECT_TRUE(loaded.m_abSet[0][VIDEO_BACKGROUND]);
}

// Levels entered for "Jump to", "Ramp to" or "Custom" may be those of another choice: a page that
// holds the entered choice keeps it (its fields stay open), while a page built afresh names the
// levels by the first choice they stand for.
TEST(AudioPage, AnEnteredChoiceStaysWhileTheLevelsFitIt)
{
    const struct
    {
        int nChoice;
        double adPercent[4];
        int nFresh; // what a fresh page shows
    } cases[] = {
        {AUDIO_CUSTOM, {100, 100, 100, 100}, AUDIO_RESET},
        {AUDIO_CUSTOM, {0, 0, 0, 0}, AUDIO_MUTE},
        {AUDIO_RAMP_TO, {100, 100, 100, 100}, AUDIO_FADE_IN},
        {AUDIO_RAMP_TO, {100, 100, 0, 0}, AUDIO_FADE_OUT},
        {AUDIO_CUSTOM, {50, 50, 20, 20}, AUDIO_CUSTOM},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nChoice * 1000 + c.nFresh);
        SSoundWithEffect s;
        SAudioPageValues page;
        page.m_nChoice = c.nChoice;
        std::copy(std::begin(c.adPercent), std::end(c.adPercent), page.m_adPercent);
        page.m_bStartUniform = page.m_bEndUniform = false;
        EXPECT_TRUE(SaveAudioPage(*s.pEffect, *s.pEffect, page));
        LoadAudioPage(*s.pEffect, page);
        EXPECT_EQ(page.m_nChoice, c.nChoice);
        SAudioPageValues fresh;
        LoadAudioPage(*s.pEffect, fresh);
        EXPECT_EQ(fresh.m_nChoice, c.nFresh);
    }

    // A choice whose levels no longer fit (another choice stored since) gives way.
    SSoundWithEffect s;
    SAudioPageValues page;
    page.m_nChoice = AUDIO_JUMP_TO;
    s.SetLevels(-1, -1, 0, 0);
    LoadAudioPage(*s.pEffect, page);
    EXPECT_EQ(page.m_nChoice, AUDIO_FADE_OUT);
}
