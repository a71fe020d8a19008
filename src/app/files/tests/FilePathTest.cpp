#include "app/files/FilePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
void Touch(const QString& strPath)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(CFileSpec, SplitsIntoDriveDirectoryNameAndExtension)
{
    struct
    {
        const char* pszPath;
        const char *pszDrive, *pszDir, *pszName, *pszExt;
    } const cases[] = {
        {"C:\\A\\b.txt", "C:", "\\A\\", "b", ".txt"},
        {"/home/ann/movie.bzm", "", "/home/ann/", "movie", ".bzm"},
        {"movie", "", "", "movie", ""},
        {"/a.b/c", "", "/a.b/", "c", ""},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/folder/", "", "/folder/", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        CFileSpec fs{QString::fromUtf8(c.pszPath)};
        EXPECT_EQ(fs.GetDrive(), c.pszDrive);
        EXPECT_EQ(fs.GetDirectory(), c.pszDir);
        EXPECT_EQ(fs.GetName(), c.pszName);
        EXPECT_EQ(fs.GetExtension(), c.pszExt);
        EXPECT_EQ(fs.GetFullPath(), c.pszPath);
    }
    CFileSpec fs(QStringLiteral("C:\\A\\b.txt"));
    EXPECT_EQ(fs.GetDriveAndPath(), QStringLiteral("C:\\A\\"));
    EXPECT_EQ(fs.GetNameAndExtension(), QStringLiteral("b.txt"));
    EXPECT_EQ(fs.GetDrivePathAndName(), QStringLiteral("C:\\A\\b"));
}

TEST(CFileSpec, FoldersAndExtensionsAreNormalised)
{
    CFileSpec fs;
    fs.SetFolder(QStringLiteral("C:/A/B"));
    EXPECT_EQ(fs.GetDrive(), QStringLiteral("C:"));
    EXPECT_EQ(fs.GetDirectory(), QStringLiteral("/A/B/"));
    EXPECT_TRUE(fs.GetName().isEmpty());
    fs.SetFolder(QString());
    EXPECT_TRUE(fs.IsEmpty());

    fs.SetPath(QStringLiteral("/x/picture"));
    fs.SetExtension(QStringLiteral("png"));
    EXPECT_EQ(fs.GetExtension(), QStringLiteral(".png"));
    fs.SetExtension(QString());
    EXPECT_EQ(fs.GetFullPath(), QStringLiteral("/x/picture"));
    EXPECT_EQ(CFileSpec::NormaliseFolder(QStringLiteral("a\\b")), QStringLiteral("a/b/"));
}

TEST(CFileSpec, CombinesRelativePaths)
{
    struct
    {
        const char *pszBase, *pszRel, *pszResult;
    } const cases[] = {
        {"C:\\A\\B\\", "..\\..\\C\\x.txt", "C:/C/x.txt"}, {"C:\\A\\B\\", "\\D\\", "C:/D/"},
        {"C:\\A\\B\\", "E:\\F\\g.h", "E:/F/g.h"},         {"/p/q/", "../r/s.bzm", "/p/r/s.bzm"},
        {"/p/q/proj.bzm", "sub/m.bzm", "/p/q/sub/m.bzm"}, {"/p/q/proj.bzm", "other.bzm", "/p/q/other.bzm"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszRel);
        CFileSpec base{QString::fromUtf8(c.pszBase)};
        base.Combine(CFileSpec{QString::fromUtf8(c.pszRel)});
        EXPECT_EQ(base.GetFullPath(), c.pszResult);
    }
}

