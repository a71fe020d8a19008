#include "shapes/core/ShapeRecord.h"

#include <unordered_map>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "model/MovieDocument.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecords.h"
#include "shapes/geometry/ConstrainHandlePoint.h"

IMPLEMENT_SERIAL(CShapeRecord, CChild, VERSIONABLE_SCHEMA | CShapeRecord::kSchema)

QPoint TransformIntPoint(const CMatrix3& m, const QPoint& pt)
{
    return CDoublePoint(pt.x() * m(0, 0) + pt.y() * m(1, 0) + m(2, 0),
                        pt.x() * m(0, 1) + pt.y() * m(1, 1) + m(2, 1))
        .ToPoint();
}

CShapeRecord::~CShapeRecord()
{
    RemoveFromSelection();
    if (IShapeEditHost* pHost = GetShapeEditHost())
    {
        pHost->OnRecordDestroyed(this);
    }
}

// ---- Persistence ----

void CShapeRecord::Serialize(CArchive& ar)
{
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    IShapeEditHost* pHost = GetShapeEditHost();
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar << int32_t(m_pt.x()) << int32_t(m_pt.y()) << m_nVertexType;
        ar << uint8_t(IsSelected() ? 1 : 0);
        ar << m_nCurrentMark;
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    int32_t x = 0;
    int32_t y = 0;
    ar >> x >> y;
    m_pt = QPoint(x, y);
    if (nSchema >= 2)
    {
        ar >> m_nVertexType;
        if (nSchema == 2)
        {
            // Version 2 stored the command number of the vertex-type menu item.
            m_nVertexType =
                m_nVertexType == 32823 ? VERTEX_SMOOTH : (m_nVertexType == 32824 ? VERTEX_SYMMETRICAL : 0);
        }
    }
    if (nSchema >= 4)
    {
        uint8_t bSelected = 0;
        uint8_t bCurrent = 0;
        ar >> bSelected >> bCurrent;
        m_nCurrentMark = bCurrent ? 1 : 0;
        // Selection marks only matter to a selection tool that is editing points right now; the
        // point rejoins the selection of the movie being read (so a selection survives Undo).
        if (pHost && pHost->IsSelectionToolActive())
        {
            CMovieDocument* pDoc = bSelected ? GetDocObjFromArchive(ar) : nullptr;
            if (CPointSelection* pSelection = pDoc ? pDoc->GetVertexSelection() : nullptr)
            {
                pSelection->Select(this);
            }
            if (bCurrent)
            {
                pHost->SetCurrentRecord(this);
            }
        }
    }
    InvalidateCaches();
}

void CShapeRecord::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CShapeRecord>(pOther);
    if (!p || p == this)
    {
        return;
    }
    m_pt = p->m_pt;
    m_nVertexType = p->m_nVertexType;
    m_nCurrentMark = p->m_nCurrentMark;
    InvalidateCaches();
}

CShapeRecord* CShapeRecord::CopyForList(CChild* pParent) const
{
    if (GetRuntimeClass() != RUNTIME_CLASS(CShapeRecord))
    {
        return static_cast<CShapeRecord*>(Clone(pParent));
    }
    auto* pCopy = new CShapeRecord(m_pt, m_nVertexType);
    pCopy->m_nCurrentMark = m_nCurrentMark;
    pCopy->SetParent(pParent);
    return pCopy;
}

bool CShapeRecord::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CShapeRecord>(pOther);
    return p && !p->IsEdge() && p->m_pt == m_pt;
}

// ---- Points ----

CDoublePoint CShapeRecord::GetPoint(int /*i*/) const
{
    return ToDouble(m_pt);
}

void CShapeRecord::SetOwnPoint(const QPoint& pt)
{
    if (pt != m_pt)
    {
        m_pt = pt;
        InvalidateCaches();
    }
}

