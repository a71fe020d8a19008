#include "stage/ui/SelectTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QMimeData>
#include <QPainter>
#include <QPolygonF>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/object/GraphicObj.h"
#include "stage/GroupTransform.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CSelectTool, CViewTool)

std::vector<CSelectTool*>& CSelectTool::LiveSelectTools()
{
    // The registry only: each tool's state is its own. The last tool to go ends the group transform
    // and the services the first one installed.
    static std::vector<CSelectTool*> s_aTools;
    return s_aTools;
}

void CSelectTool::KeepHotPointToMovieOf(CViewWnd* w)
{
    const void* pMovie = w ? w->GetDocument() : nullptr;
    if (pMovie == m_pHotMovie)
    {
        return;
    }
    m_pHotMovie = pMovie;
    m_pHotObject = nullptr;
    m_pHotPathEffect = nullptr;
    m_frameMarks.clear();
    m_pHotRecord = nullptr;
    m_nHotPointIndex = -1;
    m_dHotEdgeParam = 0;
    m_pSliceStart = nullptr;
    m_pSliceShape = nullptr;
}

namespace
{
constexpr double kEpsilon = 1e-10;
constexpr double kRotateZonePixels = 12.0;
const QString kDragHandleFor = QStringLiteral("Drag handle for ");
const QString kDragHandleWithin = QStringLiteral("Drag handle within for ");
const QString kMove = QStringLiteral("Move");

bool IsZero(double d)
{
    return std::fabs(d) < kEpsilon;
}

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

// Inside the convex quadrilateral of the first four points (either winding).
bool InQuad(const CDoublePoint* q, const CDoublePoint& p)
{
    int nSign = 0;
    for (int i = 0; i < 4; ++i)
    {
        const CDoublePoint& a = q[i];
        const CDoublePoint& b = q[(i + 1) % 4];
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (IsZero(c))
        {
            continue;
        }
        const int s = c > 0 ? 1 : -1;
        if (nSign != 0 && s != nSign)
        {
            return false;
        }
        nSign = s;
    }
    return true;
}

// Handle directions 1-8 and their cursors.
constexpr int kMarkCursor = 328;
const int kRotateCursor[9] = {340, 340, 342, 347, 344, 341, 345, 346, 343};
const int kSkewCursor[9] = {356, 356, 358, 363, 360, 357, 361, 362, 359};
const Qt::CursorShape kResizeCursor[9] = {Qt::SizeVerCursor,   Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                          Qt::SizeHorCursor,   Qt::SizeHorCursor,   Qt::SizeBDiagCursor,
                                          Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeFDiagCursor};
} // namespace

CSelectTool::CSelectTool(CBrivoFrame* pFrame)
    : CViewTool(pFrame)
{
    m_bCanDrag = true;
    if (LiveSelectTools().empty())
    {
        InstallStageToolServices(true);
    }
    LiveSelectTools().push_back(this);
}

CSelectTool::~CSelectTool()
{
    std::erase(LiveSelectTools(), this);
    if (LiveSelectTools().empty())
    {
        GroupTransformState::Get().ReleaseGroup();
        InstallStageToolServices(false);
    }
    if (m_aDragged.end() != std::find(m_aDragged.begin(), m_aDragged.end(), m_pHotObject))
    {
        m_pHotObject = nullptr;
    }
}

QString CSelectTool::GetToolName() const
{
    return QStringLiteral("Selection Tool");
}

void CSelectTool::OnActivate(CViewWnd* w)
{
    KeepHotPointToMovieOf(w);
    CViewTool::OnActivate(w);
    m_hotHandle = -1;
    m_bBand = false;
    m_pHotObject = nullptr;
}

bool CSelectTool::IsTemporaryPan() const
{
    return s_bSpaceDown;
}

bool CSelectTool::BeginHandOver(bool bHandOver, CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bHandedOver = bHandOver;
    if (bHandOver)
    {
        CSelectTool::OnViewPress(w, nFlags, x, y);
    }
    return bHandOver;
}

