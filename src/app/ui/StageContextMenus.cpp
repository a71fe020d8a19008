// The stage window's context menus: the stage's own (9095), a selection's (9076) and the objects'
// own kinds, which share the selection's items. The items are the frame's commands, enabled as the
// menus of the menu bar are, and only those that can be done now show; Paste Here also tells the
// paste where the menu was opened. The Timeline's names show the same menus as copies of their own.
#include <span>

#include <QMenu>

#include "app/ui/BrivoFrame.h"
#include "app/ui/FrameDocumentDialogs.h"
#include "app/ui/MainMenu.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "document/import/ClipboardScript.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
constexpr int kStageMenu = 9095;
constexpr int kPasteHere = 33064;
constexpr int kCloseMovieClip = 33049;
constexpr int kEditLinkedSymbol = 33061;
constexpr int kPropertiesCommand = 33066;
// The stage menu's Cut, Copy and Delete.
constexpr int kStageEditIds[] = {57635, 57634, 57632};

// The item of the command in the menu or its submenus; null when there is none.
QAction* FindMenuItem(QMenu* pMenu, int nId)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            if (QAction* p = FindMenuItem(pSub, nId))
            {
                return p;
            }
        }
        else if (!pAction->isSeparator() && pAction->data().toInt() == nId)
        {
            return pAction;
        }
    }
    return nullptr;
}

// Takes the disabled items out of the menu and its submenus; a submenu left empty goes too.
void RemoveDisabledItems(QMenu* pMenu)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (QMenu* pSub = pAction->menu())
        {
            RemoveDisabledItems(pSub);
            if (pSub->actions().isEmpty())
            {
                pMenu->removeAction(pAction);
            }
        }
        else if (!pAction->isSeparator() && !pAction->isEnabled())
        {
            pMenu->removeAction(pAction);
        }
    }
}

// Copies the menu's items as items of pDest's own, with their texts, keys, icons and states: a chosen
// one runs nothing, its window sends the command.
void CopyMenuItems(QMenu* pDest, const QMenu* pSource)
{
    for (const QAction* p : pSource->actions())
    {
        if (p->isSeparator())
        {
            pDest->addSeparator();
        }
        else if (const QMenu* pSub = p->menu())
        {
            CopyMenuItems(pDest->addMenu(p->text()), pSub);
        }
        else
        {
            QAction* pCopy = pDest->addAction(p->icon(), p->text());
            pCopy->setData(p->data());
            pCopy->setShortcut(p->shortcut()); // shown beside the text; the frame's action has the key
            pCopy->setShortcutContext(Qt::WidgetShortcut);
            pCopy->setStatusTip(p->statusTip());
            pCopy->setCheckable(p->isCheckable());
            pCopy->setChecked(p->isChecked());
            pCopy->setEnabled(p->isEnabled());
        }
    }
}

// depth 0: an item of the menu (id 0 and no title: a separator; id 0 with a title: a submenu),
// depth 1: an item of the submenu above.
struct SContextRow
{
    int nDepth;
    int nId;
    unsigned nTitle = 0;
};

// clang-format off
const SContextRow kStageRows[] = {
    {0, 57635}, {0, 57634}, {0, 57637}, {0, kPasteHere}, {0, 33065}, {0, 33645}, {0, 33646}, {0, 57632},
    {0, 0},
    {0, 57642},
    {0, 0},
    {0, 0, 209008}, // Zoom
    {1, ID_VIEW_ZOOM_IN}, {1, ID_VIEW_ZOOM_OUT}, {1, ID_VIEW_ZOOM_100}, {1, ID_VIEW_FIT_STAGE}, {1, ID_VIEW_FIT_OBJECTS},
    {0, 0},
    {0, 33391}, {0, 33383},
    {0, 0},
    {0, 33628}, {0, 33629}, {0, 33627}, // guides at the point of the click, and the guide under it
    {0, 0, 209011}, // Guides
    {1, 33166}, {1, 33165}, {1, 33164},
    {0, 0, 209010}, // Snap to
    {1, 33384}, {1, 33386}, {1, 33385}, {1, 33167},
    {0, 0},
    {0, 33049}, {0, 33583},
    {0, 0},
    {0, 33247}, {0, 35920}, {0, 33066},
};

const SContextRow kSelectionRows[] = {
    {0, 33690}, {0, 33691}, {0, 33591}, {0, kPasteHere}, {0, 33692},
    {0, 0},
    {0, 0, 209014}, // Arrange
    {1, 33146}, {1, 33145}, {1, 33147}, {1, 33148},
    {0, 0},
    {0, 33123}, {0, 33130},
    {0, 0},
    {0, 33054}, {0, 33063},
    {0, 0},
    {0, 33076}, {0, 33066},
};
// clang-format on
} // namespace

