// The point menu of reshape mode: the kind of a vertex or an edge, removing and inserting vertices and
// closing the outline, each one undo step on the shape's container.
#include <functional>
#include <memory>
#include <vector>

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include "document/DocObj.h"
#include "document/commands/VertexEdits.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/OutlineSlice.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/StringIds.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr int kCusp = 33016;
constexpr int kSharpen = 33017;
constexpr int kSmooth = 33018;
constexpr int kSymmetrical = 33019;
constexpr int kCubic = 33044;
constexpr int kLinear = 33045;
constexpr int kQuadratic = 33046;
constexpr int kClose = 33211;
constexpr int kInsert = 33573;
constexpr int kRemove = 33574;
constexpr int kSlice = 33047;
constexpr int kIncrease = 33739;
constexpr int kDecrease = 33740;

struct SItem
{
    int nCommand; // 0: a separator
    unsigned nText;
};
const SItem kVertexMenu[] = {{kCusp, IDS_POINT_CUSP},
                             {kSmooth, IDS_POINT_SMOOTH},
                             {kSymmetrical, IDS_POINT_SYMMETRICAL},
                             {0, 0},
                             {kSharpen, IDS_POINT_SHARPEN},
                             {0, 0},
                             {kRemove, IDS_POINT_REMOVE},
                             {kInsert, IDS_POINT_INSERT},
                             {0, 0},
                             {kClose, IDS_POINT_CLOSE},
                             {0, 0},
                             {kSlice, IDS_POINT_SLICE}};
const SItem kEdgeMenu[] = {{kLinear, IDS_POINT_LINEAR}, {kQuadratic, IDS_POINT_QUADRATIC},
                           {kCubic, IDS_POINT_CUBIC},   {0, 0},
                           {kInsert, IDS_POINT_INSERT}, {0, 0},
                           {kClose, IDS_POINT_CLOSE},   {0, 0},
                           {kSlice, IDS_POINT_SLICE}};
const SItem kCounterMenu[] = {{kIncrease, IDS_COUNTER_INCREASE}, {kDecrease, IDS_COUNTER_DECREASE}};

int ChooseOnScreen(CViewWnd* w, const QList<QPair<int, QString>>& aItems, int nChecked,
                   const QList<int>& aDisabled, const QPoint& pt)
{
    QMenu menu(w);
    QActionGroup kinds(&menu);
    for (const auto& [nCommand, strText] : aItems)
    {
        if (nCommand == 0)
        {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(strText);
        pAction->setData(nCommand);
        pAction->setCheckable(nCommand == nChecked);
        pAction->setChecked(nCommand == nChecked);
        pAction->setEnabled(!aDisabled.contains(nCommand));
    }
    QAction* pChosen = menu.exec(w->viewport()->mapToGlobal(pt));
    return pChosen ? pChosen->data().toInt() : 0;
}

CSelectTool::PFN_CHOOSE_COMMAND s_pfnChoose = nullptr;

QList<QPair<int, QString>> MenuItems(const SItem* pItems, size_t nCount)
{
    QList<QPair<int, QString>> a;
    for (size_t i = 0; i < nCount; ++i)
    {
        a.append({pItems[i].nCommand, pItems[i].nCommand ? LoadResString(pItems[i].nText) : QString()});
    }
    return a;
}

// A vertex counts as selected when its record is; an edge when its record and the one before it are.
bool IsSelectedPoint(const CShapeRecord* p, bool bEdge)
{
    const CShapeRecord* pStart = p->GetPreviousRecord();
    return p->IsSelected() && (!bEdge || (p->IsEdge() && pStart && pStart->IsSelected()));
}

// Appends a straight edge from the end of the last contour back to its start.
bool CloseOutline(CShapeWithStyle& layer)
{
    if (!layer.CanClose())
    {
        return false;
    }
    const auto& records = layer.GetRecords();
    CShapeRecord* pStart = nullptr;
    CEdge* pLast = nullptr;
    for (CShapeRecord* p : records)
    {
        if (!p->IsEdge())
        {
            pStart = p;
        }
        else
        {
            pLast = static_cast<CEdge*>(p);
        }
    }
    if (!pStart || !pLast)
    {
        return false;
    }
    layer.AddEdge(pStart->GetPt(), pLast->GetLine(), pLast->GetFill0(), pLast->GetFill1());
    return true;
}
} // namespace

