#include "Oracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bztest
{
QString OracleProgram()
{
    return QStringLiteral(BZ_ORACLE_DIR "/swf-oracle");
}

QString OracleReadyMarker()
{
    return QStringLiteral(BZ_BINARY_DIR "/swf-oracle.ready");
}

QString OracleUnavailableReason()
{
    if (!QFileInfo(OracleProgram()).isExecutable())
    {
        return QStringLiteral("swf-oracle is not installed beside the project");
    }
    if (!QFileInfo::exists(OracleReadyMarker()))
    {
        return QStringLiteral("swf-oracle's setup has not succeeded for this build (./test runs it and then "
                              "writes ") +
               OracleReadyMarker() + u')';
    }
    return {};
}

bool IsOracleAvailable()
{
    return OracleUnavailableReason().isEmpty();
}

namespace
{
QString KeptMoviesFolder()
{
    return qEnvironmentVariable(kKeepTestMoviesVariable);
}
} // namespace

void KeepTestMovie(const QByteArray& movie)
{
    const QString strFolder = KeptMoviesFolder();
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    if (strFolder.isEmpty() || !pTest || movie.isEmpty())
    {
        return;
    }
    static QString s_strLastTest;
    static int s_nInTest = 0;
    const QString strTest =
        QString::fromUtf8(pTest->test_suite_name()) + u'.' + QString::fromUtf8(pTest->name());
    s_nInTest = strTest == s_strLastTest ? s_nInTest + 1 : 1;
    s_strLastTest = strTest;
    QString strName = strTest + u'.' + QString::number(s_nInTest) + QStringLiteral(".swf");
    strName.replace(u'/', u'_');
    QFile file(QDir(strFolder).filePath(strName));
    if (file.open(QIODevice::WriteOnly))
    {
        file.write(movie);
    }
}

SOracleResult RunOracleOnFile(const QString& strCommand, const QString& strMoviePath,
                              const QStringList& aArguments)
{
    SOracleResult result;
    if (!KeptMoviesFolder().isEmpty())
    {
        QFile movie(strMoviePath);
        if (movie.open(QIODevice::ReadOnly))
        {
            KeepTestMovie(movie.readAll());
        }
        result.strErrors = QStringLiteral("the oracle does not run while test movies are collected");
        return result;
    }
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    if (pTest && !QString::fromUtf8(pTest->test_suite_name()).contains(u"Oracle") &&
        !QString::fromUtf8(pTest->name()).contains(u"Oracle"))
    {
        ADD_FAILURE() << "a test that runs swf-oracle needs \"Oracle\" in its name, so that CTest runs it "
                         "alone under the resource lock \"swf-oracle\"";
    }
    QStringList aAll = QStringList{strCommand, strMoviePath} + aArguments;
    int nTimeout = kOracleTimeoutSeconds;
    const qsizetype nTimeoutAt = aArguments.indexOf(QStringLiteral("--timeout"));
    if (nTimeoutAt >= 0 && nTimeoutAt + 1 < aArguments.size())
    {
        nTimeout = aArguments[nTimeoutAt + 1].toInt();
    }
    else
    {
        aAll += {QStringLiteral("--timeout"), QString::number(nTimeout)};
    }
    // Traces and acceptance do not depend on how the stage is drawn, and the canvas renderer starts
    // without probing the GPU back ends: on two busy cores a trace took 17 s instead of 23 s with the
    // default choice. Renders keep the default unless a test asks for the canvas: its antialiased
    // edges differ, and comparisons against our own player were measured with the default.
    if (strCommand != QLatin1String("render") && !aArguments.contains(QStringLiteral("--renderer")))
    {
        aAll += {QStringLiteral("--renderer"), QStringLiteral("canvas")};
    }
    QProcess process;
    process.start(OracleProgram(), aAll);
    // The oracle ends every run within its own time limit; the margin covers starting and ending it.
    if (!process.waitForFinished((nTimeout + 60) * 1000))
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
