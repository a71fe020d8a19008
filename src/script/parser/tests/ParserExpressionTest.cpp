// The expression levels of the parser: precedence, associativity, word operators, member chains,
// initialisers, function literals, and the errors each level reports.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/syntax/ScriptParser.h"

using scripttest::ParseExpressionText;
using scripttest::ParseStatements;

namespace
{
struct CTreeCase
{
    const char* pszText;
    const char* pszTree;
};

void ExpectTrees(const std::initializer_list<CTreeCase>& cases)
{
    for (const CTreeCase& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = ParseExpressionText(QString::fromUtf8(c.pszText));
        EXPECT_EQ(result.strError, QString());
        EXPECT_EQ(result.strTree, QString::fromUtf8(c.pszTree));
    }
}

struct CErrorCase
{
    const char* pszText;
    const char* pszError;
};

void ExpectErrors(const std::initializer_list<CErrorCase>& cases, bool bStatements)
{
    for (const CErrorCase& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = bStatements ? ParseStatements(QString::fromUtf8(c.pszText))
                                        : ParseExpressionText(QString::fromUtf8(c.pszText));
        EXPECT_FALSE(result.tree);
        EXPECT_EQ(result.strError, QString::fromUtf8(c.pszError));
    }
}
} // namespace

TEST(CScriptParserExpressions, BuildsTheLanguagesPrecedence)
{
    ExpectTrees({
        {"a = b = c", "(Assign a (Assign b c))"},
        {"a - b - c", "(Subtract (Subtract a b) c)"},
        {"a && b && c", "(And a (And b c))"},
        {"a || b && c", "(Or a (And b c))"},
        {"a | b ^ c & d", "(BitOr a (BitXor b (BitAnd c d)))"},
        {"a == b < c", "(EQ a (LT b c))"},
        {"a < b << c", "(LT a (BitLShift b c))"},
        {"a << b + c", "(BitLShift a (Add b c))"},
        {"a + b * c", "(Add a (Multiply b c))"},
        {"-a * b", "(Multiply (Negative a) b)"},
        {"!a++", "(Not (PostIncrement a))"},
        {"a ? b : c ? d : e", "(Conditional a b (Conditional c d e))"},
        {"a = b ? c : d", "(Assign a (Conditional b c d))"},
        {"a, b = 1, c", "(Comma (Comma a (Assign b 1)) c)"},
        {"x >>>= 2", "(BitURShiftBy x 2)"},
        {"x >>= 2", "(BitRShiftBy x 2)"},
        {"x += 1", "(AddTo x 1)"},
        {"x %= y", "(ModBy x y)"},
        {"a >>> b", "(BitURShift a b)"},
        {"(a + b) * c", "(Multiply (Paren (Add a b)) c)"},
        {"~-+a", "(BitNot (Negative (Positive a)))"},
        {"--a--", "(PreDecrement (PostDecrement a))"},
        {"a === b !== c", "(NEStrict (EQStrict a b) c)"},
        {"a <= b >= c > d", "(GT (GE (LE a b) c) d)"},
    });
}

TEST(CScriptParserExpressions, ReadsTheOlderWordOperators)
{
    ExpectTrees({
        {"a <> b", "(NE a b)"},
        {"a eq b", "(EQString a b)"},
        {"a NE b", "(NEString a b)"},
        {"a lt b gt c", "(GTString (LTString a b) c)"},
        {"a le b ge c", "(GEString (LEString a b) c)"},
        {"A AND B", "(And A B)"},
        {"a or b", "(Or a b)"},
        {"not x", "(Not x)"},
        {"a plus b", "(Add:n a b)"},
        {"a add b", "(Add:s a b)"},
        {"a instanceof B", "(Instanceof a B)"},
        {"a is B", "(Is a B)"},
        {"a as B", "(As a B)"},
        {"void x", "(Void x)"},
        {"typeof x", "(TypeOf x)"},
        {"delete x", "(Delete x)"},
    });
}

TEST(CScriptParserExpressions, WordOperatorsOfTypeTestsAreExact)
{
    // "Instanceof" is no operator, so the expression ends before it.
    const auto result = ParseExpressionText(QStringLiteral("a Instanceof B"));
    EXPECT_FALSE(result.tree);
    EXPECT_EQ(result.strError, QStringLiteral("Unexpected Instanceof"));
}

TEST(CScriptParserExpressions, BuildsNamesPropertiesAndConstants)
{
    ExpectTrees({
        {"_x", "@_x"},
        {"_X", "@_X"},
        {"_level0", "@_level0"},
        {"_LEVEL0", "_LEVEL0"},
        {"_level", "_level"},
        {"_root", "@_root"},
        {"_xmouseglobal", "@_xmouseglobal"},
        {"this", "this"},
        {"Array", "#Array"},
        {"PI", "PI"},
        {"Math.PI", "PI"},
        {"Math.SQRT1_2", "SQRT1_2"},
        {"obj.PI", "(Dot obj PI)"},
        {"true", "true"},
        {"null", "null"},
        {"undefined", "undefined"},
        {"newline", "newline"},
        {"5", "5"},
        {"5.", "5"},
        {"1e3", "1000"},
        {"5.5", "5.5"},
        {"3000000000", "3000000000"},
        {"'s'", "\"s\""},
        {"`p`", "`p`"},
    });
}

