// The custom handles of components on the stage: a press makes one hot, a click steps its counter
// (Alt decreases), its menu steps it too, and a drag moves the handle; each change one undo step.
#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr double kPointTolerance = 60; // window twips: 3 pixels at any zoom
constexpr int kNoCounter = -2147483647 - 1;
} // namespace

CSelectTool::SCustomHandle CSelectTool::CustomHandleAt(CViewWnd* w, CBrivoObj* pContainer,
                                                       const QPoint& pt) const
{
    SCustomHandle hit;
    if (!pContainer || m_transformMode || !pContainer->HasSelection() || GetEditState(w) == 0)
    {
        return hit;
    }
    const CDoublePoint p(pt.x() * 20.0, pt.y() * 20.0);
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        if (pObject->IsLockedInLayout() || pObject->GetHandleCount() == 0)
        {
            continue;
        }
        const CMatrix3 m = WindowMatrix(w, pObject);
        for (int i = 0; i < pObject->GetHandleCount(); ++i)
        {
            const CDoublePoint h = pObject->GetHandlePoint(i, false);
            if (!h.IsUnset() && m.TransformPoint(h).GetDistance(p) <= kPointTolerance)
            {
                hit.pObject = pObject;
                hit.nIndex = i;
                return hit;
            }
        }
    }
    return hit;
}

bool CSelectTool::StepHandleCounter(CSymbolObj* pObject, int nIndex, bool bDecrease)
{
    if (!pObject || nIndex < 0 || nIndex >= pObject->GetHandleCount())
    {
        return false;
    }
    const int v = pObject->GetHandleCounter(nIndex);
    if (v == kNoCounter || (bDecrease && v <= -2147483647) || (!bDecrease && v == 2147483647))
    {
        return false;
    }
    CDocUpdateScope scope(pObject->GetDocObj());
    pObject->AnnounceChange(QLatin1String(bDecrease ? "Decreases Counter" : "Increases Counter"), false, 0);
    pObject->SetHandleCounter(nIndex, bDecrease ? v - 1 : v + 1);
    if (auto* pDoc = dynamic_cast<CDocObj*>(pObject->GetDocObj()))
    {
        pDoc->OnModified();
    }
    return true;
}

bool CSelectTool::PressCustomHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt)
{
    const SCustomHandle hit = CustomHandleAt(w, pContainer, pt);
    if (!hit.pObject)
    {
        return false;
    }
    m_pHotObject = hit.pObject;
    m_pHotRecord = nullptr;
    m_nHotPointIndex = hit.nIndex;
    m_dHotEdgeParam = 0;
    m_hotHandle = -2;
    m_hotGuide = -1;
    m_bCustomHandle = true;
    return true;
}

bool CSelectTool::ClickCustomHandle(CViewWnd* w, unsigned)
{
    if (!m_bCustomHandle || !m_pHotObject)
    {
        return false;
    }
    m_bCustomHandle = false;
    if (m_pHotObject->GetHandleCounter(m_nHotPointIndex) != kNoCounter &&
        StepHandleCounter(m_pHotObject, m_nHotPointIndex, IsAltDown()))
    {
        w->InvalidateAll();
    }
    return true;
}

bool CSelectTool::BeginCustomHandleDrag(CViewWnd* w)
{
    if (!m_bCustomHandle || !m_pHotObject)
    {
        return false;
    }
    m_bPointDrag = true;
    m_pointStartOwn = m_pHotObject->GetHandlePoint(m_nHotPointIndex, false);
    m_pointDragStart = m_pHotObject->GetWorldMatrix(false).TransformPoint(m_pointStartOwn);
    CDocUpdateScope scope(DocObjOf(w));
    m_pHotObject->AnnounceChange(QStringLiteral("Drag handle for ") + m_pHotObject->GetInstanceName(), false,
                                 0);
    return true;
}

bool CSelectTool::DragCustomHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint)
{
    if (!m_bCustomHandle || !m_pHotObject)
    {
        return false;
    }
    CDoublePoint p;
    if (!PointerInShape(w, m_pHotObject, stagePoint, p))
    {
        return true;
    }
    if (IsShiftPressed(nFlags))
    {
        p.ConstrainTo45DegreesFrom(m_pointStartOwn);
    }
    m_pHotObject->SetHandlePoint(m_nHotPointIndex, p);
    ShowPointDragStatus(w, p);
    return true;
}
