// Containers at work: grouping the selected children into a group or movie clip, ungrouping, the
// Modify menu's per-child edits, inserting a new object, and picking children on the stage.
#include "SymbolObj.h"
#include "SymbolServices.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

// ---- Grouping ----

CSymbolObj* CSymbolObj::GroupSelectionInto(CSymbolObj* pGroup)
{
    if (!pGroup)
    {
        return nullptr;
    }
    SymbolRecalcScope scope(this);
    if (!HasSelection())
    {
        CBrivoObj::DeleteObject(pGroup);
        return nullptr;
    }
    std::vector<CBrivoObj*> aSelected;
    CollectSelectedChildren(aSelected);
    const size_t n = aSelected.size();
    CDoublePoint k(0, 0);
    if (n != 1)
    {
        CBrivoObj* pTimeline = FindTimelineContainer();
        const int nSaved = TimelineCurrentFrame(pTimeline);
        if (pTimeline)
        {
            SetTimelineCurrentFrame(pTimeline, -1);
        }
        k = GetSelectedChildrenBounds(0).GetCenter();
        if (pTimeline)
        {
            SetTimelineCurrentFrame(pTimeline, nSaved);
        }
        CMatrix3 m = pGroup->GetMatrix();
        m.SetTranslation(k);
        pGroup->SetMatrix(m);
    }
    pGroup->SetParent(this);
    const int nRememberedAnchor = pGroup->GetReferenceAnchor();
    pGroup->SetReferenceAnchor(0, true);
    ValidateAuxSelection();
    const bool bTimeline = IsScene() || IsSprite();
    bool bInserted = false;
    bool bMoved = false;
    for (CBrivoObj* pNode : aSelected)
    {
        CSymbolObj* pChild = AsSymbol(pNode);
        if (!pChild)
        {
            continue;
        }
        const POSITION pos = FindChildPosition(pChild);
        if (n == 1 && pChild->IsVisualObject())
        {
            k = pChild->GetLocalTranslation();
            CMatrix3 m = pGroup->GetLocalMatrix();
            m.SetTranslation(k);
            pGroup->SetLocalMatrix(m);
        }
        if (!bInserted)
        {
            InsertChildBefore(pos, pGroup);
            bInserted = true;
        }
        if (bTimeline)
        {
            for (POSITION e = pChild->m_effectList.GetChildren().GetHeadPosition(); e;)
            {
                CEffectObj* p = pChild->m_effectList.GetNextItem(e);
                p->SetStartPosition(p->GetStartPosition() - k, true);
                p->SetEndPosition(p->GetEndPosition() - k, true);
            }
        }
        else
        {
            pChild->DeleteAllEffects();
        }
        if (pChild->IsVisualObject())
        {
            pChild->SetLocalTranslation(pChild->GetLocalTranslation() - k);
        }
        if (CSceneObj* pScene = DynamicDowncast<CSceneObj>(this))
        {
            pScene->OnChildRemovedAtIndex(GetChildIndex(pos));
        }
        RemoveChildAt(pos);
        pGroup->AddChildTail(pChild);
        pGroup->BumpRevision();
        bMoved = true;
        if (n == 1)
        {
            pGroup->SetReferencePointRaw(pChild->GetReferencePoint());
            pGroup->SetReferenceAnchor(pChild->GetReferenceAnchor(), true);
            pGroup->StoreTransformOrigin(pChild->GetStoredTransformOrigin());
            pGroup->SetTransformAnchor(pChild->GetTransformAnchor());
        }
    }
    if (n != 1)
    {
        pGroup->SetReferenceAnchor(nRememberedAnchor, true);
    }
    if (bMoved && bInserted)
    {
        pGroup->SetExpanded(false, false);
        SelectOnlyChild(pGroup);
        pGroup->BumpRevision();
        return pGroup;
    }
    if (bInserted)
    {
        RemoveChildAt(FindChildPosition(pGroup));
    }
    pGroup->SetParent(nullptr);
    CBrivoObj::DeleteObject(pGroup);
    return nullptr;
}

CSymbolObj* CSymbolObj::GroupSelection()
{
    return GroupSelectionInto(new CSymbolObj(this));
}

CSymbolObj* CSymbolObj::GroupSelectionAsSprite()
{
    return GroupSelectionInto(new CSpriteObj(this, 1));
}

// ---- Ungrouping ----

