// Layout against the font's own numbers: every expected position is computed here from advances,
// kerning pairs and metrics read from the font file through FreeType, not from the layout code.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "TestSupport.h"
#include "model/MovieSettings.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// Liberation Sans, the face the default "Arial" is drawn with, opened directly.
class CFontFile
{
public:
    CFontFile()
    {
        QString strFile, strFamily;
        int nIndex = 0;
        if (FT_Init_FreeType(&m_lib) != 0 ||
            !FindFontFile(u"Liberation Sans"_qs, false, false, &strFile, &nIndex, &strFamily) ||
            FT_New_Face(m_lib, strFile.toLocal8Bit().constData(), nIndex, &m_face) != 0)
        {
            m_face = nullptr;
        }
    }
    ~CFontFile()
    {
        if (m_face)
        {
            FT_Done_Face(m_face);
        }
        if (m_lib)
        {
            FT_Done_FreeType(m_lib);
        }
    }
    bool IsOpen() const { return m_face != nullptr; }
    // Twips per font unit at a size in pixels.
    double Scale(int nSize) const { return nSize * 20.0 / m_face->units_per_EM; }
    double Advance(char16_t c, int nSize) const
    {
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_NO_SCALE);
        return m_face->glyph->metrics.horiAdvance * Scale(nSize);
    }
    double Kern(char16_t a, char16_t b, int nSize) const
    {
        FT_Vector v = {0, 0};
        FT_Get_Kerning(m_face, FT_Get_Char_Index(m_face, a), FT_Get_Char_Index(m_face, b),
                       FT_KERNING_UNSCALED, &v);
        return v.x * Scale(nSize);
    }
    double Ascent(int nSize) const
    {
        const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        return pOs2->usWinAscent * Scale(nSize);
    }
    double Descent(int nSize) const
    {
        const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        return pOs2->usWinDescent * Scale(nSize);
    }
    double Leading(int nSize) const
    {
        const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        return (m_face->height - pOs2->usWinAscent - pOs2->usWinDescent) * Scale(nSize);
    }
    // The ink box of a glyph in the em-1024 square (font units scaled), y up as in the file.
    FT_BBox InkBox(char16_t c) const
    {
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_NO_SCALE);
        FT_BBox box;
        FT_Outline_Get_CBox(&m_face->glyph->outline, &box);
        return box;
    }
    double EmUnits(double dFontUnits) const { return dFontUnits * 1024 / m_face->units_per_EM; }
    // The hinted face's own line metrics at an em size of whole pixels, in whole pixels.
    struct SPixelLines
    {
        int nAscent, nDescent, nLeading;
    };
    SPixelLines PixelLines(int nPixels) const
    {
        FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(nPixels));
        const FT_Size_Metrics& m = m_face->size->metrics;
        const int nAscent = int(m.ascender / 64), nDescent = int(-m.descender / 64);
        return {nAscent, nDescent, std::max(0, int(m.height / 64) - nAscent - nDescent)};
    }
    // The width of a run of characters of one size, with or without pair kerning.
    double Width(const std::u16string& s, int nSize, bool bKern) const
    {
        double w = 0;
        for (size_t i = 0; i < s.size(); ++i)
        {
            w += Advance(s[i], nSize);
            if (bKern && i + 1 < s.size())
            {
                w += Kern(s[i], s[i + 1], nSize);
            }
        }
        return w;
    }

private:
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
};

// A static text in the default face at 20 pixels.
std::unique_ptr<CTextObj> MakeText(const QString& str, bool bKern = false, int nBoxWidth = 0)
{
    auto p = std::make_unique<CTextObj>(str);
    p->SetFontSizeInRange(0, int(str.size()), 20);
    p->SetAutoKernInRange(0, int(str.size()), bKern);
    if (nBoxWidth > 0)
    {
        p->m_bFixedWidth = true;
        p->m_nBoxWidth = nBoxWidth;
    }
    p->RefreshLayout();
    return p;
}

std::vector<int> Xs(const CTextObj& t)
{
    std::vector<int> a;
    for (const STextGlyph& g : t.GetGlyphs())
    {
        a.push_back(int(g.x));
    }
    return a;
}

class CTextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_font.IsOpen())
        {
            GTEST_SKIP() << "Liberation Sans is not installed";
        }
    }
    CFontFile m_font;
};
} // namespace

