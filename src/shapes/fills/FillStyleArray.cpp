#include "shapes/fills/FillStyleArray.h"

#include <algorithm>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Matrix3.h"
#include "foundation/OwnedRecords.h"
#include "foundation/Prefetch.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFillStyleArray, CChild, VERSIONABLE_SCHEMA | CFillStyleArray::kSchema)

namespace
{
void (*s_pfnContentChanged)(CBrivoObj*) = nullptr;
}

void SetShapeContentChangedHook(void (*pfn)(CBrivoObj* pOwner))
{
    s_pfnContentChanged = pfn;
}

void NotifyShapeContentChanged(const CChild* pRecord)
{
    const CShapeCore* pShape = pRecord->FindParentOf<CShapeCore>();
    if (s_pfnContentChanged && pShape && pShape->GetOwnerObject())
    {
        s_pfnContentChanged(pShape->GetOwnerObject());
    }
}

CFillStyleArray::~CFillStyleArray()
{
    RemoveAll(true);
}

CFillStyle* CFillStyleArray::GetAt(int i) const
{
    return (i >= 0 && i < GetCount()) ? m_aFills[size_t(i)] : nullptr;
}

void CFillStyleArray::RemoveAll(bool bSilent)
{
    for (CFillStyle* p : m_aFills)
    {
        if (!bSilent)
        {
            NotifyShapeContentChanged(this);
        }
        delete p;
    }
    m_aFills.clear();
}

// ---- Copy and comparison ----

void CFillStyleArray::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CFillStyleArray>(pOther);
    if (!p || p == this)
    {
        return;
    }
    RemoveAll(false);
    CloneOwnedRecords(p->m_aFills, this, [this](CFillStyle* pFill) { m_aFills.push_back(pFill); });
}

bool CFillStyleArray::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFillStyleArray>(pOther);
    return p && AreOwnedRecordsEqual(m_aFills, p->m_aFills);
}

// ---- List operations ----

int CFillStyleArray::FindEqual(const CFillStyle* pFill) const
{
    for (size_t i = 0; i < m_aFills.size(); ++i)
    {
        if (m_aFills[i] && m_aFills[i]->IsEqual(pFill))
        {
            return int(i) + 1;
        }
    }
    return 0;
}

int CFillStyleArray::AddStyle(CFillStyle* pFill, bool bAllowDuplicate)
{
    if (!pFill)
    {
        return 0;
    }
    if (!bAllowDuplicate)
    {
        if (const int n = FindEqual(pFill))
        {
            delete pFill;
            return n;
        }
    }
    pFill->SetParent(this);
    m_aFills.push_back(pFill);
    return GetCount();
}

int CFillStyleArray::AddSolidFill(CMovieDocument* pDoc, const CColor& color)
{
    return AddStyle(new CFillSolid(pDoc, color), false);
}

int CFillStyleArray::SetFillAt(int nIndex, CFillStyle* pFill)
{
    if (!pFill || nIndex < 0)
    {
        return 0;
    }
    if (nIndex >= GetCount())
    {
        m_aFills.resize(size_t(nIndex) + 1, nullptr);
    }
    pFill->SetParent(this);
    m_aFills[size_t(nIndex)] = pFill;
    return nIndex + 1;
}

int CFillStyleArray::ReplaceAt(int nIndex, CFillStyle* pFill)
{
    if (nIndex < 0 || nIndex >= GetCount())
    {
        return AddStyle(pFill, false);
    }
    if (!pFill)
    {
        return 0;
    }
    if (const int n = FindEqual(pFill))
    {
        delete pFill;
        return n;
    }
    pFill->SetParent(this);
    delete m_aFills[size_t(nIndex)];
    m_aFills[size_t(nIndex)] = pFill;
    return nIndex + 1;
}

int CFillStyleArray::MoveAllFrom(CFillStyleArray& other, bool bAllowDuplicate)
{
    int n = 0;
    for (CFillStyle* p : other.m_aFills)
    {
        AddStyle(p, bAllowDuplicate);
        ++n;
    }
    other.m_aFills.clear();
    return n;
}

CFillStyle* CFillStyleArray::DetachAt(int nIndex)
{
    CFillStyle* p = GetAt(nIndex);
    if (p)
    {
        m_aFills[size_t(nIndex)] = nullptr;
    }
    return p;
}

// ---- Fill matrices ----

void CFillStyleArray::PrefetchFills(int nStep) const
{
    if (nStep == 0)
    {
        PrefetchLines(m_aFills.data(), m_aFills.size() * sizeof(CFillStyle*));
        return;
    }
    for (const CFillStyle* p : m_aFills)
    {
        PrefetchLines(p, 1);
    }
}

void CFillStyleArray::OffsetFills(double x, double y)
{
    for (CFillStyle* p : m_aFills)
    {
        if (p)
        {
            p->OffsetFill(CDoublePoint(x, y));
        }
    }
}

void CFillStyleArray::ScaleFills(const CDoublePoint& scale)
{
    for (CFillStyle* p : m_aFills)
    {
        if (p)
        {
            p->ScaleFill(scale);
        }
    }
}

