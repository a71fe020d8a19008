#pragma once

#include <cstdint>

#include <QString>

#include "model/EffectStates.h"

class CEffectObj;

// What the settings pages of the Effect panel show of an effect, and how an edited page goes back
// into one or several effects. The pages only present these values; the rules of loading and
// storing live here, without windows, so that they are the same for every page and every effect.
//
// Storing follows one rule for several selected effects at once: a value goes into an effect only
// where the page differs from the effect the page was loaded from (the shown one), so values the
// user did not touch stay each effect's own. Every store answers whether it changed the effect.

// ---- The panel's header row ----
struct SEffectHeaderValues
{
    QString m_strName;
    int m_nDuration = 0; // frames
    bool m_bContinuePrevious = false;
    bool m_bResetElements = false;
    bool m_bAuthor = false;
    bool m_bSingleFrame = false;
    bool m_bNoStartState = false;
};
// The name, or the effect's display name while it has none of its own.
QString GetEffectLabel(const CEffectObj& effect);
// The text after "Change effect settings for " in the effect's undo steps.
QString GetEffectUndoDescription(const CEffectObj& effect);
void FillPanelHeader(const CEffectObj& effect, SEffectHeaderValues& header);
bool HeaderDiffers(const CEffectObj& effect, const SEffectHeaderValues& header);
// Takes each header value that differs both from the shown effect and from this effect. A longer or
// shorter effect moves the effects after it in its object's list so that none starts before the end
// of the one before it.
bool ApplyPanelHeader(CEffectObj& effect, const CEffectObj& shown, const SEffectHeaderValues& header);

// ---- The start and end transform pages ----
// Rows of the transform pages, in the order of their bits in the disabled-rows mask.
enum ETransformRow
{
    ROW_X,
    ROW_Y,
    ROW_X_SCALE,
    ROW_Y_SCALE,
    ROW_X_ANGLE,
    ROW_Y_ANGLE,
    ROW_ALPHA,
    ROW_COLOR,
    ROW_SMOOTHING,
    ROW_PATH,
    ROW_COUNT
};

struct STransformPageValues
{
    double m_dX = 0, m_dY = 0;               // pixels
    double m_dXScale = 100, m_dYScale = 100; // percent
    double m_dXAngle = 0, m_dYAngle = 0;     // degrees; a set y angle 90 below the stored one
    double m_dAlpha = 100;                   // percent
    int m_nAlphaAdd = 0;
    uint32_t m_nColor = 0;                              // 0x00BBGGRR, the tint of the simple colour mode
    double m_dColorAmount = 0;                          // percent
    double m_dRed = 100, m_dGreen = 100, m_dBlue = 100; // percent
    int m_nRedAdd = 0, m_nGreenAdd = 0, m_nBlueAdd = 0;
    bool m_bScaleXY = false;
    bool m_bAngleXY = false;
    bool m_bAdvancedColor = false;
    bool m_bOrientToPath = false;
    bool m_bOverrideAngle = false;
    int m_nPositionMode = 0, m_nScaleMode = 0, m_nAngleMode = 0, m_nAlphaMode = 0, m_nColorMode = 0;
    int m_nSmoothing = 1; // 0 cusp, 1 smooth, 2 symmetrical
    int m_nPathKind = -1; // 0 linear, 1 quadratic, 2 cubic, -1 automatic
    int m_nDisabledRows = 0;
};

// The start page of an effect that lasts a single frame shows its end state, like an end page.
void LoadTransformPage(const CEffectObj& effect, bool bStartPage, STransformPageValues& values);
bool SaveTransformPage(CEffectObj& effect, const CEffectObj& shown, bool bStartPage,
                       const STransformPageValues& values);

// ---- The easing page ----
bool SaveEasingPage(CEffectObj& effect, const CEffectObj& shown, const SEffectEasing& page);

// ---- Pages of an effect's own settings ----
// A page field bound to one setting of the effect (EffectSettings.h: a scripted property such as
// "_camerarotatestart", or a setting only the pages show such as "fadeout") and to the scripted
// property whose expression can drive it. Either may be empty: a field of the page alone, or one
// that no expression drives.
struct SSettingValue
{
    QString m_strProperty;
    QString m_strExpressionProperty;
    double m_dValue = 0;
    QString m_strExpression;
};
// Fills each value and expression from the effect; a setting the effect does not have keeps its
// value. Answers how many were found.
int LoadSettingValues(CEffectObj& effect, SSettingValue* pValues, int nCount);
// Takes what differs from the shown effect and from this one; a change makes the driven settings be
// evaluated again.
bool SaveSettingValues(CEffectObj& effect, CEffectObj& shown, const SSettingValue* pValues, int nCount);

// ---- The cascade's timing ----
// How a letter's start follows the one before it, in percent of the effect: the delay between two
// starts, the overlap of two letters, the duration of one. All three follow from the one the
// effect keeps, for the letters of its object.
struct SCascadeTiming
{
    int m_nMode = 1; // 0 delay, 1 overlap, 2 duration
    double m_adPercent[3] = {};
};
void LoadCascadeTiming(CEffectObj& effect, SCascadeTiming& timing);
// The effect keeps the percentage of the chosen mode; "Duration" does not go with letters that
// repeat at the start or at the end, which keep the delay instead.
bool SaveCascadeTiming(CEffectObj& effect, CEffectObj& shown, const SCascadeTiming& timing);

// ---- Protection ----
// The effect's object is protected against changes of its properties: its effects stay as they are.
bool IsEffectLocked(CEffectObj& effect);

// ---- What the effect's object holds ----
// The object an effect moves: whether it draws anything, plays sound, shows video. A sound-only
// object (sound and no video) has only the audio and easing pages.
struct STargetMedia
{
    bool m_bDrawable = true;
    bool m_bSound = false;
    bool m_bVideo = false;
    // Scripts address the object by name: its media is theirs to control, not the effect's.
    bool m_bScriptTarget = false;
    bool IsSoundOnly() const { return m_bSound && !m_bVideo; }
    bool HasAudioPage() const { return m_bSound && !m_bScriptTarget; }
    bool HasVideoPage() const { return m_bVideo && !m_bScriptTarget; }
};
STargetMedia GetEffectTarget(CEffectObj& effect);
