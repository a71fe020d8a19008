#include "stage/ui/PolyTool.h"

#include <cmath>

#include <QPainter>

#include "document/DocObj.h"
#include "document/commands/VertexEdits.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CPolyTool, CShapeTool)

using selecttool::OwnToRecord;
using selecttool::RecordToOwn;

namespace
{
const CDoublePoint kUnset(-2147483648.0, -2147483648.0);

QPoint Whole(const CDoublePoint& p)
{
    return QPoint(RoundToInt(p.x), RoundToInt(p.y));
}

// A grab is 3 pixels wide at any zoom (window twips).
constexpr double kPointTolerance = 60;
// A parameter above this lies inside an edge.
constexpr double kInsideEdge = 1e-10;

// The cursors of the path tool: a pen nib with a mark of what a press does.
constexpr int kCursorDrawing = 315;  // an open path is being drawn: a press adds an anchor
constexpr int kCursorInsert = 316;   // a press inserts an anchor on the edge
constexpr int kCursorClose = 317;    // a press closes the path
constexpr int kCursorCusp = 318;     // a press makes the anchor a cusp or grabs a tangent
constexpr int kCursorDelete = 319;   // a press deletes the anchor
constexpr int kCursorContinue = 320; // a press continues the drawing from this end point
constexpr int kCursorNotSelected = 321;
constexpr int kCursorStart = 322; // no open path: a press starts a new one
constexpr int kCursorSymbolEditor = 331;
// The Edit menu's Delete.
constexpr int kDeleteCommand = 57632;

// The first layer of a shape, where a new path goes.
CShapeWithStyle* FirstLayer(CGraphicObj* pShape)
{
    return pShape ? pShape->GetShapeCore().GetFirstLayer() : nullptr;
}

// The edge arriving at an anchor: its record, or for a contour's start the edge closing on it.
CEdge* IncomingEdge(CShapeRecord* pRecord)
{
    return dynamic_cast<CEdge*>(pRecord->IsEdge() ? pRecord : pRecord->GetPreviousOnContour());
}

// The edge leaving an anchor: the next one on its contour (past the start of a closed contour).
CEdge* OutgoingEdge(CShapeRecord* pRecord)
{
    CShapeRecord* pNext = pRecord->GetNextOnContour();
    if (pNext && !pNext->IsEdge())
    {
        pNext = pNext->GetNextOnContour();
    }
    return dynamic_cast<CEdge*>(pNext);
}

bool IsCurved(const CEdge* pEdge)
{
    return pEdge && !pEdge->IsStraight();
}

bool IsEndOf(const CShapeRecords* pLayer, const CShapeRecord* pRecord)
{
    return pLayer && !pLayer->GetRecords().empty() &&
           (pRecord == pLayer->GetRecords().front() || pRecord == pLayer->GetRecords().back());
}

// A record's point in the symbol that holds its shape, rounded.
CDoublePoint InParent(CGraphicObj& shape, const CDoublePoint& recordPoint)
{
    return shape.GetMatrix().TransformPoint(RecordToOwn(shape, recordPoint)).Rounded();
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

CGraphicObj* CPolyTool::GetPathShape(CViewWnd* w) const
{
    // The path is gone when an undo step or a delete took its shape or its anchor away.
    CSymbolObj* pTarget = GetTarget(w);
    if (!m_pShape || !m_currentRecord || !pTarget || !pTarget->GetChildren().Find(m_pShape))
    {
        return nullptr;
    }
    return GetPathLayer() ? m_pShape : nullptr;
}

CShapeWithStyle* CPolyTool::GetPathLayer() const
{
    // Looked up among the shape's records: the anchor may be gone.
    if (!m_pShape || !m_currentRecord)
    {
        return nullptr;
    }
    for (CShapeWithStyle* pLayer : m_pShape->GetShapeCore().GetLayers())
    {
        if (!pLayer)
        {
            continue;
        }
        for (CShapeRecord* p : pLayer->GetRecords())
        {
            if (p == m_currentRecord)
            {
                return pLayer;
            }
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
        if (CDocObj* pDoc = DocObjOf(w))
        {
            pDoc->DeselectVertex(m_currentRecord);
        }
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
    CDocObj* pDoc = DocObjOf(w);
    const CPointSelection* pSelection = pDoc ? &pDoc->GetSelectedVertices() : nullptr;
    CShapeRecord* pRecord = !pSelection || pSelection->IsEmpty() ? nullptr : pSelection->GetRecords().front();
    CGraphicObj* pShape = doccmd::EditableShapeOf(pRecord);
    CShapeRecords* pLayer = pShape ? pRecord->GetRecords() : nullptr;
    if (!pLayer)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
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
                pDoc->ToggleVertex(pPrevious, false, false);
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
        pDoc->ToggleVertex(pNeighbour, false, false);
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
        pDoc->ToggleVertex(pRecord, false, false);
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
    if (!pContainer || !pTarget || pTarget->AreChildrenReadonly() || pTarget->IsSymbolEditorWithContent())
    {
        return;
    }
    pContainer->AnnounceChange(QStringLiteral("Add path to ") + pContainer->GetInstanceName(), false, 0);
    // The drawing settings' line and fill; the edges take the fill only when the path closes.
    auto* pShape = dynamic_cast<CGraphicObj*>(pTarget->AddEmptyShape(0, 0, false, false));
    CShapeWithStyle* pLayer = FirstLayer(pShape);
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

void CPolyTool::AddVertex(CViewWnd* w, const CDoublePoint& p)
{
    CShapeWithStyle* pLayer = GetPathLayer();
    if (!pLayer)
    {
        return;
    }
    if (w->GetHost())
    {
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    m_pShape->AnnounceChange(QStringLiteral("Add vertex to ") + m_pShape->GetInstanceName(), false, 0);
    const QPoint q = Whole(OwnToRecord(*m_pShape, m_pShape->GetMatrix().InverseTransformPoint(p)));
    const int nLine = pLayer->GetLines().GetCount();
    const CDoublePoint anchor = m_currentRecord->GetPoint(0);
    if (m_currentRecord == pLayer->GetRecords().back())
    {
        if (m_tangent.IsNearZero())
        {
            m_currentRecord = pLayer->AddEdge(q, nLine, 0, 0);
        }
        else
        {
            m_currentRecord = pLayer->AddCubicEdge(q, Whole(anchor + m_tangent), q, nLine, 0, 0);
        }
        return;
    }
    // Drawing backwards from the start: a new edge from q runs into the old start, which the
    // move-to leaves for q.
    CEdge* pEdge = nullptr;
    if (m_tangent.IsNearZero())
    {
        pEdge = new CEdge(Whole(anchor), nLine, 0, 0);
    }
    else
    {
        pEdge = new CEdge(Whole(anchor), q, Whole(anchor + m_tangent), nLine, 0, 0);
    }
    pLayer->InsertAfter(m_currentRecord->GetListPosition(), pEdge);
    pEdge->SetVertexType(m_currentRecord->GetVertexType(), true);
    m_currentRecord->SetPoint(0, ToDouble(q));
    m_currentRecord->SetVertexTypeRaw(VERTEX_CUSP);
}

void CPolyTool::CloseShape(CViewWnd* w)
{
    CShapeWithStyle* pLayer = GetPathLayer();
    if (!pLayer || pLayer->GetRecords().empty())
    {
        return;
    }
    CShapeRecord* pFirst = pLayer->GetRecords().front();
    CShapeRecord* pLast = pLayer->GetRecords().back();
    const int nLine = pLayer->GetLines().GetCount();
    const QPoint first = Whole(pFirst->GetPoint(0));
    const QPoint last = Whole(pLast->GetPoint(0));
    if (m_currentRecord == pFirst && pLast != pFirst)
    {
        // Drawing backwards: the closing edge runs from the last anchor into the first, and the
        // contour then starts and ends at the last one.
        CEdge* pEdge = nullptr;
        if (m_tangent.IsNearZero())
        {
            pEdge = new CEdge(first, nLine, 0, 0);
        }
        else
        {
            pEdge = new CEdge(first, last, Whole(ToDouble(first) + m_tangent), nLine, 0, 0);
        }
        pLayer->InsertAfter(pFirst->GetListPosition(), pEdge);
        pEdge->SetVertexTypeRaw(pFirst->GetVertexType());
        pFirst->SetPoint(0, ToDouble(last));
        pFirst->SetVertexTypeRaw(pLast->GetVertexType());
    }
    else
    {
        const CDoublePoint anchor = m_currentRecord->GetPoint(0);
        if (m_tangent.IsNearZero())
        {
            m_currentRecord = pLayer->AddEdge(first, nLine, 0, 0);
        }
        else
        {
            m_currentRecord = pLayer->AddCubicEdge(first, Whole(anchor + m_tangent), first, nLine, 0, 0);
        }
    }
    // The closed outline takes a copy of the drawing settings' first fill (which an open path, its
    // styles compacted, no longer holds), fitted to it.
    int nFill = 0;
    CDocObj* pDoc = w ? DocObjOf(w) : nullptr;
    CGraphicObj* pSettings = pDoc ? pDoc->GetDrawingToolSettings() : nullptr;
    if (const CFillStyle* pSource = pSettings ? pSettings->GetShapeCore().GetFirstFillStyle() : nullptr)
    {
        auto* pFill = static_cast<CFillStyle*>(pSource->CreateEmpty(nullptr));
        pFill->CopyFrom(pSource);
        nFill = pLayer->GetFills().AddStyle(pFill, false);
    }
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
    if (auto* pDoc = dynamic_cast<CDocObj*>(m_pShape->GetDocObj()))
    {
        pDoc->ToggleVertex(m_currentRecord, false, false);
    }
    m_tangent = CDoublePoint(0, 0);
}

bool CPolyTool::HitTestPath(CViewWnd* w, CSymbolObj* pTarget, const CDoublePoint& windowPoint, int nMode,
                            SPathHit& hit) const
{
    hit = SPathHit();
    // Nothing is hit where nothing can be edited now: a press there is one on empty stage.
    if (!pTarget || GetEditState(w) == 0 || pTarget->AreChildrenReadonly())
    {
        return false;
    }
    CGraphicObj* pPath = GetPathShape(w);
    if (nMode != 3 && pPath && !m_tangent.IsNearZero())
    {
        // The tangent handle of the anchor being drawn comes first.
        const QPoint h = Whole(WindowMatrix(w, pPath).TransformPoint(
            RecordToOwn(*pPath, m_currentRecord->GetPoint(0) + m_tangent)));
        if (windowPoint.x >= h.x() - kPointTolerance && windowPoint.x < h.x() + 1 + kPointTolerance &&
            windowPoint.y >= h.y() - kPointTolerance && windowPoint.y < h.y() + 1 + kPointTolerance)
        {
            hit.pShape = pPath;
            hit.nIndex = 1;
            return true;
        }
    }
    for (CSymbolObj* pObject : SelectedObjects(pTarget))
    {
        auto* pShape = DynamicDowncast<CGraphicObj>(pObject);
        if (!pShape || pShape->HasMotionData() || pShape->IsLockedInLayout())
        {
            continue;
        }
        const CMatrix3 g = pShape->GetShapeCore().GetEffectiveGeometryMatrix();
        const CMatrix3* pGeometry = NonIdentity(&g);
        const CMatrix3 m = WindowMatrix(w, pShape);
        for (CShapeWithStyle* pLayer : pShape->GetShapeCore().GetLayers())
        {
            if (!pLayer)
            {
                continue;
            }
            int nKind = HIT_NONE;
            double t = 0;
            // A selected anchor comes before the control points, which a cusp holds on top of it.
            CShapeRecord* pRecord =
                pLayer->HitTest(pGeometry, windowPoint, m, nKind, t, kPointTolerance, nullptr, 3);
            if (nMode != 3 && !(pRecord && nKind == HIT_VERTEX && pRecord->IsSelected()))
            {
                pRecord =
                    pLayer->HitTest(pGeometry, windowPoint, m, nKind, t, kPointTolerance, nullptr, nMode);
            }
            if (pRecord)
            {
                hit.pShape = pShape;
                hit.pRecord = pRecord;
                hit.nIndex = nKind;
                hit.t = t;
                return !(hit.nIndex < 0 && hit.t <= kInsideEdge);
            }
        }
    }
    return false;
}

void CPolyTool::MakeCusp(CShapeRecord* pRecord)
{
    if (pRecord == m_currentRecord)
    {
        m_tangent = CDoublePoint(0, 0);
        return;
    }
    pRecord->SetVertexType(VERTEX_CUSP, true);
    const CDoublePoint anchor = pRecord->GetPoint(0);
    if (CEdge* pOut = OutgoingEdge(pRecord); IsCurved(pOut))
    {
        pOut->MakeCubic();
        pOut->SetPoint(1, anchor);
    }
    if (CEdge* pIn = IncomingEdge(pRecord); IsCurved(pIn))
    {
        pIn->MakeCubic();
        pIn->SetPoint(2, anchor);
    }
}

void CPolyTool::PressOnAnchor(CViewWnd* w, CGraphicObj* pShape, CShapeRecord* pRecord)
{
    CShapeRecords* pLayer = pRecord->GetRecords();
    if (GetPathShape(w) && GetPathShape(w) != pShape)
    {
        // An anchor of another shape: the path being drawn ends first.
        FinishPath(w, false, true);
    }
    const bool bDrawing = GetPathShape(w) != nullptr;
    const bool bClosed = pLayer->IsClosed();
    const bool bEnd = IsEndOf(pLayer, pRecord);
    const QString strName = pShape->GetInstanceName();
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc)
    {
        return;
    }
    if (!bClosed && bDrawing && pRecord != m_currentRecord && bEnd)
    {
        pShape->AnnounceChange(QStringLiteral("Close shape for ") + strName, false, 4);
        CloseShape(w);
        w->InvalidateAll();
        return;
    }
    const bool bContinue = !bDrawing && !bClosed && bEnd;
    if (m_altDown || (bDrawing && !bClosed && pRecord == m_currentRecord) || bContinue)
    {
        pShape->AnnounceChange(QStringLiteral("Select vertex in ") + strName, false, 4);
        m_changeAnnounced = true;
        w->InvalidateAll();
        pDoc->ToggleVertex(pRecord, false, false);
        if (bContinue)
        {
            // Drawing goes on from this end: forwards from the last anchor, backwards from the first.
            FinishPath(w, false, false);
            m_pShape = pShape;
            m_currentRecord = pRecord;
        }
        MakeCusp(pRecord);
        m_tangentArmed = true;
        return;
    }
    CBrivoObj* pParent = pShape->GetParentSymbol();
    if (pLayer->GetCount() <= 2 && pShape->GetShapeCore().GetLayers().size() <= 1 && pParent)
    {
        pParent->AnnounceChange(QStringLiteral("Delete path from ") + pParent->GetInstanceName(), false, 0);
    }
    else
    {
        pShape->AnnounceChange(QStringLiteral("Delete vertex from ") + strName, false, 4);
    }
    w->InvalidateAll();
    pDoc->ToggleVertex(pRecord, false, false);
    DeleteVertex(w, false);
}

void CPolyTool::InsertAnchor(CViewWnd* w, CGraphicObj* pShape, CEdge* pEdge, double t)
{
    pShape->AnnounceChange(QStringLiteral("Add vertex to ") + pShape->GetInstanceName(), false, 0);
    pShape->Recenter();
    const bool bCurrent = pEdge == m_currentRecord && GetPathShape(w) == pShape;
    if (!pEdge->SplitAt(t, nullptr, true))
    {
        SetHotPoint(nullptr, nullptr, -1);
        return;
    }
    // The edge ends at the new anchor now; the rest of the curve is the record after it.
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    w->InvalidateAll();
    if (CDocObj* pDoc = DocObjOf(w))
    {
        pDoc->ToggleVertex(pEdge, false, false);
    }
    if (bCurrent)
    {
        m_currentRecord = pEdge->GetNextRecord();
    }
    SetHotPoint(pShape, pEdge, 0);
}

bool CPolyTool::PressOnHit(CViewWnd* w, CDoublePoint& p, bool& bConstrain)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject);
    CShapeRecord* pRecord = m_pHotRecord;
    const int i = m_nHotPointIndex;
    if (!pShape)
    {
        return false;
    }
    if (i >= 1 || (i == HIT_VERTEX && pRecord))
    {
        // Shift places the next anchor on the point's anchor (the tangent handle stands for the
        // anchor being drawn).
        CShapeRecord* pAnchor = pRecord ? pRecord : (GetPathShape(w) == pShape ? m_currentRecord : nullptr);
        if (bConstrain && pAnchor)
        {
            p = InParent(*pShape, pAnchor->GetPoint(0));
            bConstrain = false;
            return false;
        }
        if (i >= 1)
        {
            m_tangentArmed = true; // the drag moves the control point
            return true;
        }
        PressOnAnchor(w, pShape, pRecord);
        return true;
    }
    auto* pEdge = dynamic_cast<CEdge*>(pRecord);
    if (i == HIT_CURVE && m_dHotEdgeParam > kInsideEdge && pEdge)
    {
        if (bConstrain)
        {
            p = InParent(*pShape, pEdge->PointAt(m_dHotEdgeParam));
            bConstrain = false;
            return false;
        }
        InsertAnchor(w, pShape, pEdge, m_dHotEdgeParam);
        return true;
    }
    return false;
}

void CPolyTool::PressOnEmpty(CViewWnd* w, CSymbolObj* pTarget, CDoublePoint p, bool bConstrain)
{
    CDocObj* pDoc = DocObjOf(w);
    CDocUpdateScope scope(pDoc);
    CDoublePoint snapped;
    if (pDoc->SnapPoint(pTarget, p, snapped, nullptr))
    {
        p = snapped;
    }
    p = p.Rounded();
    CGraphicObj* pShape = GetPathShape(w);
    if (pShape && (!pTarget->IsChildSelected(pShape) || GetPathLayer()->IsClosed()))
    {
        FinishPath(w, false, true);
        pShape = nullptr;
    }
    if (!pShape)
    {
        FinishPath(w, false, true);
        StartPath(w, p);
    }
    else
    {
        // Shift keeps the edge at a multiple of 45 degrees; the next one goes on from where it ends.
        if (bConstrain)
        {
            p = ConstrainToLastPress(p);
        }
        AddVertex(w, p);
    }
    m_lastPress = m_lastDragPoint = p;
    if (!m_pShape || !m_currentRecord)
    {
        return;
    }
    if (CDocObj* pDoc = DocObjOf(w))
    {
        pDoc->ToggleVertex(m_currentRecord, false, false);
    }
    m_tangent = CDoublePoint(0, 0);
    // The bounds measured before the new anchor (for the handles drawn since) are stale: the path is
    // centred on its whole outline.
    m_pShape->MarkBoundsStale();
    m_pShape->Recenter();
    SetHotPoint(m_pShape, m_currentRecord, 0);
    w->InvalidateAll();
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
    m_altDown = IsAltDown();
    bool bConstrain = IsShiftPressed(nFlags);
    m_pressPoint = CDoublePoint(x * 20.0, y * 20.0);
    CDocObj* pDoc = DocObjOf(w);
    CSymbolObj* pTarget = GetTarget(w);
    if (!pDoc || !pTarget || !pDoc->GetActiveTimelineContainer())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    SPathHit hit;
    const bool bHit = HitTestPath(w, pTarget, m_pressPoint, m_altDown ? 1 : 3, hit);
    SetHotPoint(hit.pShape, hit.pRecord, hit.nIndex);
    m_dHotEdgeParam = hit.t;
    if (!pTarget->IsSymbolEditor() && hit.pShape && !pTarget->IsChildSelected(hit.pShape))
    {
        pTarget->SelectOnlyChild(hit.pShape);
        FinishPath(w, false, true);
    }
    CDoublePoint p = ClientToObject(w, pTarget, QPoint(x, y)).Rounded();
    if (bHit && PressOnHit(w, p, bConstrain))
    {
        m_lastPress = m_lastDragPoint = p;
        return;
    }
    PressOnEmpty(w, pTarget, p, bConstrain);
}

void CPolyTool::SetTangentFromPoint(CShapeRecord* pRecord, const CDoublePoint& q)
{
    const int i = m_nHotPointIndex;
    if (i != 0)
    {
        // A control point moves alone: the anchor it belongs to becomes a corner.
        if (pRecord)
        {
            if (CShapeRecord* pOwner = i == 1 ? pRecord->GetPreviousOnContour() : pRecord)
            {
                pOwner->SetVertexType(VERTEX_CUSP, true);
            }
            pRecord->MovePoint(i, q.Rounded());
        }
        else if (m_currentRecord)
        {
            m_currentRecord->SetVertexType(VERTEX_CUSP, true); // the drag sets the tangent handle
        }
        return;
    }
    if (!pRecord)
    {
        return;
    }
    const CDoublePoint a = pRecord->GetPoint(0);
    CEdge* pIn = IncomingEdge(pRecord);
    CEdge* pOut = OutgoingEdge(pRecord);
    if (pRecord == m_currentRecord && m_tangentArmed)
    {
        // Dragging from the anchor being drawn: its curved side turns to stay opposite to the pointer.
        if (m_altDown)
        {
            pRecord->SetVertexType(VERTEX_CUSP, true);
            return;
        }
        const double dir = std::atan2(q.y - a.y, q.x - a.x);
        CEdge* pEdge = IsCurved(pIn) ? pIn : (IsCurved(pOut) ? pOut : nullptr);
        if (!pEdge)
        {
            return;
        }
        const int nIndex = pEdge == pIn ? 2 : 1;
        pEdge->MakeCubic();
        pRecord->SetVertexType(VERTEX_SYMMETRICAL, true);
        const double d = pEdge->GetPoint(nIndex).GetDistance(a);
        if (d > kInsideEdge)
        {
            pEdge->SetPoint(nIndex, (a - CDoublePoint(std::cos(dir), std::sin(dir)) * d).Rounded());
        }
        return;
    }
    // Any other anchor gets symmetric tangents towards the pointer (away from it, for the start of a
    // path drawn backwards, whose new anchors lie on the pointer's side).
    if (pIn)
    {
        pIn->MakeCubic();
        pRecord->SetVertexType(VERTEX_SYMMETRICAL, true);
    }
    if (!pOut)
    {
        if (pIn)
        {
            pIn->SetPoint(2, (a * 2 - q).Rounded());
        }
        return;
    }
    pOut->MakeCubic();
    pOut->MovePoint(1, (pRecord == m_currentRecord ? a * 2 - q : q).Rounded());
    if (!pIn)
    {
        pRecord->SetVertexType(VERTEX_SYMMETRICAL, true);
    }
}

void CPolyTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!HandOverStep(EGestureStep::Click, w, nFlags, x, y))
    {
        OnViewHover(w, nFlags, x, y); // what a press would do here now
    }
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
    // Only a grabbed point drags: a control point, the tangent handle or an anchor.
    CSymbolObj* pTarget = GetTarget(w);
    auto* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject);
    if (!pTarget || !pShape || !(m_nHotPointIndex >= 1 || (m_nHotPointIndex == HIT_VERTEX && m_pHotRecord)))
    {
        return;
    }
    CShapeRecord* pRecord =
        m_pHotRecord ? m_pHotRecord : (GetPathShape(w) == pShape ? m_currentRecord : nullptr);
    if (!pRecord)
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
    const CDoublePoint q = OwnToRecord(*pShape, pShape->GetMatrix().InverseTransformPoint(p));
    if (IsTemporaryPan())
    {
        // Space held: the anchor (that of a grabbed control point) moves with the pointer, its
        // control points with it.
        CShapeRecord* pAnchor =
            m_nHotPointIndex == 1 && m_pHotRecord ? m_pHotRecord->GetPreviousOnContour() : pRecord;
        if (pAnchor && m_lastDragPoint.x != kUnset.x)
        {
            const CDoublePoint from =
                OwnToRecord(*pShape, pShape->GetMatrix().InverseTransformPoint(m_lastDragPoint));
            const CDoublePoint d = (q - from).Rounded();
            pAnchor->MovePoint(0, pAnchor->GetPoint(0) + d);
        }
    }
    else
    {
        if (m_tangentArmed && !m_changeAnnounced)
        {
            pShape->AnnounceChange(QStringLiteral("Change Tangent ") + pShape->GetInstanceName(), false, 0);
            m_changeAnnounced = true;
        }
        SetTangentFromPoint(m_pHotRecord, q);
        if ((m_nHotPointIndex == HIT_VERTEX || !m_pHotRecord) && IsEndOf(pRecord->GetRecords(), pRecord))
        {
            m_tangent = (q - pRecord->GetPoint(0)).Rounded();
        }
    }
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
    OnViewHover(w, nFlags, x, y);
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
    // The cursor and the status line tell what a press here would do.
    const bool bAlt = IsAltDown();
    const bool bShift = IsShiftPressed(nFlags);
    CSymbolObj* pTarget = GetTarget(w);
    CShapeWithStyle* pPathLayer = GetPathShape(w) ? GetPathLayer() : nullptr;
    auto fallback = [&]
    {
        if (pTarget && pTarget->IsSymbolEditorWithContent())
        {
            w->SetToolCursor(kCursorSymbolEditor);
            return;
        }
        w->SetStatusText(LoadResString(IDS_PEN_HOVER));
        w->SetToolCursor(pPathLayer && !pPathLayer->IsClosed() ? kCursorDrawing : kCursorStart);
    };
    SPathHit hit;
    if (!HitTestPath(w, pTarget, CDoublePoint(x * 20.0, y * 20.0), bAlt ? 0 : 1, hit))
    {
        fallback();
        return;
    }
    if (hit.nIndex == HIT_VERTEX && hit.pRecord)
    {
        CShapeRecords* pLayer = hit.pRecord->GetRecords();
        // An anchor of another shape ends the path being drawn before the press takes it.
        const bool bDrawing = pPathLayer && GetPathShape(w) == hit.pShape;
        if (pLayer->IsClosed() || !IsEndOf(pLayer, hit.pRecord))
        {
            w->SetStatusText(LoadResString(IDS_PEN_DELETE_ANCHOR));
            if (bShift && !bAlt)
            {
                fallback();
                return;
            }
            w->SetToolCursor(bAlt ? kCursorCusp : kCursorDelete);
        }
        else if (!bDrawing)
        {
            w->SetStatusText(LoadResString(IDS_PEN_CONTINUE));
            w->SetToolCursor(kCursorContinue);
        }
        else if (!pTarget->IsChildSelected(hit.pShape))
        {
            w->SetToolCursor(kCursorNotSelected);
        }
        else if (hit.pRecord == m_currentRecord)
        {
            w->SetStatusText(LoadResString(IDS_PEN_CURRENT_ANCHOR));
            w->SetToolCursor(kCursorCusp);
        }
        else
        {
            w->SetStatusText(LoadResString(IDS_PEN_CLOSE));
            w->SetToolCursor(kCursorClose);
        }
        return;
    }
    if (hit.nIndex >= 1 && bAlt)
    {
        w->SetStatusText(LoadResString(IDS_PEN_CONTROL_POINT));
        w->SetToolCursor(kCursorCusp);
        return;
    }
    if (hit.nIndex == HIT_CURVE && hit.t > kInsideEdge && !bShift)
    {
        w->SetStatusText(LoadResString(IDS_PEN_INSERT_ANCHOR));
        w->SetToolCursor(kCursorInsert);
        return;
    }
    fallback();
}

