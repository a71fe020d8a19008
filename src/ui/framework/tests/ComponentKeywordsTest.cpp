#include "ui/framework/about/ComponentKeywords.h"

#include <gtest/gtest.h>

TEST(ComponentKeywords, TablesIgnoreCase)
{
    struct Case
    {
        const char* pText;
        int nParam, nFile, nEdit;
    };
    const Case cases[] = {
        {"string", 3, -1, -1}, {"STRING", 3, -1, -1},      {"String", 3, -1, -1},   {"ImageList", 8, -1, -1},
        {"image", -1, 2, -1},  {"large edit", -1, -1, 8},  {"edit", -1, -1, 1},     {"File List", -1, -1, 13},
        {"html", -1, 6, -1},   {"folderctrl", -1, -1, 23}, {"nothing", -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pText);
        const QString str = QString::fromLatin1(c.pText);
        EXPECT_EQ(ParseParamType(str), c.nParam);
        EXPECT_EQ(ParseFileKind(str), c.nFile);
        EXPECT_EQ(ParseEditKind(str), c.nEdit);
    }
    for (int n = 0; n < 30; ++n)
    {
        EXPECT_NE(ParseEditKind(QString::number(n)), 7);
    }
}

TEST(ComponentKeywords, HandleHitsAndFlags)
{
    EXPECT_EQ(ParseHandleHit(QStringLiteral("OnRect"), QStringLiteral("Right")), -37);
    EXPECT_EQ(ParseHandleHit(QStringLiteral("inellipse"), QStringLiteral("entire")), -52);
    EXPECT_EQ(ParseHandleHit(QStringLiteral("Sideways"), QStringLiteral("Nowhere")), -112);
    for (const char* p : {"Yes", "yes", "true", "1"})
    {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ParseYes(QString::fromLatin1(p)));
    }
    EXPECT_FALSE(ParseYes(QStringLiteral("01")));
    EXPECT_TRUE(ParseEnable(QStringLiteral("Enable")));
    EXPECT_FALSE(ParseEnable(QStringLiteral("enable")));
}
