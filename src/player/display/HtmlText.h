#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// The look of a run of an HTML text field's characters.
struct SHtmlStyle
{
    QString strFace;
    int32_t nHeight = 240;         // twips
    uint32_t nColor = 0xFF000000u; // r, g, b, a from the lowest byte
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    bool bBullet = false;    // the paragraph is a list item
    uint8_t nAlign = 0;      // 0 left, 1 right, 2 center, 3 justify
    int32_t nLeftMargin = 0; // twips; the paragraph's, from TEXTFORMAT
    int32_t nRightMargin = 0;
    int32_t nIndent = 0;
    int32_t nBlockIndent = 0;
    QString strUrl;
    QString strTarget;

    bool operator==(const SHtmlStyle&) const = default;
};

// An HTML text field's text as it is drawn: the characters (paragraphs end in carriage returns), and
// for each character the index of its style.
struct SHtmlText
{
    QString strText;
    std::vector<SHtmlStyle> aStyles;
    std::vector<uint16_t> aCharStyles;
};

// Reads the tags a published HTML field carries: P (ALIGN), BR, B, I, U, FONT (FACE, SIZE, COLOR),
// A (HREF, TARGET), LI and TEXTFORMAT (LEFTMARGIN, RIGHTMARGIN, INDENT, BLOCKINDENT), with the
// character entities. Unknown tags are dropped, unmatched closing tags ignored, and a '<' that
// opens no tag stays text. Paragraph and line breaks are made only in multi-line fields.
SHtmlText ParseHtmlText(const QString& strHtml, const SHtmlStyle& base, bool bMultiline);
