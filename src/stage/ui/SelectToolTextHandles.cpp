// The layout handles of box texts in the selection tool: the first-line indent, the hanging indent and
// the right margin of a selected field text are shown as diamonds and dragged directly, one undo step
// per drag. The text tool shows and hit-tests the same handles.
#include <QPainter>

#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"
#include "text/TextObj.h"

namespace
{
// A selected text that shows layout handles.
CTextObj* HandleText(CSymbolObj* pObject)
{
    auto* pText = dynamic_cast<CTextObj*>(pObject);
    return pText && pText->IsFieldText() && !pText->IsLockedInLayout() ? pText : nullptr;
}
} // namespace

int CSelectTool::TextHandleAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt, CTextObj** ppText) const
{
    const CDoublePoint at(pt.x() * 20.0, pt.y() * 20.0);
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        CTextObj* pText = HandleText(pObject);
        if (!pText)
        {
            continue;
        }
        const int nHandle = pText->HitTestHandles(at, WindowMatrix(w, pText), !ShowsTextMarginHandle());
        if (nHandle >= 0)
        {
            if (ppText)
            {
                *ppText = pText;
            }
            return nHandle;
        }
    }
    return -1;
}

bool CSelectTool::HitTestTextHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt)
{
    if (m_transformMode || GetEditState(w) == 0)
    {
        return false;
    }
    CTextObj* pText = nullptr;
    const int nHandle = TextHandleAt(w, pContainer, pt, &pText);
    if (nHandle < 0)
    {
        return false;
    }
    m_pHotObject = pText;
    m_pHotRecord = nullptr;
    m_nHotPointIndex = nHandle;
    m_dHotEdgeParam = 0;
    m_hotHandle = -2;
    return true;
}

bool CSelectTool::BeginTextHandleDrag(CViewWnd* w)
{
    auto* pText = dynamic_cast<CTextObj*>(m_pHotObject);
    if (!pText || m_nHotPointIndex < 0)
    {
        return false;
    }
    CDoublePoint aHandles[3];
    const int n = pText->GetHandles(aHandles, 3);
    if (m_nHotPointIndex >= n)
    {
        return false;
    }
    m_bPointDrag = true;
    m_pointStartOwn = aHandles[m_nHotPointIndex];
    m_pointDragStart = pText->GetWorldMatrix(false).TransformPoint(m_pointStartOwn);
    CDocUpdateScope scope(DocObjOf(w));
    pText->AnnounceChange(QStringLiteral("Drag edge for ") + pText->GetInstanceName(), false, 4);
    return true;
}

bool CSelectTool::DragTextHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint)
{
    auto* pText = dynamic_cast<CTextObj*>(m_pHotObject);
    if (!pText)
    {
        return false;
    }
    const CMatrix3 frame = pText->GetWorldMatrix(false);
    if (frame.IsSingular())
    {
        return true;
    }
    CDoublePoint p = frame.InverseTransformPoint(stagePoint);
    const CDoublePoint s = m_pointStartOwn;
    CDocObj* pDoc = DocObjOf(w);
    if (pDoc)
    {
        CDoublePoint snapped;
        if (pDoc->SnapPoint(pText, p, snapped, nullptr))
        {
            p = snapped;
        }
    }
    if (IsShiftPressed(nFlags))
    {
        p.ConstrainTo45DegreesFrom(s);
    }
    CDocUpdateScope scope(pDoc);
    pText->DragHandle(m_nHotPointIndex, p.x, p.y);
    if (CBrivoObj* pContainer = GetContainer(w))
    {
        pContainer->InvalidateAll();
    }
    const CDoublePoint d = (p - s).Rounded();
    w->SetStatusText(
        QString::asprintf("dx=%.1f dy=%.1f len=%.1f", d.x / 20, d.y / 20, p.GetDistance(s) / 20));
    return true;
}

void CSelectTool::DrawTextHandles(CViewWnd* w, QPainter& p)
{
    CBrivoObj* pContainer = GetContainer(w);
    // Not in transform mode, nor while the selection is being moved or resized as a whole.
    if (!pContainer || !pContainer->HasSelection() || m_transformMode || (m_bMovingObjects && !m_bPointDrag))
    {
        return;
    }
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::white);
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        CTextObj* pText = HandleText(pObject);
        if (!pText)
        {
            continue;
        }
        CDoublePoint aHandles[3];
        const int n = pText->GetHandles(aHandles, 3);
        const CMatrix3 m = WindowMatrix(w, pText);
        for (int i = 0; i < n; ++i)
        {
            if (i == 2 && !ShowsTextMarginHandle())
            {
                continue;
            }
            // A diamond of 4 pixels about the handle.
            const QPoint c = (m.TransformPoint(aHandles[i]) / 20).ToPoint();
            const QPoint diamond[4] = {c + QPoint(0, -4), c + QPoint(4, 0), c + QPoint(0, 4),
                                       c + QPoint(-4, 0)};
            p.drawPolygon(diamond, 4);
        }
    }
}
