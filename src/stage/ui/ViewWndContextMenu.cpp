// The stage window's context menu: a right click selects as a left click would, then the frame shows
// the menu of what is selected (the object's own, the selection's, or the stage's).
#include <utility>

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>

#include "model/symbol/SymbolObj.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr int kStageMenu = 9095;
constexpr int kSelectionMenu = 9076;

// Selects under the point as a left click would, unless the object there is already selected.
// Answers the menu for what the click selected.
int SelectForContextMenu(CViewWnd* w, CSelectTool* pTool, const QPoint& pt)
{
    CBrivoObj* pContainer = CSelectTool::GetContainer(w);
    CSymbolObj* pHit = pContainer ? CSelectTool::HitTestTopmost(w, pContainer, pt) : nullptr;
    if (!pHit)
    {
        return kStageMenu;
    }
    if (!pContainer->IsChildSelected(pHit))
    {
        pTool->OnLButtonDown(w, 0, pt.x(), pt.y());
        pTool->OnLButtonUp(w, 0, pt.x(), pt.y());
    }
    CBrivoObj* pContainerNow = CSelectTool::GetContainer(w);
    auto* pSelected = pContainerNow ? AsSymbol(pContainerNow->GetFirstSelectedSymbol()) : nullptr;
    if (pSelected && pSelected == pHit)
    {
        return pSelected->GetContextMenuId();
    }
    return pContainerNow && pContainerNow->HasSelection() ? kSelectionMenu : kStageMenu;
}
} // namespace

void CViewWnd::contextMenuEvent(QContextMenuEvent* e)
{
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    auto* pSelect = dynamic_cast<CSelectTool*>(pTool);
    // Only the selection tool (and the tools built on it) has a menu, and not in the middle of a drag.
    if (IsPlaying() || !pSelect || pTool->HasToolCapture(this))
    {
        return;
    }
    const QPoint pt = e->reason() == QContextMenuEvent::Keyboard ? viewport()->mapFromGlobal(QCursor::pos())
                                                                 : viewport()->mapFromGlobal(e->globalPos());
    // The tool took the right click (a point menu): no menu after it.
    if (std::exchange(m_bRightReleaseTaken, false) && e->reason() == QContextMenuEvent::Mouse)
    {
        e->accept();
        return;
    }
    // The request came with the press, before its release: the tool's right click first.
    if (e->reason() == QContextMenuEvent::Mouse && (QGuiApplication::mouseButtons() & Qt::RightButton) &&
        m_nRightClickDoneFor != m_nRightPresses)
    {
        m_nRightClickDoneFor = m_nRightPresses;
        if (pTool->OnRButtonUp(this, 0, pt.x(), pt.y()))
        {
            e->accept();
            return;
        }
    }
    const int nMenu = SelectForContextMenu(this, pSelect, pt);
    setFocus();
    m_pHost->ShowStageContextMenu(this, nMenu, pt);
    e->accept();
}
