// What one undo state holds: the object a change was about to modify (reached by its path of child
// indices from the movie root) or the whole movie, then the index of the movie's media cache.
#include "StateList.h"
#include "document/DocumentOwner.h"
#include "foundation/Archive.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"

namespace
{
// Follows a path of child indices from the root; stops at the first index that names no child.
std::vector<CBrivoObj*> FollowPath(CBrivoObj* pRoot, const std::vector<int>& aPath)
{
    std::vector<CBrivoObj*> aChain;
    CBrivoObj* p = pRoot;
    for (int nIndex : aPath)
    {
        const CObjectList& children = p->GetChildren();
        const int nCount = children.GetCount();
        if (nIndex < 0 || nIndex >= nCount)
        {
            break;
        }
        // A long child list is walked from its nearer end.
        POSITION pos = nullptr;
        if (nIndex <= nCount / 2)
        {
            pos = children.FindIndex(nIndex);
        }
        else
        {
            pos = children.GetTailPosition();
            for (int i = nCount - 1; i > nIndex; --i)
            {
                pos = CObjectList::PrevOf(pos);
            }
        }
        p = children.GetAt(pos);
        aChain.push_back(p);
    }
    return aChain;
}

// After a restore, each node on the path that has a selection selects the next node of the path.
void ReselectAlongPath(CBrivoObj* pRoot, const std::vector<CBrivoObj*>& aChain)
{
    CBrivoObj* pParent = pRoot;
    for (CBrivoObj* p : aChain)
    {
        if (pParent->HasSelection() && !pParent->IsChildSelected(p))
        {
            pParent->SelectOnlyChild(p);
        }
        pParent = p;
    }
}

// The points of the objects a state is about to replace leave the selection: the records read back
// rejoin it as they were stored, and the replaced ones (whose objects may outlive the read, waiting to
// be deleted) must not stay picked beside them.
void DeselectPointsWithin(CDocObj* pDoc, const CBrivoObj* pObject)
{
    CPointSelection& selection = pDoc->GetSelectedVertices();
    const std::vector<CShapeRecord*> aRecords(selection.GetRecords().begin(), selection.GetRecords().end());
    for (CShapeRecord* pRecord : aRecords)
    {
        const CShapeCore* pShape = pRecord->GetShape();
        const CBrivoObj* p = pShape ? pShape->GetOwnerObject() : nullptr;
        while (p && p != pObject)
        {
            p = p->GetParent();
        }
        if (!pObject || p)
        {
            selection.Deselect(pRecord);
        }
    }
}
} // namespace

void CStateList::SerializeStateContent(CMemFilePointerAndIndexPosition& state, CArchive& ar)
{
    CDocObj* pDoc = m_pOwner->GetDocObj();
    if (ar.IsStoring())
    {
        state.m_bDirectEditing = pDoc->IsDirectEditing();
    }
    else if (pDoc->IsDirectEditing() != state.m_bDirectEditing)
    {
        if (pDoc->IsDirectEditing() && !state.m_bDirectEditing)
        {
            CompactTail();
        }
        pDoc->SetDirectEditing(state.m_bDirectEditing);
    }
    std::vector<CBrivoObj*> aChain;
    if (!state.m_bWholeMovie)
    {
        aChain = FollowPath(pDoc, state.m_aPath);
        if (aChain.empty())
        {
            state.m_aPath.clear();
        }
    }
    if (aChain.empty())
    {
        if (ar.IsLoading())
        {
            DeselectPointsWithin(pDoc, nullptr);
        }
        m_pOwner->SerializeWholeMovieState(ar, state.m_bWholeMovie);
        pDoc->SerializeMediaCache(ar);
        return;
    }
    CBrivoObj* pObject = aChain.back();
    // What the stored content refers to stays alive until the state is stored again: reading it
    // (undo, then redo) looks the same images up by their handles.
    std::vector<std::shared_ptr<const void>> aKeptBefore = std::move(state.m_context.m_aKeepAlive);
    state.m_context = SSnapshotContext();
    state.m_context.m_nKind = state.m_nKind;
    if (ar.IsLoading())
    {
        state.m_context.m_aKeepAlive = std::move(aKeptBefore);
    }
    pDoc->SetSnapshotContext(&state.m_context);
    if (ar.IsStoring())
    {
        pObject->Serialize(ar);
        pDoc->SerializeMediaCache(ar);
        return;
    }
    if (CBrivoObj* pParent = pObject->GetParent())
    {
        pParent->SelectOnlyChild(pObject);
    }
    DeselectPointsWithin(pDoc, pObject);
    pObject->Serialize(ar);
    pObject->OnLoaded();
    pObject->Invalidate();
    pObject->RefreshComponent();
    ReselectAlongPath(pDoc, aChain);
    pDoc->SerializeMediaCache(ar);
}
