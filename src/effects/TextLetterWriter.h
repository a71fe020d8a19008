#pragma once

#include <memory>
#include <vector>

#include "effects/TextEffects.h"

class CShapeCore;
class CSwf;
class CSymbolObj;

// Writes the letters of a text that a per-letter effect animates: each letter that draws something
// becomes a shape character of its own, centred on its glyph, and is placed at its own depth above
// the text's. One writer serves one effect through one generation.
class CTextLetterWriter
{
public:
    CTextLetterWriter();
    ~CTextLetterWriter();

    // Whether the object's letters can be animated one by one: a static text without an instance
    // name, written with embedded outlines.
    static bool IsSplittable(CSymbolObj& object);
    // The letters of the object in text order and the text itself, at their placements in the
    // text's own coordinates; answers the letter count.
    int Build(CSymbolObj& object, STextEffectTarget& target);
    // The letters and depths the writer needs for a text object (0 for other objects).
    static int CountLetters(CSymbolObj& object);
    // A typewriter's cursor on the built text: the character (a code of the code page of the text's
    // first font) in the first letter's font and colour, centred on its glyph like the letters, with
    // its glyph's ink box and advance. It is written as letter SLetterPlacement::kCursor, at the depth
    // above the letters. Answers false when the text has no glyph for it.
    bool BuildCursor(CSymbolObj& object, int nChar, SEffectLetter& cursor);
    // One frame: the object leaves the display (its letters take its place), undefined letters are
    // defined, and every placement is written over the object's placement m, c; hidden letters
    // are removed. nFirstDepth is the depth of the first letter.
    void Write(CSwf* pSwf, CSymbolObj& object, const std::vector<SLetterPlacement>& aPlacements,
               const CMatrix3& m, const CColorTransform& c, int nFirstDepth);
    // The object left the display list: the letters this generation placed are removed.
    void RemovePlacedLetters(CSwf* pSwf);
    // The letters that the text effect before this one left on the display of the same generation:
    // a letter this effect hides before its start is taken off the display where it stands.
    void TakeOverLettersOf(const CTextLetterWriter& before, CSwf* pSwf);

private:
    struct SLetterShape;
    void WriteLetter(CSwf* pSwf, CSymbolObj& object, SLetterShape& s, const SLetterPlacement& p,
                     const CMatrix3& matrix, const CColorTransform& color, uint16_t nDepth);
    std::vector<SLetterShape> m_aLetters;
    std::unique_ptr<SLetterShape> m_pCursor;
    CSwf* m_pSwf = nullptr;
};
