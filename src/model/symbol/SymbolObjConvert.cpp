// Turning a placed symbol into a movie clip or a button that wraps it, grouping a selection as a
// button, and turning a symbol into an instance of a new library item.
#include "SymbolObj.h"
#include "SymbolServices.h"
#include "model/EffectObj.h"
#include "model/ModelServices.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
// The script moves from one object to another.
void MoveScript(CSymbolObj* pFrom, CSymbolObj* pTo)
{
    pTo->SetScriptText(pFrom->GetScriptText(), true);
    pFrom->SetScriptText(QString(), false);
}

// The new wrapper takes the symbol's placement and effects; the symbol keeps the identity.
void TakePlacement(CSymbolObj* pWrapper, CSymbolObj* pSymbol)
{
    pWrapper->SetLocalMatrix(pSymbol->GetLocalMatrix());
    pWrapper->CSimpleSymbolObj::SetColorTransform(pSymbol->CSimpleSymbolObj::GetColorTransform());
    pWrapper->GetEffectList().ReplaceChildrenFrom(&pSymbol->GetEffectList());
    pSymbol->DeleteAllEffects();
    pSymbol->SetLocalMatrix(CMatrix3());
    pSymbol->CSimpleSymbolObj::SetColorTransform(CColorTransform());
}

} // namespace

CSpriteObj* WrapInSprite(CSymbolObj* pSymbol, bool bKeepEffectsInside, bool bKeepScript,
                         bool bOnlyWithEffects, bool bAdopt)
{
    if (bOnlyWithEffects && !pSymbol->HasEffects())
    {
        return nullptr;
    }
    // The symbol's points in the clip's coordinates. When the effects stay inside, the symbol keeps
    // its turn, scale and skew inside a clip that takes only its place; otherwise the clip takes the
    // whole placement, and the symbol's own coordinates are the clip's.
    CMatrix3 l;
    if (bKeepEffectsInside)
    {
        l = pSymbol->GetLocalMatrix();
        l.SetTranslation(CDoublePoint(0, 0));
    }
    CBrivoObj* pParent = pSymbol->GetParent();
    const POSITION pos = pParent ? pParent->FindChildPosition(pSymbol) : nullptr;
    auto* s = new CSpriteObj(pParent, 0);
    s->SetTransformAnchor(pSymbol->GetTransformAnchor());
    s->StoreTransformOrigin(l.TransformPoint(pSymbol->GetStoredTransformOrigin()));
    s->SetName(pSymbol->GetPathName());
    if (pParent && pos)
    {
        pParent->ReplaceChildAt(pos, s);
    }
    if (bAdopt)
    {
        s->AddChildTail(pSymbol);
    }
    if (bKeepEffectsInside)
    {
        s->SetStopAtEnd(true);
        const CDoublePoint t = pSymbol->GetLocalTranslation();
        s->SetLocalTranslation(t);
        for (POSITION e = pSymbol->GetEffectList().GetChildren().GetHeadPosition(); e;)
        {
            CEffectObj* p = pSymbol->GetEffectList().GetNextItem(e);
            p->SetStartPosition(p->GetStartPosition() - t, true);
            p->SetEndPosition(p->GetEndPosition() - t, true);
        }
        pSymbol->SetLocalTranslation(CDoublePoint(0, 0));
        // The placement cached for the current frame came from the effects before they moved.
        pSymbol->InvalidateCachedFramesUpward();
    }
    else
    {
        TakePlacement(s, pSymbol);
    }
    if (!bKeepScript)
    {
        MoveScript(pSymbol, s);
    }
    s->ResetPassStamp();
    s->SetReferencePointRaw(l.TransformPoint(pSymbol->GetReferencePoint()));
    if (bAdopt)
    {
        s->SetReferenceAnchor(pSymbol->GetReferenceAnchor(), false);
    }
    else
    {
        // The clip holds nothing yet: setting the code through the anchor rules would place it by
        // the stand-in box of an empty clip and move it off the symbol's place (a text, anchored at
        // its top-left corner, by half that box).
        s->SetReferenceAnchorRaw(pSymbol->GetReferenceAnchor());
    }
    OutlineTrees().InvalidateAllTreesExceptOutline();
    if (bAdopt)
    {
        s->OnTransformChanged();
        s->SetReferenceAnchor(0, true);
        s->SetTransformAnchor(0);
    }
    return s;
}

