// Text field layout (measuring with the embedded font's advances or an installed font's, breaking
// lines, scrolling) and drawing.
#include <algorithm>
#include <cmath>

#include "player/display/DisplayObject.h"
#include "player/display/EditText.h"
#include "player/display/EditTextChars.h"
#include "player/raster/EdgeBuilder.h"
#include "player/raster/EditorShapes.h"
#include "player/raster/Paint.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

using edittext::IsBlank;
using edittext::IsBreak;

namespace
{
// A list item's text starts this far in; its bullet sits halfway there.
constexpr int32_t kBulletIndent = 360; // twips
constexpr char16_t kBullet = 0x2022;
constexpr int32_t kOnePixel = 20; // twips
constexpr int32_t kUnderlineDrop =
    12; // an underline lies this fraction of the font's height below the baseline

// The layout block of an embedded font: ascent, descent and where its advance table starts (-1: none).
struct SFontLayout
{
    int32_t nAscent = 0, nDescent = 0;
    int32_t nAdvances = -1;
    int nGlyphs = 0;
    bool bWideCodes = false;
};

SFontLayout ReadFontLayout(const SEditTextFont& font)
{
    SFontLayout out;
    const SCharacter* p = font.pFont;
    if (!p || !p->HasData() || font.nCodeTable < 0)
    {
        return out;
    }
    out.nGlyphs = p->m_nGlyphCount;
    if (p->m_nTagCode != TAG_DEFINE_FONT2)
    {
        return out;
    }
    out.bWideCodes = (p->m_nFontFlags & 0x04) != 0;
    if (!(p->m_nFontFlags & 0x80))
    {
        return out;
    }
    STagReader r;
    r.InitByteStream(p->m_pBuffer, font.nCodeTable + out.nGlyphs * (out.bWideCodes ? 2 : 1), p->m_nDataEnd);
    out.nAscent = r.ReadU16();
    out.nDescent = r.ReadU16();
    r.ReadU16(); // the font's own leading is not used
    out.nAdvances = r.m_nPos;
    return out;
}
} // namespace

// ---- Layout ----

void SEditText::Measure(const QString& shown, const SEditTextFont& font)
{
    m_aWidths.assign(size_t(shown.size()), 0.0);
    if (font.nCodeTable >= 0)
    {
        const SFontLayout layout = ReadFontLayout(font);
        STagReader r;
        if (font.pFont)
        {
            r.InitByteStream(font.pFont->m_pBuffer, std::max(layout.nAdvances, 0), font.pFont->m_nDataEnd);
        }
        int32_t nTallest = m_aCharStyles.empty() ? font.nHeight : 0;
        for (int i = 0; i < shown.size(); ++i)
        {
            const int32_t nHeight = FontAt(font, i).nHeight;
            nTallest = std::max(nTallest, nHeight);
            int g = GlyphIndex(font, shown[i].unicode());
            if (g < 0 || layout.nAdvances < 0)
            {
                continue;
            }
            r.m_nPos = layout.nAdvances + 2 * g;
            // Whole twips, cut toward zero, as the editor lays out its own fields: the stage draws a
            // field through this player, and a field the editor fits on one line (its box made exactly
            // as wide as the letters) wrapped its last word out of sight here by a twip or two.
            double w = std::trunc(double(int16_t(r.ReadU16())) * nHeight / 1024.0);
            if (font.bSmallText)
            {
                w = std::round(w / 20) * 20;
            }
            m_aWidths[size_t(i)] = w;
        }
        m_nAscent = int32_t(int64_t(nTallest) * layout.nAscent / 1024);
        m_nLineHeight = m_nAscent + m_nLeading + int32_t(int64_t(nTallest) * layout.nDescent / 1024);
        return;
    }
    MeasureDevice(shown, font);
}

