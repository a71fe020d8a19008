// Layout against the font's own numbers: every expected position is computed here from advances,
// kerning pairs and metrics read from the font file through FreeType, not from the layout code.
#include <cmath>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "TestSupport.h"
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
            m_face = nullptr;
    }
    ~CFontFile()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_lib)
            FT_Done_FreeType(m_lib);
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
    // The width of a run of characters of one size, with or without pair kerning.
    double Width(const std::u16string& s, int nSize, bool bKern) const
    {
        double w = 0;
        for (size_t i = 0; i < s.size(); ++i)
        {
            w += Advance(s[i], nSize);
            if (bKern && i + 1 < s.size())
                w += Kern(s[i], s[i + 1], nSize);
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
        a.push_back(int(g.x));
    return a;
}

class CTextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_font.IsOpen())
            GTEST_SKIP() << "Liberation Sans is not installed";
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
            EXPECT_NEAR(t->GetGlyphs()[size_t(c.nLastGlyph)].x, dLeft + c.dLastX, 1.0);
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
            x -= m_font.Kern(s[i + 1], s[i], 20);
    }
    EXPECT_EQ(Xs(*t), expected);
    EXPECT_EQ(t->GetBoxRect().GetWidth(),
              std::floor(m_font.Width(u"TAV", 20, true) + 0.5)); // the same pairs read left to right
}
