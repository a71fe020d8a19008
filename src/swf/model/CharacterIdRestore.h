#pragma once

class CCharacter;

// Writing a movie gives each character it writes the id of that movie, while the character's record
// in the document keeps the id it had: a writer remembers the id of each character before it first
// renumbers it and gives the ids back when the writer is destroyed, so that writing a movie (an
// export, a preview, the stage drawing) never changes what a later save stores.
//
// Characters that the writing itself makes and throws away must be forgotten before they die (or be
// handed to the writer, which destroys what it adopted only after giving the ids back).

// Call before pWriter sets the character's id; only the first call per writer and character counts.
void RememberCharacterId(const void* pWriter, CCharacter* pCharacter);
// Gives every character pWriter renumbered its id back and forgets them.
void RestoreCharacterIds(const void* pWriter);
// A character about to be destroyed: no writer touches it again.
void ForgetWrittenCharacter(const CCharacter* pCharacter);
