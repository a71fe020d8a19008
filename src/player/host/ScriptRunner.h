#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Plays a SWF movie without a display for a number of frames and collects what its scripts write: the
// trace output, the script errors and warnings, and (when asked) the action trace. The headless host of
// the developer tool's --trace and of the script tests.
struct SScriptRunRequest
{
    int nFrames = 10;          // frames run, the first included
    bool bActionTrace = false; // the per-action trace lines
    int nVerbosity = 0;        // above 0: every action with the stack
    QString strMovieFolder;    // where the movie's file loads read (empty: none)
};

struct SScriptRunResult
{
    QStringList aTrace;    // the movie's trace output, one entry per trace action
    QStringList aMessages; // script errors and warnings, and action trace lines, in order
    QString strError;      // the movie could not be played (a message from the player's string table)
    bool bAborted = false; // the player stopped the scripts (action limit, too many errors)
};

SScriptRunResult RunSwfScripts(const QByteArray& swf, const SScriptRunRequest& request);