TEST(CFileSpec, MakesPathsRelativeOnlyBelowTheBase)
{
    struct
    {
        const char *pszPath, *pszBase, *pszResult;
    } const cases[] = {
        {"/Movies/Sub/a.bzm", "/movies", "Sub/a.bzm"},
        {"/other/x.bzm", "/Movies", "/other/x.bzm"},
        {"/Movies/a.bzm", "", "/Movies/a.bzm"},
        {"", "/Movies", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(CFileSpec::MakeRelative(QString::fromUtf8(c.pszPath), QString::fromUtf8(c.pszBase)),
                  c.pszResult);
    }
    EXPECT_EQ(CFileSpec::MakeAbsolute(QStringLiteral("Sub/a.bzm"), QStringLiteral("/Movies")),
              QStringLiteral("/Movies/Sub/a.bzm"));
}

TEST(CFileSpec, EqualityIsExactButCompareIgnoresCase)
{
    CFileSpec a(QStringLiteral("/d/a.txt")), b(QStringLiteral("/d/A.txt"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_LT(a.Compare(CFileSpec(QStringLiteral("/d/b.txt"))), 0);
}

TEST(CFileSpec, DeletesFolderContentsButNeverARoot)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub/deeper"));
    Touch(dir.filePath(QStringLiteral("a.tmp")));
    Touch(dir.filePath(QStringLiteral("sub/deeper/b.tmp")));
    CFileSpec::DeleteFolderContents(dir.path());
    EXPECT_TRUE(QDir(dir.path()).exists());
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    CFileSpec::DeleteFolderContents(QStringLiteral("/")); // must return without touching anything
    EXPECT_TRUE(QDir(QStringLiteral("/")).exists());
}

TEST(CFileSpec, ProgramTempFolderIsPrivateAndRunFolderIsReused)
{
    CFileSpec temp(CFileSpec::FS_PROGRAM_TEMP);
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_TRUE(QDir(temp.GetFullPath()).exists());
    EXPECT_TRUE(temp.GetFullPath().endsWith(u'/'));
    QFile::Permissions perms = QFile(temp.GetFullPath()).permissions();
    EXPECT_FALSE(perms & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
    QString strRun = CFileSpec::CreateTempFolder();
    EXPECT_EQ(CFileSpec::CreateTempFolder(), strRun);
    QString strOther = CFileSpec::CreateTempFolder(QStringLiteral("EXP"));
    EXPECT_NE(strOther, strRun);
    EXPECT_TRUE(QDir(strOther).exists());
    EXPECT_TRUE(strOther.startsWith(temp.GetFullPath() + QStringLiteral("EXP")));
}

TEST(CTempFileSpec, CreatesDistinctFilesAndDeletesThemOnRelease)
{
    QTemporaryDir dir;
    const QString strStem = dir.filePath(QStringLiteral("shot"));
    QString strFirst, strSecond;
    {
        CTempFileSpec a(strStem), b(strStem);
        ASSERT_NE(a.Create(true), nullptr);
        ASSERT_NE(b.Create(true), nullptr);
        strFirst = a.GetFullPath();
        strSecond = b.GetFullPath();
        EXPECT_NE(strFirst, strSecond);
        EXPECT_TRUE(strFirst.endsWith(QStringLiteral(".tmp")));
        EXPECT_TRUE(QFile::exists(strFirst));
        // A second Create starts from the changed name: stem and number, then a number again.
        const QString strName = a.GetName();
        ASSERT_NE(a.Create(true), nullptr);
        EXPECT_TRUE(a.GetName().startsWith(strName));
        EXPECT_FALSE(QFile::exists(strFirst)); // released before the new one was made
        b.CloseStream();                       // the caller finished writing
        EXPECT_TRUE(QFile::exists(strSecond));
    }
    EXPECT_FALSE(QFile::exists(strSecond));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files));
}

TEST(CTempFileSpec, KeepsFileWithoutDeleteOnReleaseAndGivesUpInMissingFolder)
{
    QTemporaryDir dir;
    QString strPath;
    {
        CTempFileSpec t(dir.filePath(QStringLiteral("keep.dat")));
        FILE* f = t.Create(false);
        ASSERT_NE(f, nullptr);
        strPath = t.GetFullPath();
        EXPECT_TRUE(strPath.endsWith(QStringLiteral(".dat")));
        EXPECT_TRUE(t.Release());
        std::fclose(f); // the caller owns it
    }
    EXPECT_TRUE(QFile::exists(strPath));
    CTempFileSpec missing(dir.filePath(QStringLiteral("no/such/folder/x")));
    EXPECT_EQ(missing.Create(true), nullptr);
}
