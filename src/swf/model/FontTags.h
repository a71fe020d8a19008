#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "foundation/Matrix3.h"
#include "swf/model/Character.h"

class CCharacterMap;

// The font information of a font: name, style, character set (16 ANSI, 32 Shift-JIS, 0 none),
// language and the character code of each glyph.
struct SFontInfo
{
    QString strName;
    bool bItalic = false;
    bool bBold = false;
    bool bSmallText = false;
    uint8_t nCharset = 0;
    uint8_t nLanguageCode = 0;
    std::vector<uint16_t> aCodeTable;

    bool NeedsWideCodes() const;
    bool operator==(const SFontInfo& other) const = default;
};

// A SWF font character: one glyph outline per glyph index, each kept as the bytes of its SHAPE records
// (the shape records reader turns them into outlines when a text is converted), and its movie-file
// record.
class CFontCore : public CCharacter
{
    DECLARE_SERIAL(CFontCore)
public:
    static constexpr int kSchema = 1;

    explicit CFontCore(uint16_t nCode = 10)
        : CCharacter(nCode)
    {
    }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    const std::vector<QByteArray>& GetGlyphs() const { return m_aGlyphs; }
    void ClearGlyphs() { m_aGlyphs.clear(); }
    // Appends a glyph and answers its index.
    size_t AddGlyph(const QByteArray& shape);
    // Null for a font without its information (a plain core has none).
    virtual const SFontInfo* GetFontInfo() const { return nullptr; }

protected:
    std::vector<QByteArray> m_aGlyphs;
};

// DefineFont (10), DefineFont2 (48) and DefineFont3 (75): the glyphs of the core and, from DefineFont2
// on or merged from a DefineFontInfo, the font information and layout.
class CDefineFont : public CFontCore
{
    DECLARE_SERIAL(CDefineFont)
public:
    static constexpr int kSchema = 1;

    explicit CDefineFont(uint16_t nCode = 10)
        : CFontCore(nCode)
    {
    }

    void Serialize(CArchive& ar) override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    // DefineFont2 and DefineFont3 are written again with their layout; DefineFont is not written.
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& /*swf*/) override {}
    // From another font of this class everything; from a bare core its glyphs, with no layout (the
    // information stays).
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    // Null until the font has its information (its own or a DefineFontInfo's).
    const SFontInfo* GetFontInfo() const override { return m_bHasInfo ? &m_info : nullptr; }
    void SetFontInfo(const SFontInfo& info)
    {
        m_info = info;
        m_bHasInfo = true;
    }
    int16_t GetAscent() const { return m_nAscent; }
    int16_t GetDescent() const { return m_nDescent; }
    int16_t GetLeading() const { return m_nLeading; }
    const std::vector<int16_t>& GetAdvances() const { return m_aAdvances; }

private:
    bool ReadDefineFont(CSwfArchive& ar);
    bool ReadDefineFont2(CSwfArchive& ar);

    SFontInfo m_info;
    bool m_bHasInfo = false;
    int16_t m_nAscent = 0;
    int16_t m_nDescent = 0;
    int16_t m_nLeading = 0;
    std::vector<int16_t> m_aAdvances;
};

// DefineFontInfo (13) and DefineFontInfo2 (62): the information of a DefineFont.
class CDefineFontInfo : public CTag
{
    DECLARE_DYNCREATE(CDefineFontInfo)
public:
    explicit CDefineFontInfo(uint16_t nCode = 13)
        : CTag(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetFontId() const { return m_nFontId; }
    const SFontInfo& GetInfo() const { return m_info; }

private:
    uint16_t m_nFontId = 0;
    SFontInfo m_info;
};

// Gives the font of the map that the tag names its information; nothing when the map holds no such
// font.
void MergeFontInfo(CCharacterMap& map, const CDefineFontInfo& tag);

// One TEXTRECORD of a static text: the style changes it makes and its glyphs (index into the font,
// advance in twips).
struct STextRecord
{
    bool bHasFont = false;
    bool bHasColor = false;
    bool bHasXOffset = false;
    bool bHasYOffset = false;
    uint16_t nFontId = 0;
    uint32_t nArgb = 0xFF000000;
    int16_t nXOffset = 0;
    int16_t nYOffset = 0;
    uint16_t nTextHeight = 0;
    std::vector<uint32_t> aGlyphIndexes;
    std::vector<int32_t> aAdvances;

    bool operator==(const STextRecord& other) const = default;
};

// The static text character of DefineText (11) and DefineText2 (33, colours with alpha): bounds, matrix
// and text records, as read from a SWF movie, and its movie-file record.
class CTextCore : public CCharacter
{
    DECLARE_SERIAL(CTextCore)
public:
    // Version 1 held the matrix as a SWF matrix record, version 2 as a 3 x 3 matrix.
    static constexpr int kSchema = 2;

    explicit CTextCore(uint16_t nCode = 11)
        : CCharacter(nCode)
    {
    }

    void Serialize(CArchive& ar) override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& /*swf*/) override {}
    void PrepareForSwf(CSwf& /*swf*/) override {}
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId) override;

    const int32_t* GetBounds() const { return m_aBounds; } // left, top, right, bottom in twips
    const CMatrix3& GetMatrix() const { return m_matrix; }
    const std::vector<STextRecord>& GetRecords() const { return m_aRecords; }

protected:
    int32_t m_aBounds[4] = {};
    CMatrix3 m_matrix;
    std::vector<STextRecord> m_aRecords;
};

// The tag class of DefineText and DefineText2; a text equals only a text of its own class.
class CDefineText : public CTextCore
{
    DECLARE_SERIAL(CDefineText)
public:
    static constexpr int kSchema = 1;

    explicit CDefineText(uint16_t nCode = 11)
        : CTextCore(nCode)
    {
    }

    void Serialize(CArchive& ar) override;
    bool IsEqual(const CChild* pOther) const override;
};
