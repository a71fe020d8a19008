// The library link commands: adding objects to the library, opening the library symbol an object is
// linked to in the symbol editor, and breaking the links of the selected objects.
#include <algorithm>
#include <vector>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "document/DocObj.h"
#include "document/commands/AddToLibrary.h"
#include "document/commands/LibraryLinks.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/ContentList.h"
#include "model/symbol/SymbolObj.h"

namespace
{
enum : int
{
    kOpenInSymbolEditor = 33061,
    kBreakLink = 33021,
    kAddCurrentToLibrary = 33060,
    kAddSelectionToLibrary = 34525,
    kInsertLibrarySymbol = 33200,
    kChangeLinkedSymbol = 33025,
    kLinkToSymbol = 34649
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

// The object menu's Add to Library: the current symbol, when the edited container may change.
bool CanAddCurrentToLibrary(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    return doc.CanEditCurrentContainer() && doccmd::CanAddToLibrary(pCurrent) && !IsReadOnly(pCurrent);
}

// What Modify > Library > Add to Library adds: the selected children of the current symbol's parent
// in child order, or the current symbol alone when its parent is no symbol.
std::vector<CSymbolObj*> SelectionToAdd(CDocObj* pDoc)
{
    std::vector<CSymbolObj*> a;
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (!pCurrent || pCurrent->IsScene() || pCurrent == pDoc->GetActiveTimelineContainer())
    {
        return a;
    }
    CBrivoObj* pParent = pCurrent->GetParent();
    if (!pParent || !pParent->IsSymbol())
    {
        a.push_back(pCurrent);
        return a;
    }
    for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pParent->GetChildren().GetNext(pos);
        if (pParent->IsChildSelected(p))
        {
            a.push_back(AsSymbol(p));
        }
    }
    return a;
}

bool CanAddSelectionToLibrary(CBrivoDoc&, CDocObj* pDoc, int)
{
    const std::vector<CSymbolObj*> a = SelectionToAdd(pDoc);
    return !a.empty() && std::all_of(a.begin(), a.end(), doccmd::CanAddToLibrary);
}

void AddCurrentToLibrary(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    if (doccmd::AddObjectsToLibrary(*pDoc, {AsSymbol(pDoc->GetCurrentSymbol())}))
    {
        doc.InvalidateAllTrees();
    }
}

void AddSelectionToLibrary(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    if (doccmd::AddObjectsToLibrary(*pDoc, SelectionToAdd(pDoc)))
    {
        doc.InvalidateAllTrees();
    }
}

bool CanInsertLibrarySymbol(CBrivoDoc& doc, CDocObj*, int)
{
    return doc.CanEditCurrentContainer();
}

void InsertLibrarySymbol(CBrivoDoc&, CDocObj* pDoc, int)
{
    doccmd::ChooseAndInsertLibrarySymbols(*pDoc);
}

// Another library symbol to change to: the library holds at least two.
bool CanChangeLinkedSymbol(CBrivoDoc&, CDocObj* pDoc, int)
{
    return LinkedCurrentSymbol(pDoc) && doccmd::LibrarySymbolItems(*pDoc).size() >= 2;
}

bool CanLinkToSymbol(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    return !doccmd::LibrarySymbolItems(*pDoc).empty() && CanAddSelectionToLibrary(doc, pDoc, 0);
}

void LinkCurrentToSymbol(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (pCurrent && !IsReadOnly(pCurrent) && !pCurrent->IsScene() &&
        doccmd::ChooseAndLinkToSymbol(*pDoc, pCurrent))
    {
        doc.InvalidateAllTrees();
    }
}

constexpr doccommands::SCommandRow kRows[] = {
    {kInsertLibrarySymbol, CanInsertLibrarySymbol, InsertLibrarySymbol},
    {kChangeLinkedSymbol, CanChangeLinkedSymbol, LinkCurrentToSymbol},
    {kLinkToSymbol, CanLinkToSymbol, LinkCurrentToSymbol},
    {kAddCurrentToLibrary, CanAddCurrentToLibrary, AddCurrentToLibrary},
    {kAddSelectionToLibrary, CanAddSelectionToLibrary, AddSelectionToLibrary},
    {kOpenInSymbolEditor, CanOpenInSymbolEditor, OpenInSymbolEditor},
    {kBreakLink, CanBreakLink, BreakLink},
};
} // namespace

std::span<const doccommands::SCommandRow> doccommands::LibraryCommandRows()
{
    return kRows;
}
