// The arrow tool's hover cursors, keyboard nudge and the handles and feedback it draws.

#include <cmath>

#include <QPainter>

#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/DrawContext.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/GuideLine.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"

using selecttool::IsZero;

namespace
{
const QString kMove = QStringLiteral("Move");

// Handle directions 1-8 and their cursors.
constexpr int kMarkCursor = 328;
constexpr int kPanCursor = 330;
const int kRotateCursor[9] = {340, 340, 342, 347, 344, 341, 345, 346, 343};
const int kSkewCursor[9] = {356, 356, 358, 363, 360, 357, 361, 362, 359};
const Qt::CursorShape kResizeCursor[9] = {Qt::SizeVerCursor,   Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                          Qt::SizeHorCursor,   Qt::SizeHorCursor,   Qt::SizeBDiagCursor,
                                          Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor};
} // namespace

// ---- Hover and cursors ----

void CSelectTool::SetHandleCursor(CViewWnd* w, CSymbolObj* pObject, int nHandle, bool bRotate)
{
    CDoublePoint h[8];
    HandlePixels(w, pObject, h);
    const int nDirection = GetHandleDirection(h, nHandle);
    if (bRotate)
    {
        w->SetToolCursor(nHandle < 4 ? kRotateCursor[nDirection] : kSkewCursor[nDirection]);
    }
    else
    {
        w->SetStandardCursor(kResizeCursor[nDirection]);
    }
}

void CSelectTool::ChooseCursor(CViewWnd* w, const QPoint& pt)
{
    // Control and Space held: the magnifier of the temporary zoom (out with Alt).
    if (IsTemporaryZoom())
    {
        w->SetToolCursor(CZoomTool::ZoomCursorId(w, IsAltDown() && !HasToolCapture(w)));
        return;
    }
    // Space held: a drag pans the view, whatever lies under the pointer.
    if (IsTemporaryPan())
    {
        w->SetToolCursor(kPanCursor);
        return;
    }
    // A point of a selected shape or a custom handle tells what its drag does, over a guide too.
    if (const int nPointCursor = PointCursorAt(w, GetContainer(w), pt); nPointCursor > 0)
    {
        w->SetToolCursor(nPointCursor);
        return;
    }
    bool bGlobal = false;
    const int nGuide = w->GuideHitTest(pt, bGlobal);
    if (CDocObj* pDoc = DocObjOf(w); pDoc && nGuide >= 0)
    {
        const CGuideLine* pGuide = pDoc->GetGuide(nGuide, bGlobal);
        w->SetToolCursor(pGuide && pGuide->IsVertical() ? 30980 : 30981);
        return;
    }
    CBrivoObj* pContainer = GetContainer(w);
    if (!pContainer)
    {
        w->SetStandardCursor(Qt::ArrowCursor);
        return;
    }
    // A layout handle of a selected box text (it takes precedence over the box handles, as at a press).
    const bool bEditable = GetEditState(w) != 0;
    if (!m_transformMode && bEditable && TextHandleAt(w, pContainer, pt, nullptr) >= 0)
    {
        w->SetToolCursor(332);
        return;
    }
    const SHandleHit hit = FindSelectionHandle(w, pContainer, pt);
    // A selected object that cannot be edited now: neither its handles nor a move take it.
    const bool bNoEdit = hit.pObject && !bEditable;
    // A mark of a motion path (the press takes it before the handles), unless a box handle lies over it.
    if (SMarkHit mark; (bNoEdit || hit.nHandle < 0 || hit.nHandle == 8) &&
                       HitTestFrameMarks(w, pContainer, pt.x(), pt.y(), mark))
    {
        w->SetToolCursor(kMarkCursor);
        return;
    }
    if (bNoEdit)
    {
        w->SetToolCursor(350);
        return;
    }
    if (hit.pObject && hit.nHandle == 8)
    {
        w->SetToolCursor(353);
        return;
    }
    if (hit.pObject && hit.nHandle >= 0)
    {
        SetHandleCursor(w, hit.pObject, hit.nHandle, hit.bRotate);
        return;
    }
    CSymbolObj* pUnder = hit.pObject ? hit.pObject : HitTestTopmost(w, pContainer, pt);
    if (pUnder && m_reshapeMode && !pContainer->AreChildrenReadonly())
    {
        // Reshape mode tells a selected object (whose points a press edits) from one a press selects.
        w->SetToolCursor(pContainer->IsChildSelected(pUnder) ? 336 : 337);
        return;
    }
    if (pUnder)
    {
        // A press selects it, even where nothing can be edited now: that press shows the not-allowed
        // cursor, as the selected object does under the pointer.
        w->SetToolCursor(354);
        return;
    }
    const int nStage = pContainer->HasSelection() ? -1 : HitTestStageHandle(w, pt);
    if (nStage >= 0)
    {
        QPoint s[8];
        StageHandlePixels(w, s);
        CDoublePoint h[8];
        for (int i = 0; i < 8; ++i)
        {
            h[i] = CDoublePoint(s[i].x(), s[i].y());
        }
        w->SetStandardCursor(kResizeCursor[GetHandleDirection(h, nStage)]);
        return;
    }
    w->SetToolCursor(m_reshapeMode ? 331 : 352);
}

