#pragma once

#include <cstdint>

#include <QString>

class CBrivoObj;
class CEventObj;
class CSwf;
class CSymbolObj;

// What a symbol's script gives besides its condition records and frame code: the sounds its mouse
// handlers play as a button, and its events read into guided statements with their places.

// Writes the definitions of the sounds the mouse and key handlers play; true when any handler named
// one. Every handler is asked.
bool PrepareSymbolButtonSounds(CSymbolObj& symbol, CSwf* pSwf);
// The DefineButtonSound tag of the button nButtonId: for each of its four transitions (over-up to
// idle, idle to over-up, over-up to over-down, over-down to over-up), the sound of the first handler
// whose conditions include that transition and that plays a sound; 0 where none does.
void WriteSymbolButtonSounds(CSymbolObj& symbol, CSwf* pSwf, uint16_t nButtonId);

// The script text of an event as its header and its statements print it: the header line, " {", each
// statement on its own line one step in, and "}"; an event without statements puts its body text
// there instead. Without the statement services only the body text is used.
QString ComposeEventScriptText(const CEventObj& event);
// A symbol whose record held its events but no script text (files of the builds before scripts were
// kept as text) gets the text its events and their statements print, read back into events as every
// script is; the after-load report hears of a text that cannot be held as guided statements. True
// when the symbol got a text; a symbol with a text of its own, or without events, is left alone.
bool WriteScriptOfLoadedEvents(CSymbolObj& symbol);

// Whether every event's body can be divided into guided statements (the events are left as they
// are); true without the statement services.
bool CanHoldScriptAsStatements(CSymbolObj& symbol);

// The guided statements install these for the symbols, which sit below them.
struct SStatementServices
{
    // Reads an event's body into positioned statements; false when it cannot be divided.
    bool (*pfnAssignPositions)(CEventObj* pEvent) = nullptr;
    // The same on a copy: the event is left as it is.
    bool (*pfnCanHoldStatements)(const CEventObj* pEvent) = nullptr;
    // Raises the after-load report's flag that a script could not be held as guided statements.
    void (*pfnMarkUnsupportedScript)() = nullptr;
    // The body of an event in the statement view's layout, read from the owner's script strScript:
    // " {", each statement on its own line nIndent spaces deeper per block, and "}"; empty when the
    // body cannot be divided into statements. The event is left as it is.
    QString (*pfnLayOutBody)(const CEventObj* pEvent, const QString& strScript, int nIndent) = nullptr;
    // Re-indents a script by its brace depth, nIndent spaces a step; true when the text changed.
    bool (*pfnReindent)(QString& strText, int nIndent) = nullptr;
    // The statements of an event or block as lines nLevel steps in, each ending in a line feed.
    QString (*pfnPrintStatements)(const CBrivoObj* pOwner, int nLevel) = nullptr;
};
void SetStatementServices(const SStatementServices& services);
const SStatementServices& GetStatementServices();
