#pragma once

#include <cstdint>

class CEffectObj;

// What the Audio and Video pages of the Effect panel show of an effect of a sound or video object,
// and how an edited page goes back into one or several effects (a value only where the page differs
// from the effect it was loaded from and from the effect's own). The pages only present these.

// ---- The Audio page ----
// The volume changes the page offers, in its menu's order.
enum EAudioChoice
{
    AUDIO_UNCHANGED,
    AUDIO_RESET,
    AUDIO_MUTE,
    AUDIO_FADE_IN,
    AUDIO_FADE_OUT,
    AUDIO_LEFT_ONLY,
    AUDIO_RIGHT_ONLY,
    AUDIO_PAN_LEFT_TO_RIGHT,
    AUDIO_PAN_RIGHT_TO_LEFT,
    AUDIO_JUMP_TO,
    AUDIO_RAMP_TO,
    AUDIO_CUSTOM,
    AUDIO_CHOICE_COUNT
};

struct SAudioPageValues
{
    bool m_bRestart = false;
    int m_nChoice = AUDIO_UNCHANGED;
    // Percent: left and right at the start, left and right at the end.
    double m_adPercent[4] = {100, 100, 100, 100};
    // The right channel follows the left one, at the start and at the end.
    bool m_bStartUniform = true;
    bool m_bEndUniform = true;
};

// The effect's sound plays in mono: the movie's soundtrack has one channel.
bool IsMonoSound(const CEffectObj& effect);
// The choice the levels encode; a level left as it was shows the level in force when the effect
// starts (the effects before it, from 100 % on). A mono sound shows its right channel as its left.
// A page that holds "Jump to", "Ramp to" or "Custom" keeps it while the levels fit that choice.
void LoadAudioPage(const CEffectObj& effect, SAudioPageValues& page);
// The percentages are limited to 0..100 first; the choice then gives the four levels.
bool SaveAudioPage(CEffectObj& effect, const CEffectObj& shown, const SAudioPageValues& page);

// ---- The Video page ----
// Rows of the page, each with a start and an end value that is set or left as it was.
enum EVideoRow
{
    VIDEO_BACKGROUND,
    VIDEO_CONTRAST,
    VIDEO_BRIGHTNESS,
    VIDEO_SATURATION,
    VIDEO_HUE,
    VIDEO_RESOLUTION,
    VIDEO_ROW_COUNT
};

struct SVideoPageValues
{
    bool m_bRestart = false;
    bool m_bStartKeyframe = false;
    // [0] the start, [1] the end.
    bool m_abSet[2][VIDEO_ROW_COUNT] = {};
    uint32_t m_anBackground[2] = {0xFFFFFF, 0xFFFFFF}; // 0x00BBGGRR
    // Contrast, brightness and saturation -100..100, hue -180..180 degrees, resolution 0..100.
    double m_adValue[2][VIDEO_ROW_COUNT] = {{0, 0, 0, 0, 0, 100}, {0, 0, 0, 0, 0, 100}};
    // The advanced H.263 setting: the encoder's exhaustive motion search.
    bool m_bExhaustiveSearch = false;
};

// The range a row's value is limited to when stored (the background has none).
void GetVideoRowRange(int nRow, double& dMin, double& dMax);
// A row left as it was shows its neutral value.
void LoadVideoPage(const CEffectObj& effect, SVideoPageValues& page);
bool SaveVideoPage(CEffectObj& effect, const CEffectObj& shown, const SVideoPageValues& page);
