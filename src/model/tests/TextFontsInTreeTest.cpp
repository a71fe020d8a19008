// The fonts of a generation: shared between texts of one style, extended with their glyphs, and made anew
// when a written font lacks a glyph; gathered from the texts of a subtree of the movie.
#include "model/TextFontsInTree.h"

#include "TestSupport.h"
#include "model/BrivoObj.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfFontCollection.h"

namespace
{
// A static text of one style showing the given characters.
class CFakeText : public CBrivoObj, public ISwfTextFonts
{
public:
    CFakeText(const QString& strFace, const QString& strText, int nScope = 1)
        : m_strText(strText)
        , m_nScope(nScope)
    {
        m_style.pFontObject = this;
        m_style.strFaceName = strFace;
    }
    int GetFontStyleCount() const override { return 1; }
    SSwfFontStyle GetFontStyle(int) const override { return m_style; }
    std::set<char32_t> GetGlyphs(int) const override
    {
        std::set<char32_t> s;
        for (QChar c : m_strText)
        {
            s.insert(c.unicode());
        }
        return s;
    }
    bool IsTextField() const override { return false; }
    bool NeedsTextField() const override { return false; }
    bool GetSizeModeFlag() const override { return false; }
    int GetTextType() const override { return 0; }
    bool IsDeviceText() const override { return false; }
    uint32_t GetFieldFlags() const override { return 0; }
    int GetFontScope() const override { return m_nScope; }
    bool AreFontsEmbedded() const override { return true; }
    bool HasContentToWrite() const override { return !m_strText.isEmpty(); }
    bool GetExcluded() const override { return m_bExcluded; }

    SSwfFontStyle m_style;
    QString m_strText;
    int m_nScope;
    bool m_bExcluded = false;
};

QString Glyphs(const CSwfFont& font)
{
    QString s;
    for (char32_t c : font.glyphs)
    {
        s += QChar(char16_t(c));
    }
    return s;
}

TEST(CSwfFontCollection, TextsOfOneStyleShareAPendingFont)
{
    CSwfFontCollection fonts;
    CFakeText a(QStringLiteral("Arial"), QStringLiteral("ab"));
    CFakeText b(QStringLiteral("ARIAL"), QStringLiteral("bc")); // the face matches without regard to case
    fonts.CollectTextFonts(a, 7, true, nullptr);
    std::vector<CSwfFont*> aOut;
    fonts.CollectTextFonts(b, 7, true, &aOut);
    ASSERT_EQ(1u, fonts.GetPending().size());
    EXPECT_EQ(fonts.GetPending()[0].get(), aOut.at(0));
    EXPECT_EQ("abc", Glyphs(*aOut[0]).toStdString());
    // Another weight is another font.
    CFakeText bold(QStringLiteral("Arial"), QStringLiteral("x"));
    bold.m_style.bBold = true;
    fonts.CollectTextFonts(bold, 7, true, nullptr);
    EXPECT_EQ(2u, fonts.GetPending().size());
}

TEST(CSwfFontCollection, WrittenFontsServeOnlyTextsWhoseGlyphsTheyHold)
{
    CSwfFontCollection fonts;
    CFakeText a(QStringLiteral("Arial"), QStringLiteral("ab"));
    fonts.CollectTextFonts(a, 7, true, nullptr);
    int nWritten = 0;
    CSwf swf;
    fonts.WritePendingFonts(swf, [&](CSwf&, CSwfFont&) { ++nWritten; });
    EXPECT_EQ(1, nWritten);
    ASSERT_EQ(1u, fonts.GetWritten().size());
    EXPECT_TRUE(fonts.GetPending().empty());

    std::vector<CSwfFont*> aOut;
    CFakeText same(QStringLiteral("Arial"), QStringLiteral("ba"));
    fonts.CollectTextFonts(same, 7, true, &aOut);
    EXPECT_EQ(fonts.GetWritten()[0].get(), aOut.at(0));
    EXPECT_TRUE(fonts.GetPending().empty());

    aOut.clear();
    CFakeText more(QStringLiteral("Arial"), QStringLiteral("az"));
    fonts.CollectTextFonts(more, 7, true, &aOut);
    ASSERT_EQ(1u, fonts.GetPending().size());
    EXPECT_EQ(fonts.GetPending()[0].get(), aOut.at(0));
    EXPECT_EQ("az", Glyphs(*aOut[0]).toStdString());
}

TEST(CSwfFontCollection, TreeWalksSkipExcludedSubtreesAndOtherScopes)
{
    CBrivoObj root;
    auto* pGroup = new CBrivoObj;
    root.AddChildTail(pGroup);
    auto* pScene = new CFakeText(QStringLiteral("Arial"), QStringLiteral("s"), 1);
    auto* pMovie = new CFakeText(QStringLiteral("Verdana"), QStringLiteral("m"), 2);
    auto* pExcluded = new CFakeText(QStringLiteral("Courier"), QStringLiteral("x"), 1);
    pExcluded->m_bExcluded = true;
    pGroup->AddChildTail(pScene);
    pGroup->AddChildTail(pMovie);
    root.AddChildTail(pExcluded);

    // The texts are found in the walk's order, the excluded one and its subtree left out.
    const std::vector<const ISwfTextFonts*> aTexts = TextsInTree(&root);
    ASSERT_EQ(2u, aTexts.size());
    EXPECT_EQ(static_cast<const ISwfTextFonts*>(pScene), aTexts[0]);
    EXPECT_EQ(static_cast<const ISwfTextFonts*>(pMovie), aTexts[1]);
    EXPECT_TRUE(HasTextNeedingFonts(aTexts, true, false));
    EXPECT_FALSE(HasTextNeedingFonts(TextsInTree(pExcluded), false, true));
    CSwfFontCollection fonts;
    CollectFontsInTree(fonts, &root, 7, false, true);
    ASSERT_EQ(1u, fonts.GetPending().size());
    EXPECT_EQ("Arial", fonts.GetPending()[0]->strFaceName.toStdString());
    CollectFontsInTree(fonts, &root, 7, true, false);
    ASSERT_EQ(2u, fonts.GetPending().size());
    EXPECT_EQ("Verdana", fonts.GetPending()[1]->strFaceName.toStdString());
    root.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

// A group that is no text, of a type of its own.
class CFakeGroup : public CBrivoObj
{
};

TEST(CSwfFontCollection, TreeWalksFindTextsAmongManyObjectsOfTheSameTypes)
{
    // Texts before, between and under objects of types met before (plain nodes, groups), so a walk
    // that has learnt a type is no text still finds every text, in its order, and goes into the
    // children of the objects it passes.
    CBrivoObj root;
    std::vector<const ISwfTextFonts*> aExpected;
    for (int i = 0; i < 3; ++i)
    {
        auto* pText = new CFakeText(QStringLiteral("Arial"), QStringLiteral("t"));
        root.AddChildTail(pText);
        aExpected.push_back(pText);
        root.AddChildTail(new CBrivoObj);
        auto* pGroup = new CFakeGroup;
        root.AddChildTail(pGroup);
        auto* pInner = new CFakeText(QStringLiteral("Verdana"), QStringLiteral("g"));
        pGroup->AddChildTail(new CBrivoObj);
        pGroup->AddChildTail(pInner);
        aExpected.push_back(pInner);
    }
    EXPECT_EQ(aExpected, TextsInTree(&root));
    root.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}
} // namespace
