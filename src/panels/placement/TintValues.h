#pragma once

#include "swf/model/ColorTransform.h"

class CSymbolObj;

// The colour transform of an object as the Tint panel shows it: alpha and the three colour channels
// as percentages (of 256) and added amounts (alpha in percent of 255, colours in channel units),
// with the mode menus' choices that describe the common cases.
struct STintValues
{
    enum EAlphaMode
    {
        ALPHA_UNCHANGED,
        ALPHA_TRANSPARENT,
        ALPHA_CUSTOM,
        ALPHA_ADVANCED
    };
    enum EColorMode
    {
        COLOR_UNCHANGED,
        COLOR_BLACK,
        COLOR_WHITE,
        COLOR_CUSTOM,
        COLOR_ADVANCED
    };
    int alphaMode = ALPHA_UNCHANGED;
    int alphaPercent = 100;
    int alphaAdd = 0;
    int colorMode = COLOR_UNCHANGED;
    int redPercent = 100, greenPercent = 100, bluePercent = 100;
    int redAdd = 0, greenAdd = 0, blueAdd = 0;
};

// Fills the values from a colour transform; the modes follow from the values and the modes shown
// before (a custom or advanced choice stays while the values allow it).
void LoadTintValues(const CColorTransform& c, STintValues& v);
CColorTransform TintValuesToTransform(const STintValues& v);
// What the mode menus do to the values.
void ApplyAlphaMode(STintValues& v, int nMode);
void ApplyColorMode(STintValues& v, int nMode);
// A picked tint colour (channels and alpha 0..255): alpha is the strength of the tint.
void ApplyTintColor(STintValues& v, int r, int g, int b, int a);

// Writes the terms that differ between the panel's transform and the current object's into every
// selected object of the container, as one undo step ("Change tint for " the object, or "Change
// tint within " the container). Without bAnnounce no step is recorded (a series of spin clicks).
// Answers whether anything was written.
bool ApplyTintToSelection(CSymbolObj& current, const CColorTransform& panel, bool bAnnounce);
