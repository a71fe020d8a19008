#include "KVFileAccess.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "KVHostServices.h"
#include "authoring/StringIds.h"
#include "foundation/StringTable.h"

namespace
{
struct SAccessState
{
    std::function<QStringList()> folders;
    QStringList aTemporary;
    std::function<QString(CKVScope*)> folderOf;
};

// The runtime runs on the interface thread only.
SAccessState& State()
{
    static SAccessState s_state;
    return s_state;
}

// The folder with its links resolved and a trailing "/", or empty when it does not exist.
QString RealFolder(const QString& strFolder)
{
    if (strFolder.isEmpty())
    {
        return QString();
    }
    QString strReal = QFileInfo(strFolder).canonicalFilePath();
    if (strReal.isEmpty() || !QFileInfo(strReal).isDir())
    {
        return QString();
    }
    return strReal.endsWith(u'/') ? strReal : strReal + u'/';
}

// A file inside the folder, or the folder itself.
bool IsInside(const QString& strReal, const QString& strFolder)
{
    const QString strPrefix = RealFolder(strFolder);
    return !strPrefix.isEmpty() && (strReal + u'/').startsWith(strPrefix);
}

bool IsInAllowedFolder(CKVScope* pScope, const QString& strReal)
{
    if (strReal.isEmpty())
    {
        return false;
    }
    if (IsInside(strReal, GetKVMovieFolderOfScope(pScope)))
    {
        return true;
    }
    const QStringList aFolders = GetKVScriptFolders() + State().aTemporary;
    return std::any_of(aFolders.begin(), aFolders.end(),
                       [&](const QString& strFolder) { return IsInside(strReal, strFolder); });
}

// The file a write of strPath changes: an existing file (a link followed to its target), else a new
// name in an existing folder; empty when neither.
QString RealWriteTarget(const QString& strPath)
{
    const QFileInfo info(QDir::current().absoluteFilePath(strPath));
    if (info.exists())
    {
        return info.isFile() ? info.canonicalFilePath() : QString();
    }
    if (info.isSymLink())
    {
        // A dangling link: the write would make its target, wherever that is.
        return RealWriteTarget(info.symLinkTarget());
    }
    const QString strFolder = RealFolder(info.absolutePath());
    return strFolder.isEmpty() || info.fileName().isEmpty() ? QString() : strFolder + info.fileName();
}
} // namespace

void SetKVScriptFolders(std::function<QStringList()> folders)
{
    State().folders = std::move(folders);
}

QStringList GetKVScriptFolders()
{
    const SAccessState& s = State();
    return s.folders ? s.folders() : QStringList();
}

void AddKVTemporaryFolder(const QString& strFolder)
{
    State().aTemporary.append(strFolder);
}

void SetKVMovieFolderOfScope(std::function<QString(CKVScope*)> folderOf)
{
    State().folderOf = std::move(folderOf);
}

QString GetKVMovieFolderOfScope(CKVScope* pScope)
{
    const SAccessState& s = State();
    return pScope && s.folderOf ? s.folderOf(pScope) : QString();
}

bool MayKVScriptRead(CKVScope* pScope, const QString& strPath)
{
    if (strPath.isEmpty())
    {
        return false;
    }
    // A regular file only: a device or a pipe could be endless or never answer.
    const QFileInfo info(QDir::current().absoluteFilePath(strPath));
    const QString strReal = info.canonicalFilePath();
    return !strReal.isEmpty() && QFileInfo(strReal).isFile() && IsInAllowedFolder(pScope, strReal);
}

bool MayKVScriptWrite(CKVScope* pScope, const QString& strPath)
{
    return !strPath.isEmpty() && IsInAllowedFolder(pScope, RealWriteTarget(strPath));
}

bool MayKVScriptOpen(CKVScope* pScope, const QString& strPathOrUrl)
{
    if (strPathOrUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        strPathOrUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    {
        return true;
    }
    QString strPath = strPathOrUrl;
    if (strPath.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
    {
        strPath = strPath.mid(7);
    }
    const QFileInfo info(QDir::current().absoluteFilePath(strPath));
    const QString strReal = info.canonicalFilePath();
    return !strReal.isEmpty() && IsInAllowedFolder(pScope, strReal);
}

void ReportKVFileRefused(const QString& strPath)
{
    // A name whose folder does not exist reaches nothing: it fails as it always did, without a word.
    const QFileInfo info(QDir::current().absoluteFilePath(strPath));
    if (info.exists() || info.isSymLink() || QFileInfo::exists(info.absolutePath()))
    {
        GetKVHostServices().DebugTrace(FormatResString(IDS_KV_FILE_REFUSED, {strPath}));
    }
}
