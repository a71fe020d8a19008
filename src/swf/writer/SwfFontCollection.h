#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QString>

class CSwf;

// One font style of a text, as the font collection compares fonts.
struct SSwfFontStyle
{
    const void* pFontObject = nullptr; // identity of the style's font object
    QString strFaceName;
    bool bBold = false;
    bool bItalic = false;
    int nKind = 0; // 0, 1, 4 or 5; 4 and 5 are one group
};

// What the font collection needs of a text object; the text nodes implement it beside their node base
// and the tree walks find it with dynamic_cast.
class ISwfTextFonts
{
public:
    virtual ~ISwfTextFonts() = default;
    virtual int GetFontStyleCount() const = 0;
    virtual SSwfFontStyle GetFontStyle(int nIndex) const = 0;
    // The characters the style's runs show.
    virtual std::set<char32_t> GetGlyphs(int nIndex) const = 0;
    virtual bool IsTextField() const = 0;
    virtual bool NeedsTextField() const = 0;
    virtual bool GetSizeModeFlag() const = 0;
    virtual int GetTextType() const = 0;
    virtual bool IsDeviceText() const = 0;
    virtual uint32_t GetFieldFlags() const = 0;
    // 1: the fonts serve the text's scene; 2: the whole movie.
    virtual int GetFontScope() const = 0;
    virtual bool AreFontsEmbedded() const = 0;
    virtual bool HasContentToWrite() const = 0;
};

// A font prepared for SWF output: the style it stands for and the glyphs it must hold.
struct CSwfFont
{
    QString strFaceName;
    bool bBold = false;
    bool bItalic = false;
    bool bSizeMode = false;
    bool bTextField = false;
    uint32_t nFieldFlags = 0;
    int nKind = 0;
    bool bPrepared = false; // its glyph outlines were built; the font writer sets it
    std::set<char32_t> glyphs;

    void InitFrom(const SSwfFontStyle& style, bool bSizeMode, bool bTextField, uint32_t nFieldFlags);
    bool HasGlyphs(const std::set<char32_t>& wanted) const;
};

// The fonts of one generation: gathered for the texts being written (pending), then written and kept to
// serve later texts that need no glyph they lack.
class CSwfFontCollection
{
public:
    using FontWriter = std::function<void(CSwf&, CSwfFont&)>;

    // Finds or makes a font for each style of the text; appends one (or null) per style to pOut.
    void CollectTextFonts(const ISwfTextFonts& text, int nVersion, bool bCreate,
                          std::vector<CSwfFont*>* pOut);
    // Whether the text's fonts are embedded for the scope being gathered: fonts of scope 2 with the whole
    // movie's, of scope 1 with a scene's; only texts with something to write.
    static bool Qualifies(const ISwfTextFonts& text, bool bWholeMovie, bool bScene);
    // Writes the pending fonts through the writer of the text subsystem and keeps them as written.
    void WritePendingFonts(CSwf& swf, const FontWriter& write);
    void Clear();

    const std::vector<std::unique_ptr<CSwfFont>>& GetPending() const { return m_aPending; }
    const std::vector<std::unique_ptr<CSwfFont>>& GetWritten() const { return m_aWritten; }

private:
    CSwfFont* FindFont(const ISwfTextFonts& text, int nStyle, int nVersion, bool bCreate);

    std::vector<std::unique_ptr<CSwfFont>> m_aPending;
    std::vector<std::unique_ptr<CSwfFont>> m_aWritten;
};

// The writer of font definitions, which the text subsystem installs; none until then (fonts are then
// gathered and kept as written without a definition).
void SetSwfFontWriter(const CSwfFontCollection::FontWriter& write);
const CSwfFontCollection::FontWriter& GetSwfFontWriter();
