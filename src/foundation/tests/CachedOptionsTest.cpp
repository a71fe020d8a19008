#include "foundation/CachedOptions.h"

#include <iterator>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/Profile.h"

namespace
{
class CachedOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        ResetOptionCache();
    }
    void TearDown() override
    {
        SetDisplayOptionsChangedHook(nullptr);
        ResetOptionCache();
    }
    static bool Stored(EOption n) { return Profile::Contains(OptionSection(n), OptionName(n)); }

    CProfileScope m_profile;
};

int s_nRefreshes = 0;
} // namespace

TEST_F(CachedOptionsTest, GettersReadOnceAndSettersWriteOnlyChanges)
{
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ShowOutlines"), 5);
    EXPECT_EQ(GetOption(OPT_SHOW_OUTLINES), 1); // a boolean is 0 or 1
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("ShowOutlines"), 0);
    EXPECT_EQ(GetOption(OPT_SHOW_OUTLINES), 1); // read once per run

    // Setting the built-in value before any read writes nothing; a change is written.
    SetOption(OPT_PLAYER_MAX_ERRORS, 100);
    EXPECT_FALSE(Stored(OPT_PLAYER_MAX_ERRORS));
    SetOption(OPT_PLAYER_MAX_ERRORS, 50);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("PlayerMaxErrors"), 0), 50);
    EXPECT_EQ(GetOption(OPT_PLAYER_MAX_ERRORS), 50);

    // Uncached options read the settings every time.
    SetOption(OPT_DEFAULT_PLAYER, 1);
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("DefaultPlayer"), 0);
    EXPECT_EQ(GetOption(OPT_DEFAULT_PLAYER), 0);
    SetStringOption(OPT_TMP_FOLDER, QStringLiteral("/tmp/a"));
    EXPECT_EQ(Profile::GetString(QStringLiteral("Options"), QStringLiteral("TmpFolder")),
              QStringLiteral("/tmp/a"));
}