CSelectTool::PFN_CHOOSE_COMMAND CSelectTool::SetCommandChooser(PFN_CHOOSE_COMMAND pfn)
{
    PFN_CHOOSE_COMMAND pOld = s_pfnChoose;
    s_pfnChoose = pfn;
    return pOld;
}

bool CSelectTool::OnRightClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CBrivoObj* pContainer = GetContainer(w);
    // The count of a selected star or polygon: its menu steps it; any other auto-shape handle takes the
    // click without a menu.
    if (!IsTemporaryPan() && !(nFlags & MK_CONTROL))
    {
        // A custom handle with a counter offers the same menu; one without takes the click.
        if (const SCustomHandle handle = CustomHandleAt(w, pContainer, QPoint(x, y)); handle.pObject)
        {
            if (handle.pObject->GetHandleCounter(handle.nIndex) > -2147483647)
            {
                const int nCommand = (s_pfnChoose ? s_pfnChoose : ChooseOnScreen)(
                    w, MenuItems(kCounterMenu, std::size(kCounterMenu)), 0, {}, QPoint(x, y));
                if ((nCommand == kIncrease || nCommand == kDecrease) &&
                    StepHandleCounter(handle.pObject, handle.nIndex, nCommand == kDecrease))
                {
                    w->InvalidateAll();
                }
            }
            return true;
        }
        if (const SAutoHandle hit = AutoShapeHandleAt(w, pContainer, QPoint(x, y)); hit.pShape)
        {
            if (IsCounterHandle(*hit.pShape, hit.pRecord))
            {
                const int nCommand = (s_pfnChoose ? s_pfnChoose : ChooseOnScreen)(
                    w, MenuItems(kCounterMenu, std::size(kCounterMenu)), 0, {}, QPoint(x, y));
                // A menu dismissed without a choice leaves the count alone.
                if (nCommand == kIncrease || nCommand == kDecrease)
                {
                    StepAutoShapeCounter(hit.pShape, nCommand == kDecrease);
                    w->InvalidateAll();
                }
            }
            return true;
        }
    }
    if (!EditsPointsOnRightClick() || IsTemporaryPan() || (nFlags & MK_CONTROL) || !pContainer ||
        !pContainer->HasSelection() || !HitTestShapePoint(w, pContainer, QPoint(x, y), false))
    {
        return CViewTool::OnRightClick(w, nFlags, x, y);
    }
    int nChecked = 0;
    QList<QPair<int, QString>> aItems;
    QList<int> aDisabled;
    if (m_nHotPointIndex == HIT_VERTEX)
    {
        const int nKind = m_pHotRecord->GetVertexType();
        nChecked = nKind == VERTEX_SMOOTH ? kSmooth : (nKind == VERTEX_SYMMETRICAL ? kSymmetrical : kCusp);
        aItems = MenuItems(kVertexMenu, std::size(kVertexMenu));
        // Smooth and symmetrical need an edge on each side; sharpening a curved edge at the vertex.
        if (!m_pHotRecord->HasContourNeighbours())
        {
            aDisabled << kSmooth << kSymmetrical;
        }
        if (!m_pHotRecord->HasCurvedNeighbour())
        {
            aDisabled << kSharpen;
        }
    }
    else if (m_nHotPointIndex == HIT_CURVE && m_dHotEdgeParam > 1e-10)
    {
        const int nPoints = m_pHotRecord->GetPointCount();
        nChecked = nPoints == 1 ? kLinear : (nPoints == 2 ? kQuadratic : kCubic);
        aItems = MenuItems(kEdgeMenu, std::size(kEdgeMenu));
    }
    else
    {
        return true; // a control point: taken without a menu
    }
    m_ptMenu = QPoint(x, y);
    const int nCommand =
        (s_pfnChoose ? s_pfnChoose : ChooseOnScreen)(w, aItems, nChecked, aDisabled, QPoint(x, y));
    if (nCommand && !aDisabled.contains(nCommand))
    {
        RunPointCommand(w, nCommand);
    }
    return true;
}

