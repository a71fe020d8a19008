#include "StatementTestSupport.h"
#include "script/statements/DeclarationStatements.h"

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
