#include "panels/trees/ui/PaletteTree.h"

#include <QKeyEvent>
#include <QMenu>

#include "panels/timeline/ui/AddMenus.h"

void CPaletteTree::AddMenuItems(QMenu& menu, std::initializer_list<SMenuItem> aItems)
{
    bool bSeparator = false;
    for (const SMenuItem& item : aItems)
    {
        if (!item.nId)
        {
            bSeparator = !menu.isEmpty();
        }
        else if (item.bEnabled)
        {
            if (bSeparator)
            {
                menu.addSeparator();
                bSeparator = false;
            }
            AddMenuCommand(&menu, item.nId, item.nText);
        }
    }
}

void CPaletteTree::RunContextCommand(int nCommand, Item hit)
{
    switch (nCommand)
    {
    case ID_COLLAPSE_ALL:
    case ID_EXPAND_ALL:
        ExpandOrCollapseAll(nCommand == ID_EXPAND_ALL, nullptr, nullptr);
        break;
    case ID_COLLAPSE_SUBITEMS:
    case ID_EXPAND_SUBITEMS:
        if (hit)
        {
            ExpandOrCollapseAll(nCommand == ID_EXPAND_SUBITEMS, nullptr, hit);
        }
        break;
    case ID_COLLAPSE_ALL_EXCEPT:
    case ID_EXPAND_ALL_EXCEPT:
        // Every other folder changes; the one clicked takes the other state.
        if (IsFolderItem(hit))
        {
            ExpandOrCollapseAll(nCommand == ID_EXPAND_ALL_EXCEPT, hit, nullptr);
        }
        break;
    case ID_RELOAD:
        Reload();
        break;
    default:
        break;
    }
}

void CPaletteTree::OnItemContextMenu(Item item, const QPoint& ptScreen)
{
    if (!GetDocObj())
    {
        return;
    }
    QMenu menu(this);
    BuildContextMenu(menu, item);
    if (menu.isEmpty())
    {
        return;
    }
    if (QAction* pChosen = menu.exec(ptScreen))
    {
        RunContextCommand(MenuCommandId(pChosen), item);
    }
}

void CPaletteTree::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        Reload();
        e->accept();
        return;
    }
    CXTree::keyPressEvent(e);
}
