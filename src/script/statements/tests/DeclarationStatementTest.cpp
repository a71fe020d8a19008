#include "StatementTestSupport.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/OldExpressions.h"

using namespace stmttest;

TEST(DeclarationStatements, PrintTheirAccessWordsAndPlaceholders)
{
    CActionDeclaration declaration(nullptr, true);
    declaration.m_access.SetPublic(true);
    declaration.m_access.SetPrivate(true);
    declaration.m_access.bStatic = true;
    EXPECT_EQ(declaration.GetDisplayText(), S("private static const `variable name` : `type` = `value`;"));
    declaration.SetDeclaration(S("LIMIT"), QString(), S("10"));
    EXPECT_EQ(declaration.GetText(), S("private static const LIMIT = 10;"));
    EXPECT_EQ(declaration.GetName(), S("Declare a constant\nDeclare Const"));

    CActionMethod method;
    EXPECT_EQ(method.GetText(), S("function unnamed ()"));
    EXPECT_EQ(method.GetDisplayText(), S("function `function name` ()"));
    method.SetGetter(true);
    method.SetSetter(true);
    method.SetSignature(S("size"), {S("v:Number")}, S("Void"));
    EXPECT_EQ(method.GetText(), S("function set size (v:Number) : Void"));

    CActionSetTarget target;
    EXPECT_EQ(target.GetDisplayText(), S("tellTarget (`object name`) {"));
    EXPECT_TRUE(target.UsesTargetPath());
    EXPECT_FALSE(CActionIfDroppedOn().UsesTargetPath());
    // The kinds built on tellTarget show the placeholder in their own form, and keep no target.
    CActionIfDroppedOn dropped;
    EXPECT_EQ(dropped.GetDisplayText(), S("if (_droptarget==`object name`._target) {"));
    EXPECT_TRUE(dropped.GetTargetPath().isEmpty());
    // A nearness test without a target is about its own clip: nothing is missing there.
    CActionIfNear near;
    near.SetNearness(QString(), S("50"), QString());
    EXPECT_EQ(near.GetDisplayText(), S("if (isNearThis(50)) {"));
    EXPECT_EQ(CActionInclude().GetText(), S("include"));
}

TEST(DeclarationStatements, RecordsRoundTripAndOlderOnesLoad)
{
    CActionDeclaration declaration(nullptr, false);
    declaration.m_access.bStatic = true;
    declaration.SetDeclaration(S("n"), S("Number"), S("1"));
    CActionMethod method;
    method.m_access.SetPrivate(true);
    method.SetGetter(true);
    method.SetSignature(S("f"), {S("a"), S("b:String")}, S("Number"));
    CActionImport import;
    import.SetFullName(S("a/b/C"));
    CActionInclude include;
    include.SetFileName(S("x.as"));
    CActionSetTarget target;
    target.SetTargetPath(S("_root.menu"));
    CActionObj* aStatements[] = {&declaration, &method, &import, &include, &target};
    for (CActionObj* p : aStatements)
    {
        SCOPED_TRACE(p->GetRuntimeClass()->m_lpszClassName);
        std::unique_ptr<CActionObj> pLoaded(static_cast<CActionObj*>(p->GetRuntimeClass()->CreateObject()));
        Load(*pLoaded, Store(*p));
        EXPECT_EQ(pLoaded->GetText(), p->GetText());
    }
    EXPECT_EQ(import.GetText(), S("import a/b.C"));

    // The first method records had no getter and setter flags.
    CActionMethod older;
    Load(older, OlderRecord(
                    [](CArchive& ar)
                    {
                        WriteStatementBase(ar, false);
                        ar << uint8_t(1) << QString(S("g")) << QString() << uint8_t(1) << uint8_t(0)
                           << uint8_t(1);
                        ar.WriteCount(1);
                        ar << QString(S("x"));
                    }));
    EXPECT_EQ(older.GetText(), S("public static function g (x)"));

    CActionImport olderImport;
    Load(olderImport,
         OlderRecord([](CArchive& ar)
                     { WriteStatementBase(ar, false), ar << uint8_t(1) << QString(S("p.q.R")); }));
    EXPECT_EQ(olderImport.GetText(), S("import p.q.R"));

    // Older tellTarget records held their target in slash syntax after the version byte.
    CActionSetTarget olderTarget;
    Load(olderTarget,
         OlderRecord([](CArchive& ar)
                     { WriteStatementBase(ar, true), ar << uint8_t(2) << QString(S("/menu")); }));
    EXPECT_EQ(olderTarget.GetText(), S("tellTarget (_root.menu) {"));
}

