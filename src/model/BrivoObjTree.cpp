// Children of a node, its place in the tree, revisions and pre-order walks.
#include "BrivoObj.h"
#include "RecalcScope.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

// ---- Adding, inserting and replacing ----

// A child just added is found by its position at once, not by a walk of the whole list (adding many
// children one by one, each found again as its effects are added, walked the list each time). A node
// that refused the parent keeps its own parent and learns nothing.
void CBrivoObj::CachePositionIn(const CBrivoObj* pParent, POSITION pos) const
{
    if (m_pParent == pParent)
    {
        m_cachedPosition = pos;
    }
}

POSITION CBrivoObj::AddChildHead(CBrivoObj* pChild)
{
    CRecalcScope scope(this);
    pChild->SetParent(this);
    const POSITION pos = GetChildren().AddHead(pChild);
    pChild->CachePositionIn(this, pos);
    OnChildrenChanged();
    OnChildAddedAtHead();
    return pos;
}

POSITION CBrivoObj::AddChildTail(CBrivoObj* pChild)
{
    CRecalcScope scope(this);
    pChild->SetParent(this);
    const POSITION pos = GetChildren().AddTail(pChild);
    pChild->CachePositionIn(this, pos);
    OnChildrenChanged();
    return pos;
}

POSITION CBrivoObj::InsertChildBefore(POSITION pos, CBrivoObj* pChild)
{
    CRecalcScope scope(this);
    pChild->SetParent(this);
    const POSITION posNew = GetChildren().InsertBefore(pos, pChild);
    pChild->CachePositionIn(this, posNew);
    OnChildrenChanged();
    return posNew;
}

POSITION CBrivoObj::InsertChildAfter(POSITION pos, CBrivoObj* pChild)
{
    CRecalcScope scope(this);
    pChild->SetParent(this);
    const POSITION posNew = GetChildren().InsertAfter(pos, pChild);
    pChild->CachePositionIn(this, posNew);
    OnChildrenChanged();
    return posNew;
}

void CBrivoObj::ReplaceChildAt(POSITION pos, CBrivoObj* pNewChild)
{
    if (!pos)
    {
        return;
    }
    CRecalcScope scope(this);
    const bool bNotify = !m_bBeingDeleted && !m_bDeletingContents;
    if (bNotify)
    {
        DetachChildAt(pos, true);
        if (pNewChild)
        {
            pNewChild->SetParent(this);
        }
    }
    // Selection entries hold positions, so a selected position stays selected with the new child.
    GetChildren().SetAt(pos, pNewChild);
    if (bNotify)
    {
        OnChildrenChanged();
    }
}

// ---- Removing and deleting ----

void CBrivoObj::RemoveChildAt(POSITION pos)
{
    CRecalcScope scope(this);
    if (GetChildIndex(pos) < 0)
    {
        return;
    }
    if (IsPositionSelected(pos))
    {
        DeselectChildAt(pos);
    }
    DetachChildAt(pos, true);
    GetChildren().RemoveAt(pos);
}

void CBrivoObj::DeleteChildAt(POSITION pos)
{
    if (!pos || GetChildIndex(pos) < 0)
    {
        return;
    }
    CRecalcScope scope(this);
    CBrivoObj* pChild = GetChildren().GetAt(pos);
    DeselectChildAt(pos);
    RemoveChildAt(pos);
    DeleteObject(pChild);
}

