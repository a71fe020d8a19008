// Imported SWF text as editable text: texts written by our own output are read back with the SWF
// reader and turned into text objects again.
#include "text/TextFromSwf.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/model/CharacterMap.h"
#include "swf/model/DefineSprite.h"
#include "swf/model/EditTextTag.h"
#include "swf/model/FontTags.h"
#include "swf/reader/SwfArchive.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
// The definitions a text writes, read back into a character map as an imported movie's are.
struct SReadBack
{
    explicit SReadBack(CTextObj& text)
    {
        CSwf swf;
        swf.SetVersion(8);
        text.RefreshLayout();
        EXPECT_TRUE(text.WriteDefinition(&swf, 0, 0));
        bztest::Bytes bytes = bztest_shapes::Written(swf);
        for (uint8_t b : {0x40, 0x00, 0x00, 0x00})
        { // ShowFrame, End
            bytes.push_back(b);
        }
        data = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        CSwfArchive ar(data);
        ar.SetVersion(8);
        sprite.SetLength(uint32_t(data.size()));
        bOk = sprite.ReadTimelineTags(ar, &map, -1);
    }
    template <typename T>
    T* Find()
    {
        for (uint16_t nId = 1; nId < 100; ++nId)
        {
            CCharacter* p = nullptr;
            if (map.Lookup(nId, p))
            {
                if (auto* pFound = dynamic_cast<T*>(p))
                {
                    return pFound;
                }
            }
        }
        return nullptr;
    }

    QByteArray data;
    CCharacterMap map;
    CDefineSprite sprite;
    bool bOk = false;
};
} // namespace

TEST(TextFromSwf, AStaticTextComesBackWithItsStringStyleAndPlace)
{
    CTextObj original(u"Hello world\rsecond line"_qs);
    original.SetFontSizeInRange(0, 23, 24);
    original.SetColorInRange(0, 23, CColor(200, 0, 0, 255));
    original.SetBoldInRange(0, 23, true);
    SReadBack read(original);
    ASSERT_TRUE(read.bOk);
    const CDefineText* pText = read.Find<CDefineText>();
    ASSERT_TRUE(pText);
    EXPECT_EQ(GetSwfTextString(*pText, read.map), u"Hello world\r\nsecond line"_qs);
    EXPECT_EQ(GuessSwfTextDirection(*pText), 0);
    EXPECT_EQ(GuessSwfTextAlignment(*pText, read.map), 0);
    ASSERT_TRUE(IsFontUsableByText(FindSwfFont(read.map, pText->GetRecords()[0].nFontId)));

    std::unique_ptr<CTextObj> p(MakeTextFromSwfText(*pText, read.map, false));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetText(), u"Hello world\r\nsecond line"_qs);
    EXPECT_EQ(p->GetFontSizeInRange(0, 5), 24);
    EXPECT_EQ(p->GetBoldInRange(0, 5), 1);
    EXPECT_EQ(p->GetFontFaceInRange(0, 5), original.GetFontFaceInRange(0, 5));
    EXPECT_EQ(p->GetColorInRange(0, 5).GetArgb(), 0xFFC80000u);
    // Its first letter stands where the imported first glyph stood.
    p->UpdateLayout();
    const STextGlyph& g = p->GetGlyphs()[0];
    const CDoublePoint at = p->GetLocalMatrix().TransformPoint(CDoublePoint(g.x, g.y));
    const QPoint origin = GetSwfFirstGlyphOrigin(*pText);
    EXPECT_NEAR(at.x, origin.x(), 1);
    EXPECT_NEAR(at.y, origin.y(), 1);
    EXPECT_NEAR(origin.x(), original.GetGlyphs()[0].x, 1);
}

TEST(TextFromSwf, AlignmentAndDirectionAreGuessedFromTheGlyphs)
{
    const struct
    {
        const char* pszName;
        int nAlign, nDirection;
        int nExpectedAlign, nExpectedDirection;
    } kCases[] = {
        {"centred", 1, 0, 1, 0},
        {"right", 2, 0, 2, 0},
        {"right to left", 0, 2, 2, 2},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CTextObj original(u"a long first line\rshort"_qs);
        original.SetFontSizeInRange(0, 23, 20);
        original.SetParagraphAlignment(0, 23, c.nAlign);
        original.m_nDirection = c.nDirection;
        SReadBack read(original);
        const CDefineText* pText = read.Find<CDefineText>();
        ASSERT_TRUE(pText);
        EXPECT_EQ(GuessSwfTextDirection(*pText), c.nExpectedDirection);
        EXPECT_EQ(GuessSwfTextAlignment(*pText, read.map), c.nExpectedAlign);
    }
}

