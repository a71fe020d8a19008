// The add-effect and statement menus the timeline offers.
#include "panels/timeline/ui/AddMenus.h"

#include <QMenu>

#include "app/files/ContentTrees.h"
#include "effects/EffectCommands.h"
#include "effects/StringIds.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/StringIds.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/events/EventCommands.h"
#include "script/statements/panel/StringIds.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/menus/FileTreeMenu.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
constexpr int kFirstStatement = 35101;
constexpr int kLastStatement = 35175;
constexpr int kShowAdvancedActions = 33702;

void ForEachCommand(QMenu* pMenu, const std::function<void(QAction*)>& fn)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->menu())
        {
            ForEachCommand(pAction->menu(), fn);
        }
        else if (MenuCommandId(pAction))
        {
            fn(pAction);
        }
    }
}
} // namespace

int MenuCommandId(const QAction* pAction)
{
    return pAction && !pAction->menu() && !pAction->isSeparator() ? pAction->data().toInt() : 0;
}

QAction* FindMenuCommand(QMenu* pMenu, int nId)
{
    QAction* pFound = nullptr;
    ForEachCommand(pMenu,
                   [&pFound, nId](QAction* p)
                   {
                       if (!pFound && MenuCommandId(p) == nId)
                       {
                           pFound = p;
                       }
                   });
    return pFound;
}

QAction* AddMenuCommand(QMenu* pMenu, int nId, unsigned nText)
{
    QAction* pAction = pMenu->addAction(LoadResString(nText));
    pAction->setData(nId);
    return pAction;
}

void InsertEffectMenu(QMenu* pMenu, bool bPresets)
{
    QMenu* pGroup = nullptr;
    for (const SEffectMenuItem& item : EffectMenuItems())
    {
        QMenu* pHost = pMenu;
        if (!item.strGroup.isEmpty())
        {
            if (!pGroup || pGroup->title() != item.strGroup)
            {
                pGroup = pMenu->addMenu(item.strGroup);
            }
            pHost = pGroup;
        }
        QAction* pAction = pHost->addAction(item.strText);
        pAction->setData(item.nId);
        pAction->setStatusTip(LoadResString(unsigned(item.nId)).section(u'\n', 0, 0));
    }
    pMenu->addSeparator();
    QAction* pBrowse = AddMenuCommand(pMenu, ID_EFFECT_BROWSE, IDS_EFFECT_MENU_BROWSE);
    pBrowse->setStatusTip(LoadResString(unsigned(ID_EFFECT_BROWSE)).section(u'\n', 0, 0));
    if (!bPresets)
    {
        return;
    }
    // The preset files of the effects folder, read again each time the menu is built.
    CEffectFileTree::Reload();
    if (CEffectFileTree::HasFiles() || CEffectFileTree::Global().GetSubFolderCount() > 0)
    {
        pMenu->addSeparator();
        AddMenuCommand(pMenu, ID_EFFECT_PRESETS_PLACEHOLDER, IDS_EFFECT_MENU_PRESETS);
        FillFileTreeMenu(CEffectFileTree::Global(), pMenu, ID_EFFECT_PRESETS_PLACEHOLDER,
                         ID_EFFECT_PRESET_FIRST, ID_EFFECT_PRESET_LAST);
    }
}

void EnableEffectMenuItems(QMenu* pMenu, CBrivoObj* pTarget)
{
    CSymbolObj* pSymbol = AsSymbol(pTarget);
    ForEachCommand(pMenu,
                   [pSymbol](QAction* p)
                   {
                       const int nId = MenuCommandId(p);
                       if ((nId >= 35000 && nId <= 35099) || IsEffectPresetCommand(nId))
                       {
                           p->setEnabled(pSymbol && pSymbol->CanInsertEffect(nId));
                       }
                   });
}

