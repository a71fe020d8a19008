// The folders remembered per kind of file.
#include "foundation/LastUsedFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "foundation/CachedOptions.h"
#include "foundation/Profile.h"

namespace
{
class LastUsedFoldersTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    CProfileScope m_profile;
};

TEST_F(LastUsedFoldersTest, EachKindKeepsItsFolder)
{
    const QString strDocuments =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + u'/';
    EXPECT_EQ(strDocuments, GetLastUsedFolder(FILE_KIND_GIF, false));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("gifs")));
    SetLastUsedFolder(FILE_KIND_GIF, m_dir.filePath(QStringLiteral("gifs/anim.gif")));
    EXPECT_EQ(m_dir.filePath(QStringLiteral("gifs/")), GetLastUsedFolder(FILE_KIND_GIF, true));
    EXPECT_EQ(strDocuments, GetLastUsedFolder(FILE_KIND_PNG, false));
    EXPECT_EQ(QStringLiteral("ExportGIF"), LastUsedFolderSection(FILE_KIND_GIF));
    // A folder stored without its trailing separator comes back with it.
    Profile::WriteString(QStringLiteral("ExportAVI"), QStringLiteral("Folder"), m_dir.path());
    EXPECT_EQ(m_dir.path() + u'/', GetLastUsedFolder(FILE_KIND_AVI, false));
}

TEST_F(LastUsedFoldersTest, AFolderThatIsGoneFallsBackOnlyWhenAsked)
{
    const QString strGone = m_dir.filePath(QStringLiteral("gone"));
    Profile::WriteString(QStringLiteral("BZMfiles"), QStringLiteral("Folder"), strGone);
    EXPECT_EQ(strGone + u'/', GetLastUsedFolder(FILE_KIND_MOVIE, false));
    EXPECT_EQ(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + u'/',
              GetLastUsedFolder(FILE_KIND_MOVIE, true));
}

// A fresh account has no documents folder yet: the fallback is a folder that exists, the nearest one of
// the documents folder, for remembered folders that are gone and for kinds that remember nothing.
TEST_F(LastUsedFoldersTest, TheFallbackOnAnAccountWithoutDocumentsIsAFolderThatExists)
{
    const QString strHome = m_dir.filePath(QStringLiteral("new account"));
    ASSERT_TRUE(QDir().mkpath(strHome));
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(strHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(strHome).filePath(QStringLiteral(".config"))));
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    Profile::WriteString(QStringLiteral("BZMfiles"), QStringLiteral("Folder"),
                         m_dir.filePath(QStringLiteral("gone")));
    const QString strMovies = GetLastUsedFolder(FILE_KIND_MOVIE, true);
    const QString strProjects = GetLastUsedFolder(FILE_KIND_PROJECT, true);
    const QString strWithout = GetLastUsedFolder(FILE_KIND_PROJECT, false);
    qputenv("HOME", home);
    if (config.isNull())
    {
        qunsetenv("XDG_CONFIG_HOME");
    }
    else
    {
        qputenv("XDG_CONFIG_HOME", config);
    }
    ASSERT_FALSE(QFileInfo::exists(strDocuments));
    EXPECT_EQ(strHome + u'/', strMovies);
    EXPECT_EQ(strHome + u'/', strProjects);
    // Without the fallback the documents folder is what is remembered, existing or not.
    EXPECT_EQ(QDir::cleanPath(strDocuments) + u'/', strWithout);
}

TEST_F(LastUsedFoldersTest, TheWorkingKindFollowsTmpMode)
{
    // Mode 3: the working folder is the option TmpFolder, and setting it changes that option.
    SetOption(OPT_TMP_MODE, FILE_KIND_TMP_FOLDER);
    SetLastUsedFolder(FILE_KIND_WORKING, m_dir.path());
    EXPECT_EQ(QDir::cleanPath(m_dir.path()),
              Profile::GetString(QStringLiteral("Options"), QStringLiteral("TmpFolder")));
    EXPECT_EQ(m_dir.path() + u'/', GetLastUsedFolder(FILE_KIND_WORKING, true));
    // Mode 1 (the default): the SWF export folder.
    SetOption(OPT_TMP_MODE, FILE_KIND_SWF);
    SetLastUsedFolder(FILE_KIND_SWF, m_dir.filePath(QStringLiteral("x.swf")));
    EXPECT_EQ(m_dir.path() + u'/', GetLastUsedFolder(FILE_KIND_WORKING, false));
    EXPECT_TRUE(LastUsedFolderSection(FILE_KIND_TMP_FOLDER).isEmpty());
}
} // namespace
