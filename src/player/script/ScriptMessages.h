#pragma once

#include <vector>

#include <QString>

#include "player/StringIds.h"

class SClip;
class SPlayer;
struct SDisplayObject;

// Where a player's script messages, trace output and action trace go: the Debug panel in the program,
// standard output in the developer tool, a recorder in tests.
class IScriptOutput
{
public:
    virtual ~IScriptOutput() = default;
    // bScriptMessage: a composed error or warning (bError tells which); otherwise a plain line.
    virtual void PostDebugOutput(const QString& strText, bool bScriptMessage, bool bError) = 0;
    // The debug settings the interpreter copies when it starts a run: the action trace switch and the
    // verbosity (above 0: every action with the stack).
    virtual bool IsActionTraceOn() const { return false; }
    virtual int GetVerbosity() const { return 0; }
    // After a script error: whether the movie goes on playing (IDYES) or stops (IDNO), asked past the
    // error limit (bTooMany) and at the error that finds the ask-on-error flag set. A plain question
    // unless the output has a window of its own to ask from.
    virtual int AskGoOnAfterErrors(bool bTooMany);
    // The ask-on-error flag: answers whether the next error asks whether to go on, and clears it.
    // Outputs that never ask answer false.
    virtual bool TakeAskOnError() { return false; }
    // The player's scripts are stopped (the action limit, the script heap): the message that says so,
    // answered with OK before they stop. A plain box unless the output's window has play to end first.
    virtual void AskToStopPlayer(const QString& strText);
};

// The statement context quoted after a message: the running statement, its location and an extra text.
// An empty statement or a single blank means there is none.
struct SScriptLocation
{
    QString strStatement;
    QString strLocation;
    QString strExtra;
};

// What a player remembers of its script messages: the statement context quoted after the next
// message, the messages already posted for a statement (each is shown once), the names already
// reported as not supported in this run of the movie (each is reported once, with or without a
// statement), and the number of errors shown since the user last chose to go on.
struct SScriptMessageLog
{
    struct SPosted
    {
        unsigned nId;
        QString strArg, strExtra, strLocation, strStatement;
    };
    SScriptLocation location;
    std::vector<SPosted> aPosted;
    std::vector<QString> aUnsupported;
    int nErrorCount = 0;
};

void ReportScriptMessage(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const QString& strArg,
                         bool bError);
void ReportScriptMessageText(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const char* pArg,
                             bool bError);
void ComposeScriptMessage(SPlayer* pPlayer, SDisplayObject* pObject, unsigned nId, const QString& strArg,
                          unsigned nExtraId, bool bError);

// ---- Ready-made reports (narrow argument in the movie's encoding) ----
void ReportStringHasNoMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportNumberHasNoMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportBooleanHasNoMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportNullHasNoMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportUndefinedHasNoMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportCannotFind(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportNameInUse(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportFrameLabelWhenLoaded(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportNoSuchMember(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportTooManyArguments(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportUnknownClass(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportNotSupported(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportRecursionLimit(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportBadValue(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportBadRadix(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportCannotLoadMovie(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportLeadingSpaces(SPlayer* p, SDisplayObject* o, const char* pArg);
void ReportTargetError(SPlayer* pPlayer, SClip* pClip, SDisplayObject* pObject, const char* pTarget);
// A ready-made text (no string id) from a native: flag 0 warning, 1 error.
void ReportNativeWarning(SPlayer* pPlayer, SDisplayObject* pObject, const QString& strText);
void ReportNativeError(SPlayer* pPlayer, SDisplayObject* pObject, const QString& strText);

// ---- The sink ----
void PostTraceText(bool bUtf8, const char* pText, bool bScriptMessage, SPlayer* pPlayer, bool bError);
void PostDebugOutput(const QString& strText, bool bScriptMessage, SPlayer* pPlayer, bool bError);
// One line of the action trace: "::" and the text.
void PostActionTraceLine(SPlayer* pPlayer, const QString& strLine);
// The error posted by the Call action when the call frames run out.
void PostCallsTooDeepMessage(SPlayer* pPlayer);
// The action limit's message, through the player's output; the caller stops the player.
void ReportActionLimitExceeded(SPlayer& player);
// The scripts were stopped as the objects they keep alive passed the script heap's nMegabytes.
void ReportScriptHeapLimit(SPlayer& player, int nMegabytes);
