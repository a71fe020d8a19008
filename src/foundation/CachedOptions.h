#pragma once

#include <cstdint>

#include <QString>

// Single settings values that code all over the program reads, each kept in a process-wide cache: a
// getter reads the settings once per run, a setter writes only when the value really changes.
enum EOption : int
{
    OPT_SHOW_BOUNDING_BOX,
    OPT_SHOW_OUTLINES,
    OPT_SHOW_EFFECT_SETTINGS,
    OPT_SHOW_FORMATTING,
    OPT_SHOW_ORIGINAL_POSITION,
    OPT_SHOW_EXPORT_SETTINGS,
    OPT_EXPORT_ON_SAVE,
    OPT_ASK_ABOUT_EXPORT_ON_SAVE,
    OPT_EDIT_HTML_ON_EXPORT,
    OPT_ASK_ABOUT_EDIT_HTML_ON_EXPORT,
    OPT_GIF_ALLOW_CHANGE_FPS,
    OPT_GIF_EXPORT_ALPHA,
    OPT_PNG_ALLOW_CHANGE_FPS,
    OPT_PNG_EXPORT_ALPHA,
    OPT_AVI_ALLOW_CHANGE_FPS,
    OPT_AVI_EXPORT_AUDIO,
    OPT_AVI_EXPORT_ALPHA,
    OPT_AVI_SOUND_CAPTURE_DRIVER,
    OPT_HIGHLIGHT_COLOR,
    OPT_KEY_FRAME_COLOR,
    OPT_DISABLED_COLOR,
    OPT_SPECIAL_HANDLE_COLOR,
    OPT_AC_COLOR,
    OPT_SPAWN_BROWSER_ON_GET_URL,
    OPT_TMP_MODE,
    OPT_PLAYER_MAX_ERRORS,
    OPT_PLAYER_MAX_ITERATIONS,
    OPT_DEFAULT_PLAYER, // not cached
    OPT_UPDATES_AUTOMATED,
    OPT_UPDATES_PRE_RELEASES,
    OPT_UPDATES_FREQUENCY,
    OPT_USE_SYSTEM_BROWSER,          // not cached
    OPT_SHOW_DIALOG_ON_TEST_BROWSER, // not cached
    OPT_BACKGROUND_COLOR,
    OPT_USE_LAME_ENCODER,
    OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE,
    OPT_SMOOTH_EDGES_AND_IMAGES,
    OPT_SELECT_BY_BOUNDING_BOX,
    OPT_SELECT_COMPLETELY_WITHIN, // not cached
    OPT_ALWAYS_SAVE_LOG,
    OPT_AUTO_SAVE_MINUTES,
    OPT_OPEN_SPRITE_ON_DOUBLE_CLICK,
    OPT_INITIAL_ZOOM,
    OPT_MAX_UNDO_MEGABYTES,
    OPT_INT_COUNT
};

enum EStringOption : int
{
    OPT_TMP_FOLDER,
    OPT_CUSTOM_PLAYER,   // not cached
    OPT_DEFAULT_BROWSER, // not cached
    OPT_CUSTOM_BROWSER,  // not cached
    OPT_STRING_COUNT
};

// Integers, booleans (0 or 1) and colours (0x00BBGGRR). Booleans read from the settings are made 0 or 1;
// a value the settings hold that is no number, or a number outside the option's range (a colour beyond
// 24 bits, a mode the program does not have), counts as absent and gives the built-in default.
int GetOption(EOption nOption);
void SetOption(EOption nOption, int nValue);
QString GetStringOption(EStringOption nOption);
void SetStringOption(EStringOption nOption, const QString& strValue);
// The settings section and value name of an option, and its built-in default.
QString OptionSection(EOption nOption);
QString OptionName(EOption nOption);
int OptionDefault(EOption nOption);
// The values the option may take (booleans 0 and 1, colours 0 to 0xFFFFFF).
int OptionMinimum(EOption nOption);
int OptionMaximum(EOption nOption);
// Forgets every cached value, so the next getter reads the settings again (a settings reset, tests).
void ResetOptionCache();
// Called after a display option (bounding box, outlines, formatting, original position) changed, so
// the open windows refresh their trees and panels.
void SetDisplayOptionsChangedHook(void (*pfnHook)());

// The player choice: the built-in player unless a custom one is chosen.
void ClearCustomPlayer();
void SetCustomPlayer(const QString& strName);
bool UsesVersionPlayer();
QString GetCustomPlayer();

// Built-in player constants: the program always takes the built-in player's path.
inline bool UsePlayerTraceChannel()
{
    return true;
}
inline int IsInternalPlayerBuild()
{
    return 1;
}

// Switches export-on-save (and the question about it) to a value for its lifetime, then restores both.
class ExportOnSaveOverride
{
public:
    explicit ExportOnSaveOverride(bool bValue);
    ~ExportOnSaveOverride();
    ExportOnSaveOverride(const ExportOnSaveOverride&) = delete;
    ExportOnSaveOverride& operator=(const ExportOnSaveOverride&) = delete;

private:
    int m_nExportOnSave;
    int m_nAsk;
};
