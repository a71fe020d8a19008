// What component, wizard and template scripts read and write of a movie's document through the movie's
// scripting object: its title and file, its window flags, its commands and saving.
#include "app/BrivoDocScripting.h"

#include <cstdint>
#include <set>

#include "app/BrivoDoc.h"
#include "app/ImportFileChoice.h"
#include "app/files/FileLocation.h"
#include "document/CommandIds.h"

namespace
{
// Installed with the application's documents, so that every program that has them answers scripts.
struct SInstall
{
    CBrivoDocScriptHost host;
    SInstall() { SetDocumentScriptHost(&host); }
    ~SInstall() { SetDocumentScriptHost(nullptr); }
} s_install;

// The documents whose closing only hides them, by creation stamp (stamps are never reused).
std::set<uint64_t>& CloseToHideDocuments()
{
    static std::set<uint64_t> s_documents;
    return s_documents;
}
} // namespace

CBrivoDoc* CBrivoDocScriptHost::DocumentOf(IDocumentOwner& owner)
{
    return dynamic_cast<CBrivoDoc*>(&owner);
}

void CBrivoDocScriptHost::SetTitle(IDocumentOwner& owner, const QString& strTitle)
{
    if (CBrivoDoc* pDoc = DocumentOf(owner))
    {
        pDoc->SetTitle(strTitle);
    }
}

QString CBrivoDocScriptHost::GetPathName(IDocumentOwner& owner)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    return pDoc ? pDoc->GetPathName() : QString();
}

void CBrivoDocScriptHost::SetPathName(IDocumentOwner& owner, const QString& strPath)
{
    if (CBrivoDoc* pDoc = DocumentOf(owner))
    {
        pDoc->SetPathName(strPath);
    }
}

bool CBrivoDocScriptHost::GetWindowFlag(IDocumentOwner& owner, int nFlag)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    if (!pDoc)
    {
        return false;
    }
    switch (nFlag)
    {
    case WINDOW_CLOSE_TO_HIDE:
        return CloseToHideDocuments().count(pDoc->GetCreationTime()) != 0;
    case WINDOW_HIDDEN:
        return pDoc->IsHidden();
    case WINDOW_UNCLOSABLE:
        return pDoc->IsUnclosable();
    default:
        return false;
    }
}

void CBrivoDocScriptHost::SetWindowFlag(IDocumentOwner& owner, int nFlag, bool bOn)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    if (!pDoc)
    {
        return;
    }
    switch (nFlag)
    {
    case WINDOW_CLOSE_TO_HIDE:
        if (bOn)
        {
            CloseToHideDocuments().insert(pDoc->GetCreationTime());
        }
        else
        {
            CloseToHideDocuments().erase(pDoc->GetCreationTime());
        }
        break;
    case WINDOW_HIDDEN:
        pDoc->SetHidden(bOn);
        break;
    case WINDOW_UNCLOSABLE:
        pDoc->SetUnclosable(bOn);
        break;
    default:
        break;
    }
}

bool CBrivoDocScriptHost::RunCommand(IDocumentOwner& owner, int nId)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    return pDoc && pDoc->RunMenuCommand(nId);
}

bool CBrivoDocScriptHost::Save(IDocumentOwner& owner, const QString& strPath, bool bReplace)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    if (!pDoc)
    {
        return false;
    }
    if (strPath.isEmpty())
    {
        return RunCommand(owner, ID_FILE_SAVE_AS); // File > Save As asks for the file
    }
    const QString strOldPath = pDoc->GetPathName();
    const QString strOldTitle = pDoc->GetTitle();
    const bool bOldModified = pDoc->IsModified();
    const bool bSaved = pDoc->SaveDocument(strPath);
    if (bSaved && !bReplace)
    {
        pDoc->SetPathName(strOldPath);
        pDoc->SetTitle(strOldTitle);
        pDoc->SetModifiedFlag(bOldModified);
    }
    return bSaved;
}

QStringList CBrivoDocScriptHost::ChooseImportFiles(IDocumentOwner& owner, int nKind)
{
    CBrivoDoc* pDoc = DocumentOf(owner);
    return pDoc ? ::ChooseImportFiles(nKind) : QStringList();
}

QString CBrivoDocScriptHost::GetDefaultPublishProfile()
{
    return HTMLTemplateLocation().GetOriginalDefaultFolder();
}
