// The word lists of the script language and their normalising lookups.
#include "script/parser/words/ScriptWords.h"

#include <gtest/gtest.h>

#include "foundation/ScriptNames.h"

TEST(ScriptWords, AnswersTheCombinedKeywordAndReservedTests)
{
    EXPECT_TRUE(IsScriptKeyword(QStringLiteral("Math")));
    EXPECT_TRUE(IsScriptKeyword(QStringLiteral("_X")));
    EXPECT_TRUE(IsScriptKeyword(QStringLiteral("while")));
    EXPECT_TRUE(IsScriptKeyword(QStringLiteral("TRACE")));
    EXPECT_FALSE(IsScriptKeyword(QStringLiteral("math")));
    EXPECT_FALSE(IsScriptKeyword(QStringLiteral("While")));
    EXPECT_TRUE(IsReservedWord(QStringLiteral("PLUS")));
    EXPECT_TRUE(IsReservedWord(QStringLiteral("yield")));
    EXPECT_FALSE(IsReservedWord(QStringLiteral("Yield")));
    EXPECT_TRUE(IsStatementWord(QStringLiteral("TRACE")));
}

TEST(ScriptWords, NormalisingLookupsGiveTheListsSpelling)
{
    QString strSpelling;
    EXPECT_FALSE(IsMathConstant(QStringLiteral("pi")));
    EXPECT_TRUE(NormaliseMathConstant(QStringLiteral("pi"), strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("PI"));
    EXPECT_FALSE(LookupKeyword(QStringLiteral("IF"), true, strSpelling));
    EXPECT_TRUE(LookupKeyword(QStringLiteral("IF"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("if"));
    EXPECT_TRUE(LookupStatementWord(QStringLiteral("TellTarget"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("TellTarget")); // statement words come back as written
    EXPECT_TRUE(LookupFutureReservedWord(QStringLiteral("DECIMAL"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("DECIMAL"));
    EXPECT_TRUE(LookupFutureReservedWord(QStringLiteral("Decimal"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("decimal"));
    EXPECT_TRUE(LookupSpecialName(QStringLiteral("timer"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("Timer"));
    EXPECT_FALSE(IsSpecialName(QStringLiteral("timer")));
    EXPECT_TRUE(LookupBuiltInName(QStringLiteral("GOTOANDPLAY"), strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("gotoAndPlay"));
    EXPECT_TRUE(LookupBuiltInClassName(QStringLiteral("movieclip"), false, strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("MovieClip"));
    EXPECT_TRUE(LookupKeywordSubset(QStringLiteral("Package"), strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("package"));
    EXPECT_TRUE(LookupWordOperator(QStringLiteral("AnD"), strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("and"));
}

TEST(ScriptWords, KnowsPropertyNamesWithoutRegardToCase)
{
    EXPECT_TRUE(IsKnownPropertyName(QStringLiteral("ADDLISTENER")));
    EXPECT_TRUE(IsKnownPropertyName(QStringLiteral("onEnterFrame")));
    EXPECT_TRUE(IsKnownPropertyName(QStringLiteral("wordwrap")));
    EXPECT_FALSE(IsKnownPropertyName(QStringLiteral("onClipEvent")));
    EXPECT_TRUE(IsSwfPropertyName(QStringLiteral("_YMOUSE")));
    EXPECT_FALSE(IsSwfPropertyName(QStringLiteral("x")));
}

TEST(ScriptWords, FindsNothingOutsideTheLists)
{
    QString strSpelling = QStringLiteral("unchanged");
    EXPECT_FALSE(IsKeyword(QString()));
    EXPECT_FALSE(LookupBuiltInName(QString(200, u'a'), strSpelling));
    EXPECT_EQ(strSpelling, QStringLiteral("unchanged"));
}

TEST(ScriptWords, ServeTheFoundationsNameHelpers)
{
    // Names that are script keywords get an underscore when they become instance names.
    EXPECT_EQ(MakeValidInstanceName(QStringLiteral("while")), QStringLiteral("while_"));
    EXPECT_EQ(MakeValidInstanceName(QStringLiteral("clip")), QStringLiteral("clip"));
}