void CSelectTool::OnViewHover(CViewWnd* w, unsigned, int x, int y)
{
    KeepHotPointToMovieOf(w);
    if (!w)
    {
        return;
    }
    // The slice line follows the pointer; Control or Space (the temporary tools) abandon the slice.
    if ((CViewWnd::LastModifiers() & Qt::ControlModifier) || IsTemporaryPan())
    {
        EndSlice(w);
    }
    TrackSliceLine(w, QPoint(x, y));
    ChooseCursor(w, QPoint(x, y));
}

// ---- Keyboard nudge ----

bool CSelectTool::OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    KeepHotPointToMovieOf(w);
    QPoint d;
    switch (nKey)
    {
    case Qt::Key_Left:
        d = QPoint(-1, 0);
        break;
    case Qt::Key_Up:
        d = QPoint(0, -1);
        break;
    case Qt::Key_Right:
        d = QPoint(1, 0);
        break;
    case Qt::Key_Down:
        d = QPoint(0, 1);
        break;
    default:
        return false;
    }
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (IsTemporaryPan() || !pDoc || !pContainer || !pContainer->HasSelection() || GetEditState(w) == 0)
    {
        return false;
    }
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    int nStep = (mods & Qt::ShiftModifier) ? 10 : 1;
    if (bRepeat)
    {
        nStep *= 2;
    }
    d *= nStep;
    const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
    CDocUpdateScope scope(pDoc);
    // A held key makes a single undo step.
    if (!bRepeat)
    {
        if (aSelected.size() > 1)
        {
            pContainer->AnnounceChange(QString(), false, 0);
        }
        else if (!aSelected.empty())
        {
            aSelected.front()->AnnounceChange(kMove, false, 2);
        }
    }
    CDoublePoint offset(d.x() * 20.0, d.y() * 20.0);
    if (!(mods & Qt::AltModifier))
    {
        // step view pixels on the screen, whatever the zoom
        const CMatrix3 m = WindowMatrix(w, pContainer);
        offset = m.InverseTransformPoint(offset) - m.InverseTransformPoint(CDoublePoint(0, 0));
    }
    for (CSymbolObj* p : aSelected)
    {
        CMatrix3 m = p->GetMatrix();
        m.Translate(offset);
        p->SetMatrix(m);
    }
    // The end of the batch draws the moved objects' areas again.
    pDoc->OnModified();
    return true;
}

// ---- Feedback ----