// Device text: each character's advance in its run's face and size; every line as tall as the
// field's tallest run.
void SEditText::MeasureDevice(const QString& shown, const SEditTextFont& font)
{
    IDeviceFonts* pFonts = GetDeviceFonts();
    IDeviceFonts::SMetrics metrics;
    if (pFonts)
    {
        metrics = pFonts->GetMetrics(font.strFace, font.bBold, font.bItalic);
    }
    else
    {
        metrics.dAscent = 900, metrics.dDescent = 220;
    }
    const bool bRuns = !m_aCharStyles.empty() && pFonts;
    double dAscent = bRuns ? 0.0 : metrics.dAscent * font.nHeight;
    double dDescent = bRuns ? 0.0 : metrics.dDescent * font.nHeight;
    std::vector<bool> aMeasured(m_aStyles.size(), false);
    for (int i = 0; i < shown.size(); ++i)
    {
        const SEditTextFont run = FontAt(font, i);
        const size_t nStyle =
            bRuns ? std::min<size_t>(m_aCharStyles[size_t(std::min<int>(i, int(m_aCharStyles.size()) - 1))],
                                     aMeasured.size() - 1)
                  : 0;
        if (bRuns && !aMeasured[nStyle])
        {
            aMeasured[nStyle] = true;
            const IDeviceFonts::SMetrics m = pFonts->GetMetrics(run.strFace, run.bBold, run.bItalic);
            dAscent = std::max(dAscent, m.dAscent * run.nHeight);
            dDescent = std::max(dDescent, m.dDescent * run.nHeight);
        }
        const char16_t c = shown[i].unicode();
        if (IsBreak(c))
        {
            continue;
        }
        const IDeviceFonts::SGlyph* g =
            pFonts ? pFonts->GetGlyph(run.strFace, run.bBold, run.bItalic, c) : nullptr;
        // A device glyph advances by whole pixels, as the text it was made from measures it.
        m_aWidths[size_t(i)] = g ? std::round(g->dAdvance * run.nHeight / 1024.0 / 20.0) * 20.0 : 0.0;
    }
    m_nAscent = int32_t(std::lround(dAscent / 1024.0));
    m_nLineHeight = m_nAscent + m_nLeading + int32_t(std::lround(dDescent / 1024.0));
}

bool SEditText::TakeEditorLines()
{
    const IPreviewObjects* pObjects = m_nEditorRef && !IsHtml() ? PreviewObjects() : nullptr;
    const IEditorText* pText = pObjects ? pObjects->FindText(m_nEditorRef) : nullptr;
    if (!pText)
    {
        return false;
    }
    // Lines hold for the text they were made from: once the field shows other text (a script set
    // it, the user typed), it breaks its own.
    const std::u16string text = pText->GetFieldText();
    if (text.size() != size_t(m_text.size()))
    {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = m_text[qsizetype(i)].unicode();
        if (c != text[i] && !(IsBreak(c) && IsBreak(text[i])))
        {
            return false;
        }
    }
    const std::vector<SEditorFieldLine> lines = pText->GetFieldLines();
    const int n = int(m_text.size());
    int nPrevious = 0;
    for (const SEditorFieldLine& line : lines)
    {
        if (line.nStart < nPrevious || line.nEnd < line.nStart || line.nEnd > n)
        {
            return false;
        }
        nPrevious = line.nEnd;
    }
    if (lines.empty())
    {
        return false;
    }
    for (const SEditorFieldLine& line : lines)
    {
        m_aLineStarts.push_back(line.nStart);
        m_aLineEnds.push_back(line.nEnd);
        m_aLineX.push_back(int32_t(std::lround(line.dX)));
    }
    return true;
}