bool CSelectTool::HandOverStep(EGestureStep step, CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!m_bHandedOver)
    {
        return false;
    }
    switch (step)
    {
    case EGestureStep::Click:
        m_bHandedOver = false;
        CSelectTool::OnViewClick(w, nFlags, x, y);
        break;
    case EGestureStep::BeginDrag:
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
        break;
    case EGestureStep::Drag:
        CSelectTool::OnViewDrag(w, nFlags, x, y);
        break;
    case EGestureStep::EndDrag:
        m_bHandedOver = false;
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
        break;
    }
    return true;
}

// ---- Containers and selections ----

CBrivoObj* CSelectTool::GetContainer(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    return pDoc ? doccmd::ContainerOfActiveTimeline(pDoc) : nullptr;
}

std::vector<CSymbolObj*> CSelectTool::SelectedObjects(CBrivoObj* pContainer) const
{
    return doccmd::SelectedSymbols(pContainer);
}

void CSelectTool::SelectByFlags(CBrivoObj* pContainer, CSymbolObj* pTarget, unsigned nFlags)
{
    // Shift toggles the target; otherwise it becomes the only selection.
    pContainer->SelectWithModifiers(pTarget, (nFlags & MK_SHIFT) != 0, false, false);
}

// ---- Hit testing ----

void CSelectTool::HandlePixels(CViewWnd* w, CSymbolObj* pObject, CDoublePoint* pPoints)
{
    pObject->GetHandleRectPoints(pPoints, 8, false);
    const CMatrix3 m = WindowMatrix(w, pObject);
    for (int i = 0; i < 8; ++i)
    {
        const CDoublePoint q = m.TransformPoint(pPoints[i]);
        pPoints[i] = CDoublePoint(q.x / 20, q.y / 20);
    }
}

int CSelectTool::GetHandleDirection(const CDoublePoint* h, int nHandle)
{
    if (nHandle < 0 || nHandle > 7)
    {
        return 1;
    }
    const CDoublePoint c((h[0].x + h[2].x) / 2, (h[0].y + h[2].y) / 2);
    const double dx = h[nHandle].x - c.x, dy = h[nHandle].y - c.y;
    if (IsZero(dx) && IsZero(dy))
    {
        return 1;
    }
    // 0 degrees points down the screen, 90 to the right.
    const double a = std::atan2(dx, dy) * 180.0 / M_PI;
    static const int aByOctant[8] = {2, 7, 3, 5, 1, 8, 4, 6}; // 0, 45, 90, 135, 180, -135, -90, -45
    int nOctant = RoundToInt(a / 45.0);
    nOctant = ((nOctant % 8) + 8) % 8;
    return aByOctant[nOctant];
}

CSelectTool::SHandleHit CSelectTool::HitTestSelectionHandles(CViewWnd* w, CBrivoObj* pContainer,
                                                             const QPoint& pt) const
{
    SHandleHit hit;
    // While reshaping, a press acts on points and objects, never on a box handle.
    if (!pContainer || m_reshapeMode)
    {
        return hit;
    }
    const CDoublePoint p(pt.x(), pt.y());
    const bool bLocked = pContainer->AreChildrenReadonly();
    for (CSymbolObj* pObject : HandleObjects(w, pContainer))
    {
        CDoublePoint h[8];
        const int nCount = OutlinePixels(w, pObject, h);
        const bool bSmall = handles::IsSmallHandleQuad(h, 1.0);
        const bool bNoWidth = IsZero(h[0].x - h[2].x), bNoHeight = IsZero(h[0].y - h[2].y);
        if (!bLocked)
        {
            // The transform origin (a round handle) lies over the box: it is tested first.
            const CDoublePoint o = WindowMatrix(w, pObject).TransformPoint(pObject->GetTransformOrigin());
            if (nCount == 8 && !IsFillTransformActiveFor(pObject) && std::fabs(p.x - o.x / 20) <= 4 &&
                std::fabs(p.y - o.y / 20) <= 4)
            {
                hit.pObject = pObject;
                hit.nHandle = 8;
                return hit;
            }
            for (int i = 0; i < nCount; ++i)
            {
                if ((bNoWidth && i != 4 && i != 6) || (bNoHeight && i != 5 && i != 7))
                {
                    continue;
                }
                const CDoublePoint c = bSmall ? h[i] + handles::GetHandleOffset(h, i, 6, 1.0) : h[i];
                if (std::fabs(p.x - c.x) <= 3.5 && std::fabs(p.y - c.y) <= 3.5)
                {
                    hit.pObject = pObject;
                    hit.nHandle = i;
                    return hit;
                }
            }
            // Just outside a handle: rotate at a corner, skew at an edge middle.
            if (nCount == 8 && !InQuad(h, p))
            {
                for (int i = 0; i < 8; ++i)
                {
                    const CDoublePoint c = bSmall ? h[i] + handles::GetHandleOffset(h, i, 6, 1.0) : h[i];
                    if (c.GetDistance(p) <= kRotateZonePixels)
                    {
                        hit.pObject = pObject;
                        hit.nHandle = i;
                        hit.bRotate = true;
                        return hit;
                    }
                }
            }
        }
    }
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        CDoublePoint h[8];
        HandlePixels(w, pObject, h);
        if (InQuad(h, p))
        {
            hit.pObject = pObject;
            break;
        }
    }
    return hit;
}

