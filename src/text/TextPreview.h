#pragma once

#include <cstdint>

class CTextObj;
class IEditorText;

// ---- References of the private preview tag ----
// DefinePreviewText carries a 32-bit reference to the live text. A pointer does not fit in 32 bits, so
// each text written in preview mode is given a small non-zero number, kept until the text is
// destroyed; the stage view answers the player's look-ups through FindPreviewText.
uint32_t GetPreviewTextRef(CTextObj* pText);
// The live text of that reference, laid out; null for an unknown or forgotten reference.
const IEditorText* FindPreviewText(uint32_t nRef);
void ForgetPreviewText(CTextObj* pText);
