#include "stage/ui/PolyTool.h"

#include <cmath>

#include <QPainter>

#include "document/DocObj.h"
#include "document/commands/VertexEdits.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CPolyTool, CShapeTool)

namespace
{
const CDoublePoint kUnset(-2147483648.0, -2147483648.0);
// A press this close to the first anchor (pixels) closes the path.
constexpr double kCloseDistance = 4;

QPoint Whole(const CDoublePoint& p)
{
    return QPoint(RoundToInt(p.x), RoundToInt(p.y));
}

CShapeWithStyle* PathLayer(CGraphicObj* pShape)
{
    return pShape ? pShape->GetShapeCore().GetFirstLayer() : nullptr;
}
} // namespace

CPolyTool::CPolyTool(CBrivoFrame* pFrame)
    : CShapeTool(kLine, pFrame)
    , m_lastPress(kUnset)
    , m_lastDragPoint(kUnset)
{
}

QString CPolyTool::GetToolName() const
{
    return LoadResString(IDS_PEN_TOOL);
}

bool CPolyTool::IsTemporary(unsigned nFlags) const
{
    return (nFlags & MK_CONTROL) || IsTemporaryPan();
}

void CPolyTool::OnActivate(CViewWnd* w)
{
    FinishPath(w, false, true);
    m_lastPress = m_lastDragPoint = kUnset;
    CShapeTool::OnActivate(w);
}

void CPolyTool::OnDeactivate(CViewWnd* w)
{
    FinishPath(w, false, true);
    CShapeTool::OnDeactivate(w);
}

CGraphicObj* CPolyTool::GetPathShape(CViewWnd* w)
{
    // The path is gone when an undo step or a delete took its shape or its anchor away.
    CSymbolObj* pTarget = GetTarget(w);
    if (!m_pShape || !m_currentRecord || !pTarget || !pTarget->GetChildren().Find(m_pShape))
    {
        return nullptr;
    }
    CShapeWithStyle* pLayer = PathLayer(m_pShape);
    if (!pLayer)
    {
        return nullptr;
    }
    for (CShapeRecord* p : pLayer->GetRecords())
    {
        if (p == m_currentRecord)
        {
            return m_pShape;
        }
    }
    return nullptr;
}

CDoublePoint CPolyTool::ConstrainToLastPress(const CDoublePoint& p) const
{
    if (m_lastPress.x == kUnset.x)
    {
        return p;
    }
    CDoublePoint q = p;
    q.ConstrainTo45DegreesFrom(m_lastPress);
    return CDoublePoint(std::round(q.x), std::round(q.y));
}

void CPolyTool::FinishPath(CViewWnd* w, bool bKeepIfTargetsPath, bool bCompact)
{
    CGraphicObj* pShape = w ? GetPathShape(w) : nullptr;
    if (pShape && bKeepIfTargetsPath)
    {
        CSymbolObj* pTarget = GetTarget(w);
        if (pTarget && pTarget->GetFirstSelectedChild() == pShape)
        {
            return;
        }
    }
    if (pShape)
    {
        CDocUpdateScope scope(DocObjOf(w));
        GetPointSelection().Deselect(m_currentRecord);
        if (bCompact)
        {
            pShape->GetShapeCore().CompactStyles();
        }
        m_currentRecord->SetVertexType(VERTEX_CUSP, true);
        w->InvalidateAll();
    }
    m_pShape = nullptr;
    m_currentRecord = nullptr;
    m_tangent = CDoublePoint(0, 0);
}

