#include "shapes/core/ShapeWithStyle.h"

#include <climits>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Prefetch.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/RGBA.h"

IMPLEMENT_SERIAL(CShapeWithStyle, CShapeRecords, VERSIONABLE_SCHEMA | CShapeWithStyle::kSchema)

// A read movie makes a layer for each contour; the layer is its own node in the shape's list, and its
// slot is of another size class than an edge's.
static_assert(sizeof(CShapeWithStyle) <= 80, "layers grew");
static_assert((sizeof(CShapeWithStyle) + CShapeWithStyle::kSlotPadding + 7) / 8 != (sizeof(CEdge) + 7) / 8,
              "layers would share the edges' slots: change the padding");

CShapeWithStyle::CShapeWithStyle() = default;

CShapeWithStyle::~CShapeWithStyle()
{
    if (m_pStyles)
    {
        m_pStyles->lines.RemoveAll();
        m_pStyles->fills.RemoveAll(true);
    }
    RemoveAll();
}

CShapeWithStyle::SStyles& CShapeWithStyle::Styles()
{
    if (!m_pStyles)
    {
        m_pStyles = std::make_unique<SStyles>();
        m_pStyles->fills.SetParent(this);
        m_pStyles->lines.SetParent(this);
    }
    return *m_pStyles;
}

namespace
{
// The empty lists of every layer without lists of its own; only ever read.
const CFillStyleArray& NoFills()
{
    static const auto* pFills = new CFillStyleArray;
    return *pFills;
}
const CLineStyleArray& NoLines()
{
    static const auto* pLines = new CLineStyleArray;
    return *pLines;
}
} // namespace

const CFillStyleArray& CShapeWithStyle::Fills() const
{
    return m_pStyles ? m_pStyles->fills : NoFills();
}

const CLineStyleArray& CShapeWithStyle::Lines() const
{
    return m_pStyles ? m_pStyles->lines : NoLines();
}

int CShapeWithStyle::GetLineWidthDivisor() const
{
    const CShapeCore* pShape = GetShape();
    return pShape ? pShape->GetOutputScaleDivisor() : 1;
}

// ---- Persistence, copy and comparison ----

void CShapeWithStyle::Serialize(CArchive& ar)
{
    if (ar.IsLoading() && m_pStyles)
    {
        m_pStyles->fills.RemoveAll(false);
        m_pStyles->lines.RemoveAll();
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
    // Written from lists of the layer's own, empty or not: the archive maps each list it writes.
    SStyles& styles = Styles();
    styles.fills.Serialize(ar);
    styles.lines.Serialize(ar);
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
        if (layer->m_pStyles || m_pStyles)
        {
            Styles().fills.CopyFrom(&layer->Fills());
            Styles().lines.CopyFrom(&layer->Lines());
        }
    }
    else if (m_pStyles)
    {
        m_pStyles->fills.RemoveAll(false);
        m_pStyles->lines.RemoveAll();
    }
}

bool CShapeWithStyle::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CShapeWithStyle>(pOther);
    return p && CShapeRecords::IsEqual(pOther) && Fills().IsEqual(&p->Fills()) &&
           Lines().IsEqual(&p->Lines());
}

// ---- Styles ----

CFillStyle* CShapeWithStyle::GetFillStyle(int nIndex) const
{
    return nIndex >= 1 ? Fills().GetAt(nIndex - 1) : nullptr;
}

CLineStyle* CShapeWithStyle::GetLineStyle(int nIndex) const
{
    return nIndex >= 1 ? Lines().GetAt(nIndex - 1) : nullptr;
}

bool CShapeWithStyle::UsesTransparency() const
{
    return Fills().UsesTransparency() || Lines().HasTranslucentStyle();
}

template <typename Pred>
bool CShapeWithStyle::AnyFill(Pred pred) const
{
    for (int i = 0; i < Fills().GetCount(); ++i)
    {
        if (const CFillStyle* p = Fills().GetAt(i); p && pred(p))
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
    return AnyFill([](const CFillStyle* p) { return p->IsBitmap() && !IsTiledBitmapFill(*p); });
}

bool CShapeWithStyle::HasTiledBitmapFill() const
{
    return AnyFill([](const CFillStyle* p) { return IsTiledBitmapFill(*p); });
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
    for (int i = 0; i < Lines().GetCount(); ++i)
    {
        if (Lines().GetAt(i))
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
    for (int i = 0; i < Fills().GetCount(); ++i)
    {
        CFillStyle* p = Fills().GetAt(i);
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
void CShapeWithStyle::PrefetchStyles(int nStep) const
{
    if (!m_pStyles)
    {
        return;
    }
    if (nStep == 0)
    {
        PrefetchObject(*m_pStyles);
        return;
    }
    m_pStyles->fills.PrefetchFills(nStep - 1);
}

void CShapeWithStyle::OffsetBy(int dx, int dy)
{
    // The records move the other way; -INT_MIN has no int, and the move saturates anyway.
    const int nBackX = dx == INT_MIN ? INT_MAX : -dx;
    const int nBackY = dy == INT_MIN ? INT_MAX : -dy;
    for (CShapeRecord* p : GetRecords())
    {
        p->OffsetInList(nBackX, nBackY);
    }
    InvalidateCaches();
    if (m_pStyles)
    {
        m_pStyles->fills.OffsetFills(dx, dy);
    }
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
    if (m_pStyles)
    {
        m_pStyles->fills.TransformFills(matrix, strokeScale);
        m_pStyles->lines.ScaleWidths(matrix);
    }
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
    if (m_pStyles)
    {
        m_pStyles->fills.ScaleFills(strokeScale);
    }
}

void CShapeWithStyle::SetBitmapRectangle(CMovieDocument* pDoc, const CBitsCore* pBitmap)
{
    if (!pBitmap)
    {
        return;
    }
    const int w = pBitmap->GetCharacterWidth();
    const int h = pBitmap->GetCharacterHeight();
    const int nFill =
        GetFills().AddStyle(new CFillBitmap(pDoc, pBitmap->IsTiled(), pBitmap, CMatrix3()), true);
    AddRectangle(-10 * w, -10 * h, 10 * w, 10 * h, 0, 0, nFill);
}
