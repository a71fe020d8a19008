// Breaking texts into shapes and letters.
#include "text/TextBreak.h"

#include <cmath>

#include "foundation/Numeric.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// The symbol stands where the text stood and carries its script and effects.
void TakeTextsPlace(CSymbolObj& symbol, CTextObj& text)
{
    symbol.SetLocalMatrix(text.GetLocalMatrix());
    symbol.SetColorTransform(text.GetColorTransform());
}

void TakeTextsScript(CSymbolObj& symbol, CTextObj& text)
{
    symbol.SetScriptText(text.GetScriptText());
    symbol.GetEffectList().ReplaceChildrenFrom(&text.GetEffectList());
}

} // namespace

CShapeWithStyle* MakeGlyphLayer(const STextGlyph& g, const CDoublePoint& origin)
{
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, g.color), true);
    const bool bFill0 = g.pGlyph->bInsideOnFill0;
    const int nFill0 = bFill0 ? nFill : 0, nFill1 = bFill0 ? 0 : nFill;
    const double dScale = g.dEmScale / 20; // outline units to twips
    auto at = [&](int32_t x, int32_t y)
    { return QPoint(RoundToInt(g.x - origin.x + x * dScale), RoundToInt(g.y - origin.y + y * dScale)); };
    for (const SGlyphSegment& s : g.pGlyph->aOutline)
    {
        const QPoint pt = at(s.x, s.y);
        if (s.nKind == SGlyphSegment::MOVE)
        {
            pLayer->AddMoveTo(pt.x(), pt.y());
        }
        else if (s.nKind == SGlyphSegment::LINE)
        {
            pLayer->AddEdge(pt, 0, nFill0, nFill1);
        }
        else
        {
            pLayer->AddQuadraticEdge(pt, at(s.cx, s.cy), 0, nFill0, nFill1, false);
        }
    }
    return pLayer;
}

bool BreakTextIntoShapes(CSymbolObj& symbol, CTextObj* pText)
{
    if (!pText)
    {
        return false;
    }
    TakeTextsPlace(symbol, *pText);
    pText->UpdateLayout();
    bool bMade = false;
    for (const CCharObj* pChar : pText->GetLetters())
    {
        const STextGlyph* pGlyph = CTextObj::GetLetterGlyph(pChar);
        if (!pGlyph || !pGlyph->bHasOutline)
        {
            continue;
        }
        const STextGlyph& g = *pGlyph;
        CShapeWithStyle* pLayer = MakeGlyphLayer(g, CDoublePoint(0, 0));
        // The editor keeps cubic edges only, as a shape read from a movie file has them: the letter's
        // shape saves the same before and after it has been through a file or an undo state.
        pLayer->MakeQuadraticsCubic();
        auto* pShape = new CGraphicObj(&symbol);
        pShape->GetShapeCore().AddShapeWithStyle(pLayer);
        pShape->SetNameRaw(pText->GetName() + u'_' + pChar->GetName());
        pShape->SetHideInLayout(symbol.GetHideInLayout());
        pShape->SetLockInLayout(symbol.GetLockInLayout());
        pShape->SetOutlinesOnly(symbol.GetOutlinesOnly());
        pShape->Recenter();
        symbol.AddChildTail(pShape);
        bMade = true;
    }
    symbol.OnTransformChanged();
    TakeTextsScript(symbol, *pText);
    return bMade;
}

