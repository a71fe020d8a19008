#pragma once

#include <cstdint>

class CBrivoObj;
class CCharacter;

// Small helpers on the document tree and the SWF character records that the text code and its
// neighbours share.

// The child at a position number (from 0), or null for a number outside the children.
CBrivoObj* GetChildByIndex(const CBrivoObj* pObject, int nIndex);

// Drops the reference a font-style handle value holds: nothing for entry 0 or for a value whose top
// bit marks it as holding no reference of its own.
void ReleaseFontStyleHandle(uint32_t nHandle);

// The document object a character belongs to: its own owner, else its nearest enclosing character's;
// null for a null character or when none has an owner.
CBrivoObj* GetOwnerSymbol(const CCharacter* pCharacter);

// The character's output kind; kind 4 takes the kind of the symbol that owns it (0 without one).
int GetCharacterKind(const CCharacter* pCharacter);
