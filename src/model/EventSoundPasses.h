#pragma once

#include <QStringList>

class CBrivoObj;
class CEventObj;
class CSwf;

// The passes over an event's body that concern the library sounds it plays, for the button that
// plays them and for the movie library. Each reads the body text; errors reach the debug output
// under the owner's path and the event's header.

// The definitions of the sounds the body plays or stops, written before the button that plays them;
// answers non-zero when the body names any that the library holds.
int CompileSoundDefinitions(const CEventObj& event, CSwf* pSwf, CBrivoObj* pOwner);
// The sound reference (sound id and sound info) of the first sound the body plays or stops, as one
// entry of a DefineButtonSound tag; with a null writer it only tells whether there is one. Answers
// non-zero when one was written (or found).
int CompileButtonSound(const CEventObj& event, CSwf* pSwf, CBrivoObj* pOwner);
// The library sounds the body's playSound statements name, each once, in script order; a body that
// does not parse names none, and nothing is reported.
QStringList ScanSoundNames(const CEventObj& event, CBrivoObj* pOwner);
