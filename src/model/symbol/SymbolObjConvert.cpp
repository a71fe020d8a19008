// Turning a placed symbol into a movie clip or a button that wraps it, and grouping a selection
// as a button.
#include "SymbolObj.h"
#include "document/DocObj.h"
#include "effects/EffectObj.h"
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
    CMatrix3 l = pSymbol->GetLocalMatrix();
    l.SetTranslation(CDoublePoint(0, 0));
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
    s->SetReferenceAnchor(pSymbol->GetReferenceAnchor(), false);
    OutlineTrees().InvalidateAllTreesExceptOutline();
    if (bAdopt)
    {
        s->OnTransformChanged();
        s->SetReferenceAnchor(0, true);
        s->SetTransformAnchor(0);
    }
    return s;
}

CSymbolObj* CSymbolObj::ConvertToButton()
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
    b->SetLocalTranslation(t);
    CSymbolObj* w = this;
    if (HasEffects())
    {
        w = WrapInSprite(this, true, true, true, false);
        w->AddChildTail(this);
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
