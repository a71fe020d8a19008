// The arrow tool's drags: moving (and duplicating) objects, resizing, rotating and skewing by the
// handles, and the rubber band.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QMimeData>
#include <QPolygonF>

#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "stage/GroupTransform.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"

using selecttool::InQuad;
using selecttool::IsZero;
using selecttool::kEpsilon;

namespace
{
const QString kDragHandleFor = QStringLiteral("Drag handle for ");
const QString kDragHandleWithin = QStringLiteral("Drag handle within for ");

// The opposite handle: corners across the diagonal, edge middles across the box.
int OppositeHandle(int n)
{
    return n < 4 ? (n + 2) % 4 : (n < 6 ? n + 2 : n - 2);
}

// The scaling by (fx, fy) that keeps the point in place.
CMatrix3 ScaleAbout(const CDoublePoint& p, double fx, double fy)
{
    const double a[9] = {fx, 0, 0, 0, fy, 0, p.x * (1 - fx), p.y * (1 - fy), 1};
    CMatrix3 m;
    m.SetElements(a);
    return m;
}

// Normalised into (-180, 180].
double NormaliseAngle(double a)
{
    while (a > 180)
    {
        a -= 360;
    }
    while (a <= -180)
    {
        a += 360;
    }
    return a;
}

double AngleAt(const CDoublePoint& pivot, const CDoublePoint& p)
{
    return std::atan2(p.y - pivot.y, p.x - pivot.x) * 180.0 / M_PI;
}

} // namespace

// ---- Dragging ----

void CSelectTool::OnViewBeginDrag(CViewWnd* w, unsigned, int x, int y)
{
    m_bMovingObjects = false;
    m_bBand = false;
    m_bZoomRect = false;
    m_bPanning = false;
    if (IsTemporaryZoom())
    {
        BeginZoomRect(w, x, y);
        return;
    }
    if (IsTemporaryPan())
    {
        m_bPanning = true;
        m_panLast = QPoint(x, y);
        return;
    }
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pDoc || !pContainer)
    {
        return;
    }
    if (m_hotGuide >= 0)
    {
        CDocUpdateScope scope(pDoc);
        if (m_bHotGuideGlobal)
        {
            pDoc->AnnounceChange(QStringLiteral("Dragging Global Guideline"), false, 0);
        }
        else if (CBrivoObj* pActive = pDoc->GetActiveTimelineContainer())
        {
            pActive->AnnounceChange(QStringLiteral("Dragging Local Guideline"), false, 0);
        }
        // The stage window moves the guide, and the objects that lie on it with it.
        w->BeginGuideDrag(m_hotGuide, m_bHotGuideGlobal);
        m_bGuideDrag = true;
        return;
    }
    if (pContainer->HasSelection() && m_pHotObject)
    {
        if (m_pHotPathEffect && m_nHotPointIndex >= 1)
        {
            // A tangent handle of a motion path.
            CDocUpdateScope scope(pDoc);
            m_pHotObject->AnnounceChange(QStringLiteral("Drag edge for ") + m_pHotObject->GetInstanceName(),
                                         false, 4);
            m_pHotObject->UpgradeMotionPaths();
            m_bPointDrag = true;
            return;
        }
        if (BeginCustomHandleDrag(w))
        {
            return;
        }
        if (m_pHotRecord && (m_nHotPointIndex >= 0 || (m_nHotPointIndex == -2 && m_dHotEdgeParam > kEpsilon)))
        {
            BeginPointDrag(w);
            return;
        }
        if (BeginTextHandleDrag(w))
        {
            return;
        }
        BeginObjectDrag(w, pContainer);
        return;
    }
    if (!pContainer->HasSelection())
    {
        m_resizeHandle = HitTestStageHandle(w, QPoint(x, y));
        if (m_resizeHandle >= 0)
        {
            BeginStageResize(w);
            return;
        }
    }
    if (m_hotHandle == -2)
    {
        return; // the press acted: no rubber band
    }
    m_bBand = true;
    m_bandAnchor = QPoint(x, y);
    m_bandCorner = QPoint(x, y);
    m_feedbackRect = QRect(m_bandAnchor, m_bandCorner);
    w->SetStandardCursor(Qt::CrossCursor);
}

