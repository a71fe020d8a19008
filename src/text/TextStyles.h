#pragma once

#include <cstdint>

#include <QString>

#include "foundation/Color.h"

class CArchive;

// Font rendering types of a run (one byte in every font style).
enum EFontRenderType : uint8_t
{
    FontTypeVector = 0,
    FontTypeVectorPixelAligned = 1,
    FontTypePixelSharp = 2,
    FontTypePixelSmooth = 3,
    FontTypeFlashType = 4,
    FontTypeFlashTypePixelAligned = 5
};
inline bool IsPixelFontType(int n)
{
    return (n & 0xFF) == 2 || (n & 0xFF) == 3;
}
inline bool IsFlashTypeFontType(int n)
{
    return (n & 0xFF) == 4 || (n & 0xFF) == 5;
}
inline bool IsPixelAlignedFontType(int n)
{
    return (n & 0xFF) != 0 && (n & 0xFF) != 4;
}

// The font of a style run: face, rendering type, size (pixels), bold and italic.
class CFontStyleCore
{
public:
    static constexpr int kMaxFaceLength = 31; // UTF-16 units; the record keeps no more

    virtual ~CFontStyleCore() = default;

    // Faces compare ignoring case.
    bool operator==(const CFontStyleCore& o) const;
    void AssignCore(const CFontStyleCore& o);
    void SetFaceName(const QString& str) { m_strFaceName = str.left(kMaxFaceLength); }
    const QString& GetFaceName() const { return m_strFaceName; }

    // The record: the face as UTF-16LE units ended by a line feed, size, bold, italic, type.
    void WriteCore(CArchive& ar) const;
    // bWithType false: the form of older records, without the type byte and with a plain line read.
    void ReadCore(CArchive& ar, bool bWithType);

    QString m_strFaceName;
    uint8_t m_nFontType = FontTypeVector;
    int32_t m_nSize = 0; // pixels
    bool m_bBold = false;
    bool m_bItalic = false;
};

// One font run.
class CFontStyle : public CFontStyleCore
{
public:
    // Runs with a link name compare by it (case-sensitive); others by their fonts.
    bool operator==(const CFontStyle& o) const;
    bool operator!=(const CFontStyle& o) const { return !(*this == o); }

    int32_t m_nRunLength = 0; // characters covered
    QString m_strLinkName;    // library item supplying the font; not stored
};

// One kerning run: pair kerning on or off, and letter spacing in percent of the font size.
struct CKernStyle
{
    bool operator==(const CKernStyle& o) const
    {
        return m_bAutoKern == o.m_bAutoKern && m_dCharacterSpacing == o.m_dCharacterSpacing;
    }
    bool operator!=(const CKernStyle& o) const { return !(*this == o); }

    int32_t m_nRunLength = 0;
    bool m_bAutoKern = true;
    double m_dCharacterSpacing = 0;
};

// One colour run.
struct CColorStyle
{
    bool operator==(const CColorStyle& o) const { return m_color == o.m_color; }
    bool operator!=(const CColorStyle& o) const { return !(*this == o); }

    int32_t m_nRunLength = 0;
    CColor m_color; // opaque black
};
