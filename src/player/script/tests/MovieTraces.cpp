#include "MovieTraces.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "player/host/ScriptRunner.h"

namespace acttest
{
QString OwnMovieTrace(const QByteArray& movie, int nFrames, const char* pInput, const QString& strSeparator,
                      QString* pMessages)
{
    SScriptRunRequest req;
    req.nFrames = nFrames;
    if (pInput)
    {
        QString strWhy;
        EXPECT_TRUE(ParseScriptRunInput(pInput, &req.aInput, &strWhy)) << strWhy.toStdString();
    }
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
    if (pMessages)
    {
        *pMessages = r.aMessages.join(u'|');
    }
    return r.aTrace.join(strSeparator);
}

QStringList IndependentMovieTrace(const QByteArray& movie, int nFrames, const char* pInput)
{
    QStringList aArguments = {QStringLiteral("--frames"), QString::number(nFrames)};
    QTemporaryDir dir;
    if (pInput)
    {
        EXPECT_TRUE(dir.isValid());
        const QString strInput = dir.filePath(QStringLiteral("input.json"));
        QFile file(strInput);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pInput);
        file.close();
        aArguments << QStringLiteral("--input") << strInput;
    }
    const bztest::SOracleResult r = bztest::RunOracle(QStringLiteral("trace"), movie, aArguments);
    EXPECT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    return r.nExitCode == 0 ? r.aLines : QStringList();
}
} // namespace acttest
