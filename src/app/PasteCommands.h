#pragma once

// The paste placements of the stage and object menus, the effect and event clipboard commands and
// Paste Special, beside the Edit menu's own Cut, Copy and Paste (BrivoDocClipboard.cpp).

#include <functional>
#include <vector>

class CDocObj;

// The choice of Paste Special among the standard formats the clipboard offers (format numbers, in
// the order listed): the chosen number, or -1 when cancelled. The main window shows its dialog;
// without one nothing is chosen.
using PasteFormatChooser = std::function<int(const std::vector<int>& aFormats)>;
void SetPasteFormatChooser(PasteFormatChooser fnChoose);

// The movie's current symbol takes pasted events: it allows events and its script is neither concealed
// nor read-only.
bool CurrentSymbolTakesEvents(CDocObj& doc);
