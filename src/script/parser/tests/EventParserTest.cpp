// The top level of a symbol's script: event headers, apply mode (bodies skipped) and check mode
// (every body parsed), permissions, and the events handed to the symbol.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/syntax/ScriptParser.h"

namespace
{
// A symbol that allows what it is told and keeps what it is given.
class CFakeSymbol : public IScriptEventSymbol
{
public:
    QString GetName() const override { return QStringLiteral("Button1"); }
    bool CanHaveFrameEvents() const override { return m_bFrames; }
    bool CanHaveButtonMouseEvents() const override { return m_bButtonMouse; }
    bool CanHaveSelfMouseEvents() const override { return true; }
    bool CanHaveCommentEvents() const override { return true; }
    bool CanHaveIncludeEvents() const override { return true; }
    bool CanHaveImportEvents() const override { return true; }
    bool CanHaveSelfEvents() const override { return true; }
    bool CanHaveFunctionEvents() const override { return true; }
    bool CanHaveClassEvents() const override { return true; }
    bool CanHaveChangedEvents() const override { return true; }
    void ApplyEvents(const std::vector<CScriptEventInfo>& aEvents, bool bUseSecondList) override
    {
        m_aApplied = aEvents;
        m_bSecondList = bUseSecondList;
    }

    bool m_bFrames = true;
    bool m_bButtonMouse = true;
    std::vector<CScriptEventInfo> m_aApplied;
    bool m_bSecondList = false;
};

struct CEventRun
{
    int nCount = 0;
    std::vector<CScriptEventInfo> aEvents;
    QString strError;
    bool bOk = true;
};

CEventRun ReadEvents(const QString& strText, bool bCheckOnly, IScriptEventSymbol* pSymbol = nullptr)
{
    ClearScriptError();
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.keepComments = true;
    lexer.useText = true;
    CScriptParser parser(&lexer);
    CScriptCompileContext ctx;
    ctx.checkOnly = bCheckOnly;
    ctx.eventSymbol = pSymbol;
    CEventRun run;
    run.nCount = parser.ParseEvents(ctx, false, &run.aEvents);
    run.bOk = ctx.ok;
    run.strError = GetScriptError();
    ClearScriptError();
    return run;
}
} // namespace

TEST(CScriptEventParser, ReadsEveryKindOfHeader)
{
    const CEventRun run = ReadEvents(QStringLiteral("// notes\n"
                                                    "import flash.geom.Point;\n"
                                                    "#include \"lib.as\"\n"
                                                    "onFrame (3, afterPlacedObjectEvents) { a = 1; }\n"
                                                    "onSelfEvent (load, enterFrame) { }\n"
                                                    "onSelfEvent (enterFrame, excludingFirstFrame) { }\n"
                                                    "on (press, release, keyPress(\"<Left>\")) { }\n"
                                                    "function f(a:Number, b):Void { }\n"
                                                    "dynamic class a.b.C extends D implements G, H { }\n"
                                                    "on (changed) { }\n"),
                                     false);
    EXPECT_EQ(run.strError, QString());
    ASSERT_EQ(run.nCount, 10);
    const auto& e = run.aEvents;
    EXPECT_EQ(e[0].kind, SCRIPT_EVENT_COMMENT);
    EXPECT_EQ(e[0].text, QStringLiteral(" notes"));
    EXPECT_FALSE(e[0].blockComment);
    EXPECT_EQ(e[1].kind, SCRIPT_EVENT_IMPORT);
    EXPECT_EQ(e[1].text, QStringLiteral("flash.geom.Point"));
    EXPECT_EQ(e[2].kind, SCRIPT_EVENT_INCLUDE);
    EXPECT_EQ(e[2].text, QStringLiteral("lib.as"));
    EXPECT_EQ(e[3].kind, SCRIPT_EVENT_FRAME);
    EXPECT_EQ(e[3].frame, 2);
    EXPECT_TRUE(e[3].afterPlacedObjectEvents);
    EXPECT_EQ(e[4].kind, SCRIPT_EVENT_ENTER_FRAME);
    EXPECT_TRUE(e[4].everyFrame);
    EXPECT_EQ(e[5].kind, SCRIPT_EVENT_ENTER_FRAME);
    EXPECT_FALSE(e[5].everyFrame);
    EXPECT_EQ(e[6].kind, SCRIPT_EVENT_MOUSE);
    EXPECT_EQ(e[6].conditions, 0x4 | 0x8 | (1 << 9));
    EXPECT_TRUE(e[6].mouseEvent);
    EXPECT_FALSE(e[6].selfEvent);
    EXPECT_EQ(e[7].kind, SCRIPT_EVENT_FUNCTION);
    EXPECT_EQ(e[7].functionName, QStringLiteral("f"));
    EXPECT_EQ(e[7].returnType, QStringLiteral("void"));
    EXPECT_EQ(e[7].parameters, QStringList({"a:Number", "b"}));
    EXPECT_EQ(e[8].kind, SCRIPT_EVENT_CLASS);
    EXPECT_EQ(e[8].className, QStringLiteral("a.b.C"));
    EXPECT_EQ(e[8].baseClass, QStringLiteral("D"));
    EXPECT_EQ(e[8].interfaces, QStringLiteral("G,H"));
    EXPECT_TRUE(e[8].isDynamic);
    EXPECT_EQ(e[9].kind, SCRIPT_EVENT_CHANGED);
}