void CBrivoObj::DetachChildAt(POSITION pos, bool bNotify)
{
    if (m_bBeingDeleted || m_bDeletingContents || !EnterGuard(gbDetaching))
    {
        return;
    }
    CBrivoObj* pChild = pos ? GetChildren().GetAt(pos) : nullptr;
    if (pChild)
    {
        StageTools().ForgetTransformedSymbol(pChild->FindSymbolAncestor());
        if (bNotify)
        {
            InvalidateView();
        }
        for (POSITION p = pChild->GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
        {
            pChild->DetachChildAt(p, false);
        }
        pChild->OnDetached();
        OutlineTrees().OnNodeDetached(pChild);
        pChild->m_cachedPosition = nullptr;
    }
    LeaveGuard(gbDetaching);
}

void CBrivoObj::DetachAllChildren()
{
    CRecalcScope scope(this);
    for (POSITION p = GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        DetachChildAt(p, true);
    }
    GetChildren().RemoveAll();
    GetSelection().RemoveAll();
}

void CBrivoObj::DeleteAllChildren()
{
    if (!HasChildren())
    {
        return;
    }
    CRecalcScope scope(this);
    Invalidate();
    ResetSelectionList();
    for (POSITION p = GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        DetachChildAt(p, false);
    }
    DestroyChildren();
}

void CBrivoObj::DestroyChildren()
{
    CObjectList& children = GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        children.GetNext(p)->DeleteContents();
    }
    while (!children.IsEmpty())
    {
        DeleteObject(children.RemoveHead());
    }
}

// ---- Moving and arranging ----

bool CBrivoObj::MoveChildTo(POSITION pos, POSITION posRef, bool bBefore)
{
    if (!pos || !posRef)
    {
        return false;
    }
    if (pos == posRef)
    {
        return true; // moving a child next to itself keeps the order
    }
    CObjectList& children = GetChildren();
    CBrivoObj* pChild = children.GetAt(pos);
    if (!pChild)
    {
        return false;
    }
    pChild->SetParent(this);
    const POSITION posNew =
        bBefore ? children.InsertBefore(posRef, pChild) : children.InsertAfter(posRef, pChild);
    if (POSITION posEntry = FindSelectionEntry(pos))
    {
        GetSelection().SetAt(posEntry, posNew); // the child stays selected
    }
    children.RemoveAt(pos);
    pChild->m_cachedPosition = posNew;
    OnChildrenChanged();
    return true;
}

bool CBrivoObj::MoveChildBefore(POSITION pos, POSITION posRef)
{
    return MoveChildTo(pos, posRef, true);
}

bool CBrivoObj::MoveChildAfter(POSITION pos, POSITION posRef)
{
    return MoveChildTo(pos, posRef, false);
}

bool CBrivoObj::MoveChildToHead(POSITION pos)
{
    const POSITION posHead = GetChildren().GetHeadPosition();
    return pos && pos != posHead && MoveChildTo(pos, posHead, true);
}

bool CBrivoObj::MoveChildToTail(POSITION pos)
{
    const POSITION posTail = GetChildren().GetTailPosition();
    return pos && pos != posTail && MoveChildTo(pos, posTail, false);
}

bool CBrivoObj::MoveChildForward(POSITION pos)
{
    const POSITION posPrev = CObjectList::PrevOf(pos);
    return posPrev && MoveChildTo(pos, posPrev, true);
}

bool CBrivoObj::MoveChildBackward(POSITION pos)
{
    const POSITION posNext = CObjectList::NextOf(pos);
    return posNext && MoveChildTo(pos, posNext, false);
}

bool CBrivoObj::MoveSelectionForward(int nSteps)
{
    if (nSteps < 0)
    {
        return MoveSelectionBackward(-nSteps);
    }
    if (nSteps > 1)
    {
        OutlineTrees().InvalidateAllTrees();
    }
    CRecalcScope scope(this);
    bool bMoved = false;
    for (int i = 0; i < nSteps; ++i)
    {
        if (!HasChildren() || IsPositionSelected(GetChildren().GetHeadPosition()))
        {
            break;
        }
        std::vector<CBrivoObj*> a;
        CollectSelectedChildren(a);
        for (CBrivoObj* p : a) // front-most first
        {
            bMoved |= MoveChildForward(FindChildPosition(p));
        }
    }
    return bMoved;
}