void InsertStatementMenu(QMenu* pMenu, CBrivoObj* pTarget)
{
    if (GetScriptServices().bSimplifiedScripting)
    {
        // Guided mode: the Script panel's action menu, in its order (the short form unless the advanced
        // actions are shown), and the item that switches between the two.
        for (const int nId : ActionMenuCommands(IsShortActionMenu()))
        {
            if (!IsInsertStatementCommand(nId))
            {
                continue;
            }
            QAction* pAction = pMenu->addAction(StatementCommandName(nId));
            pAction->setData(nId);
            pAction->setEnabled(pTarget && IsInsertStatementCommandEnabled(nId, pTarget));
        }
        pMenu->addSeparator();
        QAction* pAdvanced = AddMenuCommand(pMenu, kShowAdvancedActions, IDS_SHOW_ADVANCED_ACTIONS);
        pAdvanced->setCheckable(true);
        pAdvanced->setChecked(!IsShortActionMenu());
        return;
    }
    for (int nId = kFirstStatement; nId <= kLastStatement; ++nId)
    {
        if (!IsInsertStatementCommand(nId))
        {
            continue;
        }
        // Commands whose prompt is a description alone have no name to list.
        if (!LoadResString(unsigned(nId)).contains(u'\n'))
        {
            continue;
        }
        QAction* pAction = pMenu->addAction(StatementCommandName(nId));
        pAction->setData(nId);
        pAction->setEnabled(pTarget && IsInsertStatementCommandEnabled(nId, pTarget));
    }
}

QMenu* CreateObjectListMenu(CViewWnd* pView, int nMenuId, CBrivoObj* pObject, CBrivoObj* pContainer,
                            bool bNoViewItems, QWidget* pParent)
{
    constexpr int kPasteHere = 33064;
    constexpr int kRulers = 33391;
    constexpr int kGrid = 33383;
    IStageHost* pHost = pView ? pView->GetHost() : nullptr;
    // A text typed into on the stage is ended first, so that the menu's commands act on objects.
    if (auto* pTextTool = pHost ? dynamic_cast<CTextTool*>(pHost->GetCurrentTool()) : nullptr;
        pTextTool && pTextTool->IsTextEditing())
    {
        pTextTool->EndTextEdit(pView);
    }
    QMenu* pMenu = pHost ? pHost->CreateObjectContextMenu(nMenuId, pObject, pParent) : nullptr;
    if (!pMenu)
    {
        return nullptr;
    }
    // The effects and statements for the object (the container's frame script without one) follow
    // the edit commands.
    const QList<QAction*> aActions = pMenu->actions();
    QAction* pBefore = nullptr;
    for (qsizetype i = 0; i < aActions.size(); ++i)
    {
        if (aActions[i]->isSeparator())
        {
            pBefore = i + 1 < aActions.size() ? aActions[i + 1] : nullptr;
            break;
        }
    }
    if (pObject)
    {
        auto* pEffects = new QMenu(LoadResString(IDS_TL_MENU_EFFECT), pMenu);
        InsertEffectMenu(pEffects);
        EnableEffectMenuItems(pEffects, pObject);
        pMenu->insertMenu(pBefore, pEffects);
    }
    if (CBrivoObj* pScriptTarget = pObject ? pObject : pContainer)
    {
        auto* pScripts = new QMenu(LoadResString(IDS_TL_MENU_ADD_SCRIPT), pMenu);
        InsertStatementMenu(pScripts, pScriptTarget);
        pMenu->insertMenu(pBefore, pScripts);
    }
    pMenu->insertSeparator(pBefore);
    // Nothing is pasted at a point of the stage from here.
    RemoveMenuItems(pMenu, kPasteHere, kPasteHere);
    if (bNoViewItems)
    {
        RemoveMenuItems(pMenu, kRulers, kRulers);
        RemoveMenuItems(pMenu, kGrid, kGrid);
        // The submenus of the guides (lock, snap) and of the zoom.
        for (int nId : {33165, 33167, 33413})
        {
            if (QMenu* pSubmenu = FindMenuOfCommand(pMenu, nId, nullptr); pSubmenu && pSubmenu != pMenu)
            {
                DeleteAllMenuItems(pSubmenu);
            }
        }
        TidyMenuSeparators(pMenu);
    }
    return pMenu;
}