TEST(CScriptEventParser, RecordsTheTextRangesOfHeaderAndBody)
{
    const QString strText = QStringLiteral("onFrame (1) { a = 1; }");
    const CEventRun run = ReadEvents(strText, false);
    ASSERT_EQ(run.nCount, 1);
    EXPECT_EQ(run.aEvents[0].headerStart.textPos, 0);
    EXPECT_EQ(run.aEvents[0].headerEnd.textPos, 11);
    EXPECT_EQ(run.aEvents[0].bodyStart.textPos, 12);
    EXPECT_EQ(run.aEvents[0].bodyEnd.textPos, int(strText.size()));
}

TEST(CScriptEventParser, ApplyModeSkipsStrayWordsAndHandsTheEventsToTheSymbol)
{
    CFakeSymbol symbol;
    const CEventRun run = ReadEvents(QStringLiteral("foo onFrame (2) { a = 1; }"), false, &symbol);
    EXPECT_EQ(run.nCount, 1);
    ASSERT_EQ(symbol.m_aApplied.size(), 1u);
    EXPECT_EQ(symbol.m_aApplied[0].frame, 1);
    // Bodies are not parsed in apply mode: their errors show when they are compiled.
    EXPECT_EQ(ReadEvents(QStringLiteral("onFrame (1) { a = ; }"), false).nCount, 1);
    const CEventRun unclosed = ReadEvents(QStringLiteral("onFrame (1) { a = 1;"), false);
    EXPECT_EQ(unclosed.nCount, -1);
    EXPECT_EQ(unclosed.strError, QStringLiteral("Expecting } but found ''"));
}

TEST(CScriptEventParser, CheckModeParsesEveryBody)
{
    struct
    {
        const char* pszText;
        const char* pszError;
    } const cases[] = {
        {"foo onFrame (2) { a = 1; }", "Expecting event but found foo"},
        {"onEnterFrame () {}", "Please use onSelfEvent(enterFrame) instead of the deprecated onEnterFrame"},
        {"onLoad () {}", "Please use onSelfEvent(load) instead of the deprecated onLoad"},
        {"onChange () {}", "Please use onSelfEvent(changed) instead of the deprecated onChange"},
        {"onFrame (1) { a = ; }", "Expecting expression but found ';' after '='"},
        {"function f():Number { return 1; } function g():Number { }",
         "The function must return a value of type Number"},
        {"onFrame (1)", "Expecting { but found ''"},
        {"onFrame (1, later) { }", "Expecting before/afterPlacedObjectEvents but found later"},
        {"class C extends { }", "Expecting base class name but found '{' after extends"},
        {"import 5;", "Expecting package and class name but found 5"},
        {"on (press) { stopSound(\"s\"); setLabel(\"x\"); }",
         "Can only have setLabel inside a onFrame event"},
        {"onFrame (1) { return; }", "Can only have return inside a function"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const CEventRun run = ReadEvents(QString::fromUtf8(c.pszText), true);
        EXPECT_EQ(run.nCount, -1);
        EXPECT_EQ(run.strError, QString::fromUtf8(c.pszError));
    }
    const CEventRun good = ReadEvents(QStringLiteral("onFrame (1) { setLabel(\"a\"); }\n"
                                                     "function f(n):Number { return n * 2; }\n"
                                                     "class C { var n:Number; function C() { n = 0; } }\n"
                                                     "on (release) { playSound(\"click\"); }"),
                                      true);
    EXPECT_EQ(good.strError, QString());
    EXPECT_EQ(good.nCount, 4);
}

TEST(CScriptEventParser, ReportsEventsTheSymbolMayNotHaveAndKeepsThem)
{
    CFakeSymbol symbol;
    symbol.m_bFrames = false;
    const CEventRun run = ReadEvents(QStringLiteral("onFrame (1) { }"), true, &symbol);
    EXPECT_EQ(run.strError, QStringLiteral("Cannot have a onFrame event in Button1"));
    EXPECT_TRUE(run.bOk);
    EXPECT_EQ(run.nCount, 1);
    symbol.m_bButtonMouse = false;
    EXPECT_EQ(ReadEvents(QStringLiteral("on (rollOver) { }"), true, &symbol).strError,
              QStringLiteral("Cannot have a rollOver event in Button1"));
}

TEST(CScriptEventParser, ChecksEventListsThroughTheEditorsEntryPoint)
{
    EXPECT_TRUE(
        CheckScriptText(QStringLiteral("// c\nonFrame (1) { a = 1; }"), true, true, QStringLiteral("_root")));
    EXPECT_FALSE(
        CheckScriptText(QStringLiteral("onFrame (1) { a = ; }"), true, true, QStringLiteral("_root")));
    EXPECT_EQ(GetScriptErrorState().strTextFile, QStringLiteral("_root"));
    EXPECT_EQ(GetScriptErrorState().nTextLine, 1);
    ClearScriptError();
}