TEST_F(CTextLayoutTest, GlyphsStepByTheFontsAdvancesAndKerningPairs)
{
    const std::u16string s = u"AVATAR";
    for (bool bKern : {false, true})
    {
        SCOPED_TRACE(bKern ? "kerning on" : "kerning off");
        auto t = MakeText(QString::fromStdU16String(s), bKern);
        const double dWidth = m_font.Width(s, 20, bKern);
        EXPECT_EQ(t->GetBoxRect().GetWidth(), std::floor(dWidth + 0.5));
        const double dLeft = t->GetBoxRect().left;
        double x = dLeft;
        std::vector<int> expected;
        for (size_t i = 0; i < s.size(); ++i)
        {
            expected.push_back(int(std::floor(x + 0.5)));
            x += m_font.Advance(s[i], 20) + (bKern && i + 1 < s.size() ? m_font.Kern(s[i], s[i + 1], 20) : 0);
        }
        EXPECT_EQ(Xs(*t), expected);
        // The first baseline lies the font's ascent below the top of the box.
        EXPECT_EQ(t->GetGlyphs()[0].y, std::floor(t->GetBoxRect().top + m_font.Ascent(20) + 0.5));
    }
    // The pair "AV" has a kerning value in this font, so kerning must move the second glyph.
    EXPECT_LT(m_font.Kern(u'A', u'V', 20), 0);
}

TEST_F(CTextLayoutTest, LetterSpacingAndMixedSizesInOneLine)
{
    auto t = MakeText(u"abc"_qs);
    t->SetCharacterSpacingInRange(0, 3, 50); // half the font size between letters
    t->SetFontSizeInRange(2, 3, 40);
    t->RefreshLayout();
    const std::vector<int> x = Xs(*t);
    ASSERT_EQ(x.size(), 3u);
    const double dLeft = t->GetBoxRect().left;
    const double dA = m_font.Advance(u'a', 20) + 50 * 20 * 20 / 100.0;
    // Between b (20 px) and c (40 px) the kerning runs agree, so the spacing of b's size applies.
    const double dB = m_font.Advance(u'b', 20) + 50 * 20 * 20 / 100.0;
    EXPECT_EQ(x[1], int(std::floor(dLeft + dA + 0.5)));
    EXPECT_EQ(x[2], int(std::floor(dLeft + dA + dB + 0.5)));
    // The line is as high as its largest run.
    EXPECT_EQ(t->GetBoxRect().GetHeight(), std::floor(m_font.Ascent(40) + m_font.Descent(40) + 0.5));
}

TEST_F(CTextLayoutTest, LinesBreakAtTheWidthsGiven)
{
    const std::u16string s = u"aaa bbb ccc";
    const double dFirstTwo = m_font.Width(u"aaa bbb", 20, false);
    const double dFirst = m_font.Width(u"aaa", 20, false);
    const struct
    {
        const char* pszName;
        std::u16string text;
        int nBox;
        std::vector<int> starts;
    } kCases[] = {
        {"two words fit", s, int(dFirstTwo) + 2, {0, 8}},
        {"one word fits", s, int(dFirst) + 2, {0, 4, 8}},
        {"everything fits", s, int(m_font.Width(s, 20, false)) + 2, {0}},
        {"hyphen breaks after itself", u"aaa-bbb", int(m_font.Width(u"aaa-", 20, false)) + 2, {0, 4}},
        {"empty lines", u"a\r\rb", 0, {0, 2, 3}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(QString::fromStdU16String(c.text), false, c.nBox);
        EXPECT_EQ(t->GetLineStarts(), c.starts);
    }
}

TEST_F(CTextLayoutTest, AWordLongerThanTheBoxBreaksBeforeTheFirstLetterThatDoesNotFit)
{
    const std::u16string s = u"abcdefgh";
    const int nBox = int(m_font.Width(u"abc", 20, false)) + 1;
    // Greedy over the font's advances: a letter starts a new line when the line would pass the box.
    std::vector<int> expected = {0};
    double x = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double w = m_font.Advance(s[i], 20);
        if (x > 0 && std::floor(x + w + 0.5) > nBox)
        {
            expected.push_back(int(i));
            x = 0;
        }
        x += w;
    }
    ASSERT_GT(expected.size(), 2u);
    auto t = MakeText(QString::fromStdU16String(s), false, nBox);
    EXPECT_EQ(t->GetLineStarts(), expected);
    // The box keeps its width: every line fits.
    EXPECT_EQ(t->GetBoxRect().GetWidth(), nBox);
}