void CPolyTool::DeleteVertex(CViewWnd* w, bool bAnnounce)
{
    CPointSelection& selection = GetPointSelection();
    CShapeRecord* pRecord = selection.IsEmpty() ? nullptr : selection.GetRecords().front();
    CGraphicObj* pShape = doccmd::EditableShapeOf(pRecord);
    CShapeRecords* pLayer = pShape ? pRecord->GetRecords() : nullptr;
    if (!pLayer)
    {
        return;
    }
    CDocUpdateScope scope(DocObjOf(w));
    if (bAnnounce)
    {
        CBrivoObj* pParent = pShape->GetParentSymbol();
        if (pLayer->GetRecords().size() <= 2 && pShape->GetShapeCore().GetLayers().size() <= 1 && pParent)
        {
            pParent->AnnounceChange(QStringLiteral("Delete path from ") + pParent->GetInstanceName(), false,
                                    4);
        }
        else
        {
            pShape->AnnounceChange(QStringLiteral("Delete vertex from ") + pShape->GetInstanceName(), false,
                                   0);
        }
    }
    pShape->Recenter();
    const bool bDrawing = GetPathShape(w) == pShape;
    const bool bForwards = !bDrawing || m_currentRecord != pLayer->GetRecords().front() ||
                           m_currentRecord == pLayer->GetRecords().back();
    if (bDrawing && pRecord == m_currentRecord)
    {
        if (bForwards)
        {
            // Drawing goes on from the anchor before, leaving it the way the removed edge did.
            FinishPath(w, false, false);
            CShapeRecord* pPrevious = pRecord->GetPreviousRecord();
            if (pPrevious)
            {
                m_pShape = pShape;
                m_currentRecord = pPrevious;
                selection.SelectOnly(pPrevious);
                if (auto* pEdge = dynamic_cast<CEdge*>(pRecord); pEdge && !pEdge->IsStraight())
                {
                    pEdge->MakeCubic();
                    m_tangent = (pEdge->GetPoint(1) - pPrevious->GetPoint(0)).Rounded();
                }
            }
        }
        else
        {
            FinishPath(w, false, true);
        }
    }
    // A neighbour of the anchor takes the point selection.
    CShapeRecord* pNeighbour = nullptr;
    if (bForwards)
    {
        pNeighbour = pRecord->GetNextOnContour();
        if (pNeighbour && !pNeighbour->IsEdge())
        {
            pNeighbour = pNeighbour->GetNextRecord();
        }
    }
    else
    {
        pNeighbour = pRecord->GetPreviousOnContour();
        if (pNeighbour && !pRecord->IsEdge())
        {
            pNeighbour = pNeighbour->GetPreviousRecord();
        }
    }
    if (pNeighbour && pNeighbour != pRecord)
    {
        selection.SelectOnly(pNeighbour);
    }
    // A contour's start moves onto the end of its first edge, which goes: when that end was the
    // neighbour, the start, standing there now, is the selected point instead (unless it goes too).
    CShapeRecord* pAfter = pNeighbour ? pNeighbour->GetNextOnContour() : nullptr;
    const bool bStartTakesNeighbour = !pRecord->IsEdge() && pNeighbour &&
                                      pNeighbour == pRecord->GetNextOnContour() && pAfter && pAfter->IsEdge();
    CShapeRecord* pCurrent = m_currentRecord;
    doccmd::RemoveVertexJoining(pRecord);
    if (bStartTakesNeighbour)
    {
        selection.SelectOnly(pRecord);
    }
    // The removal may take more than the anchor (the whole path, when one edge was left).
    if (pCurrent && GetPathShape(w) == nullptr)
    {
        m_pShape = nullptr;
        m_currentRecord = nullptr;
        m_tangent = CDoublePoint(0, 0);
    }
    SetHotPoint(nullptr, nullptr, -1);
    w->InvalidateAll();
}

void CPolyTool::StartPath(CViewWnd* w, const CDoublePoint& p)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    CSymbolObj* pTarget = GetTarget(w);
    if (!pContainer || !pTarget || pTarget->AreChildrenReadonly())
    {
        return;
    }
    pContainer->AnnounceChange(QStringLiteral("Add path to ") + pContainer->GetInstanceName(), false, 0);
    // The drawing settings' line and fill; the edges take the fill only when the path closes.
    auto* pShape = dynamic_cast<CGraphicObj*>(pTarget->AddEmptyShape(0, 0, false, false));
    CShapeWithStyle* pLayer = PathLayer(pShape);
    if (!pLayer)
    {
        return;
    }
    pLayer->RemoveAll();
    if (pLayer->GetLines().GetCount() == 0)
    {
        pLayer->GetLines().AddNewStyle(pDoc, 0xFF000000u, 0); // an open path is never invisible
    }
    CMatrix3 identity;
    pShape->SetMatrix(identity);
    m_currentRecord = pLayer->AddMoveTo(RoundToInt(p.x), RoundToInt(p.y));
    m_pShape = pShape;
    pTarget->SelectOnlyChild(pShape);
}

