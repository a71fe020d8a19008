#include "ModelServices.h"

#include <QCoreApplication>

#include "foundation/ServiceSlot.h"

namespace
{
IOutlineTrees s_silentTrees;
IStageTools s_silentTools;
IProgressWindow s_silentProgress;
IFolderLocations s_defaultFolders;
CServiceSlot<IOutlineTrees> s_trees(&s_silentTrees);
CServiceSlot<IStageTools> s_tools(&s_silentTools);
CServiceSlot<IProgressWindow> s_progress(&s_silentProgress);
CServiceSlot<IFolderLocations> s_folders(&s_defaultFolders);
bool s_bProgressAllowed = true;
bool s_bSuppressDocumentEvents = false;
bool s_bIgnoreWizardScripts = false;
} // namespace

IOutlineTrees* SetOutlineTrees(IOutlineTrees* p)
{
    return s_trees.Install(p);
}

IOutlineTrees& OutlineTrees()
{
    return *s_trees;
}

IStageTools* SetStageTools(IStageTools* p)
{
    return s_tools.Install(p);
}

IStageTools& StageTools()
{
    return *s_tools;
}

IProgressWindow* SetProgressWindow(IProgressWindow* p)
{
    return s_progress.Install(p);
}

IProgressWindow& ProgressWindow()
{
    return *s_progress;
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
    return s_folders.Install(p);
}

IFolderLocations& FolderLocations()
{
    return *s_folders;
}
