#include "swf/model/EditTextTag.h"

#include <algorithm>
#include <array>

#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"

IMPLEMENT_DYNCREATE(CEditTextCore, CCharacter)
IMPLEMENT_DYNCREATE(CDefineEditText, CEditTextCore)

namespace
{
// The sixteen flags in the order of the two flag bytes, most significant bit first.
std::array<bool*, 16> Flags(CEditTextCore& e)
{
    return {&e.m_bHasText,      &e.m_bWordWrap,     &e.m_bMultiline,    &e.m_bPassword,
            &e.m_bReadOnly,     &e.m_bHasTextColor, &e.m_bHasMaxLength, &e.m_bHasFont,
            &e.m_bHasFontClass, &e.m_bAutoSize,     &e.m_bHasLayout,    &e.m_bNoSelect,
            &e.m_bBorder,       &e.m_bWasStatic,    &e.m_bHtml,         &e.m_bUseOutlines};
}
} // namespace

bool CEditTextCore::ReadFromSwf(CSwfArchive& ar)
{
    if (!CCharacter::ReadFromSwf(ar) || !ar.ReadRect(m_aBounds))
    {
        return false;
    }
    ar.ResetBits();
    for (bool* pFlag : Flags(*this))
    {
        uint32_t n = 0;
        if (!ar.ReadUBits(n, 1))
        {
            return false;
        }
        *pFlag = n != 0;
    }
    uint8_t aBgra[4] = {0, 0, 0, 255};
    if ((m_bHasFont && (!ar.ReadU16(&m_nFontId) || !ar.ReadU16(&m_nFontHeight))) ||
        (m_bHasTextColor && !ar.ReadRGBA(aBgra)) || (m_bHasMaxLength && !ar.ReadU16(&m_nMaxLength)))
    {
        return false;
    }
    m_nTextArgb = uint32_t(aBgra[3]) << 24 | uint32_t(aBgra[2]) << 16 | uint32_t(aBgra[1]) << 8 | aBgra[0];
    if (m_bHasLayout && (!ar.ReadU8(&m_nAlign) || !ar.ReadU16(&m_nLeftMargin) ||
                         !ar.ReadU16(&m_nRightMargin) || !ar.ReadU16(&m_nIndent) || !ar.ReadU16(&m_nLeading)))
    {
        return false;
    }
    m_strInitialText.clear();
    return ar.ReadString(m_strVariableName, -1) && (!m_bHasText || ar.ReadString(m_strInitialText, -1));
}

void CEditTextCore::WriteToSwf(CSwf& swf)
{
    swf.BeginTag(GetCode());
    swf.WriteU16(GetCharacterId());
    swf.WriteRect(m_aBounds[0], m_aBounds[1], m_aBounds[2], m_aBounds[3]);
    const auto flags = Flags(*this);
    for (int nByte = 0; nByte < 2; ++nByte)
    {
        uint32_t n = 0;
        for (int i = 0; i < 8; ++i)
        {
            n = n << 1 | (*flags[size_t(nByte * 8 + i)] ? 1 : 0);
        }
        swf.WriteU8(n);
    }
    if (m_bHasFont)
    {
        swf.WriteU16(m_nFontId);
        swf.WriteU16(m_nFontHeight);
    }
    if (m_bHasTextColor)
    {
        swf.WriteRGB(m_nTextArgb, true);
    }
    if (m_bHasMaxLength)
    {
        swf.WriteU16(m_nMaxLength);
    }
    if (m_bHasLayout)
    {
        swf.WriteU8(m_nAlign);
        swf.WriteU16(m_nLeftMargin);
        swf.WriteU16(m_nRightMargin);
        swf.WriteU16(m_nIndent);
        swf.WriteU16(m_nLeading);
    }
    swf.WriteString(m_strVariableName);
    if (m_bHasText)
    {
        swf.WriteString(m_strInitialText);
    }
    swf.EndTag();
}

void CEditTextCore::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CEditTextCore>(pOther);
    if (p == nullptr || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    std::copy(std::begin(p->m_aBounds), std::end(p->m_aBounds), std::begin(m_aBounds));
    const auto mine = Flags(*this);
    const auto theirs = Flags(const_cast<CEditTextCore&>(*p));
    for (size_t i = 0; i < mine.size(); ++i)
    {
        *mine[i] = *theirs[i];
    }
    m_nFontId = p->m_nFontId;
    m_nFontHeight = p->m_nFontHeight;
    m_nTextArgb = p->m_nTextArgb;
    m_nMaxLength = p->m_nMaxLength;
    m_nAlign = p->m_nAlign;
    m_nLeftMargin = p->m_nLeftMargin;
    m_nRightMargin = p->m_nRightMargin;
    m_nIndent = p->m_nIndent;
    m_nLeading = p->m_nLeading;
    m_strVariableName = p->m_strVariableName;
    m_strInitialText = p->m_strInitialText;
}

bool CEditTextCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CEditTextCore>(pOther);
    if (p == nullptr || !CCharacter::IsEqual(pOther) ||
        !std::equal(std::begin(m_aBounds), std::end(m_aBounds), std::begin(p->m_aBounds)))
    {
        return false;
    }
    const auto mine = Flags(const_cast<CEditTextCore&>(*this));
    const auto theirs = Flags(const_cast<CEditTextCore&>(*p));
    for (size_t i = 0; i < mine.size(); ++i)
    {
        if (*mine[i] != *theirs[i])
        {
            return false;
        }
    }
    return m_nFontId == p->m_nFontId && m_nFontHeight == p->m_nFontHeight && m_nTextArgb == p->m_nTextArgb &&
           m_nMaxLength == p->m_nMaxLength && m_nAlign == p->m_nAlign && m_nLeftMargin == p->m_nLeftMargin &&
           m_nRightMargin == p->m_nRightMargin && m_nIndent == p->m_nIndent && m_nLeading == p->m_nLeading &&
           m_strVariableName == p->m_strVariableName && m_strInitialText == p->m_strInitialText;
}

bool CEditTextCore::RemapCharacterId(uint16_t nOldId, uint16_t nNewId)
{
    if (m_bHasFont && m_nFontId == nOldId)
    {
        m_nFontId = nNewId;
        return true;
    }
    return false;
}

bool CDefineEditText::IsEqual(const CChild* pOther) const
{
    return DynamicDowncast<CDefineEditText>(pOther) != nullptr && CEditTextCore::IsEqual(pOther);
}