bool CSymbolObj::Ungroup(CBrivoObj* pParent, POSITION pos)
{
    if (!pParent)
    {
        pParent = GetParent();
        pos = pParent ? pParent->FindChildPosition(this) : nullptr;
    }
    if (!pParent || !pos)
    {
        return false;
    }
    OutlineTrees().InvalidateAllTrees();
    CSymbolObj* pParentSymbol = AsSymbol(pParent);
    bool bSelected = false;
    if (HasChildren())
    {
        pParent->Invalidate();
        if (pParentSymbol)
        {
            pParentSymbol->m_bEffectSortFlag = true;
        }
        bSelected = pParent->IsChildSelected(this);
    }
    bool bMoved = false;
    while (HasChildren())
    {
        CBrivoObj* pNode = GetChildren().GetHead();
        if (CSymbolObj* c = AsSymbol(pNode))
        {
            for (POSITION e = c->m_effectList.GetChildren().GetHeadPosition(); e;)
            {
                CEffectObj* p = c->m_effectList.GetNextItem(e);
                p->SetStartMatrix(p->GetStartMatrix().Multiplied(m_localMatrix));
                p->SetEndMatrix(p->GetEndMatrix().Multiplied(m_localMatrix));
            }
            c->SetLocalMatrix(c->GetLocalMatrix().Multiplied(m_localMatrix));
            if (c->IsButtonState())
            {
                c->SetButtonState(0);
            }
        }
        SymbolRecalcScope scope(pParent);
        RemoveChildAt(GetChildren().GetHeadPosition());
        pParent->InsertChildBefore(pos, pNode);
        if (bSelected)
        {
            pParent->AddToSelection(pNode, false);
        }
        bMoved = true;
    }
    if (CSceneObj* pScene = DynamicDowncast<CSceneObj>(pParent))
    {
        pScene->OnChildRemovedAtIndex(pParent->GetChildIndex(pos));
    }
    pParent->RemoveChildAt(pos);
    pParent->Invalidate();
    if (pParentSymbol)
    {
        pParentSymbol->FixEffectOrder();
        pParentSymbol->m_bEffectSortFlag = false;
    }
    CBrivoObj::DeleteObject(this);
    return bMoved;
}

bool CBrivoObj::UngroupSelection(bool bSkipReadonly)
{
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    bool bAny = false;
    for (CBrivoObj* p : a)
    {
        CSymbolObj* s = AsSymbol(p);
        const POSITION pos = FindChildPosition(p);
        if (s && pos && !(bSkipReadonly && s->AreChildrenReadonly()))
        {
            bAny = s->Ungroup(this, pos) || bAny;
        }
    }
    return bAny;
}

namespace
{
template <typename F>
bool ForSelectedSymbols(CBrivoObj* pNode, bool bSkipReadonly, bool bStopAtSelf, F&& f)
{
    std::vector<CBrivoObj*> a;
    pNode->CollectSelectedChildren(a);
    bool bAll = true;
    for (CBrivoObj* p : a)
    {
        if (bStopAtSelf && p == pNode)
        {
            break;
        }
        CSymbolObj* s = AsSymbol(p);
        if (!s || (bSkipReadonly && s->AreChildrenReadonly()))
        {
            continue;
        }
        bAll = f(s) && bAll;
    }
    return bAll;
}
} // namespace

bool CBrivoObj::ConvertSelectionToButtons(int a, int b, bool bSkipReadonly)
{
    std::vector<CBrivoObj*> aNew;
    const bool bAll = ForSelectedSymbols(this, bSkipReadonly, false,
                                         [&aNew, a, b](CSymbolObj* s)
                                         {
                                             CSymbolObj* p = s->ConvertToButton(a != 0, b != 0);
                                             if (p)
                                             {
                                                 aNew.push_back(p);
                                             }
                                             return p != nullptr;
                                         });
    for (CBrivoObj* p : aNew)
    {
        AddToSelection(p, true);
    }
    return bAll;
}

bool CBrivoObj::BreakSelectionIntoLetters(bool bSkipReadonly)
{
    return ForSelectedSymbols(this, bSkipReadonly, true, [](CSymbolObj* s) { return s->BreakIntoLetters(); });
}

bool CBrivoObj::BreakSelectionIntoShapes(bool bSkipReadonly)
{
    return ForSelectedSymbols(this, bSkipReadonly, true, [](CSymbolObj* s) { return s->BreakIntoShapes(); });
}

bool CBrivoObj::BreakSelectionIntoPieces(const int* aValues9, bool bSkipReadonly)
{
    return ForSelectedSymbols(this, bSkipReadonly, true,
                              [this, aValues9](CSymbolObj* s)
                              { return s->BreakIntoPieces(aValues9, this, FindChildPosition(s)); });
}

// ---- Inserting and picking ----

void CSymbolObj::InsertObject(CSymbolObj* pObject, bool bSilent)
{
    if (!pObject)
    {
        return;
    }
    if (!bSilent)
    {
        AnnounceChange(QStringLiteral("Insert ") + pObject->GetInstanceName(), false, 0);
    }
    CDoublePoint position = StageToLocal(nullptr);
    if (pObject->IsButton() || pObject->IsSprite() || pObject->IsGroup())
    {
        const CDoublePoint c = pObject->GetBounds(0, true, false).GetCenter();
        const CDoublePoint a = pObject->GetReferenceAnchorPoint();
        CMatrix3 linear = pObject->GetLocalMatrix();
        linear.SetTranslation(CDoublePoint(0, 0));
        position += linear.TransformPoint(a - c);
    }
    pObject->SetLocalTranslation(position);
    pObject->ResetSelectionList();
    AddChildHead(pObject);
    SelectOnlyChild(pObject);
    RefreshTransform();
}