bool CBrivoObj::MoveSelectionBackward(int nSteps)
{
    if (nSteps < 0)
    {
        return MoveSelectionForward(-nSteps);
    }
    if (nSteps > 1)
    {
        OutlineTrees().InvalidateAllTrees();
    }
    CRecalcScope scope(this);
    bool bMoved = false;
    for (int i = 0; i < nSteps; ++i)
    {
        if (!HasChildren() || IsPositionSelected(GetChildren().GetTailPosition()))
        {
            break;
        }
        std::vector<CBrivoObj*> a;
        CollectSelectedChildren(a);
        for (auto it = a.rbegin(); it != a.rend(); ++it) // back-most first
        {
            bMoved |= MoveChildBackward(FindChildPosition(*it));
        }
    }
    return bMoved;
}

bool CBrivoObj::CanMoveSelectionForward() const
{
    return HasChildren() && !IsPositionSelected(GetChildren().GetHeadPosition());
}

bool CBrivoObj::CanMoveSelectionBackward() const
{
    return HasChildren() && !IsPositionSelected(GetChildren().GetTailPosition());
}

bool CBrivoObj::MoveSelectionToFront()
{
    return MoveSelectionForward(GetChildCount() - GetSelection().GetCount());
}

bool CBrivoObj::MoveSelectionToBack()
{
    return MoveSelectionBackward(GetChildCount() - GetSelection().GetCount());
}

// ---- Positions ----

POSITION CBrivoObj::FindChildPosition(const CBrivoObj* pChild) const
{
    if (!pChild || pChild->m_pParent != this)
    {
        return nullptr;
    }
    // Every change of the children list forgets or updates the cached position of the child.
    if (!pChild->m_cachedPosition)
    {
        pChild->m_cachedPosition = GetChildren().Find(const_cast<CBrivoObj*>(pChild));
    }
    return pChild->m_cachedPosition;
}

int CBrivoObj::GetChildIndex(POSITION pos) const
{
    return pos ? GetChildren().IndexOf(pos) : -1;
}

CBrivoObj* CBrivoObj::GetChildAt(POSITION pos) const
{
    return pos ? GetChildren().GetAt(pos) : nullptr;
}

CBrivoObj* CBrivoObj::GetNextChild(POSITION& pos) const
{
    return GetChildren().GetNext(pos);
}

// ---- Parent links and the document ----

void CBrivoObj::SetParent(CBrivoObj* pParent)
{
    if (!pParent || AcceptsParent(pParent))
    {
        m_pParent = pParent;
    }
    m_cachedPosition = nullptr;
    InvalidateCachedDocObjs();
}

void CBrivoObj::InvalidateCachedDocObjs()
{
    if (m_bNoCachedDocBelow)
    {
        return;
    }
    m_pCachedDocObj = nullptr;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->InvalidateCachedDocObjs();
    }
    m_bNoCachedDocBelow = true;
}

void CBrivoObj::NoteCachedDocBelow() const
{
    for (const CBrivoObj* p = this; p && p->m_bNoCachedDocBelow; p = p->m_pParent)
    {
        p->m_bNoCachedDocBelow = false;
    }
}

void CBrivoObj::SetCachedDocObj(CMovieDocument* pDoc) const
{
    m_pCachedDocObj = pDoc;
    if (pDoc)
    {
        NoteCachedDocBelow();
    }
}

bool CBrivoObj::IsAncestorOrSelf(const CBrivoObj* pOther) const
{
    for (const CBrivoObj* p = pOther; p; p = p->GetParent())
    {
        if (p == this)
        {
            return true;
        }
    }
    return false;
}

