#include "FileWrite.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StringTable.h"
#include "foundation/StringIds.h"

namespace
{
// Links followed in a row before giving up; the system allows 40 in one path.
constexpr int kMaxLinks = 40;

bool Fail(QString* pstrReason, const QString& strReason)
{
    if (pstrReason)
    {
        *pstrReason = strReason;
    }
    return false;
}

bool FailWithErrno(QString* pstrReason, int nError)
{
    return Fail(pstrReason, qt_error_string(nError));
}

bool IsReadOnly(const QByteArray& native, const struct stat& st)
{
    // The permission bits count even for root, whom access() lets write anything: a movie marked
    // read-only is kept as it is, as editors do.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(native.constData(), W_OK) != 0;
}

// Holds SIGPIPE back for the calling thread while it lives; a SIGPIPE raised meanwhile that was not
// pending before is consumed, so the write's EPIPE is the only trace of a reader that went away.
class SPipeSignalBlock
{
public:
    SPipeSignalBlock()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        m_bWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        m_bBlocked = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old) == 0;
    }
    ~SPipeSignalBlock()
    {
        if (!m_bBlocked)
        {
            return;
        }
        sigset_t pending;
        sigemptyset(&pending);
        if (!m_bWasPending && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1)
        {
            const timespec zero = {0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &zero) == -1 && errno == EINTR)
            {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SPipeSignalBlock(const SPipeSignalBlock&) = delete;
    SPipeSignalBlock& operator=(const SPipeSignalBlock&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_bWasPending = false;
    bool m_bBlocked = false;
};

// A device, pipe or socket takes the bytes where it stands; renaming a file over it would replace the
// device node (as root, /dev/full became a regular file).
bool WriteIntoDevice(const QByteArray& native, QByteArrayView bytes, QString* pstrReason)
{
    // Opened without blocking, so a pipe that nobody reads fails at once instead of hanging.
    const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return FailWithErrno(pstrReason, errno);
    }
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags != -1)
    {
        ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK);
    }
    // A pipe whose reader has gone answers EPIPE and also raises SIGPIPE, which would end the
    // program without a word; the signal is held back for this thread and a raised one taken away.
    SPipeSignalBlock pipeSignal;
    const char* p = bytes.data();
    qsizetype nLeft = bytes.size();
    int nError = 0;
    while (nLeft > 0)
    {
        const ssize_t nWritten = ::write(fd, p, size_t(nLeft));
        if (nWritten < 0 && errno == EINTR)
        {
            continue;
        }
        if (nWritten <= 0)
        {
            nError = nWritten < 0 ? errno : EIO;
            break;
        }
        p += nWritten;
        nLeft -= nWritten;
    }
    if (::close(fd) != 0 && nError == 0)
    {
        nError = errno;
    }
    return nError == 0 || FailWithErrno(pstrReason, nError);
}
} // namespace

QString ResolveWriteTarget(const QString& strPath)
{
    QString str = strPath;
    for (int i = 0; i < kMaxLinks; ++i)
    {
        const QFileInfo info(str);
        if (!info.isSymLink())
        {
            break;
        }
        str = info.symLinkTarget(); // absolute, a relative link read from the link's folder
    }
    return str; // after a loop of links the write itself fails with the system's reason
}

EWriteTarget GetWriteTarget(const QString& strPath)
{
    const QByteArray native = QFile::encodeName(strPath);
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0)
    {
        return TARGET_ABSENT;
    }
    if (S_ISDIR(st.st_mode))
    {
        return TARGET_FOLDER;
    }
    if (!S_ISREG(st.st_mode))
    {
        return TARGET_DEVICE;
    }
    return IsReadOnly(native, st) ? TARGET_READ_ONLY : TARGET_FILE;
}

int GetPermissionBits(const QString& strPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

int GetFileGroup(const QString& strPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? int(st.st_gid) : -1;
}

bool IsSameFile(const QString& strPath1, const QString& strPath2)
{
    struct stat st1 = {};
    struct stat st2 = {};
    return ::stat(QFile::encodeName(strPath1).constData(), &st1) == 0 &&
           ::stat(QFile::encodeName(strPath2).constData(), &st2) == 0 && st1.st_dev == st2.st_dev &&
           st1.st_ino == st2.st_ino;
}

bool WriteWholeFile(const QString& strPath, QByteArrayView bytes, QString* pstrReason, int nNewFileMode,
                    int nNewFileGroup)
{
    const QString strTarget = ResolveWriteTarget(strPath);
    const QByteArray native = QFile::encodeName(strTarget);
    struct stat st = {};
    const bool bExists = ::stat(native.constData(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode))
    {
        return Fail(pstrReason, LoadResString(IDS_TARGET_IS_FOLDER));
    }
    if (bExists && !S_ISREG(st.st_mode))
    {
        return WriteIntoDevice(native, bytes, pstrReason);
    }
    if (bExists && IsReadOnly(native, st))
    {
        return Fail(pstrReason, LoadResString(IDS_TARGET_READ_ONLY));
    }
    // QSaveFile writes to a new, uniquely named file (never one that a link could stand in for) and
    // renames it over the target in commit(). Unbuffered, so that a failed write is seen here: a
    // buffered one fails only inside commit(), which then still renames the short file over the old one.
    QSaveFile file(strTarget);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    {
        return Fail(pstrReason, file.errorString());
    }
    const int fd = file.handle();
    int nMode = nNewFileMode;
    if (bExists)
    {
        // The owner can be kept only by root; anyone else keeps their own, as a copy would.
        [[maybe_unused]] const int nOwnerKept = ::fchown(fd, st.st_uid, st.st_gid);
        nMode = int(st.st_mode & 07777);
    }
    else if (nNewFileGroup >= 0 && ::fchown(fd, uid_t(-1), gid_t(nNewFileGroup)) != 0 && nMode >= 0)
    {
        nMode &= ~0070;
    }
    if (nMode >= 0 && ::fchmod(fd, mode_t(nMode)) != 0)
    {
        const int nError = errno;
        file.cancelWriting();
        return FailWithErrno(pstrReason, nError);
    }
    // A short write (the disk filled up on the way) is tried again for the rest, which fails with the
    // system's reason.
    qsizetype nDone = 0;
    while (nDone < bytes.size() && file.error() == QFileDevice::NoError)
    {
        const qint64 nWritten = file.write(bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten <= 0)
        {
            break;
        }
        nDone += qsizetype(nWritten);
    }
    if (nDone != bytes.size() || file.error() != QFileDevice::NoError)
    {
        const QString strReason =
            file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(EIO);
        file.cancelWriting();
        return Fail(pstrReason, strReason);
    }
    // On the disk before the rename, so that a crash cannot leave the new name on missing data.
    if (::fsync(fd) != 0)
    {
        const int nError = errno;
        file.cancelWriting();
        return FailWithErrno(pstrReason, nError);
    }
    return file.commit() || Fail(pstrReason, file.errorString());
}
