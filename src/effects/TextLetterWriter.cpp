#include "effects/TextLetterWriter.h"

#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "swf/writer/Swf.h"
#include "text/FontCodePage.h"
#include "text/GlyphCache.h"
#include "text/TextBreak.h"
#include "text/TextObj.h"

struct CTextLetterWriter::SLetterShape
{
    std::unique_ptr<CShapeCore> pShape; // null for a letter that draws nothing
    uint16_t nId = 0;
    bool bPlaced = false;
    uint16_t nDepth = 0;     // where it was placed
    uint16_t nLeftDepth = 0; // where the effect before left its copy of the letter, 0 none
    CMatrix3 written;
    CColorTransform writtenColor;
};

CTextLetterWriter::CTextLetterWriter() = default;
CTextLetterWriter::~CTextLetterWriter() = default;

namespace
{
CTextObj* TextOf(CSymbolObj& object)
{
    return DynamicDowncast<CTextObj>(&object);
}

std::unique_ptr<CShapeCore> ShapeOf(const STextGlyph& g, const CDoublePoint& origin)
{
    auto pShape = std::make_unique<CShapeCore>();
    pShape->AddShapeWithStyle(MakeGlyphLayer(g, origin));
    return pShape;
}
} // namespace

bool CTextLetterWriter::IsSplittable(CSymbolObj& object)
{
    CTextObj* pText = TextOf(object);
    return pText && pText->m_nTextType == 0 && !pText->NeedsTextField() && pText->IsAnonymous();
}

int CTextLetterWriter::CountLetters(CSymbolObj& object)
{
    CTextObj* pText = TextOf(object);
    if (!pText || !IsSplittable(object))
    {
        return 0;
    }
    pText->UpdateLayout();
    return int(pText->GetLetters().size());
}

int CTextLetterWriter::Build(CSymbolObj& object, STextEffectTarget& target)
{
    target = STextEffectTarget{};
    m_aLetters.clear();
    m_pCursor.reset();
    m_pSwf = nullptr;
    target.m_bSplittable = IsSplittable(object);
    CTextObj* pText = TextOf(object);
    if (!pText || !target.m_bSplittable)
    {
        target.m_rcBounds = object.GetBounds(0, false, false);
        target.m_text.m_rcBounds = target.m_rcBounds;
        return 0;
    }
    pText->UpdateLayout();
    target.m_bRightToLeft = pText->m_nDirection == 2;
    const bool bFieldUnits = pText->IsFieldText();
    double l = 0, t = 0, r = 0, b = 0;
    bool bAny = false;
    // The table holds one entry per letter of the text, in letter order.
    for (CCharObj* pChar : pText->GetLetters())
    {
        const STextGlyph* pGlyph = CTextObj::GetLetterGlyph(pChar);
        SEffectLetter letter;
        letter.m_nChar = pChar->GetName().isEmpty() ? 0 : pChar->GetName()[0].unicode();
        // The advance in twips: a static text's glyphs measure in font units.
        letter.m_dAdvance = pChar->GetAdvance().x * (pGlyph && !bFieldUnits ? pGlyph->dEmScale : 1.0);
        SLetterShape shape;
        letter.m_bDrawable = pGlyph && pChar->HasDrawableContent();
        if (letter.m_bDrawable)
        {
            const STextGlyph& g = *pGlyph;
            // The letter's own coordinates are centred on its glyph, so that it turns about its middle.
            const CDoubleRect rcText = ShapeOf(g, CDoublePoint(0, 0))->GetBounds(false, false, false);
            const CDoublePoint centre((rcText.GetLeft() + rcText.GetRight()) / 2,
                                      (rcText.GetTop() + rcText.GetBottom()) / 2);
            shape.pShape = ShapeOf(g, centre);
            letter.m_rcBounds = shape.pShape->GetBounds(false, false, false);
            letter.m_rcGlyph = rcText - CDoublePoint(g.x, g.y);
            letter.m_matrix.SetTranslation(centre);
            letter.m_localMatrix = letter.m_matrix;
            l = bAny ? std::min(l, rcText.GetLeft()) : rcText.GetLeft();
            t = bAny ? std::min(t, rcText.GetTop()) : rcText.GetTop();
            r = bAny ? std::max(r, rcText.GetRight()) : rcText.GetRight();
            b = bAny ? std::max(b, rcText.GetBottom()) : rcText.GetBottom();
            bAny = true;
        }
        else
        {
            letter.m_matrix.SetTranslation(pChar->GetGlyphPosition());
            letter.m_localMatrix = letter.m_matrix;
        }
        // No text effect has moved the letter yet: it starts from its place in the text.
        letter.m_effectMatrix = letter.m_matrix;
        target.m_aLetters.push_back(letter);
        m_aLetters.push_back(std::move(shape));
    }
    target.m_rcBounds = CDoubleRect(l, t, r, b);
    target.m_text.m_rcBounds = target.m_rcBounds;
    return int(target.m_aLetters.size());
}

