// The text in the SWF output: static text as DefineText or DefineText2 over embedded fonts, fields
// as DefineEditText, text written as shapes, and the private preview character of the stage.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/Numeric.h"
#include "model/timeline/SceneObj.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/ScratchLease.h"
#include "text/SwfFontWriter.h"
#include "text/TextObj.h"
#include "text/TextPreview.h"

namespace
{
int BitsForUnsigned(uint32_t v)
{
    int n = 1;
    while (n < 32 && (v >> n) != 0)
    {
        ++n;
    }
    return n;
}

// The working arrays of writing one static text, borrowed for each text.
struct SStaticTextScratch
{
    std::vector<const STextGlyph*> aGlyphs;
    std::vector<std::pair<CGlyphCache*, std::vector<char32_t>>> used;
    std::vector<size_t> aFontOf;
    std::vector<const SWrittenFont*> fonts;
    std::vector<int> aIndex;
    std::vector<int32_t> aAdvance;
};

// A RECT ends on a byte boundary: the field after it (a matrix, flag bits) starts a new byte.
void WriteBoxRect(CSwf& swf, const CDoubleRect& rc)
{
    if (rc.IsUnset())
    {
        swf.WriteRect(0, 0, 0, 0);
    }
    else
    {
        swf.WriteRect(RoundToInt(rc.left), RoundToInt(rc.top), RoundToInt(rc.right), RoundToInt(rc.bottom));
    }
    swf.FlushBits();
}
} // namespace

bool CTextObj::HasDrawableContent()
{
    UpdateLayout();
    return NeedsTextField() || !m_aLetterOrder.empty();
}

bool CTextObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (!pSwf || GetExcluded())
    {
        return false;
    }
    if (HasCharacter())
    {
        return true;
    }
    UpdateLayout();
    uint16_t nId = 0;
    if (!pSwf->IsExportMode() && !NeedsTextField())
    {
        nId = WritePreviewText(pSwf);
    }
    else if (NeedsTextField())
    {
        nId = WriteEditText(pSwf);
    }
    else if (IsExportedAsShapes())
    {
        nId = WriteAsShapes(pSwf);
    }
    else
    {
        nId = WriteStaticText(pSwf);
    }
    SetCharacterId(nId ? int(nId) : -1);
    return nId != 0;
}

int CTextObj::TextSwfVersion(CSwf* pSwf) const
{
    return pSwf ? pSwf->GetVersion() : 6;
}

// ---- Static text ----

