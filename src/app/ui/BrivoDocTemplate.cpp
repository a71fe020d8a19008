#include "app/ui/BrivoDocTemplate.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "app/files/FilePath.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "document/import/ImportOptions.h"
#include "foundation/FileWrite.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
// The movie template's resource id; GetDocString maps it to the movie's document string.
constexpr unsigned kMovieTemplateId = 1;

bool HasExtension(const QString& strPath, const char* pszExt)
{
    return CFileSpec(strPath).GetExtension().compare(QLatin1String(pszExt), Qt::CaseInsensitive) == 0;
}
} // namespace

BrivoDocTemplate::BrivoDocTemplate(IDocTemplateHost* pHost)
    : m_pHost(pHost)
{
}

BrivoDocTemplate::~BrivoDocTemplate() = default;

QStringList BrivoDocTemplate::GetDocString(int nTemplateId)
{
    // The templates keep their resource ids; their document strings sit in this table's own range.
    unsigned nId = nTemplateId == 1    ? IDS_DOCSTR_MOVIE
                   : nTemplateId == 98 ? IDS_DOCSTR_PROJECT
                   : nTemplateId == 99 ? IDS_DOCSTR_BACKUP
                                       : 0;
    return nId ? LoadResString(nId).split(u'\n') : QStringList();
}

QString BrivoDocTemplate::NormalisePath(const QString& strPath)
{
    // Only the quotes around the path go: a quote inside a file's name is part of it, and a path is
    // not cut at any length.
    QString str = strPath;
    if (str.startsWith(u'"'))
    {
        str.remove(0, 1);
    }
    if (str.endsWith(u'"'))
    {
        str.chop(1);
    }
    if (str.isEmpty())
    {
        return str;
    }
    QFileInfo fi(str);
    if (fi.isSymLink())
    {
        // The shell's shortcut: open what it points at.
        return QFileInfo(fi.symLinkTarget()).absoluteFilePath();
    }
    return fi.absoluteFilePath();
}

EDocMatch BrivoDocTemplate::MatchDocType(const QString& strPath, CBrivoDoc** ppOpen) const
{
    if (ppOpen)
    {
        *ppOpen = nullptr;
    }
    for (const auto& p : m_aDocs)
    {
        if (!p->GetPathName().isEmpty() && p->GetPathName().compare(strPath, Qt::CaseInsensitive) == 0)
        {
            if (ppOpen)
            {
                *ppOpen = p.get();
            }
            return MATCH_ALREADY_OPEN;
        }
    }
    if (HasExtension(strPath, ".bzm") || HasExtension(strPath, ".bzk") || HasExtension(strPath, ".bzp"))
    {
        return MATCH_YES_NATIVE;
    }
    return MATCH_YES_FOREIGN;
}

QString BrivoDocTemplate::MakeDefaultTitle(const CBrivoDoc* pExcept)
{
    QStringList a = GetDocString(kMovieTemplateId);
    const QString strName = a.size() > 1 ? a[1] : QStringLiteral("Movie");
    // A number whose name another open movie already has (a movie saved as "Movie2.bzm", say) is
    // passed over: two tabs of one name could not be told apart.
    auto isTaken = [&](const QString& strTitle)
    {
        return std::any_of(m_aDocs.begin(), m_aDocs.end(),
                           [&](const auto& p) {
                               return p.get() != pExcept &&
                                      p->GetTitle().compare(strTitle, Qt::CaseInsensitive) == 0;
                           });
    };
    while (isTaken(strName + QString::number(m_nUntitled + 1)))
    {
        ++m_nUntitled;
    }
    return strName + QString::number(m_nUntitled + 1);
}

bool BrivoDocTemplate::IsUntouched(CBrivoDoc* pDoc)
{
    // A modified movie is never reused, whatever it holds: its changes would go without a question.
    if (pDoc->IsModified())
    {
        return false;
    }
    CDocObj* pMovie = pDoc->GetDocObj();
    if (!pMovie || pMovie->GetChildCount() == 0)
    {
        return true;
    }
    // An untitled movie made from a template or from a file of another kind holds what it came with.
    if (!pDoc->GetPathName().isEmpty() || !pDoc->GetTemplatePath().isEmpty())
    {
        return false;
    }
    for (POSITION pos = pMovie->GetChildren().GetHeadPosition(); pos;)
    {
        const CBrivoObj* pScene = pMovie->GetNextChild(pos);
        if (!pScene->IsScene() || pScene->GetChildCount() > 0)
        {
            return false;
        }
    }
    return true;
}

namespace
{
// Makes a new movie a copy of the default template; false when there is none or it fails. A template
// that failed is remembered with its modification time.
bool OpenDefaultTemplate(CBrivoDoc* pDoc)
{
    static QString s_strFailedTemplate;
    static QDateTime s_failedTemplateTime;
    QString strTemplate;
    if (!CBrivoDoc::FindDefaultTemplate(strTemplate))
    {
        return false;
    }
    const QFileInfo file(strTemplate);
    const QDateTime modified = file.lastModified();
    if (s_strFailedTemplate == file.absoluteFilePath() && s_failedTemplateTime == modified)
    {
        return false;
    }
    if (pDoc->OpenAsTemplate(strTemplate) && pDoc->GetDocObj()->GetChildCount() > 0)
    {
        s_strFailedTemplate.clear();
        return true;
    }
    s_strFailedTemplate = file.absoluteFilePath();
    s_failedTemplateTime = modified;
    pDoc->DeleteContents();
    pDoc->SetTemplatePath(QString());
    return false;
}
} // namespace