void CSelectTool::BeginObjectDrag(CViewWnd* w, CBrivoObj* pContainer)
{
    CDocObj* pDoc = DocObjOf(w);
    // Alt drags copies of the selection and leaves the originals where they were.
    if (IsAltDown() && m_hotHandle < 0 && !pContainer->AreChildrenReadonly())
    {
        CDocUpdateScope scope(pDoc);
        pContainer->AnnounceChange(kDragHandleWithin + pContainer->GetInstanceName(), false, 0);
        DuplicateSelection(w, pContainer);
        if (!m_pHotObject)
        {
            return;
        }
    }
    else
    {
        const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
        CDocUpdateScope scope(pDoc);
        if (aSelected.size() > 1)
        {
            pContainer->AnnounceChange(kDragHandleWithin + pContainer->GetInstanceName(), false, 0);
        }
        else
        {
            m_pHotObject->AnnounceChange(kDragHandleFor + m_pHotObject->GetInstanceName(), false, 4);
        }
    }
    m_bMovingObjects = true;
    m_dragPoint = WindowMatrix(w, pContainer).InverseTransformPoint(m_pressPoint);
    m_dragOffset = m_dragPoint;
    m_dTotalTurn = 0;
    BeginSpecialDrag(w, pContainer);
    if (m_bGroupDrag || m_bFillDrag || m_bPerspectiveDrag)
    {
        return;
    }
    const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
    m_aDragged.clear();
    m_startMatrices.clear();
    m_aDragged.push_back(m_pHotObject);
    for (CSymbolObj* p : aSelected)
    {
        if (p != m_pHotObject)
        {
            m_aDragged.push_back(p);
        }
    }
    for (CSymbolObj* p : m_aDragged)
    {
        m_startMatrices.push_back(p->GetMatrix());
    }
    m_pHotObject->GetHandleRectPoints(m_outlineStart, 8, false);
}

void CSelectTool::DuplicateSelection(CViewWnd* w, CBrivoObj* pContainer)
{
    CDocObj* pDoc = DocObjOf(w);
    m_pHotObject = nullptr;
    m_hotHandle = -1;
    // Copied and pasted in place without the system clipboard, whose content stays the user's.
    std::unique_ptr<QMimeData> pData(pDoc->CreateSelectionMimeData());
    if (!pData || !pDoc->PasteFromMimeData(*pData, AsSymbol(pContainer), 0, false))
    {
        return;
    }
    w->SetToolCursor(311);
    // The copy under the press moves like the original would have.
    const CDoublePoint press(m_pressPoint.x / 20, m_pressPoint.y / 20);
    for (CSymbolObj* p : SelectedObjects(pContainer))
    {
        CDoublePoint h[8];
        HandlePixels(w, p, h);
        if (InQuad(h, press))
        {
            m_pHotObject = p;
            break;
        }
    }
    w->InvalidateAll();
}

void CSelectTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (m_bPanning)
    {
        w->ScrollByPixels(x - m_panLast.x(), y - m_panLast.y());
        m_panLast = QPoint(x, y);
        return;
    }
    if (m_bZoomRect)
    {
        m_bandCorner = QPoint(x, y);
        m_feedbackRect = QRect(m_bandAnchor, m_bandCorner);
        w->InvalidateFeedback();
        return;
    }
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pDoc || !pContainer)
    {
        return;
    }
    if (m_bGuideDrag)
    {
        // The guide follows the pointer, snapped to what the movie snaps to (itself excepted).
        w->MoveGuide(m_hotGuide, m_bHotGuideGlobal, QPoint(x, y), IsShiftPressed(nFlags));
        w->InvalidateFeedback();
        return;
    }
    if (m_bPointDrag && m_pHotObject)
    {
        DragPoint(w, nFlags, w->GetViewMatrix()->InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0)));
        w->InvalidateAll();
        return;
    }
    if (m_bMovingObjects && m_pHotObject)
    {
        if (GetEditState(w) == 0)
        {
            w->SetToolCursor(350);
            return;
        }
        const QRect rcBefore = DraggedArea(w);
        CDoublePoint p = ClientToObject(w, pContainer, QPoint(x, y));
        if (m_hotHandle >= 0)
        {
            CDoublePoint snapped;
            if (pDoc->SnapPoint(pContainer, p, snapped, nullptr))
            {
                p = snapped;
            }
            if (m_hotHandle == 8)
            {
                // The transform origin follows the pointer, in the object's own twips.
                m_pHotObject->SetTransformAnchor(0);
                m_pHotObject->SetTransformOrigin(m_pHotObject->GetMatrix().InverseTransformPoint(p));
                w->SetToolCursor(353);
            }
            else if (m_bFillDrag)
            {
                DragFill(w, nFlags, p);
            }
            else if (m_bPerspectiveDrag)
            {
                DragPerspective(w, nFlags, p);
            }
            else if (m_bRotateZone)
            {
                DragRotateSkew(w, pContainer, nFlags, p);
            }
            else
            {
                DragResize(w, pContainer, nFlags, p);
            }
            if (m_bGroupDrag && m_hotHandle < 8)
            {
                GroupTransformState::Get().ApplyGroupMatrix(m_pHotObject->GetMatrix());
            }
            if (m_hotHandle < 8)
            {
                SetHandleCursor(w, m_pHotObject, m_hotHandle, m_bRotateZone);
            }
        }
        else
        {
            if (m_bFillDrag)
            {
                DragFillMove(p);
            }
            else
            {
                DragMove(w, pContainer, nFlags, p);
            }
            const CDoublePoint d = p - m_dragOffset;
            w->SetStatusText(QString::asprintf("dx=%.1f dy=%.1f len=%.1f", std::round(d.x) / 20,
                                               std::round(d.y) / 20, d.GetLength() / 20));
        }
        m_dragPoint = p;
        w->InvalidateModelArea(rcBefore | DraggedArea(w));
        return;
    }
    if (m_resizeHandle >= 0 && !pContainer->HasSelection())
    {
        CDoublePoint p = w->GetViewMatrix()->InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0));
        CDoublePoint snapped;
        if (pDoc->SnapPoint(pContainer, p, snapped, nullptr))
        {
            p = snapped;
        }
        if (IsShiftPressed(nFlags) && m_resizeHandle < 4)
        {
            p = ConstrainStageCorner(w, p);
        }
        DragStageResize(w, p);
        return;
    }
    if (m_bBand)
    {
        m_bandCorner = QPoint(x, y);
        m_feedbackRect = QRect(m_bandAnchor, m_bandCorner);
        w->InvalidateFeedback();
    }
}

QRect CSelectTool::DraggedArea(CViewWnd* w) const
{
    // The dragged objects with their handles (box, fill frame or corners) and the zone around them.
    QRect rc;
    auto add = [&rc](const CDoublePoint* h, int nCount)
    {
        QPolygonF poly;
        for (int i = 0; i < nCount; ++i)
        {
            poly << QPointF(h[i].x, h[i].y);
        }
        rc |= poly.boundingRect().toAlignedRect().adjusted(-16, -16, 16, 16);
    };
    std::vector<CSymbolObj*> aObjects = m_aDragged;
    if (CSymbolObj* pGroup = GroupTransformState::Get().GetGroup(); pGroup && pGroup->GetParent())
    {
        aObjects.push_back(pGroup);
    }
    for (CSymbolObj* pObject : aObjects)
    {
        CDoublePoint h[8];
        HandlePixels(w, pObject, h);
        add(h, 8);
        add(h, OutlinePixels(w, pObject, h));
    }
    // The frame of the group they lie in grows and shrinks with them.
    if (QPolygon frame; !aObjects.empty() && ParentFrame(w, aObjects.front(), frame))
    {
        rc |= frame.boundingRect().adjusted(-2, -2, 2, 2);
    }
    return rc;
}

