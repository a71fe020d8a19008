// The main window's menus made from content folders: File > Samples lists the movies of the samples
// folder beside the program, Insert > Effect the effect kinds and the presets of the effects folder,
// Insert > Script the statements and events. All are built again each time they open, so files added
// or removed and a change of the scripting mode show at once.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "app/files/ContentTrees.h"
#include "app/files/FileTree.h"
#include "app/files/LastUsedFolders.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/MainMenu.h"
#include "app/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "panels/timeline/ui/AddMenus.h"
#include "script/statements/menus/ui/InsertStatementMenu.h"
#include "ui/framework/menus/FileTreeMenu.h"

namespace
{
enum : int
{
    ID_SAMPLES_PLACEHOLDER = 33097,
    ID_SAMPLE_FIRST = 36000,
    ID_SAMPLE_LAST = 37899,
    ID_SAMPLE_FOLDER_FIRST = 37900,
    ID_SAMPLE_FOLDER_LAST = 37999
};

// Takes out everything a generated menu held, keeping its list marker (a hidden separator with data).
void ClearGeneratedItems(QMenu* pMenu)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->isSeparator() && pAction->data().isValid())
        {
            continue;
        }
        pMenu->removeAction(pAction);
        if (QMenu* pSub = pAction->menu(); pSub && pSub->parent() == pMenu)
        {
            delete pSub;
        }
        else if (pAction->parent() == pMenu)
        {
            delete pAction;
        }
    }
}

// Every command item of a menu and its submenus.
void ForEachCommandItem(QMenu* pMenu, const std::function<void(QAction*, int)>& fn)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            ForEachCommandItem(pSub, fn);
        }
        else if (const int nId = CommandIdOf(pAction); nId > 0)
        {
            fn(pAction, nId);
        }
    }
}
} // namespace

void CBrivoFrame::BuildSamplesMenu()
{
    ClearGeneratedItems(m_pSamplesMenu);
    SampleTree::Reload();
    // The list takes the place of an item of its own (with a text, as a menu item has).
    auto* pPlaceholder = new QAction(QStringLiteral("Samples Placeholder"), m_pSamplesMenu);
    pPlaceholder->setData(ID_SAMPLES_PLACEHOLDER);
    m_pSamplesMenu->addAction(pPlaceholder);
    FillFileTreeMenu(SampleTree::Global(), m_pSamplesMenu, ID_SAMPLES_PLACEHOLDER, ID_SAMPLE_FIRST,
                     ID_SAMPLE_LAST);
    ForEachCommandItem(m_pSamplesMenu, [this](QAction* pAction, int nId)
                       { connect(pAction, &QAction::triggered, this, [this, nId] { SendCommand(nId); }); });
}

void CBrivoFrame::BuildEffectMenu()
{
    ClearGeneratedItems(m_pEffectMenu);
    InsertEffectMenu(m_pEffectMenu);
    ForEachCommandItem(m_pEffectMenu,
                       [this](QAction* pAction, int nId)
                       {
                           pAction->setEnabled(GetCommandState(nId).bEnabled);
                           connect(pAction, &QAction::triggered, this, [this, nId] { SendCommand(nId); });
                       });
}

void CBrivoFrame::BuildScriptMenu()
{
    ClearGeneratedItems(m_pScriptMenu);
    const bool bSimplified = GetScriptServices().bSimplifiedScripting;
    // The item keeps its own text (and key) while it reads as the menu's title.
    const QString strItem = LoadResString(IDS_MENU_SCRIPT);
    const QString strTitle = LoadResString(bSimplified ? IDS_ACTION_MENU_TITLE : IDS_SCRIPT_MENU_TITLE);
    m_pScriptMenu->setTitle(QString(strItem).remove(u'&') == strTitle ? strItem : strTitle);
    if (bSimplified)
    {
        InsertStatementMenu(m_pScriptMenu, nullptr);
    }
    else
    {
        AppendScriptMenu(m_pScriptMenu);
    }
    ForEachCommandItem(m_pScriptMenu,
                       [this](QAction* pAction, int nId)
                       {
                           pAction->setEnabled(GetCommandState(nId).bEnabled);
                           connect(pAction, &QAction::triggered, this, [this, nId] { SendCommand(nId); });
                       });
}

bool CBrivoFrame::RunSampleCommand(int nId)
{
    if (nId >= ID_SAMPLE_FIRST && nId <= ID_SAMPLE_LAST)
    {
        CFileSpec file;
        if (FindFileTreeCommand(unsigned(nId), file))
        {
            QFileInfo info(file.GetFullPath());
            m_pApp->OpenFiles(
                {info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".bzm")});
        }
        return true;
    }
    if (nId >= ID_SAMPLE_FOLDER_FIRST && nId <= ID_SAMPLE_FOLDER_LAST)
    {
        SampleTree::Reload();
        const int nIndex = nId - ID_SAMPLE_FOLDER_FIRST;
        if (nIndex < SampleTree::Global().GetSubFolderCount())
        {
            // The open dialog starts in that folder; the movies' remembered folder stays as it was.
            const QString strBefore = GetLastUsedFolder(FILE_KIND_MOVIE, false);
            SetLastUsedFolder(FILE_KIND_MOVIE, SampleTree::FolderPath() +
                                                   SampleTree::Global().GetSubFolderName(nIndex) + u'/');
            m_pApp->OnFileOpen();
            SetLastUsedFolder(FILE_KIND_MOVIE, strBefore);
        }
        return true;
    }
    return false;
}
