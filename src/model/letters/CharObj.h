#pragma once

#include "model/symbol/SimpleSymbolObj.h"

// The layout record of one letter in its text object, as the text layout makes it: the glyph's
// position, its bounding rectangle in font units, whether it has an outline, and the font's
// vertical metrics.
struct SGlyphLayout
{
    int nX = 0;
    int16_t nY = 0;
    CDoubleRect rcGlyph{0.0, 0.0, 0.0, 0.0};
    bool bHasOutline = false;
    double dAscent = 0;
    double dDescent = 0;
    double dFontSize = 12;      // points of the letter's font style
    bool bCompiledFlag = false; // cleared when the letter's script is compiled
};

// One letter of a text object, made by the text layout so that per-letter effects can place, time
// and draw each letter as an object. Letters are generated, never saved.
class CCharObj : public CSimpleSymbolObj
{
    DECLARE_SERIAL(CCharObj)
public:
    CCharObj() = default;
    CCharObj(const QString& strChar, int nLetterIndex, SGlyphLayout* pGlyph, CBrivoObj* pText);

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
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    bool HasDrawableContent() override;

    int GetFontStyleIndex() const { return m_nFontStyleIndex; }
    void SetFontStyleIndex(int n) { m_nFontStyleIndex = n; }
    int GetLetterIndex() const { return m_nLetterIndex; }
    // Whether the letter's text object is a text field (its glyphs are then in twips already).
    using PFN_IS_TEXT_FIELD = bool (*)(const CBrivoObj* pText);
    static PFN_IS_TEXT_FIELD SetTextFieldTest(PFN_IS_TEXT_FIELD pfn);

private:
    int64_t m_nValue1 = 0;
    int64_t m_nValue2 = 0;
    int m_nFontStyleIndex = 0;
    SGlyphLayout* m_pGlyph = nullptr; // not owned
    int m_nLetterIndex = 0;
};
