#pragma once

#include <QString>
#include <QStringList>

// Asks for the files of an import kind (sound, video, image, animation, vector, text) with that kind's
// file dialog, starting beside the movie's file (strMoviePath, empty for a movie never saved). Empty
// when the user cancels or for an unknown kind.
QStringList ChooseImportFiles(int nKind, const QString& strMoviePath);
