#include "ui/framework/menus/ContextMenuManager.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
XContextMenuManager* s_pManager = nullptr;

bool AskWindow(QWidget* pWnd, QAction* pAction)
{
    // The owner or one of its parents may carry the command states (a panel inside its group).
    for (QWidget* p = pWnd; p; p = p->parentWidget())
    {
        if (auto* pState = dynamic_cast<IMenuCommandState*>(p))
        {
            return pState->UpdateCommandState(pAction);
        }
    }
    return false;
}
} // namespace

XContextMenuManager::XContextMenuManager()
{
    s_pManager = this;
}

XContextMenuManager::~XContextMenuManager()
{
    if (s_pManager == this)
    {
        s_pManager = nullptr;
    }
}

XContextMenuManager* XContextMenuManager::Get()
{
    return s_pManager;
}

void XContextMenuManager::UpdateMenuCommandUI(QMenu* pMenu, QWidget* pTarget, QWidget* pMain)
{
    for (QAction* p : pMenu->actions())
    {
        if (QMenu* pSub = p->menu())
        {
            UpdateMenuCommandUI(pSub, pTarget, pMain);
        }
        else if (!p->isSeparator() && !AskWindow(pTarget, p))
        {
            AskWindow(pMain, p);
        }
    }
}

QPoint XContextMenuManager::PlaceMenu(int nMenuWidth, QPoint pt, const QRect& rcWork, bool* pRightAlign)
{
    if (!*pRightAlign && !rcWork.isEmpty() && pt.x() + nMenuWidth > RightOf(rcWork))
    {
        *pRightAlign = true;
        pt.setX(RightOf(rcWork));
    }
    return pt;
}

int XContextMenuManager::TrackPopupMenu(QMenu* pMenu, QPoint ptScreen, QWidget* pOwner, bool bRightAlign)
{
    if (!pMenu)
    {
        return 0;
    }
    UpdateMenuCommandUI(pMenu, pOwner, m_pMain);
    QRect rcWork;
    GetMonitorWorkArea(&rcWork);
    ptScreen = PlaceMenu(GetMenuWidth(pMenu), ptScreen, rcWork, &bRightAlign);
    TidyMenuSeparators(pMenu);
    return TrackMenu(pMenu, ptScreen, pOwner, bRightAlign ? TRACK_RIGHT_ALIGN : 0);
}
