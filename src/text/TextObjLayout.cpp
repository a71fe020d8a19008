// Text layout: characters measured with their runs' fonts, broken into lines at the allowed places,
// aligned in the box, and every glyph given its position in twips.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Numeric.h"
#include "foundation/ScopedFlag.h"
#include "text/GlyphCache.h"
#include "text/LineBreaks.h"
#include "text/ScratchLease.h"
#include "text/TextObj.h"
#include "text/TextShaping.h"

namespace
{
bool IsWhite(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0xA0);
}

// A centred field stays an odd number of whole pixels wide, so that its centre falls on a pixel's
// middle as players centre it (twips in and out).
double OddPixelWidth(double dWidth)
{
    return RoundToInt((dWidth + 20) / 20 * 0.5) * 40.0 - 20;
}

double WholePixels(double d)
{
    return RoundToInt(d / 20) * 20.0;
}

struct SLine
{
    int nStart = 0, nEnd = 0; // characters [nStart, nEnd), the paragraph break excluded
    double dWidth = 0;        // twips, trailing white space excluded
    double dOffset = 0;       // where the line starts (indent)
    bool bWrapped = false;
    bool bFirstOfParagraph = false;
    int nParagraph = 0;
    double dHeight = 0, dDepth = 0;
};

// The working arrays of one layout, per character and per line, borrowed for each layout.
struct SLayoutScratch
{
    std::vector<const CGlyphCore*> aGlyph;
    std::vector<CGlyphCache*> aCache;
    std::vector<double> aAdvance, aEm;
    std::vector<double> aAfter; // kerning and spacing after each character
    std::vector<int> aRun;
    std::vector<CGlyphCache*> aRunCaches;
    std::vector<uint8_t> aActions;
    std::vector<SLine> aLines;
    std::vector<int> aOrder;
    // The letters in order: an index into the glyphs, or -1 - i for character i that shows no glyph.
    std::vector<int> aLetters;
};

} // namespace

std::function<double(const CTextObj&)> CTextObj::s_viewZoom;

void CTextObj::UpdateLayout()
{
    if (m_bInLayout)
    {
        return;
    }
    m_bInLayout = true;
    // Device text is laid out again when the display's scale changes the pixel size it measures at.
    // Such a layout only shows the text at another zoom: it leaves the placement as it is, which
    // drawing must not change.
    const bool bZoomOnly = !m_bLayoutDirty && UsesDeviceFonts() &&
                           DevicePixelSizeAt(GetDeviceDisplayScale()) != m_nDeviceFontPixelSize;
    if (m_bLayoutDirty || bZoomOnly)
    {
        const bool bHolding = m_bHoldingPlace;
        m_bHoldingPlace = bHolding || bZoomOnly;
        LayoutText();
        m_bHoldingPlace = bHolding;
        m_bLayoutDirty = false;
    }
    m_bInLayout = false;
}

void CTextObj::RefreshLayout()
{
    SetLayoutDirty();
    UpdateLayout();
}

void CTextObj::LayoutText()
{
    // The box of the last layout: the reference point keeps its place on the new one.
    const CDoubleRect oldBox = m_boxRect;
    m_bDeviceBoxPass = false;
    m_dDeviceScale = 1;
    const double dScale = UsesDeviceFonts() ? GetDeviceDisplayScale() : 1.0;
    // Device text is measured at unit scale first, which sets its box; at another display scale it is
    // measured again in that box, with its letters as wide as the screen draws them.
    LayoutLines();
    if (std::abs(dScale - 1) > 1e-10)
    {
        const CScopedFlag guard(m_bDeviceBoxPass);
        m_dDeviceScale = dScale;
        LayoutLines();
    }
    KeepReferencePoint(oldBox);
}

double CTextObj::GetDeviceDisplayScale()
{
    const double dZoom = s_viewZoom ? s_viewZoom(*this) : 1.0;
    const double d = std::abs(GetWorldMatrix(false).GetScales().y) * dZoom;
    return d > 1e-6 && std::isfinite(d) ? d : 1.0;
}

int CTextObj::DevicePixelSizeAt(double dScale) const
{
    // Whole pixels: the size at the scale, rounded to twips, then cut to pixels.
    return std::max(1, RoundToInt(m_aFontStyles[0].m_nSize * dScale * 20) / 20);
}

void CTextObj::SetViewZoomSource(std::function<double(const CTextObj&)> fn)
{
    s_viewZoom = std::move(fn);
}