bool BreakTextIntoLetters(CSymbolObj& symbol, CTextObj* pText, std::vector<CTextObj*>* pLetters)
{
    if (!pText || !pLetters)
    {
        return false;
    }
    pText->UpdateLayout();
    const CMatrix3 placement = pText->GetLocalMatrix();
    // One letter text per cluster: a base keeps its marks and a ligature its characters. A cluster
    // of several glyphs shows them all; its first glyph places the letter.
    int nLastChar = -1;
    for (const CCharObj* pChar : pText->GetLetters())
    {
        const STextGlyph* pGlyph = CTextObj::GetLetterGlyph(pChar);
        if (!pGlyph || pChar->GetLetterIndex() == nLastChar)
        {
            continue;
        }
        const STextGlyph& g = *pGlyph;
        nLastChar = g.nChar;
        const QString& strLetter = pChar->GetName();
        if (strLetter.isEmpty() || strLetter[0].isSpace())
        {
            continue;
        }
        const int nLength = int(strLetter.size());
        auto* pLetter = new CTextObj(strLetter, nullptr);
        const CFontStyle& font = pText->GetFontStyleAt(g.nChar);
        pLetter->SetFontStyleInRange(0, nLength, font);
        pLetter->SetColorInRange(0, nLength, g.color);
        pLetter->SetKernStyleInRange(0, nLength, pText->GetKernStyleAt(g.nChar));
        pLetter->m_nDirection = pText->m_nDirection;
        pLetter->m_bUseDeviceFont = pText->m_bUseDeviceFont;
        pLetter->m_dShapeQuality = pText->m_dShapeQuality;
        pLetter->m_nExportAs = pText->m_nExportAs;
        // The paragraph's settings; a letter of a field becomes static text of the field's font.
        int nParagraph = 0, nLast = 0;
        pText->GetParagraphRange(g.nChar, g.nChar + 1, &nParagraph, &nLast);
        pLetter->m_aParagraphAlignments[0] = pText->m_aParagraphAlignments[size_t(nParagraph)];
        pLetter->m_aParagraphLineSpacing[0] = pText->m_aParagraphLineSpacing[size_t(nParagraph)];
        pLetter->RefreshLayout();
        // The letter's glyph stands where it stood in the text.
        const std::vector<const STextGlyph*> own = pLetter->GetLetterGlyphs();
        const CDoublePoint offset =
            own.empty() ? CDoublePoint(g.x, g.y) : CDoublePoint(g.x - own[0]->x, g.y - own[0]->y);
        CMatrix3 m = placement;
        m.SetTranslation(placement.TransformPoint(offset));
        pLetter->SetLocalMatrix(m);
        pLetters->push_back(pLetter);
    }
    TakeTextsPlace(symbol, *pText);
    TakeTextsScript(symbol, *pText);
    return !pLetters->empty();
}

// ---- Modify > Break on a text ----

namespace
{
// The group that takes a broken text's place: the text's name and its hide, lock and outline settings.
CSymbolObj* NewBreakGroup(CTextObj& text, CBrivoObj* pParent)
{
    auto* pGroup = new CSymbolObj(pParent);
    pGroup->SetNameRaw(text.GetName());
    pGroup->SetHideInLayout(text.GetHideInLayout());
    pGroup->SetLockInLayout(text.GetLockInLayout());
    pGroup->SetOutlinesOnly(text.GetOutlinesOnly());
    return pGroup;
}
} // namespace

bool CTextObj::BreakIntoLetters()
{
    CBrivoObj* pParent = GetParent();
    const POSITION pos = pParent ? pParent->FindChildPosition(this) : nullptr;
    if (!pos)
    {
        return false;
    }
    CSymbolObj* pGroup = NewBreakGroup(*this, pParent);
    std::vector<CTextObj*> aLetters;
    if (!BreakTextIntoLetters(*pGroup, this, &aLetters))
    {
        for (CTextObj* p : aLetters)
        {
            CBrivoObj::DeleteObject(p);
        }
        CBrivoObj::DeleteObject(pGroup);
        return false;
    }
    // The letters stand where they stood in the parent; inside the group, which took the text's
    // placement, they are placed relative to it.
    const CMatrix3 toGroup = pGroup->GetLocalMatrix().GetInverse();
    for (CTextObj* p : aLetters)
    {
        p->SetLocalMatrix(p->GetLocalMatrix().Multiplied(toGroup));
        p->SetParent(pGroup);
        pGroup->AddChildTail(p);
    }
    pParent->ReplaceChildAt(pos, pGroup);
    pGroup->SetExpanded(true);
    CBrivoObj::DeleteObject(this);
    return true;
}

bool CTextObj::BreakIntoShapes()
{
    CBrivoObj* pParent = GetParent();
    const POSITION pos = pParent ? pParent->FindChildPosition(this) : nullptr;
    if (!pos)
    {
        return false;
    }
    CSymbolObj* pGroup = NewBreakGroup(*this, pParent);
    if (!BreakTextIntoShapes(*pGroup, this))
    {
        CBrivoObj::DeleteObject(pGroup);
        return false;
    }
    CSymbolObj* pResult = pGroup;
    if (pGroup->GetChildCount() == 1)
    {
        // One shape needs no group around it: it takes the group's place, placement, script and name.
        CSymbolObj* pOnly = AsSymbol(pGroup->GetChildren().GetHead());
        pGroup->RemoveChildAt(pGroup->GetChildren().GetHeadPosition());
        pOnly->SetLocalMatrix(pOnly->GetLocalMatrix().Multiplied(pGroup->GetLocalMatrix()));
        pOnly->GetEffectList().ReplaceChildrenFrom(&pGroup->GetEffectList());
        pOnly->SetScriptText(pGroup->GetScriptText());
        pOnly->SetNameRaw(pGroup->GetName());
        pOnly->SetParent(pParent);
        CBrivoObj::DeleteObject(pGroup);
        pResult = pOnly;
    }
    pParent->ReplaceChildAt(pos, pResult);
    CBrivoObj::DeleteObject(this);
    return true;
}
