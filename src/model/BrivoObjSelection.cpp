// The selection model: every node keeps which of its own children are selected, primary first; the
// lists chain from the document down to the objects the user works on.
#include "BrivoObj.h"
#include "RecalcScope.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

namespace
{
// Every change of a selection list ends the stage's transform group first and re-targets the text
// tool afterwards.
struct SSelectionChange
{
    SSelectionChange() { StageTools().EndGroupTransform(); }
    ~SSelectionChange() { StageTools().EndTextEditingIfDeselected(); }
};
} // namespace

// ---- Queries ----

bool CBrivoObj::IsPositionSelected(POSITION pos) const
{
    return pos && FindSelectionEntry(pos) != nullptr;
}

POSITION CBrivoObj::FindSelectionEntry(POSITION pos) const
{
    return pos ? GetSelection().Find(pos) : nullptr;
}

bool CBrivoObj::IsChildSelected(const CBrivoObj* pChild) const
{
    return pChild && IsPositionSelected(FindChildPosition(pChild));
}

POSITION CBrivoObj::GetSelectionAt(POSITION posSelection) const
{
    return posSelection ? GetSelection().GetAt(posSelection) : nullptr;
}

POSITION CBrivoObj::GetFirstSelectedPosition() const
{
    return GetSelection().IsEmpty() ? nullptr : GetSelection().GetHead();
}

CBrivoObj* CBrivoObj::GetFirstSelectedChild() const
{
    return GetChildAt(GetFirstSelectedPosition());
}

void CBrivoObj::CollectSelectedChildren(std::vector<CBrivoObj*>& a) const
{
    if (HasSingleSelection())
    {
        a.push_back(GetFirstSelectedChild());
        return;
    }
    for (POSITION p = GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        if (IsPositionSelected(p))
        {
            a.push_back(GetChildren().GetAt(p));
        }
    }
}

void CBrivoObj::CollectSelectionInOrder(std::vector<CBrivoObj*>& a) const
{
    for (POSITION p = GetSelection().GetHeadPosition(); p;)
    {
        if (CBrivoObj* pChild = GetChildAt(GetSelection().GetNext(p)))
        {
            a.push_back(pChild);
        }
    }
}

CBrivoObj* CBrivoObj::GetFirstSelectedSymbol() const
{
    CBrivoObj* p = GetFirstSelectedChild();
    return p ? p->FindSymbolAncestor() : nullptr;
}

CBrivoObj* CBrivoObj::GetSelectedChildSymbol(POSITION posSelection) const
{
    CBrivoObj* p = GetChildAt(GetSelectionAt(posSelection));
    return p ? p->FindSymbolAncestor() : nullptr;
}

CBrivoObj* CBrivoObj::FollowSelection(bool bIntoUnselected, bool bIntoAuxLists)
{
    CBrivoObj* n = this;
    CBrivoObj* c = nullptr;
    for (;;)
    {
        c = n->GetFirstSelectedChild();
        if (!c || !c->CanEnter() || n->HasMultipleSelection() || (!bIntoUnselected && !c->HasSelection()))
        {
            break;
        }
        n = c;
    }
    if (!bIntoAuxLists || !c || !c->IsSymbol())
    {
        return n;
    }
    return c->FollowAuxSelection(n, bIntoUnselected);
}

CBrivoObj* CBrivoObj::GetDeepestSelectedSymbol(bool bIntoUnselected)
{
    CBrivoObj* p = FollowSelection(bIntoUnselected, false);
    return p ? p->FindSymbolAncestor() : nullptr;
}

// ---- Repaints ----

bool CBrivoObj::IsRedrawSuppressed() const
{
    CMovieDocument* pDoc = GetDocObj();
    return pDoc && pDoc->IsRedrawSuppressed();
}

void CBrivoObj::RepaintNode(CBrivoObj* pNode) const
{
    if (pNode && GetDocObj() && !IsRedrawSuppressed() && !StageTools().HasTransformGroup())
    {
        pNode->Invalidate();
    }
}

// ---- Selecting ----

void CBrivoObj::SelectOnlyChildAt(POSITION pos, bool bKeep)
{
    if (!pos)
    {
        DeselectAll(true);
        return;
    }
    if (!bKeep)
    {
        GetChildAt(pos)->DeselectAll(false);
    }
    DeselectAllExceptAt(pos, false);
    if (IsPositionSelected(pos))
    {
        return;
    }
    {
        SSelectionChange change;
        GetSelection().AddHead(pos);
    }
    if (CBrivoObj* pParent = GetParent())
    {
        pParent->SelectPathTo(this);
    }
    OnChildSelectedAt(pos, true);
}