TEST_F(CTextLayoutTest, LinesAlignInTheBox)
{
    const int nBox = 4000;
    const double dWidth = m_font.Width(u"ab", 20, false);
    const double dLast = m_font.Advance(u'x', 20);
    const struct
    {
        const char* pszName;
        QString text;
        int nAlign;
        double dFirstX; // relative to the box's left
        int nLastGlyph;
        double dLastX;
    } kCases[] = {
        {"left", u"ab"_qs, 0, 0, -1, 0},
        {"centre", u"ab"_qs, 1, (nBox - dWidth) / 2, -1, 0},
        {"right", u"ab"_qs, 2, nBox - dWidth, -1, 0},
        {"full for all lines", u"ab cx"_qs, 4, 0, 4, nBox - dLast},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = std::make_unique<CTextObj>(c.text);
        t->SetFontSizeInRange(0, int(c.text.size()), 20);
        t->SetAutoKernInRange(0, int(c.text.size()), false);
        t->m_bFixedWidth = true;
        t->m_nBoxWidth = nBox;
        t->SetParagraphAlignment(0, 0, c.nAlign);
        t->RefreshLayout();
        const double dLeft = t->GetBoxRect().left;
        EXPECT_NEAR(t->GetGlyphs()[0].x, dLeft + c.dFirstX, 1.0);
        if (c.nLastGlyph >= 0)
        {
            EXPECT_NEAR(t->GetGlyphs()[size_t(c.nLastGlyph)].x, dLeft + c.dLastX, 1.0);
        }
    }
}

// Justified lines spread the free space over the gaps, eight shares after a space and one after each
// other character: the last glyph of a justified line ends at the box's right edge. Alignment 3
// justifies the lines that wrap, 5 every line but the last and 4 every line.
TEST_F(CTextLayoutTest, JustifiedLinesReachTheRightEdge)
{
    // "ab cx ab" does not fit: "ab cx" is the first line, "ab" the second.
    const int nBox = int(m_font.Width(u"ab cx ab", 20, false)) - 20;
    const double dRightOfX = nBox - m_font.Advance(u'x', 20);
    const double dRightOfB = nBox - m_font.Advance(u'b', 20);
    const double dB = m_font.Advance(u'a', 20);
    const struct
    {
        const char* pszName;
        int nAlign;
        double dFirstLineX, dSecondLineB; // glyph 'x' of line 1 and glyph 'b' of line 2, from the box's left
    } kCases[] = {
        {"left", 0, m_font.Width(u"ab c", 20, false), dB},
        {"justify wrapped lines", 3, dRightOfX, dB},
        {"justify all but the last", 5, dRightOfX, dB},
        {"justify all", 4, dRightOfX, dRightOfB},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = std::make_unique<CTextObj>(u"ab cx ab"_qs);
        t->SetFontSizeInRange(0, 8, 20);
        t->SetAutoKernInRange(0, 8, false);
        t->m_bFixedWidth = true;
        t->m_nBoxWidth = nBox;
        t->SetParagraphAlignment(0, 0, c.nAlign);
        t->RefreshLayout();
        ASSERT_EQ(t->GetLineCount(), 2);
        const std::vector<STextGlyph>& g = t->GetGlyphs();
        ASSERT_EQ(g.size(), 8u); // the space before the wrap ends the first line
        const double dLeft = t->GetBoxRect().left;
        EXPECT_EQ(g[4].nLine, 0);
        EXPECT_NEAR(g[4].x, dLeft + c.dFirstLineX, 1.0);
        EXPECT_EQ(g[6].nLine, 1);
        EXPECT_NEAR(g[6].x, dLeft, 1.0);
        EXPECT_NEAR(g[7].x, dLeft + c.dSecondLineB, 1.0);
    }
}

