#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CGlyphCache;
struct CGlyphCore;

// ---- Scripts that need shaping and the display order of mixed directions ----
// Latin, Greek, Cyrillic and the East Asian scripts show one glyph per character; Arabic, Hebrew, the
// Indic and South-East Asian scripts and combining marks need their characters shaped together
// (contextual forms, ligatures, marks placed on their bases) and right-to-left text is shown reversed.

// True for a character whose item must be shaped.
bool NeedsShaping(char16_t c);

// Embedding levels of a text whose paragraphs run left to right ('\r' ends a paragraph): 0 for
// left-to-right characters, 1 for right-to-left ones and for the neutrals between two of them, 2 for
// numbers inside right-to-left text (they keep reading left to right).
void ComputeBidiLevels(const char16_t* pText, int n, std::vector<uint8_t>& aLevels);

// The characters [nStart, nEnd) of one line in display order, left to right: each sequence of levels
// at or above 1, then at or above 2, is reversed; white space ending the line takes level 0.
void ComputeVisualOrder(const char16_t* pText, const uint8_t* pLevels, int nStart, int nEnd,
                        std::vector<int>& aOrder);

// The shaped clusters of a text. Only items (characters of one level, one font and one paragraph)
// holding a character that needs shaping are shaped; their other characters stay one glyph each.
struct SShapedText
{
    struct SGlyph
    {
        const CGlyphCore* pGlyph = nullptr;
        double dx = 0, dy = 0; // em-1024 units from the cluster's left edge on the baseline, y down
    };
    std::vector<uint8_t> aLevels; // per character; empty when nothing in the text needs shaping
    std::vector<SGlyph> aGlyphs;  // the clusters' glyphs, each cluster's together in display order
    // Per character: its first glyph in aGlyphs, -1 when its item was not shaped.
    std::vector<int> aFirst;
    // Per character: its cluster's glyph count; 0 for a shaped character inside another's cluster.
    std::vector<int> aCount;
    std::vector<double> aAdvance; // the cluster's advance (em-1024 units)

    bool IsEmpty() const { return aLevels.empty(); }
    bool IsShaped(int i) const { return !aFirst.empty() && aFirst[size_t(i)] >= 0; }
};

// Shapes a text whose character i is shown with aCaches[i] (null: no font). Leaves the result empty
// when no character needs shaping.
void ShapeText(const char16_t* pText, int n, const std::vector<CGlyphCache*>& aCaches, SShapedText& out);