void SEditText::BreakLines(const QString& shown)
{
    m_aLineStarts.clear();
    m_aLineEnds.clear();
    m_aLineX.clear();
    if (TakeEditorLines())
    {
        return;
    }
    const int n = int(shown.size());
    const double dAvailable = double(m_box.Width()) - m_nLeftMargin - m_nRightMargin;
    const bool bWrap = (m_nFlags & EDIT_WORD_WRAP) != 0;
    const bool bSkipBlanks = m_pChar && m_pChar->m_pClip && m_pChar->m_pClip->m_nVersion >= 6;
    std::vector<bool> aParagraph;
    std::vector<bool> aHanging; // the line's last blanks hang past the edge
    // Where a line's text starts past the left margin, and the room the right one leaves: the field's
    // margins and indent, or those of the HTML paragraph the line belongs to.
    auto lineStart = [&](int nFirst, bool bFirstLine)
    {
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        if (!pStyle)
        {
            return double(bFirstLine ? m_nIndent : 0);
        }
        return double(pStyle->nLeftMargin + pStyle->nBlockIndent + (pStyle->bBullet ? kBulletIndent : 0) +
                      (bFirstLine ? pStyle->nIndent : 0));
    };
    auto lineRoom = [&](int nFirst)
    {
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        return dAvailable - (pStyle ? pStyle->nRightMargin : 0);
    };
    int nStart = 0;
    bool bParagraph = true;
    while (true)
    {
        m_aLineStarts.push_back(nStart);
        aParagraph.push_back(bParagraph);
        double x = lineStart(nStart, bParagraph);
        const double dRoom = lineRoom(nStart);
        int i = nStart, nLastBlank = -1, nNext = -1;
        bool bHanging = false;
        for (; i < n; ++i)
        {
            const char16_t c = shown[i].unicode();
            if (IsBreak(c))
            {
                nNext = i + 1;
                bParagraph = true;
                break;
            }
            if (bWrap && i > nStart && x + m_aWidths[size_t(i)] > dRoom)
            {
                // From SWF 6 on, a blank past the edge hangs there and is dropped with the blanks
                // after it: the line keeps its last word.
                bHanging = bSkipBlanks && (c == u' ' || c == u'\t');
                nNext = bHanging ? i + 1 : nLastBlank >= 0 ? nLastBlank + 1 : i;
                bParagraph = false;
                if (bSkipBlanks)
                {
                    while (nNext < n && shown[nNext] == u' ')
                    {
                        ++nNext;
                    }
                }
                if (bHanging && nNext < n && IsBreak(shown[nNext].unicode()))
                {
                    ++nNext; // the paragraph ends with the hanging blanks, not with an empty line
                    bParagraph = true;
                }
                break;
            }
            if (IsBlank(c))
            {
                nLastBlank = i;
            }
            x += m_aWidths[size_t(i)];
        }
        aHanging.push_back(bHanging);
        if (nNext < 0 || nNext > n || (nNext >= n && !IsBreak(shown[nNext - 1].unicode())))
        {
            break;
        }
        nStart = nNext;
        if (m_aLineStarts.size() > size_t(n) + 1)
        {
            break;
        }
    }
    for (size_t l = 0; l < m_aLineStarts.size(); ++l)
    {
        const int nFirst = m_aLineStarts[l];
        const double dStart = lineStart(nFirst, aParagraph[l]);
        double dFree = lineRoom(nFirst) - dStart - LineWidth(int(l));
        if (l < aHanging.size() && aHanging[l])
        {
            dFree = std::max(dFree, 0.0); // hanging blanks do not push the words left
        }
        int32_t x = m_nLeftMargin + int32_t(std::lround(dStart));
        const SHtmlStyle* pStyle = StyleAt(nFirst);
        const uint8_t nAlign = pStyle ? pStyle->nAlign : m_nAlign;
        if (nAlign == 1)
        {
            x += int32_t(std::lround(dFree));
        }
        else if (nAlign == 2)
        {
            x += int32_t(std::lround(dFree / 2));
        }
        m_aLineX.push_back(x);
    }
}

int SEditText::LineEnd(int nLine) const
{
    const int n = int(m_aWidths.size());
    if (size_t(nLine) < m_aLineEnds.size())
    {
        return std::min(m_aLineEnds[size_t(nLine)], n);
    }
    int nEnd = nLine + 1 < int(m_aLineStarts.size()) ? m_aLineStarts[size_t(nLine) + 1] : n;
    while (nEnd > m_aLineStarts[size_t(nLine)] && nEnd <= n && nEnd <= int(m_text.size()) &&
           IsBreak(m_text[nEnd - 1].unicode()))
    {
        --nEnd;
    }
    return nEnd;
}

double SEditText::LineWidth(int nLine) const
{
    double w = 0;
    for (int i = m_aLineStarts[size_t(nLine)]; i < LineEnd(nLine); ++i)
    {
        w += m_aWidths[size_t(i)];
    }
    return w;
}

int SEditText::LineOf(int nIndex) const
{
    int l = 0;
    while (l + 1 < int(m_aLineStarts.size()) && m_aLineStarts[size_t(l) + 1] <= nIndex)
    {
        ++l;
    }
    // After the last character of a wrapped line the caret belongs to that line.
    if (m_bEndOfLine && l > 0 && m_aLineStarts[size_t(l)] == nIndex)
    {
        --l;
    }
    return l;
}

bool SEditText::Layout()
{
    if (!m_pChar)
    {
        return false;
    }
    m_box = m_pChar->m_rcBounds;
    m_box.Inset(40);
    if (m_box.IsEmpty())
    {
        m_box = SRect::Make(m_pChar->m_rcBounds.xmin, m_pChar->m_rcBounds.xmin, m_pChar->m_rcBounds.ymin,
                            m_pChar->m_rcBounds.ymin);
    }
    const SEditTextFont font = GetFontInfo();
    const QString shown = (m_nFlags & EDIT_PASSWORD) ? QString(m_text.size(), QLatin1Char('*')) : m_text;
    Measure(shown, font);
    m_nLineHeight = std::max(m_nLineHeight, 1);
    BreakLines(shown);
    m_nScroll = std::clamp(m_nScroll, 0, MaxScroll());
    if (m_bScrollToCaret)
    {
        ScrollToCaret();
    }
    m_bLaidOut = true;
    return true;
}

