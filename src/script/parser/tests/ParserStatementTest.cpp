// The statement level: statement end rules, blocks, control statements, declarations, functions and
// classes, the tool's own statements and the context rules they obey.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/tree/ScriptNodes.h"

using scripttest::FrameEvent;
using scripttest::FunctionReturning;
using scripttest::ParseStatements;

namespace
{
struct CCase
{
    const char* pszText;
    const char* pszExpected; // the tree, or the error message when bError
};

void ExpectTrees(const std::initializer_list<CCase>& cases,
                 const CScriptEventFlags& flags = CScriptEventFlags())
{
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = ParseStatements(QString::fromUtf8(c.pszText), flags);
        EXPECT_EQ(result.strError, QString());
        EXPECT_EQ(result.strTree, QString::fromUtf8(c.pszExpected));
    }
}

void ExpectErrors(const std::initializer_list<CCase>& cases,
                  const CScriptEventFlags& flags = CScriptEventFlags())
{
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = ParseStatements(QString::fromUtf8(c.pszText), flags);
        EXPECT_FALSE(result.tree);
        EXPECT_EQ(result.strError, QString::fromUtf8(c.pszExpected));
    }
}

CScriptEventFlags MouseEvent()
{
    CScriptEventFlags flags;
    flags.isMouseEvent = true;
    return flags;
}
} // namespace

TEST(CScriptParserStatements, EndsStatementsAtSemicolonsLineBreaksAndBraces)
{
    ExpectTrees({
        {"", "(Empty)"},
        {"{}", "(Semicolon (Empty))"},
        {";", "(Semicolon (Empty))"},
        {"x = 1\ny = 2", "(Semicolon (Assign x 1) (Assign y 2))"},
        {"x = 1; y = 2;", "(Semicolon (Assign x 1) (Assign y 2))"},
        {"{ x = 1 }", "(Semicolon (Semicolon (Assign x 1)))"},
        {"x = 1 +\n 2", "(Semicolon (Assign x (Add 1 2)))"},
        {"a()\n(b)()", "(Semicolon (Call (Call (Call a) b)))"},
        {"f();\n[1, 2].push(3)", "(Semicolon (Call f) (Call (Dot (Call <[> 1 2) push) 3))"},
        // "++" or "--" after a line break and before an operand begins the next statement; with nothing
        // after it on its line it still applies to the operand before the break.
        {"a = b\n++c", "(Semicolon (Assign a b) (PreIncrement c))"},
        {"i++\n--j", "(Semicolon (PostIncrement i) (PreDecrement j))"},
        {"a = b\n  ++ (c)", "(Semicolon (Assign a b) (PreIncrement (Paren c)))"},
        {"a = b\n++", "(Semicolon (Assign a (PostIncrement b)))"},
        {"i\n++;", "(Semicolon (PostIncrement i))"},
    });
    ExpectErrors({
        {"x = 1 y = 2", "Expecting } but found y"},
        {"a;", "Expecting = or ( but found ';'"},
        {"5;", "Expecting = or ( but found ';'"},
        {"a == b;", "Expecting = or ( but found ';'"},
        {"a.b;", "Expecting = or ( but found ';'"},
        // inside a function literal passed as an argument, which used to be dropped without a word
        {"o.watch(\"p\", function () { a.b; });", "Expecting = or ( but found ';'"},
        {"f(1, function () { a; }, 2);", "Expecting = or ( but found ';'"},
        {"{ x = 1;", "Expecting } but found ''"},
        {"x = 1; )", "Expecting } but found ')'"},
        {"a = b ++c", "Expecting } but found c"}, // on one line the ++ is b's
    });
}

TEST(CScriptParserStatements, ParsesControlStatements)
{
    ExpectTrees({
        {"if (a) b();", "(Semicolon (If a (Call b)))"},
        {"if (a) b(); else c();", "(Semicolon (IfElse a (Call b) _ (Call c)))"},
        {"if (a) b(); else if (c) d(); else e();", "(Semicolon (IfElse a (Call b) c (Call d) _ (Call e)))"},
        {"if (a == 1) { b(); }", "(Semicolon (If (EQ a 1) (Semicolon (Call b))))"},
        {"while (i < 3) i++;", "(Semicolon (While (LT i 3) (PostIncrement i)))"},
        {"do { i++; } while (i < 3);", "(Semicolon (DoWhile (Semicolon (PostIncrement i)) (LT i 3)))"},
        {"for (i = 0; i < 3; i++) f(i);",
         "(Semicolon (For (Assign i 0) (LT i 3) (PostIncrement i) (Call f i)))"},
        {"for (;;) break;", "(Semicolon (For _ _ _ (Break)))"},
        {"for (var i = 0, j = 1; i < j; i++) {}",
         "(Semicolon (For (Comma (Var i 0) (Var j 1)) (LT i j) (PostIncrement i) (Empty)))"},
        {"for (k in o) f(k);", "(Semicolon (ForIn k o (Call f k)))"},
        {"for (var k in o) f(k);", "(Semicolon (Comma (Var k) (ForIn k o (Call f k))))"},
        {"for (a.k in o) {}", "(Semicolon (ForIn (Dot a k) o (Empty)))"},
        {"switch (n) { case 1: f(); break; case 2: default: g(); }",
         "(Semicolon (Switch n (case 1) (Call f) (Break) (case 2) (default) (Call g)))"},
        {"try { f(); } catch (e) { g(); }",
         "(Semicolon (Try (Semicolon (Call f)) (Catch e _ (Semicolon (Call g))) _))"},
        {"try { f(); } catch (e:Error) { g(); } catch (e:*) {} finally { h(); }",
         "(Semicolon (Try (Semicolon (Call f)) (Catch e #Error (Semicolon (Call g))) (Catch e _ (Empty)) "
         "(Semicolon (Call h))))"},
        {"with (mc) { play(); }", "(Semicolon (With mc (Semicolon (Call play))))"},
        {"tellTarget (\"/a\") { stop(); }", "(Semicolon (TellTarget \"/a\" (Semicolon (Call stop))))"},
        {"while (a) { if (b) continue; break; }",
         "(Semicolon (While a (Semicolon (If b (Continue)) (Break))))"},
        {"throw new Error(\"x\");", "(Semicolon (Throw (Call new #Error \"x\")))"},
        {"trace(\"a\" + b);", "(Semicolon (Trace (Add \"a\" b)))"},
        {"TRACE(1);", "(Semicolon (Trace 1))"},
    });
}