uint16_t CTextObj::WriteStaticText(CSwf* pSwf)
{
    const CScratchLease<SStaticTextScratch> lease;
    SStaticTextScratch& scratch = *lease;
    // The records are made from the letters that have a glyph, in letter order.
    std::vector<const STextGlyph*>& aGlyphs = scratch.aGlyphs;
    GetLetterGlyphs(aGlyphs);
    if (aGlyphs.empty())
    {
        return 0;
    }
    // The fonts first: one per run cache, holding the characters that cache shows here.
    // Most texts use one font, so the characters are gathered per run cache in a short list, whose
    // entries keep their room for the next text.
    auto& used = scratch.used;
    size_t nUsed = 0;
    std::vector<size_t>& aFontOf = scratch.aFontOf;
    aFontOf.resize(aGlyphs.size());
    for (size_t i = 0; i < aGlyphs.size(); ++i)
    {
        const STextGlyph& g = *aGlyphs[i];
        size_t k = 0;
        while (k < nUsed && used[k].first != g.pCache)
        {
            ++k;
        }
        if (k == nUsed)
        {
            if (nUsed == used.size())
            {
                used.emplace_back();
            }
            used[k].first = g.pCache;
            used[k].second.clear();
            ++nUsed;
        }
        used[k].second.push_back(char32_t(g.pGlyph->nKey));
        aFontOf[i] = k;
    }
    std::vector<const SWrittenFont*>& fonts = scratch.fonts;
    fonts.clear();
    for (size_t k = 0; k < nUsed; ++k)
    {
        CSwfFontWriter::MakeCharacterSet(used[k].second);
        fonts.push_back(CSwfFontWriter::Provide(*pSwf, *used[k].first, used[k].second));
    }
    std::vector<int>& aIndex = scratch.aIndex;
    aIndex.resize(aGlyphs.size());
    for (size_t i = 0; i < aGlyphs.size(); ++i)
    {
        aIndex[i] = fonts[aFontOf[i]]->IndexOf(char32_t(aGlyphs[i]->pGlyph->nKey));
    }

    bool bAlpha = false;
    for (const CColorStyle& run : m_aColorStyles)
    {
        bAlpha |= run.m_color.m_nAlpha != 255;
    }
    auto sizeOf = [&](const STextGlyph& g) { return m_aFontStyles[size_t(g.nFontRun)].m_nSize; };
    // Advances: the step to the next glyph of the line; the last of a line steps its own advance.
    std::vector<int32_t>& aAdvance = scratch.aAdvance;
    aAdvance.resize(aGlyphs.size());
    int nMaxIndex = 0, nAdvanceBits = 1;
    for (size_t i = 0; i < aGlyphs.size(); ++i)
    {
        const STextGlyph& g = *aGlyphs[i];
        const bool bSameLine = i + 1 < aGlyphs.size() && aGlyphs[i + 1]->nLine == g.nLine;
        aAdvance[i] = bSameLine ? RoundToInt(aGlyphs[i + 1]->x) - RoundToInt(g.x)
                                : RoundToInt(g.pGlyph->dAdvance * g.dEmScale);
        aAdvance[i] = std::clamp(aAdvance[i], -32768, 32767);
        nAdvanceBits = std::max(nAdvanceBits, GetSignedBitCount(aAdvance[i]));
        nMaxIndex = std::max(nMaxIndex, aIndex[i]);
    }
    const int nGlyphBits = std::clamp(BitsForUnsigned(uint32_t(nMaxIndex)), 1, 255);

    const uint32_t nCode = bAlpha ? TAG_DEFINE_TEXT2 : TAG_DEFINE_TEXT;
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(nCode);
    pSwf->WriteU16(nId);
    WriteBoxRect(*pSwf, m_boxRect);
    pSwf->WriteIdentityMatrix();
    pSwf->WriteU8(uint32_t(nGlyphBits));
    pSwf->WriteU8(uint32_t(nAdvanceBits));
    size_t i = 0;
    const STextGlyph* pPrev = nullptr;
    while (i < aGlyphs.size())
    {
        const STextGlyph& g = *aGlyphs[i];
        // A record holds glyphs of one line, font, size and colour, at most 255 of them.
        size_t nEnd = i + 1;
        while (nEnd < aGlyphs.size() && nEnd - i < 255 && aGlyphs[nEnd]->nLine == g.nLine &&
               aGlyphs[nEnd]->pCache == g.pCache && sizeOf(*aGlyphs[nEnd]) == sizeOf(g) &&
               aGlyphs[nEnd]->color == g.color && RoundToInt(aGlyphs[nEnd]->y) == RoundToInt(g.y))
        {
            ++nEnd;
        }
        const bool bFont = !pPrev || pPrev->pCache != g.pCache || sizeOf(*pPrev) != sizeOf(g);
        const bool bColor = !pPrev || !(pPrev->color == g.color);
        // A mark raised or lowered on its base starts a record of its own height.
        const bool bY = !pPrev || pPrev->nLine != g.nLine || RoundToInt(pPrev->y) != RoundToInt(g.y);
        const bool bX = RoundToInt(g.x) != 0 || bY;
        uint32_t nFlags = 0x80 | (bFont ? 0x08 : 0) | (bColor ? 0x04 : 0) | (bY ? 0x02 : 0) | (bX ? 0x01 : 0);
        pSwf->WriteU8(nFlags);
        if (bFont)
        {
            pSwf->WriteU16(fonts[aFontOf[i]]->nId);
        }
        if (bColor)
        {
            pSwf->WriteRGB(g.color.GetArgb(), bAlpha);
        }
        if (bX)
        {
            pSwf->WriteU16(uint32_t(std::clamp(RoundToInt(g.x), -32768, 32767)) & 0xFFFF);
        }
        if (bY)
        {
            pSwf->WriteU16(uint32_t(std::clamp(RoundToInt(g.y), -32768, 32767)) & 0xFFFF);
        }
        if (bFont)
        {
            pSwf->WriteU16(uint32_t(std::clamp(sizeOf(g) * 20, 0, 0xFFFF)));
        }
        pSwf->WriteU8(uint32_t(nEnd - i));
        for (size_t k = i; k < nEnd; ++k)
        {
            pSwf->WriteBits(aIndex[k], nGlyphBits, false);
            pSwf->WriteBits(aAdvance[k], nAdvanceBits, true);
        }
        pSwf->FlushBits();
        pPrev = aGlyphs[nEnd - 1];
        i = nEnd;
    }
    pSwf->WriteU8(0);
    pSwf->EndTag();
    return pSwf->FindIdenticalText();
}

