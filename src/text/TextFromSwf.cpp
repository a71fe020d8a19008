// Imported SWF text made editable: the string, flow and alignment read from a static text's records,
// and text objects built from static texts and edit-text fields.
#include "text/TextFromSwf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/Numeric.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/EditTextTag.h"
#include "swf/model/FontTags.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// One line of a static text: its records' glyph x range and baseline.
struct SSwfLine
{
    double dStart = 0, dEnd = 0;
    double y = 0;
};

// Where each glyph of the records stands: the x of its origin, the record's baseline, and its advance.
struct SSwfGlyph
{
    size_t nRecord;
    double x, y, dAdvance;
    uint32_t nIndex;
    double dWidth; // the glyph's own advance in its font (twips); its step when the font has no layout
};

std::vector<SSwfGlyph> PlacedGlyphs(const CDefineText& text, const CCharacterMap* pMap)
{
    std::vector<SSwfGlyph> a;
    double x = 0, y = 0;
    uint16_t nFontId = 0;
    int nHeight = 0;
    const auto& records = text.GetRecords();
    for (size_t r = 0; r < records.size(); ++r)
    {
        const STextRecord& rec = records[r];
        if (rec.bHasFont)
        {
            nFontId = rec.nFontId;
            nHeight = rec.nTextHeight;
        }
        if (rec.bHasXOffset)
        {
            x = rec.nXOffset;
        }
        if (rec.bHasYOffset)
        {
            y = rec.nYOffset;
        }
        const CDefineFont* pFont = pMap ? FindSwfFont(*pMap, nFontId) : nullptr;
        for (size_t g = 0; g < rec.aGlyphIndexes.size(); ++g)
        {
            const double dAdvance = g < rec.aAdvances.size() ? rec.aAdvances[g] : 0;
            const uint32_t nIndex = rec.aGlyphIndexes[g];
            double dWidth = std::fabs(dAdvance);
            if (pFont && nIndex < pFont->GetAdvances().size())
            {
                dWidth = pFont->GetAdvances()[nIndex] * nHeight / 1024.0;
            }
            a.push_back({r, x, y, dAdvance, nIndex, dWidth});
            x += dAdvance;
        }
    }
    return a;
}

// The character of a glyph index through the font's code table; empty without one.
QString CharacterOf(const CDefineFont* pFont, uint32_t nIndex)
{
    const SFontInfo* pInfo = pFont ? pFont->GetFontInfo() : nullptr;
    if (!pInfo || nIndex >= pInfo->aCodeTable.size())
    {
        return QString();
    }
    return QString(QChar(pInfo->aCodeTable[nIndex]));
}

// The lines of the records: a new line starts with a new baseline (a new column when vertical).
std::vector<SSwfLine> Lines(const CDefineText& text, const CCharacterMap& map, bool bVertical)
{
    std::vector<SSwfLine> aLines;
    size_t nRecord = SIZE_MAX;
    for (const SSwfGlyph& g : PlacedGlyphs(text, &map))
    {
        const double dAlong = bVertical ? g.y : g.x;
        const double dAcross = bVertical ? g.x : g.y;
        if (g.nRecord != nRecord && (aLines.empty() || aLines.back().y != dAcross))
        {
            aLines.push_back({dAlong, dAlong, dAcross});
        }
        nRecord = g.nRecord;
        SSwfLine& line = aLines.back();
        line.dStart = std::min(line.dStart, dAlong);
        line.dEnd = std::max(line.dEnd, dAlong + (bVertical ? 0 : g.dWidth));
    }
    return aLines;
}
} // namespace

const CDefineFont* FindSwfFont(const CCharacterMap& map, uint16_t nFontId)
{
    CCharacter* p = nullptr;
    if (!map.Lookup(nFontId, p) || !p)
    {
        return nullptr;
    }
    return dynamic_cast<const CDefineFont*>(p);
}

