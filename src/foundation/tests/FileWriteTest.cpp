#include "foundation/FileWrite.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace
{
class FileWriteTest : public ::testing::Test
{
protected:
    QString Path(const char* pszName) const { return m_dir.filePath(QString::fromUtf8(pszName)); }
    static void Write(const QString& strPath, const QByteArray& bytes)
    {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static struct stat Stat(const QString& strPath)
    {
        struct stat st = {};
        EXPECT_EQ(0, ::stat(QFile::encodeName(strPath).constData(), &st)) << strPath.toStdString();
        return st;
    }
    QStringList Entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(FileWriteTest, ReplacesTheFileWholeAndKeepsItsPermissions)
{
    for (const int nMode : {0640, 0600, 0755})
    {
        SCOPED_TRACE(nMode);
        const QString strPath = Path("movie.bzm");
        Write(strPath, QByteArray(5000, 'o'));
        ASSERT_EQ(0, ::chmod(QFile::encodeName(strPath).constData(), mode_t(nMode)));
        QString strReason;
        ASSERT_TRUE(WriteWholeFile(strPath, "new content", &strReason)) << strReason.toStdString();
        EXPECT_EQ(Read(strPath), "new content");
        EXPECT_EQ(int(Stat(strPath).st_mode & 07777), nMode);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("movie.bzm")}); // no temporary file left
    }
    // A new file takes the permissions it is given.
    ASSERT_TRUE(WriteWholeFile(Path("private.bzk"), "backup", nullptr, 0600));
    EXPECT_EQ(int(Stat(Path("private.bzk")).st_mode & 07777), 0600);
}

TEST_F(FileWriteTest, ALinkStaysALinkAndItsTargetGetsTheContent)
{
    Write(Path("target.swf"), "old");
    ASSERT_TRUE(QFile::link(Path("target.swf"), Path("link.swf")));
    ASSERT_TRUE(WriteWholeFile(Path("link.swf"), "new", nullptr));
    EXPECT_TRUE(QFileInfo(Path("link.swf")).isSymLink());
    EXPECT_EQ(Read(Path("target.swf")), "new");
    EXPECT_TRUE(IsSameFile(Path("link.swf"), Path("target.swf")));
    EXPECT_FALSE(IsSameFile(Path("link.swf"), Path("missing.swf")));
}

// Every failure leaves what stood at the path as it was, with no temporary file beside it, and names
// its reason.
TEST_F(FileWriteTest, FailuresLeaveWhatStoodThereAsItWas)
{
    Write(Path("plain.bzm"), "old plain");
    Write(Path("locked.bzm"), "old locked");
    ASSERT_EQ(0, ::chmod(QFile::encodeName(Path("locked.bzm")).constData(), 0444));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bzm")));
    const QStringList aBefore = Entries();
    struct SCase
    {
        const char* name;
        QString strPath;
        const char* pszReason; // a part of the reason, or null for the system's own text
        uint64_t nFileSizeLimit;
    };
    const SCase cases[] = {
        {"a name that is a folder", Path("folder.bzm"), "folder", 0},
        {"a path under a regular file", Path("plain.bzm/movie.bzm"), "Not a directory", 0},
        {"a read-only file, even for root", Path("locked.bzm"), "read-only", 0},
        {"a disk that fills up on the way", Path("plain.bzm"), nullptr, 100},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QString strReason;
        {
            std::unique_ptr<bztest::CFileSizeLimit> pLimit;
            if (c.nFileSizeLimit)
            {
                pLimit = std::make_unique<bztest::CFileSizeLimit>(c.nFileSizeLimit);
            }
            EXPECT_FALSE(WriteWholeFile(c.strPath, QByteArray(1000, 'n'), &strReason));
        }
        EXPECT_FALSE(strReason.isEmpty());
        if (c.pszReason)
        {
            EXPECT_TRUE(strReason.contains(QLatin1String(c.pszReason))) << strReason.toStdString();
        }
        EXPECT_EQ(Entries(), aBefore);
        EXPECT_EQ(Read(Path("plain.bzm")), "old plain");
        EXPECT_EQ(Read(Path("locked.bzm")), "old locked");
        EXPECT_EQ(int(Stat(Path("locked.bzm")).st_mode & 07777), 0444);
        EXPECT_TRUE(QFileInfo(Path("folder.bzm")).isDir());
    }
}

TEST_F(FileWriteTest, AReadOnlyFolderKeepsItsFile)
{
    if (::geteuid() == 0)
    {
        GTEST_SKIP() << "root writes into a read-only folder; the other failed writes are covered";
    }
    const QString strFolder = Path("sub");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    Write(strFolder + QStringLiteral("/movie.bzm"), "old");
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strFolder).constData(), 0555));
    QString strReason;
    EXPECT_FALSE(WriteWholeFile(strFolder + QStringLiteral("/movie.bzm"), "new", &strReason));
    EXPECT_FALSE(strReason.isEmpty());
    ::chmod(QFile::encodeName(strFolder).constData(), 0755);
    EXPECT_EQ(Read(strFolder + QStringLiteral("/movie.bzm")), "old");
}

