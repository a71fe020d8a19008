#pragma once

#include <QString>
#include <QStringList>

// Asks for the files of an import kind (sound, video, image, animation, vector, text) with that kind's
// file dialog, which opens in the folder the kind's dialog kept from its last choice. Empty when the
// user cancels or for an unknown kind.
QStringList ChooseImportFiles(int nKind);