CSymbolObj* CSymbolObj::ConvertToButton(bool bKeepEffectsInside, bool bKeepScript)
{
    OutlineTrees().InvalidateAllTreesExceptOutline();
    CSymbolScriptLock lock(this);
    CBrivoObj* pParent = GetParent();
    const POSITION pos = pParent ? pParent->FindChildPosition(this) : nullptr;
    if (!pParent || !pos)
    {
        return nullptr; // a button needs the place of the symbol in its parent
    }
    const CDoublePoint t = GetLocalTranslation();
    auto* b = new CButtonObj(pParent);
    CSymbolScriptLock lockButton(b);
    b->SetNameRaw(GetName());
    b->SetTargetable(IsTargetable());
    b->SetAutoOverState(true);
    b->SetAutoDownState(true);
    b->SetAutoHitState(true);
    b->CreateDefaultStates();
    CSymbolObj* pHit = b->GetStateChild(CButtonObj::STATE_HIT);
    const bool bShape = IsShape();
    // The button takes the symbol's place first, so that the wrapping below happens outside the
    // parent's children.
    pParent->ReplaceChildAt(pos, b);
    SetParent(pParent);
    if (bKeepEffectsInside)
    {
        b->SetLocalTranslation(t);
    }
    else
    {
        TakePlacement(b, this);
    }
    if (!bKeepScript)
    {
        MoveScript(this, b);
    }
    CSymbolObj* w = this;
    if (HasEffects())
    {
        w = WrapInSprite(this, true, true, true, false);
        w->AddChildTail(this);
        // A plain clip keeps no anchor on a corner or side of its box: its reference point stays an
        // absolute point (code 0), as SetReferenceAnchor leaves it.
        const int nCode = w->GetStoredReferenceAnchor();
        if (nCode >= 1 && nCode <= 9)
        {
            w->SetReferenceAnchorRaw(0);
        }
    }
    for (POSITION p = b->GetChildren().GetHeadPosition(); p;)
    {
        CSymbolObj* c = AsSymbol(b->GetChildren().GetNext(p));
        if (!c || c == pHit)
        {
            continue;
        }
        c->SetReferenceAnchor(0, true);
        w->SetLocalTranslation(CDoublePoint(0, 0));
        w->SetParent(nullptr);
        c->AddChildTail(w);
        c->SetReferencePointRaw(w->GetReferencePoint());
        c->SetReferenceAnchor(w->GetReferenceAnchor(), false);
        c->StoreTransformOrigin(w->GetStoredTransformOrigin());
        c->SetTransformAnchor(w->GetTransformAnchor());
        c->ResetPassStamp();
        c->OnTransformChanged();
    }
    b->DeleteNonMouseEvents();
    b->ConvertButtonsToSymbols();
    b->SetUseBoundingBox(!bShape);
    b->SetExpanded(false, false);
    CMatrix3 m = w->GetLocalMatrix();
    m.SetTranslation(CDoublePoint(0, 0));
    b->SetReferencePointRaw(m.TransformPoint(w->GetReferencePoint()));
    b->SetReferenceAnchor(w->GetReferenceAnchor(), false);
    b->StoreTransformOrigin(m.TransformPoint(w->GetStoredTransformOrigin()));
    b->SetTransformAnchor(w->GetTransformAnchor());
    b->ResetPassStamp();
    return b;
}

CSpriteObj* CSymbolObj::ConvertToSprite(bool bKeepEffectsInside, bool bKeepScript)
{
    // Without a place in a parent the new clip would belong to no tree and hold the symbol away.
    if (!GetParent() || !GetParent()->FindChildPosition(this))
    {
        return nullptr;
    }
    return WrapInSprite(this, bKeepEffectsInside, bKeepScript, false, true);
}

bool CSymbolObj::ConvertSelectionToSprites(bool bKeepEffectsInside, bool bKeepScript, bool bOnlyWithEffects,
                                           bool bSkipReadonly)
{
    std::vector<CBrivoObj*> a;
    CollectSelectedChildren(a);
    ResetSelection();
    std::vector<CBrivoObj*> aResults;
    bool bAll = true;
    for (CBrivoObj* p : a)
    {
        CSymbolObj* s = AsSymbol(p);
        if (!s || (bSkipReadonly && s->AreChildrenReadonly()))
        {
            continue;
        }
        if (bOnlyWithEffects && !s->HasEffects())
        {
            aResults.push_back(s); // left as it is, and still selected afterwards
            continue;
        }
        CSpriteObj* pSprite = WrapInSprite(s, bKeepEffectsInside, bKeepScript, bOnlyWithEffects, true);
        if (pSprite)
        {
            aResults.push_back(pSprite);
        }
        bAll = bAll && pSprite;
    }
    ResetSelection();
    for (CBrivoObj* p : aResults)
    {
        AddToSelection(p, true);
    }
    return bAll;
}