void CTextObj::LayoutLines()
{
    m_bPreviewDirty = true;
    m_aGlyphs.clear(); // the letters are given their new glyphs at the end
    m_aLineStarts.clear();
    m_aLineEnds.clear();
    m_aLineWidths.clear();
    m_aLineEdges.clear();
    m_aLineStartX.clear();
    const int n = int(m_strText.size());
    m_aCharExtents.assign(size_t(n), std::make_pair(0.0, 0.0));
    m_aGlyphs.reserve(size_t(n));
    const bool bField = NeedsTextField();
    const bool bRtl = m_nDirection == 2;
    const bool bVertical = IsVerticalFlow();
    const bool bBox = m_bFixedWidth || m_nTextType != 0 || m_bDeviceBoxPass;
    const bool bWrap = bBox && !(bField && !m_bWordWrap);
    // Pixel-aligned fonts keep the box on whole pixels, except in fields of players that place
    // field text themselves (SWF 7 and later).
    const bool bPixelBox = NeedsPixelAlignment() && (!bField || GetMovieSwfVersion() < 7);
    const bool bOddWidth = bPixelBox && m_nTextType != 0 && m_aParagraphAlignments[0] == 1;
    // The width lines wrap at: the box's, on whole pixels (an odd count when centred) for
    // pixel-aligned fonts.
    auto WrapWidthOf = [&](double dBox)
    {
        if (!bBox)
        {
            return 0.0;
        }
        if (!bPixelBox)
        {
            return dBox;
        }
        return bOddWidth ? OddPixelWidth(dBox) : WholePixels(dBox);
    };
    double dWrapWidth = WrapWidthOf(m_nBoxWidth);
    const CFontStyle& first = m_aFontStyles[0];
    const double dFieldEm = first.m_nSize * 20.0 / 1024;

    // Per character: its run's cache, glyph and advance (twips), with pair kerning and letter spacing
    // to the next character of the paragraph.
    const CScratchLease<SLayoutScratch> lease;
    SLayoutScratch& scratch = *lease;
    std::vector<const CGlyphCore*>& aGlyph = scratch.aGlyph;
    std::vector<CGlyphCache*>& aCache = scratch.aCache;
    std::vector<double>&aAdvance = scratch.aAdvance, &aEm = scratch.aEm;
    std::vector<int>& aRun = scratch.aRun;
    std::vector<CGlyphCache*>& aRunCaches = scratch.aRunCaches;
    aGlyph.assign(size_t(n), nullptr);
    aCache.assign(size_t(n), nullptr);
    aAdvance.assign(size_t(n), 0.0);
    aEm.assign(size_t(n), 0.0);
    aRun.assign(size_t(n), 0);
    aRunCaches.assign(m_aFontStyles.size(), nullptr);
    for (size_t r = 0; r < m_aFontStyles.size(); ++r)
    {
        aRunCaches[r] = GetRunCache(int(r));
    }
    // The runs are walked along with the characters instead of being searched for each one.
    size_t nFontRun = 0;
    int nFontRunEnd = m_aFontStyles[0].m_nRunLength;
    for (int i = 0; i < n; ++i)
    {
        const QChar c = m_strText[i];
        while (i >= nFontRunEnd && nFontRun + 1 < m_aFontStyles.size())
        {
            nFontRunEnd += m_aFontStyles[++nFontRun].m_nRunLength;
        }
        const int r = bField ? 0 : int(nFontRun);
        aRun[size_t(i)] = int(nFontRun);
        CGlyphCache* pCache = aRunCaches[size_t(r)];
        aCache[size_t(i)] = pCache;
        const double dEm = bField ? dFieldEm : m_aFontStyles[size_t(r)].m_nSize * 20.0 / 1024;
        aEm[size_t(i)] = dEm;
        if (c == u'\r' || !pCache)
        {
            continue;
        }
        const CGlyphCore& g = pCache->GetGlyph(char32_t(c.unicode()));
        aGlyph[size_t(i)] = &g;
        aAdvance[size_t(i)] = bField ? std::trunc(g.dAdvance * first.m_nSize * 20 / 1024) : g.dAdvance * dEm;
    }
    // Scripts that need shaping take their clusters' glyphs and advances from the shaper; fields drawn
    // with embedded fonts keep one glyph per character, as players draw them.
    SShapedText shaped;
    if (!bField || UsesDeviceFonts())
    {
        ShapeText(reinterpret_cast<const char16_t*>(m_strText.utf16()), n, aCache, shaped);
    }
    m_aCharLevels = shaped.aLevels;
    m_aInCluster.assign(shaped.IsEmpty() ? 0 : size_t(n), 0);
    for (int i = 0; i < n && !shaped.IsEmpty(); ++i)
    {
        if (!shaped.IsShaped(i))
        {
            continue;
        }
        const int nCount = shaped.aCount[size_t(i)];
        m_aInCluster[size_t(i)] = nCount == 0;
        aGlyph[size_t(i)] = nCount > 0 ? shaped.aGlyphs[size_t(shaped.aFirst[size_t(i)])].pGlyph : nullptr;
        const double dAdvance = shaped.aAdvance[size_t(i)];
        aAdvance[size_t(i)] =
            bField ? std::trunc(dAdvance * first.m_nSize * 20 / 1024) : dAdvance * aEm[size_t(i)];
    }
    // Device text: each cluster as wide as the hinted font draws it at the display's pixel size,
    // taken back to the text's own scale.
    m_nDeviceFontPixelSize = 0;
    if (UsesDeviceFonts())
    {
        const int nPixels = DevicePixelSizeAt(m_dDeviceScale);
        m_nDeviceFontPixelSize = nPixels;
        for (int i = 0; i < n; ++i)
        {
            CGlyphCache* pCache = aCache[size_t(i)];
            if (!pCache || !aGlyph[size_t(i)] || (!m_aInCluster.empty() && m_aInCluster[size_t(i)]))
            {
                continue;
            }
            int nWidth = 0;
            if (shaped.IsShaped(i))
            {
                for (int k = 0; k < shaped.aCount[size_t(i)]; ++k)
                {
                    const SShapedText::SGlyph& g = shaped.aGlyphs[size_t(shaped.aFirst[size_t(i)] + k)];
                    if (g.pGlyph)
                    {
                        nWidth += pCache->GetPixelAdvance(*g.pGlyph, nPixels);
                    }
                }
            }
            else
            {
                nWidth = pCache->GetPixelAdvance(*aGlyph[size_t(i)], nPixels);
            }
            aAdvance[size_t(i)] = nWidth * 20.0 / m_dDeviceScale;
        }
    }
    std::vector<double>& aAfter = scratch.aAfter;
    aAfter.assign(size_t(n), 0.0);
    if (!bField)
    {
        // The kerning runs of character i and of the next one, walked along.
        size_t nKernRun = 0, nNextRun = 0;
        int nKernRunEnd = m_aKernStyles[0].m_nRunLength, nNextRunEnd = nKernRunEnd;
        auto advanceRun = [&](size_t& r, int& nEnd, int i)
        {
            while (i >= nEnd && r + 1 < m_aKernStyles.size())
            {
                nEnd += m_aKernStyles[++r].m_nRunLength;
            }
        };
        for (int i = 0; i + 1 < n; ++i)
        {
            advanceRun(nKernRun, nKernRunEnd, i);
            advanceRun(nNextRun, nNextRunEnd, i + 1);
            const QChar c = m_strText[i], next = m_strText[i + 1];
            if (c == u'\r' || next == u'\r')
            {
                continue;
            }
            const CKernStyle& k0 = m_aKernStyles[nKernRun];
            const CKernStyle& k1 = m_aKernStyles[nNextRun];
            // Shaped clusters carry the font's own kerning already.
            if ((k0.m_bAutoKern || k1.m_bAutoKern) && aCache[size_t(i)] == aCache[size_t(i + 1)] &&
                aCache[size_t(i)] && !shaped.IsShaped(i) && !shaped.IsShaped(i + 1))
            {
                aAfter[size_t(i)] +=
                    aCache[size_t(i)]->GetKerningAmount(bRtl ? next.unicode() : c.unicode(),
                                                        bRtl ? c.unicode() : next.unicode()) *
                    aEm[size_t(i)];
            }
            if (k0.m_dCharacterSpacing == k1.m_dCharacterSpacing && k0.m_dCharacterSpacing != 0)
            {
                aAfter[size_t(i)] +=
                    k0.m_dCharacterSpacing * m_aFontStyles[size_t(aRun[size_t(i)])].m_nSize * 20 / 100;
            }
        }
    }
    std::vector<uint8_t>& aActions = scratch.aActions;
    aActions.assign(size_t(std::max(n, 1)), BREAK_PROHIBITED);
    FindLineBreaks(reinterpret_cast<const char16_t*>(m_strText.utf16()), aActions.data(), n);

    // ---- Lines ----
    // A text on one line takes all its characters as one paragraph and never wraps.
    const bool bLineWrap = bWrap && !m_bSingleLine;
    std::vector<SLine>& aLines = scratch.aLines;
    // Every paragraph broken into lines by a function that fills one line from character i (its end,
    // width and wrap, with i moved to where the next line starts) and answers how far it reaches;
    // after a wrap at most nSkipWhite white-space characters belong to no line.
    auto breakParagraphs = [&](auto breakLine, int nSkipWhite)
    {
        aLines.clear();
        double dWidest = 0;
        const size_t nParagraphs = m_bSingleLine ? 1 : m_aParagraphStarts.size();
        for (size_t p = 0; p < nParagraphs; ++p)
        {
            const int nParaEnd = p + 1 < nParagraphs ? m_aParagraphStarts[p + 1] - 1 : n;
            int i = m_aParagraphStarts[p];
            bool bFirstLine = true;
            do
            {
                SLine line;
                line.nStart = i;
                line.nParagraph = int(p);
                line.bFirstOfParagraph = bFirstLine;
                dWidest = std::max(dWidest, breakLine(line, i, nParaEnd));
                for (int k = 0; line.bWrapped && i < nParaEnd && IsWhite(m_strText[i]) && k < nSkipWhite; ++k)
                {
                    ++i;
                }
                if (line.bWrapped && i >= nParaEnd)
                {
                    line.bWrapped = false;
                }
                aLines.push_back(line);
                bFirstLine = false;
            } while (i < nParaEnd);
        }
        return dWidest;
    };
    // Static text: a line ends at the last chance to break before the character whose rounded extent
    // passes the box.
    auto breakStaticLine = [&](SLine& line, int& i, int nParaEnd)
    {
        const int32_t nIndent = m_aParagraphIndents[size_t(line.nParagraph)];
        const double dOverhang = nIndent < 0 ? -nIndent : 0.0;
        line.dOffset = bBox ? (line.bFirstOfParagraph ? nIndent + dOverhang : dOverhang) : 0;
        double x = line.dOffset;
        int nBreakAt = -1; // the line may end before this character
        double dBreakWidth = 0;
        double dInk = x; // extent without trailing white space
        for (; i < nParaEnd; ++i)
        {
            const double w = aAdvance[size_t(i)];
            const bool bWhite = IsWhite(m_strText[i]);
            if (i > line.nStart && IsBreakAllowed(aActions[size_t(i - 1)]))
            {
                nBreakAt = i;
                dBreakWidth = dInk;
            }
            if (bLineWrap && !bWhite && RoundToInt(x + w) > dWrapWidth)
            {
                if (i > line.nStart)
                {
                    if (nBreakAt > line.nStart)
                    {
                        i = nBreakAt;
                        dInk = dBreakWidth;
                    }
                    line.bWrapped = true;
                    break;
                }
                // The first character stays on its line; while the user drags the box's
                // width, the box takes it in.
                if (m_bResizingBox)
                {
                    m_nBoxWidth = RoundToInt(x + w);
                    dWrapWidth = WrapWidthOf(m_nBoxWidth);
                }
            }
            x += w + (i + 1 < nParaEnd ? aAfter[size_t(i)] : 0.0);
            if (!bWhite)
            {
                dInk = x - (i + 1 < nParaEnd ? aAfter[size_t(i)] : 0.0);
            }
        }
        line.nEnd = i;
        line.dWidth = dInk - line.dOffset;
        return dInk;
    };
    // Fields and device text break as players break them, which changed from one player version to
    // the next: the running width x counts every character, x' stops at the last visible one; lines
    // of SWF 8 are measured with x' (trailing spaces do not count), older ones with x.
    int nSwfVersion = GetMovieSwfVersion();
    if (nSwfVersion <= 0)
    {
        nSwfVersion = 6; // an automatic version is at most 6
    }
    const bool bPixelAdvances = NeedsPixelAlignment() && nSwfVersion >= 7;
    auto breakFieldLine = [&](SLine& line, int& i, int nParaEnd)
    {
        // Only a paragraph's first line is indented, by the first paragraph's indent.
        line.dOffset = line.bFirstOfParagraph ? m_aParagraphIndents[0] : 0.0;
        double x = line.dOffset, xVisible = x;
        int nChance = -1; // the line may end after this character
        double dChanceWidth = 0;
        double dWidth = 0;
        int nNext = nParaEnd; // where the next line starts
        for (; i < nParaEnd; ++i)
        {
            if (size_t(i) < m_aInCluster.size() && m_aInCluster[size_t(i)])
            {
                continue; // a cluster's later characters add nothing
            }
            const QChar c = m_strText[i];
            const bool bWhite = IsWhite(c);
            double w = aAdvance[size_t(i)];
            if (bPixelAdvances)
            {
                w = WholePixels(w);
            }
            const double dBreak = nSwfVersion >= 8 ? xVisible : x;
            const bool bSoftBefore = i > 0 && IsBreakAllowed(aActions[size_t(i - 1)]);
            if (bLineWrap && x > 0 && x + w > dWrapWidth)
            {
                line.bWrapped = true;
                // The chance to use: a break before this character, else the last one remembered
                // (not for white space after SWF 5), else none: the line ends here.
                const bool bChance = nChance >= 0 && (!bWhite || (nSwfVersion < 6 && i + 1 < nParaEnd));
                if (bSoftBefore || (bChance && nChance < line.nStart))
                {
                    nNext = i;
                    dWidth = dBreak;
                }
                else if (bChance)
                {
                    nNext = nChance + 1;
                    dWidth = dChanceWidth;
                }
                else
                {
                    nNext = i;
                    dWidth = nSwfVersion >= 8 ? xVisible : nChance >= 0 ? dWrapWidth : x;
                }
                break;
            }
            if (bSoftBefore)
            {
                nChance = i - 1;
                dChanceWidth = dBreak;
            }
            x += w;
            if (c.unicode() >= 33 && !bWhite)
            {
                xVisible = x;
            }
            if (bWhite || c == u'-')
            {
                nChance = i;
                dChanceWidth = nSwfVersion >= 8 ? xVisible : x;
            }
        }
        if (!line.bWrapped)
        {
            nNext = nParaEnd;
            dWidth = nSwfVersion >= 8 ? xVisible : x;
        }
        line.nEnd = nNext;
        line.dWidth = dWidth - line.dOffset;
        i = nNext;
        return dWidth;
    };
    // Players from SWF 6 on drop the white space a new line would begin with: one character up to
    // SWF 7, all of it from SWF 8; static text drops all of it.
    const int nFieldSkip = nSwfVersion >= 8 ? n : nSwfVersion >= 6 ? 1 : 0;
    auto breakAll = [&]
    { return bField ? breakParagraphs(breakFieldLine, nFieldSkip) : breakParagraphs(breakStaticLine, n); };
    double dWidest = breakAll();
    // A line wider than the box (its first character alone, or pushed out by its indent) widens the
    // box to the widest line not counting first-line indents; an indent that still pushes its line
    // out gives way, and the lines are broken again.
    for (int nPass = 0; nPass < 4 && bLineWrap && RoundToInt(dWidest) > m_nBoxWidth; ++nPass)
    {
        double dPlain = 0;
        for (const SLine& line : aLines)
        {
            dPlain = std::max(dPlain, (line.bFirstOfParagraph ? 0.0 : line.dOffset) + line.dWidth);
        }
        if (RoundToInt(dPlain) > m_nBoxWidth)
        {
            m_nBoxWidth = RoundToInt(dPlain);
            dWrapWidth = WrapWidthOf(m_nBoxWidth);
        }
        for (const SLine& line : aLines)
        {
            const size_t p = bField ? 0 : size_t(line.nParagraph);
            const int32_t nIndent = m_aParagraphIndents[p];
            const double dExtent = line.dOffset + line.dWidth;
            if (!line.bFirstOfParagraph || nIndent <= 0 || dExtent <= m_nBoxWidth)
            {
                continue;
            }
            m_aParagraphIndents[p] = nIndent - std::min(nIndent, int32_t(std::ceil(dExtent - m_nBoxWidth)));
        }
        dWidest = breakAll();
    }

    // ---- Metrics ----
    // A field or device text measures every line with its first font; static text raises each line
    // to the tallest run in it.
    CGlyphCache* pFirstCache = aRunCaches[0];
    // Device text: the screen's whole-pixel metrics at the measuring size, taken back to the text's
    // own scale.
    SPixelMetrics device;
    if (UsesDeviceFonts() && pFirstCache)
    {
        device = pFirstCache->GetPixelMetrics(m_nDeviceFontPixelSize);
    }
    for (size_t l = 0; l < aLines.size(); ++l)
    {
        SLine& line = aLines[l];
        if (bField)
        {
            if (pFirstCache && UsesDeviceFonts())
            {
                line.dHeight = device.nAscent * 20 / m_dDeviceScale;
                line.dDepth = device.nDescent * 20 / m_dDeviceScale;
            }
            else if (pFirstCache)
            {
                line.dHeight = pFirstCache->GetAscent() * dFieldEm;
                line.dDepth = pFirstCache->GetDescent() * dFieldEm;
            }
            continue;
        }
        const double dSpacing = m_aParagraphLineSpacing[size_t(line.nParagraph)];
        auto raise = [&](int nRun)
        {
            const CGlyphCache* pCache = aRunCaches[size_t(nRun)];
            if (!pCache)
            {
                return;
            }
            const auto [dAbove, dBelow] =
                LineMetricsOf(pCache, m_aFontStyles[size_t(nRun)].m_nSize, l > 0, dSpacing);
            line.dHeight = std::max(line.dHeight, dAbove);
            line.dDepth = std::max(line.dDepth, dBelow);
        };
        if (line.nStart < n && line.nEnd > line.nStart)
        {
            for (int i = line.nStart; i < line.nEnd; ++i)
            {
                if (i == line.nStart || m_strText[i].unicode() >= 32)
                {
                    raise(aRun[size_t(i)]);
                }
            }
        }
        else
        {
            raise(n > 0 ? aRun[size_t(std::min(line.nStart, n - 1))] : 0);
        }
    }

    // ---- Lines and height ----
    // A field that keeps its height counts the lines of its box; any other text takes the lines it
    // has, and its box height follows them.
    const bool bKeepsBox = !m_bAutoSizeHeight && (m_nTextType != 0 || UsesDeviceFonts());
    int nHeightLines = int(aLines.size());
    if (bKeepsBox && !m_bSingleLine)
    {
        nHeightLines = m_nBoxLines;
    }
    else
    {
        if (bField && !m_bWordWrap && !m_bSingleLine)
        {
            nHeightLines = int(m_aParagraphStarts.size());
        }
        SetBoxLines(std::max(1, nHeightLines), true);
    }
    double dTextHeight = 0;
    if (bKeepsBox && m_nTextType != 0 && m_bHeightInPixels && !m_bSingleLine)
    {
        dTextHeight = std::max(0, m_nBoxHeight - 4) * 20.0; // its lines scroll inside it
    }
    else if (bField)
    {
        dTextHeight = HeightOfLines(nHeightLines, FirstFontMetricsWith(m_aParagraphLineSpacing[0]));
    }
    else
    {
        for (const SLine& line : aLines)
        {
            dTextHeight += line.dHeight + line.dDepth;
        }
    }

    // ---- The box ----
    // Along the flow the box is as long as the widest line (at least the box width of a box text);
    // across it as deep as the lines. A vertical flow turns it a quarter.
    double dFlowLength = bBox ? std::max<double>(m_nBoxWidth, RoundToInt(dWidest)) : RoundToInt(dWidest);
    if (!bBox)
    {
        m_nBoxWidth = RoundToInt(dWidest);
    }
    else if (m_nBoxWidth < dFlowLength)
    {
        m_nBoxWidth = int32_t(dFlowLength);
    }
    double dBoxWidth = dFlowLength, dBoxHeight = RoundToInt(dTextHeight);
    if (bVertical)
    {
        std::swap(dBoxWidth, dBoxHeight);
    }
    double dBoxLeft = -dBoxWidth / 2, dBoxTop = -dBoxHeight / 2;
    if (bPixelBox)
    {
        if (bOddWidth)
        {
            dBoxWidth = OddPixelWidth(dBoxWidth);
        }
        else
        {
            dBoxLeft = WholePixels(dBoxLeft);
            dBoxWidth = WholePixels(dBoxWidth);
        }
        dBoxTop = WholePixels(dBoxTop);
        dBoxHeight = WholePixels(dBoxHeight);
        if (bOddWidth)
        {
            dBoxLeft = -dBoxWidth / 2;
        }
    }
    m_boxRect = CDoubleRect(dBoxLeft, dBoxTop, dBoxLeft + dBoxWidth, dBoxTop + dBoxHeight);
    // Where lines start and end along the flow.
    const double dFlowStart = bVertical ? m_boxRect.top : m_boxRect.left;
    const double dFlowEnd = bVertical ? m_boxRect.bottom : m_boxRect.right;
    dFlowLength = dFlowEnd - dFlowStart;

    // ---- Positions ----
    // y is the baseline across the flow: a row's from the box's top down, a column's from the
    // box's right edge leftwards (direction 1) or from its left edge rightwards (direction 3). A
    // column's glyphs are turned with their ascent to the right.
    double y = m_boxRect.top;
    // Colour runs are found by a walk that only moves forward; a line shown in display order may go
    // back, and then the walk starts again.
    size_t nColorRun = 0;
    int nColorRunEnd = m_aColorStyles[0].m_nRunLength;
    auto colorAt = [&](int i)
    {
        if (i < nColorRunEnd - m_aColorStyles[nColorRun].m_nRunLength)
        {
            nColorRun = 0;
            nColorRunEnd = m_aColorStyles[0].m_nRunLength;
        }
        while (i >= nColorRunEnd && nColorRun + 1 < m_aColorStyles.size())
        {
            nColorRunEnd += m_aColorStyles[++nColorRun].m_nRunLength;
        }
        return m_aColorStyles[nColorRun].m_color;
    };
    const uint8_t* pLevels = shaped.IsEmpty() ? nullptr : shaped.aLevels.data();
    const bool bFieldUnits = IsFieldText();
    std::vector<int>& aOrder = scratch.aOrder;
    std::vector<int>& aLetters = scratch.aLetters;
    aLetters.clear();
    for (size_t l = 0; l < aLines.size(); ++l)
    {
        const SLine& line = aLines[l];
        if (bVertical)
        {
            if (l == 0)
            {
                y = m_nDirection == 1 ? m_boxRect.right - line.dHeight : m_boxRect.left + line.dDepth;
            }
            else if (m_nDirection == 1)
            {
                y -= aLines[l - 1].dDepth + line.dHeight;
            }
            else
            {
                y += aLines[l - 1].dHeight + line.dDepth;
            }
            m_aLineEdges.emplace_back(y - line.dDepth, y + line.dHeight);
        }
        else
        {
            if (!bField || l == 0)
            {
                y += line.dHeight + (l > 0 ? aLines[l - 1].dDepth : 0.0);
            }
            else if (pFirstCache)
            {
                // A field steps by its first font's line: in whole twips per part as players do, a
                // device font as it measures.
                const double dSpacing =
                    first.m_nSize * m_aParagraphLineSpacing[size_t(line.nParagraph)] * 20 / 100;
                if (UsesDeviceFonts())
                {
                    // The line's height at the measuring size, the leading at the text's own.
                    const double dLeading = pFirstCache->GetPixelMetrics(first.m_nSize).nLeading * 20.0;
                    y += aLines[l - 1].dDepth + dLeading + line.dHeight + dSpacing;
                }
                else
                {
                    const double dLeading = pFirstCache->GetLeading() * dFieldEm;
                    y += RoundToInt(dLeading) + RoundToInt(aLines[l - 1].dDepth) + RoundToInt(line.dHeight) +
                         dSpacing;
                }
            }
            m_aLineEdges.emplace_back(y - line.dHeight, y + line.dDepth);
        }
        m_aLineStarts.push_back(line.nStart);
        m_aLineEnds.push_back(line.nEnd);
        m_aLineWidths.push_back(line.dWidth);
        const int nAlign = m_bRenderAsHtml ? 0 : m_aParagraphAlignments[size_t(line.nParagraph)];
        double x = dFlowStart;
        const double dLength = line.dWidth;
        if (dFlowLength > dLength)
        {
            if (nAlign == 1)
            {
                x = -dLength / 2;
            }
            else if (nAlign == 2)
            {
                x = dFlowEnd - dLength;
            }
        }
        if (nAlign == 0 || nAlign >= 3 || dFlowLength <= dLength)
        {
            x += line.dOffset;
        }
        m_aLineStartX.push_back(x);
        // Justification spreads the free space over the gaps, eight shares after white space.
        double dExtra = 0;
        const bool bLastOfText = l + 1 == aLines.size();
        const bool bNextEmpty = !bLastOfText && aLines[l + 1].nEnd == aLines[l + 1].nStart;
        bool bJustify = nAlign == 4 || (nAlign == 5 && !bLastOfText) ||
                        (nAlign == 3 && (bBox ? line.bWrapped : (!bLastOfText && !bNextEmpty)));
        if (bJustify && line.nEnd - line.nStart >= 2)
        {
            int s = 0, c = 0;
            int nLast = line.nEnd;
            while (nLast > line.nStart && IsWhite(m_strText[nLast - 1]))
            {
                --nLast;
            }
            for (int i = line.nStart; i < nLast; ++i)
            {
                if (IsWhite(m_strText[i]) && i + 1 < nLast && !IsWhite(m_strText[i + 1]))
                {
                    ++s;
                }
                else
                {
                    ++c;
                }
            }
            if (c + 8 * s >= 2)
            {
                dExtra = (dFlowLength - line.dOffset - dLength) / (c + 8 * s - 1);
            }
        }
        // Characters are placed in display order: right-to-left runs reversed. The space that follows
        // a character (kerning, letter spacing, justification) stands on its left in such a run.
        ComputeVisualOrder(reinterpret_cast<const char16_t*>(m_strText.utf16()), pLevels, line.nStart,
                           line.nEnd, aOrder);
        for (const int i : aOrder)
        {
            const bool bReversed = pLevels && pLevels[i] % 2 != 0;
            const double dAfter = i + 1 < line.nEnd ? aAfter[size_t(i)] : 0.0;
            const double dJustify =
                dExtra != 0 && i + 1 < line.nEnd ? (IsWhite(m_strText[i]) ? 8 * dExtra : dExtra) : 0.0;
            if (bReversed)
            {
                x += dAfter + dJustify;
            }
            // Right-to-left flow mirrors the line about the box's centre: the first character
            // stands at the right and each next one to its left.
            const double dLeft = bRtl ? -(x + aAdvance[size_t(i)]) : x;
            const int nShaped = shaped.IsShaped(i) ? shaped.aCount[size_t(i)] : (aGlyph[size_t(i)] ? 1 : 0);
            if (nShaped == 0 && !shaped.IsShaped(i))
            {
                aLetters.push_back(-1 - i);
            }
            for (int k = 0; k < nShaped; ++k)
            {
                aLetters.push_back(int(m_aGlyphs.size()));
                STextGlyph g;
                g.nChar = i;
                g.nFontRun = aRun[size_t(i)];
                g.pGlyph = aGlyph[size_t(i)];
                g.dEmScale = aEm[size_t(i)];
                // The glyph's offset from the pen along the flow (dx) and below the baseline (dy).
                double dx = 0, dy = 0;
                if (shaped.IsShaped(i))
                {
                    const SShapedText::SGlyph& s = shaped.aGlyphs[size_t(shaped.aFirst[size_t(i)] + k)];
                    dx = s.dx * g.dEmScale;
                    dy = s.dy * g.dEmScale;
                    g.pGlyph = s.pGlyph;
                }
                // A turned glyph's "below" lies to the left.
                g.x = RoundToInt(bVertical ? y - dy : dLeft + dx);
                g.y = RoundToInt(bVertical ? dLeft + dx : y + dy);
                g.pCache = aCache[size_t(i)];
                g.color = colorAt(i);
                g.nLine = int(l);
                CompleteGlyph(g, bFieldUnits, bVertical);
                m_aGlyphs.push_back(g);
            }
            m_aCharExtents[size_t(i)] = std::make_pair(dLeft, dLeft + aAdvance[size_t(i)]);
            if (bReversed)
            {
                x += aAdvance[size_t(i)];
            }
            else
            {
                x += aAdvance[size_t(i)] + dAfter;
                x += dJustify;
            }
        }
        // White space dropped at a wrap and the line break stand at the line's end.
        const int nNext = l + 1 < aLines.size() ? aLines[l + 1].nStart : n;
        const double dEnd = line.nEnd > line.nStart ? m_aCharExtents[size_t(line.nEnd - 1)].second : x;
        for (int i = line.nEnd; i < nNext; ++i)
        {
            m_aCharExtents[size_t(i)] = std::make_pair(dEnd, dEnd);
            aLetters.push_back(-1 - i);
        }
    }
    if (aLines.empty())
    {
        m_aLineStarts.push_back(0);
        m_aLineEnds.push_back(0);
        m_aLineEdges.emplace_back(0.0, 0.0);
        m_aLineStartX.push_back(0.0);
    }
    MakeLetters(aLetters);
    if (bField)
    {
        // Fields keep a margin of 2 pixels around their lines.
        m_boxRect =
            CDoubleRect(m_boxRect.left - 40, m_boxRect.top - 40, m_boxRect.right + 40, m_boxRect.bottom + 40);
    }
    m_bLayoutDirty = false;
}

