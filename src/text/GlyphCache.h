#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

#include "foundation/DoubleRect.h"

// ---- Glyph outlines and metrics of the installed fonts ----
// Outlines, advances, metrics and kerning pairs come from the font files (FreeType), the files from the
// installed fonts (fontconfig). Everything is converted to the 1024-unit em square of SWF fonts;
// outlines are held at 20 units per em unit, y down, as DefineFont glyph shapes want them.

// One piece of a glyph outline: a move, a line or a quadratic curve to (x, y). Units: 1/20 of an
// em-1024 unit, y down.
struct SGlyphSegment
{
    enum EKind : uint8_t
    {
        MOVE,
        LINE,
        CURVE
    };
    EKind nKind = MOVE;
    int32_t x = 0, y = 0;   // end point
    int32_t cx = 0, cy = 0; // control point of a curve
};

// One glyph of a cached font.
struct CGlyphCore
{
    // The character code; a glyph chosen by shaping holds its glyph index above the low 16 bits,
    // so that the contextual forms of one character are told apart.
    uint32_t nKey = 0;
    // The glyph index in the file that drew it (a linked face's for a character this face lacks), 0 when
    // no installed font has the character.
    uint32_t nIndex = 0;
    double dAdvance = 0; // em-1024 units
    CDoubleRect bounds;  // ink box, em-1024 units, y down; empty for a blank glyph
    std::vector<SGlyphSegment> aOutline;
    // The inside lies on the side that fill 0 of a shape edge paints: the largest contour has a
    // positive area (y down). Fonts differ in the direction of their contours.
    bool bInsideOnFill0 = true;

    bool HasOutline() const { return !aOutline.empty(); }
};

class CGlyphCacheFace; // the open font file

// The line metrics of a face drawn at an em size of whole pixels, in whole pixels, as the screen's
// text metrics give them: ascent and descent (their sum is the line's height) and the external leading
// between lines.
struct SPixelMetrics
{
    int nAscent = 0, nDescent = 0, nLeading = 0;
    int Height() const { return nAscent + nDescent; }
};

// One glyph of a shaped run, in display order: its outline, the first character of its cluster, and
// its advance and offset from the pen in em-1024 units (y down).
struct SShapedGlyph
{
    const CGlyphCore* pGlyph = nullptr;
    int nCluster = 0;
    double dAdvance = 0;
    double dOffsetX = 0, dOffsetY = 0;
};

// The glyphs of one face and style, shared by every font that shows it.
class CGlyphCache
{
public:
    ~CGlyphCache();

    const QString& GetFaceName() const { return m_strFace; } // as asked for
    const QString& GetFileFamily() const { return m_strFileFamily; }
    bool IsBold() const { return m_bBold; }
    bool IsItalic() const { return m_bItalic; }
    // A cache for vertical flows: every glyph is turned a quarter turn clockwise about its origin, so
    // that the baseline runs down the column with the ascent on its right, and advances down the
    // column by its width.
    bool IsVertical() const { return m_bVertical; }
    bool IsUsable() const { return m_pFace != nullptr; }

    // Metrics in em-1024 units, as the system's text metrics give them: ascent and descent from the
    // font's Windows metrics, leading the line gap beyond them.
    double GetAscent() const { return m_dAscent; }
    double GetDescent() const { return m_dDescent; }
    double GetLeading() const { return m_dLeading; }
    // The code pages the font says it serves: bit 0 Windows-1252, 1 1250, 2 1251 ... (its OS/2 code page
    // range; 0 when the font gives none).
    uint32_t GetCodePageMask() const;

