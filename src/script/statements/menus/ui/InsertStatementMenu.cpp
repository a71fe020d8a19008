#include "InsertStatementMenu.h"

#include <QAction>
#include <QMenu>

#include "script/statements/StatementFactory.h"
#include "ui/framework/menus/MenuUtil.h"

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
