#include "app/files/FileLocation.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/RecentFileList.h"
#include "foundation/Profile.h"

namespace
{
// Every test starts with empty settings and keeps the per-user folders in Qt's test locations.
class FileLocationTest : public ::testing::Test
{
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
};
} // namespace

TEST_F(FileLocationTest, MovieTemplatesDefaultToThePerUserFolder)
{
    MovieTemplateLocation loc;
    EXPECT_EQ(loc.GetMode(), 0);
    const QString strFolder = loc.GetFolder();
    EXPECT_EQ(strFolder, loc.GetDefaultFolder());
    EXPECT_TRUE(strFolder.endsWith(QStringLiteral("Brivo Zanth3/MovieTemplates")));
    EXPECT_TRUE(QDir(strFolder).exists());
    EXPECT_TRUE(loc.GetShowOnStartup());
    EXPECT_TRUE(loc.GetOriginalDefaultFolder().endsWith(QStringLiteral("/MovieTemplates")));
    // No default.bzm ships beside the test program.
    EXPECT_TRUE(loc.GetDefaultFile().IsEmpty());
    loc.SetShowOnStartup(false);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("MovieTemplatesShowOnStartup"), 1),
              0);
    EXPECT_FALSE(MovieTemplateLocation().GetShowOnStartup());
}

TEST_F(FileLocationTest, MissingSpecifiedFolderFallsBackToTheDefault)
{
    QTemporaryDir chosen;
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("EffectsMode"), 1);
    Profile::WriteString(QStringLiteral("Options"), QStringLiteral("EffectsFolder"), chosen.path() + u'\\');
    {
        EffectsLocation loc;
        EXPECT_EQ(loc.GetMode(), 1);
        EXPECT_EQ(loc.GetFolder(), chosen.path()); // stored with a trailing separator, returned without
    }
    Profile::WriteString(QStringLiteral("Options"), QStringLiteral("EffectsFolder"),
                         chosen.path() + QStringLiteral("/gone"));
    EffectsLocation loc;
    EXPECT_EQ(loc.GetMode(), 0);
    EXPECT_EQ(loc.GetFolder(), loc.GetDefaultFolder());
    EXPECT_TRUE(loc.GetSpecifiedFolder().isEmpty());
}

TEST_F(FileLocationTest, LayoutsRememberAFileButShipNone)
{
    Profile::WriteString(QStringLiteral("Options"), QStringLiteral("LayoutsDefFile"),
                         QStringLiteral("/no/such.lyt"));
    LayoutLocation loc;
    EXPECT_EQ(loc.GetLytMode(), 1);
    EXPECT_TRUE(loc.GetDefaultFile().IsEmpty());
    QString strFile = m_dir.filePath(QStringLiteral("mine.lyt"));
    QFile(strFile).open(QIODevice::WriteOnly);
    loc.SetDefaultFile(strFile);
    loc.SetLytMode(0);
    LayoutLocation again;
    EXPECT_EQ(again.GetDefaultFile().GetFullPath(), strFile);
    EXPECT_EQ(again.GetLytMode(), 0);
}

TEST_F(FileLocationTest, RecentListKeepsSevenNewestFirstAcrossRuns)
{
    CXRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%1"), 7, 30);
    for (int i = 1; i <= 9; ++i)
    {
        list.Add(QStringLiteral("/m/movie%1.bzm").arg(i));
    }
    list.Add(QStringLiteral("/m/movie5.bzm")); // again: moves to the front, not twice
    EXPECT_EQ(list.GetAt(0), QStringLiteral("/m/movie5.bzm"));
    EXPECT_EQ(list.GetAt(1), QStringLiteral("/m/movie9.bzm"));
    EXPECT_EQ(list.GetAt(6), QStringLiteral("/m/movie3.bzm"));
    EXPECT_TRUE(list.GetAt(7).isEmpty());
    list.WriteList();
    CXRecentFileList read(QStringLiteral("Recent File List"), QStringLiteral("File%1"), 7, 30);
    read.ReadList();
    EXPECT_EQ(read.GetNames(0), list.GetNames(0));
    EXPECT_EQ(Profile::GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
              QStringLiteral("/m/movie5.bzm"));
    read.Remove(0);
    EXPECT_EQ(read.GetAt(0), QStringLiteral("/m/movie9.bzm"));
}

TEST(CXRecentFileList, ShortensLongPathsFromTheLeft)
{
    struct
    {
        const char* pszPath;
        int nMax;
        const char* pszShown;
    } const cases[] = {
        {"/short/a.bzm", 30, "/short/a.bzm"},
        {"/home/user/projects/movies/2026/december/show.bzm", 30, "/.../2026/december/show.bzm"},
        {"C:\\Documents\\Brivo\\Movies\\Long\\trip.bzm", 30, "C:\\...\\Movies\\Long\\trip.bzm"},
        {"/x/a-file-name-longer-than-the-limit.bzm", 20, "a-file-name-longer-than-the-limit.bzm"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        QString strShown = AbbreviateRecentPath(QString::fromUtf8(c.pszPath), c.nMax, true);
        EXPECT_EQ(strShown, c.pszShown);
    }
    EXPECT_TRUE(AbbreviateRecentPath(QStringLiteral("/x/a-file-name-longer-than-the-limit.bzm"), 20, false)
                    .isEmpty());
    CXRecentFileList list(QStringLiteral("R"), QStringLiteral("F%1"), 7, 30);
    list.Add(QStringLiteral("/work/movies/a.bzm"));
    EXPECT_EQ(list.GetDisplayName(0, QStringLiteral("/work/movies")), QStringLiteral("a.bzm"));
}
