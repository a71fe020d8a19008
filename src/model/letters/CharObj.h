#pragma once

#include "model/symbol/SimpleSymbolObj.h"

// The layout record of one letter in its text object, as the text layout makes it: the glyph's
// position (twips, from the text's origin, on the baseline), its bounding rectangle and the font's
// vertical metrics (font units of 1024 to the em; twips in a text field), and whether it has an outline.
struct SGlyphLayout
{
    int nX = 0;
    int nY = 0; // a whole int: a tall text's lower lines lie beyond 16 bits
    CDoubleRect rcGlyph{0.0, 0.0, 0.0, 0.0};
    bool bHasOutline = false;
    double dAscent = 0;
    double dDescent = 0;
    double dFontSize = 12;      // points of the letter's font style
    CDoublePoint advance{0, 0}; // the glyph's advance, in the units of the rectangle
    bool bCompiledFlag = false; // the rectangle is the ink box; cleared when the letter's script is compiled
};

// One letter of a text object, made by the text layout so that per-letter effects can place, time
// and draw each letter as an object. Letters are generated, never saved.
class CCharObj : public CSimpleSymbolObj
{
    DECLARE_SERIAL(CCharObj)
public:
    CCharObj() = default;
    CCharObj(const QString& strChar, int nLetterIndex, SGlyphLayout* pGlyph, CBrivoObj* pText);
    // Makes the letter show another character and glyph of its text, as a new letter would: the text
    // keeps its letter objects from one layout to the next.
    // The name is only copied when it differs from the letter's.
    void Reset(QStringView strChar, int nLetterIndex, SGlyphLayout* pGlyph);
    using CSimpleSymbolObj::Reset;

    // Storing writes nothing; an old record of a letter is read and dropped.
    void Serialize(CArchive& ar) override;
    bool CanShowChildren() const override { return false; }
    void OnExpandedChanged() override {}
    void SetExpanded(bool, bool) override {}
    void SetExpandedState(bool) override {}
    void DetachChildAt(POSITION, bool) override {}
    void OnChildrenChanged() override {}
    void OnChildDeselected(CBrivoObj*) override {}
    void OnChildDeselectedAt(POSITION) override {}
    void OnChildSelected(CBrivoObj*, bool) override {}
    void OnChildSelectedAt(POSITION, bool) override {}
    bool NeedsInstance(int) const override { return false; }
    void PrepareForPass(CSwf* pSwf, bool bFlag) override;
    bool IsCarriageReturn() const override { return !GetName().isEmpty() && GetName()[0] == QChar(13); }
    bool IsLineFeed() const override { return !GetName().isEmpty() && GetName()[0] == QChar(10); }
    CDoublePoint GetGlyphPosition() const override;
    // The glyph's advance (x, y) in the units of its rectangle; (0, 0) without a glyph.
    CDoublePoint GetAdvance() const { return m_pGlyph ? m_pGlyph->advance : CDoublePoint(0, 0); }
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    bool HasDrawableContent() override;

    int GetFontStyleIndex() const { return m_nFontStyleIndex; }
    void SetFontStyleIndex(int n) { m_nFontStyleIndex = n; }
    int GetLetterIndex() const { return m_nLetterIndex; }
    // The letter's layout record in its text object; null for a letter without a glyph.
    const SGlyphLayout* GetGlyph() const { return m_pGlyph; }
    // Whether the letter's text object is a text field (its glyphs are then in twips already). Without
    // a test set here, the parent answers for itself.
    using PFN_IS_TEXT_FIELD = bool (*)(const CBrivoObj* pText);
    static PFN_IS_TEXT_FIELD SetTextFieldTest(PFN_IS_TEXT_FIELD pfn);

private:
    int64_t m_nValue1 = 0;
    int64_t m_nValue2 = 0;
    int m_nFontStyleIndex = 0;
    SGlyphLayout* m_pGlyph = nullptr; // not owned
    int m_nLetterIndex = 0;
};
