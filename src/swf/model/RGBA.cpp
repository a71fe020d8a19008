#include "swf/model/RGBA.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "swf/model/SwfCodes.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CRGBA, CChild, VERSIONABLE_SCHEMA | CRGBA::kSchema)

CRGBA::CRGBA(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha, CChild* pParent)
    : CChild(pParent)
    , m_color(nRed, nGreen, nBlue, nAlpha)
{
}

bool CRGBA::TagHasAlpha(uint16_t nTagCode)
{
    // DefineShape3, DefineText2, DefineEditText, DefineShape4.
    return nTagCode == TAG_DEFINE_SHAPE3 || nTagCode == TAG_DEFINE_TEXT2 ||
           nTagCode == TAG_DEFINE_EDIT_TEXT || nTagCode == TAG_DEFINE_SHAPE4;
}

void CRGBA::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CRGBA>(pOther))
    {
        m_color = p->m_color;
    }
}

bool CRGBA::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CRGBA>(pOther);
    return p && m_color == p->m_color;
}

bool CRGBA::ReadFromSwf(CSwfArchive& ar)
{
    const CTag* pTag = FindParentOf<CTag>();
    if (!pTag)
    {
        return false;
    }
    uint8_t aBgra[4] = {m_color.m_nBlue, m_color.m_nGreen, m_color.m_nRed, m_color.m_nAlpha};
    const bool bOk = TagHasAlpha(pTag->GetCode()) ? ar.ReadRGBA(aBgra) : ar.ReadRGB(aBgra);
    m_color.SetFromBgra(aBgra);
    return bOk;
}

void CRGBA::WriteToSwf(CSwf& swf)
{
    if (const CTag* pTag = FindParentOf<CTag>())
    {
        swf.WriteRGB(m_color.GetArgb(), TagHasAlpha(pTag->GetCode()));
    }
}

void CRGBA::Serialize(CArchive& ar)
{
    CChild::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const uint8_t nVersion = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        m_color.Serialize(ar);
        return;
    }
    if (nVersion >= 2)
    {
        m_color.Serialize(ar);
        return;
    }
    // Versions 0 and 1 kept the four channels as bytes, without the colour's own record.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    ar >> r >> g >> b >> a;
    m_color.SetRgba(r, g, b, a);
}
