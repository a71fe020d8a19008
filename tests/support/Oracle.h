#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the independent SWF player (Ruffle, headless) on a movie written by a test. Tests skip when the
// oracle is not installed beside the project.
namespace bztest
{
QString OracleProgram();
bool IsOracleAvailable();

struct SOracleResult
{
    int nExitCode = -1;
    QStringList aLines; // stdout, one entry per line
    QString strErrors;  // stderr
};

// Writes the movie to a temporary file and runs "swf-oracle <command> file <arguments>". Each run starts a
// browser, so at most two runs go at once across all test programs (a lock file per slot); more would
// only slow every run down.
SOracleResult RunOracle(const QString& strCommand, const QByteArray& movie,
                        const QStringList& aArguments = {});
// The same for a movie already on disk (arguments such as "--out DIR" may name files beside it).
SOracleResult RunOracleOnFile(const QString& strCommand, const QString& strMoviePath,
                              const QStringList& aArguments = {});
} // namespace bztest

#define BZ_SKIP_WITHOUT_ORACLE()                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if (!bztest::IsOracleAvailable())                                                                    \
        {                                                                                                    \
            GTEST_SKIP() << "swf-oracle is not installed beside the project; independent check skipped";     \
        }                                                                                                    \
    } while (0)