CDoublePoint CShapeRecord::ApplyAutoShapeConstraint(const CDoublePoint& pt) const
{
    const CShapeCore* pShape = GetShape();
    const CShapeRecords* pList = GetRecords();
    if (m_nVertexType >= -1 || !pShape || pShape->GetAutoShapeKind() == 0 || !pList || pList->GetCount() < 2)
    {
        return pt;
    }
    // Handles are constrained in the shape's scaled space, where the rectangle has its real proportions.
    const CDoublePoint s = pShape->GetGeometryMatrix().GetScales();
    auto it = pList->GetRecords().begin();
    const CDoublePoint a = ToDouble((*it)->GetPt()) * s;
    const CDoublePoint b = ToDouble((*std::next(it))->GetPt()) * s;
    CDoublePoint q = pt * s;
    ConstrainHandlePoint(q, m_nVertexType, CDoubleRect(a.x, a.y, b.x, b.y));
    return q / s;
}

void CShapeRecord::SetPoint(int /*i*/, const CDoublePoint& pt)
{
    SetOwnPoint(ApplyAutoShapeConstraint(pt).ToPoint());
}

CDoublePoint CShapeRecord::GetPointTransformed(int i, const CMatrix3* pMatrix) const
{
    const CDoublePoint pt = GetPoint(i);
    return pMatrix ? pMatrix->TransformPointProjective(pt) : pt;
}

void CShapeRecord::SetPointUnscaled(int i, const CDoublePoint& pt, const CMatrix3& matrix)
{
    // CDoublePoint's component-wise division leaves a coordinate whose divisor is near zero.
    SetPoint(i, pt / matrix.GetScales());
}

QPoint CShapeRecord::GetControlPoint(int /*i*/) const
{
    return QPoint();
}

void CShapeRecord::TransformTwice(const CMatrix3& outer, const CMatrix3& inner)
{
    SetOwnPoint(outer.TransformPoint(inner.TransformPointProjective(ToDouble(m_pt))).ToPoint());
}

void CShapeRecord::Transform(const CMatrix3& matrix)
{
    SetOwnPoint(matrix.TransformPointProjective(ToDouble(m_pt)).ToPoint());
}

void CShapeRecord::Offset(int dx, int dy)
{
    SetOwnPoint(QPoint(AddClampedToInt(m_pt.x(), dx), AddClampedToInt(m_pt.y(), dy)));
}

void CShapeRecord::OffsetInList(int dx, int dy)
{
    m_pt = QPoint(AddClampedToInt(m_pt.x(), dx), AddClampedToInt(m_pt.y(), dy));
}

CDoublePoint CShapeRecord::GetPointInShape(int i) const
{
    const CMatrix3 m = GetShapeMatrix();
    return GetPointTransformed(i, &m);
}

void CShapeRecord::SetPointInShape(int i, const CDoublePoint& pt)
{
    SetPointUnscaled(i, pt, GetShapeMatrix());
}

CMatrix3 CShapeRecord::GetShapeMatrix() const
{
    const CShapeCore* pShape = GetShape();
    return pShape ? pShape->GetEffectiveGeometryMatrix() : CMatrix3();
}

// ---- Place in the outline ----

CShapeRecords* CShapeRecord::GetRecords() const
{
    return DynamicDowncast<CShapeRecords>(m_pParent);
}

CShapeCore* CShapeRecord::GetShape() const
{
    const CShapeRecords* pList = GetRecords();
    return pList ? pList->GetShape() : nullptr;
}

CShapeRecord* CShapeRecord::GetPreviousRecord() const
{
    const CShapeRecords* pList = GetRecords();
    if (!pList)
    {
        return nullptr;
    }
    const Position here(&pList->GetRecords(), const_cast<CShapeRecord*>(this));
    if (here != pList->GetRecords().begin())
    {
        return *std::prev(here);
    }
    for (const CShapeRecords* p = pList->GetPreviousLayer(); p; p = p->GetPreviousLayer())
    {
        if (!p->IsEmpty())
        {
            return p->GetRecords().back();
        }
    }
    return nullptr;
}

CShapeRecord* CShapeRecord::GetNextRecord() const
{
    const CShapeRecords* pList = GetRecords();
    if (!pList)
    {
        return nullptr;
    }
    const Position here(&pList->GetRecords(), const_cast<CShapeRecord*>(this));
    if (std::next(here) != pList->GetRecords().end())
    {
        return *std::next(here);
    }
    for (const CShapeRecords* p = pList->GetNextLayer(); p; p = p->GetNextLayer())
    {
        if (!p->IsEmpty())
        {
            return p->GetRecords().front();
        }
    }
    return nullptr;
}

