// Copying, comparing, resetting and taking apart nodes, and setting library links.
#include "BrivoObj.h"
#include "RecalcScope.h"
#include "authoring/runtime/KVObjectBase.h"
#include "foundation/ScriptNames.h"
#include "model/MovieDocument.h"

namespace
{
// Chains of library links longer than this are cycles.
constexpr int kMaxLinkDepth = 512;
} // namespace

void CBrivoObj::CopyFrom(const CBrivoObj& source)
{
    if (&source == this)
    {
        return;
    }
    Reset(false);
    OnBeforeCopy();
    SetNameRaw(source.GetName());
    m_nExpanded = source.m_nExpanded;
    SetLibraryItemName(source.LinkName());
    if (source.m_pRare)
    {
        const SRareRecord& from = *source.m_pRare;
        SRareRecord& rare = EditRare();
        rare.strParameterChanged = from.strParameterChanged;
        rare.pParameterLastValue =
            from.pParameterLastValue ? std::make_unique<CKVValue>(*from.pParameterLastValue) : nullptr;
        rare.strSourceFileName = from.strSourceFileName;
        rare.strSourceFolder = from.strSourceFolder;
        rare.nSourceFolderKind = from.nSourceFolderKind;
    }
    else
    {
        m_pRare.reset();
    }
    // The fourteen scripts and the eighteen arrays.
    if (source.m_pComponent)
    {
        m_pComponent = std::make_unique<CComponentDefinition>(*source.m_pComponent);
    }
    else
    {
        m_pComponent.reset();
    }
    m_bComponentScriptFailed = false;
    if (source.HasComponentValues())
    {
        GetComponentScope().Get()->AssignFrom(source.m_componentScope.Get());
    }
    else
    {
        m_componentScope.Reset();
    }
}

bool CBrivoObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    if (!pOther || GetRuntimeClass() != pOther->GetRuntimeClass() || GetName() != pOther->GetName() ||
        LinkName() != pOther->LinkName())
    {
        return false;
    }
    const SRareRecord& rare = Rare();
    const SRareRecord& other = pOther->Rare();
    if (rare.strSourceFileName != other.strSourceFileName || rare.strSourceFolder != other.strSourceFolder ||
        rare.nSourceFolderKind != other.nSourceFolderKind ||
        !GetComponentDefinition().IsEqualForComparison(pOther->GetComponentDefinition()))
    {
        return false;
    }
    if (m_componentScope.Get() != pOther->m_componentScope.Get())
    {
        const bool bMine = HasComponentValues();
        const bool bTheirs = pOther->HasComponentValues();
        if (bMine != bTheirs)
        {
            return false;
        }
        if (bMine && !m_componentScope.Get()->IsEqual(pOther->m_componentScope.Get()))
        {
            return false;
        }
    }
    if (GetChildCount() != pOther->GetChildCount())
    {
        return false;
    }
    POSITION posOther = pOther->GetChildren().GetHeadPosition();
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        const CBrivoObj* pMine = GetChildren().GetNext(p);
        if (!pMine->IsEqual(pOther->GetChildren().GetNext(posOther)))
        {
            return false;
        }
    }
    return true;
}

void CBrivoObj::Reset(bool bReleaseScriptObjects)
{
    ResetContents(bReleaseScriptObjects);
}

void CBrivoObj::ResetWith(bool bReleaseScriptObjects, bool)
{
    Reset(bReleaseScriptObjects);
}

void CBrivoObj::ResetContents(bool bReleaseScriptObjects)
{
    ResetSelectionList();
    DestroyChildren();
    // The link is cleared directly; the item's list keeps the node until it goes or re-registers.
    ForgetLibraryLink();
    m_cachedPosition = nullptr;
    m_pCachedDocObj = nullptr;
    m_nExpanded = 1;
    m_pRare.reset();
    ResetComponentDefinition();
    if (bReleaseScriptObjects)
    {
        // A wrapper that scripts still hold must never reach this node once it lets go of it.
        DetachScriptObject();
        m_scriptObject.Reset();
        m_componentScope.Reset();
    }
}

void CBrivoObj::DeleteContents()
{
    if (m_bContentsDeleted)
    {
        return;
    }
    m_bContentsDeleted = true;
    RemoveKey();
    // An object whose parent is being deleted was marked with its whole tree already: marking again at
    // every level of the recursion below would walk deep trees once per level.
    if (!m_bBeingDeleted)
    {
        MarkBeingDeleted();
    }
    m_bDeletingContents = true;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->DeleteContents();
    }
    m_nCachedIconId = 0;
    while (!GetInstances().IsEmpty())
    {
        CBrivoObj* pInstance = m_pLink->instances.RemoveHead();
        pInstance->m_pLink->pInstanceOf = nullptr;
        if (pInstance->m_bBeingDeleted || pInstance->m_bDeletingContents)
        {
            pInstance->ForgetLibraryLink();
        }
        else
        {
            pInstance->m_pLink->pItem = nullptr; // this item is going: no unregistering from it
            pInstance->SetLibraryItemName(QString());
        }
    }
    if (HasLibraryItemName() || LinkedItem())
    {
        CBrivoObj* pItem = LinkedItem() ? LinkedItem() : GetLibraryItem();
        ForgetLibraryLink();
        if (pItem)
        {
            pItem->RemoveInstance(this);
        }
    }
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->OnNodeContentsDeleted(this);
    }
    ResetSelectionList();
    DestroyChildren();
}

// ---- Library links ----

CBrivoObj* CBrivoObj::SetLibraryItemName(const QString& strNameIn)
{
    const QString strName = MakeValidVariableNameOrEmpty(strNameIn);
    CBrivoObj* pOld = GetLibraryItem();
    SetLinkedItem(nullptr);
    CBrivoObj* r = nullptr;
    if (!strName.isEmpty() && GetDocObj())
    {
        r = FindLibraryItemByName(strName);
        if (r && r->IsAncestorOrSelf(this))
        {
            r = nullptr; // a node never links to itself or to one of its ancestors
        }
    }
    if (strName != LinkName())
    {
        if (!strName.isEmpty() && !r)
        {
            // Unknown name: the stored name stays and is resolved again on the next look-up.
            return this;
        }
        EditLink().strItemName = strName;
    }
    CRecalcScope scope(GetParentSymbol());
    SetLinkedItem(r);
    if (!m_bBeingDeleted && !m_bDeletingContents && r != pOld)
    {
        return RegisterInstance(pOld, r);
    }
    if (r != pOld && pOld)
    {
        pOld->RemoveInstance(this);
    }
    return this;
}

CBrivoObj* CBrivoObj::ResolveLibraryItem(int nDepth)
{
    CBrivoObj* pItem = GetLibraryItem();
    if (!pItem)
    {
        return nullptr;
    }
    if (!pItem->HasLibraryItemName())
    {
        return pItem;
    }
    if (pItem == this || nDepth > kMaxLinkDepth)
    {
        return nullptr;
    }
    if (CBrivoObj* r = pItem->ResolveLibraryItem(nDepth + 1))
    {
        return r;
    }
    return pItem->HasLibraryItemName() ? nullptr : pItem;
}

bool CBrivoObj::IsExcluded()
{
    // The walk follows library links; a cycle of links ends at the same bound as ResolveLibraryItem.
    CBrivoObj* p = this;
    for (int nDepth = 0; p && nDepth <= kMaxLinkDepth; ++nDepth)
    {
        if (p->GetExcluded())
        {
            return true;
        }
        p = p->GetLibraryItem();
    }
    return false;
}