// Every option's place in the settings and the value it has when the settings hold none.
TEST_F(CachedOptionsTest, EachOptionHasItsPlaceAndBuiltInDefault)
{
    constexpr auto rgb = [](int r, int g, int b) { return r | (g << 8) | (b << 16); };
    struct
    {
        EOption n;
        const char* pszSection;
        const char* pszName;
        int nDefault;
    } const aCases[] = {
        {OPT_SHOW_BOUNDING_BOX, "Options", "ShowBoundingBox", 1},
        {OPT_SHOW_OUTLINES, "Options", "ShowOutlines", 1},
        {OPT_SHOW_EFFECT_SETTINGS, "Options", "ShowEffectSettings", 0},
        {OPT_SHOW_FORMATTING, "Options", "ShowFormatting", 0},
        {OPT_SHOW_ORIGINAL_POSITION, "Options", "ShowOriginalPosition", 1},
        {OPT_SHOW_EXPORT_SETTINGS, "Export", "ShowExportSettings", 0},
        {OPT_EXPORT_ON_SAVE, "Options", "ExportOnSave", 0},
        {OPT_ASK_ABOUT_EXPORT_ON_SAVE, "Options", "AskAboutExportOnSave", 0},
        {OPT_EDIT_HTML_ON_EXPORT, "Options", "EditHTMLOnExport", 0},
        {OPT_ASK_ABOUT_EDIT_HTML_ON_EXPORT, "Options", "AskAboutEditHTMLOnExport", 0},
        {OPT_GIF_ALLOW_CHANGE_FPS, "ExportGIF", "AllowChangeFPS", 1},
        {OPT_GIF_EXPORT_ALPHA, "ExportGIF", "ExportAlpha", 0},
        {OPT_PNG_ALLOW_CHANGE_FPS, "ExportPNG", "AllowChangeFPS", 1},
        {OPT_PNG_EXPORT_ALPHA, "ExportPNG", "ExportAlpha", 0},
        {OPT_AVI_ALLOW_CHANGE_FPS, "ExportAVI", "AllowChangeFPS", 1},
        {OPT_AVI_EXPORT_AUDIO, "ExportAVI", "ExportAudio", 1},
        {OPT_AVI_EXPORT_ALPHA, "ExportAVI", "ExportAlpha", 0},
        {OPT_AVI_SOUND_CAPTURE_DRIVER, "ExportAVI", "SelectedSoundCaptureDriver", 0},
        {OPT_HIGHLIGHT_COLOR, "Options", "HighlightColor", rgb(79, 128, 255)},
        {OPT_KEY_FRAME_COLOR, "Options", "KeyFrameColor", rgb(255, 79, 79)},
        {OPT_DISABLED_COLOR, "Options", "DisabledColor", rgb(187, 187, 187)},
        {OPT_SPECIAL_HANDLE_COLOR, "Options", "SpecialHandleColor", rgb(79, 255, 79)},
        {OPT_AC_COLOR, "Options", "ACColor", rgb(255, 128, 0)},
        {OPT_SPAWN_BROWSER_ON_GET_URL, "Options", "SpawnIEOnGetURL", 1},
        {OPT_TMP_MODE, "Options", "TmpMode", 1},
        {OPT_PLAYER_MAX_ERRORS, "Options", "PlayerMaxErrors", 100},
        {OPT_PLAYER_MAX_ITERATIONS, "Options", "PlayerMaxIterations", 100000},
        {OPT_DEFAULT_PLAYER, "Options", "DefaultPlayer", 0},
        {OPT_UPDATES_AUTOMATED, "Options", "Updates_Automated", 1},
        {OPT_UPDATES_PRE_RELEASES, "Options", "Updates_PreReleases", 0},
        {OPT_UPDATES_FREQUENCY, "Options", "Updates_Frequency", -1},
        {OPT_USE_SYSTEM_BROWSER, "Settings", "UseSysDefBrowser", 1},
        {OPT_SHOW_DIALOG_ON_TEST_BROWSER, "Settings", "ShowDlgOnTestInBrowser", 0},
        {OPT_BACKGROUND_COLOR, "Options", "BackgroundColor", rgb(102, 102, 102)},
        {OPT_USE_LAME_ENCODER, "Options", "UseLameEncoder", 1},
        {OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE, "Options", "AdjustZoomOnLayoutChange", 0},
        {OPT_SMOOTH_EDGES_AND_IMAGES, "Options", "SmoothEdgesAndImages", 1},
        {OPT_SELECT_BY_BOUNDING_BOX, "Options", "SelectByBoundingBox", 0},
        {OPT_SELECT_COMPLETELY_WITHIN, "Options", "SelectCompletelyWithin", 0},
        {OPT_ALWAYS_SAVE_LOG, "Debug", "AlwaysSaveLog", 0},
        {OPT_AUTO_SAVE_MINUTES, "BZMFiles", "AutoSave", 0},
        {OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, "Options", "OpenSpriteOnDoubleClick", 0},
        {OPT_INITIAL_ZOOM, "Settings", "InitialZoom", 1},
        {OPT_MAX_UNDO_MEGABYTES, "Options", "MaxUndoRedoBufferSize", 0},
    };
    static_assert(std::size(aCases) == OPT_INT_COUNT);
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(OptionSection(c.n), QLatin1String(c.pszSection));
        EXPECT_EQ(OptionName(c.n), QLatin1String(c.pszName));
        EXPECT_EQ(OptionDefault(c.n), c.nDefault);
        EXPECT_EQ(GetOption(c.n), c.nDefault);
    }
    for (EStringOption n : {OPT_TMP_FOLDER, OPT_CUSTOM_PLAYER, OPT_DEFAULT_BROWSER, OPT_CUSTOM_BROWSER})
    {
        EXPECT_TRUE(GetStringOption(n).isEmpty());
    }
    // The colour stored in the settings wins over the built-in one.
    ResetOptionCache();
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("KeyFrameColor"), rgb(1, 2, 3));
    EXPECT_EQ(GetOption(OPT_KEY_FRAME_COLOR), rgb(1, 2, 3));
}