CShapeRecord* CShapeRecord::GetPreviousOnContour() const
{
    const CShapeRecords* pList = GetRecords();
    if (!pList)
    {
        return nullptr;
    }
    const Position here(&pList->GetRecords(), const_cast<CShapeRecord*>(this));
    const auto& list = pList->GetRecords();
    if (IsEdge())
    {
        return here == list.begin() ? nullptr : *std::prev(here);
    }
    // A move-to shares its vertex with the closing edge of its contour, when the contour closes.
    const CShapeRecord* pLast = nullptr;
    for (auto it = std::next(here); it != list.end() && (*it)->IsEdge(); ++it)
    {
        pLast = *it;
    }
    return pLast && pLast->GetPt() == m_pt ? const_cast<CShapeRecord*>(pLast) : nullptr;
}

CShapeRecord* CShapeRecord::GetNextOnContour() const
{
    const CShapeRecords* pList = GetRecords();
    if (!pList)
    {
        return nullptr;
    }
    const Position here(&pList->GetRecords(), const_cast<CShapeRecord*>(this));
    const auto& list = pList->GetRecords();
    auto next = std::next(here);
    if (next != list.end() && (*next)->IsEdge())
    {
        return *next;
    }
    if (!IsEdge())
    {
        return nullptr;
    }
    // The end of a run of edges: its move-to, when the run closes on it.
    for (auto it = here;; --it)
    {
        if (!(*it)->IsEdge())
        {
            return (*it)->GetPt() == m_pt ? *it : nullptr;
        }
        if (it == list.begin())
        {
            return nullptr;
        }
    }
}

bool CShapeRecord::HasContourNeighbours() const
{
    return GetPreviousOnContour() && GetNextOnContour();
}

bool CShapeRecord::HasCurvedNeighbour() const
{
    // The edge that ends at this vertex (a move-to's is its contour's closing edge) and the one after.
    const CShapeRecord* pEnding = IsEdge() ? this : GetPreviousOnContour();
    const CShapeRecord* n = GetNextOnContour();
    if (n && !n->IsEdge())
    {
        n = n->GetNextOnContour();
    }
    return (pEnding && !pEnding->IsStraight()) || (n && !n->IsStraight());
}

bool CShapeRecord::IsSmoothVertex() const
{
    return m_nVertexType == VERTEX_SMOOTH && GetNextOnContour();
}

bool CShapeRecord::IsSymmetricalVertex() const
{
    return m_nVertexType == VERTEX_SYMMETRICAL && GetNextOnContour();
}

bool CShapeRecord::IsCuspVertex() const
{
    return m_nVertexType == VERTEX_CUSP && GetNextOnContour();
}

// ---- Selection ----

namespace
{
// The selected records with their selection and place in its list. Point selections live in the
// editor, on one thread; records elsewhere only read their own mark.
struct SSelectionPlace
{
    CPointSelection* pSelection = nullptr;
    CPointSelection::List::iterator pos;
};
std::unordered_map<const CShapeRecord*, SSelectionPlace>& SelectionPlaces()
{
    // Never freed: records may outlive every other static object.
    static auto* pPlaces = new std::unordered_map<const CShapeRecord*, SSelectionPlace>;
    return *pPlaces;
}
const SSelectionPlace* FindSelectionPlace(const CShapeRecord* pRecord)
{
    if (!pRecord->IsSelected())
    {
        return nullptr;
    }
    const auto it = SelectionPlaces().find(pRecord);
    return it != SelectionPlaces().end() ? &it->second : nullptr;
}
} // namespace

CPointSelection* CShapeRecord::GetSelection() const
{
    const SSelectionPlace* pPlace = FindSelectionPlace(this);
    return pPlace ? pPlace->pSelection : nullptr;
}

CPointSelection::List::iterator CShapeRecord::GetSelectionNode() const
{
    const SSelectionPlace* pPlace = FindSelectionPlace(this);
    return pPlace ? pPlace->pos : CPointSelection::List::iterator();
}