QString GetSwfTextString(const CDefineText& text, const CCharacterMap& map)
{
    const bool bVertical = GuessSwfTextDirection(text) == 1;
    QString str;
    uint16_t nFontId = 0;
    bool bFirst = true;
    double dLine = 0;
    size_t nRecord = SIZE_MAX;
    for (const SSwfGlyph& g : PlacedGlyphs(text, nullptr))
    {
        const STextRecord& rec = text.GetRecords()[g.nRecord];
        if (rec.bHasFont)
        {
            nFontId = rec.nFontId;
        }
        const double dAcross = bVertical ? g.x : g.y;
        if (g.nRecord != nRecord)
        {
            if (!bFirst && dAcross != dLine)
            {
                str += QStringLiteral("\r\n");
            }
            dLine = dAcross;
            bFirst = false;
            nRecord = g.nRecord;
        }
        str += CharacterOf(FindSwfFont(map, nFontId), g.nIndex);
    }
    return str;
}

int GuessSwfTextDirection(const CDefineText& text)
{
    bool bForward = false, bBackward = false, bStill = false;
    for (const STextRecord& rec : text.GetRecords())
    {
        if (rec.aGlyphIndexes.size() < 2)
        {
            continue;
        }
        for (size_t g = 0; g + 1 < rec.aAdvances.size() && g + 1 < rec.aGlyphIndexes.size(); ++g)
        {
            if (rec.aAdvances[g] > 0)
            {
                bForward = true;
            }
            else if (rec.aAdvances[g] < 0)
            {
                bBackward = true;
            }
            else
            {
                bStill = true;
            }
        }
    }
    if (bForward && bBackward)
    {
        return 0;
    }
    if (bBackward)
    {
        return 2;
    }
    if (!bForward && bStill)
    {
        return 1;
    }
    return 0;
}

int GuessSwfTextAlignment(const CDefineText& text, const CCharacterMap& map)
{
    if (text.GetRecords().empty())
    {
        return 0;
    }
    const bool bVertical = GuessSwfTextDirection(text) == 1;
    const std::vector<SSwfLine> aLines = Lines(text, map, bVertical);
    if (aLines.empty())
    {
        return 3;
    }
    const int32_t* b = text.GetBounds();
    const double dLow = bVertical ? b[1] : b[0], dHigh = bVertical ? b[3] : b[2];
    double dLeft = 0, dRight = 0, dCentre = 0;
    for (const SSwfLine& line : aLines)
    {
        dLeft = std::max(dLeft, std::fabs(line.dStart - dLow));
        dRight = std::max(dRight, std::fabs(line.dEnd - dHigh));
        dCentre = std::max(dCentre, std::fabs((line.dStart - dLow) + (line.dEnd - dHigh)) / 2);
    }
    if (dLeft <= std::min(dRight, dCentre))
    {
        return 0;
    }
    if (std::min(dLeft, dCentre) < dRight)
    {
        return 1;
    }
    return 2;
}

QPoint GetSwfFirstGlyphOrigin(const CDefineText& text)
{
    const auto& records = text.GetRecords();
    if (records.empty() || records[0].aGlyphIndexes.empty())
    {
        return QPoint(0, 0);
    }
    const std::vector<SSwfGlyph> aGlyphs = PlacedGlyphs(text, nullptr);
    return QPoint(RoundToInt(aGlyphs[0].x), RoundToInt(aGlyphs[0].y));
}

bool IsFontUsableByText(const CDefineFont* pFont)
{
    const SFontInfo* pInfo = pFont ? pFont->GetFontInfo() : nullptr;
    return pInfo && !pInfo->strName.isEmpty() && IsFontInstalled(pInfo->strName.section(u':', 0, 0));
}