void CTextObj::KeepReferencePoint(const CDoubleRect& oldBox)
{
    // A first layout places nothing yet; a box dragged wider or scaled by the transform tool is placed
    // by the one that changes it.
    const bool bProvisional = m_bProvisionalBox;
    m_bProvisionalBox = false;
    if (bProvisional || oldBox.IsUnset() || m_boxRect.IsUnset() || m_bResizingBox || m_bHoldingPlace)
    {
        return;
    }
    const int nCode = GetReferenceAnchor();
    CDoublePoint before, after;
    if (nCode >= 1 && nCode <= 9)
    {
        before = GetAnchorPointOfRect(nCode, oldBox);
        after = GetAnchorPointOfRect(nCode, m_boxRect);
    }
    else if (nCode == 10)
    {
        // A point of its own keeps its share of the box: its offset from the centre grows with the box
        // (along an axis the old box had no size on, the offset stays as it is).
        const CDoublePoint offset = GetCustomReferencePoint();
        CDoublePoint scaled = offset;
        if (oldBox.GetWidth() != 0)
        {
            scaled.x = offset.x * m_boxRect.GetWidth() / oldBox.GetWidth();
        }
        if (oldBox.GetHeight() != 0)
        {
            scaled.y = offset.y * m_boxRect.GetHeight() / oldBox.GetHeight();
        }
        SetReferencePointRaw(scaled); // kept on half twips
        before = oldBox.GetCenter() + offset;
        after = m_boxRect.GetCenter() + GetCustomReferencePoint();
    }
    else
    {
        return;
    }
    if (before.IsNear(after, 1e-10))
    {
        return;
    }
    MarkBoundsStale();
    CMatrix3 m = GetMatrix();
    m.SetTranslation(m.GetTranslation() + (m.TransformPoint(before) - m.TransformPoint(after)));
    SetMatrix(m);
}

