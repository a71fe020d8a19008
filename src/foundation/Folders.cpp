#include "foundation/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString WithSeparator(const QString& strFolder)
{
    return strFolder.endsWith(u'/') ? strFolder : strFolder + u'/';
}
} // namespace

QString NearestExistingFolder(const QString& strFolder)
{
    if (strFolder.isEmpty())
    {
        return QDir::homePath();
    }
    QString str = QDir::cleanPath(QDir(strFolder).absolutePath());
    for (;;)
    {
        const QFileInfo info(str);
        if (info.isDir())
        {
            return str;
        }
        const QString strUp = info.path();
        if (strUp == str || strUp.isEmpty())
        {
            return QDir::homePath();
        }
        str = strUp;
    }
}

// One per user, since the system's temporary folder is shared and a folder made there by another account
// must never receive our files.
QString ProgramTempFolder()
{
    static QString s_strFolder;
    if (!s_strFolder.isEmpty())
    {
        return s_strFolder;
    }
    QString strName = QCoreApplication::instance()
                          ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                          : QString();
    if (strName.isEmpty())
    {
        strName = QStringLiteral("brivozanth");
    }
    QString strFolder =
        WithSeparator(QDir::tempPath()) + strName + u'-' + QString::number(qulonglong(getuid())) + u'/';
    const QByteArray native = QFile::encodeName(strFolder);
    mkdir(native.constData(), 0700);
    struct stat st
    {
    };
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    {
        // Taken by someone else: a private folder of our own instead.
        strFolder = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) +
                    QStringLiteral("tmp/");
        QDir().mkpath(strFolder);
    }
    s_strFolder = strFolder;
    return s_strFolder;
}
