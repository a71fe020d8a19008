// Reshape mode of the selection tool: the vertices, control points and edges of a selected shape are
// grabbed and dragged directly; the document's point selection moves together.
#include <cmath>

#include <QPainter>

#include "document/DocObj.h"
#include "document/commands/VertexEdits.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeRecords.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"

namespace
{
// A grab is 3 pixels wide at any zoom (window twips).
constexpr double kPointTolerance = 60;

// The cursors over points.
constexpr int kSpecialHandleCursor = 332;
constexpr int kControlPointCursor = 333;
constexpr int kCurvedEdgeCursor = 334;
constexpr int kVertexCursor = 335;
constexpr int kCounterCursor = 338;
constexpr int kStraightEdgeCursor = 373;

// What the shape records ask of the editor (the selected points are their movie's).
class CPointEditHost : public IShapeEditHost
{
public:
    bool IsPointDragMode() override { return false; }
    bool IsSelectionToolActive() override { return true; }
    // The record the working tool holds hot (the others hold none once they were left).
    CShapeRecord* GetCurrentRecord() override
    {
        for (const CSelectTool* pTool : CSelectTool::LiveSelectTools())
        {
            if (CShapeRecord* p = pTool->GetHotRecord())
            {
                return p;
            }
        }
        return nullptr;
    }
    void SetCurrentRecord(CShapeRecord*) override {}
    void OnRecordDestroyed(CShapeRecord* pRecord) override { CSelectTool::ForgetRecord(pRecord); }
    void RefreshCurrentHandle() override {}
};

CPointEditHost& PointHost()
{
    static CPointEditHost s_host;
    return s_host;
}

CGraphicObj* HotShape(CSymbolObj* p)
{
    CGraphicObj* pShape = DynamicDowncast<CGraphicObj>(p);
    return pShape && !pShape->HasMotionData() ? pShape : nullptr;
}

// The vertex, control point or edge of one of the objects under a window-twips point. Outside reshape
// mode only a selected vertex counts (once points are selected they can be grabbed there too).
struct SPointHit
{
    CGraphicObj* pShape = nullptr;
    CShapeRecord* pRecord = nullptr;
    int nKind = HIT_NONE;
    double t = 0;
};
SPointHit FindShapePoint(CViewWnd* w, const std::vector<CSymbolObj*>& aObjects, const CDoublePoint& p,
                         bool bReshape)
{
    for (CSymbolObj* pObject : aObjects)
    {
        CGraphicObj* pShape = HotShape(pObject);
        if (!pShape || pShape->IsLockedInLayout())
        {
            continue;
        }
        SPointHit hit;
        if (!pShape->GetShapeCore().FindRecordNear(p, CViewTool::WindowMatrix(w, pShape), kPointTolerance,
                                                   hit.pRecord, hit.nKind, hit.t, nullptr) ||
            !hit.pRecord || hit.nKind == HIT_NONE)
        {
            continue;
        }
        if (!bReshape && (hit.nKind != HIT_VERTEX || !hit.pRecord->IsSelected()))
        {
            return SPointHit();
        }
        hit.pShape = pShape;
        return hit;
    }
    return SPointHit();
}

// Whether the vertex an edge starts from is selected (a contour's start with its closing edge).
bool IsStartSelected(const CShapeRecord* pEdge)
{
    const CShapeRecord* pStart = pEdge->GetPreviousOnContour();
    return pStart && pStart->IsSelected();
}

// The start point of an edge at the start of a drag and its control points.
struct SEdgeStart
{
    CDoublePoint aControl[2];
};
SEdgeStart s_edgeStart;
} // namespace

CDoublePoint selecttool::OwnToRecord(const CGraphicObj& shape, const CDoublePoint& p)
{
    const CMatrix3 g = shape.GetShapeCore().GetEffectiveGeometryMatrix();
    return g.IsIdentity() || g.IsSingular() ? p : g.GetInverse().TransformPointProjective(p);
}

CDoublePoint selecttool::RecordToOwn(const CGraphicObj& shape, const CDoublePoint& p)
{
    const CMatrix3 g = shape.GetShapeCore().GetEffectiveGeometryMatrix();
    return g.IsIdentity() ? p : g.TransformPointProjective(p);
}

