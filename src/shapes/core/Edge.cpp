#include <cmath>

#include "foundation/Archive.h"
#include "foundation/DoublePointArray.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeRecords.h"

IMPLEMENT_SERIAL(CEdge, CShapeRecord, VERSIONABLE_SCHEMA | CEdge::kSchema)

CEdge::CEdge(const QPoint& end, const QPoint& control1, const QPoint& control2, int nLine, int nFill0,
             int nFill1)
    : CEdge(end, nLine, nFill0, nFill1)
{
    m_aControl[0] = control1;
    m_aControl[1] = control2;
    m_nControlCount = 2;
}

// ---- Persistence, copy and comparison ----

void CEdge::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        m_nControlCount = 0;
    }
    CShapeRecord::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << m_nControlCount;
        for (int i = 0; i < m_nControlCount; ++i)
        {
            ar << int32_t(m_aControl[i].x()) << int32_t(m_aControl[i].y());
        }
        ar << std::max(m_nFill0, 0) << std::max(m_nFill1, 0) << std::max(m_nLineStyle, 0);
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    uint64_t nCount = 0;
    if (nSchema <= 1)
    {
        nCount = ar.ReadCount(8); // an integer-point array
    }
    else
    {
        uint8_t n = 0;
        ar >> n;
        nCount = n;
    }
    // An edge holds at most two control points; further stored points are read and dropped.
    for (uint64_t i = 0; i < nCount; ++i)
    {
        int32_t x = 0;
        int32_t y = 0;
        ar >> x >> y;
        if (i < 2)
        {
            m_aControl[i] = QPoint(x, y);
        }
    }
    m_nControlCount = uint8_t(std::min<uint64_t>(nCount, 2));
    ar >> m_nFill0 >> m_nFill1 >> m_nLineStyle;
    m_nFill0 = std::max(m_nFill0, 0);
    m_nFill1 = std::max(m_nFill1, 0);
    m_nLineStyle = std::max(m_nLineStyle, 0);
    InvalidateCaches();
}

void CEdge::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CShapeRecord>(pOther);
    if (!p || p == this)
    {
        return;
    }
    m_pt = p->GetPt();
    m_nVertexType = p->GetVertexType();
    if (const auto* e = DynamicDowncast<CEdge>(pOther))
    {
        m_nFill0 = e->m_nFill0;
        m_nFill1 = e->m_nFill1;
        m_nLineStyle = e->m_nLineStyle;
        m_nControlCount = e->m_nControlCount;
        m_aControl[0] = e->m_aControl[0];
        m_aControl[1] = e->m_aControl[1];
    }
    else
    {
        m_nFill0 = m_nFill1 = m_nLineStyle = 0;
        m_nControlCount = 0;
    }
    InvalidateCaches();
}

CShapeRecord* CEdge::CopyForList(CChild* pParent) const
{
    if (GetRuntimeClass() != RUNTIME_CLASS(CEdge))
    {
        return static_cast<CShapeRecord*>(Clone(pParent));
    }
    // The fields CopyFrom takes; the current mark and the bounds marks start clear, as they do there.
    auto* pCopy = new CEdge(m_pt, m_nLineStyle, m_nFill0, m_nFill1);
    pCopy->m_nVertexType = m_nVertexType;
    pCopy->m_nControlCount = m_nControlCount;
    pCopy->m_aControl[0] = m_aControl[0];
    pCopy->m_aControl[1] = m_aControl[1];
    pCopy->SetParent(pParent);
    return pCopy;
}

bool CEdge::IsEqual(const CChild* pOther) const
{
    const auto* e = DynamicDowncast<CEdge>(pOther);
    if (!e || e->m_pt != m_pt || e->m_nFill0 != m_nFill0 || e->m_nFill1 != m_nFill1 ||
        e->m_nLineStyle != m_nLineStyle || e->m_nControlCount != m_nControlCount)
    {
        return false;
    }
    for (int i = 0; i < m_nControlCount; ++i)
    {
        if (e->m_aControl[i] != m_aControl[i])
        {
            return false;
        }
    }
    return true;
}

// ---- Points ----

CDoublePoint CEdge::GetPoint(int i) const
{
    return (i > 0 && i <= 2) ? ToDouble(m_aControl[i - 1]) : ToDouble(m_pt);
}

void CEdge::SetPoint(int i, const CDoublePoint& pt)
{
    if (i <= 0 || i > 2)
    {
        CShapeRecord::SetPoint(i, pt);
        return;
    }
    m_aControl[i - 1] = pt.ToPoint();
    m_nControlCount = uint8_t(std::max<int>(m_nControlCount, i));
    InvalidateCaches();
}

QPoint CEdge::GetControlPoint(int i) const
{
    return (i >= 0 && i < 2) ? m_aControl[i] : QPoint();
}

void CEdge::TransformTwice(const CMatrix3& outer, const CMatrix3& inner)
{
    for (int i = 0; i < m_nControlCount; ++i)
    {
        m_aControl[i] =
            outer.TransformPoint(inner.TransformPointProjective(ToDouble(m_aControl[i]))).ToPoint();
    }
    CShapeRecord::TransformTwice(outer, inner);
    InvalidateCaches();
}

void CEdge::Transform(const CMatrix3& matrix)
{
    for (int i = 0; i < m_nControlCount; ++i)
    {
        m_aControl[i] = matrix.TransformPointProjective(ToDouble(m_aControl[i])).ToPoint();
    }
    CShapeRecord::Transform(matrix);
    InvalidateCaches();
}

