#include "CharObj.h"

#include "foundation/Archive.h"
#include "model/symbol/SymbolObj.h"

IMPLEMENT_SERIAL(CCharObj, CSimpleSymbolObj, VERSIONABLE_SCHEMA | 1)

namespace
{
CCharObj::PFN_IS_TEXT_FIELD g_pfnIsTextField = nullptr;
} // namespace

CCharObj::PFN_IS_TEXT_FIELD CCharObj::SetTextFieldTest(PFN_IS_TEXT_FIELD pfn)
{
    PFN_IS_TEXT_FIELD pOld = g_pfnIsTextField;
    g_pfnIsTextField = pfn;
    return pOld;
}

CCharObj::CCharObj(const QString& strChar, int nLetterIndex, SGlyphLayout* pGlyph, CBrivoObj* pText)
    : CSimpleSymbolObj(pText)
    , m_pGlyph(pGlyph)
    , m_nLetterIndex(nLetterIndex)
{
    SetNameRaw(strChar);
}

void CCharObj::Reset(QStringView strChar, int nLetterIndex, SGlyphLayout* pGlyph)
{
    m_nValue1 = m_nValue2 = 0;
    m_nFontStyleIndex = 0;
    m_pGlyph = pGlyph;
    m_nLetterIndex = nLetterIndex;
    if (GetName() != strChar)
    {
        SetNameRaw(strChar.toString());
    }
}

void CCharObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        return;
    }
    CSymbolObj old;
    old.Serialize(ar);
    old.DeleteContents();
}

void CCharObj::PrepareForPass(CSwf* pSwf, bool bFlag)
{
    CSimpleSymbolObj::PrepareForPass(pSwf, bFlag);
    if (m_pGlyph)
    {
        m_pGlyph->bCompiledFlag = false;
    }
}

CDoublePoint CCharObj::GetGlyphPosition() const
{
    return m_pGlyph ? CDoublePoint(m_pGlyph->nX, m_pGlyph->nY) : CDoublePoint(0, 0);
}

CDoubleRect CCharObj::ComputeBounds(int, bool)
{
    if (!m_pGlyph)
    {
        return CDoubleRect();
    }
    CDoubleRect rc = m_pGlyph->rcGlyph;
    if (!m_pGlyph->bCompiledFlag)
    {
        rc.top = -m_pGlyph->dAscent;
        rc.bottom = m_pGlyph->dDescent;
    }
    const CBrivoObj* pText = GetParent();
    const bool bField = g_pfnIsTextField ? g_pfnIsTextField(pText) : pText && pText->IsFieldText();
    if (!bField)
    {
        rc *= m_pGlyph->dFontSize * 20 / 1024;
    }
    return rc - rc.GetCenter();
}

bool CCharObj::HasDrawableContent()
{
    return m_pGlyph && m_pGlyph->bHasOutline && !(GetName().size() == 1 && GetName()[0] == u' ');
}
