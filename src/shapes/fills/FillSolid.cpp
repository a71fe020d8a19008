#include "shapes/fills/FillSolid.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/Tag.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFillSolid, CFillStyle, VERSIONABLE_SCHEMA | CFillSolid::kSchema)

CFillSolid::CFillSolid()
{
    auto* p = new CSolidColor;
    p->SetParent(this);
    m_color.Attach(p);
}

CFillSolid::CFillSolid(CMovieDocument* pDoc, const CColor& color)
{
    auto* p = new CSolidColor(color);
    p->SetParent(this);
    m_color.Attach(p);
    SetDocObj(pDoc);
}

CFillSolid::Handle CFillSolid::GetColorHandle() const
{
    return Handle(Handle::Get(GetEffectiveHandle()));
}

void CFillSolid::EnsureOwnColor()
{
    SetLinkName(QString());
    if (!GetColorHandle())
    {
        auto* p = new CSolidColor;
        p->SetParent(this);
        m_color.Attach(p);
    }
}

void CFillSolid::SetColorFrom(const CSolidColor* pColor)
{
    EnsureOwnColor();
    if (pColor && m_color)
    {
        m_color->CopyFrom(pColor);
    }
}

void CFillSolid::CopyOwnDataFrom(uint32_t nHandle)
{
    const CSolidColor* pSource = Handle::Get(nHandle);
    if (!pSource || nHandle == m_color.GetIndex())
    {
        return;
    }
    if (!m_color)
    {
        auto* p = new CSolidColor;
        p->SetParent(this);
        m_color.Attach(p);
    }
    m_color->CopyFrom(pSource);
}

bool CFillSolid::OwnDataDiffersFrom(uint32_t nHandle) const
{
    const CSolidColor* pOther = Handle::Get(nHandle);
    return !m_color || !pOther || m_color->IsDifferent(pOther);
}

uint8_t CFillSolid::GetAlpha() const
{
    return GetColor().m_nAlpha;
}

CColor CFillSolid::GetColor() const
{
    // Read through the table without a counted copy of the handle: the copy looks the colour up and
    // changes its count, a write to memory an export of thousands of shapes touches once per fill.
    const CSolidColor* p = Handle::Get(GetEffectiveHandle());
    return p ? p->m_color : CColor(0, 0, 0, 255);
}

void CFillSolid::CopyFrom(const CChild* pOther)
{
    CopyFillFrom<CFillSolid>(pOther,
                             [this](const CFillSolid& other) { SetColorFrom(other.GetColorHandle().Get()); });
}

bool CFillSolid::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFillSolid>(pOther);
    return p && IsSameFillData(GetColorHandle(), p->GetColorHandle());
}

// ---- SWF ----

bool CFillSolid::ReadFromSwf(CSwfArchive& ar)
{
    if (!m_color)
    {
        return false;
    }
    m_color->SetParent(this);
    return m_color->ReadFromSwf(ar);
}

void CFillSolid::WriteToSwf(CSwf& swf)
{
    swf.WriteU8(GetSwfType());
    CSolidColor* h = Handle::Get(GetEffectiveHandle()); // as GetColor reads it
    if (h)
    {
        // The colour writes RGB or RGBA by the tag it finds through its parents.
        CChild* pFormer = h->GetParent();
        h->SetParent(this);
        h->WriteToSwf(swf);
        h->SetParent(pFormer);
        return;
    }
    CRGBA black(0, 0, 0, 255, GetParent());
    black.WriteToSwf(swf);
}

// ---- Movie file ----

void CFillSolid::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        PrepareLinkForStore();
    }
    CFillStyle::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema);
        ar.MapObject(this);
        ar.WriteObject(m_color.Get());
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    ar.MapObject(this);
    if (nSchema <= 1)
    {
        // The colour was an inline colour record.
        CRGBA old;
        old.Serialize(ar);
        if (!m_color)
        {
            m_color.Attach(new CSolidColor);
        }
        m_color->CopyFrom(&old);
    }
    else
    {
        m_color.Attach(ar.ReadObjectOf<CSolidColor>());
    }
    if (m_color)
    {
        m_color->SetParent(this);
    }
    ResolveLinkAfterLoad();
}
