// The folders remembered per kind of file.
#include "foundation/LastUsedFolders.h"

#include <QDir>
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