bool BrivoDocTemplate::IsOpenUnder(const CBrivoDoc& doc, const QString& strPath)
{
    const QString strOpen = doc.GetPathName();
    return !strOpen.isEmpty() && !strPath.isEmpty() && (strOpen == strPath || IsSameFile(strOpen, strPath));
}

CBrivoDoc* BrivoDocTemplate::FindOpenDocument(const QString& strPath, const CBrivoDoc* pExcept) const
{
    for (const auto& p : m_aDocs)
    {
        if (p.get() != pExcept && IsOpenUnder(*p, strPath))
        {
            return p.get();
        }
    }
    return nullptr;
}

CBrivoDoc* BrivoDocTemplate::OpenDocumentFile(const QString& strPathIn)
{
    CBrivoDoc* pDoc = m_pReloadTarget;
    QString strPath = pDoc ? pDoc->GetPathName() : NormalisePath(strPathIn);
    const EDocMatch match = strPath.isEmpty() ? MATCH_NONE : MatchDocType(strPath);
    if (!pDoc && !strPath.isEmpty())
    {
        // A movie already open is shown again; nothing is read. A path through a linked folder or a
        // second link to its file names it as well: two movies on one file would save over each other.
        if (CBrivoDoc* pOpen = FindOpenDocument(strPath))
        {
            if (m_pHost)
            {
                m_pHost->ActivateDocument(pOpen, true);
            }
            return pOpen;
        }
    }
    // A file opens in the one movie open when nothing was done in it yet. A new movie takes its place
    // only when it is empty (the start page's): beside a new movie ready to be drawn on, File > New
    // makes another one.
    if (!pDoc && m_aDocs.size() == 1 && IsUntouched(m_aDocs[0].get()) &&
        (!strPath.isEmpty() ||
         (!(m_pHost && m_pHost->IsClosing()) && m_aDocs[0]->GetDocObj()->GetChildCount() == 0)))
    {
        pDoc = m_aDocs[0].get();
    }
    bool bCreated = false;
    if (!pDoc)
    {
        m_aDocs.push_back(std::make_unique<CBrivoDoc>());
        pDoc = m_aDocs.back().get();
        bCreated = true;
    }
    bool bOk = true;
    if (!strPath.isEmpty())
    {
        CWaitCursor wait;
        if (match == MATCH_YES_FOREIGN)
        {
            // A file of another kind is imported into a movie named after it. The movie takes no path,
            // so that Save asks for a movie file instead of writing over the file it came from.
            CFileOpeningScope opening(strPath);
            bOk = pDoc->ImportFile(strPath);
            if (bOk)
            {
                pDoc->SetPathName(QString());
                pDoc->SetTitle(QFileInfo(strPath).completeBaseName());
                pDoc->GetDocObj()->SetNameRaw(pDoc->GetTitle());
            }
        }
        else
        {
            bOk = pDoc->OpenDocument(strPath);
            // A movie file without a scene (its library is all it holds) opens as a movie with an
            // empty first scene, as a new movie starts: without one it would have no tab and stand
            // for the empty start movie, which the next file opened replaces.
            if (bOk && pDoc->GetDocObj()->GetChildCount() == 0)
            {
                pDoc->GetDocObj()->ResetScenes();
            }
        }
        if (bOk && m_pHost && !HasExtension(strPath, ".bzk"))
        {
            // Backups never enter the recent-file list.
            m_pHost->AddToRecentFileList(strPath);
        }
    }
    else
    {
        pDoc->DeleteContents();
        pDoc->SetTemplatePath(QString());
        pDoc->SetPathName(QString());
        pDoc->SetTitle(MakeDefaultTitle(pDoc));
        // A new movie is a copy of the default template when there is one; a template that failed to
        // load is not tried again while its file stays as it was.
        if (!OpenDefaultTemplate(pDoc))
        {
            // Otherwise it starts with its first scene, ready to be drawn on.
            pDoc->GetDocObj()->ResetScenes();
        }
        pDoc->GetDocObj()->SetNameRaw(pDoc->GetTitle());
        pDoc->SetModifiedFlag(false);
        IncrementUntitledCount();
    }
    if (!bOk)
    {
        if (bCreated)
        {
            CloseDocument(pDoc);
        }
        return nullptr;
    }
    if (m_pHost)
    {
        m_pHost->ActivateDocument(pDoc, true);
    }
    pDoc->ResetAfterClose();
    if (m_pHost)
    {
        m_pHost->OnDocumentOpened(pDoc);
        m_pHost->OnDocumentsChanged();
    }
    return pDoc;
}

bool BrivoDocTemplate::ReloadDocument(CBrivoDoc* pDoc)
{
    m_pReloadTarget = pDoc;
    CBrivoDoc* pResult = OpenDocumentFile(QString());
    m_pReloadTarget = nullptr;
    return pResult == pDoc;
}

bool BrivoDocTemplate::CloseDocument(CBrivoDoc* pDoc)
{
    auto it = std::find_if(m_aDocs.begin(), m_aDocs.end(), [pDoc](const auto& p) { return p.get() == pDoc; });
    if (it == m_aDocs.end())
    {
        return false;
    }
    std::unique_ptr<CBrivoDoc> pGone = std::move(*it);
    m_aDocs.erase(it);
    pGone.reset();
    return true;
}