// A settings file edited by hand or damaged: a value that is no number, or a number the option cannot
// take, gives the built-in default; values inside the range are taken as they are.
TEST_F(CachedOptionsTest, ValuesOutsideTheirRangeGiveTheDefault)
{
    struct
    {
        const char* pszName;
        EOption n;
        QVariant stored;
        int nExpected;
    } const aCases[] = {
        {"colour beyond 24 bits", OPT_HIGHLIGHT_COLOR, 0x1000000, OptionDefault(OPT_HIGHLIGHT_COLOR)},
        {"negative colour", OPT_BACKGROUND_COLOR, -5, OptionDefault(OPT_BACKGROUND_COLOR)},
        {"colour as text", OPT_KEY_FRAME_COLOR, QStringLiteral("red"), OptionDefault(OPT_KEY_FRAME_COLOR)},
        {"white is a colour", OPT_DISABLED_COLOR, 0xFFFFFF, 0xFFFFFF},
        {"update frequency 4", OPT_UPDATES_FREQUENCY, 4, -1},
        {"update frequency monthly", OPT_UPDATES_FREQUENCY, 3, 3},
        {"folder kind 10", OPT_TMP_MODE, 10, 1},
        {"folder kind -1", OPT_TMP_MODE, -1, 1},
        {"player choice 2", OPT_DEFAULT_PLAYER, 2, 0},
        {"auto save 1000 minutes", OPT_AUTO_SAVE_MINUTES, 1000, 0},
        {"auto save negative", OPT_AUTO_SAVE_MINUTES, -3, 0},
        {"auto save 999 minutes", OPT_AUTO_SAVE_MINUTES, 999, 999},
        {"boolean 7 is on", OPT_SHOW_OUTLINES, 7, 1},
        {"boolean as text", OPT_SHOW_OUTLINES, QStringLiteral("yes"), 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ResetOptionCache();
        QSettings(Profile::GetFile(), QSettings::IniFormat)
            .setValue(OptionSection(c.n) + u'/' + OptionName(c.n), c.stored);
        EXPECT_EQ(GetOption(c.n), c.nExpected);
    }
    // "Off" given as a negative number of minutes is stored as 0.
    SetOption(OPT_AUTO_SAVE_MINUTES, 5);
    SetOption(OPT_AUTO_SAVE_MINUTES, -1);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("BZMFiles"), QStringLiteral("AutoSave"), 99), 0);
}

// The working folder of the last-used folders follows the cached kind and folder, so a change made
// through the options is seen at once, without a second read of the settings.
TEST_F(CachedOptionsTest, WorkingFolderFollowsTheCachedOptions)
{
    const QString strFolder = QDir::cleanPath(QDir::tempPath());
    SetOption(OPT_TMP_MODE, FILE_KIND_TMP_FOLDER);
    SetStringOption(OPT_TMP_FOLDER, strFolder);
    EXPECT_EQ(GetLastUsedFolder(FILE_KIND_WORKING, false), strFolder + u'/');
    // Remembering a working folder goes through the cache as well.
    SetLastUsedFolder(FILE_KIND_WORKING, QDir::rootPath());
    EXPECT_EQ(GetStringOption(OPT_TMP_FOLDER), QDir::cleanPath(QDir::rootPath()));
}

TEST_F(CachedOptionsTest, DisplayOptionsRefreshTheWindows)
{
    s_nRefreshes = 0;
    SetDisplayOptionsChangedHook([] { ++s_nRefreshes; });
    SetOption(OPT_SHOW_OUTLINES, 0);
    EXPECT_EQ(s_nRefreshes, 1);
    SetOption(OPT_SHOW_OUTLINES, 0); // no change, no refresh
    SetOption(OPT_EXPORT_ON_SAVE, 1);
    EXPECT_EQ(s_nRefreshes, 1);
}

TEST_F(CachedOptionsTest, PlayerChoiceAndExportOnSaveOverride)
{
    EXPECT_TRUE(UsesVersionPlayer());
    SetCustomPlayer(QStringLiteral("/opt/player"));
    EXPECT_FALSE(UsesVersionPlayer());
    EXPECT_EQ(GetCustomPlayer(), QStringLiteral("/opt/player"));
    ClearCustomPlayer();
    EXPECT_TRUE(UsesVersionPlayer());
    EXPECT_TRUE(GetCustomPlayer().isEmpty());

    SetOption(OPT_EXPORT_ON_SAVE, 1);
    {
        ExportOnSaveOverride off(false);
        EXPECT_EQ(GetOption(OPT_EXPORT_ON_SAVE), 0);
        EXPECT_EQ(GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE), 0);
    }
    EXPECT_EQ(GetOption(OPT_EXPORT_ON_SAVE), 1);
    EXPECT_EQ(GetOption(OPT_ASK_ABOUT_EXPORT_ON_SAVE), 0);
}
