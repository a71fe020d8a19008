#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

#include "authoring/runtime/KVValue.h"
#include "foundation/SmartHandle.h"
#include "script/parser/tree/Script.h"

class CScript;
class CSwf;
class CBrivoObj;
class CSymbolObj;
class CKVScope;
class IScriptEventSymbol;

// What a compile needs to know of the event whose script it parses (the event classes fill it in):
// return is allowed in functions, sounds and labels only in frame and mouse events.
struct CScriptEventFlags
{
    bool isFunction = false;
    bool isClass = false;
    bool isMouseEvent = false;
    bool isFrameEvent = false;
    QString returnType;
};

// The record every compile operation of a syntax tree receives, built on the caller's stack for one
// run; it is also the context of static evaluation.
struct CScriptCompileContext
{
    bool ok = true;
    bool checkOnly = false; // the top-level event parse checks every body and adds nothing
    CSwf* writer = nullptr; // may be null: nothing is emitted
    // The writer's SWF version, read once when the context is built (0 without a writer). Identifier
    // comparison and every version rule read it from here.
    int swfVersion = 0;
    CBrivoObj* object = nullptr;
    CBrivoObj* container = nullptr;
    CSymbolObj* symbol = nullptr;
    // The top level's view of the symbol that receives a script's events; null: none.
    IScriptEventSymbol* eventSymbol = nullptr;
    CScriptEventFlags eventFlags;
    CKVScope* scope = nullptr; // the authoring runtime's scope for static evaluation; none when compiling
    // A script run by the authoring runtime (not a constant folded for a movie): calls, array and
    // object literals and new go to the runtime's objects and built-in library.
    bool authoring = false;
    // A trial compile of a constant call without writer, which tells whether the call is refused
    // (a wrong number or kind of arguments) before its value is folded.
    bool checkingFold = false;
    int valuesLeft = 0;
    bool wantValue = false;
    bool scanFoundStop = false;
    bool scanFoundFrameJump = false;
    bool scanFoundPreload = false;
    bool returned = false;
    bool breaking = false;
    bool continuing = false;
    int openForIns = 0;
    bool breakInForIn = false;
    CKVValue value;
    QStringList labels;
    // The tag pass registers each frame label it writes with its timeline; false: the timeline has a
    // frame with that label already. Unset: labels are not checked.
    std::function<bool(const QString&)> addFrameLabel;
    QStringList declaredVariables;
    bool buttonSoundWritten = false; // the button sound pass has written its one sound record
    QStringList soundNames; // the sound-name scan: the library sounds that playSound plays, each once
    QMap<QString, CSmartHandle<CScript>> constants;
    QMap<QString, QString> variableTypes;
    int mode = 0; // 0 generate code; 1..6 the collection passes
    // Targets that run code and are compiled again for each use rather than kept (SWF 4 has no
    // registers): how many of them enclose the one being compiled.
    int copiedTargetDepth = 0;
    QString classPath;
    QString className;
    // The targets recorded by the temporary target switches that are open, innermost last ("?" for a
    // target known only at run time, whose _target was pushed to restore it).
    QStringList temporaryTargets;
    // SWF 4 function blocks: the offset fields of the jumps by which each return leaves the block, which
    // the caller lands at the block's end. Null: not compiling such a block.
    std::vector<uint32_t>* returnJumps = nullptr;
};

// Identifier comparison: exact for SWF 7 and later and when no writer is known (nSwfVersion 0),
// ignoring letter case for SWF 4 to 6, whose players compare names that way.
int CompareIdentifiers(const QString& a, const QString& b, int nSwfVersion);
bool IdentifiersEqual(const QString& a, const QString& b, int nSwfVersion);
bool IdentifiersEqualIn(const QString& a, const QString& b, const CScriptCompileContext* pContext);
bool IdentifiersOfOneLengthEqualIn(const QString& a, QLatin1String b, const CScriptCompileContext* pContext);
// Most names asked about differ in length from the one they are held against: that answer is given
// here, without the call.
inline bool IdentifiersEqualIn(const QString& a, QLatin1String b, const CScriptCompileContext* pContext)
{
    return a.size() == b.size() && IdentifiersOfOneLengthEqualIn(a, b, pContext);
}
bool IdentifiersExactIn(const CScriptCompileContext* pContext);

// The first entry of a map keyed by names whose key names strName as the player of pContext compares
// names and whose value passes accept; end() for none. Where names compare exactly this is one keyed
// search: a script declaring thousands of variables made the walk over every key quadratic.
template <typename Map, typename Accept>
typename Map::const_iterator FindIdentifierEntry(const Map& map, const QString& strName,
                                                 const CScriptCompileContext* pContext, Accept accept)
{
    if (IdentifiersExactIn(pContext))
    {
        const auto it = map.constFind(strName);
        return (it != map.cend() && accept(it.value())) ? it : map.cend();
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it)
    {
        if (IdentifiersEqualIn(it.key(), strName, pContext) && accept(it.value()))
        {
            return it;
        }
    }
    return map.cend();
}

template <typename Map>
typename Map::const_iterator FindIdentifierEntry(const Map& map, const QString& strName,
                                                 const CScriptCompileContext* pContext)
{
    return FindIdentifierEntry(map, strName, pContext, [](const auto&) { return true; });
}
