#include "panels/base/ui/TextPropPageBase.h"

#include "document/DocObj.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/PageTools.h"

CBrivoObj* ResolveLibraryInstance(CBrivoObj* pObject)
{
    if (pObject && pObject->HasLibraryItemName())
    {
        if (CSymbolObj* pItem = AsSymbol(pObject->ResolveLibraryItem()))
        {
            return pItem;
        }
    }
    return pObject;
}

CBrivoObj* CTextPropPageBase::GetCurrentScene() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
}

CBrivoObj* CTextPropPageBase::GetOpenTimelineContainer() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetOpenTimelineContainer() : nullptr;
}

CBrivoObj* CTextPropPageBase::GetActiveTimelineContainer() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
}

CBrivoObj* CTextPropPageBase::GetEditedSymbol() const
{
    return ResolveLibraryInstance(GetCurrentSymbol());
}

CBrivoObj* CTextPropPageBase::GetCurrentSymbol() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetCurrentSymbol() : nullptr;
}

CEffectObj* CTextPropPageBase::GetSelectedEffect() const
{
    const CSymbolObj* pSymbol = AsSymbol(GetCurrentSymbol());
    return pSymbol ? pSymbol->GetFirstSelectedEffect() : nullptr;
}

CEventObj* CTextPropPageBase::GetSelectedEvent() const
{
    if (const CSymbolObj* pSymbol = AsSymbol(GetCurrentSymbol()))
    {
        if (CEventObj* pEvent = pSymbol->GetFirstSelectedEvent())
        {
            return pEvent;
        }
    }
    const CSymbolObj* pContainer = AsSymbol(GetOpenTimelineContainer());
    return pContainer ? pContainer->GetFirstSelectedEvent() : nullptr;
}

CBrivoObj* CTextPropPageBase::GetSelectedStatement() const
{
    CEventObj* pEvent = GetSelectedEvent();
    if (!pEvent)
    {
        return nullptr;
    }
    CBrivoObj* pDeepest = pEvent->GetDeepestSelection(false);
    CBrivoObj* pChild = pDeepest ? pDeepest->GetFirstSelectedChild() : nullptr;
    return (pChild && pChild->IsAction()) ? pChild : nullptr;
}

CBrivoTool* CTextPropPageBase::GetOptionsTool() const
{
    CBrivoTool* pTool = GetCurrentTool();
    // The selection tool has no options of its own.
    if (pTool && !PageTools().HasOwnOptions(pTool))
    {
        return nullptr;
    }
    return pTool;
}

void CTextPropPageBase::CollectSelectedSymbols(std::vector<CBrivoObj*>& a, bool bKeepInstances,
                                               bool& bFromDocument) const
{
    bFromDocument = true;
    CBrivoObj* pSymbol = GetCurrentSymbol();
    CBrivoObj* pParent = pSymbol ? pSymbol->GetParent() : nullptr;
    if (!pParent)
    {
        return;
    }
    const CPosList& selection = pParent->GetSelection();
    for (POSITION p = selection.GetHeadPosition(); p;)
    {
        const POSITION posEntry = p;
        selection.GetNext(p);
        CBrivoObj* pObject = pParent->GetSelectedChildSymbol(posEntry);
        if (!bKeepInstances)
        {
            pObject = ResolveLibraryInstance(pObject);
        }
        if (pObject)
        {
            a.push_back(pObject);
        }
    }
}