void CBrivoObj::SelectOnlyChildAtAsLeaf(POSITION pos)
{
    NotifyLeafDeselected();
    SelectOnlyChildAt(pos, false);
    if (pos)
    {
        OnChildSelectedAt(pos, true);
    }
}

void CBrivoObj::SelectOnly(CBrivoObj* pChild, bool bKeep)
{
    if (!pChild)
    {
        DeselectAll(true);
        return;
    }
    if (!bKeep)
    {
        pChild->DeselectAll(false);
    }
    if (const POSITION pos = FindChildPosition(pChild))
    {
        SelectOnlyChildAt(pos, bKeep);
        return;
    }
    // An item of an auxiliary list (a symbol's effects or events).
    DeselectAllExcept(pChild, false);
    if (CBrivoObj* pParent = GetParent())
    {
        pParent->SelectOnly(this, true);
    }
    OnChildSelected(pChild, true);
}

void CBrivoObj::SelectOnlyChild(CBrivoObj* pChild)
{
    NotifyLeafDeselected();
    SelectOnly(pChild, false);
    if (pChild)
    {
        OnChildSelected(pChild, true);
    }
}

void CBrivoObj::NotifyLeafDeselected()
{
    for (CBrivoObj* p = this; p; p = p->GetParent())
    {
        if (p->HasSelection())
        {
            return;
        }
        CBrivoObj* pParent = p->GetParent();
        if (pParent && pParent->IsChildSelected(p))
        {
            pParent->OnChildDeselectedAt(pParent->FindChildPosition(p));
            return;
        }
    }
}

void CBrivoObj::AddToSelectionAt(POSITION pos, bool bNotify)
{
    if (!pos)
    {
        return;
    }
    if (!HasSelection())
    {
        SelectOnlyChildAtAsLeaf(pos);
        return;
    }
    NotifyLeafDeselected();
    GetChildAt(pos)->DeselectAll(false);
    if (HasSingleSelection())
    {
        // A multiple selection never reaches below its own level.
        GetFirstSelectedChild()->DeselectAll(false);
    }
    if (bNotify && !IsRedrawSuppressed())
    {
        InvalidateView();
    }
    const POSITION posEntry = FindSelectionEntry(pos);
    if (!posEntry || posEntry != GetSelection().GetHeadPosition())
    {
        SSelectionChange change;
        if (posEntry)
        {
            GetSelection().RemoveAt(posEntry);
        }
        GetSelection().AddHead(pos);
    }
    if (bNotify && !IsRedrawSuppressed() && StageTools().HasTransformGroup())
    {
        StageTools().InvalidateTransformGroup();
    }
    OnChildSelectedAt(pos, bNotify);
}

void CBrivoObj::AddToSelection(CBrivoObj* pChild, bool bNotify)
{
    AddToSelectionAt(FindChildPosition(pChild), bNotify);
}

void CBrivoObj::ToggleSelectionAt(POSITION pos)
{
    if (IsPositionSelected(pos))
    {
        DeselectChildAt(pos);
    }
    else
    {
        AddToSelectionAt(pos, true);
    }
}

void CBrivoObj::ToggleSelection(CBrivoObj* pChild)
{
    ToggleSelectionAt(FindChildPosition(pChild));
}

// ---- Deselecting ----

void CBrivoObj::DeselectChildAt(POSITION pos)
{
    if (!pos)
    {
        return;
    }
    if (const POSITION posEntry = FindSelectionEntry(pos))
    {
        GetChildAt(pos)->DeselectAll(false);
        if (!IsRedrawSuppressed() && StageTools().HasTransformGroup())
        {
            StageTools().InvalidateTransformGroup();
        }
        const bool bWasHead = posEntry == GetSelection().GetHeadPosition();
        {
            SSelectionChange change;
            GetSelection().RemoveAt(posEntry);
        }
        if (bWasHead && HasSelection() && !IsRedrawSuppressed() && !StageTools().HasTransformGroup())
        {
            GetFirstSelectedChild()->Invalidate();
        }
        OnChildDeselectedAt(pos);
    }
    // The node stands selected again as a leaf when its last selected child goes.
    CBrivoObj* pParent = GetParent();
    if (!HasSelection() && pParent && pParent->IsChildSelected(this))
    {
        pParent->OnChildSelected(this, true);
    }
}

