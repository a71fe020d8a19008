// Static types of expressions and the folding of constant expressions into one value.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/compile/ScriptCompileContext.h"
#include "script/parser/eval/ScriptFold.h"
#include "script/parser/tree/ScriptNodes.h"

using scripttest::ParseExpressionText;

namespace
{
CScriptHandle Expression(const char* pszText)
{
    const auto result = ParseExpressionText(QString::fromUtf8(pszText));
    EXPECT_TRUE(result.tree) << pszText << ": " << result.strError.toStdString();
    return result.tree;
}

// "i:3", "n:3.5", "s:a1", "b:true", "u:" (undefined) ...
QString ValueText(const CKVValue& value)
{
    static const char kTypes[] = {'u', 's', 'n', '?', 'i', '?', '?', '?', 'b'};
    const int nType = value.GetType();
    const char cType = nType < 9 ? kTypes[nType] : 'o';
    return QString(QChar(cType)) + u':' + value.ToString();
}
} // namespace

TEST(ScriptStaticTypes, NamesTheTypeOfEachExpression)
{
    struct
    {
        const char* pszText;
        const char* pszType;
    } const cases[] = {
        {"5", "uint"},
        {"-5", "int"},
        {"5.5", "Number"},
        {"'s'", "String"},
        {"true", "Boolean"},
        {"null", "Null"},
        {"a", ""},
        {"_alpha", "Number"},
        {"_visible", "Boolean"},
        {"_name", "String"},
        {"_root", "MovieClip"},
        {"_level0", "MovieClip"},
        {"_xmouseglobal", "Number"},
        {"_foo", ""},
        {"$export", "uint"},
        {"$version", "String"},
        {"typeof a", "String"},
        {"!a", "Boolean"},
        {"a == b", "Boolean"},
        {"a instanceof B", "Boolean"},
        {"a as mx.core.UIObject", "mx.core.UIObject"},
        {"a + 1", ""},
        {"1 + 2", "uint"},
        {"1 + 2.5", "Number"},
        {"'a' + b", "String"},
        {"a plus b", "Number"},
        {"a add b", "String"},
        {"a - b", "Number"},
        {"a = 1", "uint"},
        {"a += 1", "uint"},
        {"a -= 1", "Number"},
        {"a && b", ""},
        {"true && false", "Boolean"},
        {"c ? 1 : 2", "uint"},
        {"c ? 1 : 's'", "String"},
        {"c ? null : 's'", "String"},
        {"function () {}", "Function"},
        {"Array", "Function"},
        {"abs(x)", "Number"},
        {"floor(x)", "int"},
        {"length(s)", "uint"},
        {"isNaN(x)", "Boolean"},
        {"chr(65)", "String"},
        {"s.charAt(0)", ""},
        {"[1]", "Array"},
        {"{}", "Object"},
        {"new C", "C"},
        {"new a.b.C()", "a.b.C"},
        {"(5)", "uint"},
        {"~5", "uint"},
        {"a, 's'", "String"},
        {"this._x", "Number"},
        {"a.b", ""},
        {"slice(a, 1)", ""},
        {"void 0", "void"},
        {"delete a", "Boolean"},
        {"getProperty(a, _name)", "String"},
        {"-a", ""},
        {"-(5)", "int"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        CScriptHandle tree = Expression(c.pszText);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetStaticTypeWithoutContext(), QString::fromUtf8(c.pszType));
    }
}

TEST(ScriptStaticTypes, ComparesCallNamesByTheTargetVersion)
{
    CScriptHandle tree = Expression("Abs(x)");
    CScriptCompileContext swf6;
    swf6.swfVersion = 6;
    CScriptCompileContext swf7;
    swf7.swfVersion = 7;
    EXPECT_EQ(tree->GetStaticType(&swf6), QStringLiteral("Number"));
    EXPECT_EQ(tree->GetStaticType(&swf7), QString());
}

