#include "app/files/CachedOptions.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include "ProfileScope.h"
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

    struct
    {
        EOption n;
        int nDefault;
    } const defaults[] = {
        {OPT_HIGHLIGHT_COLOR, 0xFF804F}, {OPT_KEY_FRAME_COLOR, 0x4F4FFF},     {OPT_TMP_MODE, 1},
        {OPT_UPDATES_FREQUENCY, -1},     {OPT_PLAYER_MAX_ITERATIONS, 100000}, {OPT_SHOW_EXPORT_SETTINGS, 0}};
    for (const auto& d : defaults)
    {
        SCOPED_TRACE(OptionName(d.n).toStdString());
        EXPECT_EQ(GetOption(d.n), d.nDefault);
    }
    // Uncached options read the settings every time.
    SetOption(OPT_DEFAULT_PLAYER, 1);
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("DefaultPlayer"), 0);
    EXPECT_EQ(GetOption(OPT_DEFAULT_PLAYER), 0);
    SetStringOption(OPT_TMP_FOLDER, QStringLiteral("/tmp/a"));
    EXPECT_EQ(Profile::GetString(QStringLiteral("Options"), QStringLiteral("TmpFolder")),
              QStringLiteral("/tmp/a"));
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
