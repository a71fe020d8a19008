// Shaped layout against HarfBuzz itself: every expected glyph and position is shaped here from the
// font file by HarfBuzz (and FreeType for the glyph indexes of single characters), not by the layout.
#include "text/TextShaping.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <hb.h>

#include "TestSupport.h"
#include "text/GlyphCache.h"
#include "text/ObjectTreeHelpers.h"
#include "text/TextBreak.h"
#include "text/TextObj.h"

namespace
{
// DejaVu Sans holds Arabic and Hebrew with their shaping tables.
const QString kFace = u"DejaVu Sans"_qs;

struct SHbGlyph
{
    unsigned nIndex = 0;
    unsigned nCluster = 0;
    double x = 0, y = 0; // twips from the run's left edge, y down
};

// The same string shaped by HarfBuzz from the face's file at a size in pixels, in display order.
class CHarfBuzzFont
{
public:
    CHarfBuzzFont()
    {
        QString strFile, strFamily;
        int nIndex = 0;
        if (!FindFontFile(kFace, false, false, &strFile, &nIndex, &strFamily) ||
            strFamily.compare(kFace, Qt::CaseInsensitive) != 0)
        {
            return;
        }
        hb_blob_t* pBlob = hb_blob_create_from_file(strFile.toLocal8Bit().constData());
        hb_face_t* pFace = hb_face_create(pBlob, unsigned(nIndex));
        hb_blob_destroy(pBlob);
        m_nUnits = hb_face_get_upem(pFace);
        m_pFont = hb_font_create(pFace);
        hb_face_destroy(pFace);
        if (hb_face_get_glyph_count(hb_font_get_face(m_pFont)) == 0)
        {
            hb_font_destroy(m_pFont);
            m_pFont = nullptr;
        }
    }
    ~CHarfBuzzFont()
    {
        if (m_pFont)
        {
            hb_font_destroy(m_pFont);
        }
    }
    bool IsOpen() const { return m_pFont != nullptr; }

    // Without bKern the font's pair kerning is left out, as the layout leaves it out of text that
    // needs no shaping when auto-kerning is off.
    std::vector<SHbGlyph> Shape(const std::u16string& s, int nStart, int nLength, int nSize,
                                bool bKern = true) const
    {
        hb_buffer_t* pBuffer = hb_buffer_create();
        hb_buffer_add_utf16(pBuffer, reinterpret_cast<const uint16_t*>(s.data()), int(s.size()),
                            unsigned(nStart), nLength);
        hb_buffer_guess_segment_properties(pBuffer);
        hb_feature_t noKern{};
        hb_feature_from_string("-kern", -1, &noKern);
        hb_shape(m_pFont, pBuffer, bKern ? nullptr : &noKern, bKern ? 0 : 1);
        unsigned n = 0;
        const hb_glyph_info_t* pInfo = hb_buffer_get_glyph_infos(pBuffer, &n);
        const hb_glyph_position_t* pPos = hb_buffer_get_glyph_positions(pBuffer, nullptr);
        const double dScale = nSize * 20.0 / m_nUnits;
        std::vector<SHbGlyph> out;
        double dPen = 0;
        for (unsigned g = 0; g < n; ++g)
        {
            out.push_back({pInfo[g].codepoint, pInfo[g].cluster, (dPen + pPos[g].x_offset) * dScale,
                           -pPos[g].y_offset * dScale});
            dPen += pPos[g].x_advance;
        }
        m_dLastWidth = dPen * dScale;
        hb_buffer_destroy(pBuffer);
        return out;
    }
    // The advance of one character alone at 20 pixels (twips).
    double Advance(char16_t c) const
    {
        Shape(std::u16string(1, c), 0, 1, 20);
        return m_dLastWidth;
    }
    // The advance of the last string shaped (twips).
    double LastWidth() const { return m_dLastWidth; }
    unsigned IndexOf(char16_t c) const
    {
        hb_codepoint_t g = 0;
        hb_font_get_nominal_glyph(m_pFont, c, &g);
        return g;
    }

private:
    hb_font_t* m_pFont = nullptr;
    unsigned m_nUnits = 1;
    mutable double m_dLastWidth = 0;
};

long Round(double d)
{
    return long(std::floor(d + 0.5));
}

std::unique_ptr<CTextObj> MakeText(const std::u16string& s, int nSize = 20)
{
    auto p = std::make_unique<CTextObj>(QString::fromStdU16String(s));
    p->SetFontFaceInRange(0, int(s.size()), kFace);
    p->SetFontSizeInRange(0, int(s.size()), nSize);
    p->SetAutoKernInRange(0, int(s.size()), false);
    p->RefreshLayout();
    return p;
}

class CTextShapingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_font.IsOpen())
        {
            GTEST_SKIP() << "DejaVu Sans is not installed";
        }
    }
    CHarfBuzzFont m_font;
};
} // namespace

