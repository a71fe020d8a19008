// What the Insert menu adds to the selection or to the symbol being edited: effects, events and
// script statements on the selected objects, and new empty movie clips and buttons.
#include <vector>

#include "document/DocObj.h"
#include "document/DocumentOwner.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
const QString kAddEffectTo = QStringLiteral("Add effect to ");
const QString kAddEffectWithin = QStringLiteral("Add effect within ");
const QString kAddEventTo = QStringLiteral("Add event to ");
const QString kAddActionTo = QStringLiteral("Add action to ");
// Effects, events and statements hang in the symbol's own lists, which a state of the object's
// properties alone (kind 4) leaves out: these changes record the object whole.
constexpr int kKindContainer = 0;
constexpr int kKindObject = 0;
// The default face of a new button: 13 pixels each side of its centre, in twips.
constexpr int kButtonHalfSize = 260;

inline bool InRange(int n, int a, int b)
{
    return n >= a && n <= b;
}

// The symbol whose selected children the effect commands change.
CSymbolObj* EffectContainer(CDocObj* pDoc)
{
    CBrivoObj* c = pDoc->GetOpenTimelineContainer();
    CSymbolObj* t = c ? AsSymbol(c->GetDeepestSelectedSymbol(false)) : nullptr;
    return t && t->HasSelection() ? t : nullptr;
}

// What events and statements go to: the first selected symbol of the deepest selected symbol below
// the open timeline container, else that container.
CSymbolObj* ScriptTarget(CDocObj* pDoc)
{
    CBrivoObj* c = pDoc->GetOpenTimelineContainer();
    if (!c)
    {
        return nullptr;
    }
    CBrivoObj* t = c->GetDeepestSelectedSymbol(false);
    if (!t)
    {
        t = c;
    }
    CBrivoObj* pFirst = t->GetFirstSelectedSymbol();
    return AsSymbol(pFirst ? pFirst : t);
}

bool AcceptsEvent(CSymbolObj* t, int nId)
{
    if (InRange(nId, 35401, 35408))
    {
        return t->CanAddButtonMouseEvent(nId);
    }
    if (InRange(nId, 35601, 35608))
    {
        return t->CanAddSelfMouseEvent(nId);
    }
    switch (nId)
    {
    case 35301:
        return t->CanAddFrameEvent(nId);
    case 35304:
    case 35306:
        return t->CanAddEnterFrameOrLoadEvent(nId);
    case 35305:
        return t->CanAddFunction(nId);
    case 35312:
        return t->CanAddClass(nId);
    case 35302:
    case 35308:
        return t->CanAddChangedEvent(nId);
    default:
        return false;
    }
}

void RefreshTimeline(CBrivoObj* c)
{
    if (CSceneObj* pScene = DynamicDowncast<CSceneObj>(c))
    {
        pScene->RefreshAfterFrameChange(false);
    }
}
} // namespace

void CDocObj::CancelUndoStep()
{
    if (m_pOwner)
    {
        m_pOwner->DiscardLastUndoState();
    }
}

// ---- Effects ----

bool CDocObj::CanAddEffect(int nId)
{
    CSymbolObj* t = ScriptTarget(this);
    return t && t->CanInsertEffect(nId);
}

void CDocObj::AddEffect(bool bAnnounce, int nId, int nMode)
{
    CBrivoObj* c = GetOpenTimelineContainer();
    CSymbolObj* t = EffectContainer(this);
    auto* pTimeline = DynamicDowncast<CSceneObj>(c);
    if (!t || !pTimeline)
    {
        return;
    }
    const int f = pTimeline->GetCurrentFrame();
    const bool bSeveral = t->HasMultipleSelection();
    if (bAnnounce && bSeveral)
    {
        t->AnnounceChange(kAddEffectWithin + t->GetInstanceName(), false, kKindContainer);
    }
    std::vector<CBrivoObj*> aSelected;
    t->CollectSelectedChildren(aSelected);
    bool bAnnounced = bAnnounce && bSeveral;
    bool bAdded = false;
    for (CBrivoObj* p : aSelected)
    {
        CSymbolObj* s = AsSymbol(p);
        if (!s || !s->CanInsertEffect(nId))
        {
            continue;
        }
        if (bAnnounce && !bSeveral)
        {
            s->AnnounceChange(kAddEffectTo + s->GetInstanceName(), false, kKindObject);
            bAnnounced = true;
        }
        pTimeline->SetCurrentFrame(f, true);
        if (s->AddEffectByCommand(nId, nMode))
        {
            s->BumpContainerRevision();
            bAdded = true;
        }
    }
    // No effect came of it (a preset file gone, Browse cancelled): no empty undo step stays behind.
    if (bAnnounced && !bAdded)
    {
        CancelUndoStep();
    }
    RefreshTimeline(c);
}

