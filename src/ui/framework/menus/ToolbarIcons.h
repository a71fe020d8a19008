#pragma once

#include <QIcon>

// The picture of a command's toolbar button; a null icon for a command that has none (its button shows
// the command's text).
QIcon GetCommandIcon(int nCommand);
bool HasCommandIcon(int nCommand);
