// The queries that find what the edit commands act on, and Select All and Deselect All.
#include "document/DocObj.h"
#include "document/MovieSettings.h"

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

CBrivoObj* CDocObj::GetOpenTimelineContainer()
{
    CBrivoObj* pFirst = GetFirstSelectedChild();
    if (!pFirst)
    {
        return nullptr;
    }
    CBrivoObj* pSymbol = pFirst->GetDeepestSelectedSymbol(false);
    return (pSymbol ? pSymbol : pFirst)->FindOpenTimelineContainer();
}

CBrivoObj* CDocObj::GetActiveTimelineContainer()
{
    CBrivoObj* pFirst = GetFirstSelectedChild();
    if (!pFirst)
    {
        return nullptr;
    }
    CBrivoObj* pSymbol = pFirst->GetDeepestSelectedSymbol(false);
    return (pSymbol ? pSymbol : pFirst)->FindActiveTimelineContainer();
}

bool CDocObj::IsPreviewFrameActive()
{
    CBrivoObj* pContainer = GetOpenTimelineContainer();
    return GetSettings().m_nPreviewFrame != 0 && pContainer && !pContainer->IsSymbolEditor();
}

namespace
{
// The node whose children Select All selects, or null when it has none to select.
CBrivoObj* SelectAllTarget(CDocObj* pDoc)
{
    CBrivoObj* pTarget = pDoc->FollowSelection(false, false);
    if (!pTarget || pTarget == pDoc)
    {
        CBrivoObj* pActive = pDoc->GetActiveTimelineContainer();
        pTarget = pActive ? pActive : pTarget;
    }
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
    CBrivoObj* pTarget = FollowSelection(false, true);
    if (!pTarget)
    {
        pTarget = GetActiveTimelineContainer();
    }
    return pTarget && pTarget->HasSelection();
}

void CDocObj::DeselectAllCommand()
{
    CBrivoObj* pTarget = FollowSelection(false, true);
    if (!pTarget)
    {
        pTarget = GetActiveTimelineContainer();
    }
    if (pTarget && pTarget->HasSelection())
    {
        pTarget->DeselectAll(true);
    }
}