void CSelectTool::DrawObjectHandles(CViewWnd* w, QPainter& p, CSymbolObj* pObject, bool bPrimary)
{
    if (!ShowsObjectBoxes(pObject))
    {
        return;
    }
    // The colours tell how far the object can be edited now; only the primary one's are strong.
    SHandleColors colors = GetObjectHandleColors(w, pObject);
    if (!bPrimary)
    {
        colors = {handles::LightenColor(colors.pen), handles::LightenColor(colors.fill)};
    }
    // The outline shows on a selected object as the Appearance options say: "Show shape outlines when
    // selected" while nothing is dragged, "Show shape outlines when dragging" during a drag.
    const bool bOutline = m_bMovingObjects ? GetOption(OPT_SHOW_ORIGINAL_POSITION) != 0
                                           : GetOption(OPT_SHOW_OUTLINES) != 0 || ShowsOutlinesAlways();
    if (bOutline)
    {
        DrawObjectOutline(w, p, pObject, colors.pen);
    }
    // A shape being reshaped shows its points instead of its box.
    if (IsShapeReshapable(pObject))
    {
        return;
    }
    CDoublePoint h[8];
    const int nCount = OutlinePixels(w, pObject, h);
    unsigned nFlags = 0;
    nFlags |= IsZero(h[0].x - h[2].x) ? 1u : 0u;
    nFlags |= IsZero(h[0].y - h[2].y) ? 2u : 0u;
    if (pObject->CanEnter() && pObject->IsExpanded())
    {
        nFlags |= 4u;
    }
    if (GetEditState(w) == 0 || m_bMovingObjects)
    {
        nFlags |= 8u; // nothing to drag, or a move or handle drag running: the outline alone
    }
    if (nCount == 4)
    {
        // A distortable shape: its four corners only.
        handles::DrawHandles(p, h, 4, 4, false, colors.pen, colors.fill, false, 16 | (nFlags & 8u));
        return;
    }
    handles::DrawHandles(p, h, 8, 4, false, colors.pen, colors.fill, handles::IsSmallHandleQuad(h, 1.0),
                         nFlags);
    if (IsFillTransformActiveFor(pObject))
    {
        return;
    }
    const CMatrix3 m = WindowMatrix(w, pObject);
    const CDoublePoint o = m.TransformPoint(pObject->GetTransformOrigin());
    handles::DrawRoundHandle(p, RoundToInt(o.x / 20), RoundToInt(o.y / 20), colors.pen, colors.fill);
    // The point the object's position is given by.
    const CDoublePoint r = m.TransformPoint(pObject->GetReferenceAnchorPoint());
    handles::DrawCenterMark(p, RoundToInt(r.x / 20), RoundToInt(r.y / 20), colors.pen);
}

CSymbolObj* CSelectTool::ParentFrame(CViewWnd* w, CSymbolObj* pObject, QPolygon& frame) const
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pObject || !pDoc)
    {
        return nullptr;
    }
    // The group the object lies in (or an entered one that is itself selected), up to the timeline
    // being edited: its bounds 2 pixels further out on each side.
    CBrivoObj* pStop = pDoc->GetActiveTimelineContainer();
    for (CBrivoObj* q = pObject->IsExpanded() ? pObject : pObject->GetParent(); q && q != pStop;
         q = q->GetParent())
    {
        CSymbolObj* pGroup = AsSymbol(q);
        if (!pGroup || pGroup->IsScene() || !pGroup->HasChildren() || !pGroup->CanEnter())
        {
            continue;
        }
        const CMatrix3 m = WindowMatrix(w, pGroup);
        const CDoublePoint scales = m.GetScales();
        CDoubleRect rc = pGroup->GetBounds(0, true, false);
        if (rc.IsUnset())
        {
            return nullptr;
        }
        const double dx = IsZero(scales.x) ? 40 : 40 / std::fabs(scales.x);
        const double dy = IsZero(scales.y) ? 40 : 40 / std::fabs(scales.y);
        rc = CDoubleRect(rc.left - dx, rc.top - dy, rc.right + dx, rc.bottom + dy);
        CDoublePoint c[4];
        rc.GetHandlePoints(c, 4);
        frame.clear();
        for (const CDoublePoint& pt : c)
        {
            const CDoublePoint q2 = m.TransformPoint(pt);
            frame << QPoint(RoundToInt(q2.x / 20), RoundToInt(q2.y / 20));
        }
        return pGroup;
    }
    return nullptr;
}