TEST_F(CTextLayoutTest, LinesStackByTheFontsMetrics)
{
    auto t = MakeText(u"a\rb"_qs);
    ASSERT_EQ(t->GetGlyphs().size(), 2u);
    const double dStep = m_font.Descent(20) + m_font.Ascent(20) + m_font.Leading(20);
    EXPECT_NEAR(t->GetGlyphs()[1].y - t->GetGlyphs()[0].y, dStep, 1.0);
    EXPECT_NEAR(t->GetBoxRect().GetHeight(),
                2 * (m_font.Ascent(20) + m_font.Descent(20)) + m_font.Leading(20), 1.0);
}

TEST(CTextFonts, AMissingOrDamagedFontFallsBackWithoutCrashing)
{
    QTemporaryDir dir;
    const QString strBad = dir.filePath(u"broken.ttf"_qs);
    {
        QFile f(strBad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a font at all, only some bytes");
    }
    SetFontFileOverride(u"Broken Face"_qs, strBad);
    CGlyphCache* pCache = CGlyphCache::Find(u"Broken Face"_qs, false, false);
    ASSERT_TRUE(pCache);
    EXPECT_TRUE(pCache->IsUsable()); // drawn with the fallback face's file
    EXPECT_GT(pCache->GetGlyph(U'A').dAdvance, 0);
    auto t = std::make_unique<CTextObj>(u"Ab"_qs);
    t->m_aFontStyles[0].SetFaceName(u"Broken Face"_qs);
    t->RefreshLayout();
    EXPECT_EQ(t->GetGlyphs().size(), 2u);
    SetFontFileOverride(u"Broken Face"_qs, QString());

    CTextObj::ClearFontSubstitutions();
    CTextObj missing(u"Ab"_qs);
    missing.SetFontFaceInRange(0, 2, u"Nowhere Sans"_qs);
    EXPECT_EQ(missing.m_aFontStyles[0].m_strFaceName, u"Arial"_qs);
    EXPECT_EQ(CTextObj::GetFontSubstitutionCount(), 1);
    CTextObj::ClearFontSubstitutions();
}

TEST_F(CTextLayoutTest, RightToLeftFlowRunsFromTheRightWithSwappedKerningPairs)
{
    const std::u16string s = u"VAT";
    auto t = std::make_unique<CTextObj>(QString::fromStdU16String(s));
    t->SetFontSizeInRange(0, 3, 20);
    t->m_nDirection = 2;
    t->RefreshLayout();
    // Visually the pairs read T A and A V, right to left: the kerning of (next, this) applies.
    const double dRight = t->GetBoxRect().right;
    double x = dRight;
    std::vector<int> expected;
    for (size_t i = 0; i < s.size(); ++i)
    {
        x -= m_font.Advance(s[i], 20);
        expected.push_back(int(std::floor(x + 0.5)));
        if (i + 1 < s.size())
        {
            x -= m_font.Kern(s[i + 1], s[i], 20);
        }
    }
    EXPECT_EQ(Xs(*t), expected);
    EXPECT_EQ(t->GetBoxRect().GetWidth(),
              std::floor(m_font.Width(u"TAV", 20, true) + 0.5)); // the same pairs read left to right
}

// ---- One line, and boxes that a line does not fit ----

TEST_F(CTextLayoutTest, AOneLineTextKeepsEveryCharacterOnOneLine)
{
    const QString str = u"ab cd\ref"_qs;
    const struct
    {
        const char* pszName;
        int nType; // 0 static with a narrow box, 1 a dynamic field that keeps three lines
    } kCases[] = {{"static box", 0}, {"field keeping its height", 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(str, false, 300);
        if (c.nType == 1)
        {
            t->SetDynamic();
            t->m_bAutoSizeHeight = false;
            t->SetBoxLines(3, true);
        }
        t->RefreshLayout();
        ASSERT_GT(t->GetLineCount(), 1);
        t->SetSingleLine(true);
        t->RefreshLayout();
        EXPECT_EQ(t->GetLineCount(), 1);
        EXPECT_EQ(t->m_nBoxLines, 1);
        const std::vector<STextGlyph>& g = t->GetGlyphs();
        ASSERT_EQ(g.size(), 7u); // the line break shows nothing
        for (size_t i = 1; i < g.size(); ++i)
        {
            EXPECT_EQ(g[i].y, g[0].y);
            EXPECT_GT(g[i].x, g[i - 1].x);
        }
        if (c.nType == 0)
        {
            // Every letter and the space follow one another at the font's advances.
            const double dWidth = m_font.Width(u"ab cdef", 20, false);
            EXPECT_NEAR(g.back().x - g.front().x, dWidth - m_font.Advance(u'f', 20), 1.0);
            EXPECT_NEAR(t->GetBoxRect().GetHeight(), m_font.Ascent(20) + m_font.Descent(20), 1.0);
        }
    }
}

// A line wider than its box: the first character of a line never leaves it. The box widens to the
// widest line counted without first-line indents; an indent that still pushes its line out gives
// way. While the user drags the box's width the box takes the character in and the indent stays.
TEST_F(CTextLayoutTest, ALineWiderThanItsBoxWidensTheBoxOrNarrowsTheIndent)
{
    const double w = m_font.Advance(u'M', 20);
    auto round = [](double d) { return int(std::floor(d + 0.5)); };
    const struct
    {
        const char* pszName;
        int nBox, nIndent;
        bool bResizing;
        int nExpectedBox, nExpectedIndent;
    } kCases[] = {
        {"a letter wider than the box", 100, 0, false, round(w), 0},
        {"the indent gives way", 1000, 900, false, 1000, 900 - int(std::ceil(900 + w - 1000))},
        {"resizing widens the box", 1000, 900, true, round(900 + w), 900},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(u"MM"_qs, false, c.nBox);
        t->m_aParagraphIndents[0] = c.nIndent;
        t->SetResizingBox(c.bResizing);
        t->RefreshLayout();
        EXPECT_EQ(t->m_nBoxWidth, c.nExpectedBox);
        EXPECT_EQ(t->m_aParagraphIndents[0], c.nExpectedIndent);
        EXPECT_EQ(t->GetLineStarts(), (std::vector<int>{0, 1}));
        EXPECT_EQ(t->GetBoxRect().GetWidth(), c.nExpectedBox);
        // The first letter stands after the indent, inside the box.
        const STextGlyph& first = t->GetGlyphs()[0];
        EXPECT_NEAR(first.x, t->GetBoxRect().left + c.nExpectedIndent, 1.0);
        EXPECT_LE(first.x + w, t->GetBoxRect().right + 1);
    }
}

// ---- Vertical flows ----

// Columns run top to bottom, the first at the box's right edge (direction 1) or at its left edge
// (direction 3); each glyph is turned a quarter clockwise, its ascent towards the right, and steps
// down the column by its advance.
TEST_F(CTextLayoutTest, VerticalFlowsStackColumnsFromTheRightOrTheLeft)
{
    const double a = m_font.Ascent(20), d = m_font.Descent(20), lead = m_font.Leading(20);
    for (int nDirection : {1, 3})
    {
        SCOPED_TRACE(nDirection);
        auto t = std::make_unique<CTextObj>(u"AB\rC"_qs);
        t->SetFontSizeInRange(0, 4, 20);
        t->SetAutoKernInRange(0, 4, false);
        t->m_nDirection = nDirection;
        t->RefreshLayout();
        const CDoubleRect& box = t->GetBoxRect();
        // The box: as wide as the two lines are deep, as tall as the longer column.
        EXPECT_NEAR(box.GetWidth(), 2 * (a + d) + lead, 1.0);
        EXPECT_NEAR(box.GetHeight(), m_font.Advance(u'A', 20) + m_font.Advance(u'B', 20), 1.0);
        const std::vector<STextGlyph>& g = t->GetGlyphs();
        ASSERT_EQ(g.size(), 3u);
        const double x0 = nDirection == 1 ? box.right - a : box.left + d;
        const double x1 = nDirection == 1 ? x0 - d - (a + lead) : x0 + a + d;
        EXPECT_NEAR(g[0].x, x0, 1.0);
        EXPECT_NEAR(g[1].x, x0, 1.0);
        EXPECT_NEAR(g[2].x, x1, 1.0);
        EXPECT_NEAR(g[0].y, box.top, 1.0);
        EXPECT_NEAR(g[1].y, box.top + m_font.Advance(u'A', 20), 1.0);
        EXPECT_NEAR(g[2].y, box.top, 1.0);
        // Each turned glyph: its ink box is the file's turned, and it lies inside the box.
        const FT_BBox ink = m_font.InkBox(u'A');
        const CDoubleRect& b = g[0].pGlyph->bounds;
        EXPECT_NEAR(b.left, m_font.EmUnits(double(ink.yMin)), 0.01);
        EXPECT_NEAR(b.top, m_font.EmUnits(double(ink.xMin)), 0.01);
        EXPECT_NEAR(b.right, m_font.EmUnits(double(ink.yMax)), 0.01);
        EXPECT_NEAR(b.bottom, m_font.EmUnits(double(ink.xMax)), 0.01);
        for (const STextGlyph& glyph : g)
        {
            const CDoubleRect r = glyph.pGlyph->bounds * glyph.dEmScale;
            EXPECT_GE(glyph.x + r.left, box.left - 1);
            EXPECT_LE(glyph.x + r.right, box.right + 1);
            EXPECT_GE(glyph.y + r.top, box.top - 1);
            EXPECT_LE(glyph.y + r.bottom, box.bottom + 1);
        }
        // Lines' edges lie across the flow; characters' extents along it.
        const auto& edges = t->GetLineEdges();
        ASSERT_EQ(edges.size(), 2u);
        EXPECT_NEAR(edges[0].first, x0 - d, 1.0);
        EXPECT_NEAR(edges[0].second, x0 + a, 1.0);
        EXPECT_NEAR(t->GetCharExtents()[1].first, g[1].y, 1.0);
    }
}

// A vertical box text wraps its columns at the box width, measured down the column.
TEST_F(CTextLayoutTest, AVerticalBoxWrapsItsColumnsAtTheBoxWidth)
{
    auto t = MakeText(u"aaa bbb"_qs, false, int(m_font.Width(u"aaa bb", 20, false)) - 1);
    t->m_nDirection = 1;
    t->RefreshLayout();
    EXPECT_EQ(t->GetLineStarts(), (std::vector<int>{0, 4}));
    EXPECT_EQ(t->GetBoxRect().GetHeight(), t->m_nBoxWidth);
    const std::vector<STextGlyph>& g = t->GetGlyphs();
    EXPECT_GT(g[0].x, g[4].x); // the second column stands left of the first
    EXPECT_NEAR(g[4].y, t->GetBoxRect().top, 1.0);
}

// A field breaks its lines as the player of the movie's version does. Field advances are whole twips
// (the font's advance at the size, truncated). The width of a line counts its trailing spaces below
// SWF 8 and not from SWF 8 on; at a wrap, SWF 5 keeps the white space that overflowed, SWF 6 and 7 drop
// one character of it and SWF 8 all of it; a space that overflows in SWF 5 sends its whole word on.
TEST_F(CTextLayoutTest, FieldsBreakTheirLinesAsThePlayerOfTheMoviesVersion)
{
    auto w = [&](const std::u16string& s)
    {
        double d = 0;
        for (const char16_t c : s)
        {
            d += std::trunc(m_font.Advance(c, 20));
        }
        return d;
    };
    const double a = w(u"a"), sp = w(u" ");
    const struct
    {
        const char* pszName;
        std::u16string text;
        double dBox;
        std::vector<int> starts5, starts6, starts8; // SWF 5, SWF 6 and 7, SWF 8
        double dWidth5, dWidth6, dWidth8;           // the first line's width
    } kCases[] = {
        // The second word does not fit: the line ends after the space, which counts below SWF 8.
        {"a word after a space",
         u"aa bb",
         w(u"aa b") - 1,
         {0, 3},
         {0, 3},
         {0, 3},
         2 * a + sp,
         2 * a + sp,
         2 * a},
        // The space itself overflows and no earlier chance exists.
        {"an overflowing space", u"aa b", 2 * a + sp - 1, {0, 2}, {0, 3}, {0, 3}, 2 * a, 2 * a, 2 * a},
        {"two overflowing spaces", u"aa  b", 2 * a + sp - 1, {0, 2}, {0, 3}, {0, 4}, 2 * a, 2 * a, 2 * a},
        // A space overflows after an earlier chance: SWF 5 ends the line at that chance; later
        // players end it before the space, as wide as the box below SWF 8.
        {"a space overflows after a chance",
         u"aa bbb c",
         w(u"aa bbb") + 1,
         {0, 3},
         {0, 7},
         {0, 7},
         2 * a + sp,
         w(u"aa bbb") + 1,
         w(u"aa bbb")},
    };
    for (const int nVersion : {5, 6, 7, 8})
    {
        for (const auto& c : kCases)
        {
            SCOPED_TRACE(std::string(c.pszName) + " in SWF " + std::to_string(nVersion));
            bztest_graphic::SMovie movie;
            movie.doc.EditSettings().m_nSwfVersion = nVersion;
            const QString str = QString::fromStdU16String(c.text);
            auto* t = new CTextObj(str, movie.pScene);
            movie.pScene->AddChildTail(t);
            t->SetDynamic();
            t->SetFontSizeInRange(0, int(str.size()), 20);
            t->m_nBoxWidth = int(c.dBox);
            t->RefreshLayout();
            ASSERT_EQ(t->m_nBoxWidth, int(c.dBox)); // no line is wider than the box
            const auto& starts = nVersion == 5 ? c.starts5 : nVersion < 8 ? c.starts6 : c.starts8;
            EXPECT_EQ(t->GetLineStarts(), starts);
            const double dWidth = nVersion == 5 ? c.dWidth5 : nVersion < 8 ? c.dWidth6 : c.dWidth8;
            ASSERT_FALSE(t->GetLineWidths().empty());
            EXPECT_DOUBLE_EQ(t->GetLineWidths()[0], dWidth);
        }
    }

    // Right-aligned, a line that ends in a space stands a space further left below SWF 8.
    double aFirstX[2] = {0, 0};
    for (const int k : {0, 1})
    {
        bztest_graphic::SMovie movie;
        movie.doc.EditSettings().m_nSwfVersion = k == 0 ? 7 : 8;
        auto* t = new CTextObj(u"aa bb"_qs, movie.pScene);
        movie.pScene->AddChildTail(t);
        t->SetDynamic();
        t->SetFontSizeInRange(0, 5, 20);
        t->SetParagraphAlignment(0, 5, 2);
        t->m_nBoxWidth = int(w(u"aa b") - 1);
        t->RefreshLayout();
        aFirstX[k] = t->GetGlyphs().front().x;
    }
    EXPECT_NEAR(aFirstX[1] - aFirstX[0], sp, 1.0);
}

// Device text is measured as the screen draws it: at the display's scale (the view's zoom times the
// placement's scale) the size becomes whole pixels, every letter takes the hinted font's advance at
// that size, and the advance is taken back to the text's own scale. A change of zoom lays the text out
// again.
TEST_F(CTextLayoutTest, DeviceTextMeasuresItsLettersAtTheDisplayScale)
{
    const std::u16string s = u"Wavy text";
    QString strFile, strFamily;
    int nIndex = 0;
    ASSERT_TRUE(FindFontFile(u"Liberation Sans"_qs, false, false, &strFile, &nIndex, &strFamily));
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, strFile.toLocal8Bit().constData(), nIndex, &face), 0);
    auto hinted = [&](char16_t c, int nPixels)
    {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(nPixels));
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
        return std::floor(face->glyph->advance.x / 64.0 + 0.5);
    };

    double dZoom = 1;
    CTextObj::SetViewZoomSource([&](const CTextObj&) { return dZoom; });
    const QString str = QString::fromStdU16String(s);
    auto t = std::make_unique<CTextObj>(str);
    t->SetFontSizeInRange(0, int(str.size()), 13);
    t->SetUseDeviceFont(true);
    t->m_bFixedWidth = true; // a box wide enough for one line at every zoom
    t->m_nBoxWidth = 6000;
    std::vector<double> aWidths;
    for (const double dCase : {1.0, 2.0, 1.5})
    {
        SCOPED_TRACE(dCase);
        dZoom = dCase;
        t->UpdateLayout(); // the zoom alone lays it out again
        const int nPixels = int(std::floor(13 * dCase * 20 + 0.5)) / 20;
        EXPECT_EQ(t->GetDeviceFontPixelSize(), nPixels);
        const std::vector<STextGlyph>& g = t->GetGlyphs();
        ASSERT_EQ(g.size(), s.size());
        double x = g[0].x;
        for (size_t i = 1; i < s.size(); ++i)
        {
            x += hinted(s[i - 1], nPixels) * 20 / dCase;
            EXPECT_NEAR(g[i].x, x, 1.0) << "letter " << i;
        }
        aWidths.push_back(t->GetLineWidths()[0]);
    }
    // The screen's rounding shows: the line is not as wide at every zoom.
    EXPECT_NE(aWidths[0], aWidths[1]);

    // The scale of the placement counts as the zoom does.
    dZoom = 1;
    CMatrix3 m;
    m.SetScales(2, 2);
    t->SetMatrix(m);
    t->UpdateLayout();
    EXPECT_EQ(t->GetDeviceFontPixelSize(), 26);

    // Drawing at another zoom never moves a text: its placement belongs to the document.
    auto u = std::make_unique<CTextObj>(str);
    u->SetFontSizeInRange(0, int(str.size()), 13);
    u->SetUseDeviceFont(true);
    u->UpdateLayout();
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(1000, 1000));
    u->SetMatrix(at);
    for (const double dCase : {2.0, 1.5, 1.0})
    {
        dZoom = dCase;
        u->UpdateLayout();
        EXPECT_EQ(u->GetMatrix().GetTranslation(), CDoublePoint(1000, 1000));
    }
    CTextObj::SetViewZoomSource(nullptr);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// Device text lines are as tall as the screen's text metrics in whole pixels: each line's ascent and
