// The movie's base folders: where its exports go and against which the paths that scripts and
// external objects name are resolved.
#include <QDir>
#include <QFileInfo>

#include "DocObj.h"
#include "DocumentScriptHost.h"
#include "MovieFolders.h"
#include "authoring/runtime/KVFileAccess.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "model/BrivoScriptObject.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"

namespace
{
// The slot of a stored kind in the movie's folders (SWF, HTML, projector, FLV, AVI, GIF, PNG
// sequence); -1 for the kinds the movie does not store.
int StoredSlot(int nKind)
{
    switch (nKind)
    {
    case FILE_KIND_SWF:
        return 0;
    case FILE_KIND_HTML:
        return 1;
    case FILE_KIND_EXE:
    case FILE_KIND_FLV:
    case FILE_KIND_AVI:
    case FILE_KIND_GIF:
    case FILE_KIND_PNG:
        return nKind - 2;
    default:
        return -1;
    }
}

int WorkingKind()
{
    return GetOption(OPT_TMP_MODE);
}

QString WithSeparator(QString strFolder)
{
    if (!strFolder.isEmpty() && !strFolder.endsWith(u'/'))
    {
        strFolder += u'/';
    }
    return strFolder;
}

// The folder that a script's file functions may reach: that of the movie file its scope's this or host
// object belongs to; none for a movie never saved or an object of no movie.
QString ScriptFolderOfScope(CKVScope* pScope)
{
    for (const KVObjectHandle& object : {pScope->m_this, pScope->m_host})
    {
        CBrivoObj* pNode = NodeOfScriptValue(CKVValue(object));
        CBrivoObj* pMovie = pNode ? pNode->GetDocObj() : nullptr;
        if (pMovie && pMovie->IsDocObj())
        {
            const auto* pDoc = static_cast<const CDocObj*>(pMovie);
            const QString strPath =
                pDoc->GetOwner() ? DocumentScriptHost().GetPathName(*pDoc->GetOwner()) : QString();
            return strPath.isEmpty() ? QString() : WithSeparator(QFileInfo(strPath).absolutePath());
        }
    }
    return QString();
}

struct SInstallScriptFolder
{
    SInstallScriptFolder()
    {
        SetKVMovieFolderOfScope(ScriptFolderOfScope);
        SetMovieFolderOfNode(
            [](const CBrivoObj* pNode)
            {
                CBrivoObj* pMovie = pNode->GetDocObj();
                return pMovie && pMovie->IsDocObj()
                           ? GetSavedMovieFolder(*static_cast<const CDocObj*>(pMovie))
                           : QString();
            });
    }
} s_installScriptFolder;
} // namespace

QString GetSavedMovieFolder(const CDocObj& doc)
{
    const QString strPath = doc.GetOwner() ? DocumentScriptHost().GetPathName(*doc.GetOwner()) : QString();
    return strPath.isEmpty() ? QString() : WithSeparator(QFileInfo(strPath).absolutePath());
}

QString GetDocumentFolder(const CDocObj& doc, bool bFallback)
{
    const QString strFolder = GetSavedMovieFolder(doc);
    return strFolder.isEmpty() ? GetLastUsedFolder(FILE_KIND_MOVIE, bFallback) : strFolder;
}

QString GetBaseFolder(const CDocObj& doc, int nKind, bool bFallback)
{
    if (nKind < 0)
    {
        nKind = WorkingKind();
    }
    QString strFolder;
    if (nKind == FILE_KIND_MOVIE)
    {
        strFolder = GetDocumentFolder(doc, bFallback);
    }
    else if (const int nSlot = StoredSlot(nKind); nSlot >= 0)
    {
        strFolder = doc.GetSettings().m_astrBaseFolders[nSlot];
        if (!strFolder.isEmpty() && QDir::isRelativePath(strFolder))
        {
            strFolder = ResolveFilePath(doc, strFolder, FILE_KIND_MOVIE);
        }
    }
    if (strFolder.isEmpty() || !QFileInfo::exists(strFolder))
    {
        return GetLastUsedFolder(nKind, bFallback);
    }
    return WithSeparator(QDir::cleanPath(strFolder));
}

void SetBaseFolder(CDocObj& doc, int nKind, const QString& strPath)
{
    SetLastUsedFolder(nKind, strPath);
    const int nSlot = StoredSlot(nKind);
    if (nSlot < 0)
    {
        return;
    }
    // A folder inside the movie's own is stored relative to it, so that it moves with the movie. File
    // names differ by case here, so the comparison heeds it.
    QString strStored = strPath;
    const QString strOwn = GetDocumentFolder(doc, true);
    if (strOwn.size() < strPath.size() && strPath.startsWith(strOwn))
    {
        strStored = strPath.mid(strOwn.size());
    }
    doc.EditSettings().m_astrBaseFolders[nSlot] = strStored;
}

QString ResolveFilePath(const CDocObj& doc, const QString& strPath, int nKind)
{
    return QDir::cleanPath(QDir(GetBaseFolder(doc, nKind, true)).absoluteFilePath(strPath));
}

QString MakeRelativePath(const CDocObj& doc, const QString& strPath, int nKind)
{
    return QDir(GetBaseFolder(doc, nKind, true)).relativeFilePath(strPath);
}
