#pragma once

#include "authoring/runtime/KVValue.h"

// Value arithmetic of constant folding and static evaluation. "Integer-typed" means the value's own
// type is integer, not merely that it converts to one.
CKVValue ScriptAdd(const CKVValue& a, const CKVValue& b);
CKVValue ScriptSubtract(const CKVValue& a, const CKVValue& b);
CKVValue ScriptNegate(const CKVValue& a);
CKVValue ScriptPlus(const CKVValue& a);
CKVValue ScriptNot(const CKVValue& a);
CKVValue FoldBitNot(const CKVValue& value);
bool ScriptLess(const CKVValue& a, const CKVValue& b);
bool ScriptLessOrEqual(const CKVValue& a, const CKVValue& b);
bool ScriptGreater(const CKVValue& a, const CKVValue& b);
bool ScriptGreaterOrEqual(const CKVValue& a, const CKVValue& b);
bool ScriptEquals(const CKVValue& a, const CKVValue& b);
// A double that equals its truncation to a 32-bit integer is stored as that integer.
CKVValue ApplyIntegralRule(double d);

// While a movie's script is compiled for a player of SWF 5 or later, constants fold as that player
// computes them at run time (equality, truth and 32-bit integer conversions); authoring scripts and
// SWF 4 keep the script runtime's own rules. Nested scopes restore the outer setting.
class CPlayerFoldScope
{
public:
    explicit CPlayerFoldScope(int nSwfVersion);
    ~CPlayerFoldScope();
    CPlayerFoldScope(const CPlayerFoldScope&) = delete;
    CPlayerFoldScope& operator=(const CPlayerFoldScope&) = delete;

private:
    int m_nSaved;
};
// The truth of a value as a condition, &&, || and ! see it.
bool ScriptTruth(const CKVValue& a);
// a === b (and !== negated).
bool ScriptStrictEquals(const CKVValue& a, const CKVValue& b);
