#pragma once

#include <vector>

class CBrivoObj;
class CSwfFontCollection;
class ISwfTextFonts;

// The texts of a subtree whose fonts a generation embeds. The walk is depth first; excluded objects
// are skipped with their descendants, and a text's own children are not visited.

// The texts of the subtree in the walk's order; a caller with more than one question of the same
// subtree walks it once (a walk touches every object of it).
std::vector<const ISwfTextFonts*> TextsInTree(CBrivoObj* pObject);
// Gathers (creating as needed) the fonts of every text that qualifies for the scope.
void CollectFontsOfTexts(CSwfFontCollection& fonts, const std::vector<const ISwfTextFonts*>& aTexts,
                         int nVersion, bool bWholeMovie, bool bScene);
void CollectFontsInTree(CSwfFontCollection& fonts, CBrivoObj* pObject, int nVersion, bool bWholeMovie,
                        bool bScene);
// Whether any of the texts qualifies for the scope.
bool HasTextNeedingFonts(const std::vector<const ISwfTextFonts*>& aTexts, bool bWholeMovie, bool bScene);