void InstallPointEditHost(bool bInstall)
{
    if (bInstall)
    {
        SetShapeEditHost(&PointHost());
    }
    else if (GetShapeEditHost() == &PointHost())
    {
        SetShapeEditHost(nullptr);
    }
}

void CSelectTool::ForgetRecord(const CShapeRecord* pRecord)
{
    for (CSelectTool* pTool : LiveSelectTools())
    {
        if (pRecord && pRecord == pTool->m_pSliceStart)
        {
            pTool->m_pSliceStart = nullptr;
            pTool->m_pSliceShape = nullptr;
        }
        if (pRecord && pRecord == pTool->m_pHotRecord)
        {
            pTool->m_pHotRecord = nullptr;
            pTool->m_nHotPointIndex = -1;
            pTool->m_dHotEdgeParam = 0;
        }
    }
}

CPointSelection* CSelectTool::GetPointSelection(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    return pDoc ? &pDoc->GetSelectedVertices() : nullptr;
}

bool CSelectTool::HasSelectedPoints(CViewWnd* w)
{
    const CPointSelection* pSelection = GetPointSelection(w);
    return pSelection && !pSelection->IsEmpty();
}

void CSelectTool::SetHotPoint(CSymbolObj* pObject, CShapeRecord* pRecord, int nIndex)
{
    m_pHotObject = pObject;
    m_pHotRecord = pRecord;
    m_nHotPointIndex = nIndex;
    m_dHotEdgeParam = 0;
}

bool CSelectTool::HitTestShapePoint(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt, bool bSelect)
{
    const CDoublePoint p(pt.x() * 20.0, pt.y() * 20.0);
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc)
    {
        return false;
    }
    if (const SPointHit found =
            FindShapePoint(w, SelectedObjects(pContainer), p, m_reshapeMode || EditsPointsOnRightClick());
        found.pShape)
    {
        CShapeRecord* pRecord = found.pRecord;
        const int nKind = found.nKind;
        CDocUpdateScope scope(pDoc);
        m_pHotObject = found.pShape;
        m_pHotRecord = pRecord;
        m_nHotPointIndex = nKind;
        m_dHotEdgeParam = found.t;
        m_hotHandle = -2;
        // Shift adds to the points that move together in a drag and, in a click, toggles.
        const bool bShift = (CViewWnd::LastModifiers() & Qt::ShiftModifier) != 0;
        const bool bExtend = bShift && HasToolCapture(w);
        const bool bToggle = bShift && !HasToolCapture(w);
        if (bSelect && nKind == HIT_VERTEX && (bShift || !pRecord->IsSelected()))
        {
            if (m_reshapeMode && IsAltDown())
            {
                // Every vertex under the pointer, of any selected shape (where shapes meet).
                CMatrix3* pView = w->GetViewMatrix();
                pDoc->SelectVerticesNearPoint(pContainer, p, bExtend, bToggle, pView);
            }
            else
            {
                pDoc->ToggleVertex(pRecord, bExtend, bToggle);
            }
            if (!pRecord->IsSelected())
            {
                // A click that took the vertex out leaves nothing to drag.
                m_pHotRecord = nullptr;
                m_nHotPointIndex = -1;
            }
        }
        else if (bSelect && nKind == HIT_CURVE && pRecord->IsEdge() && found.t > selecttool::kEpsilon)
        {
            // An edge goes with both its ends.
            const bool bEnd = pRecord->IsSelected();
            const bool bStart = IsStartSelected(pRecord);
            if (bToggle && (bEnd || bStart))
            {
                // Both out: the pair is made whole first so that the toggle takes both.
                pDoc->SelectVertexAndPrevious(pRecord, true, false);
                pDoc->SelectVertexAndPrevious(pRecord, false, true);
            }
            else if (!(bEnd && bStart))
            {
                pDoc->SelectVertexAndPrevious(pRecord, bShift || bEnd || bStart, false);
            }
        }
        w->InvalidateAll();
        return true;
    }
    m_pHotRecord = nullptr;
    m_nHotPointIndex = -1;
    m_dHotEdgeParam = 0;
    return false;
}

