#include "StatementTestSupport.h"
#include "document/LoadFixups.h"
#include "script/statements/OldExpressions.h"
#include "script/statements/Statements.h"

using namespace stmttest;

namespace
{
// Empties the collected changes before and after each case, as the after-load report does.
class OldExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearExpressionChanges(); }
    void TearDown() override { ClearExpressionChanges(); }
};
} // namespace

TEST_F(OldExpressionTest, OlderConversionReplacesConcatenationAndNearTarget)
{
    struct SCase
    {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"single ampersand", "a & b", "a  add  b"},
        {"double ampersand stays", "a && b", "a && b"},
        {"ampersand in a string stays", "x = \"a & b\" & c", "x = \"a & b\"  add  c"},
        {"doubled quote stays inside the string", "x = 'it''s & so'", "x = 'it''s & so'"},
        {"ampersand in a comment stays", "a // x & y", "a // x & y"},
        {"comment opener inside a string", "\"//\" & a", "\"//\" & a"},
        {"nearTarget", "nearTarget(a)", "isNearTarget(a)"},
        {"NearTarget", "NearTarget(a)", "isNearTarget(a)"},
        {"capitals alone are not looked for", "NEARTARGET(a)", "NEARTARGET(a)"},
        {"capitals with an ampersand", "NEARTARGET(a) & b", "isNearTarget(a)  add  b"},
        {"nothing after the name", "nearTarget", "nearTarget"},
        {"empty", "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertOldExpressionV1(S(c.input)), S(c.expected));
    }
}

TEST_F(OldExpressionTest, RecordsEachChangedWordOnce)
{
    ConvertOldExpressionV1(S("a & b"));
    ConvertOldExpressionV1(S("a & b"));
    ConvertOldExpressionV1(S("nearTarget(x)"));
    EXPECT_EQ(GetChangedNewWords(), QStringList({S("add"), S("isNearTarget(x)")}));
    EXPECT_EQ(GetChangedOldWords(), QStringList({S("&"), S("nearTarget(x)")}));

    ClearExpressionChanges();
    SetConversionReportSuppressed(true);
    ConvertOldExpressionV1(S("a & b"));
    MarkUnsupportedScript();
    SetConversionReportSuppressed(false);
    EXPECT_TRUE(GetChangedNewWords().isEmpty());
    EXPECT_FALSE(IsUnsupportedScriptMarked());
    MarkUnsupportedScript();
    EXPECT_TRUE(IsUnsupportedScriptMarked());
}

// A statement of an older record that loads with a converted text puts its changed words into the
// document's after-load report, as changed scripts.
TEST_F(OldExpressionTest, ConvertedWordsOfALoadedStatementReachTheAfterLoadReport)
{
    LoadFixups::ClearAll();
    CActionStatement statement;
    Load(statement, OlderRecord(
                        [](CArchive& ar)
                        {
                            ar << uint8_t(4) << QString();
                            ar << uint8_t(1) << S("name = first & last");
                        }));
    EXPECT_EQ(statement.GetText(), S("name = first  add  last;"));
    ASSERT_TRUE(LoadFixups::AnyPending());
    ASSERT_EQ(LoadFixups::GetChangedScripts().size(), 1u);
    EXPECT_EQ(LoadFixups::GetChangedScripts()[0].strFirst, S("&"));
    EXPECT_EQ(LoadFixups::GetChangedScripts()[0].strSecond, S("add"));
    LoadFixups::ClearAll();
    EXPECT_FALSE(LoadFixups::AnyPending());
}
