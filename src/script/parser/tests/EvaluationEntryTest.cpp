// Static evaluation of whole scripts against a runtime scope, and the entry points that parse,
// check, compile and evaluate script text.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "swf/writer/Swf.h"

namespace
{
// A scope over a fresh host object, as the authoring runtime makes for a component script.
class CHostScope
{
public:
    CHostScope()
        : m_host(MakeKVObject(new CKVObjectBase(nullptr)))
    {
        m_scope.Init(m_host, nullptr);
    }

    CKVValue Run(const char* pszStatements, bool* pbOk = nullptr)
    {
        bool bOk = false;
        CKVValue value = EvaluateStatementsInScope(QString::fromUtf8(pszStatements), &m_scope, bOk);
        if (pbOk != nullptr)
        {
            *pbOk = bOk;
        }
        ClearScriptError();
        return value;
    }

    QString Get(const char* pszName)
    {
        CKVValue value;
        m_host->GetProperty(QString::fromUtf8(pszName), value, false);
        return value.ToString();
    }

    KVObjectHandle m_host;
    CKVScope m_scope;
};

CKVValue EvaluateWithFlags(const QString& strText, const CScriptEventFlags& flags, CScriptCompileContext& ctx)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    CScriptHandle tree = ParseScript(lexer, true, false, flags);
    EXPECT_TRUE(tree) << GetScriptError().toStdString();
    return tree ? tree->EvaluateIn(ctx) : CKVValue();
}
} // namespace

TEST(ScriptEvaluation, RunsStatementsAgainstTheHostObject)
{
    CHostScope scope;
    scope.Run("x = 1; for (i = 0; i < 5; i++) x *= 2;");
    EXPECT_EQ(scope.Get("x"), QStringLiteral("32"));
    scope.Run("n = 0; while (true) { n++; if (n == 3) break; }");
    EXPECT_EQ(scope.Get("n"), QStringLiteral("3"));
    scope.Run("m = 0; do { m += 2; } while (m < 7);");
    EXPECT_EQ(scope.Get("m"), QStringLiteral("8"));
    scope.Run("switch (2) { case 1: a = 'x'; case 2: a = 'y'; b = 'z'; break; c = 'w'; }");
    EXPECT_EQ(scope.Get("a"), QStringLiteral("y"));
    EXPECT_EQ(scope.Get("b"), QStringLiteral("z"));
    EXPECT_EQ(scope.Get("c"), QString());
    scope.Run("k = 0; j = 0; while (k < 10) { k++; if (k % 2) continue; j++; }");
    EXPECT_EQ(scope.Get("j"), QStringLiteral("5"));
    scope.Run("t = 'abc'.length; u = typeof t; v = t > 2 ? 'big' : 'small';");
    EXPECT_EQ(scope.Get("t"), QStringLiteral("3"));
    EXPECT_EQ(scope.Get("u"), QStringLiteral("number"));
    EXPECT_EQ(scope.Get("v"), QStringLiteral("big"));
    scope.Run("if (t == 1) w = 1; else if (t == 3) w = 3; else w = 0;");
    EXPECT_EQ(scope.Get("w"), QStringLiteral("3"));
    // >>>= fills with zeros as >>> does; >>= keeps the sign.
    scope.Run("s = -8; s >>= 1; z = -8; z >>>= 1; y = -1; y >>>= 28;");
    EXPECT_EQ(scope.Get("s"), QStringLiteral("-4"));
    EXPECT_EQ(scope.Get("z"), QStringLiteral("2147483644"));
    EXPECT_EQ(scope.Get("y"), QStringLiteral("15"));
}

TEST(ScriptEvaluation, ReadsAndWritesMembersOfObjects)
{
    CHostScope scope;
    KVObjectHandle inner = MakeKVObject(new CKVObjectBase(nullptr));
    inner->SetProperty(QStringLiteral("p"), CKVValue(4), false);
    inner->SetProperty(QStringLiteral("q"), CKVValue(QStringLiteral("x")), false);
    scope.m_host->SetProperty(QStringLiteral("o"), CKVValue(inner), false);
    scope.Run(
        "r = o.p + 1; o.s = 5; key = 'p'; v = o[key]; o['t'] = 6; names = ''; for (k in o) names += k;");
    EXPECT_EQ(scope.Get("r"), QStringLiteral("5"));
    EXPECT_EQ(scope.Get("v"), QStringLiteral("4"));
    CKVValue value;
    inner->GetProperty(QStringLiteral("s"), value, false);
    EXPECT_EQ(value.ToInteger(), 5);
    inner->GetProperty(QStringLiteral("t"), value, false);
    EXPECT_EQ(value.ToInteger(), 6);
    EXPECT_EQ(scope.Get("names").size(), 4); // p, q, s and t, in the object's order
}