namespace
{
// The face an imported font names: its name up to a ":" (the number a font takes beside another of the
// same name), without the "@" of a vertical face.
QString ImportedFace(const CDefineFont* pFont)
{
    const SFontInfo* pInfo = pFont ? pFont->GetFontInfo() : nullptr;
    QString strFace = pInfo ? pInfo->strName.section(u':', 0, 0) : QString();
    if (strFace.startsWith(u'@'))
    {
        strFace.remove(0, 1);
    }
    return strFace;
}

// The face and size a text takes from an imported font. A device font named with its size
// ("_sans12", "Arial12S") at the heights players use for them gives that size.
struct SImportedFont
{
    QString strFace;
    int nSize = 0;
    bool bSizedDeviceFont = false;
};

SImportedFont ParseImportedFont(const CDefineFont* pFont, int nHeight)
{
    SImportedFont font;
    font.nSize = std::max(1, RoundToInt(nHeight / 20.0));
    font.strFace = ImportedFace(pFont);
    const QString& strFace = font.strFace;
    const bool bSmooth = nHeight == 5120 && strFace.endsWith(u'S');
    if (bSmooth || (nHeight == 20480 && !strFace.isEmpty() && strFace.back().isDigit()))
    {
        const QString strName = bSmooth ? strFace.chopped(1) : strFace;
        int nDigits = 0;
        while (nDigits < strName.size() && strName[strName.size() - 1 - nDigits].isDigit())
        {
            ++nDigits;
        }
        if (nDigits > 0)
        {
            font.nSize = strName.right(nDigits).toInt();
            font.strFace = strName.chopped(nDigits);
            font.bSizedDeviceFont = true;
        }
    }
    return font;
}

// The face, bold and italic of an imported font, applied to the whole text.
void ApplyImportedFont(CTextObj& t, const CDefineFont* pFont, int nHeight)
{
    const int n = int(t.GetText().size());
    const SImportedFont font = ParseImportedFont(pFont, nHeight);
    const SFontInfo* pInfo = pFont ? pFont->GetFontInfo() : nullptr;
    if (pInfo)
    {
        if (font.bSizedDeviceFont)
        {
            t.SetUseDeviceFont(true);
        }
        if (!font.strFace.isEmpty())
        {
            t.SetFontFaceInRange(0, n, font.strFace);
        }
        t.SetBoldInRange(0, n, pInfo->bBold);
        t.SetItalicInRange(0, n, pInfo->bItalic);
    }
    t.SetFontSizeInRange(0, n, font.nSize);
}

CColor ColorOf(uint32_t nArgb)
{
    return CColor(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24));
}
} // namespace

CTextObj* MakeTextFromSwfText(const CDefineText& text, const CCharacterMap& map, bool bTextAsText)
{
    const auto& records = text.GetRecords();
    if (records.empty())
    {
        return nullptr;
    }
    const STextRecord& first = records[0];
    const CDefineFont* pFont = FindSwfFont(map, first.nFontId);
    if (!bTextAsText && !IsFontUsableByText(pFont))
    {
        return nullptr;
    }
    auto* p = new CTextObj(GetSwfTextString(text, map));
    const int n = int(p->GetText().size());
    p->m_bFixedWidth = false;
    p->m_nDirection = GuessSwfTextDirection(text);
    ApplyImportedFont(*p, pFont, first.nTextHeight);
    p->SetColorInRange(0, n, ColorOf(first.nArgb));
    const int nAlign = GuessSwfTextAlignment(text, map);
    p->SetParagraphAlignment(0, n, nAlign == 3 ? 0 : nAlign);
    p->RefreshLayout();
    // The text's first letter stands on the imported first glyph, in the text's own space.
    QPoint letter(0, 0);
    p->GetFirstGlyphPosition(letter);
    const QPoint origin = GetSwfFirstGlyphOrigin(text);
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(origin.x() - letter.x(), origin.y() - letter.y()));
    m.Multiply(text.GetMatrix());
    p->SetLocalMatrix(m);
    return p;
}

namespace
{
// The field's box without the margins a text object has no room for: a field without border shows no
// box, so its text stands where it did when the margins become part of the box's position and width.
void BoundsWithoutMargins(const CEditTextCore& field, int32_t (&aBox)[4])
{
    std::copy(std::begin(field.m_aBounds), std::end(field.m_aBounds), std::begin(aBox));
    if (!field.m_bHasLayout || field.m_bBorder)
    {
        return;
    }
    aBox[0] += field.m_nLeftMargin;
    aBox[2] = std::max(aBox[0], aBox[2] - int32_t(field.m_nRightMargin));
}

} // namespace