namespace
{
// Dissolves the buttons among a new group's children into it, their states becoming plain objects.
void DissolveNestedButtons(CSymbolObj* pGroup)
{
    for (bool bFound = true; bFound;)
    {
        bFound = false;
        for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
        {
            CSymbolObj* pButton = AsSymbol(pGroup->GetChildren().GetAt(pos));
            if (!pButton || !pButton->IsButton())
            {
                continue;
            }
            for (POSITION c = pButton->GetChildren().GetHeadPosition(); c; c = CObjectList::NextOf(c))
            {
                if (CSymbolObj* pState = AsSymbol(pButton->GetChildren().GetAt(c)))
                {
                    pState->SetButtonState(0);
                }
            }
            pButton->Ungroup(pGroup, pos);
            bFound = true;
            break;
        }
    }
}
} // namespace

CButtonObj* CSymbolObj::GroupSelectionAsButton()
{
    CSymbolObj* g = GroupSelection();
    if (!g)
    {
        return nullptr;
    }
    const CMatrix3 m = g->GetMatrix();
    auto* b = new CButtonObj(this);
    b->CreateDefaultStates();
    b->SetAutoOverState(true);
    b->SetAutoDownState(true);
    b->SetAutoHitState(true);
    CSymbolObj* pHit = b->GetStateChild(CButtonObj::STATE_HIT);
    b->GetEffectList().ReplaceChildrenFrom(&g->GetEffectList());
    b->SetScriptText(g->GetScriptText(), true);
    g->DeleteAllEffects();
    DissolveNestedButtons(g);
    InsertChildBefore(FindChildPosition(g), b);
    for (POSITION p = b->GetChildren().GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        CSymbolObj* c = AsSymbol(b->GetChildren().GetAt(p));
        if (!c || c == pHit)
        {
            continue;
        }
        c->DeleteAllChildren();
        c->ReplaceChildrenFrom(g);
        c->SetReferencePointRaw(g->GetReferencePoint());
        c->SetReferenceAnchor(g->GetReferenceAnchor(), true);
        c->StoreTransformOrigin(g->GetStoredTransformOrigin());
        c->SetTransformAnchor(g->GetTransformAnchor());
    }
    b->ConvertButtonsToSymbols();
    b->DeleteNonMouseEvents();
    b->SetUseBoundingBox(true);
    b->SetMatrix(m);
    b->SetExpanded(false, false);
    DeleteChildAt(FindChildPosition(g));
    SelectOnlyChild(b);
    b->ResetPassStamp();
    return b;
}

CSymbolObj* CSymbolObj::AddToLibraryAsLink(const QString& strName, bool bFlag)
{
    CMovieDocument* pDoc = GetDocObj();
    if (HasLibraryItemName() || !pDoc || !GetParent() || !GetParent()->FindChildPosition(this))
    {
        return this; // a clip can only take the symbol's place in its parent
    }
    CSpriteObj* s = WrapInSprite(this, false, true, false, false);
    // The symbol is out of the tree now; it stays attached to the clip while it is copied, so that
    // the copy knows its document, and is deleted afterwards.
    SetParent(s);
    CSymbolObj* pItem = CloneByArchive();
    SetParent(nullptr);
    CBrivoObj::DeleteObject(this);
    if (!pItem)
    {
        return s;
    }
    pItem->SetName(strName);
    CSymbolObj* pUsed = SymbolDocumentCommands().AddSymbolToLibrary(pDoc, pItem, bFlag);
    if (pUsed != pItem)
    {
        pItem->SetParent(nullptr);
        CBrivoObj::DeleteObject(pItem);
    }
    if (!pUsed)
    {
        return s;
    }
    CSpriteObj* pResult = DynamicDowncast<CSpriteObj>(s->SetLibraryItemName(pUsed->GetName()));
    pUsed->PrepareForPass(nullptr, true);
    return pResult;
}