void CTextObj::ClearGlyphs()
{
    DeleteLettersFrom(0);
    m_aGlyphs.clear();
    m_aLetterOrder.clear();
    m_bLettersStale = false;
}

void CTextObj::DeleteLettersFrom(size_t nFirst)
{
    // A letter leaves without a word to the document: it was never one of the document's nodes.
    for (size_t k = nFirst; k < m_aLetters.size(); ++k)
    {
        m_aLetters[k]->SetParent(nullptr);
        delete m_aLetters[k];
    }
    m_aLetters.resize(std::min(nFirst, m_aLetters.size()));
}

void CTextObj::CompleteGlyph(STextGlyph& g, bool bFieldUnits, bool bVertical) const
{
    // A letter of a text field measures itself in twips, one of static text in font units scaled by
    // its run's size (CCharObj::ComputeBounds).
    g.nX = RoundToInt(g.x);
    g.nY = RoundToInt(g.y);
    const double dScale = bFieldUnits ? g.dEmScale : 1.0;
    g.bHasOutline = g.pGlyph && g.pGlyph->HasOutline();
    g.bCompiledFlag = g.bHasOutline && !g.pGlyph->bounds.IsUnset();
    g.rcGlyph = g.bCompiledFlag ? g.pGlyph->bounds * dScale : CDoubleRect(0.0, 0.0, 0.0, 0.0);
    const double dAdvance = g.pGlyph ? g.pGlyph->dAdvance * dScale : 0.0;
    g.advance = bVertical ? CDoublePoint(0.0, dAdvance) : CDoublePoint(dAdvance, 0.0);
    g.dAscent = g.pCache ? g.pCache->GetAscent() * dScale : 0.0;
    g.dDescent = g.pCache ? g.pCache->GetDescent() * dScale : 0.0;
    g.dFontSize = m_aFontStyles[size_t(g.nFontRun)].m_nSize;
}