bool CPolyTool::OnViewKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    const bool bSelection = (CViewWnd::LastModifiers() & Qt::ControlModifier) != 0;
    if (bSelection || IsTemporaryPan())
    {
        const bool bHandled = CSelectTool::OnViewKeyDown(w, nKey, bRepeat);
        if (bSelection)
        {
            FinishPath(w, true, true);
        }
        return bHandled;
    }
    // Backspace, as Delete, is the Delete command's: with an anchor selected it deletes that anchor.
    if (nKey == Qt::Key_Backspace && w->GetHost())
    {
        w->GetHost()->SendCommand(kDeleteCommand);
        return true;
    }
    return false;
}

bool CPolyTool::OnViewKeyUp(CViewWnd* w, int nKey, bool bRepeat)
{
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    if ((mods & Qt::ControlModifier) || IsTemporaryPan())
    {
        // The keys are the selection tool's while it acts; the path stays open while it is the one
        // selected.
        const bool bHandled = CSelectTool::OnViewKeyUp(w, nKey, bRepeat);
        if (mods & Qt::ControlModifier)
        {
            FinishPath(w, true, true);
        }
        return bHandled;
    }
    if ((nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter) &&
        !(mods & (Qt::ShiftModifier | Qt::AltModifier)))
    {
        FinishPath(w, false, true);
        // Nothing is under way: the last anchor no longer shows its handles.
        SetHotPoint(nullptr, nullptr, -1);
        w->InvalidateAll();
        return true;
    }
    return false;
}

