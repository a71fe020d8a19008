// Font linking against the font files themselves: whether a face has a character, and the index and
// advance of the glyph another face lends, are read here through FreeType, not from the glyph cache.
#include <memory>
#include <string>

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include "TestSupport.h"
#include "text/GlyphCache.h"

namespace
{
// One installed face opened directly.
class CFaceFile
{
public:
    explicit CFaceFile(const QString& strFace)
    {
        QString strFile, strFamily;
        int nIndex = 0;
        if (FT_Init_FreeType(&m_lib) != 0 ||
            !FindFontFile(strFace, false, false, &strFile, &nIndex, &strFamily) ||
            strFamily.compare(strFace, Qt::CaseInsensitive) != 0 ||
            FT_New_Face(m_lib, strFile.toLocal8Bit().constData(), nIndex, &m_face) != 0)
        {
            m_face = nullptr;
        }
    }
    ~CFaceFile()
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
    CFaceFile(const CFaceFile&) = delete;
    CFaceFile& operator=(const CFaceFile&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    unsigned IndexOf(char32_t c) const { return FT_Get_Char_Index(m_face, FT_ULong(c)); }
    // The advance of a glyph index in the em-1024 square.
    double Advance(unsigned nIndex) const
    {
        FT_Load_Glyph(m_face, nIndex, FT_LOAD_NO_SCALE);
        return m_face->glyph->metrics.horiAdvance * 1024.0 / m_face->units_per_EM;
    }

private:
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
};

constexpr char32_t kSnowman = 0x2603;   // in DejaVu Sans, not in the Liberation faces
constexpr char32_t kThaiKoKai = 0x0E01; // in neither family
} // namespace

TEST(FontLinking, ACharacterTheFaceLacksTakesTheGlyphOfAFaceThatHasIt)
{
    struct SCase
    {
        const char* name;
        const char16_t* face;
        char32_t c;
        bool bLinked;  // another face lends the glyph
        bool bMissing; // no face has it: the face's own missing-glyph box
    };
    const SCase aCases[] = {
        {"snowman in Liberation Sans", u"Liberation Sans", kSnowman, true, false},
        {"snowman in Liberation Serif", u"Liberation Serif", kSnowman, true, false},
        {"a letter the face has", u"Liberation Sans", U'A', false, false},
        {"a character no installed face has", u"Liberation Sans", kThaiKoKai, false, true},
        {"a control character is never linked", u"Liberation Sans", 0x01, false, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.name);
        const QString strFace = QString::fromUtf16(c.face);
        CFaceFile own(strFace);
        if (!own.IsOpen())
        {
            GTEST_SKIP() << "the Liberation fonts are not installed";
        }
        CGlyphCache* pCache = CGlyphCache::Find(strFace, false, false);
        const CGlyphCore& glyph = pCache->GetGlyph(c.c);
        if (c.bMissing)
        {
            EXPECT_EQ(glyph.nIndex, 0u);
            EXPECT_DOUBLE_EQ(glyph.dAdvance, own.Advance(0));
            continue;
        }
        if (!c.bLinked)
        {
            ASSERT_NE(own.IndexOf(c.c), 0u);
            EXPECT_EQ(glyph.nIndex, own.IndexOf(c.c));
            EXPECT_DOUBLE_EQ(glyph.dAdvance, own.Advance(glyph.nIndex));
            continue;
        }
        ASSERT_EQ(own.IndexOf(c.c), 0u) << "the face has the character after all";
        const QString strLinked = FindLinkedFace(c.c, false, false);
        CFaceFile lender(strLinked);
        ASSERT_TRUE(lender.IsOpen()) << strLinked.toStdString();
        ASSERT_NE(lender.IndexOf(c.c), 0u);
        EXPECT_EQ(glyph.nKey, uint32_t(c.c));
        EXPECT_EQ(glyph.nIndex, lender.IndexOf(c.c));
        EXPECT_DOUBLE_EQ(glyph.dAdvance, lender.Advance(glyph.nIndex));
        EXPECT_TRUE(glyph.HasOutline());
    }
    EXPECT_TRUE(FindLinkedFace(kThaiKoKai, false, false).isEmpty());
}

TEST(FontLinking, AShapedRunAdvancesALentGlyphByItsOwnWidth)
{
    CFaceFile own(u"Liberation Sans"_qs);
    if (!own.IsOpen())
    {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    CFaceFile lender(FindLinkedFace(kSnowman, false, false));
    ASSERT_TRUE(lender.IsOpen());
    const std::u16string s = u"a\u2603b";
    std::vector<SShapedGlyph> aGlyphs;
    CGlyphCache::Find(u"Liberation Sans"_qs, false, false)
        ->Shape(s.data(), int(s.size()), 0, int(s.size()), false, aGlyphs);
    ASSERT_EQ(aGlyphs.size(), 3u);
    EXPECT_DOUBLE_EQ(aGlyphs[0].dAdvance, own.Advance(own.IndexOf(U'a')));
    EXPECT_EQ(aGlyphs[1].pGlyph->nIndex, lender.IndexOf(kSnowman));
    EXPECT_DOUBLE_EQ(aGlyphs[1].dAdvance, lender.Advance(lender.IndexOf(kSnowman)));
    EXPECT_NE(aGlyphs[1].dAdvance, own.Advance(0)); // not the missing-glyph box
    EXPECT_DOUBLE_EQ(aGlyphs[2].dAdvance, own.Advance(own.IndexOf(U'b')));
}
