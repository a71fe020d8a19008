#pragma once

#include <vector>

class CSymbolObj;
class CTextObj;

// Breaking a text apart, filling a symbol that takes the text's place: one vector shape per letter
// with its outline, or one text object per letter that stays where the letter stood. The symbol takes
// the text's matrix, colour transform, script and effects.
bool BreakTextIntoShapes(CSymbolObj& symbol, CTextObj* pText);
bool BreakTextIntoLetters(CSymbolObj& symbol, CTextObj* pText, std::vector<CTextObj*>* pLetters);
