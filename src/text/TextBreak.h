#pragma once

#include <vector>

class CDoublePoint;
class CShapeWithStyle;
class CSymbolObj;
class CTextObj;
struct STextGlyph;

// Breaking a text apart, filling a symbol that takes the text's place: one vector shape per letter
// with its outline, or one text object per letter that stays where the letter stood. The symbol takes
// the text's matrix, colour transform, script and effects.
bool BreakTextIntoShapes(CSymbolObj& symbol, CTextObj* pText);
bool BreakTextIntoLetters(CSymbolObj& symbol, CTextObj* pText, std::vector<CTextObj*>* pLetters);

// The outline of a laid-out glyph as a filled shape layer in its colour, in twips relative to origin
// (the text's own coordinates less origin).
CShapeWithStyle* MakeGlyphLayer(const STextGlyph& g, const CDoublePoint& origin);