// Whether an object's own geometry lies under a point (window twips): a shape where it is filled or
// within 3 pixels of a line, a group or clip where one of its visible parts is; other objects (texts,
// pictures, media) anywhere inside their box. The box alone would let a line drawn across a filled
// rectangle take every click inside that rectangle.
bool CSelectTool::HitsGeometry(CViewWnd* w, CSymbolObj* pObject, const CDoublePoint& ptTwips)
{
    if (auto* pShape = dynamic_cast<CGraphicObj*>(pObject))
    {
        return pShape->GetShapeCore().HitTest(ptTwips, WindowMatrix(w, pShape));
    }
    if (pObject->IsLeaf() || pObject->IsText() || pObject->GetChildren().IsEmpty())
    {
        return true;
    }
    for (POSITION pos = pObject->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* pChild = AsSymbol(pObject->GetChildren().GetNext(pos));
        if (pChild && pChild->IsVisualObject() && HitsGeometry(w, pChild, ptTwips))
        {
            return true;
        }
    }
    return false;
}

CSymbolObj* CSelectTool::HitTestTopmost(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt)
{
    if (!pContainer)
    {
        return nullptr;
    }
    // The head of the children is the topmost.
    const CDoublePoint p(pt.x(), pt.y());
    const CDoublePoint ptTwips(pt.x() * 20.0, pt.y() * 20.0);
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* s = AsSymbol(pContainer->GetChildren().GetNext(pos));
        if (!s || !s->IsVisualObject() || s->IsLockedInLayout())
        {
            continue;
        }
        CDoublePoint h[8];
        HandlePixels(w, s, h);
        // "Select objects by clicking inside bounding-box": the box alone picks the object.
        if (InQuad(h, p) && (GetOption(OPT_SELECT_BY_BOUNDING_BOX) != 0 || HitsGeometry(w, s, ptTwips)))
        {
            return s;
        }
    }
    return nullptr;
}

// ---- Press, click, double click ----

