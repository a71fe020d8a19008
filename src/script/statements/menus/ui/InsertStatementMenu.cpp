#include "InsertStatementMenu.h"

#include <QAction>
#include <QMenu>

#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/events/EventCommands.h"
#include "script/statements/panel/StringIds.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
constexpr int kFirstScriptItem = 35101;
constexpr int kLastScriptItem = 35170;

QAction* AddItem(QMenu* pMenu, int nCommand, const QString& strText, const FnMenuItemAdded& fnAdded)
{
    QAction* pAction = pMenu->addAction(strText);
    pAction->setData(nCommand);
    pAction->setStatusTip(LoadResString(unsigned(nCommand)).section(u'\n', 0, 0));
    if (fnAdded)
    {
        fnAdded(pAction, nCommand);
    }
    return pAction;
}

// The load and unload commands sit in a submenu of their own, by their target: a clip or a level.
bool IsLoadToClip(int nCommand)
{
    return nCommand == 35127 || nCommand == 35129 || nCommand == 35155;
}

bool IsLoadToLevel(int nCommand)
{
    return nCommand == 35128 || nCommand == 35130 || nCommand == 35156;
}
} // namespace

void EnableInsertStatementMenu(QMenu* pMenu, CBrivoObj* pScriptOwner)
{
    if (pMenu == nullptr)
    {
        return;
    }
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            EnableInsertStatementMenu(pSub, pScriptOwner);
            continue;
        }
        const int nId = GetMenuCommandId(pAction);
        if (IsInsertStatementCommand(nId))
        {
            pAction->setEnabled(IsInsertStatementCommandEnabled(nId, pScriptOwner));
        }
    }
}

void AppendEventMenuItems(QMenu* pMenu, const FnMenuItemAdded& fnAdded)
{
    QMenu* pEvents = pMenu->addMenu(LoadResString(IDS_EVENTS_SUBMENU));
    QMenu* pFrame = pEvents->addMenu(LoadResString(IDS_EVENTS_FRAME));
    AddItem(pFrame, eventcommands::kFrame, QStringLiteral("onFrame (...)"), fnAdded);
    AddItem(pFrame, eventcommands::kEnterFrame, QStringLiteral("onSelfEvent (enterFrame)"), fnAdded);
    AddItem(pFrame, eventcommands::kLoad, QStringLiteral("onSelfEvent (load)"), fnAdded);
    QMenu* pText = pEvents->addMenu(LoadResString(IDS_EVENTS_TEXT));
    AddItem(pText, eventcommands::kChanged, QStringLiteral("on (changed)"), fnAdded);
    AddItem(pText, eventcommands::kChangedSelf, QStringLiteral("onSelfEvent (changed)"), fnAdded);
    QMenu* pButton = pEvents->addMenu(LoadResString(IDS_EVENTS_BUTTON));
    QMenu* pSelf = pEvents->addMenu(LoadResString(IDS_EVENTS_SELF));
    for (int n = eventcommands::kFirstButton; n <= eventcommands::kLastButton; ++n)
    {
        AddItem(pButton, n, FormatEventHeader(ConditionFlagsForCommand(n), false), fnAdded);
        const int nSelf = n - eventcommands::kFirstButton + eventcommands::kFirstSelf;
        AddItem(pSelf, nSelf, FormatEventHeader(ConditionFlagsForCommand(nSelf), true), fnAdded);
    }
    AddItem(pMenu, eventcommands::kFunction, LoadResString(IDS_EVENTS_DEFINE_FUNCTION), fnAdded);
    AddItem(pMenu, eventcommands::kClass, LoadResString(IDS_EVENTS_DEFINE_CLASS), fnAdded);
}

void AppendScriptMenu(QMenu* pMenu, const FnMenuItemAdded& fnAdded)
{
    QMenu* pClip = nullptr;
    QMenu* pLevel = nullptr;
    for (int nId = kFirstScriptItem; nId <= kLastScriptItem; ++nId)
    {
        // Commands without a text of their own (Wait, Close Block and the unused ids) have no item.
        const QString strText = LoadResString(kMenuTextBase + unsigned(nId));
        if (!IsInsertStatementCommand(nId) || strText.isEmpty())
        {
            continue;
        }
        QMenu* pHost = pMenu;
        if (IsLoadToClip(nId) || IsLoadToLevel(nId))
        {
            if (!pClip)
            {
                QMenu* pExternal = pMenu->addMenu(LoadResString(IDS_SCRIPT_MENU_EXTERNAL));
                pClip = pExternal->addMenu(LoadResString(IDS_SCRIPT_MENU_LOAD_CLIP));
                pLevel = pExternal->addMenu(LoadResString(IDS_SCRIPT_MENU_LOAD_LEVEL));
            }
            pHost = IsLoadToClip(nId) ? pClip : pLevel;
        }
        AddItem(pHost, nId, strText, fnAdded);
    }
    pMenu->addSeparator();
    AppendEventMenuItems(pMenu, fnAdded);
}
