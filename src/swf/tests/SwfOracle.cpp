#include "SwfOracle.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace swftest
{
QString OracleProgram()
{
    return QStringLiteral(BZ_ORACLE_DIR "/swf-oracle");
}

bool IsOracleAvailable()
{
    return QFileInfo(OracleProgram()).isExecutable();
}

SOracleResult RunOracle(const QString& strCommand, const QByteArray& movie, const QStringList& aArguments)
{
    SOracleResult result;
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
    {
        result.strErrors = QStringLiteral("cannot write ") + strPath;
        return result;
    }
    file.close();
    QProcess process;
    process.start(OracleProgram(), QStringList{strCommand, strPath} + aArguments);
    // The oracle ends every run within its own timeout (60 s by default).
    if (!process.waitForFinished(120000))
    {
        process.kill();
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
} // namespace swftest