void CTextObj::MakeLetters(const std::vector<int>& aOrder)
{
    m_aLetterOrder.assign(aOrder.begin(), aOrder.end());
    m_bLettersStale = true;
}

const std::vector<CCharObj*>& CTextObj::GetLetters() const
{
    if (m_bLettersStale)
    {
        const_cast<CTextObj*>(this)->UpdateLetters();
    }
    return m_aLetters;
}

void CTextObj::UpdateLetters()
{
    m_bLettersStale = false;
    // The letters of the last layout show the new glyphs; only the count changes by allocation.
    DeleteLettersFrom(m_aLetterOrder.size());
    const size_t nKept = m_aLetters.size();
    m_aLetters.reserve(m_aLetterOrder.size());
    for (size_t k = 0; k < m_aLetterOrder.size(); ++k)
    {
        const int nOrder = m_aLetterOrder[k];
        STextGlyph* g = nOrder >= 0 ? &m_aGlyphs[size_t(nOrder)] : nullptr;
        const int nChar = g ? g->nChar : -1 - nOrder;
        // A letter kept from the last layout keeps its name when it shows the same characters.
        const QStringView strChar = QStringView(m_strText).mid(nChar, g ? GetClusterEnd(nChar) - nChar : 1);
        if (k < nKept)
        {
            m_aLetters[k]->Reset(strChar, nChar, g);
        }
        else
        {
            m_aLetters.push_back(new CCharObj(strChar.toString(), nChar, g, this));
        }
        m_aLetters[k]->SetFontStyleIndex(g ? g->nFontRun : FindFontRun(nChar));
    }
}