// ---- Fields ----

uint16_t CTextObj::WriteEditText(CSwf* pSwf)
{
    const int nVersion = TextSwfVersion(pSwf);
    const bool bExport = pSwf->IsExportMode();
    const bool bDevice = UsesDeviceFonts();
    const CFontStyle& font = m_aFontStyles[0];
    CGlyphCache* pCache = GetRunCache(0);
    const SWrittenFont* pFont = nullptr;
    if (pCache)
    {
        // Embedded fonts carry the text's characters and the groups the field embeds for what a
        // script or the user may put there; device text's font names the face only.
        std::vector<char32_t> chars;
        if (!bDevice)
        {
            for (QChar c : m_strText)
            {
                if (c.unicode() >= 32)
                {
                    chars.push_back(c.unicode());
                }
            }
            QString strEmbedded;
            GetEmbeddedCharacterSet(strEmbedded);
            for (QChar c : strEmbedded)
            {
                chars.push_back(c.unicode());
            }
        }
        if (chars.empty() && !bDevice)
        {
            chars.push_back(U' ');
        }
        CSwfFontWriter::MakeCharacterSet(chars);
        pFont = CSwfFontWriter::Provide(*pSwf, *pCache, chars, bDevice);
    }
    const QString strText = GetDisplayedText();
    const CColor color = m_aColorStyles[0].m_color;
    int nAlign = 0;
    const int nCommon = GetAlignmentInRange(0, int(m_strText.size()));
    if (nCommon == 1)
    {
        nAlign = 2;
    }
    else if (nCommon == 2)
    {
        nAlign = 1;
    }
    else if (nCommon >= 3)
    {
        nAlign = 3;
    }
    if (m_bRenderAsHtml && nVersion >= 5)
    {
        nAlign = 0;
    }
    const int nLeading = GetFieldLeading();
    const int nIndent = m_aParagraphIndents.empty() ? 0 : std::max(0, m_aParagraphIndents[0]);
    const bool bInput = m_nTextType == 2;
    const bool bHasText = !bExport || bInput || !strText.isEmpty();
    const bool bWordWrap = (m_nTextType == 0 && m_bFixedWidth) || m_bWordWrap;
    const bool bMultiline = !bInput || m_bMultiline;
    const bool bReadOnly = !bExport || !bInput;
    const bool bHasColor = !(color.GetArgb() == 0xFF000000u);
    const bool bMaxLength = bInput && m_nMaxChars != 0;
    const bool bHasLayout = nAlign != 0 || nLeading != 0;
    const bool bNoSelect = !bExport || !(bInput || (IsFieldText() && m_bSelectable));
    const bool bWasStatic = bExport && nVersion >= 9 && m_nTextType == 0;
    // The stage's own player is handed the live text and draws the lines laid out here; in the stage's
    // movie the flag a published field sets when it was a static text marks that reference.
    const bool bEditorRef = !bExport;
    const bool bHtml = m_bRenderAsHtml && nVersion >= 5;
    const bool bOutlines = !bDevice && pFont;

    CDoubleRect rc = m_boxRect;
    if (!rc.IsUnset() && IsFieldBoxFromCorner(nVersion))
    {
        rc = rc - rc.GetTopLeft();
    }
    QString strVariable;
    if (bExport && m_nTextType != 0)
    {
        strVariable = m_strVariableName;
        if (nVersion == 5 && strVariable.isEmpty())
        {
            strVariable = GetName();
        }
        else if (nVersion <= 4)
        {
            strVariable = GetName();
        }
        // Old fields mark their names with a control character; it is no part of the variable.
        if (strVariable.startsWith(QChar(7)) || strVariable.startsWith(QChar(8)))
        {
            strVariable = strVariable.mid(1);
        }
    }

    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_DEFINE_EDIT_TEXT);
    pSwf->WriteU16(nId);
    WriteBoxRect(*pSwf, rc);
    const bool bMarked = bWasStatic || bEditorRef;
    const bool aFlags[16] = {bHasText,   bWordWrap,        bMultiline, m_bPassword, bReadOnly,  bHasColor,
                             bMaxLength, pFont != nullptr, false,      false,       bHasLayout, bNoSelect,
                             m_bBorder,  bMarked,          bHtml,      bOutlines};
    for (bool b : aFlags)
    {
        pSwf->WriteBits(b ? 1 : 0, 1, false);
    }
    if (pFont)
    {
        pSwf->WriteU16(pFont->nId);
        pSwf->WriteU16(uint32_t(std::clamp(font.m_nSize * 20, 0, 0xFFFF)));
    }
    if (bHasColor)
    {
        pSwf->WriteRGB(color.GetArgb(), true);
    }
    if (bMaxLength)
    {
        pSwf->WriteU16(uint32_t(std::clamp(m_nMaxChars, 0, 0xFFFF)));
    }
    if (bHasLayout)
    {
        pSwf->WriteU8(uint32_t(nAlign));
        pSwf->WriteU16(0);
        pSwf->WriteU16(0);
        pSwf->WriteU16(uint32_t(std::min(nIndent, 32767)));
        pSwf->WriteU16(uint32_t(nLeading) & 0xFFFF);
    }
    if (bEditorRef)
    {
        pSwf->WriteU16(0); // horizontal scroll and first line shown
        pSwf->WriteU16(0);
        pSwf->WriteU32(GetPreviewRef());
    }
    pSwf->WriteString(strVariable);
    if (bHasText)
    {
        QString str = strText;
        str.replace(u'\r', u'\n');
        pSwf->WriteString(str);
    }
    pSwf->EndTag();
    return bExport ? pSwf->FindIdenticalTextObject() : nId;
}

