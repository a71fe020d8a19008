#include "shapes/fills/FillGrad.h"

#include <algorithm>
#include <cmath>

#include <QImage>

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/SwfMatrix.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/Matrix.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFillGrad, CFillStyle, VERSIONABLE_SCHEMA | CFillGrad::kSchema)
IMPLEMENT_SERIAL(CFillLinearGrad, CFillGrad, VERSIONABLE_SCHEMA | CFillLinearGrad::kSchema)
IMPLEMENT_SERIAL(CFillRadialGrad, CFillGrad, VERSIONABLE_SCHEMA | CFillRadialGrad::kSchema)

uint32_t CompositeOverBackground(const CColor& color, const CColorTransform* pColorTransform,
                                 uint32_t nBackground)
{
    CColor c = color;
    if (pColorTransform)
    {
        pColorTransform->Apply(c);
    }
    if (c.m_nAlpha == 0)
    {
        return nBackground;
    }
    if (c.m_nAlpha == 255)
    {
        return 0xFF000000u | (uint32_t(c.m_nRed) << 16) | (uint32_t(c.m_nGreen) << 8) | c.m_nBlue;
    }
    const double a = c.m_nAlpha / 255.0;
    auto mix = [a](int v, int bg) { return uint32_t(std::min(255, int(a * v + (1.0 - a) * bg))); };
    return 0xFF000000u | (mix(c.m_nRed, (nBackground >> 16) & 0xFF) << 16) |
           (mix(c.m_nGreen, (nBackground >> 8) & 0xFF) << 8) | mix(c.m_nBlue, nBackground & 0xFF);
}

// ---- Construction ----

CFillGrad::CFillGrad()
{
    SetOwnGradient(new CGradient(false));
}

CFillGrad::CFillGrad(CMovieDocument* pDoc, bool bRadial)
{
    SetDocObj(pDoc);
    SetOwnGradient(new CGradient(bRadial));
}

CFillGrad::CFillGrad(CMovieDocument* pDoc, bool bRadial, const CColor* pColors, const uint8_t* pRatios,
                     int nCount, const CMatrix3& matrix)
    : m_matrix(matrix)
{
    SetDocObj(pDoc);
    SetOwnGradient(new CGradient(bRadial, pColors, pRatios, nCount));
}

CFillGrad::CFillGrad(CMovieDocument* pDoc, const Handle& gradient, const CMatrix3& matrix)
    : m_matrix(matrix)
{
    SetDocObj(pDoc);
    if (gradient)
    {
        m_gradient = gradient;
        m_gradient->SetParent(this);
    }
    else
    {
        SetOwnGradient(new CGradient(false));
    }
}

void CFillGrad::SetOwnGradient(CGradient* pGradient)
{
    pGradient->SetParent(this);
    m_gradient.Attach(pGradient);
}

CFillLinearGrad::CFillLinearGrad()
{
    BreakLink(nullptr);
    if (m_gradient)
    {
        m_gradient->SetRadial(false);
    }
}

CFillRadialGrad::CFillRadialGrad()
{
    BreakLink(nullptr);
    if (m_gradient)
    {
        m_gradient->SetRadial(true);
    }
}

// ---- The gradient ----

CFillGrad::Handle CFillGrad::GetGradientHandle() const
{
    return Handle(Handle::Get(GetEffectiveHandle()));
}

void CFillGrad::BreakLink(CMovieDocument* pDoc)
{
    SetDocObj(pDoc);
    SetLinkName(QString());
    if (!GetGradientHandle())
    {
        SetOwnGradient(new CGradient(false));
    }
}

void CFillGrad::SetGradientFrom(CMovieDocument* pDoc, const CGradient* pGradient)
{
    if (!pGradient)
    {
        return;
    }
    BreakLink(pDoc);
    if (m_gradient.Get() != pGradient)
    {
        m_gradient->CopyFrom(pGradient);
    }
}

void CFillGrad::CopyOwnDataFrom(uint32_t nHandle)
{
    const CGradient* pSource = Handle::Get(nHandle);
    if (!pSource || nHandle == m_gradient.GetIndex())
    {
        return;
    }
    if (!m_gradient)
    {
        SetOwnGradient(new CGradient(false));
    }
    m_gradient->CopyFrom(pSource);
}

bool CFillGrad::OwnDataDiffersFrom(uint32_t nHandle) const
{
    const CGradient* pOther = Handle::Get(nHandle);
    return !m_gradient || !pOther || m_gradient->IsDifferent(pOther);
}

bool CFillGrad::IsRadialGradient() const
{
    const Handle h = GetGradientHandle();
    return h && h->IsRadial();
}

uint8_t CFillGrad::GetSwfType() const
{
    return IsRadialGradient() ? FILL_RADIAL : FILL_LINEAR;
}

uint8_t CFillGrad::GetSwfTypeFor(uint16_t nTagCode) const
{
    const Handle h = GetGradientHandle();
    return h ? h->GetSwfTypeFor(nTagCode) : FILL_LINEAR;
}

void CFillGrad::GetNaturalBounds(CDoubleRect& rc) const
{
    rc = CDoubleRect(-16384.0, -16384.0, 16384.0, 16384.0);
}