TEST(CScriptParserStatements, RefusesMisplacedAndMalformedControlStatements)
{
    ExpectErrors({
        {"var s:String; if (\"s\") f();", "Expecting boolean expression but found ')' after '('"},
        {"if (a = 1) f();", "Expecting condition but found assignment"},
        {"if a f();", "Expecting ( but found a"},
        {"while (a) f() g();", "Expecting } but found g"},
        {"break;", "Unexpected break"},
        {"switch (a) { case 1: continue; }", "Unexpected continue"},
        {"switch (a) { default: default: }", "Unexpected default"},
        {"switch (a) { f(); }", "Expecting case/default but found f"},
        {"switch (1.5) { case \"a\": }",
         "Expecting value of type Number, but found a value of type String, after case"},
        {"try { } catch (e) {} catch (f) {}", "Expecting } but found '{'"},
        {"try f();", "Expecting { but found f"},
        {"catch (e) {}", "Expecting } but found '{'"},
        {"for (var a, b in o) {}", "Expecting a variable"},
        {"for (var a:Number in o) {}", "Expecting a string variable"},
        {"for (_x in o) {}", "Expecting a variable"},
        {"for (i = 0; i = 3; i++) {}", "Expecting condition but found assignment"},
        {"do f(); until (a);", "Expecting while but found until"},
        {"with (a) break;", "Unexpected break"},
    });
}

TEST(CScriptParserStatements, LimitsStatementNestingToForty)
{
    auto nested = [](int nDepth)
    { return QStringLiteral("if (a) ").repeated(nDepth - 1) + QStringLiteral("f();"); };
    EXPECT_TRUE(ParseStatements(nested(40)).tree);
    const auto result = ParseStatements(nested(41));
    EXPECT_FALSE(result.tree);
    EXPECT_EQ(result.strError, QStringLiteral("Statement too deeply nested at f"));
}

TEST(CScriptParserStatements, ParsesDeclarations)
{
    ExpectTrees({
        {"var a;", "(Semicolon (Var a))"},
        {"var a:Number = 1;", "(Semicolon (Var a :Number 1))"},
        {"var a, b = 2, c;", "(Semicolon (Comma (Comma (Var a) (Var b 2)) (Var c)))"},
        {"const k = 1;", "(Semicolon (Const k 1))"},
        {"var x:*;", "(Semicolon (Var x))"},
        {"var m:mx.core.UIObject;", "(Semicolon (Var m :mx.core.UIObject))"},
        {"var `v` = 1;", "(Semicolon ``)"},
        {"function f() { }", "(Semicolon (Function f (Params) (Empty)))"},
        {"function f(a:Number, b):Void { g(a); }",
         "(Semicolon (Function f (Params a b) (Semicolon (Call g a))))"},
        {"function f():Number { return 1; }", "(Semicolon (Function f (Params) (Semicolon (Return 1))))"},
        {"function f() { return; }", "(Semicolon (Function f (Params) (Semicolon (Return undefined))))"},
        {"import a.b.*;", "(Semicolon (Package a.b *))"},
        {"import flash.geom.Point;", "(Semicolon (Package flash.geom Point))"},
    });
    ExpectErrors({
        {"var a:Number = \"x\";",
         "Expecting value of type Number, but found a value of type String, after '='"},
        {"var a, 5;", "Expecting } but found 5"},
        {"var 5;", "Expecting a variable but found 5"},
        {"var true;", "Expecting a variable"},
        {"function f():Number { }", "The function must return a value of type Number"},
        {"function f():Void { return 1; }", "The function must not return a value"},
        {"function f():Number { return \"s\"; }", "The function must return a value of type Number"},
        {"function f():Number { return; }", "The function must return a value of type Number"},
        {"function get x() {}", "Expecting ( but found x"},
        {"function (a) {}", "Expecting function name but found '('"},
        {"return 1;", "Can only have return inside a function"},
        {"import a._root;", "Unexpected '_root'"},
        {"import a.true.b;", "Unexpected true"},
    });
}

