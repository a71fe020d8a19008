// The queries that find what the edit commands act on, and Select All and Deselect All.
#include "document/DocObj.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/timeline/OpenClip.h"

namespace
{
const QString kExpandSymbol = QStringLiteral("Expand Symbol");
constexpr int kKindExpandedState = 3;
} // namespace

CBrivoObj* CDocObj::GetCurrentSymbol()
{
    CBrivoObj* p = GetDeepestSelectedSymbol(false);
    if (!p)
    {
        p = this;
    }
    if (CBrivoObj* pFirst = p->GetFirstSelectedChild())
    {
        p = pFirst;
    }
    return p->FindSymbolAncestor();
}

namespace
{
// Where the search for the edited timeline starts: the deepest selected symbol, or the movie clip
// selected alone in it when that clip is opened in the layout.
CBrivoObj* TimelineSearchStart(CBrivoObj* pFirst)
{
    CBrivoObj* pSymbol = pFirst->GetDeepestSelectedSymbol(false);
    if (!pSymbol)
    {
        return pFirst;
    }
    CSpriteObj* pClip = SelectedOpenClip(pSymbol);
    return pClip ? pClip : pSymbol;
}
} // namespace

CBrivoObj* CDocObj::GetOpenTimelineContainer()
{
    CBrivoObj* pFirst = GetFirstSelectedChild();
    return pFirst ? TimelineSearchStart(pFirst)->FindOpenTimelineContainer() : nullptr;
}

CBrivoObj* CDocObj::GetActiveTimelineContainer()
{
    CBrivoObj* pFirst = GetFirstSelectedChild();
    return pFirst ? TimelineSearchStart(pFirst)->FindActiveTimelineContainer() : nullptr;
}

bool CDocObj::IsPreviewFrameActive()
{
    CBrivoObj* pContainer = GetOpenTimelineContainer();
    return GetSettings().m_nPreviewFrame != 0 && pContainer && !pContainer->IsSymbolEditor() &&
           !IsPreviewLocked();
}

namespace
{
// The deepest selection below the movie, else the active timeline container. The movie's own
// selection names its current scene; it is not a selection of objects that the commands may change.
CBrivoObj* SelectionTarget(CDocObj* pDoc, bool bIntoAuxLists)
{
    CBrivoObj* pTarget = pDoc->FollowSelection(false, bIntoAuxLists);
    if (!pTarget || pTarget == pDoc)
    {
        CBrivoObj* pActive = pDoc->GetActiveTimelineContainer();
        pTarget = pActive ? pActive : pTarget;
    }
    return pTarget;
}

// The node whose children Select All selects, or null when it has none to select.
CBrivoObj* SelectAllTarget(CDocObj* pDoc)
{
    CBrivoObj* pTarget = SelectionTarget(pDoc, false);
    if (!pTarget)
    {
        return nullptr;
    }
    if (pTarget->HasSingleSelection())
    {
        CBrivoObj* pOnly = pTarget->GetFirstSelectedChild();
        if (pOnly->HasChildren() && pOnly->IsExpanded())
        {
            pTarget = pOnly;
        }
    }
    if (!pTarget->HasChildren())
    {
        return nullptr;
    }
    return pTarget;
}
} // namespace

bool CDocObj::CanSelectAll()
{
    return SelectAllTarget(this) != nullptr;
}

void CDocObj::SelectAllCommand(bool bExtend)
{
    CBrivoObj* pTarget = SelectAllTarget(this);
    if (!pTarget)
    {
        return;
    }
    if (pTarget->FindSymbolAncestor() == pTarget && !pTarget->IsExpanded())
    {
        pTarget->AnnounceChange(kExpandSymbol, false, kKindExpandedState);
    }
    pTarget->SetExpanded(true);
    pTarget->SelectAllChildren(bExtend);
}

bool CDocObj::CanDeselectAll()
{
    // Deselecting the movie's own selection would leave it without a current scene.
    CBrivoObj* pTarget = SelectionTarget(this, true);
    return pTarget && pTarget != this && pTarget->HasSelection();
}