CMovieDocument* CBrivoObj::GetDocObj() const
{
    if (!m_pCachedDocObj)
    {
        if (m_pParent)
        {
            m_pCachedDocObj = m_pParent->GetDocObj();
        }
        else if (IsDocObj())
        {
            m_pCachedDocObj = static_cast<CMovieDocument*>(const_cast<CBrivoObj*>(this));
        }
        // The parents that gave the document hold it too, so their marks are already clear.
        m_bNoCachedDocBelow = m_bNoCachedDocBelow && !m_pCachedDocObj;
    }
    return m_pCachedDocObj;
}

namespace
{
template <typename FnTest>
CBrivoObj* FindAncestorWhere(CBrivoObj* pStart, FnTest&& fnTest)
{
    for (CBrivoObj* p = pStart; p; p = p->GetParent())
    {
        if (fnTest(p))
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

CBrivoObj* CBrivoObj::FindButtonAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsButton(); });
}

CBrivoObj* CBrivoObj::FindEventAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsEvent(); });
}

CBrivoObj* CBrivoObj::FindShapeAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsShape(); });
}

CBrivoObj* CBrivoObj::FindSceneAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsScene(); });
}

CBrivoObj* CBrivoObj::FindTimelineContainer()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsTimelineContainer(); });
}

CBrivoObj* CBrivoObj::FindSpriteAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsSprite(); });
}

CBrivoObj* CBrivoObj::FindSimpleSymbolAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsSimpleSymbol(); });
}

CBrivoObj* CBrivoObj::FindSymbolAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsSymbol(); });
}

CBrivoObj* CBrivoObj::FindTextAncestor()
{
    return FindAncestorWhere(this, [](CBrivoObj* p) { return p->IsText(); });
}

CBrivoObj* CBrivoObj::GetParentSymbol() const
{
    return (m_pParent && m_pParent->IsSymbol()) ? m_pParent : nullptr;
}

namespace
{
CBrivoObj* FindOpenContainer(CBrivoObj* pStart, bool bActive)
{
    CBrivoObj* c = pStart->FindTimelineContainer();
    while (c && c->IsSprite())
    {
        // A clip inside a concealing component is edited through the component's container.
        CBrivoObj* r = c->GetConcealingAncestor();
        if (r && (r != c || !c->HasExposedChild()))
        {
            c = r->FindTimelineContainer();
            if (!c)
            {
                break;
            }
        }
        if (c->IsExpanded() && (!bActive || c->IsTimelineActive()))
        {
            break;
        }
        c = c->GetParent() ? c->GetParent()->FindTimelineContainer() : nullptr;
    }
    return c;
}
} // namespace

CBrivoObj* CBrivoObj::FindOpenTimelineContainer()
{
    return FindOpenContainer(this, false);
}

CBrivoObj* CBrivoObj::FindActiveTimelineContainer()
{
    return FindOpenContainer(this, true);
}

CBrivoObj* CBrivoObj::GetContainer()
{
    if (!m_pParent)
    {
        return GetDocObj();
    }
    if (m_pParent->IsSprite() || m_pParent->IsScene() || m_pParent->IsDocObj() || m_pParent->NeedsInstance(0))
    {
        return m_pParent;
    }
    return m_pParent->GetContainer();
}

bool CBrivoObj::NeedsInstance(int) const
{
    return NeedsInstanceScript() || IsTargetable();
}

// ---- Pre-order walk ----

CBrivoObj* CBrivoObj::GetFirstTreeChild() const
{
    return GetChildren().GetHead();
}

CBrivoObj* CBrivoObj::GetLastTreeChild() const
{
    return GetChildren().GetTail();
}

CBrivoObj* CBrivoObj::GetLastDescendant()
{
    CBrivoObj* p = this;
    while (CBrivoObj* pLast = p->GetLastTreeChild())
    {
        p = pLast;
    }
    return p;
}

CBrivoObj* CBrivoObj::GetNextTreeSibling(const CBrivoObj* pChild) const
{
    const POSITION pos = FindChildPosition(pChild);
    const POSITION posNext = CObjectList::NextOf(pos);
    return posNext ? GetChildren().GetAt(posNext) : nullptr;
}

