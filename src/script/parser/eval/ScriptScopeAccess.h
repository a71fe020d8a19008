#pragma once

#include <QString>

#include "authoring/runtime/KVValue.h"

class CKVScope;
class CScript;
struct CScriptCompileContext;

// What static evaluation asks of the authoring runtime's scopes and global object.
bool LookupScopeVariable(CKVScope* pScope, const QString& strName, CKVValue& value);
void AssignScopeVariable(CKVScope* pScope, const QString& strName, const CKVValue& value);
// A property of the runtime's one global object (names without a scope resolve there).
CKVValue GetGlobalProperty(const QString& strName);
// Passes on what a charge against the run's bounds answered: false (the run stopped) ends the node's
// evaluation with the message that names the bound, in the script's error report.
bool ChargeScriptRun(bool bWithinBudget, CScript& node, CScriptCompileContext& ctx);