TEST(ScriptStaticTypes, ReadsDeclaredAndConstantTypesFromTheContext)
{
    CScriptHandle tree = Expression("x");
    CScriptCompileContext ctx;
    EXPECT_EQ(tree->GetStaticType(&ctx), QString());
    ctx.variableTypes.insert(QStringLiteral("x"), QStringLiteral("Array"));
    EXPECT_EQ(tree->GetStaticType(&ctx), QStringLiteral("Array"));
    CScriptCompileContext withConstant;
    withConstant.constants.insert(QStringLiteral("x"), Expression("'s'"));
    EXPECT_EQ(tree->GetStaticType(&withConstant), QStringLiteral("String"));
    EXPECT_TRUE(tree->IsConstant(&withConstant));
    EXPECT_FALSE(tree->IsConstantWithoutContext());
    EXPECT_EQ(ValueText(tree->EvaluateConstant(withConstant)), QStringLiteral("s:s"));
}

TEST(ScriptStaticTypes, DecidesCompatibility)
{
    struct
    {
        const char* pszText;
        const char* pszWanted;
        bool bCompatible;
    } const cases[] = {
        {"a", "void", true},
        {"5", "Number", true},
        {"-5", "uint", true},
        {"5.5", "int", false},
        {"'s'", "Number", false},
        {"5", "String", false},
        {"null", "String", true},
        {"null", "MovieClip", true},
        {"null", "Number", false},
        {"null", "Boolean", false},
        {"void 0", "Object", false},
        {"{}", "Array", true},
        {"new flash.filters.BlurFilter()", "flash.filters.BitmapFilter", true},
        {"new XML()", "XMLNode", true},
        {"[1]", "XMLNode", false},
        {"true", "Null", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszText) + " as " + c.pszWanted);
        CScriptHandle tree = Expression(c.pszText);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->IsCompatibleWith(nullptr, QString::fromUtf8(c.pszWanted)), c.bCompatible);
    }
}

TEST(ScriptFolding, FoldsConstantExpressionsToOneValue)
{
    struct
    {
        const char* pszText;
        const char* pszValue;
    } const cases[] = {
        {"1 + 2", "i:3"},
        {"7 / 2", "n:3.5"},
        {"6 / 2", "i:3"},
        {"1 / 0", "n:Infinity"},
        {"-1 >>> 0", "i:-1"},
        {"1 << 33", "i:2"},
        {"'a' + 1", "s:a1"},
        {"!null", "b:true"},
        {"!'x'", "b:false"},
        {"!undefined", "b:false"},
        {"1 === '1'", "b:false"},
        {"1 == 1.0", "b:true"},
        {"null == undefined", "b:true"},
        {"2 < 1", "b:false"},
        {"5 % 3", "i:2"},
        {"-5 % 3", "i:-2"},
        {"5.5 % 2", "n:1.5"},
        {"0x7FFFFFFF + 1", "i:-2147483648"},
        {"2147483647 plus 1", "n:2147483648"},
        {"'a' add 1", "s:a1"},
        {"3 & 5", "i:1"},
        {"3 | 5", "i:7"},
        {"3 ^ 5", "i:6"},
        {"~5", "i:-6"},
        {"-(3)", "i:-3"},
        {"+'5'", "n:5"},
        {"typeof 1", "s:number"},
        {"true ? 1 : 2", "i:1"},
        {"'b' gt 'a'", "b:true"},
        {"10 lt 9", "b:true"},
        {"10 < 9", "b:false"},
        {"Key.LEFT", "i:37"},
        {"Key.a", "i:65"},
        {"Key.N5", "i:53"},
        {"void 1", "u:"},
        {"'1' == 1", "b:false"},
        {"1.00000000001 - 1", "n:1.00000008274037e-11"},
        {"0.5 + 0.5", "i:1"},
        {"1 - 1.5", "n:-0.5"},
        {"'ab' eq 'ab'", "b:true"},
        {"3 >= 3", "b:true"},
        {"'a' < 'b'", "b:true"},
        {"-8 >> 1", "i:-4"},
        {"true + 1", "i:2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        CScriptHandle tree = Expression(c.pszText);
        ASSERT_TRUE(tree);
        EXPECT_TRUE(tree->IsConstantWithoutContext());
        EXPECT_EQ(ValueText(tree->Evaluate()), QString::fromUtf8(c.pszValue));
    }
}

// The conversions read text the same way whether the value mode is the SWF 4 one or the SWF 5 one,
// so a folded parseInt in a SWF 7 movie gives what the test and the player give.
TEST(ScriptFolding, FoldsConversionsOfTextInEveryValueMode)
{
    struct
    {
        const char* pszText;
        const char* pszValue;
    } const cases[] = {
        {"parseInt('12abc')", "i:12"},
        {"parseInt('0x1F')", "i:31"},
        {"parseInt('012')", "i:10"},
        {"parseInt('-7.9')", "i:-7"},
        {"parseInt('abc')", "i:0"},
        {"parseInt('ff', 16)", "i:255"},
        {"parseInt('0xff', 16)", "i:255"},
        {"parseInt('12', 1)", "i:12"},
        {"parseFloat('3.5x')", "n:3.5"},
        {"parseFloat('x')", "n:0"},
        {"parseFloat(2)", "i:2"},
        {"(255).toString(16)", "s:ff"},
        {"(10).toString(2)", "s:1010"},
        {"(-1).toString(16)", "s:ffffffff"},
        {"(255.5).toString(10)", "s:255.5"},
        {"(255).toString(1)", "u:"},
        {"(255).toString()", "s:255"},
    };
    for (const int nMode : {0, 1})
    {
        CScriptValueModeScope mode(nMode);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszText) + " in value mode " + std::to_string(nMode));
            CScriptHandle tree = Expression(c.pszText);
            ASSERT_TRUE(tree);
            const CScriptCompileContext ctx; // a method call is constant only where a compile asks
            EXPECT_TRUE(tree->IsConstant(&ctx));
            EXPECT_EQ(ValueText(tree->Evaluate()), QString::fromUtf8(c.pszValue));
        }
    }
}