CBrivoObj* CBrivoObj::GetPrevTreeSibling(const CBrivoObj* pChild) const
{
    const POSITION pos = FindChildPosition(pChild);
    const POSITION posPrev = CObjectList::PrevOf(pos);
    return posPrev ? GetChildren().GetAt(posPrev) : nullptr;
}

CBrivoObj* CBrivoObj::GetNextInTree()
{
    if (CBrivoObj* pFirst = GetFirstTreeChild())
    {
        return pFirst;
    }
    for (CBrivoObj* p = this; p->GetParent(); p = p->GetParent())
    {
        if (CBrivoObj* pNext = p->GetParent()->GetNextTreeSibling(p))
        {
            return pNext;
        }
    }
    return nullptr;
}

CBrivoObj* CBrivoObj::GetPrevInTree()
{
    CBrivoObj* pParent = GetParent();
    if (!pParent)
    {
        return nullptr;
    }
    if (CBrivoObj* pPrev = pParent->GetPrevTreeSibling(this))
    {
        return pPrev->GetLastDescendant();
    }
    return pParent;
}

// ---- Revisions and notifications ----

void CBrivoObj::BumpRevision()
{
    if (CMovieDocument* pDoc = GetDocObj())
    {
        m_objectId.BumpRevision();
        pDoc->DropCachedMediaOf(this, 0);
    }
}

void CBrivoObj::BumpContainerRevision()
{
    CBrivoObj* pContainer = nullptr;
    if (IsDocObj() || IsSprite())
    {
        pContainer = this;
    }
    else if (IsScene())
    {
        pContainer = GetDocObj();
    }
    else
    {
        pContainer = FindSpriteAncestor();
    }
    CMovieDocument* pDoc = GetDocObj();
    if (!pContainer)
    {
        pContainer = pDoc;
    }
    if (!pContainer)
    {
        return;
    }
    pContainer->m_objectId.BumpRevision();
    if (pDoc)
    {
        pDoc->DropCachedMediaOf(pContainer, 1);
    }
}

void CBrivoObj::MarkBeingDeleted()
{
    m_bBeingDeleted = true;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->MarkBeingDeleted();
    }
}

void CBrivoObj::OnAfterLoad()
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->OnAfterLoad();
    }
}

void CBrivoObj::OnChildrenChanged()
{
    if (!EnterGuard(gbChildrenChanged))
    {
        return;
    }
    Invalidate();
    OutlineTrees().RebuildNode(this);
    LeaveGuard(gbChildrenChanged);
}

void CBrivoObj::InvalidateView()
{
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->InvalidateDocumentView();
    }
}

// ---- Expanded state ----

void CBrivoObj::SetExpandedState(bool bExpanded)
{
    if (IsExpanded() == bExpanded)
    {
        return;
    }
    if (!bExpanded || CanShowChildren())
    {
        m_nExpanded = (bExpanded && CanShowChildren()) ? 1 : 0;
        OnExpandedChanged();
        m_nExpanded = (bExpanded && CanShowChildren()) ? 1 : 0;
    }
    OutlineTrees().OnExpandStateChanged(this);
}

void CBrivoObj::SetExpanded(bool bExpanded, bool bRecursive)
{
    if (IsExpanded() != bExpanded && (!bExpanded || CanShowChildren()))
    {
        SetExpandedState(bExpanded);
        OutlineTrees().OnExpandStateChanged(this);
    }
    if (bRecursive)
    {
        for (POSITION p = GetChildren().GetHeadPosition(); p;)
        {
            GetChildren().GetNext(p)->SetExpanded(bExpanded, bRecursive);
        }
    }
}

void CBrivoObj::OnExpandedChanged()
{
    if (!IsExpanded())
    {
        DeselectAll(true);
    }
    if (!IsRedrawSuppressed() && GetDocObj())
    {
        Invalidate();
    }
}
