#include "ModelServices.h"

#include <QCoreApplication>

namespace
{
IOutlineTrees s_silentTrees;
IStageTools s_silentTools;
IProgressWindow s_silentProgress;
IOutlineTrees* s_pTrees = &s_silentTrees;
IStageTools* s_pTools = &s_silentTools;
IProgressWindow* s_pProgress = &s_silentProgress;
IFolderLocations s_defaultFolders;
IFolderLocations* s_pFolders = &s_defaultFolders;
bool s_bProgressAllowed = true;
bool s_bSuppressDocumentEvents = false;
bool s_bIgnoreWizardScripts = false;

template <typename T>
T* Install(T*& pCurrent, T* pNew, T& silent)
{
    T* pOld = pCurrent == &silent ? nullptr : pCurrent;
    pCurrent = pNew ? pNew : &silent;
    return pOld;
}
} // namespace

IOutlineTrees* SetOutlineTrees(IOutlineTrees* p)
{
    return Install(s_pTrees, p, s_silentTrees);
}

IOutlineTrees& OutlineTrees()
{
    return *s_pTrees;
}

IStageTools* SetStageTools(IStageTools* p)
{
    return Install(s_pTools, p, s_silentTools);
}

IStageTools& StageTools()
{
    return *s_pTools;
}

IProgressWindow* SetProgressWindow(IProgressWindow* p)
{
    return Install(s_pProgress, p, s_silentProgress);
}

IProgressWindow& ProgressWindow()
{
    return *s_pProgress;
}

void SetProgressAllowed(bool bAllowed)
{
    s_bProgressAllowed = bAllowed;
}

bool IsProgressAllowed()
{
    return s_bProgressAllowed;
}

void SetSuppressDocumentEvents(bool b)
{
    s_bSuppressDocumentEvents = b;
}

bool AreDocumentEventsSuppressed()
{
    return s_bSuppressDocumentEvents;
}

void SetIgnoreWizardScripts(bool b)
{
    s_bIgnoreWizardScripts = b;
}

bool AreWizardScriptsIgnored()
{
    return s_bIgnoreWizardScripts;
}

QString IFolderLocations::GetBaseFolder(int nKind) const
{
    // The program's folder, computed once per run.
    static const QString s_strProgramFolder = QCoreApplication::applicationDirPath();
    return nKind == 1 ? s_strProgramFolder : QString();
}

IFolderLocations* SetFolderLocations(IFolderLocations* p)
{
    return Install(s_pFolders, p, s_defaultFolders);
}

IFolderLocations& FolderLocations()
{
    return *s_pFolders;
}