int CSelectTool::PointCursorAt(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt) const
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || !pContainer || m_transformMode || !pContainer->HasSelection() || GetEditState(w) == 0)
    {
        return 0;
    }
    const CDoublePoint p(pt.x() * 20.0, pt.y() * 20.0);
    const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
    // A custom handle: with a counter a click steps it.
    for (CSymbolObj* pObject : aSelected)
    {
        if (pObject->IsLockedInLayout())
        {
            continue;
        }
        const CMatrix3 m = WindowMatrix(w, pObject);
        for (int i = 0; i < pObject->GetHandleCount(); ++i)
        {
            const CDoublePoint h = pObject->GetHandlePoint(i, false);
            if (!h.IsUnset() && m.TransformPoint(h).GetDistance(p) <= kPointTolerance)
            {
                return pObject->GetHandleCounter(i) > -2147483647 ? kCounterCursor : kSpecialHandleCursor;
            }
        }
    }
    // A handle of an auto shape: its count, or a point that shapes it.
    if (const SAutoHandle hit = AutoShapeHandleAt(w, pContainer, pt); hit.pShape)
    {
        return IsCounterHandle(*hit.pShape, hit.pRecord) ? kCounterCursor : kSpecialHandleCursor;
    }
    const bool bReshape = m_reshapeMode && !(CViewWnd::LastModifiers() & Qt::ControlModifier);
    if (!bReshape && !HasSelectedPoints(w))
    {
        return 0;
    }
    const SPointHit hit = FindShapePoint(w, aSelected, p, bReshape);
    if (!hit.pShape)
    {
        return 0;
    }
    if (CViewWnd::LastModifiers() & Qt::ControlModifier)
    {
        return -1;
    }
    switch (hit.nKind)
    {
    case HIT_VERTEX:
        return kVertexCursor;
    case HIT_CURVE:
        return hit.pRecord->IsStraight() ? kStraightEdgeCursor : kCurvedEdgeCursor;
    default:
        return kControlPointCursor;
    }
}

void CSelectTool::BeginPointDrag(CViewWnd* w)
{
    if (BeginAutoShapeHandleDrag(w))
    {
        return;
    }
    CGraphicObj* pShape = HotShape(m_pHotObject);
    if (!pShape || !m_pHotRecord)
    {
        return;
    }
    m_bPointDrag = true;
    const bool bAlt = IsAltDown();
    const CPointSelection* pSelection = GetPointSelection(w);
    const bool bPointsSelected = pSelection && !pSelection->IsEmpty();
    CDoublePoint start;
    if (m_nHotPointIndex >= 0)
    {
        start = m_pHotRecord->GetPoint(m_nHotPointIndex);
        // With Alt a control point of a smooth vertex moves alone: the vertex becomes a cusp.
        if (bAlt && m_nHotPointIndex >= 1 && m_pHotRecord->IsEdge() && !m_pHotRecord->IsStraight())
        {
            CShapeRecord* pAt = m_pHotRecord;
            if (m_nHotPointIndex == 1)
            {
                pAt = m_pHotRecord->GetPreviousOnContour();
                if (pAt && !pAt->IsEdge())
                {
                    pAt = pAt->GetPreviousOnContour();
                }
            }
            if (pAt && pAt->IsEdge() && !pAt->IsStraight())
            {
                pAt->SetVertexType(VERTEX_CUSP, true);
            }
        }
    }
    else if (auto* pEdge = dynamic_cast<CEdge*>(m_pHotRecord))
    {
        start = pEdge->PointAt(m_dHotEdgeParam);
        for (int i = 0; i < 2; ++i)
        {
            s_edgeStart.aControl[i] =
                i < pEdge->GetControlCount() ? ToDouble(pEdge->GetControlPoint(i)) : CDoublePoint();
        }
    }
    m_pointStartOwn = selecttool::RecordToOwn(*pShape, start);
    m_pointDragStart = pShape->GetWorldMatrix(false).TransformPoint(m_pointStartOwn);
    m_dragPoint = m_pointStartOwn;
    const QString strName = pShape->GetInstanceName();
    CDocUpdateScope scope(DocObjOf(w));
    if (m_nHotPointIndex == HIT_VERTEX && bPointsSelected)
    {
        CBrivoObj* pParent = pShape->GetParent();
        if (pParent && pParent->GetChildCount() > 1)
        {
            pParent->AnnounceChange(QStringLiteral("Drag vertex within ") + pParent->GetInstanceName(), false,
                                    0);
        }
        else
        {
            pShape->AnnounceChange(QStringLiteral("Drag vertex for ") + strName, false, 4);
        }
    }
    else
    {
        pShape->AnnounceChange(QStringLiteral("Drag edge for ") + strName, false, 4);
    }
}