namespace
{
constexpr int kLeadingMin = -32768; // a field's leading is a signed 16-bit value
constexpr int kLeadingMax = 32767;

// The leading of the font's face at the size (points, 20 twips each), in twips.
int FontLeadingTwips(const CGlyphCache* pCache, int nSize)
{
    return pCache ? RoundToInt(pCache->GetLeading() * nSize * 20.0 / 1024) : 0;
}
} // namespace

int CTextObj::GetFieldLeading() const
{
    const int nSize = m_aFontStyles[0].m_nSize;
    const double dSpacing = m_aParagraphLineSpacing.empty() ? 0.0 : m_aParagraphLineSpacing[0];
    return std::clamp(FontLeadingTwips(GetRunCache(0), nSize) + RoundToInt(dSpacing * nSize * 20 / 100),
                      kLeadingMin, kLeadingMax);
}

void CTextObj::SetFieldLeading(int nTwips)
{
    const int nSize = m_aFontStyles[0].m_nSize;
    if (nSize <= 0)
    {
        return;
    }
    const int nSpacing =
        std::clamp(nTwips, kLeadingMin, kLeadingMax) - FontLeadingTwips(GetRunCache(0), nSize);
    SetParagraphLineSpacing(0, int(m_strText.size()), nSpacing * 100.0 / (nSize * 20.0));
}

bool CTextObj::IsFieldBoxFromCorner(int nSwfVersion) const
{
    return NeedsTextField() &&
           ((m_bRenderAsHtml && nSwfVersion >= 5) || (m_nTextType != 0 && !UsesDeviceFonts()));
}

CDoublePoint CTextObj::GetPlacementOffset()
{
    // Movies of SWF 5 and later: every version that writes HTML text.
    if (!IsFieldBoxFromCorner(5))
    {
        return CDoublePoint(0, 0);
    }
    UpdateLayout();
    return m_boxRect.IsUnset() ? CDoublePoint(0, 0) : CDoublePoint(-m_boxRect.left, -m_boxRect.top);
}