void CDocObj::DeselectAllCommand()
{
    // Points of shapes that are no longer selected are no longer edited.
    ClearVertexSelection();
    CBrivoObj* pTarget = SelectionTarget(this, true);
    if (pTarget && pTarget != this && pTarget->HasSelection())
    {
        pTarget->DeselectAll(true);
    }
}

// ---- Selection-tool queries ----
// C is the open timeline container, F its first selected symbol.

namespace
{
CBrivoObj* FirstSelectedSymbolOf(CBrivoObj* c)
{
    return c ? c->GetFirstSelectedSymbol() : nullptr;
}

IStageTools::eSelectToolState ToolState()
{
    return StageTools().GetSelectToolState();
}
} // namespace

bool CDocObj::CanEditAtCurrentFrame()
{
    CBrivoObj* c = GetOpenTimelineContainer();
    return c && !(IsPreviewFrameActive() && !c->CanEditAtCurrentFrame());
}

bool CDocObj::IsSelectedSpriteExpanded()
{
    CBrivoObj* c = GetOpenTimelineContainer();
    CBrivoObj* f = FirstSelectedSymbolOf(c);
    return !(c && c->IsSymbolEditor() && f && f->IsSprite() && !f->IsExpanded());
}

bool CDocObj::CanTransformInSymbolEditor()
{
    CBrivoObj* c = GetOpenTimelineContainer();
    if (!c || !c->IsSymbolEditor())
    {
        return true;
    }
    CBrivoObj* f = FirstSelectedSymbolOf(c);
    return f && (f->IsButton() || f->IsGroup());
}

bool CDocObj::CanReshapeSelection()
{
    if (m_bFillTransformMode && IsSelectedSpriteExpanded())
    {
        return false;
    }
    CBrivoObj* c = GetOpenTimelineContainer();
    if (!c)
    {
        return false;
    }
    CBrivoObj* t = c->GetDeepestSelectedSymbol(false);
    if (!t)
    {
        t = c;
    }
    if (IsPreviewFrameActive() && !c->CanEditAtCurrentFrame())
    {
        return false;
    }
    if (!t->HasSelection())
    {
        return c->IsScene();
    }
    for (POSITION p = t->GetSelection().GetHeadPosition(); p;)
    {
        CBrivoObj* pObject = t->GetChildAt(t->GetSelection().GetNext(p));
        if (pObject && !pObject->ArePropertiesLocked() &&
            (pObject->IsShape() || pObject->IsExternal() || pObject->IsFieldText()))
        {
            return true;
        }
    }
    return false;
}

bool CDocObj::CanReshapeInSymbolEditor()
{
    CBrivoObj* c = GetOpenTimelineContainer();
    CBrivoObj* f = FirstSelectedSymbolOf(c);
    if (!c || !c->IsSymbolEditor() || !f)
    {
        return true;
    }
    return f->IsSprite() ? f->IsExpanded() : true;
}

bool CDocObj::AreReshapeHandlesShown()
{
    const auto state = ToolState();
    return CanReshapeInSymbolEditor() && (state == IStageTools::ssNoFrame || state == IStageTools::ssReshape);
}

bool CDocObj::IsTransformApplicable()
{
    if (!CanTransformInSymbolEditor())
    {
        return false;
    }
    switch (m_nSelectToolMode)
    {
    case 0:
        return true;
    case 1:
        return !CanReshapeSelection();
    case 2:
        return !CanReshapeSelection() && !CanReshapeInSymbolEditor();
    default:
        return false;
    }
}

bool CDocObj::IsReshapeApplicable()
{
    if (!CanReshapeSelection() || ToolState() == IStageTools::ssTransform)
    {
        return false;
    }
    switch (m_nSelectToolMode)
    {
    case 1:
        return true;
    case 0:
        return !CanTransformInSymbolEditor();
    case 2:
        return !CanReshapeInSymbolEditor();
    default:
        return !CanTransformInSymbolEditor() && !CanReshapeInSymbolEditor();
    }
}

bool CDocObj::IsSelectToolMode2Applicable()
{
    if (!CanReshapeInSymbolEditor())
    {
        return false;
    }
    const auto state = ToolState();
    if (state != IStageTools::ssNoFrame)
    {
        return state == IStageTools::ssThird && m_nSelectToolMode == 2;
    }
    return m_nSelectToolMode == 2;
}