void CSelectTool::DragMove(CViewWnd* w, CBrivoObj* pContainer, unsigned nFlags, CDoublePoint& p)
{
    CDocObj* pDoc = DocObjOf(w);
    CMatrix3 M = m_pHotObject->GetMatrix();
    const CDoublePoint o = M.GetTranslation();
    CDoublePoint t = o + (p - m_dragPoint);
    // The box point nearest to something the movie snaps to pulls the move onto it, axis by axis.
    if (pDoc)
    {
        CMatrix3 moved(M);
        moved.SetTranslation(t);
        double dBestX = 1e30, dBestY = 1e30;
        CDoublePoint offset(0, 0);
        for (const CDoublePoint& boxPoint : m_outlineStart)
        {
            const CDoublePoint c = moved.TransformPoint(boxPoint);
            CDoublePoint snapped;
            if (!pDoc->SnapPoint(pContainer, c, snapped, nullptr))
            {
                continue;
            }
            const double dx = std::fabs(snapped.x - c.x), dy = std::fabs(snapped.y - c.y);
            if (dx < dBestX && !IsZero(snapped.x - c.x))
            {
                dBestX = dx;
                offset.x = snapped.x - c.x;
            }
            if (dy < dBestY && !IsZero(snapped.y - c.y))
            {
                dBestY = dy;
                offset.y = snapped.y - c.y;
            }
        }
        t = t + offset;
    }
    const CDoublePoint D = m_startMatrices.empty() ? CDoublePoint(0, 0) : m_startMatrices[0].GetTranslation();
    if (IsShiftPressed(nFlags))
    {
        t.ConstrainTo45DegreesFrom(D);
    }
    M.SetTranslation(t);
    m_pHotObject->SetMatrix(M);
    p = t + (m_dragPoint - o);
    // The followers keep their offsets from the start, so that rounding never accumulates.
    for (size_t i = 1; i < m_aDragged.size(); ++i)
    {
        CMatrix3 m = m_startMatrices[i];
        m.Translate(t - D);
        m_aDragged[i]->SetMatrix(m);
    }
    // The group of a group transform goes along.
    GroupTransformState& group = GroupTransformState::Get();
    if (CSymbolObj* pGroup = group.GetGroup(); pGroup && !group.GetSavedMatrices().empty())
    {
        CMatrix3 m = group.GetSavedMatrices().front();
        m.Translate(t - D);
        pGroup->SetMatrix(m);
    }
}

CMatrix3 CSelectTool::ResizedMatrix(const CMatrix3& S, const CDoublePoint* aBox, int nHandle,
                                    const CDoublePoint& p, bool bKeepRatio, const CDoublePoint* pFixed,
                                    CDoublePoint* pFactors)
{
    if (S.IsSingular())
    {
        return S; // a collapsed box has no axes to scale along
    }
    const CDoublePoint F = pFixed ? *pFixed : aBox[OppositeHandle(nHandle)];
    const CDoublePoint H = aBox[nHandle];
    const CDoublePoint q = S.InverseTransformPoint(p);
    double fx = 1, fy = 1;
    const bool bCorner = nHandle < 4;
    const bool bMovesX = bCorner || nHandle == 5 || nHandle == 7;
    const bool bMovesY = bCorner || nHandle == 4 || nHandle == 6;
    if (bMovesX && !IsZero(H.x - F.x))
    {
        fx = (q.x - F.x) / (H.x - F.x);
    }
    if (bMovesY && !IsZero(H.y - F.y))
    {
        fy = (q.y - F.y) / (H.y - F.y);
    }
    if (bCorner && bKeepRatio)
    {
        // The pointer projected onto the diagonal through the fixed point.
        const CDoublePoint d = H - F;
        const double dLen2 = d.x * d.x + d.y * d.y;
        if (!IsZero(dLen2))
        {
            fx = fy = ((q.x - F.x) * d.x + (q.y - F.y) * d.y) / dLen2;
        }
    }
    if (pFactors)
    {
        *pFactors = CDoublePoint(fx, fy);
    }
    // Scale about the fixed point in the object's own twips, then place as before.
    return ScaleAbout(F, fx, fy).Multiplied(S);
}