// ---- Events and statements ----

bool CDocObj::CanAddEvent(int nId)
{
    CSymbolObj* t = ScriptTarget(this);
    return t && AcceptsEvent(t, nId);
}

void CDocObj::AddEvent(bool bAnnounce, int nId)
{
    CSymbolObj* t = ScriptTarget(this);
    if (!t || !AcceptsEvent(t, nId))
    {
        return;
    }
    if (bAnnounce)
    {
        t->AnnounceChange(kAddEventTo + t->GetInstanceName(), false, kKindObject);
    }
    if (!t->AddEventForCommand(nId))
    {
        // Nothing was added: no empty undo step stays behind.
        if (bAnnounce)
        {
            CancelUndoStep();
        }
        return;
    }
    if (nId == 35301)
    {
        RefreshTimeline(GetOpenTimelineContainer());
    }
    RefreshPanels();
}

bool CDocObj::CanAddAction(int nId)
{
    CSymbolObj* t = ScriptTarget(this);
    return t && t->CanAddStatement(nId);
}

bool CDocObj::AddAction(bool bAnnounce, int nId)
{
    CSymbolObj* t = ScriptTarget(this);
    if (!t)
    {
        return false;
    }
    if (bAnnounce)
    {
        t->AnnounceChange(kAddActionTo + t->GetInstanceName(), false, kKindObject);
    }
    bool bShowPanel = false;
    if (!t->AddStatementForCommand(nId, bShowPanel))
    {
        if (bAnnounce)
        {
            CancelUndoStep();
        }
        return false;
    }
    RefreshTimeline(GetOpenTimelineContainer());
    RefreshPanels();
    return bShowPanel;
}

// ---- New objects ----

CSymbolObj* CDocObj::InsertSprite(bool bSilent)
{
    CSymbolObj* pContainer = GetInsertTarget();
    if (!pContainer)
    {
        return nullptr;
    }
    auto* pSprite = new CSpriteObj(pContainer, 0);
    pContainer->InsertObject(pSprite, bSilent);
    return pSprite;
}

bool CDocObj::CanInsertButton()
{
    CBrivoObj* pActive = GetActiveTimelineContainer();
    CBrivoObj* pDeepest = pActive ? pActive->GetDeepestSelectedSymbol(false) : nullptr;
    CSymbolObj* pContainer = GetInsertTarget();
    return pContainer && !pContainer->FindButtonAncestor() && !(pDeepest && pDeepest->FindButtonAncestor());
}

CSymbolObj* CDocObj::InsertButton(bool bSilent)
{
    if (!CanInsertButton())
    {
        return nullptr;
    }
    CSymbolObj* pContainer = GetInsertTarget();
    auto* pButton = new CButtonObj(pContainer);
    pButton->SetExpanded(true);
    if (!pButton->HasChildren())
    {
        pButton->CreateDefaultStates();
        if (CSymbolObj* pUp = pButton->GetStateChild(CButtonObj::STATE_UP))
        {
            pUp->AddRectangleShape(-kButtonHalfSize, -kButtonHalfSize, kButtonHalfSize, kButtonHalfSize,
                                   false, false);
        }
    }
    pContainer->InsertObject(pButton, bSilent);
    return pButton;
}