CBrivoObj* CSymbolObj::FindChildAtPoint(int nFlags, const CDoublePoint& pt)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = GetChildren().GetNext(pos);
        if (p == this)
        {
            break;
        }
        CSymbolObj* s = AsSymbol(p);
        if (!s || !s->IsVisualObject() || s->IsLockedInLayout() || s->IsInvisibleAtPreviewFrame())
        {
            continue;
        }
        if (AreChildrenConcealed() && !s->IsExposedAsChild() && !s->HasExposedChild())
        {
            continue;
        }
        if (s->HitTest(nFlags, pt, true))
        {
            return s;
        }
    }
    return nullptr;
}

int CSymbolObj::SelectChildrenInRect(const CDoubleRect& rc, bool bInside, unsigned nFlags, int)
{
    std::vector<CBrivoObj*> aFound;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* s = AsSymbol(GetChildren().GetNext(pos));
        if (!s || !s->IsVisualObject() || s->IsLockedInLayout() || s->IsInvisibleAtPreviewFrame())
        {
            continue;
        }
        if (AreChildrenConcealed() && !s->IsExposedAsChild() && !s->HasExposedChild())
        {
            continue;
        }
        const CDoubleRect b = s->GetStageBounds(0, false, false);
        if (bInside ? (b & rc) == b : b.Intersects(rc))
        {
            aFound.push_back(s);
        }
    }
    if (!aFound.empty())
    {
        SelectObjects(aFound, (nFlags & 1) != 0, (nFlags & 2) != 0);
    }
    else if (!(nFlags & 4))
    {
        ResetSelection();
    }
    return int(aFound.size());
}

bool CSymbolObj::ImportPlacedCharacters(CDisplayList*, CSwfImportContext*, int, int)
{
    // Placed characters of an imported movie become objects through the SWF import, which is not
    // part of the object model; without it nothing is added.
    if (HasChildren())
    {
        OnTransformChanged();
        return true;
    }
    return false;
}

bool CSymbolObj::ImportScenesAsSprites(CMovieDocument* pMovie)
{
    if (!pMovie)
    {
        return false;
    }
    std::vector<CSceneObj*> aScenes;
    for (POSITION pos = pMovie->GetChildren().GetHeadPosition(); pos;)
    {
        if (CSceneObj* p = DynamicDowncast<CSceneObj>(pMovie->GetChildren().GetNext(pos)))
        {
            aScenes.push_back(p);
        }
    }
    if (aScenes.size() == 1 && IsSprite())
    {
        bool bEffects = false;
        for (POSITION pos = aScenes[0]->GetChildren().GetHeadPosition(); pos && !bEffects;)
        {
            CSymbolObj* s = AsSymbol(aScenes[0]->GetChildren().GetNext(pos));
            bEffects = s && s->HasEffects();
        }
        if (!bEffects)
        {
            return static_cast<CSceneObj*>(this)->TakeContentsFrom(aScenes[0]);
        }
    }
    int f = 0;
    for (size_t i = 0; i < aScenes.size(); ++i)
    {
        CSceneObj* pScene = aScenes[i];
        auto* pSprite = new CSpriteObj(this, 1);
        pSprite->SetName(pScene->GetPathName());
        pSprite->SetStopAtEnd(true);
        if (!pSprite->TakeContentsFrom(pScene))
        {
            pSprite->SetParent(nullptr);
            CBrivoObj::DeleteObject(pSprite);
            continue;
        }
        AddChildHead(pSprite);
        if (IsSprite())
        {
            pSprite->AddPlaceEffect(f, pSprite->GetLocalMatrix(), CColorTransform(), false);
            f += pScene->GetUsedFrameCount();
            if (!pScene->IsBackground() && i + 1 < aScenes.size())
            {
                pSprite->AddHideEffect(f, false);
            }
        }
    }
    if (HasChildren())
    {
        OnTransformChanged();
        return true;
    }
    return false;
}

void CSymbolObj::AddCopyToLibrary(const QString& strName, bool bFlag)
{
    CMovieDocument* pDoc = GetDocObj();
    CSymbolObj* pCopy = pDoc ? CloneByArchive() : nullptr;
    if (!pCopy)
    {
        return;
    }
    pCopy->SetName(strName);
    pCopy->SetParent(nullptr);
    if (SymbolDocumentCommands().AddSymbolToLibrary(pDoc, pCopy, bFlag) != pCopy)
    {
        CBrivoObj::DeleteObject(pCopy);
    }
}