TEST(TextFromSwf, AFieldComesBackWithItsContentVariableAndBox)
{
    CTextObj original(u"score"_qs);
    original.SetFontSizeInRange(0, 5, 18);
    original.SetDynamic();
    original.SetVariableName(u"points"_qs);
    original.m_bBorder = true;
    SReadBack read(original);
    ASSERT_TRUE(read.bOk);
    const CEditTextCore* pField = read.Find<CEditTextCore>();
    ASSERT_TRUE(pField);
    std::unique_ptr<CTextObj> p(MakeTextFromEditText(*pField, read.map));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetText(), u"score"_qs);
    EXPECT_EQ(p->m_nTextType, 1);
    EXPECT_EQ(p->m_strVariableName, u"points"_qs);
    EXPECT_TRUE(p->m_bBorder);
    EXPECT_EQ(p->GetFontSizeInRange(0, 5), 18);
    EXPECT_NEAR(p->GetBoxRect().GetWidth(), pField->m_aBounds[2] - pField->m_aBounds[0], 20);
}

TEST(TextFromSwf, AnEmptyTextOrAnUnusableFontMakesNoTextObject)
{
    CDefineText empty;
    CCharacterMap map;
    EXPECT_EQ(MakeTextFromSwfText(empty, map, true), nullptr);
    EXPECT_EQ(GuessSwfTextAlignment(empty, map), 0);
    EXPECT_EQ(GetSwfFirstGlyphOrigin(empty), QPoint(0, 0));
    EXPECT_FALSE(IsFontUsableByText(nullptr));
}

// Shaped text writes the shaped glyphs: the contextual forms and the ligature, not one glyph per
// character, each font glyph coded with the first character of its cluster.
TEST(TextFromSwf, ShapedTextWritesItsShapedGlyphs)
{
    if (!IsFontInstalled(u"DejaVu Sans"_qs))
    {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    const QString s = QString::fromStdU16String(u"\u0633\u0644\u0627\u0645");
    CTextObj original(s);
    original.SetFontFaceInRange(0, 4, u"DejaVu Sans"_qs);
    original.RefreshLayout();
    const std::vector<STextGlyph>& glyphs = original.GetGlyphs();
    ASSERT_LT(glyphs.size(), 4u); // lam and alef joined
    SReadBack read(original);
    ASSERT_TRUE(read.bOk);
    const CDefineText* pText = read.Find<CDefineText>();
    ASSERT_TRUE(pText);
    std::vector<uint32_t> aIndexes;
    for (const STextRecord& record : pText->GetRecords())
    {
        aIndexes.insert(aIndexes.end(), record.aGlyphIndexes.begin(), record.aGlyphIndexes.end());
    }
    ASSERT_EQ(aIndexes.size(), glyphs.size());
    const CDefineFont* pFont = FindSwfFont(read.map, pText->GetRecords()[0].nFontId);
    ASSERT_TRUE(pFont);
    ASSERT_TRUE(pFont->GetFontInfo());
    const auto& codes = pFont->GetFontInfo()->aCodeTable;
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        SCOPED_TRACE(g);
        ASSERT_LT(aIndexes[g], codes.size());
        EXPECT_EQ(codes[aIndexes[g]], s[glyphs[g].nChar].unicode());
        EXPECT_LT(aIndexes[g], pFont->GetGlyphs().size());
    }
    // The initial seen and the lam-alef ligature are not the characters' own (isolated) glyphs, so the
    // font holds outlines that one glyph per character would never have written.
    CGlyphCache* pCache = original.GetRunCache(0);
    int nContextual = 0;
    for (const STextGlyph& g : glyphs)
    {
        nContextual += g.pGlyph->nIndex != pCache->GetGlyph(char32_t(s[g.nChar].unicode())).nIndex;
    }
    EXPECT_GE(nContextual, 2);
}