// A device or a pipe takes the bytes where it stands: renaming a file over it would replace the node.
TEST_F(FileWriteTest, DevicesAndPipesAreWrittenIntoNeverReplaced)
{
    const struct stat full = Stat(QStringLiteral("/dev/full"));
    ASSERT_TRUE(S_ISCHR(full.st_mode));
    QString strReason;
    EXPECT_FALSE(WriteWholeFile(QStringLiteral("/dev/full"), "movie", &strReason));
    EXPECT_EQ(strReason, qt_error_string(ENOSPC));
    const struct stat after = Stat(QStringLiteral("/dev/full"));
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, full.st_rdev);
    EXPECT_EQ(after.st_ino, full.st_ino);

    const QByteArray fifo = QFile::encodeName(Path("pipe"));
    ASSERT_EQ(0, ::mkfifo(fifo.constData(), 0600));
    // Nobody reads yet: the write fails at once instead of waiting for a reader.
    EXPECT_FALSE(WriteWholeFile(Path("pipe"), "movie", &strReason));
    EXPECT_EQ(strReason, qt_error_string(ENXIO));
    const int fdReader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fdReader, 0);
    EXPECT_TRUE(WriteWholeFile(Path("pipe"), "movie bytes", &strReason)) << strReason.toStdString();
    char buffer[64] = {};
    const ssize_t nRead = ::read(fdReader, buffer, sizeof buffer);
    ::close(fdReader);
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(nRead, 0))), "movie bytes");
    EXPECT_TRUE(S_ISFIFO(Stat(Path("pipe")).st_mode));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("pipe")});
}

// A reader that leaves while the movie is still being written: the write fails with the reason, and
// the program goes on (the pipe signal would otherwise have ended it without a word).
TEST_F(FileWriteTest, APipeWhoseReaderLeavesFailsTheWriteWithoutEndingTheProgram)
{
    const QByteArray fifo = QFile::encodeName(Path("pipe"));
    ASSERT_EQ(0, ::mkfifo(fifo.constData(), 0600));
    const int fdReader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fdReader, 0);
    // More than a pipe holds: the writer blocks with a full pipe, and the reader then closes its end.
    const QByteArray movie(4 << 20, 'm');
    std::thread reader(
        [fdReader]
        {
            int nQueued = 0;
            while (::ioctl(fdReader, FIONREAD, &nQueued) == 0 && nQueued < 4096)
            {
                std::this_thread::yield();
            }
            ::close(fdReader);
        });
    QString strReason;
    const bool bWritten = WriteWholeFile(Path("pipe"), movie, &strReason);
    reader.join();
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(strReason, qt_error_string(EPIPE));
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(0, sigpending(&pending));
    EXPECT_EQ(0, sigismember(&pending, SIGPIPE)) << "the raised signal is left pending";
}
