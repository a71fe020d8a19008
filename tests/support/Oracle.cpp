#include "Oracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bztest
{
namespace
{
constexpr int kOracleSlots = 2;

int OpenSlot(int i)
{
    QByteArray path = QDir::temp().filePath(QStringLiteral("bz-oracle-slot-%1.lock").arg(i)).toLocal8Bit();
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// Holds one of the oracle slots for its lifetime.
class COracleSlot
{
public:
    COracleSlot()
    {
        for (int i = 0; i < kOracleSlots; ++i)
        {
            int fd = OpenSlot(i);
            if (fd < 0)
            {
                return; // no lock file possible: run unthrottled
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            {
                m_fd = fd;
                return;
            }
            ::close(fd);
        }
        // Every slot is busy: wait for the first one.
        m_fd = OpenSlot(0);
        if (m_fd >= 0)
        {
            ::flock(m_fd, LOCK_EX);
        }
    }
    ~COracleSlot()
    {
        if (m_fd >= 0)
        {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    COracleSlot(const COracleSlot&) = delete;
    COracleSlot& operator=(const COracleSlot&) = delete;

private:
    int m_fd = -1;
};
} // namespace

QString OracleProgram()
{
    return QStringLiteral(BZ_ORACLE_DIR "/swf-oracle");
}

bool IsOracleAvailable()
{
    return QFileInfo(OracleProgram()).isExecutable();
}

SOracleResult RunOracleOnFile(const QString& strCommand, const QString& strMoviePath,
                              const QStringList& aArguments)
{
    SOracleResult result;
    COracleSlot slot;
    QProcess process;
    process.start(OracleProgram(), QStringList{strCommand, strMoviePath} + aArguments);
    // The oracle ends every run within its own timeout (60 s by default).
    if (!process.waitForFinished(180000))
    {
        process.kill();
        process.waitForFinished();
        result.strErrors = QStringLiteral("oracle did not finish");
        return result;
    }
    result.nExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Empty lines count: SWF 6 and earlier trace undefined as the empty string.
    result.aLines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    if (!result.aLines.isEmpty() && result.aLines.back().isEmpty())
    {
        result.aLines.removeLast();
    }
    result.strErrors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

SOracleResult RunOracle(const QString& strCommand, const QByteArray& movie, const QStringList& aArguments)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
    {
        SOracleResult result;
        result.strErrors = QStringLiteral("cannot write ") + strPath;
        return result;
    }
    file.close();
    return RunOracleOnFile(strCommand, strPath, aArguments);
}
} // namespace bztest