void CSelectTool::DragPoint(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint)
{
    if (DragTextHandle(w, nFlags, stagePoint))
    {
        return;
    }
    if (m_pHotPathEffect)
    {
        DragPathTangent(w, stagePoint);
        return;
    }
    if (DragCustomHandle(w, nFlags, stagePoint))
    {
        return;
    }
    if (AsAutoShape(m_pHotObject))
    {
        DragAutoShapeHandle(w, nFlags, stagePoint);
        return;
    }
    CGraphicObj* pShape = HotShape(m_pHotObject);
    CDoublePoint p;
    if (!pShape || !m_pHotRecord || !PointerInShape(w, pShape, stagePoint, p))
    {
        return;
    }
    const CMatrix3 frame = pShape->GetWorldMatrix(false);
    const CDoublePoint s = m_pointStartOwn;
    if (IsShiftPressed(nFlags) && !(nFlags & MK_CONTROL))
    {
        p.ConstrainTo45DegreesFrom(s);
    }
    CPointSelection* pSelection = GetPointSelection(w);
    if (!pSelection)
    {
        return;
    }
    CPointSelection& selection = *pSelection;
    const CDoublePoint rec = selecttool::OwnToRecord(*pShape, p);
    if (m_nHotPointIndex == HIT_VERTEX)
    {
        // Every selected vertex moves by the hot vertex's step; the hot one lands on the pointer.
        const CDoublePoint d = (rec - m_pHotRecord->GetPoint(0)).Rounded();
        if (!d.IsNearZero())
        {
            if (selection.IsEmpty() || !m_pHotRecord->IsSelected())
            {
                m_pHotRecord->MovePoint(0, m_pHotRecord->GetPoint(0) + d);
            }
            else
            {
                // The step on the stage, taken into each shape's own twips (a point shared by a
                // contour's start and end moves once).
                doccmd::MoveSelectedVertices(
                    selection,
                    frame.TransformPoint(selecttool::RecordToOwn(*pShape, m_pHotRecord->GetPoint(0) + d)) -
                        frame.TransformPoint(selecttool::RecordToOwn(*pShape, m_pHotRecord->GetPoint(0))),
                    false);
            }
        }
    }
    else if (m_nHotPointIndex >= 1)
    {
        m_pHotRecord->MovePoint(m_nHotPointIndex, rec);
    }
    else if (auto* pEdge = dynamic_cast<CEdge*>(m_pHotRecord))
    {
        const double t = m_dHotEdgeParam;
        const CDoublePoint startRec = selecttool::OwnToRecord(*pShape, s);
        const CDoublePoint d = rec - startRec;
        if (pEdge->IsStraight())
        {
            // The edge and every other selected vertex move as a block.
            const CDoublePoint step = (rec - pEdge->PointAt(t)).Rounded();
            if (!step.IsNearZero())
            {
                for (CShapeRecord* pRecord : selection.GetRecords())
                {
                    // A contour's start takes its closing edge along: that edge's end moves once.
                    const CShapeRecord* pStart = pRecord->IsEdge() ? pRecord->GetNextOnContour() : nullptr;
                    if (!(pStart && !pStart->IsEdge() && pStart->IsSelected()))
                    {
                        pRecord->MovePoint(0, pRecord->GetPoint(0) + step);
                    }
                }
            }
        }
        else if (pEdge->IsQuadratic() && t > 1e-10 && t < 1 - 1e-10)
        {
            pEdge->MovePoint(1, s_edgeStart.aControl[0] + d / (2 * t * (1 - t)));
        }
        else if (pEdge->IsCubic() && t > 1e-10 && t < 1 - 1e-10)
        {
            const CDoublePoint c = d / (3 * t * (1 - t));
            pEdge->MovePoint(1, s_edgeStart.aControl[0] + c);
            pEdge->MovePoint(2, s_edgeStart.aControl[1] + c);
        }
    }
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    ShowPointDragStatus(w, p);
}