void CBrivoObj::DeselectChild(CBrivoObj* pChild)
{
    if (const POSITION pos = FindChildPosition(pChild))
    {
        DeselectChildAt(pos);
        return;
    }
    if (pChild)
    {
        DeselectAuxList(pChild);
        OnChildDeselected(pChild);
    }
}

void CBrivoObj::DeselectAllExceptAt(POSITION pos, bool bKeep)
{
    ClearAuxSelection(bKeep);
    if (!HasSelection())
    {
        return;
    }
    if (!pos || !IsPositionSelected(pos))
    {
        DeselectChildren(bKeep);
        return;
    }
    if (HasSingleSelection())
    {
        return;
    }
    std::vector<POSITION> aOthers;
    for (POSITION p = GetSelection().GetHeadPosition(); p;)
    {
        const POSITION posChild = GetSelection().GetNext(p);
        if (posChild != pos)
        {
            GetChildAt(posChild)->DeselectAll(false);
            aOthers.push_back(posChild);
        }
    }
    for (POSITION posChild : aOthers)
    {
        DeselectChildAt(posChild);
    }
}

void CBrivoObj::DeselectAllExcept(CBrivoObj* pChild, bool bKeep)
{
    if (!pChild)
    {
        DeselectAll(bKeep);
        return;
    }
    if (const POSITION pos = FindChildPosition(pChild))
    {
        DeselectAllExceptAt(pos, bKeep);
        return;
    }
    DeselectChildren(bKeep);
    ClearOtherAuxSelections(pChild, bKeep);
}

void CBrivoObj::DeselectChildren(bool bNotifyParent)
{
    for (POSITION p = GetSelection().GetHeadPosition(); p;)
    {
        if (CBrivoObj* pChild = GetChildAt(GetSelection().GetNext(p)))
        {
            pChild->DeselectAll(false);
        }
    }
    ClearSelection();
    CBrivoObj* pParent = GetParent();
    if (bNotifyParent && pParent && pParent->IsChildSelected(this))
    {
        pParent->OnChildSelected(this, true);
    }
}

void CBrivoObj::DeselectAll(bool bNotifyParent)
{
    if (!EnterGuard(gbDeselectAll))
    {
        return;
    }
    DeselectChildren(false);
    ClearAuxSelection(false);
    CBrivoObj* pParent = GetParent();
    if (bNotifyParent && pParent && pParent->IsChildSelected(this))
    {
        pParent->OnChildSelected(this, true);
    }
    LeaveGuard(gbDeselectAll);
}

void CBrivoObj::ClearSelection()
{
    if (!HasSelection())
    {
        return;
    }
    std::vector<POSITION> aFormer;
    for (POSITION p = GetSelection().GetHeadPosition(); p;)
    {
        aFormer.push_back(GetSelection().GetNext(p));
    }
    ResetSelectionList();
    for (POSITION pos : aFormer)
    {
        OnChildDeselectedAt(pos);
    }
}

void CBrivoObj::ResetSelection()
{
    ValidateAuxSelection();
    if (HasSelection())
    {
        ClearSelection();
    }
}

void CBrivoObj::ResetSelectionList()
{
    if (GetSelection().IsEmpty())
    {
        return;
    }
    SSelectionChange change;
    GetSelection().RemoveAll();
}

void CBrivoObj::PruneChildSelections()
{
    for (POSITION p = GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        CBrivoObj* pChild = GetChildren().GetAt(p);
        if (!IsPositionSelected(p))
        {
            pChild->ClearAuxSelection(false);
            if (pChild->HasSelection())
            {
                pChild->DeselectAll(false);
            }
        }
        pChild->PruneChildSelections();
    }
}

// ---- Notifications ----

void CBrivoObj::OnChildSelected(CBrivoObj* pChild, bool bNotify)
{
    if (!pChild || IsGuarded(gbSelecting))
    {
        return;
    }
    if (const POSITION pos = FindChildPosition(pChild))
    {
        OnChildSelectedAt(pos, bNotify);
    }
    else
    {
        EnterGuard(gbSelecting);
        pChild->OnSelected();
        if (bNotify)
        {
            RepaintNode(pChild);
        }
        OutlineTrees().OnNodeSelected(pChild);
        LeaveGuard(gbSelecting);
    }
    if (pChild->IsSymbol() && pChild->IsText())
    {
        pChild->OnTextSelectionRefresh();
    }
}