int SEditText::VisibleLines()
{
    return std::max(1, int(1 + (m_box.Height() - m_nAscent) / std::max(m_nLineHeight, 1)));
}

int SEditText::MaxScroll()
{
    return std::max(0, int(m_aLineStarts.size()) - VisibleLines());
}

void SEditText::ScrollToCaret()
{
    m_bScrollToCaret = false;
    const int nLine = LineOf(m_nCaret);
    const int nVisible = VisibleLines();
    if (nLine < m_nScroll)
    {
        m_nScroll = nLine;
    }
    else if (nLine >= m_nScroll + nVisible)
    {
        m_nScroll = nLine - nVisible + 1;
    }
    if (m_nFlags & EDIT_WORD_WRAP)
    {
        return;
    }
    const int nStart = m_aLineStarts[size_t(nLine)];
    const int nColumn = m_nCaret - nStart;
    auto span = [&](int from, int to)
    {
        double w = 0;
        for (int i = nStart + from; i < nStart + to && i < int(m_aWidths.size()); ++i)
        {
            w += m_aWidths[size_t(i)];
        }
        return w;
    };
    const double dBox = double(m_box.Width()) - m_nLeftMargin - m_nRightMargin;
    if (nColumn > m_nHScroll)
    {
        while (m_nHScroll < nColumn && span(m_nHScroll, nColumn) > dBox)
        {
            ++m_nHScroll;
        }
    }
    else if (nColumn < m_nHScroll)
    {
        m_nHScroll = nColumn;
        while (m_nHScroll > 0 && span(m_nHScroll, nColumn) < dBox / 4)
        {
            --m_nHScroll;
        }
    }
}

// ---- Drawing ----

