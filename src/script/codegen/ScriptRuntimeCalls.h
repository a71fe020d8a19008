#pragma once

#include <vector>

#include "authoring/runtime/KVValue.h"
#include "script/parser/tree/ScriptOp.h"

struct CScriptCompileContext;

// Calls evaluated for the authoring runtime: [a, b] makes an array, new C(...) an instance of the
// class, o.m(...) calls the method of the value, and a plain f(...) goes through the scope to the
// object that holds f or to the global functions. The built-in library's rules apply, not the
// player's: "abc".charAt(5) is undefined here where a movie gives "".
CKVValue EvaluateRuntimeCall(CScriptCompileContext& ctx, CScript& call, const CScriptHandle& target,
                             const QString& strName, std::vector<CKVValue>& aValues);
// {a: 1, b: x}: a new object with the names and values, the names read as written.
CKVValue EvaluateRuntimeObjectLiteral(CScriptCompileContext& ctx, const CScriptHandleArray& aEntries);
