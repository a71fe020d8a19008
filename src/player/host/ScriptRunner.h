#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qnamespace.h>

// Plays a SWF movie without a display for a number of frames and collects what its scripts write: the
// trace output, the script errors and warnings, and (when asked) the action trace. The headless host of
// the developer tool's --trace and of the script tests.
// One mouse or keyboard event played into the movie between two frames.
struct SScriptRunInput
{
    enum EKind
    {
        MouseMove,
        MouseDown,
        MouseUp,
        Key,       // a key press: the toolkit's key, its modifiers and the text it types
        KeyUp,     // the toolkit's key is let go
        Clipboard, // the text goes on the clipboard
    };
    int nAfterFrame = 1; // played right after this frame (1-based) has run
    EKind kind = MouseMove;
    int x = 0; // stage pixels
    int y = 0;
    int nQtKey = 0;
    Qt::KeyboardModifiers modifiers;
    QString strText;
};

// Reads input in the form the independent player's runner takes (a JSON list of events in which "Wait"
// ends a frame's events: those before the first wait follow frame 1). A key press given as a key-down
// followed by the character or editing command it makes is one press. False, with the reason, for text
// that is not such a list or an event this player cannot play.
bool ParseScriptRunInput(const QByteArray& json, std::vector<SScriptRunInput>* pEvents, QString* pError);

struct SScriptRunRequest
{
    int nFrames = 10;                    // frames run, the first included
    bool bActionTrace = false;           // the per-action trace lines
    int nVerbosity = 0;                  // above 0: every action with the stack
    QString strMovieFolder;              // where the movie's file loads read (empty: none)
    std::vector<SScriptRunInput> aInput; // in order; events after frames that do not run are not played
};

struct SScriptRunResult
{
    QStringList aTrace;    // the movie's trace output, one entry per trace action
    QStringList aMessages; // script errors and warnings, and action trace lines, in order
    QString strError;      // the movie could not be played (a message from the player's string table)
    bool bAborted = false; // the player stopped the scripts (action limit, too many errors)
};

SScriptRunResult RunSwfScripts(const QByteArray& swf, const SScriptRunRequest& request);

class NativePlayerWnd;
// Plays the events that follow frame nFrame (1-based) into the player, the mouse positions mapped from
// stage pixels to its view; *pbDown follows the mouse button between calls.
void PlayScriptRunInput(NativePlayerWnd& player, const std::vector<SScriptRunInput>& aInput, int nFrame,
                        bool* pbDown);