void CTextLetterWriter::Write(CSwf* pSwf, CSymbolObj& object,
                              const std::vector<SLetterPlacement>& aPlacements, const CMatrix3& m,
                              const CColorTransform& c, int nFirstDepth)
{
    if (!pSwf)
    {
        return;
    }
    if (pSwf != m_pSwf)
    {
        // A new generation defines and places every letter afresh.
        m_pSwf = pSwf;
        for (SLetterShape& s : m_aLetters)
        {
            s.nId = 0;
            s.bPlaced = false;
        }
        if (m_pCursor)
        {
            m_pCursor->nId = 0;
            m_pCursor->bPlaced = false;
        }
    }
    for (const SLetterPlacement& p : aPlacements)
    {
        const CMatrix3 matrix = p.m_matrix.Multiplied(m);
        const CColorTransform color = p.m_color * c;
        if (p.m_nLetter == -1)
        {
            // The text itself, moved as a whole.
            if (p.m_bHidden)
            {
                object.CSimpleSymbolObj::RemoveFromFrame(pSwf);
            }
            else
            {
                object.WriteFrame(pSwf, matrix, color, false);
            }
            continue;
        }
        if (p.m_nLetter == SLetterPlacement::kCursor)
        {
            if (m_pCursor)
            {
                WriteLetter(pSwf, object, *m_pCursor, p, matrix, color,
                            uint16_t(nFirstDepth + m_aLetters.size()));
            }
            continue;
        }
        if (p.m_nLetter < 0 || size_t(p.m_nLetter) >= m_aLetters.size())
        {
            continue;
        }
        WriteLetter(pSwf, object, m_aLetters[size_t(p.m_nLetter)], p, matrix, color,
                    uint16_t(nFirstDepth + p.m_nLetter));
    }
}

void CTextLetterWriter::WriteLetter(CSwf* pSwf, CSymbolObj& object, SLetterShape& s,
                                    const SLetterPlacement& p, const CMatrix3& matrix,
                                    const CColorTransform& color, uint16_t nDepth)
{
    if (!s.pShape)
    {
        return;
    }
    if (object.IsPlacedOnDisplay())
    {
        object.CSimpleSymbolObj::RemoveFromFrame(pSwf); // its letters stand in for it from now on
    }
    if (p.m_bHidden)
    {
        if (s.bPlaced || s.nLeftDepth == nDepth)
        {
            pSwf->WriteRemoveObject2(nDepth);
            s.bPlaced = false;
        }
        s.nLeftDepth = 0;
        return;
    }
    if (!s.bPlaced && s.nLeftDepth == nDepth)
    {
        pSwf->WriteRemoveObject2(nDepth); // a placement does not replace what stands at its depth
    }
    s.nLeftDepth = 0;
    if (s.nId == 0)
    {
        s.nId = pSwf->WriteCharacterTag(s.pShape.get(), 0xFFFF, &object, nullptr);
    }
    if (s.bPlaced && matrix == s.written && color == s.writtenColor)
    {
        return;
    }
    pSwf->WritePlaceObject2(s.nId, &matrix, &color, nDepth, s.bPlaced, QString(), 0, 0);
    s.bPlaced = true;
    s.nDepth = nDepth;
    s.written = matrix;
    s.writtenColor = color;
}

void CTextLetterWriter::TakeOverLettersOf(const CTextLetterWriter& before, CSwf* pSwf)
{
    if (!pSwf || before.m_pSwf != pSwf)
    {
        return;
    }
    for (size_t i = 0; i < m_aLetters.size() && i < before.m_aLetters.size(); ++i)
    {
        const SLetterShape& left = before.m_aLetters[i];
        m_aLetters[i].nLeftDepth = left.pShape && left.bPlaced ? left.nDepth : 0;
    }
}

void CTextLetterWriter::RemovePlacedLetters(CSwf* pSwf)
{
    if (!pSwf || pSwf != m_pSwf)
    {
        return;
    }
    for (SLetterShape& s : m_aLetters)
    {
        if (s.bPlaced)
        {
            pSwf->WriteRemoveObject2(s.nDepth);
            s.bPlaced = false;
        }
    }
    if (m_pCursor && m_pCursor->bPlaced)
    {
        pSwf->WriteRemoveObject2(m_pCursor->nDepth);
        m_pCursor->bPlaced = false;
    }
}

bool CTextLetterWriter::BuildCursor(CSymbolObj& object, int nChar, SEffectLetter& cursor)
{
    m_pCursor.reset();
    cursor = SEffectLetter{};
    CTextObj* pText = TextOf(object);
    if (!pText || !IsSplittable(object) || pText->GetLetters().empty())
    {
        return false;
    }
    const STextGlyph* pFirst = CTextObj::GetLetterGlyph(pText->GetLetters().front());
    if (!pFirst || !pFirst->pCache)
    {
        return false;
    }
    const QString strChar = CodePageCharText(CodePageFromMask(pFirst->pCache->GetCodePageMask()), nChar);
    if (strChar.isEmpty())
    {
        return false;
    }
    // The cursor's glyph at the origin: its ink box then reads from the glyph's origin.
    STextGlyph g = *pFirst;
    g.pGlyph = &g.pCache->GetGlyph(strChar.toUcs4().value(0));
    g.x = g.y = 0;
    cursor.m_nChar = strChar[0].unicode();
    cursor.m_dAdvance = g.pGlyph->dAdvance * g.dEmScale;
    auto pCursor = std::make_unique<SLetterShape>();
    if (g.pGlyph->HasOutline())
    {
        const CDoubleRect rcGlyph = ShapeOf(g, CDoublePoint(0, 0))->GetBounds(false, false, false);
        const CDoublePoint centre((rcGlyph.GetLeft() + rcGlyph.GetRight()) / 2,
                                  (rcGlyph.GetTop() + rcGlyph.GetBottom()) / 2);
        pCursor->pShape = ShapeOf(g, centre);
        cursor.m_rcBounds = pCursor->pShape->GetBounds(false, false, false);
        cursor.m_rcGlyph = rcGlyph;
    }
    else
    {
        cursor.m_bDrawable = false;
    }
    m_pCursor = std::move(pCursor);
    return true;
}
