// What happens to a symbol when the library item it is an instance of changes or goes away.
#include "SymbolObj.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/MovieDocument.h"

namespace
{
QString LinkNameOf(CBrivoObj* p)
{
    return AsSymbol(p) ? p->GetLibraryItemName() : QString();
}
} // namespace

CBrivoObj* CSymbolObj::RegisterInstance(CBrivoObj* pOldItem, CBrivoObj* pNewItem)
{
    if (IsBeingDeleted() || IsDeletingContents())
    {
        return this;
    }
    CMovieDocument* pDoc = GetDocObj();
    // A copy being written unlinks and relinks its instances only for the time of the writing: the
    // movie itself must stay as it is.
    if (pDoc && pDoc->IsCopyingObjects())
    {
        return CBrivoObj::RegisterInstance(pOldItem, pNewItem);
    }
    if (CSymbolObj* pNew = AsSymbol(pNewItem))
    {
        return BecomeInstanceOf(pOldItem, pNew);
    }
    CBrivoObj* pParent = GetParent();
    const POSITION pos = pParent ? pParent->FindChildPosition(this) : nullptr;
    if (!pOldItem || !pos || !pDoc || !pDoc->GetContentList() || pDoc->IsBeingDeleted())
    {
        return CBrivoObj::RegisterInstance(pOldItem, pNewItem);
    }
    const QString strOldLink = LinkNameOf(pOldItem);
    if (!strOldLink.isEmpty())
    {
        // The instance follows the link of its old item.
        const QString strOwnLink = GetLibraryItemName();
        if (GetName() == strOwnLink)
        {
            SetName(QString());
        }
        if (strOwnLink != strOldLink)
        {
            return SetLibraryItemName(strOldLink);
        }
        return CBrivoObj::RegisterInstance(pOldItem, pNewItem);
    }
    return BecomeCopyOf(AsSymbol(pOldItem), pos);
}

CBrivoObj* CSymbolObj::BecomeInstanceOf(CBrivoObj* pOldItem, CSymbolObj* pNew)
{
    if (pNew == this)
    {
        ForgetLibraryLink();
        return this;
    }
    if (IsSprite())
    {
        SetReferenceAnchor(pNew->GetReferenceAnchor(), false);
        SetReferencePosition(pNew->GetReferencePoint(), false);
        if (HasChildren())
        {
            // An instance clip shows the item's content and holds none of its own.
            Invalidate();
            ResetSelectionList();
            DestroyChildren();
        }
        SetScriptText(QString(), false);
        SetExpandedState(false);
    }
    return CBrivoObj::RegisterInstance(pOldItem, pNew);
}

CBrivoObj* CSymbolObj::BecomeCopyOf(CSymbolObj* pOldItem, POSITION pos)
{
    if (!pOldItem || pOldItem->IsBeingDeleted() || pOldItem->IsDeletingContents())
    {
        // An item already being taken apart has no content left to copy.
        return CBrivoObj::RegisterInstance(pOldItem, nullptr);
    }
    CSymbolObj* pCopy = pOldItem->CloneByArchive(); // a failing copy throws before the tree changes
    if (!pCopy)
    {
        return CBrivoObj::RegisterInstance(pOldItem, nullptr);
    }
    pCopy->CopyLayoutAndProtection(*this);
    const QString strName = GetName();
    GetParent()->ReplaceChildAt(pos, pCopy);
    pCopy->SetLocalMatrix(GetLocalMatrix());
    pCopy->CSimpleSymbolObj::SetColorTransform(CSimpleSymbolObj::GetColorTransform());
    pCopy->GetEffectList().ReplaceChildrenFrom(&GetEffectList());
    pCopy->SetName(strName);
    pCopy->CloseForEditing();
    CKVBrivoObjObject::HandOver(*this, *pCopy); // scripts holding the instance reach the copy
    CBrivoObj::RegisterInstance(pOldItem, nullptr);
    CBrivoObj::DeleteObject(this);
    return pCopy;
}