void CBrivoObj::OnChildSelectedAt(POSITION pos, bool bNotify)
{
    if (!pos || !EnterGuard(gbSelecting))
    {
        return;
    }
    CBrivoObj* pChild = GetChildAt(pos);
    pChild->OnSelected();
    if (bNotify)
    {
        RepaintNode(pChild);
    }
    OutlineTrees().OnNodeSelected(pChild);
    LeaveGuard(gbSelecting);
}

void CBrivoObj::OnChildDeselected(CBrivoObj* pChild)
{
    if (!pChild || IsGuarded(gbDeselecting))
    {
        return;
    }
    if (const POSITION pos = FindChildPosition(pChild))
    {
        OnChildDeselectedAt(pos);
        return;
    }
    pChild->OnDeselected();
    RepaintNode(pChild);
    OutlineTrees().OnNodeDeselected(pChild);
}

void CBrivoObj::OnChildDeselectedAt(POSITION pos)
{
    if (!pos || !EnterGuard(gbDeselecting))
    {
        return;
    }
    CBrivoObj* pChild = GetChildAt(pos);
    if (pChild)
    {
        StageTools().ForgetTransformedSymbol(pChild->FindSymbolAncestor());
        if (CMovieDocument* pDoc = GetDocObj())
        {
            pDoc->OnShapeDeselected(pChild->IsShape() ? pChild : nullptr);
        }
        pChild->OnDeselected();
        RepaintNode(pChild);
        OutlineTrees().OnNodeDeselected(pChild);
    }
    LeaveGuard(gbDeselecting);
}

// ---- Ranges, all, arrays and clicks ----

void CBrivoObj::SelectRange(CBrivoObj* pFirst, CBrivoObj* pSecond, bool bExclusive)
{
    if (!pFirst || !pSecond)
    {
        return;
    }
    // The range runs in list order whichever end was named first.
    bool bMetFirst = false;
    bool bMetSecond = false;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = GetChildren().GetNext(p);
        if (!bMetFirst && !bMetSecond && pChild == pSecond)
        {
            std::swap(pFirst, pSecond);
        }
        bMetFirst |= pChild == pFirst;
        bMetSecond |= pChild == pSecond;
    }
    if (!bMetFirst || !bMetSecond)
    {
        return;
    }
    bool bInRange = false;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        const POSITION pos = p;
        CBrivoObj* pChild = GetChildren().GetNext(p);
        if (pChild == pFirst)
        {
            bInRange = true;
        }
        if (bInRange)
        {
            AddToSelectionAt(pos, false);
            if (pChild == pSecond)
            {
                if (!bExclusive)
                {
                    break;
                }
                bInRange = false;
            }
        }
        else if (bExclusive && IsPositionSelected(pos))
        {
            DeselectChild(pChild);
        }
    }
    if (GetDocObj() && !IsRedrawSuppressed())
    {
        Invalidate();
    }
}

void CBrivoObj::SelectRangeFromFirst(CBrivoObj* pChild, bool bExclusive)
{
    if (pChild)
    {
        SelectRange(GetFirstSelectedChild(), pChild, bExclusive);
    }
}

void CBrivoObj::SelectAllChildren(bool bIncludeLocked)
{
    DeselectAll(false);
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = GetChildren().GetNext(p);
        if (bIncludeLocked || !(pChild->IsSymbol() && pChild->IsLockedInLayout()))
        {
            AddToSelection(pChild, false);
        }
    }
}

