#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the independent SWF player (Ruffle, headless) on a movie written by a test. Tests skip when the
// oracle is not installed beside the project or its setup did not succeed for this build folder.
//
// A test that runs the oracle has "Oracle" in its suite or test name: CTest then runs such tests one at a
// time (resource lock "swf-oracle", cmake/DiscoverSuites.cmake) with a long time limit, because many browsers
// started at once on a loaded machine made runs hit the oracle's own time limit. RunOracle fails a test
// whose name breaks that rule, so a new one cannot slip past the lock.
namespace bztest
{
QString OracleProgram();
// Written by ./test after the oracle's setup succeeded, removed before each setup.
QString OracleReadyMarker();
bool IsOracleAvailable();
// Why the oracle cannot run here; empty when it can.
QString OracleUnavailableReason();

struct SOracleResult
{
    int nExitCode = -1;
    QStringList aLines; // stdout, one entry per line
    QString strErrors;  // stderr
};

// Writes the movie to a temporary file and runs "swf-oracle <command> file <arguments>" with a time limit
// of kOracleTimeoutSeconds unless the arguments give one.
constexpr int kOracleTimeoutSeconds = 300;
SOracleResult RunOracle(const QString& strCommand, const QByteArray& movie,
                        const QStringList& aArguments = {});
// The same for a movie already on disk (arguments such as "--out DIR" may name files beside it).
SOracleResult RunOracleOnFile(const QString& strCommand, const QString& strMoviePath,
                              const QStringList& aArguments = {});

// Collecting the movies tests make: when the environment variable BZ_KEEP_TEST_MOVIES names a folder,
// KeepTestMovie writes each movie given to it there as "<suite>.<test>.<n>.swf", and the oracle is not
// started (RunOracle answers with an error at once), so that a run of a test program only gathers its
// movies for a test that plays them in both players. Without the variable nothing happens.
constexpr const char* kKeepTestMoviesVariable = "BZ_KEEP_TEST_MOVIES";
void KeepTestMovie(const QByteArray& movie);
} // namespace bztest

#define BZ_SKIP_WITHOUT_ORACLE()                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        const QString strWhyNoOracle = bztest::OracleUnavailableReason();                                    \
        if (!strWhyNoOracle.isEmpty())                                                                       \
        {                                                                                                    \
            GTEST_SKIP() << strWhyNoOracle.toStdString() << "; independent check skipped";                   \
        }                                                                                                    \
    } while (0)