void CEdge::Offset(int dx, int dy)
{
    OffsetInList(dx, dy);
    InvalidateCaches();
}

void CEdge::OffsetInList(int dx, int dy)
{
    for (int i = 0; i < m_nControlCount; ++i)
    {
        m_aControl[i] =
            QPoint(AddClampedToInt(m_aControl[i].x(), dx), AddClampedToInt(m_aControl[i].y(), dy));
    }
    m_pt = QPoint(AddClampedToInt(m_pt.x(), dx), AddClampedToInt(m_pt.y(), dy));
    m_marks.n &= uint8_t(~kMarkBoundsValid);
}

void CEdge::InvalidateCaches()
{
    m_marks.n &= uint8_t(~kMarkBoundsValid);
    CShapeRecord::InvalidateCaches();
}

CDoublePoint CEdge::GetStart() const
{
    const CShapeRecord* p = GetPreviousRecord();
    return p ? ToDouble(p->GetPt()) : CDoublePoint(0, 0);
}

void CEdge::GetControlPolygon(const CDoublePoint& start, CDoublePoint* pOut) const
{
    pOut[0] = start;
    for (int i = 0; i < m_nControlCount; ++i)
    {
        pOut[i + 1] = ToDouble(m_aControl[i]);
    }
    pOut[m_nControlCount + 1] = ToDouble(m_pt);
}

CDoublePoint CEdge::PointAt(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1.0 - t;
    const CDoublePoint s = GetStart();
    const CDoublePoint e = ToDouble(m_pt);
    const CDoublePoint c1 = ToDouble(m_aControl[0]);
    const CDoublePoint c2 = ToDouble(m_aControl[1]);
    switch (m_nControlCount)
    {
    case 0:
        return s * u + e * t;
    case 1:
        return s * (u * u) + c1 * (2 * t * u) + e * (t * t);
    default:
        return s * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + e * (t * t * t);
    }
}

CDoublePoint CEdge::PointAtInShape(double t) const
{
    return GetShapeMatrix().TransformPointProjective(PointAt(t));
}

// ---- Styles ----

void CEdge::SetLine(int n)
{
    m_nLineStyle = n < 0 ? 0 : n;
    InvalidateStrokeBounds();
}

void CEdge::SetGeometry(const QPoint& end, int nLine, int nFill0, int nFill1)
{
    m_pt = end;
    m_nLineStyle = nLine;
    m_nFill0 = nFill0;
    m_nFill1 = nFill1;
    m_nControlCount = 0;
    InvalidateCaches();
}

void CEdge::SetQuadratic(const QPoint& end, const QPoint& control, int nLine, int nFill0, int nFill1)
{
    SetGeometry(end, nLine, nFill0, nFill1);
    m_aControl[0] = control;
    m_nControlCount = 1;
}

void CEdge::SetCubic(const QPoint& end, const QPoint& control1, const QPoint& control2, int nLine, int nFill0,
                     int nFill1)
{
    SetGeometry(end, nLine, nFill0, nFill1);
    m_aControl[0] = control1;
    m_aControl[1] = control2;
    m_nControlCount = 2;
}

void CEdge::SetControlPoint(int i, const QPoint& pt)
{
    InvalidateCaches();
    if (i >= 0 && i < 2)
    {
        m_aControl[i] = pt;
    }
}

void CEdge::AddControlPoint(const QPoint& pt)
{
    InvalidateCaches();
    if (m_nControlCount < 2)
    {
        m_aControl[m_nControlCount++] = pt;
    }
}

const CLineStyle* CEdge::GetLineStyle(const CLineStyleArray* pLineStyles) const
{
    if (m_nLineStyle <= 0)
    {
        return nullptr;
    }
    if (pLineStyles)
    {
        return m_nLineStyle <= pLineStyles->GetCount() ? pLineStyles->GetAt(m_nLineStyle - 1) : nullptr;
    }
    // Without a list: the nearest layer, from this one back, whose list is long enough.
    for (const CShapeRecords* p = GetRecords(); p; p = p->GetPreviousLayer())
    {
        const CLineStyleArray* pList = p->GetLineStyleArray();
        if (pList && m_nLineStyle <= pList->GetCount())
        {
            return pList->GetAt(m_nLineStyle - 1);
        }
    }
    return nullptr;
}

int CEdge::GetLineWidth() const
{
    const CLineStyle* p = GetLineStyle();
    return p ? p->m_nWidth : 0;
}

int CEdge::GetScaledLineWidth() const
{
    const CLineStyle* p = GetLineStyle();
    if (!p)
    {
        return 0;
    }
    const CShapeCore* pShape = GetShape();
    if (!pShape)
    {
        return p->m_nWidth;
    }
    const CDoublePoint s = pShape->GetStrokeScale();
    return RoundToInt(p->m_nWidth * std::sqrt((s.x * s.x + s.y * s.y) / 2.0));
}

void CEdge::InvalidateStrokeBounds()
{
    if (CShapeRecords* pList = GetRecords())
    {
        pList->InvalidateStrokeBounds();
    }
}

// A read movie holds millions of records: the small fields share one word and the edge's own small
// fields follow in the space after it.
static_assert(sizeof(CShapeRecord) <= 48 && sizeof(CEdge) <= 80, "shape records grew");