TEST(CActionAssign, PrintsEveryOperatorAndLoadsOlderRecords)
{
    CActionAssign assign;
    assign.SetVariableName(S("x"));
    assign.SetExpression(S("2"));
    const char* aExpected[CActionAssign::kOperatorCount] = {
        "x = 2;",  "x += 2;", "x -= 2;", "x *= 2;",  "x /= 2;",  "x %= 2;",   "x = 2;", "x++;", "x--;",
        "x |= 2;", "x &= 2;", "x ^= 2;", "x <<= 2;", "x >>= 2;", "x >>>= 2;", "++x;",   "--x;"};
    for (int i = 0; i < CActionAssign::kOperatorCount; ++i)
    {
        SCOPED_TRACE(i);
        assign.SetOperator(i);
        EXPECT_EQ(assign.GetText(), S(aExpected[i]));
    }
    assign.SetOperator(1);
    assign.SetTargetPath(S("clip"));
    CActionAssign back;
    Load(back, Store(assign));
    EXPECT_EQ(back.GetText(), S("clip.x += 2;"));
    EXPECT_EQ(CActionAssign().GetDisplayText(), S("`object name` = `expression`;"));

    // The first records had a max operator, and could name the variable by an expression.
    CActionAssign olderMax;
    Load(olderMax, OlderRecord(
                       [](CArchive& ar)
                       {
                           WriteStatementBase(ar, false);
                           ar << uint8_t(1) << QString(S("n")) << int32_t(0) << QString() << int32_t(5)
                              << QString(S("a & b"));
                       }));
    EXPECT_EQ(olderMax.GetText(), S("n = max(a  add  b, n);"));
    CActionAssign olderTarget;
    Load(olderTarget, OlderRecord(
                          [](CArchive& ar)
                          {
                              WriteStatementBase(ar, false);
                              ar << uint8_t(6) << QString(S("old")) << int32_t(1) << QString(S("\"v\" add i"))
                                 << int32_t(2) << QString(S("1"));
                          }));
    EXPECT_EQ(olderTarget.GetText(), S("variable(\"v\" add i) -= 1;"));
}

TEST(CActionCallFunction, PrintsItsArgumentsAsStoredAndLoadsOlderRecords)
{
    CActionCallFunction call;
    EXPECT_EQ(call.GetText(), S("unnamed();"));
    EXPECT_EQ(call.GetDisplayText(), S("`function name`();"));
    call.SetFunctionName(S("f"));
    call.AddArgument(S("a"));
    call.AddArgument(S("\"two\""));
    call.SetTargetPath(S("clip"));
    EXPECT_EQ(call.GetText(), S("clip.f(a, \"two\");"));
    EXPECT_EQ(call.GetArgument(5), QString());
    CActionCallFunction back;
    Load(back, Store(call));
    EXPECT_EQ(back.GetText(), call.GetText());

    CActionCallFunction older;
    Load(older, OlderRecord(
                    [](CArchive& ar)
                    {
                        WriteStatementBase(ar, false);
                        ar << uint8_t(1) << QString(S("g"));
                        ar.WriteCount(2);
                        ar << QString(S("a & b")) << QString(S("1"));
                    }));
    EXPECT_EQ(older.GetText(), S("g(a  add  b, 1);"));
}

