#pragma once

class CCharacter;

// Writing a movie gives each character it writes the id of that movie, while the character's record
// in the document keeps the id it had. The code that hands a character of the movie itself to a
// writer asks the writer to keep its id first; the writer gives the kept ids back when it is
// destroyed, so that writing a movie (an export, a preview, the stage drawing) never changes what a
// later save stores. Characters made only for the writing are not kept: they may die before the
// writer.

// Remembers the character's id for pWriter; only the first call per writer and character counts.
void KeepCharacterId(const void* pWriter, CCharacter* pCharacter);
// Gives every character kept for pWriter its id back and forgets them.
void RestoreCharacterIds(const void* pWriter);
// A kept character about to be destroyed while a writer is open: no writer touches it again.
void ForgetWrittenCharacter(const CCharacter* pCharacter);