bool CSelectTool::InsertVertexAtHotPoint(CViewWnd* w)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject);
    CDocObj* pDoc = DocObjOf(w);
    const bool bOnEdge = m_nHotPointIndex == HIT_CURVE && m_dHotEdgeParam > 1e-10;
    if (!pShape || !pDoc || !m_pHotRecord || (m_nHotPointIndex != HIT_VERTEX && !bOnEdge))
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    pShape->AnnounceChange(QStringLiteral("Add vertex for ") + pShape->GetInstanceName(), false, 4);
    if (auto* pEdge = dynamic_cast<CEdge*>(m_pHotRecord))
    {
        pEdge->SplitAt(bOnEdge ? m_dHotEdgeParam : 1.0, nullptr, !bOnEdge);
    }
    else if (auto* pNext = dynamic_cast<CEdge*>(m_pHotRecord->GetNextRecord()))
    {
        pNext->SplitAt(0.0, nullptr, true);
    }
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    pDoc->OnModified();
    w->InvalidateAll();
    return true;
}

bool CSelectTool::RunPointCommand(CViewWnd* w, int nCommand)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(m_pHotObject);
    CShapeRecord* pHot = m_pHotRecord;
    CShapeWithStyle* pLayer = pHot ? dynamic_cast<CShapeWithStyle*>(pHot->GetRecords()) : nullptr;
    CBrivoObj* pContainer = pShape ? pShape->GetParent() : nullptr;
    CDocObj* pDoc = DocObjOf(w);
    if (!pShape || !pLayer || !pContainer || !pDoc)
    {
        return false;
    }
    const QString strName = pShape->GetInstanceName();
    CDocUpdateScope scope(pDoc);
    auto announce = [&](const char* pszText)
    { pContainer->AnnounceChange(QLatin1String(pszText) + strName, false, 0); };
    bool bDeleted = false;
    CPointSelection& selection = pDoc->GetSelectedVertices();
    if (nCommand != kSlice)
    {
        EndSlice(w);
    }
    switch (nCommand)
    {
    case kSlice:
        if (!RunSliceCommand(w, pShape, pLayer, announce))
        {
            return false;
        }
        break;
    case kCusp:
    case kSmooth:
    case kSymmetrical:
    {
        const int nKind =
            nCommand == kCusp ? VERTEX_CUSP : (nCommand == kSmooth ? VERTEX_SMOOTH : VERTEX_SYMMETRICAL);
        if (pHot->GetVertexType() == nKind)
        {
            return false;
        }
        announce(nCommand == kCusp ? "Make cusp for "
                                   : (nCommand == kSmooth ? "Make smooth for " : "Make symmetrical for "));
        // A selected vertex: every selected one takes the kind; else the clicked one alone.
        if (IsSelectedPoint(pHot, false))
        {
            doccmd::ApplyToSelectedVertices(selection, nKind);
        }
        else
        {
            pHot->SetVertexType(nKind, false);
        }
        break;
    }
    case kSharpen:
        announce("Make sharp for ");
        if (IsSelectedPoint(pHot, false))
        {
            doccmd::ConvertSelectedVertices(selection);
        }
        else
        {
            pHot->StraightenAtVertex();
        }
        break;
    case kLinear:
    case kQuadratic:
    case kCubic:
    {
        const int nPoints = nCommand == kLinear ? 1 : (nCommand == kQuadratic ? 2 : 3);
        auto* pEdge = DynamicDowncast<CEdge>(pHot);
        if (!pEdge || pHot->GetPointCount() == nPoints)
        {
            return false;
        }
        announce(nCommand == kLinear ? "Make linear for "
                                     : (nCommand == kQuadratic ? "Make quadratic for " : "Make cubic for "));
        if (IsSelectedPoint(pHot, true))
        {
            doccmd::ChangeSelectedEdges(selection, nCommand);
        }
        else
        {
            doccmd::ChangeEdgeKind(*pEdge, nCommand);
        }
        break;
    }
    case kInsert:
        announce("Inser anchor to ");
        if (auto* pEdge = dynamic_cast<CEdge*>(pHot))
        {
            // On an edge at the clicked place; on a vertex a second one at the same place.
            const bool bOnEdge = m_nHotPointIndex == HIT_CURVE;
            pEdge->SplitAt(bOnEdge ? m_dHotEdgeParam : 1.0, nullptr, !bOnEdge);
        }
        else if (auto* pNext = dynamic_cast<CEdge*>(pHot->GetNextRecord()))
        {
            pNext->SplitAt(0.0, nullptr, true);
        }
        break;
    case kRemove:
        ForgetRecord(pHot);
        if (IsSelectedPoint(pHot, false))
        {
            doccmd::DeleteSelectedVertices(*pDoc, selection, GetContainer(w));
        }
        else
        {
            announce("Remove anchor from ");
            doccmd::RemoveVertex(pHot);
        }
        bDeleted = pContainer->FindChildPosition(pShape) == nullptr;
        break;
    case kClose:
        if (!pLayer->CanClose())
        {
            return false;
        }
        announce("Close shape for ");
        CloseOutline(*pLayer);
        break;
    default:
        return false;
    }
    if (!bDeleted)
    {
        pShape->InvalidateCaches();
        pShape->MarkBoundsStale();
    }
    else
    {
        m_pHotObject = nullptr;
    }
    pDoc->OnModified();
    w->InvalidateAll();
    return true;
}