TEST(ScriptFolding, FoldsUnaryOperatorsAndNegatedComparisons)
{
    CScript_PreIncrement increment{CScriptHandle()};
    EXPECT_EQ(ValueText(increment.FoldValue(CKVValue(QStringLiteral("a")))), QStringLiteral("s:a1"));
    CScript_PostDecrement decrement{CScriptHandle()};
    EXPECT_EQ(ValueText(decrement.FoldValue(CKVValue(1.00000000001))), QStringLiteral("n:0"));
    CScriptHandle less = Expression("2 < 1");
    static_cast<CScript_Comparison*>(less.Get())->negated = true;
    EXPECT_EQ(ValueText(less->Evaluate()), QStringLiteral("b:true"));
    CScriptHandle equal = Expression("1 == 2");
    static_cast<CScript_Comparison*>(equal.Get())->negated = true;
    EXPECT_EQ(ValueText(equal->Evaluate()), QStringLiteral("b:true"));
}

TEST(ScriptFolding, RefusesWhatCannotBeEvaluated)
{
    CScriptHandle tree = Expression("a instanceof B");
    EXPECT_EQ(ValueText(tree->Evaluate()), QStringLiteral("b:false"));
    // A function literal has no value before run time: it refuses and clears ok.
    CScriptHandle literal = Expression("function () {}");
    CScriptCompileContext ctx;
    EXPECT_EQ(ValueText(literal->EvaluateIn(ctx)), QStringLiteral("u:"));
    EXPECT_FALSE(ctx.ok);
    // A call is asked of the runtime's built-ins; a function they do not know gives undefined and is
    // no refusal, so folding a script with calls of its own functions goes on.
    CScriptHandle call = Expression("f(1)");
    CScriptCompileContext callCtx;
    EXPECT_EQ(ValueText(call->EvaluateIn(callCtx)), QStringLiteral("u:"));
    EXPECT_TRUE(callCtx.ok);
    CScriptHandle builtIn = Expression("Math.max(2, 5)");
    EXPECT_EQ(ValueText(builtIn->EvaluateIn(callCtx)), QStringLiteral("i:5"));
}