void CBrivoObj::SelectObjects(const std::vector<CBrivoObj*>& aObjects, bool bToggle, bool bAdd)
{
    // Lift entries until they all share one parent.
    std::vector<CBrivoObj*> a;
    for (CBrivoObj* p : aObjects)
    {
        if (p)
        {
            a.push_back(p);
        }
    }
    CBrivoObj* pCommon = nullptr;
    for (size_t i = 0; i < a.size();)
    {
        CBrivoObj* p = a[i]->GetParent();
        if (!p)
        {
            a.erase(a.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (!pCommon)
        {
            pCommon = p;
        }
        if (p != pCommon)
        {
            if (!p->IsAncestorOrSelf(pCommon))
            {
                a[i] = p;
            }
            else
            {
                a.erase(a.begin() + 1, a.begin() + static_cast<ptrdiff_t>(i));
                a[0] = pCommon;
                pCommon = p;
            }
            i = 0;
            continue;
        }
        ++i;
    }
    if (pCommon && !a.empty())
    {
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (bToggle)
            {
                pCommon->ToggleSelection(a[i]);
            }
            else if (i == 0 && !bAdd)
            {
                pCommon->SelectOnlyChild(a[i]);
            }
            else
            {
                pCommon->AddToSelection(a[i], false);
            }
        }
        if (!bToggle)
        {
            pCommon->InvalidateAll();
        }
    }
    else if (!bToggle && !bAdd)
    {
        if (CBrivoObj* pDoc = static_cast<CBrivoObj*>(GetDocObj()))
        {
            pDoc->DeselectAll(true);
        }
    }
}

void CBrivoObj::SelectWithModifiers(CBrivoObj* pObject, bool bToggle, bool bAdd, bool bRange)
{
    if (!pObject)
    {
        CBrivoObj* pDoc = static_cast<CBrivoObj*>(GetDocObj());
        if (!bToggle && !bAdd && pDoc)
        {
            pDoc->DeselectAll(true);
        }
        return;
    }
    CBrivoObj* p = pObject->GetParent();
    if (!p)
    {
        return;
    }
    if (bRange)
    {
        p->SelectRangeFromFirst(pObject, false);
    }
    else if (bToggle)
    {
        p->ToggleSelection(pObject);
    }
    else if (bAdd)
    {
        p->AddToSelection(pObject, true);
    }
    else
    {
        p->SelectOnlyChild(pObject);
    }
}

namespace
{
constexpr unsigned kShift = 4;
constexpr unsigned kControl = 8;

void DecodeClickModifiers(unsigned nKeyFlags, bool bAlternateMode, bool bAlternateAdd, bool& bToggle,
                          bool& bAdd, bool& bRange)
{
    bToggle = (nKeyFlags & (bAlternateMode ? kShift : (kShift | kControl))) != 0;
    bAdd = false;
    bRange = !bAlternateMode && (nKeyFlags & kShift) != 0;
    if (bAlternateMode && bAlternateAdd && bToggle)
    {
        bToggle = false;
        bAdd = true;
    }
}
} // namespace

void CBrivoObj::SelectWithKeyFlags(CBrivoObj* pObject, unsigned nKeyFlags, bool bAlternateMode,
                                   bool bAlternateAdd)
{
    bool bToggle, bAdd, bRange;
    DecodeClickModifiers(nKeyFlags, bAlternateMode, bAlternateAdd, bToggle, bAdd, bRange);
    SelectWithModifiers(pObject, bToggle, bAdd, bRange);
}

void CBrivoObj::SelectObjectsWithKeyFlags(const std::vector<CBrivoObj*>& a, unsigned nKeyFlags,
                                          bool bAlternateMode, bool bAlternateAdd)
{
    bool bToggle, bAdd, bRange;
    DecodeClickModifiers(nKeyFlags, bAlternateMode, bAlternateAdd, bToggle, bAdd, bRange);
    SelectObjects(a, bToggle, bAdd);
}

// ---- Deleting and inserting ----

void CBrivoObj::DeleteSelectedChildren()
{
    if (!HasSelection())
    {
        return;
    }
    CRecalcScope scope(this);
    std::vector<POSITION> aSelected;
    for (POSITION p = GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        if (IsPositionSelected(p))
        {
            aSelected.push_back(p);
        }
    }
    ResetSelectionList();
    const POSITION posAfter = CObjectList::NextOf(aSelected.back());
    const POSITION posBefore = CObjectList::PrevOf(aSelected.front());
    if (IsSelectionRoot() && (posAfter || posBefore))
    {
        const POSITION pos = posAfter ? posAfter : posBefore;
        SelectOnlyChildAtAsLeaf(pos);
        OnChildSelectedAt(pos, true);
    }
    else
    {
        SelectOnlyChild(this);
        InvalidateView();
    }
    for (POSITION pos : aSelected)
    {
        CBrivoObj* pChild = GetChildren().GetAt(pos);
        DetachChildAt(pos, true);
        GetChildren().RemoveAt(pos);
        DeleteObject(pChild);
    }
}

POSITION CBrivoObj::InsertChildrenAndSelect(const std::vector<CBrivoObj*>& aObjects, POSITION posAfter,
                                            bool bSelect)
{
    CRecalcScope scope(this);
    if (bSelect)
    {
        DeselectAll(true);
    }
    POSITION pos = posAfter;
    for (CBrivoObj* p : aObjects)
    {
        pos = pos ? InsertChildAfter(pos, p) : AddChildTail(p);
        if (bSelect)
        {
            AddToSelectionAt(pos, aObjects.empty());
        }
    }
    if (!aObjects.empty())
    {
        InvalidateView();
    }
    return pos;
}
