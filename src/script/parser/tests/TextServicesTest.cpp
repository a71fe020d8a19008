// Text services for the script editors and the statement converter: bracket matching, statement
// ranges, expression text scanning, call chains, argument lists and the locator's text helpers.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/diagnostics/StatementLocator.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/syntax/ExpressionScanner.h"

namespace
{
CScriptSource Prepared(const QString& strText)
{
    CScriptSource source(strText);
    source.Prepare();
    return source;
}

QString StatementAt(const QString& strText, int nPosition)
{
    CScriptSource source = Prepared(strText);
    QString strStatement;
    int nOuterStart = -1, nStart = -1, nEnd = -1, nOuterEnd = -1;
    source.FindStatementRange(nPosition, strStatement, nOuterStart, nStart, nEnd, nOuterEnd);
    EXPECT_LE(nOuterStart, nStart);
    EXPECT_LE(nStart, nEnd);
    EXPECT_LE(nEnd, nOuterEnd);
    return strStatement;
}
} // namespace

TEST(CScriptSourceServices, MatchesBracketsOutsideStringsAndComments)
{
    const CScriptSource source = Prepared(QStringLiteral("a(b(c)d)"));
    EXPECT_EQ(source.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), 1), 7);
    EXPECT_EQ(source.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), 7), 1);
    EXPECT_EQ(source.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), 5), 3);
    EXPECT_EQ(source.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), 2), -1);
    const CScriptSource quoted = Prepared(QStringLiteral("f(\")\" /* ) */, x)"));
    EXPECT_EQ(quoted.FindMatchingBracket(QStringLiteral("("), QStringLiteral(")"), 1), 16);
    const CScriptSource braces = Prepared(QStringLiteral("{{"));
    EXPECT_EQ(braces.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("}"), 0), -1);
    EXPECT_EQ(braces.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("{"), 0), -1);
}

TEST(CScriptSourceServices, FindsTheStatementAroundAPosition)
{
    const QString strTwo = QStringLiteral("a = 1;\nb = 2;");
    EXPECT_EQ(StatementAt(strTwo, 8), QStringLiteral("b = 2"));
    EXPECT_EQ(StatementAt(strTwo, 0), QStringLiteral("a = 1"));
    EXPECT_EQ(StatementAt(QStringLiteral("x = 1 +\n2\ny = 3"), 0), QStringLiteral("x = 1 +\n2"));
    EXPECT_EQ(StatementAt(QStringLiteral("x = 1\ny = 2"), 0), QStringLiteral("x = 1"));
    EXPECT_EQ(StatementAt(QStringLiteral("x = 1\ny = 2"), 6), QStringLiteral("y = 2"));
    EXPECT_EQ(StatementAt(QStringLiteral("a = 1; // note\nb = 2;"), 9), QStringLiteral("// note"));
    EXPECT_EQ(StatementAt(QStringLiteral("if (a) b();"), 0), QStringLiteral("if (a)"));
    EXPECT_EQ(StatementAt(QStringLiteral("if (a) { b(); }"), 1), QStringLiteral("if (a)"));
    EXPECT_EQ(StatementAt(QStringLiteral("if (a) { b(); }"), 10), QStringLiteral("b()"));
}

