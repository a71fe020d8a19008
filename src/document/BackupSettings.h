#pragma once

#include <QString>

// The user's choice of backup files (".bzk") for movie documents, kept in the profile section
// "Settings": whether a save keeps one, where it goes and which state of the movie it holds.
enum : int
{
    BACKUP_NONE = 0,        // no backup files
    BACKUP_SAME_FOLDER = 1, // beside the movie
    BACKUP_FOLDER = 2,      // in the folder of GetBackupFolder
};

int GetBackupMode(); // "BZKMode", BACKUP_SAME_FOLDER when absent
void SetBackupMode(int nMode);
// "BZKSave": true when the backup is the file as it was when last opened, false (the default) when it is
// the file as it was before the last save.
bool GetBackupOfOpenedState();
void SetBackupOfOpenedState(bool bOpened);
// "BZKFolder" in BACKUP_FOLDER mode (stored with a trailing '\'), empty in the other modes.
QString GetBackupFolder();
// Stores the folder with a trailing '\'; an empty folder turns BACKUP_FOLDER mode into BACKUP_SAME_FOLDER.
void SetBackupFolder(const QString& strFolder);

// Where a save of the movie at strMoviePath keeps the file it replaces: "<name>.bzk" in the chosen
// folder, or beside the movie when that folder is not an existing folder (the preferences warn that the
// setting is then ignored); empty when no backups are made.
QString GetBackupPath(const QString& strMoviePath);