bool CPolyTool::ShowsObjectBoxes(CSymbolObj* pObject) const
{
    // A shape shows its anchors, which presses edit, rather than a box whose handles would hide them.
    auto* pShape = DynamicDowncast<CGraphicObj>(pObject);
    return IsTemporaryPan() || !pShape || pShape->HasMotionData();
}

void CPolyTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    // The anchors of every selected shape, which presses edit, and the control points of the
    // selected ones.
    if (CSymbolObj* pTarget = IsTemporaryPan() ? nullptr : GetTarget(w))
    {
        for (CSymbolObj* pObject : SelectedObjects(pTarget))
        {
            DrawShapePoints(w, p, pObject);
        }
    }
    CGraphicObj* pShape = GetPathShape(w);
    if (!pShape)
    {
        return;
    }
    if (!m_tangent.IsNearZero())
    {
        // The tangent handle of the anchor being drawn.
        const CMatrix3 m = WindowMatrix(w, pShape);
        const CDoublePoint a = m.TransformPoint(m_currentRecord->GetPoint(0)) / 20;
        const CDoublePoint t = m.TransformPoint(m_currentRecord->GetPoint(0) + m_tangent) / 20;
        const SHandleColors colors = GetObjectHandleColors(w, pShape);
        p.setPen(QPen(colors.pen, 0));
        p.drawLine(QPointF(a.x, a.y), QPointF(t.x, t.y));
        handles::DrawRoundHandle(p, RoundToInt(t.x), RoundToInt(t.y), colors.pen, colors.fill);
    }
}
