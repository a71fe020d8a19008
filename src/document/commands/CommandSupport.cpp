#include "CommandSupport.h"

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"

namespace doccmd
{
namespace
{
constexpr int kKindContainer = 0;
constexpr int kKindObject = 4;

CSymbolObj* DeepestSymbolBelow(CBrivoObj* pStart)
{
    if (!pStart)
    {
        return nullptr;
    }
    CBrivoObj* p = pStart->GetDeepestSelectedSymbol(false);
    return AsSymbol(p ? p : pStart);
}
} // namespace

CSymbolObj* ContainerOfActiveTimeline(CDocObj* pDoc)
{
    return DeepestSymbolBelow(pDoc->GetActiveTimelineContainer());
}

CSymbolObj* ContainerOfFirstSelectedChild(CDocObj* pDoc)
{
    return DeepestSymbolBelow(pDoc->GetFirstSelectedChild());
}

std::vector<CSymbolObj*> SelectedSymbols(CBrivoObj* pContainer)
{
    std::vector<CSymbolObj*> a;
    if (!pContainer)
    {
        return a;
    }
    for (POSITION pos = pContainer->GetSelection().GetHeadPosition(); pos;)
    {
        const POSITION posEntry = pos;
        pContainer->GetSelection().GetNext(pos);
        if (CSymbolObj* p = AsSymbol(pContainer->GetSelectedChildSymbol(posEntry)))
        {
            a.push_back(p);
        }
    }
    return a;
}

// The container a grouping command acts on, after the common guards (read-only children with
// bRespectLocks, a button, an empty selection); null when the command does nothing.
CSymbolObj* GuardedContainer(CSymbolObj* pContainer, bool bRespectLocks)
{
    if (!pContainer || (bRespectLocks && pContainer->AreChildrenReadonly()) || pContainer->IsButton() ||
        !pContainer->HasSelection())
    {
        return nullptr;
    }
    return pContainer;
}

// Some selected object that can be used (with bRespectLocks, its children are writable) passes.
bool AnyUsable(CSymbolObj* pContainer, bool bRespectLocks, const std::function<bool(CSymbolObj*)>& fnTest)
{
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        if (!(bRespectLocks && p->AreChildrenReadonly()) && fnTest(p))
        {
            return true;
        }
    }
    return false;
}

void ShowSelected(CBrivoObj* pObject)
{
    CBrivoObj* pParent = pObject ? pObject->GetParent() : nullptr;
    if (!pParent)
    {
        return;
    }
    if (!pParent->IsChildSelected(pObject))
    {
        pParent->SelectOnlyChild(pObject);
    }
    pObject->Invalidate();
}

void AnnounceOn(CBrivoObj* pObject, unsigned nPrefixId, int nKind)
{
    pObject->AnnounceChange(LoadResString(nPrefixId) + pObject->GetInstanceName(), false, nKind);
}

int RunPerObjectCommand(CSymbolObj* pContainer, bool bAnnounce, bool bRespectLocks, unsigned nForId,
                        unsigned nWithinId, const std::function<bool(CSymbolObj*)>& fnApplies,
                        const std::function<void(CSymbolObj*)>& fnChange, bool bChangesChildren)
{
    if (!pContainer || (bRespectLocks && pContainer->AreChildrenReadonly()))
    {
        return 0;
    }
    std::vector<CSymbolObj*> aTargets;
    for (CSymbolObj* p : SelectedSymbols(pContainer))
    {
        if (!(bRespectLocks && p->ArePropertiesLocked()) && fnApplies(p))
        {
            aTargets.push_back(p);
        }
    }
    if (aTargets.empty())
    {
        return 0;
    }
    // The form follows the count of selection entries, not of the objects that change.
    const bool bSeveral = pContainer->GetSelection().GetCount() > 1;
    if (bAnnounce && bSeveral)
    {
        AnnounceOn(pContainer, nWithinId, kKindContainer);
    }
    for (CSymbolObj* p : aTargets)
    {
        if (bAnnounce && !bSeveral)
        {
            AnnounceOn(p, nForId, bChangesChildren && p->HasChildren() ? kKindContainer : kKindObject);
        }
        p->Invalidate();
        fnChange(p);
        p->Invalidate();
    }
    return int(aTargets.size());
}
} // namespace doccmd
