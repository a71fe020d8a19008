#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "ActionAsm.h"

// The corpus of small scripts under tests/data/scripts/player: each NAME.as is compiled by the script
// code generator for the SWF versions it is written for and prints, one line per trace, what NAME.out
// (or NAME.V.out for version V) holds: the output of the independent player.
namespace acttest
{
struct SCorpusScript
{
    const char* pName;
    std::vector<int> aVersions;
};

const std::vector<SCorpusScript>& CorpusScripts();
// The frame of one script: its DoAction tag and a ShowFrame.
Bytes CorpusFrame(const SCorpusScript& s, int nVersion);
// The same for a script given as text, named in the compiler's errors.
Bytes ScriptFrame(const QString& strText, int nVersion, const QString& strName);
QStringList CorpusExpected(const SCorpusScript& s, int nVersion);
// From SWF 5 the compiled trace statement calls a function "trace", which the editor's preview movies
// define in a support sprite (it runs the Trace action). This DoAction defines it on the root timeline;
// SWF 4 traces with the Trace action itself and needs nothing.
Bytes TracePrelude(int nVersion);
} // namespace acttest
