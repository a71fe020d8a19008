#include "shapes/core/ShapeWithStyle.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/RGBA.h"

IMPLEMENT_SERIAL(CShapeWithStyle, CShapeRecords, VERSIONABLE_SCHEMA | CShapeWithStyle::kSchema)

CShapeWithStyle::CShapeWithStyle()
{
    m_fills.SetParent(this);
    m_lines.SetParent(this);
}

CShapeWithStyle::~CShapeWithStyle()
{
    m_lines.RemoveAll();
    m_fills.RemoveAll(true);
    RemoveAll();
}

int CShapeWithStyle::GetLineWidthDivisor() const
{
    const CShapeCore* pShape = GetShape();
    return pShape ? pShape->GetOutputScaleDivisor() : 1;
}

// ---- Persistence, copy and comparison ----

void CShapeWithStyle::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        m_fills.RemoveAll(false);
        m_lines.RemoveAll();
    }
    CShapeRecords::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar.MapObject(this);
    }
    else
    {
        uint8_t nSchema = 0;
        ar >> nSchema;
        CheckSchemaVersion(ar, nSchema, kSchema);
        ar.MapObject(this);
    }
    m_fills.Serialize(ar);
    m_lines.Serialize(ar);
}

void CShapeWithStyle::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CShapeRecords>(pOther);
    if (!p || p == this)
    {
        return;
    }
    CShapeRecords::CopyFrom(pOther);
    if (const auto* layer = DynamicDowncast<CShapeWithStyle>(pOther))
    {
        m_fills.CopyFrom(&layer->m_fills);
        m_lines.CopyFrom(&layer->m_lines);
    }
    else
    {
        m_fills.RemoveAll(false);
        m_lines.RemoveAll();
    }
}

bool CShapeWithStyle::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CShapeWithStyle>(pOther);
    return p && CShapeRecords::IsEqual(pOther) && m_fills.IsEqual(&p->m_fills) &&
           m_lines.IsEqual(&p->m_lines);
}

// ---- Styles ----

CFillStyle* CShapeWithStyle::GetFillStyle(int nIndex) const
{
    return nIndex >= 1 ? m_fills.GetAt(nIndex - 1) : nullptr;
}

CLineStyle* CShapeWithStyle::GetLineStyle(int nIndex) const
{
    return nIndex >= 1 ? m_lines.GetAt(nIndex - 1) : nullptr;
}

bool CShapeWithStyle::UsesTransparency() const
{
    return m_fills.UsesTransparency() || m_lines.HasTranslucentStyle();
}

template <typename Pred>
bool CShapeWithStyle::AnyFill(Pred pred) const
{
    for (int i = 0; i < m_fills.GetCount(); ++i)
    {
        if (const CFillStyle* p = m_fills.GetAt(i); p && pred(p))
        {
            return true;
        }
    }
    return false;
}

bool CShapeWithStyle::HasBitmapFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsBitmap(); });
}

bool CShapeWithStyle::HasClippedBitmapFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsClipped(); });
}

bool CShapeWithStyle::HasTiledBitmapFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsTiled(); });
}

bool CShapeWithStyle::HasGradientFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsGradient(); });
}

bool CShapeWithStyle::HasLinearGradientFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsLinear(); });
}

bool CShapeWithStyle::HasRadialGradientFill() const
{
    return AnyFill([](const CFillStyle* p) { return p->IsRadial(); });
}

bool CShapeWithStyle::HasLineStyle() const
{
    for (int i = 0; i < m_lines.GetCount(); ++i)
    {
        if (m_lines.GetAt(i))
        {
            return true;
        }
    }
    return false;
}

// Handles are compared on their index; the weak flag does not count.
bool CShapeWithStyle::UsesBitmap(uint32_t nHandle) const
{
    nHandle &= CFillBitmap::Handle::kIndexMask;
    return AnyFill(
        [nHandle](const CFillStyle* p)
        {
            const auto* b = DynamicDowncast<CFillBitmap>(p);
            return b && b->GetBitmapHandle().GetIndex() == nHandle;
        });
}

bool CShapeWithStyle::UsesGradient(uint32_t nHandle) const
{
    nHandle &= CFillGrad::Handle::kIndexMask;
    return AnyFill(
        [nHandle](const CFillStyle* p)
        {
            const auto* g = DynamicDowncast<CFillGrad>(p);
            return g && g->GetGradientHandle().GetIndex() == nHandle;
        });
}

