// The library link commands that need no dialog: opening the library symbol an object is linked to
// in the symbol editor, and breaking the links of the selected objects.
#include <vector>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/ContentList.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kOpenInSymbolEditor = 33061,
    kBreakLink = 33021
};

constexpr int kKindContainer = 0;

// A linked instance's children come from the library and are read-only; its own properties decide.
bool IsReadOnly(const CBrivoObj* p)
{
    return p->ArePropertiesLocked();
}

bool IsLinked(const CBrivoObj* p)
{
    return p && p->IsSymbol() && !p->IsScene() && p->HasLibraryItemName();
}

// The object Open in Symbol Editor acts on: the current symbol, alone in its parent's selection,
// writable, not the active container and linked; null otherwise.
CSymbolObj* LinkedCurrentSymbol(CDocObj* pDoc)
{
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (!pCurrent || pCurrent->IsScene() || IsReadOnly(pCurrent) || !IsLinked(pCurrent) ||
        pCurrent == pDoc->GetActiveTimelineContainer())
    {
        return nullptr;
    }
    CBrivoObj* pParent = pCurrent->GetParent();
    return pParent && pParent->HasSingleSelection() ? pCurrent : nullptr;
}

// The selected objects whose links Break Link removes.
std::vector<CBrivoObj*> BreakableLinks(CDocObj* pDoc)
{
    std::vector<CBrivoObj*> a;
    CBrivoObj* pCurrent = pDoc->GetCurrentSymbol();
    CSymbolObj* pDeepest = doccommands::DeepestSelectedSymbol(pDoc);
    if (!pCurrent || IsReadOnly(pCurrent) || pCurrent == pDoc->GetActiveTimelineContainer() || !pDeepest)
    {
        return a;
    }
    std::vector<CBrivoObj*> aSelected;
    pDeepest->CollectSelectedChildren(aSelected);
    for (CBrivoObj* p : aSelected)
    {
        CBrivoObj* pSymbol = p->FindSymbolAncestor();
        if (IsLinked(pSymbol) && !IsReadOnly(pSymbol))
        {
            a.push_back(pSymbol);
        }
    }
    return a;
}
} // namespace

namespace
{
bool CanOpenInSymbolEditor(CBrivoDoc&, CDocObj* pDoc, int)
{
    return LinkedCurrentSymbol(pDoc) != nullptr;
}

bool CanBreakLink(CBrivoDoc&, CDocObj* pDoc, int)
{
    return !BreakableLinks(pDoc).empty();
}

void OpenInSymbolEditor(CBrivoDoc&, CDocObj* pDoc, int)
{
    CSymbolObj* pCurrent = LinkedCurrentSymbol(pDoc);
    CSymbolObj* pItem = AsSymbol(pCurrent->GetLibraryItem());
    if (!pItem || pItem->ArePropertiesLocked())
    {
        return;
    }
    if (pItem->GetParent() == pDoc->GetContentList())
    {
        pDoc->StartDirectEditing(pItem);
    }
    else if (CBrivoObj* pHolder = pItem->GetParent())
    {
        // The symbol lives in the movie's tree: it becomes the selection there.
        if (CBrivoObj* pParent = pCurrent->GetParent())
        {
            pParent->DeselectChild(pCurrent);
        }
        pHolder->SelectOnlyChild(pItem);
    }
}

// One step on the deepest selected symbol.
void BreakLink(CBrivoDoc&, CDocObj* pDoc, int)
{
    CSymbolObj* pDeepest = doccommands::DeepestSelectedSymbol(pDoc);
    pDeepest->AnnounceChange(LoadResString(IDS_UNDO_BREAK_LINK) + pDeepest->GetTargetPath(), false,
                             kKindContainer);
    bool bRemoved = false;
    for (CBrivoObj* p : BreakableLinks(pDoc))
    {
        p->SetLibraryItemName(QString());
        bRemoved = true;
    }
    if (bRemoved)
    {
        pDoc->RefreshLibraryTree();
    }
}

constexpr doccommands::SCommandRow kRows[] = {
    {kOpenInSymbolEditor, CanOpenInSymbolEditor, OpenInSymbolEditor},
    {kBreakLink, CanBreakLink, BreakLink},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::LibraryCommandRows()
{
    return kRows;
}
