#pragma once

#include <QString>
#include <QStringList>

// The stand-alone players "Test in Player" can start in place of the program's own test window: the
// programs in the program's folder whose names begin with "Brivopl". The player preferences choose one
// ("DefaultPlayer" 1, "CustomPlayer" its file name); without a choice, or when the chosen one is gone, the
// program plays the movie itself.
QString GetPlayerFolder();
// Tests look in a folder of their own; empty gives the program's folder back.
void SetPlayerFolder(const QString& strFolder);
// The players there, by file name, sorted.
QStringList ListPlayerPrograms();
// Starts the chosen player on the movie file (in the movie's folder); false when no player is chosen, it is
// not one of the folder's players any more, or it could not be started.
bool StartCustomPlayer(const QString& strSwf);