void CSelectTool::OnViewPress(CViewWnd* w, unsigned nFlags, int x, int y)
{
    KeepHotPointToMovieOf(w);
    if (IsTemporaryPan() || !w)
    {
        return;
    }
    // A press abandons a slice under way.
    EndSlice(w);
    m_pressPoint = CDoublePoint(x * 20.0, y * 20.0);
    m_bCustomHandle = false;
    m_hotHandle = -1;
    m_bRotateZone = false;
    m_pHotObject = nullptr;
    m_pHotRecord = nullptr;
    m_nHotPointIndex = -1;
    m_dHotEdgeParam = 0;
    m_pHotPathEffect = nullptr;
    // A mark of a motion path comes before a guide; a press on a guide only makes it hot: the drag
    // moves it.
    m_hotGuide = w->GuideHitTest(QPoint(x, y), m_bHotGuideGlobal);
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (PressFrameMark(w, pContainer, x, y) || m_hotGuide >= 0 || !pDoc || !pContainer)
    {
        return;
    }
    const QPoint pt(x, y);
    CSymbolObj* pTarget = nullptr;
    // Custom handles and the handles of a selected auto shape, in every mode but transform.
    if (PressCustomHandle(w, pContainer, pt) || PressAutoShapeHandle(w, pContainer, pt))
    {
        return;
    }
    // Points are grabbed in reshape mode, and selected vertices once there are selected points.
    if ((m_reshapeMode || !GetPointSelection().IsEmpty()) && pContainer->HasSelection() &&
        HitTestShapePoint(w, pContainer, pt))
    {
        return;
    }
    // A layout handle of a selected box text: the drag moves that indent or margin.
    if (pContainer->HasSelection() && HitTestTextHandle(w, pContainer, pt))
    {
        return;
    }
    if (pContainer->HasSelection())
    {
        const SHandleHit hit = HitTestSelectionHandles(w, pContainer, pt);
        if (hit.pObject && hit.nHandle >= 0)
        {
            m_pHotObject = hit.pObject;
            m_hotHandle = hit.nHandle;
            m_bRotateZone = hit.bRotate;
            return;
        }
        if (hit.pObject)
        {
            // Inside the selection: a drag moves it all; only a Shift-click takes the object out.
            CDocUpdateScope scope(pDoc);
            if ((nFlags & MK_SHIFT) && !HasToolCapture(w))
            {
                SelectByFlags(pContainer, hit.pObject, nFlags);
            }
            m_pHotObject = pContainer->IsChildSelected(hit.pObject) ? hit.pObject : nullptr;
            m_hotHandle = -2;
            w->InvalidateAll();
            return;
        }
    }
    pTarget = HitTestTopmost(w, pContainer, pt);
    if (!pTarget)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    SelectByFlags(pContainer, pTarget, pContainer->HasSelection() ? nFlags : 0);
    m_pHotObject = pContainer->IsChildSelected(pTarget) ? pTarget : nullptr;
    m_hotHandle = -2;
    w->InvalidateAll();
}

void CSelectTool::OnViewClick(CViewWnd* w, unsigned nFlags, int, int)
{
    if (IsTemporaryPan() || ClickCustomHandle(w, nFlags) || m_hotHandle != -1 || m_hotGuide >= 0)
    {
        return;
    }
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pDoc || !pContainer || !pContainer->HasSelection())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    if (m_pHotObject)
    {
        SelectByFlags(pContainer, m_pHotObject, nFlags);
    }
    else if (!(nFlags & MK_SHIFT))
    {
        // A click on empty stage leaves nothing inside the container selected.
        pContainer->DeselectAll(true);
    }
    w->InvalidateAll();
}

void CSelectTool::OnViewDoubleClick(CViewWnd* w, unsigned, int, int)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || IsTemporaryPan())
    {
        return;
    }
    // In reshape mode a double click on a vertex or an edge adds a vertex there.
    if (m_reshapeMode && InsertVertexAtHotPoint(w))
    {
        return;
    }
    // An open group closes, a closed one opens, so that its children can be picked.
    CDocUpdateScope scope(pDoc);
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (pCurrent && !pCurrent->IsScene() && pCurrent->CanEnter())
    {
        pCurrent->SetExpanded(!pCurrent->IsExpanded(), pCurrent->IsExpanded());
        w->InvalidateAll();
    }
}

// ---- Dragging ----