// Whole strings of one script: the layout shows exactly HarfBuzz's glyphs at HarfBuzz's positions.
TEST_F(CTextShapingTest, ShapedTextShowsHarfBuzzGlyphsAtItsPositions)
{
    const struct
    {
        const char* pszName;
        std::u16string text;
    } kCases[] = {
        // Joining forms and the lam-alef ligature: fewer glyphs than characters, none of them the
        // characters' own glyphs.
        {"Arabic with a ligature", u"\u0633\u0644\u0627\u0645"},
        // Right to left without joining: the first character stands at the right.
        {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD"},
        // A combining mark placed on its base by the font's mark table.
        {"Latin with a combining mark", u"q\u0301x"},
        // A character beyond U+FFFF (two units) is the font's one glyph, not two missing ones.
        {"a character beyond U+FFFF", u"a\U0001F600b"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::vector<SHbGlyph> expected = m_font.Shape(c.text, 0, int(c.text.size()), 20);
        auto t = MakeText(c.text);
        const std::vector<STextGlyph>& glyphs = t->GetGlyphs();
        ASSERT_EQ(glyphs.size(), expected.size());
        const double dLeft = t->GetBoxRect().left;
        EXPECT_EQ(t->GetBoxRect().GetWidth(), Round(m_font.LastWidth()));
        for (size_t g = 0; g < glyphs.size(); ++g)
        {
            SCOPED_TRACE(g);
            EXPECT_EQ(glyphs[g].pGlyph->nIndex, expected[g].nIndex);
            EXPECT_EQ(glyphs[g].nChar, int(expected[g].nCluster));
            EXPECT_EQ(glyphs[g].x, Round(dLeft + expected[g].x));
            EXPECT_EQ(glyphs[g].y - glyphs[0].y, Round(glyphs[0].y + expected[g].y) - glyphs[0].y);
        }
    }
    // The Arabic case really is shaped: the lam-alef pair becomes one glyph that is neither letter's.
    const auto arabic = m_font.Shape(u"\u0633\u0644\u0627\u0645", 0, 4, 20);
    EXPECT_LT(arabic.size(), 4u);
    for (const SHbGlyph& g : arabic)
    {
        EXPECT_NE(g.nIndex, m_font.IndexOf(u'\u0644'));
    }
}

// A right-to-left word inside left-to-right text is reversed in place; the text around it keeps its
// order, and the caret treats its characters as right to left.
TEST_F(CTextShapingTest, RightToLeftRunInsideLeftToRightText)
{
    const std::u16string s = u"ab \u05E9\u05DC\u05D5\u05DD cd";
    auto t = MakeText(s);
    const auto& ext = t->GetCharExtents();
    const double dLeft = t->GetBoxRect().left;
    // Display order: "ab ", the Hebrew word shaped right to left, " cd".
    const double dAb = m_font.Advance(u'a') + m_font.Advance(u'b') + m_font.Advance(u' ');
    const auto hebrew = m_font.Shape(s, 3, 4, 20);
    const double dHebrew = m_font.LastWidth();
    ASSERT_EQ(hebrew.size(), 4u);
    for (const SHbGlyph& g : hebrew)
    {
        SCOPED_TRACE(g.nCluster);
        EXPECT_EQ(Round(ext[g.nCluster].first), Round(dLeft + dAb + g.x));
    }
    // The first Hebrew letter is the rightmost of its word; "c" follows the whole word.
    EXPECT_GT(ext[3].first, ext[6].first);
    EXPECT_EQ(Round(ext[8].first), Round(dLeft + dAb + dHebrew + m_font.Advance(u' ')));
    for (int i = 0; i < int(s.size()); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(t->IsRightToLeftChar(i), i >= 3 && i <= 6);
    }
}

TEST(CTextShapingLevels, NumbersAndNeutralsInsideRightToLeftText)
{
    const struct
    {
        const char* pszName;
        std::u16string text;
        std::vector<uint8_t> levels;
        std::vector<int> order;
    } kCases[] = {
        {"Latin only", u"ab c", {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"Hebrew word", u"\u05D0\u05D1", {1, 1}, {1, 0}},
        {"space between Hebrew words", u"\u05D0 \u05D1", {1, 1, 1}, {2, 1, 0}},
        {"space between Latin and Hebrew", u"a \u05D0", {0, 0, 1}, {0, 1, 2}},
        {"number inside Hebrew keeps its order", u"\u05D0 12 \u05D1", {1, 1, 2, 2, 1, 1}, {5, 4, 2, 3, 1, 0}},
        {"number after Latin", u"a 12", {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"trailing space stays at the end", u"\u05D0\u05D1 ", {1, 1, 0}, {1, 0, 2}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<uint8_t> levels;
        ComputeBidiLevels(c.text.data(), int(c.text.size()), levels);
        EXPECT_EQ(levels, c.levels);
        std::vector<int> order;
        ComputeVisualOrder(c.text.data(), levels.data(), 0, int(c.text.size()), order);
        EXPECT_EQ(order, c.order);
    }
}

// Fields drawn with embedded fonts show one glyph per character, as the players draw them; text in
// scripts without shaping never reaches the shaper.
TEST_F(CTextShapingTest, EmbeddedFieldsAndSimpleScriptsKeepOneGlyphPerCharacter)
{
    const std::u16string arabic = u"\u0633\u0644\u0627\u0645";
    auto field = MakeText(arabic);
    field->SetDynamic();
    field->RefreshLayout();
    ASSERT_EQ(field->GetGlyphs().size(), arabic.size());
    for (size_t i = 0; i < arabic.size(); ++i)
    {
        EXPECT_EQ(field->GetGlyphs()[i].nChar, int(i));
        EXPECT_EQ(field->GetGlyphs()[i].pGlyph->nKey, arabic[i]);
    }
    EXPECT_FALSE(NeedsShaping(u'a'));
    EXPECT_FALSE(NeedsShaping(u'\u00E9'));
    EXPECT_FALSE(NeedsShaping(u'\u4E2D'));
    EXPECT_TRUE(NeedsShaping(u'\u0301'));
    EXPECT_TRUE(NeedsShaping(u'\u05D0'));
    EXPECT_TRUE(NeedsShaping(u'\u0915'));
    EXPECT_TRUE(NeedsShaping(u'\xD83D'));
    EXPECT_TRUE(NeedsShaping(u'\xDE00'));
}

// Breaking into letters keeps a base with its mark as one letter, and every glyph stays where it was.
TEST_F(CTextShapingTest, BreakingIntoLettersKeepsClustersAndPlaces)
{
    auto t = MakeText(u"q\u0301x");
    std::vector<STextGlyph> before = t->GetGlyphs();
    ASSERT_EQ(before.size(), m_font.Shape(u"q\u0301x", 0, 3, 20).size());
    CSymbolObj group;
    std::vector<CTextObj*> letters;
    ASSERT_TRUE(BreakTextIntoLetters(group, t.get(), &letters));
    std::vector<std::unique_ptr<CTextObj>> owned(letters.begin(), letters.end());
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0]->GetText(), QString::fromStdU16String(u"q\u0301"));
    EXPECT_EQ(owned[1]->GetText(), u"x"_qs);
    size_t g = 0;
    for (const auto& pLetter : owned)
    {
        pLetter->UpdateLayout();
        for (const STextGlyph& own : pLetter->GetGlyphs())
        {
            SCOPED_TRACE(g);
            ASSERT_LT(g, before.size());
            const CDoublePoint at = pLetter->GetLocalMatrix().TransformPoint(CDoublePoint(own.x, own.y));
            const CDoublePoint was =
                t->GetLocalMatrix().TransformPoint(CDoublePoint(before[g].x, before[g].y));
            EXPECT_EQ(own.pGlyph->nIndex, before[g].pGlyph->nIndex);
            EXPECT_NEAR(at.x, was.x, 1);
            EXPECT_NEAR(at.y, was.y, 1);
            ++g;
        }
    }
    EXPECT_EQ(g, before.size());
}

// The letters a layout makes: one per glyph of every cluster, in display order, each with its
// cluster's characters, its character index, its glyph, its run and its position. The glyphs and
// pen positions expected are HarfBuzz's, shaping each piece of a line from the font file.
TEST_F(CTextShapingTest, LayoutMakesOneLetterPerGlyphInDisplayOrder)
{
    struct SPiece
    {
        int nStart, nLength, nSize, nLine;
    };
    const struct
    {
        const char* pszName;
        std::u16string text;
        std::vector<SPiece> pieces; // each line's runs from left to right
        bool bShaped;               // shaped text carries the font's kerning; plain text has none here
        std::vector<std::u16string> letters;
        std::vector<int> indexes;
    } kCases[] = {
        {"one run", u"Hi!", {{0, 3, 20, 0}}, false, {u"H", u"i", u"!"}, {0, 1, 2}},
        {"two runs of two sizes",
         u"abCD",
         {{0, 2, 20, 0}, {2, 2, 30, 0}},
         false,
         {u"a", u"b", u"C", u"D"},
         {0, 1, 2, 3}},
        {"a line break",
         u"ab\rcd",
         {{0, 2, 20, 0}, {3, 2, 20, 1}},
         false,
         {u"a", u"b", u"c", u"d"},
         {0, 1, 3, 4}},
        {"a ligature of two characters",
         u"\u0633\u0644\u0627\u0645",
         {{0, 4, 20, 0}},
         true,
         {u"\u0645", u"\u0644\u0627", u"\u0633"},
         {3, 1, 0}},
        {"a base with its mark",
         u"q\u0301x",
         {{0, 3, 20, 0}},
         true,
         {u"q\u0301", u"q\u0301", u"x"},
         {0, 0, 2}},
        {"right to left",
         u"\u05E9\u05DC\u05D5\u05DD",
         {{0, 4, 20, 0}},
         true,
         {u"\u05DD", u"\u05D5", u"\u05DC", u"\u05E9"},
         {3, 2, 1, 0}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        auto t = MakeText(c.text);
        for (const SPiece& piece : c.pieces)
        {
            if (piece.nSize != 20)
            {
                t->SetFontSizeInRange(piece.nStart, piece.nStart + piece.nLength, piece.nSize);
            }
        }
        t->RefreshLayout();
        // The expected letters: HarfBuzz's glyphs of each piece, the pen running on along a line.
        struct SExpected
        {
            SHbGlyph glyph;
            int nSize, nLine;
        };
        std::vector<SExpected> expected;
        double dPen = 0;
        int nLine = 0;
        for (const SPiece& piece : c.pieces)
        {
            if (piece.nLine != nLine)
            {
                dPen = 0;
            }
            nLine = piece.nLine;
            for (SHbGlyph g : m_font.Shape(c.text, piece.nStart, piece.nLength, piece.nSize, c.bShaped))
            {
                g.x += dPen;
                expected.push_back({g, piece.nSize, piece.nLine});
            }
            dPen += m_font.LastWidth();
        }
        // The letters with a glyph; the only one without is the paragraph break.
        std::vector<const CCharObj*> letters;
        std::vector<int> aAt;
        for (size_t k = 0; k < t->GetLetters().size(); ++k)
        {
            const CCharObj* p = t->GetLetters()[k];
            if (p->GetGlyph())
            {
                letters.push_back(p);
                aAt.push_back(int(k));
            }
            else
            {
                EXPECT_TRUE(p->IsCarriageReturn());
            }
        }
        ASSERT_EQ(letters.size(), c.letters.size());
        ASSERT_EQ(expected.size(), c.letters.size());
        EXPECT_EQ(t->GetChildCount(), 0); // the letters are no document children
        const double dLeft = t->GetBoxRect().left;
        std::vector<int> aLineY;
        for (size_t k = 0; k < letters.size(); ++k)
        {
            SCOPED_TRACE(k);
            const CCharObj* pLetter = letters[k];
            const STextGlyph* pGlyph = CTextObj::GetLetterGlyph(pLetter);
            ASSERT_NE(pGlyph, nullptr);
            EXPECT_EQ(pLetter->GetName(), QString::fromStdU16String(c.letters[k]));
            EXPECT_EQ(pLetter->GetLetterIndex(), c.indexes[k]);
            EXPECT_EQ(pLetter->GetLetterIndex(), int(expected[k].glyph.nCluster));
            EXPECT_EQ(pLetter->GetParent(), t.get());
            EXPECT_EQ(GetChildByIndex(t.get(), aAt[k]), pLetter);
            EXPECT_EQ(pGlyph->pGlyph->nIndex, expected[k].glyph.nIndex);
            EXPECT_EQ(t->m_aFontStyles[size_t(pLetter->GetFontStyleIndex())].m_nSize, expected[k].nSize);
            const CDoublePoint at = pLetter->GetGlyphPosition();
            EXPECT_NEAR(at.x, dLeft + expected[k].glyph.x, 1.0);
            // One baseline per line, each line below the one before.
            const size_t l = size_t(expected[k].nLine);
            if (aLineY.size() <= l)
            {
                if (l > 0)
                {
                    EXPECT_GT(int(at.y), aLineY.back());
                }
                aLineY.push_back(int(at.y));
            }
            EXPECT_NEAR(at.y, aLineY[l] + expected[k].glyph.y, 1.0);
        }
        EXPECT_EQ(GetChildByIndex(t.get(), int(t->GetLetters().size())), nullptr);
        EXPECT_EQ(GetChildByIndex(t.get(), -1), nullptr);
    }
}