bool CSelectTool::PointerInShape(CViewWnd* w, CSymbolObj* pShape, const CDoublePoint& stagePoint,
                                 CDoublePoint& p) const
{
    const CMatrix3 frame = pShape->GetWorldMatrix(false);
    if (frame.IsSingular())
    {
        return false;
    }
    p = frame.InverseTransformPoint(stagePoint);
    if (CDocObj* pDoc = DocObjOf(w))
    {
        CDoublePoint snapped;
        if (pDoc->SnapPoint(pShape, p, snapped, nullptr))
        {
            p = snapped;
        }
    }
    return true;
}

void CSelectTool::ShowPointDragStatus(CViewWnd* w, const CDoublePoint& p) const
{
    const CDoublePoint& s = m_pointStartOwn;
    const CDoublePoint d = (p - s).Rounded();
    w->SetStatusText(
        QString::asprintf("dx=%.1f dy=%.1f len=%.1f", d.x / 20, d.y / 20, p.GetDistance(s) / 20));
}

void CSelectTool::EndPointDrag(CViewWnd* w)
{
    m_bPointDrag = false;
    m_bCustomHandle = false;
    if (CGraphicObj* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject))
    {
        pShape->InvalidateCaches();
        pShape->MarkBoundsStale();
    }
    m_pHotRecord = nullptr;
    m_nHotPointIndex = -1;
    m_dHotEdgeParam = 0;
    m_pHotObject = nullptr;
    if (CDocObj* pDoc = DocObjOf(w))
    {
        pDoc->OnModified();
    }
    w->SetStatusText(QString());
}

void CSelectTool::DrawShapePoints(CViewWnd* w, QPainter& painter, CSymbolObj* pObject, bool bControls)
{
    CGraphicObj* pShape = HotShape(pObject);
    if (!pShape || pShape->IsLockedInLayout())
    {
        return;
    }
    const CMatrix3 m = WindowMatrix(w, pShape);
    auto toPixel = [&](const CDoublePoint& rec)
    {
        const CDoublePoint q = m.TransformPoint(selecttool::RecordToOwn(*pShape, rec));
        return QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
    };
    // The colours tell whether a point edit changes the shape, an effect's key frame or nothing.
    const SHandleColors colors = GetObjectHandleColors(w, pShape);
    const QColor clr = colors.pen;
    for (const CShapeWithStyle* pLayer : pShape->GetShapeCore().GetLayers())
    {
        if (!pLayer)
        {
            continue;
        }
        for (const CShapeRecord* pRecord : pLayer->GetRecords())
        {
            const QPoint v = toPixel(pRecord->GetPoint(0));
            const bool bSelected = pRecord->IsSelected() || pRecord == m_pHotRecord;
            // A curve shows its handles when either of its ends is selected, so that the handle across a
            // smooth vertex, which follows the one dragged, shows too. A closed contour's start is
            // selected with its closing edge.
            const CShapeRecord* pPrev = pRecord->GetPreviousRecord();
            bool bStartSelected = pPrev && pPrev->IsSelected();
            if (pPrev && !pPrev->IsEdge() && !bStartSelected)
            {
                const CShapeRecord* pClosing = pPrev->GetPreviousOnContour();
                bStartSelected = pClosing && pClosing->IsSelected();
            }
            if (bControls && pRecord->IsEdge() && (bSelected || bStartSelected))
            {
                painter.setPen(QPen(clr, 0));
                const int nCount = pRecord->GetPointCount();
                for (int i = 1; i < nCount; ++i)
                {
                    const QPoint c = toPixel(pRecord->GetPoint(i));
                    const QPoint a = i == 1 && pPrev ? toPixel(pPrev->GetPoint(0)) : v;
                    painter.drawLine(a, c);
                    // A quadratic edge's one control is joined to both its ends.
                    if (nCount == 2)
                    {
                        painter.drawLine(c, v);
                    }
                    handles::DrawRoundHandle(painter, c.x(), c.y(), clr, colors.fill);
                }
            }
            if (bSelected)
            {
                handles::FillHandleSquare(painter, v.x(), v.y(), clr);
            }
            else if (bControls)
            {
                handles::DrawSquareHandle(painter, v.x(), v.y(), clr, colors.fill);
            }
        }
    }
}
