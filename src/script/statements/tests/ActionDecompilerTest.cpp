#include "script/statements/swfimport/ActionDecompiler.h"

#include "ActionBytes.h"
#include "StatementTestSupport.h"
#include "model/EventObj.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"
#include "swf/model/ActionRecords.h"
#include "swf/model/SwfCodes.h"

using namespace stmttest;
using namespace actionbytes;

namespace
{
CActionRecords Records(const QByteArray& actions)
{
    CActionRecords records;
    const QByteArray block = actions + char(ACTION_END);
    EXPECT_TRUE(ReadActionRecords(reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()),
                                  records));
    return records;
}

// The statements' script as the script panel prints it, one line each.
QString Printed(const CBrivoObj& owner)
{
    QString str;
    for (POSITION pos = owner.GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(owner.GetChildren().GetNext(pos)))
        {
            str += p->GetIndentedText(0) + u'\n';
        }
    }
    return str;
}
} // namespace

TEST(CActionDecompiler, BuildsExpressionTextsFromTheStack)
{
    struct SCase
    {
        const char* name;
        QByteArray actions;
        const char* text;
    } cases[] = {
        {"precedence",
         Push({S("a")}) + Op(ACTION_GET_VARIABLE) + Push({2}) + Op(ACTION_ADD2) + Push({3}) +
             Op(ACTION_MULTIPLY),
         "(a+2)*3"},
        {"right operand bracketed", Push({1, 2, 3}) + Op(ACTION_SUBTRACT) + Op(ACTION_SUBTRACT), "1-(2-3)"},
        {"negative literal bracketed", Push({5, -1}) + Op(ACTION_SUBTRACT), "5-(-1)"},
        {"word operator", Push({S("a"), S("b")}) + Op(ACTION_STRING_EQUALS), "\"a\" eq \"b\""},
        {"SWF 4 operators", Push({1, 2}) + Op(ACTION_ADD) + Push({S("x")}) + Op(ACTION_STRING_ADD),
         "(1 plus 2) add \"x\""},
        {"method of a fetched object",
         Push({0, S("_root")}) + Op(ACTION_GET_VARIABLE) + Push({S("foo")}) + Op(ACTION_CALL_METHOD),
         "_root.foo()"},
        {"method of a pushed name", Push({0, S("_root"), S("foo")}) + Op(ACTION_CALL_METHOD),
         "eval(_root).foo()"},
        {"function with arguments", Push({S("b"), 1, 2, S("f")}) + Op(ACTION_CALL_FUNCTION), "f(1,\"b\")"},
        {"too few arguments leave the stack", Push({1, 5, S("f")}) + Op(ACTION_CALL_FUNCTION), "f"},
        {"count past an int", Push({S("b"), 1e300, S("f")}) + Op(ACTION_CALL_FUNCTION), "f()"},
        {"array count past an int", Push({S("c"), -1e300}) + Op(ACTION_INIT_ARRAY), "[]"},
        {"new object", Push({0, S("Array")}) + Op(ACTION_NEW_OBJECT), "new Array()"},
        {"array", Push({S("c"), 2, 2}) + Op(ACTION_INIT_ARRAY), "[2,\"c\"]"},
        {"object", Push({S("a"), 1, S("b"), S("t"), 2}) + Op(ACTION_INIT_OBJECT), "{a:1,b:\"t\"}"},
        {"property of a slash path", Push({S("/clip"), 0}) + Op(ACTION_GET_PROPERTY), "_root.clip._x"},
        {"variable of a clip", Push({S("/clip:v")}) + Op(ACTION_GET_VARIABLE), "_root.clip.v"},
        {"member", Push({S("o")}) + Op(ACTION_GET_VARIABLE) + Push({S("m")}) + Op(ACTION_GET_MEMBER), "o.m"},
        {"element", Push({S("o")}) + Op(ACTION_GET_VARIABLE) + Push({1}) + Op(ACTION_GET_MEMBER), "o[1]"},
        {"computed variable", Push({S("a"), S("b")}) + Op(ACTION_STRING_ADD) + Op(ACTION_GET_VARIABLE),
         "eval(\"a\" add \"b\")"},
        {"not of a comparison", Push({1, 2}) + Op(ACTION_LESS2) + Op(ACTION_NOT), "!(1<2)"},
        {"conversions",
         Push({S("n")}) + Op(ACTION_GET_VARIABLE) + Op(ACTION_TO_NUMBER) + Op(ACTION_TO_INTEGER),
         "int(Number(n))"},
        {"increment", Push({S("n")}) + Op(ACTION_GET_VARIABLE) + Op(ACTION_INCREMENT), "(n+1)"},
        {"popped value", Push({S("n")}) + Op(ACTION_POP), "void(\"n\")"},
        {"push types", Push({1.5, true}) + PushNull() + Op(ACTION_ADD2) + Op(ACTION_ADD2), "1.5+(true+null)"},
        {"numeric string", Push({S("12")}) + Push({1}) + Op(ACTION_ADD2), "12+1"},
        {"numeric string past 64 bits", Push({S("1e300")}) + Push({1}) + Op(ACTION_ADD2), "\"1e300\"+1"},
        {"constant pool", Pool({"p", "q"}) + PushPooled(1), "q"},
        {"unknown action", Push({7}) + Op(0x77), "7"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionDecompiler decompiler;
        CEventObj owner;
        decompiler.Decompile(Records(c.actions), &owner);
        EXPECT_EQ(owner.GetChildren().GetCount(), 0);
        // Decompile drops what is left; run the records again one by one to see the stack.
        const CActionRecords records = Records(c.actions);
        for (const CActionRecord& record : records.Records())
        {
            int nBlock = 0;
            EXPECT_EQ(decompiler.DecompileRecord(record, &owner, nBlock), nullptr);
        }
        ASSERT_FALSE(decompiler.GetStack().empty());
        EXPECT_EQ(decompiler.GetStack().back().strText.toStdString(), c.text);
    }
}

TEST(CActionDecompiler, MakesStatementsOfTheActionsThatDoSomething)
{
    struct SCase
    {
        const char* name;
        QByteArray actions;
        const char* printed;
    } cases[] = {
        {"assignment", Push({S("x"), 5}) + Op(ACTION_SET_VARIABLE), "x = 5;\n"},
        {"string value quoted", Push({S("x"), S("hi")}) + Op(ACTION_SET_VARIABLE), "x = \"hi\";\n"},
        {"variable of a clip", Push({S("/clip:v"), 1}) + Op(ACTION_SET_VARIABLE), "_root.clip.v = 1;\n"},
        {"property", Push({S("clip"), 6, 10}) + Op(ACTION_SET_PROPERTY), "clip._alpha = 10;\n"},
        {"member", Push({S("o")}) + Op(ACTION_GET_VARIABLE) + Push({S("m"), S("")}) + Op(ACTION_SET_MEMBER),
         "o.m = \"\";\n"},
        {"timeline",
         Op(ACTION_NEXT_FRAME) + Op(ACTION_PREVIOUS_FRAME) + Op(ACTION_PLAY) + Op(ACTION_STOP) +
             Op(ACTION_STOP_SOUNDS),
         "nextFrameAndStop();\nprevFrameAndStop();\nplay();\nstop();\nstopAllSounds();\n"},
        {"frame numbers count from 1", GotoFrame(4) + GotoLabel("intro"),
         "gotoAndStop(5);\ngotoAndStop(\"intro\");\n"},
        {"computed jump that plays", Push({S("n")}) + Op(ACTION_GET_VARIABLE) + GotoFrame2(1),
         "gotoAndPlay(n);\n"},
        {"scene bias alone does not play", Push({3}) + GotoFrame2(2), "gotoAndStop(3);\n"},
        {"jump to a label of a clip", Push({S("/clip:top")}) + GotoFrame2(0),
         "_root.clip.gotoAndStop(\"top\");\n"},
        {"fscommand in any case", GetUrl("FSCommand:quit", "true"), "fscommand(\"quit\",\"true\");\n"},
        {"javascript", GetUrl("javascript:go()", ""), "javascript(\"go()\");\n"},
        {"getURL", GetUrl("http://a.b/", "_blank"), "getURL(\"http://a.b/\", \"_blank\");\n"},
        {"load into a level", GetUrl("m.swf", "_level3"), "loadMovieNum(\"m.swf\",3);\n"},
        {"unload a level", GetUrl("", "_level2"), "unloadMovieNum(2);\n"},
        {"level without digits", GetUrl("m.swf", "_flash"), "loadMovieNum(\"m.swf\",0);\n"},
        {"drag", Push({0, 0, S("/d")}) + Op(ACTION_START_DRAG) + Op(ACTION_END_DRAG),
         "_root.d.startDrag(false);\nstopDrag();\n"},
        {"constrained drag", Push({1, 2, 3, 4, 1, 1, S("d")}) + Op(ACTION_START_DRAG),
         "d.startDrag(true, 1, 2, 3, 4);\n"},
        {"branch kept as its condition",
         Push({S("x")}) + Op(ACTION_GET_VARIABLE) + Push({1}) + Op(ACTION_GREATER) + If(0),
         "// if/while/for?? x>1\n"},
        {"wait block", WaitForFrame(0, 2) + Op(ACTION_PLAY) + Op(ACTION_STOP) + Op(ACTION_PLAY),
         "if (frameLoaded(1)) {\n    play();\n    stop();\n}\nplay();\n"},
        {"nested blocks close together",
         WaitForFrame(9, 2) + Push({S("s")}) + WaitForFrame2(1) + Op(ACTION_STOP) + Op(ACTION_PLAY),
         "if (frameLoaded(10)) {\n    if (frameLoaded(\"s\")) {\n        stop();\n    }\n}\nplay();\n"},
        {"missing entries make nothing", Op(ACTION_SET_VARIABLE) + Op(ACTION_START_DRAG) + GotoFrame2(0), ""},
        {"actions without statements", Push({S("t")}) + Op(ACTION_TRACE) + Jump(0), ""},
        {"label record", Label("go", true), "setLabelAnchor(\"go\");\n"},
        // A trace made for what it does: its result is popped, the call stays.
        {"trace whose result is dropped",
         Push({S("one"), 1, S("trace")}) + Op(ACTION_CALL_FUNCTION) + Op(ACTION_POP), "trace(\"one\");\n"},
        {"plain value dropped", Push({S("x")}) + Op(ACTION_GET_VARIABLE) + Op(ACTION_POP), ""},
        // stop() as SWF 6 movies write it: the timeline's method found through the scope chain.
        {"timeline call whose result is dropped",
         Push({0, S("stop")}) + Op(ACTION_CALL_FUNCTION) + Op(ACTION_POP), "stop();\n"},
        {"method call whose result is dropped",
         Push({0, S("_root")}) + Op(ACTION_GET_VARIABLE) + Push({S("play")}) + Op(ACTION_CALL_METHOD) +
             Op(ACTION_POP),
         "_root.play();\n"},
        {"conversion dropped",
         Push({S("n")}) + Op(ACTION_GET_VARIABLE) + Op(ACTION_TO_NUMBER) + Op(ACTION_POP), ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEventObj owner;
        DecompileActions(Records(c.actions), &owner);
        EXPECT_EQ(Printed(owner).toStdString(), c.printed);
        owner.DeleteAllChildren();
    }
    CBrivoObj::FlushPendingDeletes();
}

TEST(CActionDecompiler, KeepsTheConstantPoolFromOneBlockToTheNext)
{
    CActionDecompiler decompiler;
    CEventObj owner;
    decompiler.Decompile(Records(Pool({"score", "n"}) + PushPooled(0) + Push({1}) + Op(ACTION_SET_VARIABLE)),
                         &owner);
    decompiler.Decompile(Records(PushPooled(1) + Push({2}) + Op(ACTION_SET_VARIABLE)), &owner);
    EXPECT_EQ(Printed(owner).toStdString(), "score = 1;\nn = 2;\n");
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
}

TEST(GetLevelOfTarget, ReadsTheLevelAfterItsPrefix)
{
    EXPECT_EQ(GetLevelOfTarget(S("_level0")), 0);
    EXPECT_EQ(GetLevelOfTarget(S("_LEVEL12")), 12);
    EXPECT_EQ(GetLevelOfTarget(S("_flash")), 0);
    EXPECT_EQ(GetLevelOfTarget(S("_blank")), -1);
    EXPECT_EQ(GetLevelOfTarget(QString()), -1);
}
