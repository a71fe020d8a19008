#include "foundation/LastUsedFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/CachedOptions.h"
#include "foundation/Folders.h"
#include "foundation/Profile.h"

namespace
{
// The settings section of each kind that has one; the others share the option "TmpFolder".
const char* SectionOf(int nKind)
{
    constexpr const char* kSections[] = {"BZMfiles",  "ExportSwf",     "ExportHtml", nullptr,
                                         "ExportEXE", "ExportFLV",     "ExportAVI",  "ExportGIF",
                                         "ExportPNG", "ProjectFolders"};
    return nKind >= 0 && nKind < int(std::size(kSections)) ? kSections[nKind] : nullptr;
}

int ResolveKind(int nKind)
{
    return nKind < 0 ? GetOption(OPT_TMP_MODE) : nKind;
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString WithSeparator(QString strFolder)
{
    if (!strFolder.isEmpty() && !strFolder.endsWith(u'/'))
    {
        strFolder += u'/';
    }
    return strFolder;
}
} // namespace

QString GetLastUsedFolder(int nKind, bool bFallback)
{
    nKind = ResolveKind(nKind);
    const char* pszSection = SectionOf(nKind);
    QString strFolder = pszSection ? Profile::GetString(QLatin1String(pszSection), QStringLiteral("Folder"),
                                                        DocumentsFolder())
                                   : GetStringOption(OPT_TMP_FOLDER);
    if (bFallback && (strFolder.isEmpty() || !QFileInfo(strFolder).isDir()))
    {
        // A fresh account has no documents folder yet: the nearest folder of it that exists.
        strFolder = NearestExistingFolder(DocumentsFolder());
    }
    return WithSeparator(QDir::cleanPath(strFolder));
}

void SetLastUsedFolder(int nKind, const QString& strPath)
{
    const QFileInfo info(strPath);
    // A file remembers its folder; a folder itself, as an absolute path.
    const QString strFolder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    nKind = ResolveKind(nKind);
    if (const char* pszSection = SectionOf(nKind))
    {
        Profile::WriteString(QLatin1String(pszSection), QStringLiteral("Folder"), strFolder);
    }
    else
    {
        SetStringOption(OPT_TMP_FOLDER, strFolder);
    }
}

QString LastUsedFolderSection(int nKind)
{
    const char* pszSection = SectionOf(ResolveKind(nKind));
    return pszSection ? QLatin1String(pszSection) : QString();
}