CTextObj* MakeTextFromEditText(const CEditTextCore& field, const CCharacterMap& map)
{
    auto* p = new CTextObj(field.m_bHasText ? field.m_strInitialText : QString());
    const int n = int(p->GetText().size());
    const bool bEditable = !field.m_bReadOnly;
    if (bEditable)
    {
        p->SetInput();
    }
    else if (!field.m_strVariableName.isEmpty() || !field.m_bWasStatic)
    {
        p->SetDynamic();
    }
    p->m_bWordWrap = field.m_bWordWrap;
    p->m_bMultiline = field.m_bMultiline;
    p->m_bPassword = field.m_bPassword;
    p->m_bBorder = field.m_bBorder;
    p->m_bSelectable = !field.m_bNoSelect;
    p->m_bRenderAsHtml = field.m_bHtml;
    p->m_bAutoSizeHeight = field.m_bAutoSize;
    p->m_nMaxChars = field.m_bHasMaxLength ? field.m_nMaxLength : 0;
    p->SetVariableName(field.m_strVariableName);
    const CDefineFont* pFont = field.m_bHasFont ? FindSwfFont(map, field.m_nFontId) : nullptr;
    ApplyImportedFont(*p, pFont, field.m_bHasFont ? field.m_nFontHeight : 240);
    if (!field.m_bUseOutlines)
    {
        p->SetUseDeviceFont(true);
    }
    if (field.m_bHasTextColor)
    {
        p->SetColorInRange(0, n, ColorOf(field.m_nTextArgb));
    }
    if (field.m_bHasLayout)
    {
        static const int kAlign[4] = {0, 2, 1, 3};
        p->SetParagraphAlignment(0, n, kAlign[field.m_nAlign & 3]);
        p->SetParagraphIndent(0, n, field.m_nIndent / 20.0);
    }
    // The space between lines is the font's own leading and the line spacing: the spacing makes up the
    // field's leading (0 without a layout), so that the field is written with it again.
    p->SetFieldLeading(field.m_bHasLayout ? int16_t(field.m_nLeading) : 0);
    int32_t aBox[4];
    BoundsWithoutMargins(field, aBox);
    const double dWidth = (aBox[2] - aBox[0]) / 20.0;
    const double dHeight = (aBox[3] - aBox[1]) / 20.0;
    p->m_bFixedWidth = true;
    p->SetRightMargin(std::max(0.0, dWidth - 4)); // the box less the field's 2-pixel margins
    // The box keeps the definition's height, whatever its lines need.
    p->m_bHeightInPixels = true;
    p->m_nBoxHeight = std::max(1, RoundToInt(dHeight));
    p->RefreshLayout();
    // The box's top-left corner stands on the definition's.
    CMatrix3 m;
    const CDoubleRect& box = p->GetBoxRect();
    m.SetTranslation(CDoublePoint(aBox[0] - box.left, aBox[1] - box.top));
    p->SetLocalMatrix(m);
    return p;
}

SEditTextChanges GetEditTextChanges(const CEditTextCore& field, const CCharacterMap& map)
{
    SEditTextChanges changes;
    const QString strFace =
        ParseImportedFont(field.m_bHasFont ? FindSwfFont(map, field.m_nFontId) : nullptr, field.m_nFontHeight)
            .strFace;
    if (!strFace.isEmpty() && !IsFontInstalled(strFace))
    {
        changes.strMissingFace = strFace;
        changes.strSubstituteFace = GetFallbackFaceName();
    }
    changes.bMarginsDropped =
        field.m_bHasLayout && field.m_bBorder && (field.m_nLeftMargin != 0 || field.m_nRightMargin != 0);
    changes.bHeightRounded = (field.m_aBounds[3] - field.m_aBounds[1]) % 20 != 0;
    return changes;
}
