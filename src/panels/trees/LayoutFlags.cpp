#include "LayoutFlags.h"

#include <vector>

#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"

namespace
{
// The rows a flag applies to: the symbols below the object, descending into expanded children (other
// than timeline containers) instead of taking them.
void CollectLeaves(CBrivoObj* pContainer, std::vector<CBrivoObj*>& a)
{
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pContainer->GetChildren().GetNext(pos);
        if (p->IsExpanded() && p->HasChildren() && !p->IsTimelineContainer())
        {
            CollectLeaves(p, a);
        }
        else if (p->IsSymbol())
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
    // The outline's rows show the flags: whichever panel toggled it, the object's row follows.
    OutlineTrees().UpdateObjectInAllTrees(pObject);
    return true;
}

void ToggleLayoutFlag(CBrivoObj* pTarget, bool bRecursive, eLayoutFlag nFlag, CBrivoObj* pSolo)
{
    if (!pTarget)
    {
        return;
    }
    CDocUpdateScope scope(pTarget->GetDocObj());
    const QString strText =
        QStringLiteral("Change %1 for %2").arg(int(nFlag)).arg(pTarget->GetInstanceName());
    pTarget->Invalidate();
    CBrivoObj* pParent = pTarget->GetParent();
    if (bRecursive)
    {
        pTarget->AnnounceChange(strText, false, 0);
        std::vector<CBrivoObj*> aLeaves;
        CollectLeaves(pTarget, aLeaves);
        bool bAnyLacks = false;
        for (CBrivoObj* p : aLeaves)
        {
            bAnyLacks = bAnyLacks || (p != pSolo && !GetLayoutFlag(p, nFlag));
        }
        for (CBrivoObj* p : aLeaves)
        {
            SetLayoutFlag(p, nFlag, bAnyLacks);
        }
        return;
    }
    if (pSolo && pParent)
    {
        // The siblings change too: the step is recorded on the object holding them all, so that one
        // undo puts every one of them back.
        pParent->AnnounceChange(strText, false, 0);
        std::vector<CBrivoObj*> aOthers;
        for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pParent->GetChildren().GetNext(pos);
            if (p == pTarget)
            {
                continue;
            }
            if (p->IsExpanded() && p->HasChildren() && !p->IsTimelineContainer())
            {
                CollectLeaves(p, aOthers);
            }
            else if (p->IsSymbol())
            {
                aOthers.push_back(p);
            }
        }
        bool bSoloInEffect = true;
        for (CBrivoObj* p : aOthers)
        {
            bSoloInEffect = bSoloInEffect && GetLayoutFlag(p, nFlag);
        }
        SetLayoutFlag(pTarget, nFlag, false);
        for (CBrivoObj* p : aOthers)
        {
            SetLayoutFlag(p, nFlag, !bSoloInEffect);
        }
        pParent->Invalidate();
        return;
    }
    pTarget->AnnounceChange(strText, false, 0);
    SetLayoutFlag(pTarget, nFlag, !GetLayoutFlag(pTarget, nFlag));
}
