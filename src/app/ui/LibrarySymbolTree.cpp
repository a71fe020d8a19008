#include "app/ui/LibrarySymbolTree.h"

#include "model/symbol/SymbolObj.h"

namespace
{
// The folders of library resources (colours, gradients, images, fonts, sounds, videos): no symbol
// can be chosen there.
constexpr CContentTree::eFolder kResourceFolders[] = {CContentTree::fColors, CContentTree::fGradients,
                                                      CContentTree::fImages, CContentTree::fFonts,
                                                      CContentTree::fAudio,  CContentTree::fVideoResources};
} // namespace

void CLibrarySymbolTree::Start(CBrivoObj* pSelect)
{
    SetLibraryView(true);
    Refresh();
    for (eFolder nFolder : kResourceFolders)
    {
        if (QTreeWidgetItem* pFolder = FindFolder(nFolder))
        {
            pFolder->setHidden(true);
        }
    }
    if (pSelect)
    {
        SelectItem(pSelect);
    }
}

void CLibrarySymbolTree::ShowOnlyFolderOf(CBrivoObj* pItem)
{
    QTreeWidgetItem* pFolder = pItem ? FindObjectItem(pItem) : nullptr;
    while (pFolder && pFolder->parent())
    {
        pFolder = pFolder->parent();
    }
    for (int i = 0; i < kFolderCount; ++i)
    {
        if (QTreeWidgetItem* p = FindFolder(eFolder(i)))
        {
            p->setHidden(p != pFolder);
        }
    }
}

CBrivoObj* CLibrarySymbolTree::GetCurrentItem() const
{
    Item item = GetSelectedItem();
    return item && !IsFolderItem(item) ? GetSelectedNode() : nullptr;
}

CSymbolObj* CLibrarySymbolTree::GetCurrentSymbol() const
{
    Item item = GetSelectedItem();
    return item && !IsFolderItem(item) ? DynamicDowncast<CSymbolObj>(GetSelectedSymbol()) : nullptr;
}

bool CLibrarySymbolTree::SelectItem(CBrivoObj* pItem)
{
    QTreeWidgetItem* pRow = pItem ? FindObjectItem(pItem) : nullptr;
    if (!pRow)
    {
        return false;
    }
    SelectOnly(pRow);
    return true;
}
