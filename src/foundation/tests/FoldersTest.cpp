#include "foundation/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A folder that exists is itself; a missing one gives the nearest folder above it that exists; nothing at
// all gives the home folder, never the folder the program happens to work in.
TEST(NearestExistingFolder, GivesTheFolderOrTheNearestOneAboveThatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    const struct
    {
        QString strGiven;
        QString strExpected;
    } kCases[] = {
        {dir.filePath(QStringLiteral("a/b")), dir.filePath(QStringLiteral("a/b"))},
        {dir.filePath(QStringLiteral("a/b/")), dir.filePath(QStringLiteral("a/b"))},
        {dir.filePath(QStringLiteral("a/gone/deeper/")), dir.filePath(QStringLiteral("a"))},
        {QString(), QDir::homePath()},
    };
    const QString strOld = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("a/b"))));
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.strGiven.toStdString());
        EXPECT_EQ(NearestExistingFolder(c.strGiven), QDir::cleanPath(c.strExpected));
    }
    QDir::setCurrent(strOld);
}

TEST(ProgramTempFolder, IsPrivateToTheUserAndTheSameForTheWholeRun)
{
    const QString strFolder = ProgramTempFolder();
    ASSERT_TRUE(strFolder.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(strFolder).isDir());
    EXPECT_EQ(QFileInfo(strFolder).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(ProgramTempFolder(), strFolder);
}
} // namespace
