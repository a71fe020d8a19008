#pragma once

#include <QString>
#include <QStringList>

// The program's string table: texts shown to users, by id. Each subsystem keeps its texts in a
// strings.txt beside its sources ("id<TAB>text" or "id<TAB>IDS_NAME<TAB>text" per line, '#' comments,
// \n \t \\ escapes); the build compiles them all into the program, and the names of each table into
// constants of a header included as "<subsystem>/StringIds.h" (e.g. "document/StringIds.h"), so that
// code asks for LoadResString(IDS_REPORT_TITLE) rather than a bare number.

// The text of a string id; empty when the id is unknown.
QString LoadResString(unsigned nId);
bool HasResString(unsigned nId);

// Formats a message in the manner of the Windows message formatter: %1 to %99 are replaced by the
// arguments (an optional printf-style "!d!" after the number is accepted and ignored, the argument is
// already text), %% gives %, %n a line feed.
QString FormatMessageText(const QString& strFormat, const QStringList& args);
QString FormatResString(unsigned nId, const QStringList& args);