std::unique_ptr<QMenu> CBrivoFrame::CreateStageContextMenu(CViewWnd* pView, int nMenuId,
                                                           const QPoint& ptClient)
{
    auto pMenu = std::make_unique<QMenu>(pView ? static_cast<QWidget*>(pView) : this);
    // The menu's point on the stage: where Paste Here puts the pasted objects (in pixels), and where
    // the guide commands of the menu work.
    FillContextMenu(pMenu.get(), nMenuId, RememberStageContextPoint(pView, ptClient) / 20.0);
    CBrivoObj* pContainer = GetActiveDocObj() ? GetActiveDocObj()->GetOpenTimelineContainer() : nullptr;
    CBrivoObj* pObject = nullptr;
    if (nMenuId != kStageMenu)
    {
        pObject = pContainer ? pContainer->GetFirstSelectedSymbol() : nullptr;
    }
    else if (pView && (!pContainer || !pContainer->HasSelection()))
    {
        // With nothing selected on the stage, the stage's Cut, Copy and Delete would take the scene
        // or the open movie clip itself.
        for (const int nId : kStageEditIds)
        {
            if (QAction* pAction = FindMenuItem(pMenu.get(), nId))
            {
                pMenu->removeAction(pAction);
            }
        }
    }
    PrepareContextMenu(pMenu.get(), pObject);
    return pMenu;
}

QMenu* CBrivoFrame::CreateObjectContextMenu(int nMenuId, CBrivoObj* pObject, QWidget* pParent)
{
    // Without a point on the stage the guide commands at the point cannot be done.
    RememberStageContextPoint(nullptr, QPoint());
    QMenu shared;
    FillContextMenu(&shared, nMenuId, CDoublePoint());
    PrepareContextMenu(&shared, pObject);
    auto* pMenu = new QMenu(pParent);
    CopyMenuItems(pMenu, &shared);
    return pMenu;
}

void CBrivoFrame::FillContextMenu(QMenu* pMenu, int nMenuId, const CDoublePoint& ptStage)
{
    const std::span<const SContextRow> aRows = nMenuId == kStageMenu
                                                   ? std::span<const SContextRow>(kStageRows)
                                                   : std::span<const SContextRow>(kSelectionRows);
    QMenu* pSubmenu = nullptr;
    for (const SContextRow& row : aRows)
    {
        QMenu* pTarget = row.nDepth == 0 ? pMenu : pSubmenu;
        if (row.nDepth == 0)
        {
            pSubmenu = nullptr;
        }
        if (!pTarget)
        {
            continue;
        }
        if (row.nId == 0 && row.nTitle)
        {
            pSubmenu = pTarget->addMenu(LoadResString(row.nTitle));
        }
        else if (row.nId == 0)
        {
            pTarget->addSeparator();
        }
        else if (row.nId == kPasteHere)
        {
            // Its own item, so that the point is handed over before the command runs.
            QAction* pAction = pTarget->addAction(LoadResString(kMenuTextBase + kPasteHere));
            pAction->setData(kPasteHere);
            pAction->setEnabled(GetCommandState(kPasteHere).bEnabled);
            connect(pAction, &QAction::triggered, this,
                    [this, ptStage]
                    {
                        RememberPastePoint(ptStage);
                        SendCommand(kPasteHere);
                    });
        }
        else
        {
            // The action is shared with the menu bar, where it may be hidden while a menu shows; what
            // cannot be done now leaves this menu in PrepareContextMenu.
            QAction* pAction = GetCommand(row.nId);
            pAction->setVisible(true);
            pTarget->addAction(pAction);
        }
    }
}

void CBrivoFrame::PrepareContextMenu(QMenu* pMenu, CBrivoObj* pObject)
{
    UpdateCommandStates(); // every item, the commands made just now among them
    CDocObj* pMovie = GetActiveDocObj();
    int nPanel = ID_VIEW_PROPERTIES_PANEL;
    if (pObject)
    {
        // Close Movie Clip closes the movie clip around the object that is open in the layout.
        if (!DynamicDowncast<CSpriteObj>(pObject) && pMovie && !pMovie->IsDirectEditing())
        {
            CBrivoObj* pClip = pObject;
            while (pClip && !DynamicDowncast<CSpriteObj>(pClip))
            {
                pClip = pClip->GetParent();
            }
            auto* pSprite = DynamicDowncast<CSpriteObj>(pClip);
            if (QAction* pClose = FindMenuItem(pMenu, kCloseMovieClip);
                pClose && (!pSprite || !pSprite->IsOpen() || !pSprite->IsExpanded()))
            {
                pClose->setEnabled(false);
            }
        }
        if (QAction* pEdit = FindMenuItem(pMenu, kEditLinkedSymbol);
            pEdit && !pObject->GetLibraryItemName().isEmpty())
        {
            pEdit->setText(pEdit->text().replace(QStringLiteral("%1"), pObject->GetLibraryItemName()));
        }
        const CSymbolObj* pSymbol = AsSymbol(pObject);
        if (pSymbol && pSymbol->GetFirstSelectedEffect())
        {
            nPanel = ID_VIEW_EFFECT_PANEL;
        }
    }
    // Properties is left out while the panel it would bring forward is in front already.
    const XDockingDialogBar* pPanel = GetPanel(nPanel);
    if (QAction* pProperties = FindMenuItem(pMenu, kPropertiesCommand);
        pProperties && pPanel && pPanel->IsShownActive())
    {
        pMenu->removeAction(pProperties);
    }
    RemoveDisabledItems(pMenu);
    TidySeparators(pMenu);
}

void CBrivoFrame::ShowStageContextMenu(CViewWnd* pView, int nMenuId, const QPoint& ptClient)
{
    std::unique_ptr<QMenu> pMenu = CreateStageContextMenu(pView, nMenuId, ptClient);
    const QPoint ptGlobal = pView ? pView->viewport()->mapToGlobal(ptClient) : mapToGlobal(ptClient);
    pMenu->exec(ptGlobal);
}
