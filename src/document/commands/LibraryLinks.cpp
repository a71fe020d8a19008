// Insert > Library Symbol, Link to Symbol and Change Linked Symbol: instances of library symbols
// placed or linked in the movie, each as one undo step.
#include "LibraryLinks.h"

#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/ContentList.h"
#include "model/symbol/SymbolObj.h"

namespace
{
ILinkSymbolChooser*& InstalledChooser()
{
    static ILinkSymbolChooser* s_pChooser = nullptr;
    return s_pChooser;
}

// The item would hold the symbol being edited: itself, an ancestor of it, or (in the symbol editor)
// the library symbol that is edited there.
bool HoldsTarget(CDocObj& doc, CSymbolObj* pItem, CSymbolObj* pTarget)
{
    if (pItem->IsAncestorOrSelf(pTarget))
    {
        return true;
    }
    if (!doc.IsDirectEditing())
    {
        return false;
    }
    CBrivoObj* pSource = doc.FindDirectEditSource(nullptr);
    return pSource && (pSource == pItem || pItem->IsAncestorOrSelf(pSource));
}

// The new instance anchors its transform and reference point as its library symbol does.
void TakeAnchorsOf(CSymbolObj* pInstance, const CSymbolObj* pItem)
{
    pInstance->SetTransformAnchor(pItem->GetTransformAnchor());
    pInstance->SetReferenceAnchor(pItem->GetReferenceAnchor(), false);
    pInstance->SetReferencePointRaw(pItem->GetReferencePoint());
}
} // namespace

ILinkSymbolChooser* SetLinkSymbolChooser(ILinkSymbolChooser* p)
{
    ILinkSymbolChooser* pOld = InstalledChooser();
    InstalledChooser() = p;
    return pOld;
}

ILinkSymbolChooser* GetLinkSymbolChooser()
{
    return InstalledChooser();
}

namespace doccmd
{
std::vector<CSymbolObj*> LibrarySymbolItems(CDocObj& doc)
{
    std::vector<CSymbolObj*> a;
    CContentList* pLibrary = doc.GetContentList();
    if (!pLibrary)
    {
        return a;
    }
    for (POSITION pos = pLibrary->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pLibrary->GetChildren().GetNext(pos));
        if (p && !p->IsScene() && !p->ArePropertiesLocked())
        {
            a.push_back(p);
        }
    }
    return a;
}

std::vector<CSymbolObj*> InsertLibrarySymbols(CDocObj& doc, const std::vector<CSymbolObj*>& aItems)
{
    std::vector<CSymbolObj*> aInstances;
    CBrivoObj* pContainer = doc.GetActiveTimelineContainer();
    CSymbolObj* pTarget = pContainer ? AsSymbol(pContainer->GetEditableSymbol()) : nullptr;
    if (!pTarget || pTarget->AreChildrenReadonly())
    {
        return aInstances;
    }
    for (CSymbolObj* pItem : aItems)
    {
        // A nameless item stands for the symbol its links lead to.
        CSymbolObj* pNamed = pItem->GetName().isEmpty() ? AsSymbol(pItem->ResolveLibraryItem()) : pItem;
        if (!pNamed || pNamed->GetName().isEmpty())
        {
            continue;
        }
        if (HoldsTarget(doc, pNamed, pTarget))
        {
            BzMessageBox(IDS_INSTANCE_OF_ITSELF, MB_OK | MB_ICONWARNING);
            continue;
        }
        if (aInstances.empty())
        {
            doc.AnnounceMovieChange(LoadResString(IDS_UNDO_MULTIPLE_LIBRARY_INSERT), false, 0);
        }
        CSymbolObj* pSprite = doc.InsertSprite(true);
        if (!pSprite)
        {
            break;
        }
        CSymbolObj* pInstance = AsSymbol(pSprite->SetLibraryItemName(pNamed->GetName()));
        if (!pInstance)
        {
            pInstance = pSprite;
        }
        TakeAnchorsOf(pInstance, pNamed);
        aInstances.push_back(pInstance);
    }
    if (!aInstances.empty())
    {
        if (CBrivoObj* pParent = pTarget->GetParent())
        {
            pParent->SelectOnlyChild(pTarget);
        }
        pTarget->DeselectChildren(false);
        for (CSymbolObj* p : aInstances)
        {
            if (p->GetParent() == pTarget)
            {
                pTarget->AddToSelection(p, true);
            }
        }
        doc.RefreshLibraryTree();
    }
    return aInstances;
}

bool ChooseAndInsertLibrarySymbols(CDocObj& doc)
{
    ILinkSymbolChooser* pChooser = GetLinkSymbolChooser();
    SLinkSymbolChoice choice;
    if (!pChooser || !pChooser->Choose(doc, choice) || choice.aItems.empty())
    {
        return false;
    }
    return !InsertLibrarySymbols(doc, choice.aItems).empty();
}

CBrivoObj* LinkToSymbol(CDocObj& doc, CSymbolObj* pObject, CSymbolObj* pSymbol, bool bCopy)
{
    if (!pObject || !pSymbol || pObject->IsScene() || pObject->ArePropertiesLocked() ||
        HoldsTarget(doc, pSymbol, pObject))
    {
        return nullptr;
    }
    doc.AnnounceMovieChange(FormatResString(bCopy ? IDS_UNDO_MAKE_COPY : IDS_UNDO_MAKE_INSTANCE,
                                            {pObject->GetInstanceName(), pSymbol->GetInstanceName()}),
                            false, 0);
    pObject->Invalidate();
    CBrivoObj* pNow = pObject;
    if (!bCopy)
    {
        pNow = pObject->SetLibraryItemName(pSymbol->GetName());
    }
    else
    {
        // A copy of the symbol's content in the object, which keeps its placement, effects, events
        // and name; a link it had goes.
        if (pObject->HasLibraryItemName())
        {
            pNow = pObject->SetLibraryItemName(QString());
        }
        if (pNow)
        {
            pNow->ReplaceChildrenFrom(pSymbol);
        }
    }
    if (!pNow)
    {
        return nullptr;
    }
    pNow->Invalidate();
    doc.RefreshLibraryTree();
    return pNow;
}

bool ChooseAndLinkToSymbol(CDocObj& doc, CSymbolObj* pObject)
{
    ILinkSymbolChooser* pChooser = GetLinkSymbolChooser();
    SLinkSymbolChoice choice;
    choice.pFor = pObject;
    if (!pObject || !pChooser || !pChooser->Choose(doc, choice) || choice.aItems.empty())
    {
        return false;
    }
    return LinkToSymbol(doc, pObject, choice.aItems.front(), choice.bCopy) != nullptr;
}
} // namespace doccmd
