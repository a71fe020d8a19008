#include "player/host/MovieFolderFiles.h"

#include <QDir>
#include <QFileInfo>

namespace
{
bool IsInside(const QString& strPath, const QString& strFolder)
{
    return strPath.startsWith(strFolder.endsWith(u'/') ? strFolder : strFolder + u'/');
}
} // namespace

QString ResolveMovieFolderFile(const QString& strFolder, const QString& strNameIn, bool bMustExist)
{
    QString strName = strNameIn;
    strName.replace(u'\\', u'/');
    if (strFolder.isEmpty() || strName.isEmpty() || QDir::isAbsolutePath(strName) || strName.contains(u':'))
    {
        return QString();
    }
    const QString strBase = QDir::cleanPath(QDir(strFolder).absolutePath());
    const QString strPath = QDir::cleanPath(strBase + u'/' + strName);
    if (!IsInside(strPath, strBase))
    {
        return QString();
    }
    // The folder's own links are its own business; the name must not lead out of where they lead.
    const QString strRealBase = QFileInfo(strBase).canonicalFilePath();
    if (strRealBase.isEmpty())
    {
        return QString();
    }
    QFileInfo file(strPath);
    if (!file.exists())
    {
        if (bMustExist)
        {
            return QString();
        }
        const QString strRealParent = QFileInfo(file.absolutePath()).canonicalFilePath();
        return !strRealParent.isEmpty() &&
                       (strRealParent == strRealBase || IsInside(strRealParent, strRealBase))
                   ? strPath
                   : QString();
    }
    const QString strReal = file.canonicalFilePath();
    return IsInside(strReal, strRealBase) ? strReal : QString();
}