std::vector<const STextGlyph*> CTextObj::GetLetterGlyphs()
{
    std::vector<const STextGlyph*> aGlyphs;
    GetLetterGlyphs(aGlyphs);
    return aGlyphs;
}

void CTextObj::GetLetterGlyphs(std::vector<const STextGlyph*>& aGlyphs)
{
    UpdateLayout();
    aGlyphs.clear();
    aGlyphs.reserve(m_aLetterOrder.size());
    for (const int nOrder : m_aLetterOrder)
    {
        if (nOrder >= 0 && m_aGlyphs[size_t(nOrder)].pGlyph)
        {
            aGlyphs.push_back(&m_aGlyphs[size_t(nOrder)]);
        }
    }
}

CDoubleRect CTextObj::ComputeBounds(int, bool)
{
    if (IsBoxBeingDrawn())
    {
        const double w = std::abs(m_drawnBoxSize.x()) * 20.0, h = std::abs(m_drawnBoxSize.y()) * 20.0;
        return CDoubleRect(-w / 2, -h / 2, w / 2, h / 2);
    }
    UpdateLayout();
    return m_boxRect;
}

void CTextObj::SetDrawnBoxSize(const QPoint& ptPixels)
{
    if (ptPixels != m_drawnBoxSize)
    {
        m_drawnBoxSize = ptPixels;
        MarkBoundsStale();
    }
}

int CTextObj::GetClusterEnd(int i) const
{
    const int n = int(m_strText.size());
    int e = std::min(i + 1, n);
    while (e < n && size_t(e) < m_aInCluster.size() && m_aInCluster[size_t(e)])
    {
        ++e;
    }
    return e;
}

int CTextObj::GetLineOfChar(int i) const
{
    int nLine = 0;
    for (size_t l = 1; l < m_aLineStarts.size(); ++l)
    {
        if (m_aLineStarts[l] <= i)
        {
            nLine = int(l);
        }
    }
    return nLine;
}

double CTextObj::GetCaretX(int i) const
{
    const int n = int(m_strText.size());
    const int nLine = GetLineOfChar(i);
    const int nLineStart = m_aLineStarts[size_t(nLine)];
    if (i < n && i >= 0 && (i > nLineStart || m_strText[i] != u'\r'))
    {
        return m_aCharExtents[size_t(i)].first;
    }
    // At a line break or the end of the text: after the line's last character.
    if (i > nLineStart && i - 1 < n)
    {
        return m_aCharExtents[size_t(i - 1)].second;
    }
    return m_aLineStartX[size_t(nLine)];
}
