#pragma once

#include <functional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

class CBrivoDoc;

// The program's last word when it crashes (a bad memory access, an abort, a bad instruction): a report
// with the program, the time, the build, the system, the signal and a backtrace, written with nothing
// but async-signal-safe calls, and then a rescue of the open movies into copies beside the report. The
// rescue runs in a child process, so a rescue that fails on the damaged heap costs nothing but the
// copies; the original files are never written.
// The program ended from outside (SIGTERM, SIGHUP, SIGINT: a logout, a shutdown, kill, Ctrl+C in its
// terminal) rescues the movies the same way, without a report, for nothing crashed: the event loop saves
// the copies and the settings a normal exit writes, and the program then ends with the signal; a program
// too busy to take it up within a few seconds is rescued from the handler, as a crash is. A program whose
// display goes away (the X server killed, the window system's connection broken) is ended by Qt, which
// says so first: on that word the copies are rescued and the settings written before Qt ends it.
namespace crashhandler
{
// What the rescue runs (in a child process, or in an ended program itself): saves copies of the open
// movies into the folder.
using RescueFn = std::function<void(const QString& strFolder)>;
// What an ended program writes before it goes, as a normal exit would (the recent lists); run only where
// the program is sound, never from a signal handler.
using EndFn = std::function<void()>;

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, for SIGTERM, SIGHUP and SIGINT
// (which set an alarm to bound the wait on the event loop), and for the loss of the display. Each crash
// appends its report to strFolder/error.log (the folder is made now, not while crashing).
bool Install(const QString& strFolder, RescueFn rescue, EndFn writeSettings = {});
// Whether the message is the platform's last word before it ends the program for a lost display.
bool IsDisplayLostMessage(const QString& strMessage);
// Restores the signals' previous handlers.
void Uninstall();
// Saves copies of the changed movies into the handler's folder now, as a crash would, from a child
// process: the movies themselves are left as they are. Nothing when the handler is not installed.
void RescueCopies();
// The report file the handler writes.
QString GetReportPath();
// The report file of the handler whose folder this is.
QString ReportPathIn(const QString& strFolder);

// Saves a copy of every modified movie into the folder as "<title> (rescued).bzm", never over an
// existing file; answers the copies written.
QStringList RescueMovies(const std::vector<CBrivoDoc*>& aDocs, const QString& strFolder);
// The copies a rescue saved into the folder later than the given time (an invalid time: all of them),
// oldest first.
QStringList RescuedSince(const QString& strFolder, const QDateTime& since);

// How the runs that left word in the folder ended: every rescue notes whether the program crashed or
// was ended from outside, so that the next start can tell the user which it was.
enum class EEnding
{
    ENDING_UNKNOWN,      // no run left word (copies from before the handler noted it)
    ENDING_CRASHED,      // at least one run crashed
    ENDING_FROM_OUTSIDE, // every run that left word was ended from outside
};
// Reads the word the runs left in the folder and forgets it: the next call knows only of later runs.
EEnding TakeEnding(const QString& strFolder);
} // namespace crashhandler