void CFillStyleArray::TransformFills(const CMatrix3& matrix, const CDoublePoint& scale)
{
    for (CFillStyle* p : m_aFills)
    {
        if (p)
        {
            p->TransformFill(matrix, scale);
        }
    }
}

void CFillStyleArray::ConjugateFillsByStrokeScale()
{
    for (CFillStyle* p : m_aFills)
    {
        if (p)
        {
            p->ConjugateByStrokeScale();
        }
    }
}

void CFillStyleArray::ScaleFillsByStrokeScale()
{
    const CShapeCore* pShape = FindParentOf<CShapeCore>();
    if (!pShape)
    {
        return;
    }
    const CDoublePoint s = pShape->GetStrokeScale();
    if (s != CDoublePoint(1, 1))
    {
        ScaleFills(s);
    }
}

void CFillStyleArray::ApplyMatrixToFills(const CMatrix3* pMatrix)
{
    if (!pMatrix || pMatrix->IsIdentity())
    {
        ScaleFillsByStrokeScale();
        return;
    }
    TransformFills(*pMatrix, GetEnclosingStrokeScale(this));
}

bool CFillStyleArray::UsesTransparency() const
{
    for (const CFillStyle* p : m_aFills)
    {
        if (const auto* s = DynamicDowncast<CFillSolid>(p); s && s->GetAlpha() != 255)
        {
            return true;
        }
        if (const auto* g = DynamicDowncast<CFillGrad>(p))
        {
            const CFillGrad::Handle h = g->GetGradientHandle();
            if (h && h->HasTransparency())
            {
                return true;
            }
        }
    }
    return false;
}

bool CFillStyleArray::NeedsShape4() const
{
    return std::any_of(m_aFills.begin(), m_aFills.end(),
                       [](const CFillStyle* p)
                       {
                           const auto* g = DynamicDowncast<CFillGrad>(p);
                           const CFillGrad::Handle h = g ? g->GetGradientHandle() : CFillGrad::Handle();
                           return h && h->NeedsShape4();
                       });
}

void CFillStyleArray::FreeBitmapStorage()
{
    for (CFillStyle* p : m_aFills)
    {
        if (auto* b = DynamicDowncast<CFillBitmap>(p))
        {
            if (const CFillBitmap::Handle h = b->GetBitmapHandle())
            {
                h->FreeStorage();
            }
        }
    }
}

// ---- SWF ----

void CFillStyleArray::WriteToSwf(CSwf& swf)
{
    const CShapeCore* pShape = FindParentOf<CShapeCore>();
    const bool bDefineShape = pShape && pShape->GetCode() == TAG_DEFINE_SHAPE;
    int n = GetCount();
    if (n < 255)
    {
        swf.WriteU8(uint32_t(n));
    }
    else
    {
        swf.WriteU8(0xFF);
        if (bDefineShape)
        {
            n = 255; // DefineShape has no extended count
        }
        else
        {
            swf.WriteU16(uint32_t(n));
        }
    }
    for (int i = 0; i < n; ++i)
    {
        if (CFillStyle* p = m_aFills[size_t(i)])
        {
            p->WriteToSwf(swf);
        }
        else
        {
            CFillSolid(nullptr, CColor(0, 0, 0, 255)).WriteToSwf(swf); // keeps the indices in step
        }
    }
}

bool CFillStyleArray::ReadFromSwf(CSwfArchive& ar)
{
    RemoveAll(false);
    uint8_t n8 = 0;
    if (!ar.ReadU8(&n8))
    {
        return false;
    }
    uint32_t n = n8;
    const CShapeCore* pShape = FindParentOf<CShapeCore>();
    if (n == 0xFF && pShape && pShape->GetCode() != TAG_DEFINE_SHAPE)
    {
        uint16_t n16 = 0;
        if (!ar.ReadU16(&n16))
        {
            return false;
        }
        n = n16;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        CFillStyle* p = CFillStyle::CreateFromSwf(ar, this);
        if (!p)
        {
            return false;
        }
        m_aFills.push_back(p);
    }
    return true;
}

void CFillStyleArray::PrepareForSwf(CSwf& swf)
{
    const CShapeCore* pShape = FindParentOf<CShapeCore>();
    for (CFillStyle* p : m_aFills)
    {
        if (auto* b = DynamicDowncast<CFillBitmap>(p))
        {
            b->WriteBitmapDefinition(swf, pShape ? pShape->GetOwnerObject() : nullptr);
        }
    }
}

// ---- Movie file ----

void CFillStyleArray::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        RemoveAll(false);
    }
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, kSchema);
    ar.MapObject(this);
    if (ar.IsStoring())
    {
        WriteOwnedRecords(ar, m_aFills);
        return;
    }
    ReadOwnedRecords<CFillStyle>(ar,
                                 [this](CFillStyle* p)
                                 {
                                     if (p)
                                     {
                                         p->SetParent(this);
                                     }
                                     m_aFills.push_back(p);
                                 });
}
