#include "stage/ui/SelectTool.h"

#include <algorithm>
#include <cmath>

#include "app/BrivoDoc.h"
#include "app/BrivoDocViewCommands.h"
#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/object/GraphicObj.h"
#include "stage/GroupTransform.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"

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

using selecttool::InQuad;
using selecttool::IsZero;
using selecttool::kRotateZonePixels;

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

bool CSelectTool::IsTemporaryZoom() const
{
    return s_bSpaceDown && (CViewWnd::LastModifiers() & Qt::ControlModifier);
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
    // Nothing that cannot be edited now takes a press: it selects what lies under it instead.
    return GetEditState(w) == 0 ? SHandleHit() : FindSelectionHandle(w, pContainer, pt);
}

CSelectTool::SHandleHit CSelectTool::FindSelectionHandle(CViewWnd* w, CBrivoObj* pContainer,
                                                         const QPoint& pt) const
{
    SHandleHit hit;
    // While reshaping, a press acts on points and objects, never on a box handle.
    if (!pContainer || m_reshapeMode)
    {
        return hit;
    }
    const CDoublePoint p(pt.x(), pt.y());
    for (CSymbolObj* pObject : HandleObjects(w, pContainer))
    {
        CDoublePoint h[8];
        const int nCount = OutlinePixels(w, pObject, h);
        const bool bSmall = handles::IsSmallHandleQuad(h, 1.0);
        const bool bNoWidth = IsZero(h[0].x - h[2].x), bNoHeight = IsZero(h[0].y - h[2].y);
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

CSymbolObj* CSelectTool::OpenGroupToPickIn(CBrivoObj* pContainer)
{
    if (!pContainer || !pContainer->IsExpanded() || pContainer->HasMultipleSelection())
    {
        return nullptr;
    }
    CSymbolObj* p = AsSymbol(pContainer->GetFirstSelectedChild());
    return p && p->IsExpanded() && p->CanEnter() && p->HasChildren() && !p->IsText() && !p->HasSelection()
               ? p
               : nullptr;
}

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
    // Points are grabbed in reshape mode, and selected vertices once there are selected points (not in
    // transform mode, whose presses act on the objects).
    if ((m_reshapeMode || (HasSelectedPoints(w) && !m_transformMode)) && pContainer->HasSelection() &&
        GetEditState(w) != 0 && HitTestShapePoint(w, pContainer, pt))
    {
        return;
    }
    // A layout handle of a selected box text: the drag moves that indent or margin.
    if (pContainer->HasSelection() && HitTestTextHandle(w, pContainer, pt))
    {
        return;
    }
    // Inside an opened group the press picks the child under the pointer; the group's own handles
    // still take theirs, and a press on none of its children acts on the group, both as below.
    CSymbolObj* pOpen = OpenGroupToPickIn(pContainer);
    if (pOpen && HitTestSelectionHandles(w, pContainer, pt).nHandle < 0)
    {
        if (CSymbolObj* pChild = HitTestTopmost(w, pOpen, pt))
        {
            CDocUpdateScope scope(pDoc);
            SelectByFlags(pOpen, pChild, 0);
            m_pHotObject = pChild;
            m_hotHandle = -2;
            pDoc->ClearVertexSelection();
            if (m_reshapeMode && (nFlags & MK_SHIFT) && !IsAltDown())
            {
                pDoc->SelectAllVertices(pChild);
            }
            if (GetEditState(w) == 0)
            {
                w->SetToolCursor(350);
            }
            w->InvalidateAll();
            return;
        }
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
            pDoc->ClearVertexSelection();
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
    // A press on an object leaves no point picked; while reshaping, Shift picks every point of the
    // shape it selects.
    pDoc->ClearVertexSelection();
    if (m_reshapeMode && (nFlags & MK_SHIFT) && !IsAltDown() && m_pHotObject)
    {
        pDoc->SelectAllVertices(m_pHotObject);
    }
    if (GetEditState(w) == 0)
    {
        w->SetToolCursor(350); // selected, but it cannot be edited now
    }
    w->InvalidateAll();
}

void CSelectTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (IsTemporaryZoom())
    {
        CZoomTool::ZoomAtPoint(w, QPoint(x, y), IsAltDown() ? 2.0 / 3.0 : 1.5);
        return;
    }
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
        // A click on empty stage leaves nothing inside the container selected, no point either.
        pContainer->DeselectAll(true);
        pDoc->ClearVertexSelection();
    }
    w->InvalidateAll();
}

void CSelectTool::OnViewDoubleClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || IsTemporaryPan())
    {
        return;
    }
    // A guide under the pointer is edited in the Edit Guide dialog.
    bool bGlobal = false;
    const int nGuide = w->GuideHitTest(QPoint(x, y), bGlobal);
    if (nGuide >= 0 && w->GetDocument())
    {
        CDocUpdateScope scope(pDoc);
        if (EditGuideInDialog(*w->GetDocument(), nGuide, bGlobal, QStringLiteral("Editing Guideline")))
        {
            return;
        }
    }
    // In reshape mode a double click on a vertex or an edge adds a vertex there.
    if (m_reshapeMode && InsertVertexAtHotPoint(w))
    {
        return;
    }
    // An open group closes, a closed one opens, so that its children can be picked: unless sprites open
    // into their own timeline on a double click, the press is taken again in the opened group, which picks
    // the child under the pointer.
    CDocUpdateScope scope(pDoc);
    CSymbolObj* pCurrent = AsSymbol(pDoc->GetCurrentSymbol());
    if (pCurrent && !pCurrent->IsScene() && pCurrent->CanEnter())
    {
        const bool bWasOpen = pCurrent->IsExpanded();
        pCurrent->SetExpanded(!bWasOpen, bWasOpen);
        if (!bWasOpen && pCurrent->IsExpanded() && GetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK) == 0)
        {
            OnViewPress(w, nFlags, x, y);
        }
        w->InvalidateAll();
    }
}
