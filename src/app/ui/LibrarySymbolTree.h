#pragma once

// The library tree of the dialogs that pick library items (Link to Symbol, Paste Instance): the
// Library view with the object folders only, or the folder of one kind of content, for choosing: a
// double click edits nothing and there is no context menu.

#include "panels/library/ui/ContentTree.h"

class CSymbolObj;

class CLibrarySymbolTree : public CContentTree
{
public:
    using CContentTree::CContentTree;

    // Fills the tree from the document and selects pSelect when it shows it.
    void Start(CBrivoObj* pSelect);
    // Shows only the folder that holds the library item (colours, gradients, images, sounds or videos),
    // for choosing another item of its kind; none when the tree does not show it.
    void ShowOnlyFolderOf(CBrivoObj* pItem);
    // The selected row's symbol; null for a folder or nothing.
    CSymbolObj* GetCurrentSymbol() const;
    // The selected row's library item of any kind; null for a folder or nothing.
    CBrivoObj* GetCurrentItem() const;
    // Selects the row of the library item; false when the tree does not show it.
    bool SelectItem(CBrivoObj* pItem);

protected:
    void OnObjectDoubleClick(Item, CObject*) override {}
    void OnItemContextMenu(Item, const QPoint&) override {}
};
