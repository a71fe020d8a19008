#pragma once

#include <functional>
#include <optional>

#include "foundation/Color.h"

class CColorMenuDlg;
class QWidget;

// How the panels ask the user for a colour: the "Color Picker" dialog started on a colour, or the answer
// tests install in the user's place; or first the colour menu pop-up, whose "More Colors..." leads on
// to the picker.
namespace colourquestion
{
// The chosen colour; none when cancelled.
using Question = std::function<std::optional<CColor>(const CColor& clrStart, QWidget* pParent)>;
// Installs the answer (null: the dialog again); answers the one it replaces.
Question Set(Question fn);
// Asks; bWithLibrary offers the movie's library colours in the picker. Asked from a colour control
// pAt, the picker opens at that control (below it, or above it where the screen ends); without one,
// in the middle of pParent's window.
std::optional<CColor> Ask(const CColor& clrStart, QWidget* pParent, bool bWithLibrary,
                          QWidget* pAt = nullptr);

// Plays the user's part on the opened colour menu; returns how it ended (Accepted, Rejected or the
// menu's "More Colors..." result).
using MenuAnswer = std::function<int(CColorMenuDlg& menu)>;
// Installs the menu's answer (null: the user again); answers the one it replaces.
MenuAnswer SetMenu(MenuAnswer fn);
// The colour menu started on the colour, under the control pAt (alpha offered); its "More Colors..."
// asks as Ask does, started on the same colour. None when cancelled.
std::optional<CColor> AskFromMenu(const CColor& clrStart, QWidget* pAt, bool bWithLibrary);
} // namespace colourquestion