void CFillGrad::CopyFrom(const CChild* pOther)
{
    const auto copyGradient = [this](const CFillGrad& other)
    { SetGradientFrom(GetDocObj(), other.GetGradientHandle().Get()); };
    if (const CFillGrad* p = CopyFillFrom<CFillGrad>(pOther, copyGradient))
    {
        m_matrix = p->m_matrix;
    }
}

bool CFillGrad::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFillGrad>(pOther);
    return p && IsSameFillData(GetGradientHandle(), p->GetGradientHandle()) && m_matrix == p->m_matrix;
}

// ---- SWF ----

uint8_t CFillGrad::ComputeSwfMatrix(const CShapeCore* pShape, uint16_t nTagCode, CMatrix3& out) const
{
    CMatrix3 scale;
    const CDoublePoint s = pShape ? pShape->GetStrokeScale() : CDoublePoint(1, 1);
    scale.SetScales(s.x, s.y);
    out = m_matrix.Multiplied(scale);
    if (pShape)
    {
        out.SetTranslation(out.GetTranslation() + pShape->GetOutputOffset());
    }
    return GetSwfTypeFor(nTagCode);
}

bool CFillGrad::ReadFromSwf(CSwfArchive& ar)
{
    SSwfMatrixFields fields;
    if (!ar.ReadMatrix(fields) || !m_gradient)
    {
        return false;
    }
    m_matrix = MatrixFromSwf(fields);
    m_gradient->SetParent(this);
    return m_gradient->ReadFromSwf(ar, m_nSwfReadType);
}

void CFillGrad::WriteToSwf(CSwf& swf)
{
    const CShapeCore* pShape = GetShape();
    const CTag* pTag = FindParentOf<CTag>();
    CMatrix3 m;
    const uint8_t nType = ComputeSwfMatrix(pShape, pTag ? pTag->GetCode() : 0, m);
    swf.WriteU8(nType);
    WriteSwfMatrix(swf, m);
    const Handle h = GetGradientHandle();
    if (!h)
    {
        swf.WriteU8(0); // an empty GRADIENT keeps the records that follow in step
        return;
    }
    CChild* pFormer = h->GetParent();
    h->SetParent(this);
    h->WriteToSwf(swf, nType);
    h->SetParent(pFormer);
}

// ---- Software painting ----

void CFillGrad::PaintIntoImage(QImage& image, const QPoint& origin, const CShapeCore* pShape,
                               const CMatrix3& matrix, const CColorTransform* pColorTransform,
                               uint32_t nBackground) const
{
    CMatrix3 m;
    const bool bRadial = ComputeSwfMatrix(pShape, 0, m) == FILL_RADIAL;
    m = m.Multiplied(matrix);
    if (IsWithinTolerance(m.GetDeterminant()))
    {
        image.fill(nBackground);
        return;
    }
    const CMatrix3 inverse = m.GetInverse();
    const Handle h = GetGradientHandle();
    const CGradient* pGradient = h.Get();
    CGradient empty;
    if (!pGradient)
    {
        pGradient = &empty;
    }
    for (int y = 0; y < image.height(); ++y)
    {
        auto* pRow = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const CDoublePoint p =
                inverse.TransformPoint(CDoublePoint(20.0 * (x + origin.x()), 20.0 * (y + origin.y())));
            const double t = bRadial ? p.GetLength() * 255.0 / 16384.0 : (p.x + 16384.0) * 255.0 / 32768.0;
            pRow[x] = CompositeOverBackground(pGradient->ColorAt(t), pColorTransform, nBackground);
        }
    }
}

// ---- Movie file ----

void CFillGrad::Serialize(CArchive& ar)
{
    CFillStyle::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar.MapObject(this);
        SerializeMatrix(ar, m_matrix);
        PrepareLinkForStore();
        ar.WriteObject(m_gradient.Get());
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar.MapObject(this);
    LoadFillMatrix(ar, m_matrix, nSchema >= 2);
    if (nSchema <= 2)
    {
        BreakLink(GetDocObj());
        m_gradient->Serialize(ar);
    }
    else
    {
        uint32_t nShared = 0;
        if (nSchema == 4)
        {
            ar >> nShared;
        }
        if (nShared != 0)
        {
            // An index into the shared table of the run that wrote the file: only an entry that exists
            // is taken.
            m_gradient = Handle(Handle::Get(nShared));
        }
        else
        {
            m_gradient.Attach(ar.ReadObjectOf<CGradient>());
        }
    }
    if (m_gradient)
    {
        m_gradient->SetParent(this);
        // Older kinds carried linear or radial in their class; a gradient that disagrees becomes a copy.
        const bool bWantRadial = IsRadial();
        if (nSchema < 6 && m_gradient->IsRadial() != bWantRadial)
        {
            auto* pCopy = new CGradient(*m_gradient.Get());
            pCopy->SetRadial(bWantRadial);
            SetOwnGradient(pCopy);
        }
    }
    ResolveLinkAfterLoad();
}

void CFillLinearGrad::Serialize(CArchive& ar)
{
    CFillGrad::Serialize(ar);
    SerializeKindSchema(ar, this, kSchema);
}

void CFillRadialGrad::Serialize(CArchive& ar)
{
    CFillGrad::Serialize(ar);
    SerializeKindSchema(ar, this, kSchema);
}