void CPolyTool::AddVertex(CViewWnd* w, CDoublePoint p, bool bConstrain)
{
    CShapeWithStyle* pLayer = PathLayer(m_pShape);
    if (!pLayer)
    {
        return;
    }
    if (bConstrain)
    {
        p = ConstrainToLastPress(p);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    m_pShape->AnnounceChange(QStringLiteral("Add vertex to ") + m_pShape->GetInstanceName(), false, 0);
    const QPoint q = Whole(m_pShape->GetMatrix().InverseTransformPoint(p));
    const int nLine = pLayer->GetLines().GetCount();
    const CDoublePoint anchor = m_currentRecord->GetPoint(0);
    if (m_tangent.IsNearZero())
    {
        m_currentRecord = pLayer->AddEdge(q, nLine, 0, 0);
    }
    else
    {
        m_currentRecord = pLayer->AddCubicEdge(q, Whole(anchor + m_tangent), q, nLine, 0, 0);
    }
}

void CPolyTool::CloseShape(CViewWnd* w)
{
    CShapeWithStyle* pLayer = PathLayer(m_pShape);
    if (!pLayer || pLayer->GetRecords().empty())
    {
        return;
    }
    const QPoint first = Whole(pLayer->GetRecords().front()->GetPoint(0));
    const CDoublePoint anchor = m_currentRecord->GetPoint(0);
    const int nLine = pLayer->GetLines().GetCount();
    if (m_tangent.IsNearZero())
    {
        m_currentRecord = pLayer->AddEdge(first, nLine, 0, 0);
    }
    else
    {
        m_currentRecord = pLayer->AddCubicEdge(first, Whole(anchor + m_tangent), first, nLine, 0, 0);
    }
    // The closed outline takes the drawing settings' fill, fitted to it.
    const int nFill = pLayer->GetFills().GetCount() > 0 ? 1 : 0;
    for (CShapeRecord* p : pLayer->GetRecords())
    {
        if (auto* pEdge = dynamic_cast<CEdge*>(p))
        {
            pEdge->SetFill0(nFill);
        }
    }
    m_pShape->GetShapeCore().CompactStyles();
    m_pShape->Recenter();
    if (w)
    {
        m_pShape->FitFirstFills();
    }
    m_pShape->MarkBoundsStale();
    GetPointSelection().SelectOnly(m_currentRecord);
    m_tangent = CDoublePoint(0, 0);
}

void CPolyTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (IsTemporary(nFlags) && (nFlags & MK_CONTROL))
    {
        FinishPath(w, false, true);
    }
    if (BeginHandOver(IsTemporary(nFlags), w, nFlags, x, y))
    {
        return;
    }
    m_tangentArmed = m_changeAnnounced = false;
    m_pressPoint = CDoublePoint(x * 20.0, y * 20.0);
    CDocObj* pDoc = DocObjOf(w);
    CSymbolObj* pTarget = GetTarget(w);
    if (!pDoc || !pTarget || !pDoc->GetActiveTimelineContainer())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CDoublePoint p = ToTarget(w, pTarget, QPoint(x, y));
    CGraphicObj* pShape = GetPathShape(w);
    CShapeWithStyle* pLayer = PathLayer(pShape);
    if (pShape && (!pTarget->IsChildSelected(pShape) || pLayer->IsClosed()))
    {
        FinishPath(w, false, true);
        pShape = nullptr;
    }
    if (pShape && m_currentRecord != pLayer->GetRecords().front() && pLayer->GetRecords().size() > 2)
    {
        // A press on the first anchor closes the path.
        const CDoublePoint first =
            WindowMatrix(w, pShape).TransformPoint(pLayer->GetRecords().front()->GetPoint(0)) / 20;
        if (first.GetDistance(CDoublePoint(x, y)) <= kCloseDistance)
        {
            pShape->AnnounceChange(QStringLiteral("Close shape for ") + pShape->GetInstanceName(), false, 4);
            CloseShape(w);
            SetHotPoint(pShape, m_currentRecord, 0);
            m_lastPress = m_lastDragPoint = p;
            w->InvalidateAll();
            return;
        }
    }
    if (!pShape)
    {
        FinishPath(w, false, true);
        StartPath(w, p);
    }
    else
    {
        AddVertex(w, p, IsShiftPressed(nFlags));
    }
    if (!m_pShape || !m_currentRecord)
    {
        return;
    }
    GetPointSelection().SelectOnly(m_currentRecord);
    m_tangent = CDoublePoint(0, 0);
    m_pShape->Recenter();
    m_pShape->MarkBoundsStale();
    SetHotPoint(m_pShape, m_currentRecord, 0);
    m_tangentArmed = true;
    m_lastPress = m_lastDragPoint = p;
    w->InvalidateAll();
}

