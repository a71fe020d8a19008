#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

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
// (ascent, descent, leading, advances and bounds) that fields and players read.
// The character sets below are sorted vectors holding each character once.
class CSwfFontWriter
{
public:
    // The written font of the cache holding every character of the set; written when none does.
    static const SWrittenFont* Provide(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars);
    // The device font of the cache's face and style, written once per movie: a DefineFont2 of the name
    // without glyphs or layout, as players draw device text with fonts of their own.
    static const SWrittenFont* ProvideDeviceFont(CSwf& swf, const CGlyphCache& cache);
    // Writes the definition with a fresh id; answers the id (an identical earlier font's when there is one).
    static uint16_t WriteDefineFont2(CSwf& swf, CGlyphCache& cache, const std::vector<char32_t>& chars,
                                     SWrittenFont* pOut);
    // Sorts the characters and keeps each once.
    static void MakeCharacterSet(std::vector<char32_t>& chars);
};
