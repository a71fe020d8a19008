#pragma once

#include <vector>

class CBrivoObj;
class CSwfFontCollection;
class ISwfTextFonts;

// The texts of a subtree whose fonts a generation embeds. The walk is depth first; excluded objects
// are skipped with their descendants, and a text's own children are not visited.

// Gathers (creating as needed) the fonts of every text that qualifies for the scope.
void CollectFontsInTree(CSwfFontCollection& fonts, CBrivoObj* pObject, int nVersion, bool bWholeMovie,
                        bool bScene);
// Whether any text of the subtree qualifies for the scope.
bool HasTextNeedingFonts(CBrivoObj* pObject, bool bWholeMovie, bool bScene);

// The texts of the subtree in the walk's order, for a caller that asks more than one question of the
// same subtree (a walk touches every object of it).
std::vector<const ISwfTextFonts*> TextsInTree(CBrivoObj* pObject);
// As CollectFontsInTree and HasTextNeedingFonts, for the texts TextsInTree found.
void CollectFontsOfTexts(CSwfFontCollection& fonts, const std::vector<const ISwfTextFonts*>& aTexts,
                         int nVersion, bool bWholeMovie, bool bScene);
bool HasTextNeedingFonts(const std::vector<const ISwfTextFonts*>& aTexts, bool bWholeMovie, bool bScene);