TEST(CActionIfNear, PrintsItsFormAndLoadsOlderRecords)
{
    struct SPrint
    {
        const char* name;
        const char* target;
        const char* other;
        const char* first;
        const char* second;
        const char* text;
    } prints[] = {
        {"distance to the mouse", "", "", "50", "", "if (isNearThis(50)) {"},
        {"x and y distance to a clip", "_root.a", "box", "10", "20",
         "if (_root.a.isNearTarget(box, 10, 20)) {"},
        {"bounding boxes", "", "box", "", "", "if (isNearTarget(box)) {"},
        {"second distance alone", "", "", "", "7", "if (isNearThis(7)) {"},
    };
    for (const SPrint& c : prints)
    {
        SCOPED_TRACE(c.name);
        CActionIfNear statement(nullptr);
        statement.SetTargetPath(S(c.target));
        statement.SetNearness(S(c.other), S(c.first), S(c.second));
        EXPECT_EQ(statement.GetText(), S(c.text));
        CActionIfNear back;
        Load(back, Store(statement));
        EXPECT_EQ(back.GetText(), S(c.text));
    }

    ClearExpressionChanges();
    // The target block's record at its current version (no fields), then the nearness record.
    struct SOlder
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* text;
    } older[] = {
        {"version 1 numbers", [](CArchive& ar) { ar << uint8_t(1) << 33.5 << 0.0; },
         "if (isNearThis(33.5, 0)) {"},
        {"version 5 name means its _target",
         [](CArchive& ar)
         { ar << uint8_t(5) << S("10") << QString() << S("box1") << int32_t(0) << QString(); },
         "if (isNearTarget(box1._target, 10)) {"},
        {"version 5 _TARGET stays",
         [](CArchive& ar)
         { ar << uint8_t(5) << QString() << QString() << S("_TARGET") << int32_t(0) << QString(); },
         "if (isNearTarget(_TARGET)) {"},
        {"version 4 expression",
         [](CArchive& ar)
         { ar << uint8_t(4) << QString() << QString() << S("x") << int32_t(1) << S("a + b"); },
         "if (isNearTarget((a + b))) {"},
        {"version 2 older conversion", [](CArchive& ar) { ar << uint8_t(2) << S("a&1") << QString(); },
         "if (isNearThis(a add 1)) {"},
    };
    for (const SOlder& c : older)
    {
        SCOPED_TRACE(c.name);
        CActionIfNear statement;
        Load(statement, OlderRecord(
                            [&](CArchive& ar)
                            {
                                WriteStatementBase(ar, true);
                                ar << uint8_t(3);
                                c.write(ar);
                            }));
        EXPECT_EQ(statement.GetText(), S(c.text));
    }
    ClearExpressionChanges();
}

// What the declaration pages load and apply: each field by itself, the value on one line, the
// parameters by index.
TEST(DeclarationStatements, PagesReadAndWriteTheirFields)
{
    CActionDeclaration declaration(nullptr, false);
    declaration.SetVariableName(S("count"));
    declaration.SetType(S("Number"));
    declaration.SetValue(S("a +\n  b"));
    declaration.SetConstant(true);
    declaration.m_access.SetPrivate(true);
    EXPECT_EQ(S("a + b"), declaration.GetValueLine());
    EXPECT_EQ(S("a +\n  b"), declaration.GetValue());
    EXPECT_TRUE(declaration.GetText().startsWith(S("private const count : Number = a +")));

    CActionMethod method(nullptr);
    method.SetMethodName(S("size"));
    method.SetReturnType(S("Number"));
    method.AddParameter(S("a:String"));
    method.AddParameter(S("b"));
    method.SetSetter(true);
    method.SetGetter(true);
    EXPECT_TRUE(method.IsGetter());
    EXPECT_FALSE(method.IsSetter());
    EXPECT_EQ(2, method.GetParameterCount());
    EXPECT_EQ(S("b"), method.GetParameter(1));
    EXPECT_TRUE(method.GetParameter(2).isEmpty());
    EXPECT_EQ(S("function get size (a:String, b) : Number"), method.GetText().trimmed());
    method.ClearParameters();
    EXPECT_EQ(0, method.GetParameterCount());

    CActionImport import(nullptr);
    import.SetFullName(S("flash.geom.Point"));
    EXPECT_EQ(S("flash.geom"), import.GetPackage());
    import.SetClassName(S("*"));
    EXPECT_EQ(S("import flash.geom.*"), import.GetText());
}