TEST(CScriptParserExpressions, BuildsMemberChainsCallsAndInitialisers)
{
    ExpectTrees({
        {"a.b.c(1)", "(Call (Dot (Dot a b) c) 1)"},
        {"a.b.c", "(Dot (Dot a b) c)"},
        {"a[1][2]", "(Subscript (Subscript a 1) 2)"},
        {"a.b[1].c", "(Dot (Subscript (Dot a b) 1) c)"},
        {"a[i](x)", "(Call (Subscript a i) x)"},
        {"f()", "(Call f)"},
        {"f(1, g(2))", "(Call f 1 (Call g 2))"},
        {"f(1)(2)", "(Call (Call f 1) 2)"},
        {"new C", "(Call new C)"},
        {"new C()", "(Call new C)"},
        {"new a.b.C(1, 2)", "(Call new (Dot (Dot a b) C) 1 2)"},
        {"new C().m()", "(Call (Dot (Call new C) m))"},
        {"[1, 2]", "(Call <[> 1 2)"},
        {"[]", "(Call <[>)"},
        {"{a: 1, b: [2]}", "(Call <{> <a> 1 <b> (Call <[> 2))"},
        {"{}", "(Call <{>)"},
        {"eval('x')", "(Eval \"x\")"},
        {"eval(a).b", "(Dot (Eval a) b)"},
        {"x = 1 + f(y).z", "(Assign x (Add 1 (Dot (Call f y) z)))"},
    });
}

TEST(CScriptParserExpressions, BuildsFunctionLiterals)
{
    ExpectTrees({
        {"function () {}", "(Function _ (Params) (Empty))"},
        {"function (a:Number, b:*):Void {}", "(Function _ (Params a b) (Empty))"},
        {"function (a) { return a; }", "(Function _ (Params a) (Semicolon (Return a)))"},
        {"f = function ():Number { return 1; }", "(Assign f (Function _ (Params) (Semicolon (Return 1))))"},
    });
}

TEST(CScriptParserExpressions, PlaceholdersMakeAssignmentsPlaceholders)
{
    ExpectTrees({
        {"`a` = 1", "``"},
        {"x = `v`", "``"},
        {"x += `v`", "``"},
    });
}

TEST(CScriptParserExpressions, RefusesMalformedExpressions)
{
    ExpectErrors(
        {
            {"1 = x", "Expecting a variable"},
            {"a.5", "Unexpected '0.5'"},
            {"a * ;", "Expecting numeric expression but found ';' after '*'"},
            {"a +", "Expecting expression but found '' after '+'"},
            {"a && ;", "Expecting boolean expression but found ';' after '&&'"},
            {"a eq ;", "Expecting string expression but found ';' after eq"},
            {"a instanceof ;", "Expecting type name but found ';' after instanceof"},
            {"a ? b ;", "Expecting : but found ';'"},
            {"eval()", "Expecting string expression but found ')'"},
            {"f(1", "Expecting ) but found ''"},
            {"a[]", "Expecting expression but found ']'"},
            {"new", "Expecting type name but found '' after new"},
            {"{1: 2}", "Expecting a variable but found 1"},
            {"{a 1}", "Expecting : but found 1"},
            {"[1 2]", "Expecting ] but found 2"},
            {"a.", "Expecting variable, property or method but found '' after '.'"},
            {"a.true", "Unexpected true"},
            {"function ():Number { }", "The function must return a value of type Number"},
            {"function x", "Expecting ( but found x"},
            {"\"abc", "String with unmatched quotes"},
            {"a \\ b", "Unexpected '\\'"},
            {"(a", "Expecting ) but found ''"},
            {"(;", "Expecting expression but found ';' after '('"},
            {"()", "Expecting expression but found ')' after '('"},
            {"f(();", "Expecting expression but found ')' after '('"},
            {"a ^^= b", "Unexpected '^^='"},
        },
        false);
}

TEST(CScriptParserExpressions, LimitsNestedExpressionsToTwenty)
{
    // The statement's own expression is the first of the twenty open levels.
    QString strNineteen = QStringLiteral("x = ") + QString(19, u'(') + u'1' + QString(19, u')') + u';';
    EXPECT_TRUE(ParseStatements(strNineteen).tree);
    QString strTwenty = QStringLiteral("x = ") + QString(20, u'(') + u'1' + QString(20, u')') + u';';
    const auto result = ParseStatements(strTwenty);
    EXPECT_FALSE(result.tree);
    EXPECT_EQ(result.strError, QStringLiteral("Expression too complex at 1"));
}