TEST(CScriptParserStatements, ParsesClassBodies)
{
    CScriptEventFlags flags;
    flags.isClass = true;
    ExpectTrees(
        {
            {"{ var n:Number; }", "(Semicolon (Var n :Number))"},
            {"{ static var n = 0; }", "(Semicolon (Static (Var n 0)))"},
            {"{ public private var n; }", "(Semicolon (Var n))"},
            {"{ function get x() { return 1; } }", "(Semicolon (Getter x (Params) (Semicolon (Return 1))))"},
            {"{ function set x(v) { } }", "(Semicolon (Setter x (Params v) (Empty)))"},
            {"{ private var a = 1; private var b = 2; }", "(Semicolon (Var a 1) (Var b 2))"},
            {"{ public function f() {}\n static function g() {} }",
             "(Semicolon (Function f (Params) (Empty)) (Static (Function g (Params) (Empty))))"},
            {"{}", "(Semicolon)"},
        },
        flags);
    ExpectErrors({{"{ x = 1; }", "Expecting statement but found '}' after x"}}, flags);
}

TEST(CScriptParserStatements, ToolStatementsObeyTheirContexts)
{
    ExpectTrees(
        {
            {"setLabel(\"a\");", "(Semicolon (SetLabel \"a\"))"},
            {"setLabelAnchor(\"a\");", "(Semicolon (SetLabelAnchor \"a\"))"},
            {"preloadContent();", "(Semicolon (PreloadContent))"},
            {"stopSound(\"s\");", "(Semicolon (StopSound \"s\"))"},
            {"playSound(\"s\", true, 1, 2, false, false, \"x\");",
             "(Semicolon (PlaySound \"s\" true 1 2 false false \"x\"))"},
            {"playSound(\"s\");", "(Semicolon (PlaySound \"s\"))"},
        },
        FrameEvent());
    ExpectTrees({{"stopSound(\"s\");", "(Semicolon (StopSound \"s\"))"}}, MouseEvent());
    ExpectErrors(
        {
            {"playSound(name);", "Unexpected ';' after ')'"},
            {"playSound(\"s\", 1);", "Unexpected ';' after ')'"},
            {"if (a) { stopSound(\"s\"); }", "Cannot have stopSound inside a conditional or loop"},
            {"setLabel();", "Expecting quoted string but found ')' after '('"},
        },
        FrameEvent());
    ExpectErrors({
        {"setLabel(\"a\");", "Can only have setLabel inside a onFrame event"},
        {"playSound(\"s\");", "Can only have playSound inside an onFrame or mouse event"},
    });
    ExpectErrors({{"preloadContent();", "Can only have preloadContent inside a onFrame event"}},
                 MouseEvent());
}

TEST(CScriptParserStatements, ReturnFollowsTheDeclaredType)
{
    ExpectTrees({{"return 1;", "(Semicolon (Return 1))"}}, FunctionReturning(QStringLiteral("Number")));
    ExpectErrors({{"return;", "The function must return a value of type Number"}},
                 FunctionReturning(QStringLiteral("Number")));
    ExpectErrors({{"f();", "The function must return a value of type Number"}},
                 FunctionReturning(QStringLiteral("Number")));
    ExpectTrees({{"f();", "(Semicolon (Call f))"}}, FunctionReturning(QStringLiteral("void")));
}

TEST(CScriptParserStatements, GivesStatementsTheirDebugMarkers)
{
    const auto result = ParseStatements(QStringLiteral("x = 1;\nif (x == 1)\n{ f(); }"));
    ASSERT_TRUE(result.tree);
    auto* pList = dynamic_cast<CScript_Semicolon*>(result.tree.Get());
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->children.size(), 2u);
    EXPECT_EQ(pList->children[0]->GetDebugMarker(), QStringLiteral("test, line 1: x = 1"));
    EXPECT_EQ(pList->children[1]->GetDebugMarker(), QStringLiteral("test, line 2: if (x == 1)"));
}

TEST(CScriptParserStatements, ParsesIncludeStatementsOfUnexpandedText)
{
    struct
    {
        const char* pszText;
        const char* pszTree;
        const char* pszError;
    } const cases[] = {
        {"#include \"lib.as\"", "(Semicolon (Include \"lib.as\"))", ""},
        {"include \"lib.as\";", "(Semicolon (Include \"lib.as\"))", ""},
        {"include name;", "", "Unexpected ';' after name"},
        {"include;", "", "Expecting quoted string but found ';' after include"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = scripttest::ParseStatementsUnexpanded(QString::fromUtf8(c.pszText));
        EXPECT_EQ(result.strTree, QString::fromUtf8(c.pszTree));
        EXPECT_EQ(result.strError, QString::fromUtf8(c.pszError));
    }
}
