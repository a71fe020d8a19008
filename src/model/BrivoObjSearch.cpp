// Descendant searches, subtree queries and copies of children through memory archives.
#include "BrivoObj.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/MovieDocument.h"

namespace
{
// Grows with the largest copy made so far, so that copies of large trees allocate in few steps.
uint64_t s_nCopyGrowSize = 1024;

void NoteCopySize(const CMemFile& file)
{
    while (s_nCopyGrowSize < file.GetLength() / 2)
    {
        s_nCopyGrowSize *= 2;
    }
}

template <typename FnQuery>
bool AnyChild(const CObjectList& children, FnQuery&& fn)
{
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        if (fn(children.GetNext(p)))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool CBrivoObj::ContainsButton() const
{
    if (!IsSymbol())
    {
        return false;
    }
    if (IsButton())
    {
        return true;
    }
    return !IsText() && AnyChild(GetChildren(), [](CBrivoObj* c) { return c->ContainsButton(); });
}

bool CBrivoObj::HasChildScript(bool bAsk)
{
    return bAsk && AnyChild(GetChildren(), [](CBrivoObj* c) { return c->HasChildScript(true); });
}

void CBrivoObj::RenameReferences(const QString& strOld, const QString& strNew)
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->RenameReferences(strOld, strNew);
    }
}

void CBrivoObj::OnLoaded()
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->OnLoaded();
    }
}

void CBrivoObj::OnLoaded2()
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->OnLoaded2();
    }
}

CBrivoObj* CBrivoObj::FindByName(const QString& strName, const CRuntimeClass* pClass)
{
    return FindDescendant(strName, true, pClass, false);
}

CBrivoObj* CBrivoObj::FindDescendant(const QString& strName, bool bRecursive, const CRuntimeClass* pClass,
                                     bool bIncludeInstances)
{
    if (HasLibraryItemName() || IsText())
    {
        return nullptr;
    }
    // One level wide first, then depth first child by child.
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* c = GetChildren().GetNext(p);
        if (c->CanBeLibraryItem() && c->GetName() == strName && (!pClass || c->IsKindOf(pClass)) &&
            (bIncludeInstances || !c->HasLibraryItemName()))
        {
            return c;
        }
    }
    if (bRecursive)
    {
        for (POSITION p = GetChildren().GetHeadPosition(); p;)
        {
            if (CBrivoObj* pFound =
                    GetChildren().GetNext(p)->FindDescendant(strName, true, pClass, bIncludeInstances))
            {
                return pFound;
            }
        }
    }
    return nullptr;
}

CBrivoObj* CBrivoObj::FindDescendantOfClass(const CRuntimeClass* pClass)
{
    if (IsKindOf(pClass))
    {
        return this;
    }
    if (HasLibraryItemName())
    {
        return nullptr;
    }
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        if (CBrivoObj* pFound = GetChildren().GetNext(p)->FindDescendantOfClass(pClass))
        {
            return pFound;
        }
    }
    return nullptr;
}

bool CBrivoObj::CanDeleteChildren() const
{
    return !AnyChild(GetChildren(), [](CBrivoObj* c) { return !c->CanDeleteChildren(); });
}

bool CBrivoObj::HasExposedChild() const
{
    return AnyChild(GetChildren(),
                    [](CBrivoObj* c) {
                        return c->IsExposedAsChild() || (!c->AreChildrenConcealed() && c->HasExposedChild());
                    });
}

CBrivoObj* CBrivoObj::GetConcealingAncestor()
{
    CBrivoObj* s = this;
    while (s)
    {
        if (s->AreChildrenConcealed())
        {
            return s;
        }
        if (s->IsExposedAsChild())
        {
            // An exposed node escapes exactly one concealing level.
            CBrivoObj* x = s->GetParent() ? s->GetParent()->GetConcealingAncestor() : nullptr;
            if (!x)
            {
                return nullptr;
            }
            s = x->GetParent();
        }
        else
        {
            s = s->GetParent();
        }
    }
    return nullptr;
}

bool CBrivoObj::IsReadonlyRelativeTo(const CBrivoObj* pOther)
{
    const bool bDefault = !(pOther && IsAncestorOrSelf(pOther));
    for (CBrivoObj* s = this; s; s = s->GetParentSymbol())
    {
        if (s == pOther)
        {
            return false;
        }
        if (s == this && !GetExcluded() && IsExcluded())
        {
            return true;
        }
    }
    return bDefault;
}

bool CBrivoObj::IsScriptReadonly() const
{
    return GetReadonlyScript() || IsScriptConcealed() || HasLibraryItemName();
}

bool CBrivoObj::AreChildrenReadonly() const
{
    return GetReadonlyChildren() || AreChildrenConcealed() || HasLibraryItemName();
}

bool CBrivoObj::IsLibraryItem() const
{
    return m_pParent && m_pParent->IsContentList();
}

bool CBrivoObj::IsSingleChildWrapper() const
{
    return GetChildCount() == 1 && !HasComponentDefinition();
}

void CBrivoObj::ReparentChildren(CBrivoObj* pNewParent)
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->SetParent(pNewParent);
    }
}

void CBrivoObj::ReplaceChildrenFrom(CBrivoObj* pSource)
{
    if (!pSource || pSource == this)
    {
        return;
    }
    CMovieDocument* pDoc = GetDocObj();
    bool bPairwise = GetChildCount() == pSource->GetChildCount();
    for (POSITION p = GetChildren().GetHeadPosition(), q = pSource->GetChildren().GetHeadPosition();
         bPairwise && p;)
    {
        bPairwise = GetChildren().GetNext(p)->GetRuntimeClass() ==
                    pSource->GetChildren().GetNext(q)->GetRuntimeClass();
    }
    if (bPairwise)
    {
        // Same classes at every position: the children keep their identity and take the state.
        for (POSITION p = GetChildren().GetHeadPosition(), q = pSource->GetChildren().GetHeadPosition(); p;)
        {
            CBrivoObj* t = GetChildren().GetNext(p);
            CBrivoObj* s = pSource->GetChildren().GetNext(q);
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                SetArchiveDocument(ar, pDoc);
                s->Serialize(ar);
                ar.Close();
            }
            NoteCopySize(file);
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load);
            SetArchiveDocument(ar, pDoc);
            t->Serialize(ar);
        }
    }
    else
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            SetArchiveDocument(ar, pDoc);
            ar.WriteCount(static_cast<uint64_t>(pSource->GetChildCount()));
            for (POSITION q = pSource->GetChildren().GetHeadPosition(); q;)
            {
                ar.WriteObject(pSource->GetChildren().GetNext(q));
            }
            ar.Close();
        }
        NoteCopySize(file);
        DeleteAllChildren();
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        SetArchiveDocument(ar, pDoc);
        const uint64_t nCount = ar.ReadCount(1);
        for (uint64_t i = 0; i < nCount; ++i)
        {
            if (auto* pChild = DynamicDowncast<CBrivoObj>(ar.ReadObject(RUNTIME_CLASS(CBrivoObj))))
            {
                GetChildren().AddTail(pChild);
                pChild->SetParent(this);
            }
        }
        ReparentChildren(this);
    }
    if (pDoc)
    {
        pDoc->ClearTransferTables();
    }
    PruneChildSelections();
    OnChildrenChanged();
}