// descent at the measuring size (the size at the display's scale), taken back to the text's scale;
// lines step by that height, the leading at the text's own size and the line spacing; the box holds
// the lines at the text's own size.
TEST_F(CTextLayoutTest, DeviceTextLinesTakeTheScreensWholePixelMetrics)
{
    double dZoom = 1;
    CTextObj::SetViewZoomSource([&](const CTextObj&) { return dZoom; });
    const struct
    {
        int nSize;
        double dZoom, dSpacing;
    } kCases[] = {
        {13, 1.0, 0}, {20, 1.0, 0}, {11, 1.0, 0},   {36, 1.0, 25},
        {13, 1.5, 0}, {13, 2.0, 0}, {20, 0.75, 10}, {11, 3.0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.nSize << " px at zoom " << c.dZoom << ", spacing " << c.dSpacing);
        dZoom = c.dZoom;
        const QString str = u"One\rTwo lines\rThree"_qs;
        auto t = std::make_unique<CTextObj>(str);
        t->SetFontSizeInRange(0, int(str.size()), c.nSize);
        t->SetParagraphLineSpacing(0, int(str.size()), c.dSpacing);
        t->SetUseDeviceFont(true);
        t->RefreshLayout();
        const int nPixels = int(std::floor(c.nSize * c.dZoom * 20 + 0.5)) / 20;
        ASSERT_EQ(t->GetDeviceFontPixelSize(), nPixels);
        const auto at = m_font.PixelLines(nPixels);
        const auto own = m_font.PixelLines(c.nSize);
        const auto& edges = t->GetLineEdges();
        ASSERT_EQ(edges.size(), 3u);
        const double dLine = (at.nAscent + at.nDescent) * 20 / c.dZoom;
        const double dPitch = dLine + own.nLeading * 20 + c.nSize * c.dSpacing * 20 / 100;
        for (size_t l = 0; l < edges.size(); ++l)
        {
            EXPECT_NEAR(edges[l].second - edges[l].first, dLine, 1e-6) << "line " << l;
            if (l > 0)
            {
                EXPECT_NEAR(edges[l].first - edges[l - 1].first, dPitch, 1e-6) << "line " << l;
            }
        }
        // The first baseline stands the ascent below the top of the lines, inside the 2-pixel gutter.
        const CDoubleRect box = t->GetBoxRect();
        EXPECT_NEAR(edges[0].first, box.top + 40, 1e-6);
        ASSERT_FALSE(t->GetGlyphs().empty());
        EXPECT_NEAR(t->GetGlyphs()[0].y, box.top + 40 + at.nAscent * 20 / c.dZoom, 0.5);
        // Three lines at the text's own size, whatever the zoom.
        const int nHeight = int(std::floor((3 * (own.nAscent + own.nDescent) + 2 * own.nLeading) * 20 +
                                           2 * c.nSize * c.dSpacing * 20 / 100 + 0.5));
        EXPECT_EQ(t->HeightForLines(3), nHeight + 80);
        EXPECT_NEAR(box.GetHeight(), nHeight + 80, 1e-6);
        EXPECT_EQ(t->LinesForHeight(nHeight + 80), 3);
    }
    CTextObj::SetViewZoomSource(nullptr);
}
