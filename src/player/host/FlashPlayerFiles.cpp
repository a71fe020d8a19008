#include "player/host/FlashPlayerFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace flashfiles
{
namespace
{
bool s_bAllowed = true;
} // namespace

QString RuffleFolder()
{
    if (qEnvironmentVariableIsSet(kRuffleFolderVariable))
    {
        return qEnvironmentVariable(kRuffleFolderVariable);
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brivozanth/ruffle/node_modules/@ruffle-rs/ruffle");
}

bool HasRuffleFiles(const QString& strFolder)
{
    return !strFolder.isEmpty() && QFileInfo(QDir(strFolder).filePath(QStringLiteral("ruffle.js"))).isFile();
}

bool IsRuffleFileName(const QString& strName)
{
    return !strName.isEmpty() && !strName.contains(u'/') && !strName.contains(u'\\') &&
           !strName.startsWith(u'.');
}

void SetStandInAllowed(bool bAllowed)
{
    s_bAllowed = bAllowed;
}

bool IsStandInAllowed()
{
    return s_bAllowed;
}
} // namespace flashfiles
