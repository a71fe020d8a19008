#pragma once

#include <vector>

#include <QString>

// The Effect menu's commands: one id per effect kind, as the Insert menu, the timeline's add menu
// and the effect panels offer them. Ids 38000 to 39999 are the preset files of the effects folder.
enum : int
{
    ID_EFFECT_PRESETS_PLACEHOLDER = 35042, // the item the preset list replaces
    ID_EFFECT_BROWSE = 35048,              // a preset file the user picks
    ID_EFFECT_PRESET_FIRST = 38000,
    ID_EFFECT_PRESET_LAST = 39999
};

// The Slide commands, in from and out to each side: left, right, top, bottom, top left, top right,
// bottom left, bottom right.
inline constexpr int kSlideInCommands[] = {35025, 35026, 35027, 35022, 35028, 35029, 35023, 35024};
inline constexpr int kSlideOutCommands[] = {35033, 35034, 35035, 35030, 35036, 35037, 35031, 35032};

struct SEffectMenuItem
{
    int nId;
    QString strGroup; // the submenu's title; empty for an item of the menu itself
    QString strText;
};

// The effect kinds in menu order; items of one submenu follow each other.
const std::vector<SEffectMenuItem>& EffectMenuItems();

inline bool IsEffectPresetCommand(int nId)
{
    return nId >= ID_EFFECT_PRESET_FIRST && nId <= ID_EFFECT_PRESET_LAST;
}
