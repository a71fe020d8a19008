#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <QString>

class CGlyphCache;
class CSwf;

// A font written into a movie: its character id and the index of each character's glyph.
struct SWrittenFont
{
    uint16_t nId = 0;
    std::map<char32_t, int> glyphIndexes;
    std::array<int, 128> asciiIndexes; // the indexes of ASCII characters, -1 for those not held

    SWrittenFont() { asciiIndexes.fill(-1); }
    bool Holds(char32_t c) const { return c < 128 ? asciiIndexes[c] >= 0 : glyphIndexes.count(c) != 0; }
    int IndexOf(char32_t c) const { return c < 128 ? asciiIndexes[c] : glyphIndexes.at(c); }
};

// Writes the fonts that texts need, once per movie for each face and glyph set: a DefineFont2 with
// the glyph outlines of the characters asked for, in the 1024-unit em square, with the layout table
// (ascent, descent, leading, advances and bounds) that fields and players read. A device-text field's
// font names the face only: no glyphs and no layout, the player draws with its own fonts.
//
// Players find a field's embedded glyphs by the font's name and style, so every font with glyphs of a
// face and style after the first is named with ":" and its number ("Arial:1"); otherwise a field would
// show the glyphs of another font of the same name and lack its own characters.
// The character sets below are sorted vectors holding each character once.
class CSwfFontWriter
{
public:
    // The written font of the cache holding every character of the set; written when none does. A
    // device font (bDeviceText) is written once per face and style and holds no glyphs.
    static const SWrittenFont* Provide(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars,
                                       bool bDeviceText = false);
    // Writes the definition with a fresh id under that name; answers the id (an identical earlier
    // font's when there is one).
    static uint16_t WriteDefineFont2(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars,
                                     const QString& strName, SWrittenFont* pOut);
    // Sorts the characters and keeps each once.
    static void MakeCharacterSet(std::vector<char32_t>& chars);
};
