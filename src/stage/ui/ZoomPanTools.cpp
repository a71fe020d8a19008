#include "stage/ui/ZoomPanTools.h"

#include "model/BrivoObj.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CZoomTool, CSelectTool)
IMPLEMENT_DYNAMIC(CPanTool, CSelectTool)

namespace
{
constexpr int kZoomLimitCursor = 369;
constexpr int kZoomInCursor = 370;
constexpr int kZoomOutCursor = 371;
constexpr int kPanCursor = 330;

// Control makes either tool the selection tool for the gesture.
bool ControlHeld(unsigned nFlags)
{
    return (nFlags & MK_CONTROL) != 0;
}
} // namespace

// ---- Zoom ----

void CZoomTool::ZoomAtPoint(CViewWnd* w, const QPoint& pt, double dFactor)
{
    CMatrix3* m = w ? w->GetViewMatrix() : nullptr;
    if (!m)
    {
        return;
    }
    const double dZoom = w->GetZoom() * dFactor;
    const CDoublePoint ptWin(pt.x() * 20.0, pt.y() * 20.0);
    const CDoublePoint ptModel = m->InverseTransformPoint(ptWin);
    // The view that keeps the model point under the pointer, expressed by its centre.
    CMatrix3 scratch(*m);
    scratch.SetScales(dZoom, dZoom);
    scratch.SetTranslation(scratch.GetTranslationMapping(ptModel, ptWin));
    w->SetZoomAt(dZoom, scratch.InverseTransformPoint(w->GetClientCentreTwips()));
}

int CZoomTool::ZoomCursorId(CViewWnd* w, bool bOut)
{
    const double dZoom = w ? w->GetZoom() : 1.0;
    if (bOut)
    {
        return dZoom > CViewWnd::kMinZoom ? kZoomOutCursor : kZoomLimitCursor;
    }
    const double dMax = w && w->IsPlaying() ? CViewWnd::kMaxPlayZoom : CViewWnd::kMaxEditZoom;
    return dZoom < dMax ? kZoomInCursor : kZoomLimitCursor;
}

void CZoomTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    BeginHandOver(ControlHeld(nFlags) || IsTemporaryPan(), w, nFlags, x, y);
}

void CZoomTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::Click, w, nFlags, x, y))
    {
        return;
    }
    ZoomAtPoint(w, QPoint(x, y), IsAltDown() ? 2.0 / 3.0 : 1.5);
}

void CZoomTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ControlHeld(nFlags) || IsTemporaryPan())
    {
        CSelectTool::OnViewDoubleClick(w, nFlags, x, y);
        return;
    }
    OnViewClick(w, nFlags, x, y);
    OnViewClick(w, nFlags, x, y);
}

void CZoomTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::BeginDrag, w, nFlags, x, y))
    {
        return;
    }
    BeginZoomRect(w, x, y);
}

void CZoomTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::Drag, w, nFlags, x, y) || !w)
    {
        return;
    }
    CSelectTool::OnViewDrag(w, nFlags, x, y); // tracks the zoom rectangle
}

void CZoomTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::EndDrag, w, nFlags, x, y))
    {
        return;
    }
    ZoomToZoomRect(w, x, y);
    OnShapeDone(w);
}

void CZoomTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ControlHeld(nFlags) || IsTemporaryPan())
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    if (w)
    {
        w->SetToolCursor(ZoomCursorId(w, IsAltDown()));
    }
}

// ---- Pan ----

void CPanTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    BeginHandOver(ControlHeld(nFlags), w, nFlags, x, y);
}

void CPanTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    HandOverStep(EGestureStep::Click, w, nFlags, x, y);
}

void CPanTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ControlHeld(nFlags))
    {
        CSelectTool::OnViewDoubleClick(w, nFlags, x, y);
    }
}

void CPanTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::BeginDrag, w, nFlags, x, y))
    {
        return;
    }
    CBrivoObj* pContainer = GetContainer(w);
    if (pContainer && !pContainer->HasSelection() && HitTestStageHandle(w, QPoint(x, y)) >= 0)
    {
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
        return;
    }
    m_bPanning = true;
    m_last = QPoint(x, y);
}

void CPanTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::Drag, w, nFlags, x, y))
    {
        return;
    }
    if (!m_bPanning)
    {
        CSelectTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    w->ScrollByPixels(x - m_last.x(), y - m_last.y());
    m_last = QPoint(x, y);
}

void CPanTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::EndDrag, w, nFlags, x, y))
    {
        return;
    }
    if (m_bPanning)
    {
        m_bPanning = false;
    }
    else
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
    }
    OnShapeDone(w);
}

void CPanTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (ControlHeld(nFlags))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    if (!w)
    {
        return;
    }
    // Over a stage handle that a drag would take, the sizing cursor of that handle.
    CBrivoObj* pContainer = GetContainer(w);
    const int nHandle = pContainer && !pContainer->HasSelection() ? HitTestStageHandle(w, QPoint(x, y)) : -1;
    switch (nHandle)
    {
    case 0:
    case 2:
        w->SetStandardCursor(Qt::SizeFDiagCursor);
        break;
    case 1:
    case 3:
        w->SetStandardCursor(Qt::SizeBDiagCursor);
        break;
    case 4:
    case 6:
        w->SetStandardCursor(Qt::SizeVerCursor);
        break;
    case 5:
    case 7:
        w->SetStandardCursor(Qt::SizeHorCursor);
        break;
    default:
        w->SetToolCursor(kPanCursor);
        break;
    }
}
