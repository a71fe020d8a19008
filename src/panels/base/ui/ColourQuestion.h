#pragma once

#include <functional>
#include <optional>

#include "foundation/Color.h"

class QWidget;

// How the panels ask the user for a colour: the "Color Picker" dialog started on a colour, or the answer
// tests install in the user's place.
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
} // namespace colourquestion