bool SEditText::BuildGlyphs(SEdgeBuilder& b, const STransform& t, bool bFocused, bool bCaretOn,
                            SPaint* pClipPaint)
{
    if (!Layout())
    {
        return false;
    }
    const SEditTextFont font = GetFontInfo();
    const SColorTransform& cx = t.m_cxform;
    int nOrder = 0;
    auto paint = [&](uint32_t rgba)
    {
        if (pClipPaint)
        {
            return pClipPaint;
        }
        SPaint* p = b.NewPaint();
        if (p)
        {
            p->m_nOrder = uint32_t(nOrder++) & 0xFFFF;
            p->SetSolidRgba(rgba, &cx);
            p->Build();
        }
        return p;
    };
    const SRect rcBounds = m_pChar->m_rcBounds;
    if (m_nFlags & EDIT_BORDER)
    {
        // A one-pixel black outline whose inside edge is the bounds' top left and whose outside edge
        // lies one pixel beyond their bottom right, around a white field.
        SRect outer = rcBounds;
        outer.xmax += 20;
        outer.ymax += 20;
        b.FillRect(outer, paint(0xFF000000u));
        SRect inner = rcBounds;
        inner.xmin += 20;
        inner.ymin += 20;
        b.FillRect(inner, paint(0xFFFFFFFFu));
    }
    SPaint* pText = paint(m_nColor);
    std::vector<SPaint*> aRunPaints;
    for (const SHtmlStyle& style : m_aStyles)
    {
        aRunPaints.push_back(paint(style.nColor));
    }
    SPaint* pSelection = paint(0xFF000000u);
    SPaint* pSelectedText = paint(0xFFFFFFFFu);
    SPaint* pCaret = paint(m_nColor);
    const QString shown = (m_nFlags & EDIT_PASSWORD) ? QString(m_text.size(), QLatin1Char('*')) : m_text;
    const int nSelStart = std::min(m_nAnchor, m_nCaret), nSelEnd = std::max(m_nAnchor, m_nCaret);
    const int nVisible = VisibleLines();
    const int nLines = int(m_aLineStarts.size());
    for (int l = m_nScroll; l < nLines && l < m_nScroll + nVisible; ++l)
    {
        const int32_t nTop = m_box.ymin + (l - m_nScroll) * m_nLineHeight;
        const int32_t nBaseline = nTop + m_nAscent;
        double x = m_box.xmin + m_aLineX[size_t(l)];
        const int nStart = m_aLineStarts[size_t(l)] + m_nHScroll, nEnd = LineEnd(l);
        if (bFocused && nSelStart != nSelEnd)
        {
            double sx = x, ex = x;
            bool bAny = false;
            for (int i = nStart; i < nEnd; ++i)
            {
                if (i == nSelStart)
                {
                    sx = ex;
                }
                if (i >= nSelStart && i < nSelEnd)
                {
                    bAny = true;
                }
                if (i < nSelEnd)
                {
                    ex += m_aWidths[size_t(i)];
                }
            }
            if (nSelStart < nStart)
            {
                sx = x;
            }
            if (bAny)
            {
                b.FillRect(SRect::Make(int32_t(sx), int32_t(ex), nTop, nTop + m_nLineHeight), pSelection);
            }
        }
        if (const SHtmlStyle* pStyle = StyleAt(m_aLineStarts[size_t(l)]);
            pStyle && pStyle->bBullet && (l == 0 || IsBreak(shown[m_aLineStarts[size_t(l)] - 1].unicode())))
        {
            const SEditTextFont bulletFont = FontAt(font, m_aLineStarts[size_t(l)]);
            DrawGlyph(b, t, bulletFont, kBullet, x - kBulletIndent / 2.0, nBaseline,
                      aRunPaints[size_t(pStyle - m_aStyles.data())]);
        }
        for (int i = nStart; i < nEnd; ++i)
        {
            const char16_t c = shown[i].unicode();
            const bool bSelected = bFocused && i >= nSelStart && i < nSelEnd;
            SPaint* p = bSelected ? pSelectedText : pText;
            const SHtmlStyle* pStyle = StyleAt(i);
            if (pStyle && !bSelected)
            {
                p = aRunPaints[size_t(pStyle - m_aStyles.data())];
            }
            const SEditTextFont run = FontAt(font, i);
            DrawGlyph(b, t, run, c, x, nBaseline, p);
            if (pStyle && pStyle->bUnderline)
            {
                DrawUnderline(b, run, x, x + m_aWidths[size_t(i)], nBaseline, p);
            }
            x += m_aWidths[size_t(i)];
        }
        // The caret: a one-unit line in the text colour from the line's top to its bottom.
        if (bFocused && bCaretOn && !IsReadOnly() && LineOf(m_nCaret) == l)
        {
            double cx0 = m_box.xmin + m_aLineX[size_t(l)];
            for (int i = nStart; i < m_nCaret && i < int(m_aWidths.size()); ++i)
            {
                cx0 += m_aWidths[size_t(i)];
            }
            const int32_t nX = int32_t(std::lround(cx0));
            b.FillRect(SRect::Make(nX, nX + 20, nTop, nTop + m_nLineHeight), pCaret);
        }
    }
    return m_bLaidOut;
}

void SEditText::DrawGlyph(SEdgeBuilder& b, const STransform& t, const SEditTextFont& font, char16_t c,
                          double x, int32_t nBaseline, SPaint* p) const
{
    if (font.nCodeTable >= 0)
    {
        const int g = GlyphIndex(font, c);
        SMatrix m = SMatrix::Scale(font.nHeight * 64, font.nHeight * 64);
        m.tx = int32_t(std::lround(x));
        m.ty = nBaseline;
        if (g >= 0)
        {
            b.BuildFontGlyph(*font.pFont, g, SMatrix::Concat(m, t.m_mat), p);
        }
        return;
    }
    IDeviceFonts* pFonts = GetDeviceFonts();
    if (!pFonts || c <= 32)
    {
        return;
    }
    if (const IDeviceFonts::SGlyph* pGlyph = pFonts->GetGlyph(font.strFace, font.bBold, font.bItalic, c))
    {
        // Outlines are in 1/20 of an em-1024 unit: height / 20480 in 16.16.
        int32_t s = int32_t(int64_t(font.nHeight) * kFixedOne / 20480);
        SMatrix m = SMatrix::Scale(s, s);
        m.tx = int32_t(std::lround(x));
        m.ty = nBaseline;
        b.AddOutline(pGlyph->aOutline, SMatrix::Concat(m, t.m_mat), p);
    }
}

// A line a pixel thick a little below the baseline, under the run's characters.
void SEditText::DrawUnderline(SEdgeBuilder& b, const SEditTextFont& font, double x0, double x1,
                              int32_t nBaseline, SPaint* p) const
{
    const int32_t nTop = nBaseline + std::max<int32_t>(kOnePixel, font.nHeight / kUnderlineDrop);
    b.FillRect(SRect::Make(int32_t(std::lround(x0)), int32_t(std::lround(x1)), nTop, nTop + kOnePixel), p);
}
