#pragma once

#include "authoring/runtime/KVValue.h"

// Value arithmetic of constant folding and static evaluation. "Integer-typed" means the value's own
// type is integer, not merely that it converts to one.
CKVValue ScriptAdd(const CKVValue& a, const CKVValue& b);
CKVValue ScriptSubtract(const CKVValue& a, const CKVValue& b);
CKVValue ScriptNegate(const CKVValue& a);
CKVValue ScriptPlus(const CKVValue& a);
CKVValue ScriptNot(const CKVValue& a);
bool ScriptLess(const CKVValue& a, const CKVValue& b);
bool ScriptLessOrEqual(const CKVValue& a, const CKVValue& b);
bool ScriptGreater(const CKVValue& a, const CKVValue& b);
bool ScriptGreaterOrEqual(const CKVValue& a, const CKVValue& b);
bool ScriptEquals(const CKVValue& a, const CKVValue& b);
// A double that equals its truncation to a 32-bit integer is stored as that integer.
CKVValue ApplyIntegralRule(double d);