bool CShapeWithStyle::UsesSolidColor(uint32_t nHandle) const
{
    nHandle &= CFillSolid::Handle::kIndexMask;
    return AnyFill(
        [nHandle](const CFillStyle* p)
        {
            const auto* s = DynamicDowncast<CFillSolid>(p);
            return s && s->GetColorHandle().GetIndex() == nHandle;
        });
}

template <typename Uses>
bool CShapeWithStyle::DropShared(uint32_t nHandle, Uses uses)
{
    bool bAny = false;
    for (int i = 0; i < m_fills.GetCount(); ++i)
    {
        CFillStyle* p = m_fills.GetAt(i);
        if (!p || !uses(p, nHandle))
        {
            continue;
        }
        bAny = true;
        p->SetLinkName(QString());
        if (uses(p, nHandle))
        {
            // The fill still shows the item: the edges stop using it.
            ReplaceStyles(-1, -1, i + 1, 0, i + 1, 0, false);
        }
    }
    return bAny;
}

bool CShapeWithStyle::DropBitmap(uint32_t nHandle)
{
    return DropShared(nHandle & CFillBitmap::Handle::kIndexMask,
                      [](const CFillStyle* p, uint32_t h)
                      {
                          const auto* b = DynamicDowncast<CFillBitmap>(p);
                          return b && b->GetBitmapHandle().GetIndex() == h;
                      });
}

bool CShapeWithStyle::DropGradient(uint32_t nHandle)
{
    return DropShared(nHandle & CFillGrad::Handle::kIndexMask,
                      [](const CFillStyle* p, uint32_t h)
                      {
                          const auto* g = DynamicDowncast<CFillGrad>(p);
                          return g && g->GetGradientHandle().GetIndex() == h;
                      });
}

bool CShapeWithStyle::DropSolidColor(uint32_t nHandle)
{
    return DropShared(nHandle & CFillSolid::Handle::kIndexMask,
                      [](const CFillStyle* p, uint32_t h)
                      {
                          const auto* s = DynamicDowncast<CFillSolid>(p);
                          return s && s->GetColorHandle().GetIndex() == h;
                      });
}

// ---- Geometry ----

void CShapeWithStyle::MoveOrigin(const CDoublePoint& origin)
{
    CShapeRecords::MoveOrigin(origin);
}

// Moves the layer by minus the offset, so that the point (dx, dy) becomes its origin: the records and,
// with them, every fill (whose offset operation moves by minus its point).
void CShapeWithStyle::OffsetBy(int dx, int dy)
{
    for (CShapeRecord* p : GetRecords())
    {
        p->Offset(-dx, -dy);
    }
    m_fills.OffsetFills(dx, dy);
}

void CShapeWithStyle::TransformBy(const CMatrix3* pMatrix)
{
    if (!NonIdentity(pMatrix))
    {
        BakeGeometry();
        return;
    }
    const CShapeCore* pShape = GetShape();
    ApplyTransform(*pMatrix, pShape ? pShape->GetEffectiveGeometryMatrix() : CMatrix3(),
                   pShape ? pShape->GetStrokeScale() : CDoublePoint(1, 1));
}

void CShapeWithStyle::ApplyTransform(const CMatrix3& matrix, const CMatrix3& geometry,
                                     const CDoublePoint& strokeScale)
{
    TransformTwice(matrix, geometry);
    m_fills.TransformFills(matrix, strokeScale);
    m_lines.ScaleWidths(matrix);
}

void CShapeWithStyle::BakeGeometry()
{
    const CShapeCore* pShape = GetShape();
    if (!pShape)
    {
        return;
    }
    const CMatrix3 m = pShape->GetEffectiveGeometryMatrix();
    const CDoublePoint s = pShape->GetStrokeScale();
    if (m.IsIdentity() && s == CDoublePoint(1, 1))
    {
        return;
    }
    ApplyGeometry(m, s);
}

void CShapeWithStyle::ApplyGeometry(const CMatrix3& geometry, const CDoublePoint& strokeScale)
{
    Transform(geometry);
    m_fills.ScaleFills(strokeScale);
}

void CShapeWithStyle::SetBitmapRectangle(CMovieDocument* pDoc, const CBitsCore* pBitmap)
{
    if (!pBitmap)
    {
        return;
    }
    const int w = pBitmap->GetCharacterWidth();
    const int h = pBitmap->GetCharacterHeight();
    const int nFill = m_fills.AddStyle(new CFillBitmap(pDoc, pBitmap->IsTiled(), pBitmap, CMatrix3()), true);
    AddRectangle(-10 * w, -10 * h, 10 * w, 10 * h, 0, 0, nFill);
}