    // The glyph of a key: a character code, or a shaped glyph's index << 16 | its character code.
    const CGlyphCore& GetGlyph(char32_t c);
    // Shapes characters [nStart, nStart + nLength) of a paragraph with HarfBuzz (the characters around
    // them are the context that joining scripts look at): ligatures, contextual forms and marks placed
    // on their bases. The glyphs come in display order, right-to-left runs reversed.
    void Shape(const char16_t* pText, int nTextLength, int nStart, int nLength, bool bRightToLeft,
               std::vector<SShapedGlyph>& aOut);
    // The advance of a glyph drawn with the hinted font at an em size of whole pixels, in whole
    // pixels, as the screen draws a device font. A glyph this face does not hold (linked from another
    // face) and a turned glyph answer their scaled advance, rounded.
    int GetPixelAdvance(const CGlyphCore& glyph, int nPixels);
    // The line metrics at an em size of whole pixels: the font's Windows ascent and descent and its
    // line height scaled to that size and rounded to whole pixels as the hinted font rounds them. A
    // cache without a readable file answers its em metrics scaled and rounded.
    SPixelMetrics GetPixelMetrics(int nPixels);
    // The kerning pair amount (em-1024 units) between two characters, 0 when the font has none.
    double GetKerningAmount(char32_t first, char32_t second);
    // The font file's own pair value in its design units (for callers comparing with the file).
    const QString& GetFilePath() const { return m_strFile; }

    // The shared cache of a face and style; made on first use. Never null: a face whose file cannot be
    // read answers a cache without glyphs.
    static CGlyphCache* Find(const QString& strFace, bool bBold, bool bItalic, bool bVertical = false);
    static void FreeAll();

private:
    CGlyphCache() = default;
    static CGlyphCache* FindOrOpen(const QString& strFace, bool bBold, bool bItalic, bool bVertical);
    bool Open(const QString& strFile, int nIndex);
    const CGlyphCore& LoadGlyph(char32_t c);
    // Font linking: a character this face has no glyph for takes the glyph of an installed face that
    // has one (fontconfig's nearest in style). False when none has it.
    bool LinkGlyph(char32_t c, CGlyphCore& glyph);
    static void TurnForVerticalFlow(CGlyphCore& glyph);

    QString m_strFace;
    QString m_strFileFamily;
    QString m_strFile;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bVertical = false;
    std::unique_ptr<CGlyphCacheFace> m_pFace;
    double m_dScale = 1; // em-1024 units per font unit
    double m_dAscent = 0, m_dDescent = 0, m_dLeading = 0;
    long m_nAscentUnits = 0, m_nDescentUnits = 0, m_nLineUnits = 0; // the same in font units
    std::unordered_map<char32_t, std::unique_ptr<CGlyphCore>> m_glyphs;
    std::unordered_map<uint64_t, double> m_kerning;        // (first << 32 | second) to em-1024 units
    std::unordered_map<uint64_t, int> m_pixelAdvances;     // (pixels << 32 | glyph index) to pixels
    std::unordered_map<int, SPixelMetrics> m_pixelMetrics; // by pixel size
    std::vector<float> m_aAsciiKerning;                    // pairs of ASCII characters; NaN until asked
    std::array<const CGlyphCore*, 128> m_aAsciiGlyphs{};   // the glyphs of m_glyphs below 128
};

// ---- Installed fonts ----

// True when the face is installed, or is one of the Windows families whose metric twin is (Arial,
// Times New Roman, Courier New and the like, drawn with Liberation).
bool IsFontInstalled(const QString& strFace);
// The file and face index fontconfig gives for a face and style; false when none exists.
bool FindFontFile(const QString& strFace, bool bBold, bool bItalic, QString* pFile, int* pIndex,
                  QString* pFamily);
// The face a player draws a device-font alias with ("_sans" is Arial, "_serif" Times New Roman,
// "_typewriter" Courier New, and the three Japanese aliases); other names unchanged.
QString MapDeviceFontName(const QString& strFace);
// The family of an installed font that has a glyph for the character, the nearest to the style;
// empty when no installed font has one.
QString FindLinkedFace(char32_t c, bool bBold, bool bItalic);
// The face a missing font is replaced with: the program's default face.
QString GetFallbackFaceName();
// The installed family a Windows face is drawn with (Liberation Sans for Arial); empty for faces
// without such a twin.
QString GetMetricTwin(const QString& strFace);
// The face a file that cannot be read is replaced with (test hook: a damaged file stands for a face).
void SetFontFileOverride(const QString& strFace, const QString& strFile);