void CSelectTool::DragResize(CViewWnd*, CBrivoObj*, unsigned nFlags, const CDoublePoint& p)
{
    const bool bAlt = IsAltDown();
    CDoublePoint origin;
    if (bAlt)
    {
        origin = m_pHotObject->GetTransformOrigin();
    }
    CDoublePoint f;
    const CMatrix3 N = ResizedMatrix(m_startMatrices[0], m_outlineStart, m_hotHandle, p,
                                     IsShiftPressed(nFlags), bAlt ? &origin : nullptr, &f);
    m_pHotObject->SetMatrix(N);
    // The others scale by the same factors about their own corresponding handle.
    for (size_t i = 1; i < m_aDragged.size(); ++i)
    {
        CSymbolObj* pObject = m_aDragged[i];
        CDoublePoint box[8];
        pObject->GetHandleRectPoints(box, 8, false);
        const CDoublePoint P = bAlt ? pObject->GetTransformOrigin() : box[OppositeHandle(m_hotHandle)];
        pObject->SetMatrix(ScaleAbout(P, f.x, f.y).Multiplied(m_startMatrices[i]));
    }
}

CMatrix3 CSelectTool::RotatedMatrix(const CMatrix3& S, const CDoublePoint& pivot, double dAngleX,
                                    double dAngleY, bool bSnap)
{
    CDoublePoint angles = S.GetAngles();
    const CDoublePoint scales = S.GetScales();
    double ax = angles.x + dAngleX, ay = angles.y + dAngleY;
    if (bSnap)
    {
        if (std::fabs(dAngleX) >= 1.0 / 65536)
        {
            ax = RoundToInt(ax / 45.0) * 45.0;
        }
        if (std::fabs(dAngleY) >= 1.0 / 65536)
        {
            ay = RoundToInt(ay / 45.0) * 45.0;
        }
    }
    CMatrix3 N(S);
    N.SetScalesAndAngles(scales.x, scales.y, ax, ay);
    // The pivot stays where the start matrix put it.
    const CDoublePoint own = S.InverseTransformPoint(pivot);
    N.Translate(pivot - N.TransformPoint(own));
    return N;
}

void CSelectTool::DragRotateSkew(CViewWnd*, CBrivoObj*, unsigned nFlags, const CDoublePoint& p)
{
    const bool bAlt = IsAltDown();
    const CMatrix3& S = m_startMatrices[0];
    CDoublePoint pivotOwn = m_pHotObject->GetTransformOrigin();
    if (bAlt)
    {
        pivotOwn = m_outlineStart[OppositeHandle(m_hotHandle)];
    }
    const CDoublePoint pivot = S.TransformPoint(pivotOwn);
    // The turn is followed step by step, so that it can pass 180 degrees.
    const double c = AngleAt(pivot, p), prev = AngleAt(pivot, m_dragPoint), s = AngleAt(pivot, m_dragOffset);
    const double dStep = NormaliseAngle(c - prev);
    const double dPrevious = NormaliseAngle(prev - s);
    double dTotal = NormaliseAngle(c - s);
    if (dStep > 0 && dTotal < dPrevious)
    {
        dTotal += 360;
    }
    else if (dStep < 0 && dPrevious < dTotal)
    {
        dTotal -= 360;
    }
    // Keep whole turns from earlier steps.
    while (dTotal - m_dTotalTurn > 180)
    {
        dTotal -= 360;
    }
    while (dTotal - m_dTotalTurn < -180)
    {
        dTotal += 360;
    }
    m_dTotalTurn = dTotal;
    const double dx = (m_hotHandle < 4 || m_hotHandle == 5 || m_hotHandle == 7) ? dTotal : 0;
    const double dy = (m_hotHandle < 4 || m_hotHandle == 4 || m_hotHandle == 6) ? dTotal : 0;
    const bool bSnap = IsShiftPressed(nFlags);
    m_pHotObject->SetMatrix(RotatedMatrix(S, pivot, dx, dy, bSnap));
    for (size_t i = 1; i < m_aDragged.size(); ++i)
    {
        CSymbolObj* pObject = m_aDragged[i];
        const CMatrix3& Si = m_startMatrices[i];
        CDoublePoint own = pObject->GetTransformOrigin();
        if (bAlt)
        {
            CDoublePoint box[8];
            pObject->GetHandleRectPoints(box, 8, false);
            own = box[OppositeHandle(m_hotHandle)];
        }
        pObject->SetMatrix(RotatedMatrix(Si, Si.TransformPoint(own), dx, dy, bSnap));
    }
}

void CSelectTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    const bool bMoving = m_bMovingObjects;
    m_bMovingObjects = false;
    if (m_bPanning)
    {
        m_bPanning = false;
        return;
    }
    if (m_bZoomRect)
    {
        ZoomToZoomRect(w, x, y);
        return;
    }
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CBrivoObj* pContainer = GetContainer(w);
    if (m_bGuideDrag)
    {
        // A guide dropped off the stage window (onto the rulers) is deleted, in the same step; a
        // guide put back where it was leaves no step.
        m_bGuideDrag = false;
        w->EndGuideDrag();
        if (x < 0 || y < 0)
        {
            w->RemoveGuideInDragStep(m_hotGuide, m_bHotGuideGlobal);
        }
        w->DiscardUnchangedDragStep();
        m_hotGuide = -1;
        pDoc->OnModified();
    }
    else if (m_bPointDrag)
    {
        EndPointDrag(w);
        m_pHotPathEffect = nullptr;
    }
    else if (bMoving && m_pHotObject)
    {
        EndObjectDrag(w);
        m_pHotObject = nullptr;
        m_aDragged.clear();
        m_startMatrices.clear();
        pDoc->OnModified();
        w->SetStatusText(QString());
    }
    else if (m_resizeHandle >= 0 && pContainer && !pContainer->HasSelection())
    {
        EndStageResize(w);
    }
    else if (m_bBand)
    {
        CommitRubberBand(w, nFlags, x, y);
    }
    w->InvalidateAll();
}

void CSelectTool::BeginZoomRect(CViewWnd* w, int x, int y)
{
    m_bBand = m_bZoomRect = true;
    m_bandAnchor = m_bandCorner = QPoint(x, y);
    m_feedbackRect = QRect(m_bandAnchor, m_bandCorner);
    if (w)
    {
        w->SetStandardCursor(Qt::CrossCursor);
    }
}

void CSelectTool::ZoomToZoomRect(CViewWnd* w, int x, int y)
{
    m_bBand = m_bZoomRect = false;
    m_feedbackRect = QRect();
    CMatrix3* m = w ? w->GetViewMatrix() : nullptr;
    if (!m)
    {
        return;
    }
    w->InvalidateFeedback();
    if (x == m_bandAnchor.x() || y == m_bandAnchor.y())
    {
        // A rectangle without width or height: a click.
        CZoomTool::ZoomAtPoint(w, QPoint(x, y), IsAltDown() ? 2.0 / 3.0 : 1.5);
        return;
    }
    const CDoublePoint a =
        m->InverseTransformPoint(CDoublePoint(m_bandAnchor.x() * 20.0, m_bandAnchor.y() * 20.0));
    const CDoublePoint b = m->InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0));
    w->ZoomToRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

void CSelectTool::CommitRubberBand(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bBand = false;
    m_feedbackRect = QRect();
    CBrivoObj* pContainer = GetContainer(w);
    CSymbolObj* pSymbol = AsSymbol(pContainer);
    if (!pSymbol)
    {
        return;
    }
    const CMatrix3 m = WindowMatrix(w, pContainer);
    CDoublePoint a = m.InverseTransformPoint(CDoublePoint(m_bandAnchor.x() * 20.0, m_bandAnchor.y() * 20.0));
    CDoublePoint b = m.InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0));
    const CDoubleRect rc(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // While reshaping the band picks every shape it touches, and the points inside it.
    const bool bInside = !m_reshapeMode && GetOption(OPT_SELECT_COMPLETELY_WITHIN) != 0;
    pSymbol->SelectChildrenInRect(rc, bInside, (nFlags & MK_SHIFT) ? 2 : 0, 0);
    if (CDocObj* pDoc = DocObjOf(w); pDoc && m_reshapeMode)
    {
        const CDoubleRect band(std::min(m_bandAnchor.x(), x) * 20.0, std::min(m_bandAnchor.y(), y) * 20.0,
                               std::max(m_bandAnchor.x(), x) * 20.0, std::max(m_bandAnchor.y(), y) * 20.0);
        pDoc->SelectVerticesInRect(pContainer, band, (nFlags & MK_SHIFT) != 0, false, w->GetViewMatrix());
    }
    m_pHotObject = AsSymbol(pContainer->GetFirstSelectedChild());
    m_bandAnchor = m_bandCorner = QPoint(-1, -1);
}
