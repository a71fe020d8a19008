#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// Starts another program (a browser, a player) with its arguments, in a folder, without a shell: a file
// name handed over stays one argument whatever it holds. Tests put a starter of their own in its place.
bool StartProgram(const QString& strProgram, const QStringList& aArgs, const QString& strFolder);
using ProgramStarterFn =
    std::function<bool(const QString& strProgram, const QStringList& aArgs, const QString& strFolder)>;
// Null gives the real starter back.
void SetProgramStarter(ProgramStarterFn fn);

// A command line as the desktop's application entries write it (arguments split at blanks, double quotes
// keeping blanks and escaping '"', '`', '$' and '\') with "%1" where a file goes, made into the program and
// its arguments for strFile: an argument "%1" becomes the file, "%1" inside an argument is replaced, and a
// command without "%1" gets the file as its last argument. False for an empty command.
bool SplitCommandForFile(const QString& strCommand, const QString& strFile, QString& strProgram,
                         QStringList& aArgs);