TEST(CScriptScanning, ScansExpressionTextAndSingleLiterals)
{
    struct
    {
        const char* pszText;
        const char* pszTerminator;
        const char* pszExpression;
        bool bLiteral;
    } const cases[] = {
        {"42;", ";", "42", true},
        {"42 + 1;", ";", "42 + 1", false},
        {"42 + 1;", "", "42", true},
        {"\"s\", x", ",", "\"s\"", true},
        {"f(a, b), c", ",", "f(a, b)", false},
        {"a)", ",", "a", false},
        {"x = 1\ny = 2", ";", "x = 1", false},
        {"x +\ny", ";", "x +\ny", false},
        {"true", ",", "true", true},
        {"++i, j", ",", "++i", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        CScriptSource source = Prepared(QString::fromUtf8(c.pszText));
        CScriptLexer lexer(&source);
        lexer.Restart();
        bool bLiteral = false;
        CKVValue literal;
        const QString strText =
            ScanExpressionText(lexer, QString::fromUtf8(c.pszTerminator), bLiteral, literal, false);
        EXPECT_EQ(strText, QString::fromUtf8(c.pszExpression));
        EXPECT_EQ(bLiteral, c.bLiteral);
    }
    CScriptSource source = Prepared(QStringLiteral("42;"));
    CScriptLexer lexer(&source);
    lexer.Restart();
    bool bLiteral = false;
    CKVValue literal;
    ScanExpressionText(lexer, QStringLiteral(";"), bLiteral, literal, false);
    EXPECT_TRUE(literal.IsInteger());
    EXPECT_EQ(literal.ToInteger(), 42);
    EXPECT_TRUE(lexer.Current().IsOperator(u';'));
}

TEST(CScriptScanning, SplitsCallChains)
{
    CScriptCallChain chain;
    SplitCallChainText(QStringLiteral("_root.clip.gotoAndPlay(5)"), chain);
    EXPECT_TRUE(chain.isCall);
    EXPECT_EQ(chain.objectPath, QStringLiteral("_root.clip"));
    EXPECT_EQ(chain.name, QStringLiteral("gotoAndPlay"));
    EXPECT_EQ(chain.argumentText, QStringLiteral("5"));
    EXPECT_TRUE(chain.argumentsAreLiteral);
    SplitCallChainText(QStringLiteral("a.f(1).g(2)"), chain);
    EXPECT_EQ(chain.objectPath, QStringLiteral("a.f(1)"));
    EXPECT_EQ(chain.name, QStringLiteral("g"));
    EXPECT_EQ(chain.argumentText, QStringLiteral("2"));
    SplitCallChainText(QStringLiteral("counter"), chain);
    EXPECT_FALSE(chain.isCall);
    EXPECT_EQ(chain.name, QStringLiteral("counter"));
    EXPECT_TRUE(chain.objectPath.isEmpty());
    SplitCallChainText(QStringLiteral("getURL(\"a\", x)"), chain);
    EXPECT_EQ(chain.argumentText, QStringLiteral("\"a\", x"));
    EXPECT_FALSE(chain.argumentsAreLiteral);
}

TEST(CScriptScanning, SplitsArgumentLists)
{
    std::vector<unsigned char> aFlags;
    std::vector<CKVValue> aValues;
    QStringList aTexts;
    SplitArgumentsText(QStringLiteral("(f(a, b), 1 + 2, true, \"a\")"), aFlags, aValues, aTexts);
    EXPECT_EQ(aTexts, QStringList({"f(a, b)", "1 + 2", "true", "\"a\""}));
    EXPECT_EQ(aFlags, std::vector<unsigned char>({0, 0, 1, 1}));
    ASSERT_EQ(aValues.size(), 4u);
    EXPECT_EQ(aValues[1].ToString(), QStringLiteral("1 + 2"));
    EXPECT_TRUE(aValues[2].IsBoolean());
    EXPECT_TRUE(aValues[2].ToBoolean());
    EXPECT_EQ(aValues[3].ToString(), QStringLiteral("a"));

    CScriptSource source = Prepared(QStringLiteral("2, \"x\") + y"));
    CScriptLexer lexer(&source);
    lexer.Restart();
    std::vector<CKVValue> aMore;
    SplitArguments(lexer, aFlags, aMore, aTexts);
    EXPECT_EQ(aTexts, QStringList({"2", "\"x\""}));
    EXPECT_TRUE(lexer.Current().IsOperator(u')')); // an unparenthesised list leaves the ")" unread
}

TEST(CScriptLocatorText, FindsTheDoThatAWhileEnds)
{
    const QString strText = QStringLiteral("x();\n\tdo {\n  y();\n} while (c);");
    const CScriptSource source = Prepared(strText);
    EXPECT_EQ(FindDoOfWhile(source, strText, int(strText.indexOf(QLatin1String("while")))), 6);
    const QString strPlain = QStringLiteral("x(); while (c) y();");
    EXPECT_EQ(FindDoOfWhile(Prepared(strPlain), strPlain, 5), -1);
    const QString strAtStart = QStringLiteral("do x(); while (c);");
    EXPECT_EQ(FindDoOfWhile(Prepared(strAtStart), strAtStart, 8), -1);
}

TEST(CScriptLocatorText, ExtendsACaseLabelOverItsSection)
{
    const QString strText = QStringLiteral("case 1: f(); g(); break; case 2: h(); }");
    const CScriptSource source = Prepared(strText);
    EXPECT_EQ(ExtendOverCaseSection(strText, source, 7), int(strText.indexOf(QLatin1String("break;")) + 5));
    const QString strNoBreak = QStringLiteral("case 1: f(); case 2: g();");
    EXPECT_EQ(ExtendOverCaseSection(strNoBreak, Prepared(strNoBreak), 7), 11);
    const QString strLast = QStringLiteral("default: { f(); } }");
    EXPECT_EQ(ExtendOverCaseSection(strLast, Prepared(strLast), 8), 16);
}
