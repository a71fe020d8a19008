#pragma once

#include <QString>
#include <Qt>

// Keys that belong to a text being edited on the stage rather than to the frame's shortcuts: typed
// characters (the one-letter tool keys among them), the editing and caret keys, and the clipboard and
// undo keys with Control. While the text tool edits, the stage window claims these before any shortcut
// sees them; other keys (Up, Down, function keys, Control with other letters) stay the frame's.
bool IsTextEditingKey(int nKey, Qt::KeyboardModifiers mods, const QString& strText);