void CShapeRecord::SetSelection(CPointSelection* pSelection, CPointSelection::List::iterator pos)
{
    if (pSelection)
    {
        SelectionPlaces()[this] = SSelectionPlace{pSelection, pos};
        m_marks.n |= kMarkSelected;
    }
    else if (IsSelected())
    {
        SelectionPlaces().erase(this);
        m_marks.n &= uint8_t(~kMarkSelected);
    }
}

void CShapeRecord::RemoveFromSelection()
{
    if (CPointSelection* pSelection = GetSelection())
    {
        pSelection->Deselect(this);
    }
}

void CShapeRecord::InvalidateCaches()
{
    if (CShapeRecords* pList = GetRecords())
    {
        pList->InvalidateCaches();
    }
}

// ---- Vertex types ----

void CShapeRecord::SetVertexType(int nType, bool bNoAdjust)
{
    // A move-to's vertex is the closing edge's end: the edge adjusts the handles, the move-to mirrors it.
    if (CShapeRecord* pClosing = GetPreviousOnContour())
    {
        pClosing->SetVertexType(nType, bNoAdjust);
        m_nVertexType = pClosing->GetVertexType();
    }
    if (bNoAdjust)
    {
        m_nVertexType = nType;
        InvalidateCaches();
    }
}

// ---- Hit testing and bounds ----

QPoint CShapeRecord::MapToView(const CDoublePoint& pt, const CMatrix3* pMatrix, const CMatrix3& viewMatrix)
{
    if (!NonIdentity(pMatrix))
    {
        return TransformIntPoint(viewMatrix, pt.ToPoint());
    }
    return viewMatrix.TransformPoint(pMatrix->TransformPointProjective(pt)).ToPoint();
}

int CShapeRecord::HitTestAnchor(const CMatrix3* pMatrix, const CDoublePoint& viewPoint,
                                const CMatrix3& viewMatrix, double& t, double dTolerance) const
{
    t = 0.0;
    if (m_nVertexType == VERTEX_HIDDEN)
    {
        return HIT_NONE;
    }
    const QPoint p = MapToView(ToDouble(m_pt), pMatrix, viewMatrix);
    // A 1 x 1 rectangle at the mapped point, grown by the tolerance on every side.
    const bool bIn = viewPoint.x >= p.x() - dTolerance && viewPoint.x < p.x() + 1 + dTolerance &&
                     viewPoint.y >= p.y() - dTolerance && viewPoint.y < p.y() + 1 + dTolerance;
    return bIn ? HIT_VERTEX : HIT_NONE;
}

int CShapeRecord::HitTest(const CShapeRecord* /*pPrevious*/, const CMatrix3* pMatrix,
                          const CDoublePoint& viewPoint, const CMatrix3& viewMatrix, double& t,
                          double dTolerance, int /*nMode*/) const
{
    return HitTestAnchor(pMatrix, viewPoint, viewMatrix, t, dTolerance);
}

CDoubleRect CShapeRecord::GetBounds(const CShapeRecord* /*pStart*/, const CMatrix3* pMatrix,
                                    bool /*bIncludeControls*/, const CMatrix3* pDragMatrix, bool bEndMoves,
                                    bool /*bStartMoves*/) const
{
    CDoublePoint p = ToDouble(m_pt);
    if (NonIdentity(pMatrix))
    {
        p = pMatrix->TransformPointProjective(p);
    }
    if (pDragMatrix && bEndMoves)
    {
        p = pDragMatrix->TransformPoint(p);
    }
    return CDoubleRect(p);
}

CDoubleRect CShapeRecord::GetBounds(const CShapeRecord* pStart, const CMatrix3* pMatrix) const
{
    return GetBounds(pStart, pMatrix, false, nullptr, false, false);
}

CDoubleRect CShapeRecord::GetPointsBounds(bool bIncludeLineWidth) const
{
    CDoubleRect rc;
    const double dHalf = bIncludeLineWidth ? GetScaledLineWidth() / 2.0 : 0.0;
    for (int i = 0; i < GetPointCount(); ++i)
    {
        CDoubleRect r(GetPointInShape(i));
        r.Inflate(dHalf);
        rc |= r;
    }
    return rc;
}