void CSelectTool::OnViewBeginDrag(CViewWnd* w, unsigned, int x, int y)
{
    m_bMovingObjects = false;
    m_bBand = false;
    m_bPanning = false;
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
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = GetContainer(w);
    if (!pDoc || !pContainer)
    {
        return;
    }
    if (m_bGuideDrag)
    {
        // The guide follows the pointer, snapped to what the movie snaps to (itself excepted).
        const CGuideLine* pGuide = pDoc->GetGuide(m_hotGuide, m_bHotGuideGlobal);
        if (pGuide)
        {
            CDoublePoint p = w->GetViewMatrix()->InverseTransformPoint(CDoublePoint(x * 20.0, y * 20.0));
            CMovieSettings& s = pDoc->EditSettings();
            const bool bSnapToGuides = s.m_bSnapToGuides;
            s.m_bSnapToGuides = false;
            CDoublePoint snapped;
            if (pDoc->SnapPoint(pContainer, p, snapped, nullptr))
            {
                p = snapped;
            }
            s.m_bSnapToGuides = bSnapToGuides;
            const double dPosition = pGuide->IsVertical() ? p.x : p.y;
            pDoc->SetGuidePosition(m_hotGuide, m_bHotGuideGlobal, dPosition);
            w->SetStatusText(QString::asprintf("%.1f", dPosition / 20));
            w->InvalidateFeedback();
        }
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
        if (pContainer->AreChildrenReadonly())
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
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CBrivoObj* pContainer = GetContainer(w);
    if (m_bGuideDrag)
    {
        // A guide dropped off the stage window (onto the rulers) is deleted, in the same step.
        m_bGuideDrag = false;
        if (x < 0 || y < 0)
        {
            pDoc->RemoveGuide(m_hotGuide, m_bHotGuideGlobal, false);
        }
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
    const bool bInside = GetOption(OPT_SELECT_COMPLETELY_WITHIN) != 0;
    pSymbol->SelectChildrenInRect(rc, bInside, (nFlags & MK_SHIFT) ? 2 : 0, 0);
    m_pHotObject = AsSymbol(pContainer->GetFirstSelectedChild());
    m_bandAnchor = m_bandCorner = QPoint(-1, -1);
}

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
    if (!m_transformMode && !pContainer->AreChildrenReadonly() &&
        TextHandleAt(w, pContainer, pt, nullptr) >= 0)
    {
        w->SetToolCursor(332);
        return;
    }
    const SHandleHit hit = HitTestSelectionHandles(w, pContainer, pt);
    // A mark of a motion path (the press takes it before the handles), unless a box handle lies over it.
    if (SMarkHit mark;
        (hit.nHandle < 0 || hit.nHandle == 8) && HitTestFrameMarks(w, pContainer, pt.x(), pt.y(), mark))
    {
        w->SetToolCursor(kMarkCursor);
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
        w->SetToolCursor(pContainer->AreChildrenReadonly() ? 350 : 354);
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
    if (IsTemporaryPan() || !pDoc || !pContainer || !pContainer->HasSelection() ||
        pContainer->AreChildrenReadonly())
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
    // A shape being reshaped shows its points instead of its box.
    if (IsShapeReshapable(pObject))
    {
        return;
    }
    CDoublePoint h[8];
    const int nCount = OutlinePixels(w, pObject, h);
    QColor clr = handles::HighlightColor();
    if (!bPrimary)
    {
        clr = handles::LightenColor(clr);
    }
    unsigned nFlags = 0;
    nFlags |= IsZero(h[0].x - h[2].x) ? 1u : 0u;
    nFlags |= IsZero(h[0].y - h[2].y) ? 2u : 0u;
    if (pObject->CanEnter() && pObject->IsExpanded())
    {
        nFlags |= 4u;
    }
    if (nCount == 4)
    {
        // A distortable shape: its four corners only.
        handles::DrawHandles(p, h, 4, 4, false, clr, clr, false, 16);
        return;
    }
    handles::DrawHandles(p, h, 8, 4, false, clr, clr, handles::IsSmallHandleQuad(h, 1.0), nFlags);
    if (IsFillTransformActiveFor(pObject))
    {
        return;
    }
    const CDoublePoint o = WindowMatrix(w, pObject).TransformPoint(pObject->GetTransformOrigin());
    handles::DrawRoundHandle(p, RoundToInt(o.x / 20), RoundToInt(o.y / 20), clr, Qt::white);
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
            DrawObjectHandles(w, p, aHandles[i], i == 0);
        }
        for (CSymbolObj* pObject : aSelected)
        {
            if (m_reshapeMode)
            {
                DrawShapePoints(w, p, pObject);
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
            QPoint s[8];
            StageHandlePixels(w, s);
            for (const QPoint& pt : s)
            {
                handles::FillHandleSquare(p, pt.x(), pt.y(), handles::DisabledColor());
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
