#pragma once

class CBrivoObj;
class CSwfFontCollection;

// The texts of a subtree whose fonts a generation embeds. The walk is depth first; excluded objects
// are skipped with their descendants, and a text's own children are not visited.

// Gathers (creating as needed) the fonts of every text that qualifies for the scope.
void CollectFontsInTree(CSwfFontCollection& fonts, CBrivoObj* pObject, int nVersion, bool bWholeMovie,
                        bool bScene);
// Whether any text of the subtree qualifies for the scope.
bool HasTextNeedingFonts(CBrivoObj* pObject, bool bWholeMovie, bool bScene);
