#include "stage/ui/ZoomPanTools.h"

#include <algorithm>

#include "model/BrivoObj.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CZoomTool, CSelectTool)
IMPLEMENT_DYNAMIC(CPanTool, CSelectTool)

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

void CZoomTool::OnViewClick(CViewWnd* w, unsigned, int x, int y)
{
    ZoomAtPoint(w, QPoint(x, y), IsAltDown() ? 2.0 / 3.0 : 1.5);
}

void CZoomTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    OnViewClick(w, nFlags, x, y);
    OnViewClick(w, nFlags, x, y);
}

void CZoomTool::OnViewBeginDrag(CViewWnd* w, unsigned, int x, int y)
{
    m_zoomAnchor = QPoint(x, y);
    m_bBand = true;
    m_bandAnchor = m_bandCorner = m_zoomAnchor;
    if (w)
    {
        w->SetStandardCursor(Qt::CrossCursor);
    }
}

void CZoomTool::OnViewDrag(CViewWnd* w, unsigned, int x, int y)
{
    m_bandCorner = QPoint(x, y);
    if (w)
    {
        w->InvalidateFeedback();
    }
}

void CZoomTool::OnViewEndDrag(CViewWnd* w, unsigned, int x, int y)
{
    m_bBand = false;
    CMatrix3* m = w ? w->GetViewMatrix() : nullptr;
    if (!m)
    {
        return;
    }
    const CDoublePoint a =
        m->InverseTransformPoint(CDoublePoint(m_zoomAnchor.x() * 20.0, m_zoomAnchor.y() * 20.0));
    const CDoublePoint b = m->InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0));
    w->ZoomToRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    OnShapeDone(w);
}

void CZoomTool::OnViewHover(CViewWnd* w, unsigned, int, int)
{
    if (w)
    {
        w->SetStandardCursor(Qt::CrossCursor);
    }
}

// ---- Pan ----

void CPanTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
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

void CPanTool::OnViewHover(CViewWnd* w, unsigned, int, int)
{
    if (w)
    {
        w->SetStandardCursor(Qt::OpenHandCursor);
    }
}
