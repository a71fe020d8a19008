#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the independent SWF player (Ruffle headless) on a movie written by a test. Tests skip when the
// oracle is not installed.
namespace swftest
{
QString OracleProgram();
bool IsOracleAvailable();

struct SOracleResult
{
    int nExitCode = -1;
    QStringList aLines; // stdout, one entry per line
    QString strErrors;  // stderr
};

// Writes the movie to a temporary file and runs "swf-oracle <command> file <arguments>".
SOracleResult RunOracle(const QString& strCommand, const QByteArray& movie,
                        const QStringList& aArguments = {});
} // namespace swftest
