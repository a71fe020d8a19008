#pragma once

#include <QString>

#include "authoring/runtime/KVValue.h"

class CKVScope;

// What static evaluation asks of the authoring runtime's scopes and global object.
bool LookupScopeVariable(CKVScope* pScope, const QString& strName, CKVValue& value);
void AssignScopeVariable(CKVScope* pScope, const QString& strName, const CKVValue& value);
// A property of the runtime's one global object (names without a scope resolve there).
CKVValue GetGlobalProperty(const QString& strName);
