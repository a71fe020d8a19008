// Movies made from templates, content taken over from another movie file, movies read without a
// window, and movies saved with a thumbnail picture beside them.
#include <QDir>
#include <QFileInfo>

#include "BrivoDoc.h"
#include "app/StringIds.h"
#include "app/files/FileLocation.h"
#include "document/DocObj.h"
#include "document/DocumentActivityObserver.h"
#include "document/undo/StateList.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"

namespace
{
// The thumbnail's largest size (pixels) and its JPEG quality.
constexpr int kThumbnailWidth = 108;
constexpr int kThumbnailHeight = 74;
constexpr int kThumbnailQuality = 100;

// Relative paths of the movie's dialogs start in the folder of the movie's own file.
void EnterFolderOf(const QString& strPath)
{
    if (!strPath.isEmpty())
    {
        QDir::setCurrent(QFileInfo(strPath).absolutePath());
    }
}

// Another movie's content may replace a movie's when it is a different, complete movie and neither is
// being edited in the symbol editor.
bool CanTakeContentFrom(CDocObj* pDoc, CDocObj* pOther)
{
    return pOther && pOther != pDoc && !pDoc->IsDirectEditing() && !pOther->IsDirectEditing() &&
           pOther->HasChildren();
}
} // namespace

bool CBrivoDoc::FindDefaultTemplate(QString& strPath)
{
    MovieTemplateLocation templates;
    strPath = templates.GetDefaultFile().GetFullPath();
    return !strPath.isEmpty() && QFileInfo(strPath).isFile();
}

bool CBrivoDoc::OpenAsTemplate(const QString& strPath)
{
    const QString strName = m_pDocObj ? m_pDocObj->GetName() : QString();
    const QString strTitle = m_strTitle;
    if (!OpenDocument(strPath))
    {
        return false;
    }
    CDocObj* pDoc = GetDocObj();
    if (!strName.isEmpty())
    {
        pDoc->SetNameRaw(strName);
    }
    SetTemplatePath(QFileInfo(strPath).absoluteFilePath());
    SetPathName(QString());
    m_strTitle = strTitle;
    StampActivation();
    return true;
}

bool CBrivoDoc::SaveWithThumbnail(const QString& strPath, bool bRefresh)
{
    if (!m_pDocObj)
    {
        return false;
    }
    CDocUpdateScope scope(m_pDocObj);
    const QString strName = m_pDocObj->GetName();
    const QString strPathName = m_strPathName;
    const QString strTitle = m_strTitle;
    // The copy holds the changes, the movie's own file does not: a movie changed before stays changed, so
    // closing it still asks to save.
    const bool bWasModified = IsModified();
    const bool bSaved = SaveDocument(strPath);
    if (bSaved)
    {
        const QFileInfo file(strPath);
        m_pDocObj->SaveThumbnail(file.dir().filePath(file.completeBaseName() + QStringLiteral(".jpg")),
                                 kThumbnailWidth, kThumbnailHeight, kThumbnailQuality);
    }
    m_pDocObj->SetNameRaw(strName);
    SetPathName(strPathName);
    m_strTitle = strTitle;
    SetModifiedFlag(bWasModified);
    // The save told the window and the movie's tab the copy's name, as a change of the modified flag
    // does: the same announcement names the movie's own file again.
    DocumentFrame().OnModifiedFlagChanged(this);
    NotifyModifiedChanged(this, IsModified());
    if (bRefresh)
    {
        InvalidateAllTrees();
    }
    return bSaved;
}

std::unique_ptr<CBrivoDoc> CBrivoDoc::LoadDetachedDocument(const QString& strPath)
{
    DocumentFrame().ShowStatusText(FormatResString(IDS_OPENING_FILE, {strPath}));
    auto pDetached = std::make_unique<CBrivoDoc>();
    if (!pDetached->OpenDocument(strPath))
    {
        return nullptr;
    }
    DocumentFrame().ShowStatusText(FormatResString(IDS_OPENED_FILE, {strPath}));
    return pDetached;
}

bool CBrivoDoc::AdoptContentFrom(CBrivoDoc& other)
{
    if (!m_pDocObj || !CanTakeContentFrom(m_pDocObj, other.m_pDocObj))
    {
        return false;
    }
    const QString strName = m_pDocObj->GetName();
    // One undo step brings the whole old movie back into the new root, with the template it named.
    m_pDocObj->AnnounceMovieChange(LoadResString(IDS_UNDO_REPLACE_CONTENT), true, 0);
    CDocObj* pOld = AttachDocObj(other.DetachDocObj());
    CBrivoObj::DeleteObject(pOld);
    CBrivoObj::FlushPendingDeletes();
    m_pDocObj->SetNameRaw(strName);
    SetModifiedFlag(true);
    RefreshPanels();
    UpdateViews();
    return true;
}

bool CBrivoDoc::ReplaceContentFromFile(QString& strPath)
{
    EnterFolderOf(m_strPathName);
    if (strPath.isEmpty())
    {
        return BrowseReplaceContent(strPath);
    }
    if (!QFileInfo(strPath).isFile())
    {
        if (BzMessageBox(FormatResString(IDS_REPLACE_FILE_MISSING, {strPath}), MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
        {
            return BrowseReplaceContent(strPath);
        }
        strPath.clear();
        return false;
    }
    std::unique_ptr<CBrivoDoc> pDetached;
    {
        const CLoadInProgressScope loading;
        pDetached = LoadDetachedDocument(strPath);
    }
    if (!pDetached || !AdoptContentFrom(*pDetached))
    {
        return false;
    }
    SetTemplatePath(QFileInfo(strPath).absoluteFilePath());
    return true;
}

bool CBrivoDoc::BrowseReplaceContent(QString& strPath)
{
    strPath.clear();
    QString strStart = m_strPathName;
    if (const QString strTemplate = GetTemplatePath(); !strTemplate.isEmpty())
    {
        strStart = strTemplate;
    }
    EnterFolderOf(m_strPathName);
    const QStringList aChosen = DocumentFrame().ChooseFilesToOpen(
        LoadResString(IDS_MERGE_CONTENT_FROM), LoadResString(IDS_MOVIE_FILTER), strStart, false);
    if (aChosen.isEmpty() || aChosen.front().isEmpty())
    {
        return false;
    }
    strPath = aChosen.front();
    return ReplaceContentFromFile(strPath);
}

bool CBrivoDoc::ReplaceContent(QString& strPath)
{
    if (!m_pDocObj)
    {
        return false;
    }
    EnterFolderOf(m_strPathName);
    return ReplaceContentFromFile(strPath);
}