void CSelectTool::DrawParentFrame(CViewWnd* w, QPainter& p, CSymbolObj* pObject)
{
    QPolygon frame;
    CSymbolObj* pGroup = m_bParentFrameDrawn ? nullptr : ParentFrame(w, pObject, frame);
    if (!pGroup)
    {
        return;
    }
    // Dotted, once per paint however many of its children are selected.
    p.save();
    p.setPen(QPen(GetObjectHandleColors(w, pGroup).pen, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(frame);
    p.restore();
    m_bParentFrameDrawn = true;
}

void CSelectTool::DrawObjectOutline(CViewWnd* w, QPainter& p, CSymbolObj* pObject, const QColor& color) const
{
    // Other objects are outlined by their box.
    const auto* pShape = dynamic_cast<const CGraphicObj*>(pObject);
    if (!pShape)
    {
        return;
    }
    p.save();
    p.setPen(QPen(color, 0));
    p.setBrush(Qt::NoBrush);
    CDrawContext dc(&p);
    const CMatrix3 m = WindowMatrix(w, pObject);
    pShape->GetShapeCore().DrawOutline(dc, m, m, false);
    p.restore();
}

void CSelectTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    KeepHotPointToMovieOf(w);
    m_frameMarks.clear();
    CBrivoObj* pContainer = GetContainer(w);
    if (pContainer)
    {
        const std::vector<CSymbolObj*> aSelected = SelectedObjects(pContainer);
        if (CDocObj* pDoc = DocObjOf(w); pDoc && pDoc->IsPreviewFrameActive())
        {
            for (CSymbolObj* pObject : aSelected)
            {
                DrawMotionPaths(w, p, pContainer, pObject);
            }
        }
        const std::vector<CSymbolObj*> aHandles = HandleObjects(w, pContainer);
        if (aHandles != aSelected)
        {
            // A group transform: the members' outlines inside the group's handles.
            for (CSymbolObj* pObject : aSelected)
            {
                CDoublePoint h[8];
                HandlePixels(w, pObject, h);
                handles::DrawOutline(p, h, 4, handles::LightenColor(handles::HighlightColor()));
            }
        }
        for (size_t i = 0; i < aHandles.size(); ++i)
        {
            DrawParentFrame(w, p, aHandles[i]);
            DrawObjectHandles(w, p, aHandles[i], i == 0);
        }
        // Outside reshape mode the selected points still show: a press there grabs them.
        const bool bSelectedPoints = !m_reshapeMode && !m_transformMode && !m_bMovingObjects &&
                                     GetEditState(w) != 0 && HasSelectedPoints(w);
        for (CSymbolObj* pObject : aSelected)
        {
            if (m_reshapeMode)
            {
                DrawShapePoints(w, p, pObject);
            }
            else if (bSelectedPoints)
            {
                DrawShapePoints(w, p, pObject, false);
            }
            if (!m_bMovingObjects)
            {
                DrawAutoShapeHandles(w, p, pObject);
            }
        }
        DrawTextHandles(w, p);
        DrawSliceLine(p);
        if (aSelected.empty() && pContainer->IsScene())
        {
            // The stage's own handles, which a drag resizes it by, in the colour of how far it can be
            // edited now (the stage's edge is its outline).
            QPoint s[8];
            StageHandlePixels(w, s);
            const QColor clr = GetObjectHandleColors(w, AsSymbol(pContainer)).pen;
            for (const QPoint& pt : s)
            {
                handles::DrawSquareHandle(p, pt.x(), pt.y(), clr, QColor(Qt::white));
            }
        }
    }
    if (m_bBand)
    {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_bandAnchor, m_bandCorner).normalized());
    }
}