// ---- Text as shapes ----

// Every glyph outline in one DefineShape3 with one solid fill per colour. A glyph's contours take the
// fill on the side its outer contour encloses, so holes stay open whatever the font's direction.
uint16_t CTextObj::WriteAsShapes(CSwf* pSwf)
{
    const std::vector<const STextGlyph*> aGlyphs = GetLetterGlyphs();
    if (aGlyphs.empty())
    {
        return 0;
    }
    std::vector<uint32_t> aColors;
    for (const STextGlyph* g : aGlyphs)
    {
        if (std::find(aColors.begin(), aColors.end(), g->color.GetArgb()) == aColors.end())
        {
            aColors.push_back(g->color.GetArgb());
        }
    }
    const int nFillBits = BitsForUnsigned(uint32_t(aColors.size()));
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_DEFINE_SHAPE3);
    pSwf->WriteU16(nId);
    WriteBoxRect(*pSwf, m_boxRect);
    pSwf->WriteU8(uint32_t(std::min<size_t>(aColors.size(), 254)));
    for (uint32_t c : aColors)
    {
        pSwf->WriteU8(0x00);
        pSwf->WriteRGB(c, true);
    }
    pSwf->WriteU8(0); // no lines
    pSwf->WriteBits(nFillBits, 4, false);
    pSwf->WriteBits(0, 4, false);
    int32_t x = 0, y = 0;
    for (const STextGlyph* pGlyph : aGlyphs)
    {
        const STextGlyph& g = *pGlyph;
        const auto& outline = g.pGlyph->aOutline;
        if (outline.empty())
        {
            continue;
        }
        const uint32_t nFill =
            uint32_t(std::find(aColors.begin(), aColors.end(), g.color.GetArgb()) - aColors.begin()) + 1;
        const bool bFill0 = g.pGlyph->bInsideOnFill0;
        auto map = [&](int32_t ox, int32_t oy, int32_t* pX, int32_t* pY)
        {
            *pX = RoundToInt(g.x + ox / 20.0 * g.dEmScale);
            *pY = RoundToInt(g.y + oy / 20.0 * g.dEmScale);
        };
        bool bFirst = true;
        for (const SGlyphSegment& s : outline)
        {
            int32_t ex = 0, ey = 0;
            map(s.x, s.y, &ex, &ey);
            if (s.nKind == SGlyphSegment::MOVE)
            {
                // Style change: move, and both fills on the glyph's first contour.
                pSwf->WriteBits(bFirst ? 0x07 : 0x01, 6, false);
                pSwf->WriteSignedPair(ex, ey);
                if (bFirst)
                {
                    pSwf->WriteBits(bFill0 ? nFill : 0, nFillBits, false);
                    pSwf->WriteBits(bFill0 ? 0 : nFill, nFillBits, false);
                }
                bFirst = false;
            }
            else if (s.nKind == SGlyphSegment::LINE)
            {
                if (ex != x || ey != y)
                {
                    pSwf->WriteStraightEdge(ex - x, ey - y);
                }
            }
            else
            {
                int32_t cx = 0, cy = 0;
                map(s.cx, s.cy, &cx, &cy);
                const int32_t d[4] = {cx - x, cy - y, ex - cx, ey - cy};
                int nBits = 2;
                for (int32_t v : d)
                {
                    nBits = std::max(nBits, GetSignedBitCount(v));
                }
                pSwf->WriteBits(2, 2, false);
                pSwf->WriteBits(nBits - 2, 4, false);
                for (int32_t v : d)
                {
                    pSwf->WriteBits(v, nBits, true);
                }
            }
            x = ex;
            y = ey;
        }
    }
    pSwf->WriteBits(0, 6, false);
    pSwf->FlushBits();
    pSwf->EndTag();
    return pSwf->FindIdenticalShape();
}

// ---- Preview ----

uint16_t CTextObj::WritePreviewText(CSwf* pSwf)
{
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_PREVIEW_TEXT);
    pSwf->WriteU16(nId);
    WriteBoxRect(*pSwf, m_boxRect);
    pSwf->WriteU32(GetPreviewRef());
    pSwf->EndTag();
    return nId;
}
