#include "ModelServices.h"

#include <QCoreApplication>

#include "BrivoObj.h"
#include "foundation/ServiceSlot.h"
#include "script/parser/lexer/ScriptSource.h"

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
// Installed while other files' statics are made: made on first use.
std::function<QString(const CBrivoObj*)>& MovieFolderOf()
{
    static std::function<QString(const CBrivoObj*)> folderOf;
    return folderOf;
}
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

void SetMovieFolderOfNode(std::function<QString(const CBrivoObj*)> folderOf)
{
    MovieFolderOf() = std::move(folderOf);
}

QString GetMovieFolderOfNode(const CBrivoObj* pNode)
{
    const std::function<QString(const CBrivoObj*)>& folderOf = MovieFolderOf();
    return pNode != nullptr && folderOf ? folderOf(pNode) : QString();
}

CScriptSource GetPreparedScriptOfNode(const CBrivoObj* pNode, const QString& strScript)
{
    return GetPreparedScriptSource(strScript, pNode ? pNode->GetName() : QString(),
                                   GetMovieFolderOfNode(pNode));
}
