#include "BackupSettings.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/Profile.h"

namespace
{
const QString kSection = QStringLiteral("Settings");
const QString kMode = QStringLiteral("BZKMode");
const QString kFolder = QStringLiteral("BZKFolder");
const QString kOpenedState = QStringLiteral("BZKSave");
} // namespace

int GetBackupMode()
{
    const int nMode = Profile::GetInt(kSection, kMode, BACKUP_SAME_FOLDER);
    // A mode the program does not have (a damaged or hand-edited settings file) is the default one.
    return nMode >= BACKUP_NONE && nMode <= BACKUP_FOLDER ? nMode : BACKUP_SAME_FOLDER;
}

void SetBackupMode(int nMode)
{
    Profile::WriteInt(kSection, kMode, nMode);
}

bool GetBackupOfOpenedState()
{
    return Profile::GetInt(kSection, kOpenedState, 0) != 0;
}

void SetBackupOfOpenedState(bool bOpened)
{
    Profile::WriteInt(kSection, kOpenedState, bOpened ? 1 : 0);
}

QString GetBackupFolder()
{
    return GetBackupMode() == BACKUP_FOLDER ? Profile::GetString(kSection, kFolder) : QString();
}

void SetBackupFolder(const QString& strFolder)
{
    QString str = strFolder;
    if (!str.isEmpty() && !str.endsWith(u'\\'))
    {
        str += u'\\';
    }
    Profile::WriteString(kSection, kFolder, str);
    if (str.isEmpty() && GetBackupMode() == BACKUP_FOLDER)
    {
        SetBackupMode(BACKUP_SAME_FOLDER);
    }
}

QString GetBackupPath(const QString& strMoviePath)
{
    const int nMode = GetBackupMode();
    if (nMode != BACKUP_SAME_FOLDER && nMode != BACKUP_FOLDER)
    {
        return {};
    }
    const QFileInfo movie(strMoviePath);
    const QString strName = movie.completeBaseName() + QStringLiteral(".bzk");
    QString strFolder = GetBackupFolder();
    // The stored folder ends with the '\' that the preferences always add; this system's folders do not.
    if (strFolder.endsWith(u'\\'))
    {
        strFolder.chop(1);
    }
    if (nMode == BACKUP_FOLDER && !strFolder.isEmpty() && QFileInfo(strFolder).isDir())
    {
        return QDir(strFolder).filePath(strName);
    }
    return movie.dir().filePath(strName);
}
