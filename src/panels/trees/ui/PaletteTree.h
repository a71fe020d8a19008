#pragma once

#include <initializer_list>

#include "panels/trees/ui/XTree.h"

class QMenu;

// A tree the user picks things from (effects, components) rather than one that shows the movie: nothing
// is renamed, folders open and close, the movie's changes do not refill it and F5 reads its files again.
// Its context menu holds the subclass's commands and the folder commands, only those that apply.
class CPaletteTree : public CXTree
{
    Q_OBJECT
public:
    enum : int
    {
        ID_COLLAPSE_ALL = 33650,
        ID_EXPAND_ALL = 33651,
        ID_COLLAPSE_ALL_EXCEPT = 33652,
        ID_EXPAND_ALL_EXCEPT = 33653,
        ID_RELOAD = 33654,
        ID_COLLAPSE_SUBITEMS = 33700,
        ID_EXPAND_SUBITEMS = 33701
    };
    using CXTree::CXTree;

    bool CanRenameItem(Item) const override { return false; }
    bool AllowsExpandCollapse() const override { return true; }
    bool RefreshesOnDocumentChange() const override { return false; }

    // Reads the files again and refills the tree.
    virtual void Reload() = 0;
    // The context menu for a row (null: empty space).
    virtual void BuildContextMenu(QMenu& menu, Item hit) = 0;
    // A command of the context menu; the folder commands and Reload are answered here.
    virtual void RunContextCommand(int nCommand, Item hit);
    static bool IsFolderItem(const QTreeWidgetItem* pItem) { return pItem && pItem->childCount() > 0; }

protected:
    // One command of a context menu; an id of 0 stands for a separator.
    struct SMenuItem
    {
        int nId;
        unsigned nText;
        bool bEnabled;
    };
    // Adds the enabled commands, with a separator between two groups that both kept one.
    static void AddMenuItems(QMenu& menu, std::initializer_list<SMenuItem> aItems);

    void OnItemContextMenu(Item item, const QPoint& ptScreen) override;
    void keyPressEvent(QKeyEvent* e) override;
};
