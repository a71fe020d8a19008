#include "shapes/FillStyle.h"

#include <memory>

#include "foundation/RGBA.h"
#include "swf/model/Tag.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CFillStyle, CChild, VERSIONABLE_SCHEMA | 1)

namespace
{
bool SkipColour(CSwfArchive& ar, bool bAlpha)
{
    uint8_t aBgra[4];
    return bAlpha ? ar.ReadRGBA(aBgra) : ar.ReadRGB(aBgra);
}
} // namespace

void CFillStyle::CopyFrom(const CChild* pOther)
{
    if (const auto* p = DynamicDowncast<CFillStyle>(pOther))
    {
        m_nFillType = p->m_nFillType;
    }
}

bool CFillStyle::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CFillStyle>(pOther);
    return p && p->GetRuntimeClass() == GetRuntimeClass() && p->m_nFillType == m_nFillType;
}

// The base record walks the body so that the stream stays in step; the fill classes keep what they read.
bool CFillStyle::ReadFromSwf(CSwfArchive& ar)
{
    const CTag* pTag = FindParentOf<CTag>();
    const bool bAlpha = pTag && CRGBA::TagHasAlpha(pTag->GetCode());
    SSwfMatrixFields matrix;
    switch (m_nFillType)
    {
    case FILL_SOLID:
        return SkipColour(ar, bAlpha);
    case FILL_LINEAR:
    case FILL_RADIAL:
    case FILL_FOCAL:
    {
        uint8_t nHeader = 0;
        if (!ar.ReadMatrix(matrix) || !ar.ReadU8(&nHeader))
        {
            return false;
        }
        for (int i = 0; i < (nHeader & 0x0F); ++i)
        {
            uint8_t nRatio = 0;
            if (!ar.ReadU8(&nRatio) || !SkipColour(ar, bAlpha))
            {
                return false;
            }
        }
        uint16_t nFocal = 0;
        return m_nFillType != FILL_FOCAL || ar.ReadU16(&nFocal);
    }
    case FILL_BITMAP_REPEAT:
    case FILL_BITMAP_CLIP:
    case FILL_BITMAP_REPEAT_HARD:
    case FILL_BITMAP_CLIP_HARD:
    {
        uint16_t nBitmapId = 0;
        return ar.ReadU16(&nBitmapId) && ar.ReadMatrix(matrix);
    }
    default:
        return false;
    }
}

void CFillStyle::WriteToSwf(CSwf& swf)
{
    swf.WriteU8(m_nFillType);
}

CFillStyle* CFillStyle::CreateFromSwf(CSwfArchive& ar, CChild* pParent)
{
    uint8_t nType = 0;
    if (!ar.ReadU8(&nType))
    {
        return nullptr;
    }
    auto pFill = std::make_unique<CFillStyle>(nType, pParent);
    if (!pFill->ReadFromSwf(ar))
    {
        return nullptr;
    }
    return pFill.release();
}