TEST(CScriptParserExpressions, BoundsNestingThatNoLimitOfTheLanguageCounts)
{
    // Prefix operators, right-hand sides and initialisers do not open expression levels; a deep run of
    // them is refused instead of exhausting the stack.
    const QString aTexts[] = {QString(5000, u'-') + u'a',
                              QString(5000, u'[') + QString(5000, u']'),
                              QStringLiteral("a") + QStringLiteral("=a").repeated(5000),
                              QString(3000, u'!') + u'x',
                              QStringLiteral("f(").repeated(5000) + u'1' + QString(5000, u')'),
                              QStringLiteral("a[").repeated(20000) + u'1' + QString(20000, u']'),
                              QStringLiteral("eval(").repeated(5000) + u'a' + QString(5000, u')'),
                              QStringLiteral("new C(").repeated(5000) + QString(5000, u')'),
                              QStringLiteral("{a:").repeated(5000) + u'1' + QString(5000, u'}'),
                              QStringLiteral("a?").repeated(5000) + u'b' +
                                  QStringLiteral(":c").repeated(5000),
                              QStringLiteral("a.").repeated(5000) + u'b'};
    for (const QString& strText : aTexts)
    {
        SCOPED_TRACE(strText.left(20).toStdString());
        const auto result = ParseExpressionText(strText);
        EXPECT_FALSE(result.tree);
        EXPECT_TRUE(result.strError.startsWith(QLatin1String("Expression too complex at")));
    }
}

namespace
{
// A parse of one expression that keeps the tree but does not print it: the printed form of a tree as
// high as the limit is long to make, and these tests look only at its height.
struct CHeightResult
{
    CScriptHandle tree;
    QString strError;
    int nErrorOffset = -1;
};

CHeightResult ParseForHeight(const QString& strText)
{
    ClearScriptError();
    CScriptSource source(strText);
    source.Prepare(QStringLiteral("test"));
    CScriptLexer lexer(&source);
    CHeightResult result;
    result.tree = ParseScript(lexer, false, false, CScriptEventFlags());
    result.strError = GetScriptErrorState().strMessage;
    result.nErrorOffset = GetScriptErrorState().nTextOffset;
    ClearScriptError();
    return result;
}
} // namespace

// A run of operators deepens the tree one level per operator without nesting anything; past the height
// the passes over a tree can walk, the run is refused at the operator that would go higher.
TEST(CScriptParserExpressions, RefusesARunHigherThanTheTreeLimit)
{
    const int nLimit = CScriptParser::kMaxTreeHeight;
    struct
    {
        const char* pszName;
        const char* pszFirst; // a run of n terms is the first term and n - 1 repeats
        const char* pszRepeat;
        const char* pszOperator;
        const char* pszMessage;
    } const cases[] = {
        {"additions", "a", "+a", "+", "Expression too long at '+'"},
        {"word operators", "'s'", " add 's'", "add", "Expression too long at add"},
        {"comparisons", "a", "<a", "<", "Expression too long at '<'"},
        {"commas", "a", ",a", ",", "Expression too long at ','"},
        {"subscripts", "a", "[0]", "[", "Expression too long at '['"},
        {"calls", "f", "()", "(", "Expression too long at '('"},
        {"postfix increments", "a", "++", "++", "Expression too long at '++'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const QString strFirst = QString::fromUtf8(c.pszFirst);
        const QString strRepeat = QString::fromUtf8(c.pszRepeat);
        const auto atLimit = ParseForHeight(strFirst + strRepeat.repeated(nLimit - 1));
        ASSERT_TRUE(atLimit.tree) << atLimit.strError.toStdString();
        EXPECT_EQ(atLimit.tree->GetHeight(), nLimit);
        const auto past = ParseForHeight(strFirst + strRepeat.repeated(nLimit));
        EXPECT_FALSE(past.tree);
        EXPECT_EQ(past.strError, QString::fromUtf8(c.pszMessage));
        EXPECT_EQ(past.nErrorOffset, strFirst.size() + (nLimit - 1) * strRepeat.size() +
                                         strRepeat.indexOf(QString::fromUtf8(c.pszOperator)));
    }
}

// The limit is on the height of the whole tree: short runs, each nested in the next one's first term,
// add up.
TEST(CScriptParserExpressions, CountsTheHeightOfNestedRunsTogether)
{
    const int nRun = CScriptParser::kMaxTreeHeight / 8;
    const QString strRun = QStringLiteral("+a").repeated(nRun);
    auto nested = [&](int nLevels)
    { return QString(nLevels, u'(') + u'a' + (strRun + u')').repeated(nLevels); };
    EXPECT_TRUE(ParseForHeight(nested(6)).tree);
    const auto result = ParseForHeight(nested(10));
    EXPECT_FALSE(result.tree);
    EXPECT_EQ(result.strError, QStringLiteral("Expression too long at '+'"));
}