TEST(ScriptEvaluation, StopsLoopsAtReturnAndBreak)
{
    CScriptCompileContext ctx;
    CScriptEventFlags function;
    function.isFunction = true;
    CKVValue value =
        EvaluateWithFlags(QStringLiteral("while (true) { while (true) { return 7; } }"), function, ctx);
    EXPECT_TRUE(ctx.returned);
    EXPECT_EQ(ctx.value.ToInteger(), 7);
    EXPECT_EQ(value.ToInteger(), 7);
    CScriptCompileContext loop;
    EvaluateWithFlags(QStringLiteral("while (true) { break; }"), CScriptEventFlags(), loop);
    EXPECT_FALSE(loop.breaking);
    EXPECT_TRUE(loop.ok);
}

TEST(ScriptEvaluation, RefusesALoopThatNeverEnds)
{
    CHostScope scope;
    bool bOk = true;
    scope.Run("while (true) { }", &bOk);
    EXPECT_FALSE(bOk);
    // Nested loops share one budget, so that the rounds do not multiply.
    scope.Run("for (;;) { do { n = 1; } while (true); }", &bOk);
    EXPECT_FALSE(bOk);
}

TEST(ScriptEvaluation, EvaluatesNamesWithoutAScope)
{
    CKVGlobal::GetInstance()->SetProperty(QStringLiteral("evaluationTestGlobal"), CKVValue(5), false);
    struct
    {
        const char* pszText;
        int nSwfVersion;
        const char* pszValue;
    } const cases[] = {
        {"evaluationTestGlobal + 1", 0, "6"},
        {"$export", 7, "7"},
        {"$export", 0, "0"},
        {"_root", 0, "/"},
        {"_parent", 0, ".."},
        {"_level12", 0, "_level12"},
        {"_levelx", 0, "_levelx"},
        {"eval('evaluationTestGlobal')", 0, "5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const auto result = scripttest::ParseExpressionText(QString::fromUtf8(c.pszText));
        ASSERT_TRUE(result.tree);
        CScriptCompileContext ctx;
        ctx.swfVersion = c.nSwfVersion;
        EXPECT_EQ(result.tree->EvaluateIn(ctx).ToString(), QString::fromUtf8(c.pszValue));
        EXPECT_TRUE(ctx.ok);
    }
}

TEST(ScriptEntryPoints, EvaluatesConstantTexts)
{
    CKVValue value;
    EXPECT_TRUE(EvaluateConstantText(QStringLiteral("2 * 3"), &value));
    EXPECT_EQ(value.ToInteger(), 6);
    EXPECT_TRUE(EvaluateConstantText(QStringLiteral("Key.SPACE"), nullptr));
    EXPECT_FALSE(EvaluateConstantText(QStringLiteral("x"), &value));
    EXPECT_FALSE(EvaluateConstantText(QString(), &value));
    EXPECT_FALSE(EvaluateConstantText(QStringLiteral("2 *"), &value));
    int nValue = 0;
    EXPECT_FALSE(EvaluateIntegerText(QStringLiteral("7 / 2"), nValue));
    EXPECT_TRUE(EvaluateIntegerText(QStringLiteral("6 / 2"), nValue));
    EXPECT_EQ(nValue, 3);
    QString strValue;
    EXPECT_TRUE(EvaluateStringText(QStringLiteral("'a' + 1"), strValue));
    EXPECT_EQ(strValue, QStringLiteral("a1"));
    ClearScriptError();
}

TEST(ScriptEntryPoints, ChecksScriptTextForTheEditors)
{
    EXPECT_FALSE(CheckScriptText(QString(), false, false, QString()));
    EXPECT_EQ(GetScriptError(), QStringLiteral("Unexpected EOF"));
    EXPECT_FALSE(CheckScriptText(QStringLiteral("a + b)"), false, false, QString()));
    EXPECT_EQ(GetScriptError(), QStringLiteral("Unexpected ')'"));
    EXPECT_TRUE(CheckScriptText(QStringLiteral("x = 1; // done"), true, false, QString()));
    EXPECT_TRUE(CheckScriptText(QStringLiteral("`target`.gotoAndPlay(1);"), true, false, QString()));
    ClearScriptError();
}

TEST(ScriptEntryPoints, ParseScriptRequiresTheWholeText)
{
    CScriptEventFlags numberFunction;
    numberFunction.isFunction = true;
    numberFunction.returnType = QStringLiteral("Number");
    struct
    {
        const char* pszText;
        bool bStatements;
        CScriptEventFlags flags;
        const char* pszError;
    } const cases[] = {
        {"1 + 2 )", false, {}, "Unexpected ')'"},
        {"", false, {}, "Unexpected EOF"},
        {"f();", true, numberFunction, "The function must return a value of type Number"},
        {"return 1;", true, numberFunction, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        ClearScriptError();
        CScriptSource source(QString::fromUtf8(c.pszText));
        source.Prepare();
        CScriptLexer lexer(&source);
        CScriptHandle tree = ParseScript(lexer, c.bStatements, false, c.flags);
        EXPECT_EQ(GetScriptError(), QString::fromUtf8(c.pszError));
        EXPECT_EQ(bool(tree), GetScriptError().isEmpty());
    }
    ClearScriptError();
}

TEST(ScriptEntryPoints, CompileRunsParseAndRefuseCodeGenerationForNow)
{
    CScriptCompileContext noWriter;
    EXPECT_EQ(CompileTextStatements(QStringLiteral("x = 1;"), noWriter), 0);
    EXPECT_TRUE(noWriter.ok);
    CScriptCompileContext broken;
    EXPECT_EQ(CompileTextStatements(QStringLiteral("x = ;"), broken), 0);
    EXPECT_FALSE(broken.ok);
    CSwf writer;
    CScriptCompileContext withWriter;
    withWriter.writer = &writer;
    withWriter.swfVersion = writer.GetVersion();
    EXPECT_EQ(CompileTextValue(QStringLiteral("1 + 2"), withWriter), 1); // one Push of the folded 3
    EXPECT_TRUE(withWriter.ok);
    EXPECT_TRUE(IsScriptCodeGenerationAvailable());
    ClearScriptError();
}

namespace
{
class CCapturedLines : public IScriptErrorOutput
{
public:
    CCapturedLines() { m_pPrevious = SetScriptErrorOutput(this); }
    ~CCapturedLines() override { SetScriptErrorOutput(m_pPrevious); }
    void ShowScriptErrorLine(const QString& strLine) override { m_aLines << strLine; }

    QStringList m_aLines;

private:
    IScriptErrorOutput* m_pPrevious;
};
} // namespace

TEST(ScriptEntryPoints, CodeRunsReportAFailedParseOnceAndScansReportNothing)
{
    CCapturedLines output;
    CScriptSource source(QStringLiteral("x = ;"));
    source.Prepare(QStringLiteral("_root"));
    CScriptLexer lexer(&source);
    QStringList aNames;
    EXPECT_EQ(ScanEventDeclarations(&lexer, aNames, nullptr), 0);
    EXPECT_TRUE(output.m_aLines.isEmpty());
    ClearScriptError();
    CSwf writer;
    EXPECT_EQ(CompileTextStatementsFor(QStringLiteral("x = ;"), &writer, nullptr), 0);
    ASSERT_EQ(output.m_aLines.size(), 1);
    EXPECT_TRUE(output.m_aLines[0].contains(
        QLatin1String("Expecting expression but found ';' after '=' in script:")));
    EXPECT_EQ(CompileEventStatements(nullptr, &writer, nullptr), 0);
}

// preloadContent in a frame's tag pass makes the frame being written the one that definitions
// preloaded "at preload frame" go to; the label scan only notes it.
TEST(ScriptEntryPoints, PreloadContentMarksTheFrameBeingWritten)
{
    CSwf writer;
    writer.SetActive(true);
    EXPECT_EQ(writer.SelectSegmentForKind(3, 0), 0); // no preload frame yet
    writer.ShowFrame();
    writer.ShowFrame();
    CScriptEventFlags flags;
    flags.isFrameEvent = true;
    CScriptSource source(QStringLiteral("preloadContent();"));
    source.Prepare(QStringLiteral("_root"));
    CScriptLexer lexer(&source);
    EXPECT_EQ(CompileEventTags(&lexer, &writer, nullptr, flags), 1);
    EXPECT_EQ(writer.SelectSegmentForKind(3, 0), 1);

    QStringList aLabels;
    bool bStop = false, bJump = false, bPreload = false;
    ScanEventLabels(&lexer, aLabels, bStop, bJump, bPreload, nullptr, flags);
    EXPECT_TRUE(bPreload);
}
