// The code page the character map reads a font's byte codes in, and the characters of those codes.
#include "text/FontCodePage.h"

#include <gtest/gtest.h>

#include "text/GlyphCache.h"

TEST(FontCodePage, TheAnsiPageWhenTheFontServesItElseItsFirstPage)
{
    const struct
    {
        const char* pszName;
        uint32_t nMask;
        int nCodePage;
    } aCases[] = {
        {"no code pages named", 0, CODE_PAGE_ANSI},
        {"Western only", 0x1, 1252},
        {"Western among others", 0x1 | 0x4 | 0x20000, 1252},
        {"Cyrillic and Greek", 0x4 | 0x8, 1251},
        {"Central European first", 0x2 | 0x4, 1250},
        {"Greek", 0x8, 1253},
        {"Hebrew", 0x20, 1255},
        {"Thai", 0x10000, 874},
        {"Japanese", 0x20000, 932},
        {"Japanese and Chinese", 0x20000 | 0x40000, 932},
        {"Korean", 0x80000, 949},
        {"symbols", 0x80000000u, CODE_PAGE_SYMBOL},
        {"only reserved bits", 0x0000FE00u, CODE_PAGE_ANSI},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CodePageFromMask(c.nMask), c.nCodePage);
    }
}

TEST(FontCodePage, ACodeIsReadInThePage)
{
    const struct
    {
        const char* pszName;
        int nCodePage;
        int nByte;
        const char16_t* pszExpected; // empty: no character
    } aCases[] = {
        {"Western letter", CODE_PAGE_ANSI, 0xE9, u"\u00E9"},
        {"Western euro sign", CODE_PAGE_ANSI, 0x80, u"\u20AC"},
        {"a code Western leaves out", CODE_PAGE_ANSI, 0x81, u""},
        {"ASCII is ASCII everywhere", 1251, 'A', u"A"},
        {"Cyrillic", 1251, 0xC0, u"\u0410"},
        {"Greek", 1253, 0xC1, u"\u0391"},
        {"Hebrew", 1255, 0xE0, u"\u05D0"},
        {"Central European", 1250, 0x8A, u"\u0160"},
        {"Japanese half-width katakana", 932, 0xB1, u"\uFF71"},
        {"a Japanese lead byte alone", 932, 0x82, u""},
        {"symbol font", CODE_PAGE_SYMBOL, 0x61, u"\uF061"},
        {"below the map", CODE_PAGE_ANSI, 31, u""},
        {"beyond a byte", CODE_PAGE_ANSI, 256, u""},
        {"an unknown page reads Western", 12345, 0xE9, u"\u00E9"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CodePageCharText(c.nCodePage, c.nByte), QString::fromUtf16(c.pszExpected));
    }
}

TEST(FontCodePage, AnInstalledFontsPageComesFromTheCodePagesItServes)
{
    EXPECT_EQ(FontCodePage(QString(), false, false), CODE_PAGE_ANSI);
    EXPECT_EQ(FontCodePage(QStringLiteral("No Such Face 1234"), false, false), CODE_PAGE_ANSI);
    if (!IsFontInstalled(QStringLiteral("DejaVu Sans")))
    {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    CGlyphCache* pCache = CGlyphCache::Find(QStringLiteral("DejaVu Sans"), false, false);
    ASSERT_NE(pCache, nullptr);
    // DejaVu Sans serves Western, Cyrillic, Greek and more.
    EXPECT_EQ(pCache->GetCodePageMask() & 0xD, 0xDu);
    EXPECT_EQ(FontCodePage(QStringLiteral("DejaVu Sans"), false, false), 1252);
}