void CPolyTool::SetTangentFromPoint(CShapeRecord* pRecord, const CDoublePoint& q)
{
    // The anchor's tangent points at the pointer; the edge arriving at it leaves the other way.
    const CDoublePoint anchor = pRecord->GetPoint(0);
    if (auto* pEdge = dynamic_cast<CEdge*>(pRecord))
    {
        if (!pEdge->IsCubic())
        {
            pEdge->MakeCubic();
        }
        pEdge->SetPoint(2, (anchor * 2 - q).Rounded());
        pEdge->SetVertexTypeRaw(VERTEX_SYMMETRICAL);
    }
    m_tangent = (q - anchor).Rounded();
}

void CPolyTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    HandOverStep(EGestureStep::Click, w, nFlags, x, y);
}

void CPolyTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    HandOverStep(EGestureStep::BeginDrag, w, nFlags, x, y);
}

void CPolyTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::Drag, w, nFlags, x, y))
    {
        return;
    }
    CSymbolObj* pTarget = GetTarget(w);
    CGraphicObj* pShape = GetPathShape(w);
    if (!pTarget || !pShape || !m_tangentArmed)
    {
        return;
    }
    CDoublePoint p = ToTarget(w, pTarget, QPoint(x, y));
    if (IsShiftPressed(nFlags))
    {
        p = ConstrainToLastPress(p);
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    CDocUpdateScope scope(DocObjOf(w));
    if (!m_changeAnnounced)
    {
        pShape->AnnounceChange(QStringLiteral("Change Tangent ") + pShape->GetInstanceName(), false, 0);
        m_changeAnnounced = true;
    }
    SetTangentFromPoint(m_currentRecord, pShape->GetMatrix().InverseTransformPoint(p));
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    m_lastDragPoint = p;
    w->InvalidateAll();
}

void CPolyTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (HandOverStep(EGestureStep::EndDrag, w, nFlags, x, y))
    {
        return;
    }
    if (CDocObj* pDoc = DocObjOf(w))
    {
        pDoc->OnModified();
    }
    w->InvalidateAll();
}

void CPolyTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (IsTemporary(nFlags))
    {
        FinishPath(w, false, true);
        CSelectTool::OnViewDoubleClick(w, nFlags, x, y);
    }
}

void CPolyTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (IsTemporary(nFlags))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    w->SetStatusText(LoadResString(IDS_PEN_HOVER));
    w->SetStandardCursor(Qt::CrossCursor);
}

bool CPolyTool::OnViewKeyUp(CViewWnd* w, int nKey, bool)
{
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    if ((nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter) &&
        !(mods & (Qt::ShiftModifier | Qt::AltModifier)))
    {
        FinishPath(w, false, true);
        return true;
    }
    return false;
}

void CPolyTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    CGraphicObj* pShape = GetPathShape(w);
    if (!pShape)
    {
        return;
    }
    DrawShapePoints(w, p, pShape);
    if (!m_tangent.IsNearZero())
    {
        // The tangent handle of the anchor being drawn.
        const CMatrix3 m = WindowMatrix(w, pShape);
        const CDoublePoint a = m.TransformPoint(m_currentRecord->GetPoint(0)) / 20;
        const CDoublePoint t = m.TransformPoint(m_currentRecord->GetPoint(0) + m_tangent) / 20;
        p.setPen(QPen(handles::HighlightColor(), 0));
        p.drawLine(QPointF(a.x, a.y), QPointF(t.x, t.y));
        handles::DrawRoundHandle(p, RoundToInt(t.x), RoundToInt(t.y), handles::HighlightColor(), Qt::white);
    }
}