bool CSelectTool::RunSliceCommand(CViewWnd* w, CGraphicObj* pShape, CShapeWithStyle* pLayer,
                                  const std::function<void(const char*)>& announce)
{
    CShapeRecord* pHot = m_pHotRecord;
    const bool bOnEdge = m_nHotPointIndex == HIT_CURVE && m_dHotEdgeParam > 1e-10;
    auto* pEdge = dynamic_cast<CEdge*>(pHot);
    if (!m_pSliceStart)
    {
        // The first point: a vertex only starts the slice; a point on an edge becomes a vertex first.
        if (bOnEdge)
        {
            if (!pEdge)
            {
                return false;
            }
            announce("End slice for ");
            if (!pEdge->SplitAt(m_dHotEdgeParam, nullptr, true))
            {
                return true;
            }
        }
        m_pSliceStart = pHot;
        m_pSliceShape = pShape;
        m_sliceAnchor = m_ptMenu;
        m_sliceCorner = QPoint(-1, -1);
        w->InvalidateFeedback();
        return bOnEdge;
    }
    CShapeRecord* pStart = m_pSliceStart;
    const bool bSameShape = m_pSliceShape == pShape && pStart->GetRecords() == pLayer;
    EndSlice(w);
    if (!bSameShape || (!bOnEdge && pHot == pStart))
    {
        return false;
    }
    // The second point: the outline between the two goes, and a straight edge joins them.
    announce(bOnEdge ? "End slice for " : "Start Slice for ");
    if (bOnEdge && (!pEdge || !pEdge->SplitAt(m_dHotEdgeParam, nullptr, true)))
    {
        return true;
    }
    if (CDocObj* pDoc = DocObjOf(w))
    {
        pDoc->ClearVertexSelection();
    }
    SliceOutline(*pLayer, pStart, pHot);
    return true;
}

void CSelectTool::EndSlice(CViewWnd* w)
{
    if (m_pSliceStart && w)
    {
        w->InvalidateFeedback();
    }
    m_pSliceStart = nullptr;
    m_pSliceShape = nullptr;
    m_sliceCorner = QPoint(-1, -1);
}

void CSelectTool::TrackSliceLine(CViewWnd* w, const QPoint& pt)
{
    if (!m_pSliceStart || !w || pt == m_sliceCorner)
    {
        return;
    }
    m_sliceCorner = pt;
    w->InvalidateFeedback();
}

void CSelectTool::DrawSliceLine(QPainter& p) const
{
    if (!m_pSliceStart || m_sliceCorner.x() < 0)
    {
        return;
    }
    p.save();
    p.setPen(QPen(QColor(128, 128, 128), 0));
    p.drawLine(m_sliceAnchor, m_sliceCorner);
    p.restore();
}
