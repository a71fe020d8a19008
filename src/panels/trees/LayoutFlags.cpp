#include "LayoutFlags.h"

#include <vector>

#include "model/DocUpdateScope.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// The rows a flag applies to: symbols with drawable content; an expanded one stands for its own.
void CollectLeaves(CBrivoObj* pContainer, std::vector<CSymbolObj*>& a)
{
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pContainer->GetChildren().GetNext(pos));
        if (!p)
        {
            continue;
        }
        if (p->IsExpanded() && p->HasChildren() && !p->IsText())
        {
            CollectLeaves(p, a);
        }
        else if (p->HasDrawableContent())
        {
            a.push_back(p);
        }
    }
}
} // namespace

bool GetLayoutFlag(const CBrivoObj* pObject, eLayoutFlag nFlag)
{
    switch (nFlag)
    {
    case lfHide:
        return pObject->GetHideInLayout();
    case lfLock:
        return pObject->GetLockInLayout();
    case lfOutline:
    {
        const CSymbolObj* p = AsSymbol(const_cast<CBrivoObj*>(pObject));
        return p && p->GetOutlinesOnly();
    }
    }
    return false;
}

bool SetLayoutFlag(CBrivoObj* pObject, eLayoutFlag nFlag, bool bOn)
{
    if (GetLayoutFlag(pObject, nFlag) == bOn)
    {
        return false;
    }
    switch (nFlag)
    {
    case lfHide:
        pObject->SetHideInLayout(bOn);
        break;
    case lfLock:
        pObject->SetLockInLayout(bOn);
        break;
    case lfOutline:
        if (CSymbolObj* p = AsSymbol(pObject))
        {
            p->SetOutlinesOnly(bOn);
        }
        break;
    }
    pObject->Invalidate();
    return true;
}

void ToggleLayoutFlag(CBrivoObj* pTarget, bool bRecursive, eLayoutFlag nFlag, CBrivoObj* pSolo)
{
    if (!pTarget)
    {
        return;
    }
    CDocUpdateScope scope(pTarget->GetDocObj());
    pTarget->Invalidate();
    pTarget->AnnounceChange(
        QStringLiteral("Change %1 for %2").arg(int(nFlag)).arg(pTarget->GetInstanceName()), false, 4);
    if (bRecursive)
    {
        std::vector<CSymbolObj*> aLeaves;
        CollectLeaves(pTarget, aLeaves);
        bool bAnyLacks = false;
        for (CSymbolObj* p : aLeaves)
        {
            bAnyLacks = bAnyLacks || (p != pSolo && !GetLayoutFlag(p, nFlag));
        }
        for (CSymbolObj* p : aLeaves)
        {
            SetLayoutFlag(p, nFlag, bAnyLacks);
        }
        return;
    }
    CBrivoObj* pParent = pTarget->GetParent();
    if (pSolo && pParent)
    {
        std::vector<CSymbolObj*> aOthers;
        for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
        {
            CSymbolObj* p = AsSymbol(pParent->GetChildren().GetNext(pos));
            if (!p || p == pTarget)
            {
                continue;
            }
            if (p->IsExpanded() && p->HasChildren())
            {
                CollectLeaves(p, aOthers);
            }
            else if (p->HasDrawableContent())
            {
                aOthers.push_back(p);
            }
        }
        bool bSoloInEffect = true;
        for (CSymbolObj* p : aOthers)
        {
            bSoloInEffect = bSoloInEffect && GetLayoutFlag(p, nFlag);
        }
        SetLayoutFlag(pTarget, nFlag, false);
        for (CSymbolObj* p : aOthers)
        {
            SetLayoutFlag(p, nFlag, !bSoloInEffect);
        }
        pParent->Invalidate();
        return;
    }
    SetLayoutFlag(pTarget, nFlag, !GetLayoutFlag(pTarget, nFlag));
}
