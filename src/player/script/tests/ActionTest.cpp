#include <cstdint>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "ActionCases.h"
#include "Oracle.h"
#include "ScriptCorpus.h"
#include "TestSupport.h"
#include "player/host/HeadlessPlayer.h"
#include "player/host/ScriptRunner.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptMessages.h"
#include "script/codegen/ScriptMovie.h"

using namespace acttest;
using A = CActions;

namespace
{
QStringList ExpectedOf(const SActionCase& c, int v)
{
    return c.expectedFor ? c.expectedFor(v) : c.aExpected;
}

SScriptRunResult RunMovie(const QByteArray& swf, int nFrames = 3)
{
    SScriptRunRequest req;
    req.nFrames = nFrames;
    return RunSwfScripts(swf, req);
}

// The run was stopped as at the action limit: the player aborted after the limit's one message.
void ExpectStoppedAtTheLimit(const SScriptRunResult& r, const bztest::CRecordingMessageService& messages)
{
    EXPECT_TRUE(r.bAborted);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(
        messages.m_aMessages[0].startsWith("The maximum number of actions allowed has been exceeded."));
}
} // namespace

TEST(CActionInterpreter, RunsEveryCaseInEachVersion)
{
    for (const SActionCase& c : ActionCases())
    {
        for (int v : c.aVersions)
        {
            SCOPED_TRACE(QStringLiteral("%1, SWF %2").arg(c.pName).arg(v).toStdString());
            SScriptRunResult r = RunMovie(c.build(v));
            EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
            QStringList aExpected = ExpectedOf(c, v);
            if (c.bAnyOrder)
            {
                r.aTrace.sort();
                aExpected.sort();
            }
            EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), aExpected.join(u'\n').toStdString())
                << "messages: " << r.aMessages.join(u'|').toStdString();
        }
    }
}

TEST(CActionInterpreter, RunsTheCompiledScriptCorpus)
{
    for (const SCorpusScript& s : CorpusScripts())
    {
        for (int v : s.aVersions)
        {
            SCOPED_TRACE(QStringLiteral("%1, SWF %2").arg(s.pName).arg(v).toStdString());
            QByteArray movie = Movie(uint8_t(v), {TracePrelude(v), CorpusFrame(s, v)});
            SScriptRunResult r = RunMovie(movie, 1);
            EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
            EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), CorpusExpected(s, v).join(u'\n').toStdString())
                << "messages: " << r.aMessages.join(u'|').toStdString();
        }
    }
}

// Where two traces part: the line number and both lines around it; empty when they are the same.
QString FirstDifference(const QStringList& aActual, const QStringList& aExpected)
{
    const qsizetype n = std::max(aActual.size(), aExpected.size());
    for (qsizetype i = 0; i < n; ++i)
    {
        const QString strActual = i < aActual.size() ? aActual[i] : QStringLiteral("<end>");
        const QString strExpected = i < aExpected.size() ? aExpected[i] : QStringLiteral("<end>");
        if (strActual != strExpected)
        {
            return QStringLiteral("line %1: got \"%2\", expected \"%3\" (after \"%4\")")
                .arg(i + 1)
                .arg(strActual, strExpected, i > 0 ? aExpected[i - 1] : QString());
        }
    }
    return QString();
}

// The independent player prints the same for the cases marked for it and for the compiled corpus: each
// of a version goes in one movie for that version, frames one after another, so that a few runs check
// them all.
TEST(CActionInterpreterOracle, MatchesTheIndependentPlayer)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (int v = 4; v <= 7; ++v)
    {
        SCOPED_TRACE(v);
        std::vector<Bytes> aTags;
        QStringList aExpected;
        int nFrames = 0;
        for (const SActionCase& c : ActionCases())
        {
            if (c.pOracleDiffers || std::find(c.aVersions.begin(), c.aVersions.end(), v) == c.aVersions.end())
            {
                continue;
            }
            // The case's own movie holds one DoAction: take its tag body from the movie bytes.
            QByteArray one = c.build(v);
            const int nHeader = 8 + 7 + 4 + 5; // signature, rect, rate and count, background tag
            QByteArray tags = one.mid(nHeader, one.size() - nHeader - 2);
            aTags.push_back(Bytes(tags.begin(), tags.end()));
            aExpected += ExpectedOf(c, v);
            ++nFrames;
        }
        aTags.insert(aTags.begin(), TracePrelude(v));
        for (const SCorpusScript& s : CorpusScripts())
        {
            if (std::find(s.aVersions.begin(), s.aVersions.end(), v) == s.aVersions.end())
            {
                continue;
            }
            aTags.push_back(CorpusFrame(s, v));
            aExpected += CorpusExpected(s, v);
            ++nFrames;
        }
        QByteArray movie = Movie(uint8_t(v), aTags, uint16_t(nFrames));
        bztest::SOracleResult o =
            bztest::RunOracle(QStringLiteral("trace"), movie, {"--frames", QString::number(nFrames)});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        EXPECT_EQ(FirstDifference(o.aLines, aExpected).toStdString(), "") << "the independent player";
        SScriptRunResult r = RunMovie(movie, nFrames);
        EXPECT_EQ(FirstDifference(r.aTrace, aExpected).toStdString(), "") << "our player";
    }
}

TEST(CActionInterpreter, StopsAnInfiniteLoopWithTheLimitMessage)
{
    bztest::CRecordingMessageService messages;
    A a;
    a.Str("before").Trace().Label(1).Jump(1);
    A next;
    next.Str("never").Trace();
    QByteArray movie = Movie(6, {DoAction(a), DoAction(next), ShowFrame(), DoAction(next), ShowFrame()}, 2);
    SScriptRunResult r = RunMovie(movie, 2);
    EXPECT_EQ(r.aTrace, QStringList{"before"});
    EXPECT_TRUE(r.bAborted);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(
        messages.m_aMessages[0].startsWith("The maximum number of actions allowed has been exceeded."));
}

// Scripts whose values grow stop with the action limit's message once a text or an array reaches its
// largest size, long before they would need gigabytes; the traces show how far they got.
TEST(CActionInterpreter, StopsValuesThatKeepDoublingAtTheirLargestSize)
{
    // s = "x"; for (;;) { s = s + s; trace(length(s)); }
    A text;
    text.Str("s").Str("x").Op(0x1D).Label(1);
    text.Str("s").GetVar("s").GetVar("s").Op(0x47).Op(0x1D).GetVar("s").Op(0x14).Trace().Jump(1);
    // The same with the SWF 4 string concatenation, the text kept on the stack:
    // "x"; for (;;) { duplicate; concatenate; duplicate; trace(length); }
    A oldText;
    oldText.Str("x").Label(1).Op(0x4C).Op(0x21).Op(0x4C).Op(0x14).Trace().Jump(1);
    // a = [1]; for (;;) { a = a.concat(a); trace(a.length); }
    A array;
    array.Str("a").Int(1).Int(1).Op(0x42).Op(0x1D).Label(1);
    array.Str("a").GetVar("a").Int(1).GetVar("a").Str("concat").Op(0x52).Op(0x1D);
    array.GetVar("a").Str("length").Op(0x4E).Trace().Jump(1);
    // The same with the concat method: "x"; for (;;) { s = s.concat(s); trace(length(s)); } on the stack.
    A method;
    method.Str("x").Label(1).Op(0x4C).Int(1).Op(0x4D).Str("concat").Op(0x52).Op(0x4C).Op(0x14).Trace().Jump(
        1);
    // a = []; a[2000000] = 1; trace("after");
    A element;
    element.Str("a").Int(0).Op(0x42).Op(0x1D).GetVar("a").Str("2000000").Int(1).Op(0x4F);
    element.Str("after").Trace();
    struct SCase
    {
        const char* pName;
        int nVersion;
        CActions actions;
        int nTraces;            // lines traced before the script stopped
        const char* pLastTrace; // the last of them
    };
    const SCase cases[] = {
        {"text by add", 6, text, 24, "16777216"},
        {"text by string add", 5, oldText, 24, "16777216"},
        {"text by the concat method", 6, method, 24, "16777216"},
        {"array by concat", 6, array, 20, "1048576"},
        {"element past the largest index", 6, element, 0, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        bztest::CRecordingMessageService messages;
        SScriptRunResult r = RunMovie(ScriptMovie(uint8_t(c.nVersion), c.actions), 2);
        ExpectStoppedAtTheLimit(r, messages);
        ASSERT_EQ(r.aTrace.size(), c.nTraces);
        EXPECT_EQ(r.aTrace.isEmpty() ? std::string() : r.aTrace.back().toStdString(), c.pLastTrace);
    }
}

// Copying a large value is work: a loop that copies an 8 MiB text, or joins an array of 100000
// elements, stops after some dozens of turns, where 100000 actions would copy it thousands of times.
TEST(CActionInterpreter, CountsTheCopyingOfLargeValuesAgainstTheActionLimit)
{
    // On the stack: "x", doubled 23 times (8 MiB); n = 0; for (;;) { duplicate; drop; n++; trace(n); }
    A text;
    text.Str("x").Str("i").Int(0).Op(0x1D).Label(1);
    text.Op(0x4C).Op(0x47).Str("i").GetVar("i").Op(0x50).Op(0x1D).GetVar("i").Int(23).Op(0x48).If(1);
    text.Str("n").Int(0).Op(0x1D).Label(2);
    text.Op(0x4C).Op(0x17).Str("n").GetVar("n").Op(0x50).Op(0x1D).GetVar("n").Trace().Jump(2);
    // a = new Array(100000); n = 0; for (;;) { a.join(); n++; trace(n); }
    A join;
    join.Str("a").Int(100000).Int(1).Str("Array").Op(0x40).Op(0x1D).Str("n").Int(0).Op(0x1D).Label(1);
    join.Int(0).GetVar("a").Str("join").Op(0x52).Op(0x17);
    join.Str("n").GetVar("n").Op(0x50).Op(0x1D).GetVar("n").Trace().Jump(1);
    struct SCase
    {
        const char* pName;
        CActions actions;
        int nMinTurns, nMaxTurns;
    };
    const SCase cases[] = {{"duplicated text", text, 10, 100}, {"joined array", join, 50, 200}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        bztest::CRecordingMessageService messages;
        SScriptRunResult r = RunMovie(ScriptMovie(6, c.actions), 2);
        ExpectStoppedAtTheLimit(r, messages);
        EXPECT_GT(r.aTrace.size(), c.nMinTurns);
        EXPECT_LT(r.aTrace.size(), c.nMaxTurns);
    }
}

// Ordinary growth is no runaway: texts and arrays of a few thousand items build without a message.
TEST(CActionInterpreter, LoopsThatGrowValuesModeratelyRunToTheirEnd)
{
    // s = ""; a = []; for (i = 0; i < 2000; i++) { s = s + "ab"; a.push(s); } trace(length(s));
    // trace(a.length); b = a.concat(a); trace(b.join().length);
    bztest::CRecordingMessageService messages;
    A a;
    a.Str("s").Str("").Op(0x1D).Str("a").Int(0).Op(0x42).Op(0x1D).Str("i").Int(0).Op(0x1D).Label(1);
    a.Str("s").GetVar("s").Str("ab").Op(0x47).Op(0x1D);
    a.GetVar("s").Int(1).GetVar("a").Str("push").Op(0x52).Op(0x17);
    a.Str("i").GetVar("i").Op(0x50).Op(0x1D).GetVar("i").Int(2000).Op(0x48).If(1);
    a.GetVar("s").Op(0x14).Trace().GetVar("a").Str("length").Op(0x4E).Trace();
    a.Str("b").GetVar("a").Int(1).GetVar("a").Str("concat").Op(0x52).Op(0x1D);
    a.Int(0).GetVar("b").Str("join").Op(0x52).Str("length").Op(0x4E).Trace();
    SScriptRunResult r = RunMovie(ScriptMovie(6, a), 1);
    EXPECT_FALSE(r.bAborted);
    EXPECT_TRUE(messages.m_aMessages.empty()) << messages.m_aMessages.front().toStdString();
    // The joined text: twice the lengths 2 + 4 + ... + 4000, and 3999 commas.
    EXPECT_EQ(r.aTrace, (QStringList{"4000", "2000", QString::number(2 * 2001 * 2000 + 3999)}));
}

// An array that holds itself shows as text without recursing for ever.
TEST(CActionInterpreter, ShowsAnArrayThatHoldsItself)
{
    // a = [1]; a[1] = a; trace(a); trace("after");
    A a;
    a.Str("a").Int(1).Int(1).Op(0x42).Op(0x1D).GetVar("a").Str("1").GetVar("a").Op(0x4F);
    a.GetVar("a").Trace().Str("after").Trace();
    SScriptRunResult r = RunMovie(ScriptMovie(6, a), 1);
    EXPECT_FALSE(r.bAborted);
    ASSERT_EQ(r.aTrace.size(), 2);
    EXPECT_TRUE(r.aTrace[0].startsWith("1,1,1,")) << r.aTrace[0].left(40).toStdString();
    EXPECT_EQ(r.aTrace[1], "after");
}

// Each player keeps its own random generators: two players of one movie on the same clock draw the same
// numbers, from the random action and from Math.random.
TEST(CActionInterpreter, TwoPlayersOfOneMovieDrawTheSameRandomNumbers)
{
    // for (i = 0; i < 8; i++) { trace(random(1000)); trace(Math.random()); }
    A a;
    a.Str("i").Int(0).Op(0x1D).Label(1);
    a.Int(1000).Op(0x30).Trace().Int(0).GetVar("Math").Str("random").Op(0x52).Trace();
    a.Str("i").GetVar("i").Op(0x50).Op(0x1D).GetVar("i").Int(8).Op(0x48).If(1);
    QByteArray movie = ScriptMovie(6, a);
    SScriptRunResult first = RunMovie(movie, 1);
    SScriptRunResult second = RunMovie(movie, 1);
    ASSERT_EQ(first.aTrace.size(), 16);
    EXPECT_EQ(first.aTrace, second.aTrace);
    // The numbers do vary within one run.
    EXPECT_NE(first.aTrace[0], first.aTrace[2]);
    EXPECT_NE(first.aTrace[1], first.aTrace[3]);
}

TEST(CActionInterpreter, ReportsRuntimeErrorsWithTheirTexts)
{
    struct SCase
    {
        const char* pName;
        CActions actions;
        const char* pMessage;
    };
    const SCase cases[] = {
        {"missing variable", A().GetVar("nothing").Op(0x17), "ERROR: Cannot find 'nothing'"},
        {"member of undefined", A().Undef().Str("x").Op(0x4E).Op(0x17),
         "ERROR: value on the left of the '.' is undefined for '.x'"},
        {"member of a number", A().Int(3).Str("x").Op(0x4E).Op(0x17),
         "ERROR: a Number variable cannot have a '.x' property or method"},
        {"unknown class", A().Int(0).Str("Nope").Op(0x40).Op(0x17), "ERROR: Unknown class 'Nope'"},
        {"missing target", A().SetTarget("nowhere"), "ERROR: Cannot find target 'nowhere'"},
        {"method of a string", A().Int(0).Str("s").Str("nope").Op(0x52).Op(0x17),
         "ERROR: Cannot find function or member 'nope'"},
        {"math arity", A().Int(0).GetVar("Math").Str("max").Op(0x52).Op(0x17),
         "ERROR: Cannot find function or member 'max'"},
        {"not supported",
         A().Int(0)
             .GetVar("Number")
             .Op(0x17)
             .Int(0)
             .Str("o")
             .Int(0)
             .Op(0x43)
             .Op(0x1D)
             .Int(0)
             .GetVar("o")
             .Str("watch")
             .Op(0x52)
             .Op(0x17),
         "ERROR: watch is not supported in the internal player"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SScriptRunResult r = RunMovie(ScriptMovie(6, c.actions), 1);
        ASSERT_FALSE(r.aMessages.isEmpty());
        EXPECT_TRUE(r.aMessages[0].startsWith(QString::fromUtf8(c.pMessage))) << r.aMessages[0].toStdString();
    }
}

TEST(CActionInterpreter, MessagesNameTheObjectTheyComeFrom)
{
    A inner;
    inner.GetVar("nothing").Op(0x17);
    QByteArray movie =
        Movie(6, {Sprite(1, 1, {DoAction(inner), ShowFrame()}), PlaceSprite(1, 1, "mc"), ShowFrame()});
    SScriptRunResult r = RunMovie(movie, 1);
    ASSERT_EQ(r.aMessages.size(), 1);
    EXPECT_EQ(r.aMessages[0],
              QStringLiteral("ERROR: Cannot find 'nothing'\r\nReferenced from: \"_root.mc\""));
}

TEST(CActionInterpreter, RecursionStopsAtTheFrameLimit)
{
    // function f() { return f(); } f();
    A body;
    body.Int(0).Str("f").Op(0x3D).Op(0x3E);
    A a;
    a.Function("f", {}, body).Int(0).Str("f").Op(0x3D).Trace();
    SScriptRunResult r = RunMovie(ScriptMovie(6, a), 1);
    ASSERT_FALSE(r.aMessages.isEmpty());
    EXPECT_EQ(r.aMessages[0].toStdString(),
              "ERROR: 256 levels of recursion, probably an infinite loop\r\nReferenced from: \"_root\"");
    EXPECT_EQ(r.aTrace, QStringList{"0"});
}

TEST(CActionInterpreter, BranchingCallsAreStoppedByTheActionLimitOfTheRun)
{
    // function f(n) { if (0 < n) { f(n - 1); f(n - 1); } } f(40); trace("after");
    // Each call counts its own few actions, so only the limit on the whole run stops the 2^40 calls.
    bztest::CRecordingMessageService messages;
    A body;
    body.Int(0).GetVar("n").Op(0x0F).Op(0x12).If(1);
    for (int i = 0; i < 2; ++i)
    {
        body.GetVar("n").Int(1).Op(0x0B).Int(1).Str("f").Op(0x3D).Op(0x17);
    }
    body.Label(1);
    A a;
    a.Function("f", {"n"}, body).Int(40).Int(1).Str("f").Op(0x3D).Op(0x17).Str("after").Trace();
    SScriptRunResult r = RunMovie(ScriptMovie(6, a), 2);
    EXPECT_TRUE(r.bAborted);
    EXPECT_TRUE(r.aTrace.isEmpty());
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(
        messages.m_aMessages[0].startsWith("The maximum number of actions allowed has been exceeded."));
}

TEST(CActionInterpreter, FunctionsRunInTheCallersClipOnlyInSwf5)
{
    // Root: v = "root"; function who() { trace(v); }  Sprite mc, placed a frame later:
    // v = "clip"; f = _root.who; f();
    A body;
    body.GetVar("v").Trace();
    A root;
    root.Str("v").Str("root").Op(0x1D).Function("who", {}, body);
    A inner;
    inner.Str("v").Str("clip").Op(0x1D);
    inner.Str("f").GetVar("_root").Str("who").Op(0x4E).Op(0x1D);
    inner.Int(0).Str("f").Op(0x3D).Op(0x17);
    for (int v : {5, 6})
    {
        SCOPED_TRACE(v);
        QByteArray movie = Movie(uint8_t(v),
                                 {DoAction(root), ShowFrame(), Sprite(1, 1, {DoAction(inner), ShowFrame()}),
                                  PlaceSprite(1, 1, "mc"), ShowFrame()},
                                 2);
        SScriptRunResult r = RunMovie(movie, 2);
        EXPECT_EQ(r.aTrace, QStringList{v == 5 ? "clip" : "root"});
    }
}

TEST(CActionInterpreter, TargetsClipsBySlashAndDotPaths)
{
    A inner;
    inner.Str("v").Str("in mc").Op(0x1D);
    A a;
    a.SetTarget("mc").Str("w").Int(2).Op(0x1D).SetTarget("");
    a.GetVar("/mc:v").Trace().GetVar("mc:w").Trace();
    a.Str("mc").Op(0x45).Trace();
    a.Str("mc").Int(0).Op(0x22).Trace();
    a.Str("mc").Int(10).Num(370).Op(0x23).Str("mc").Int(10).Op(0x22).Trace();
    a.Str("mc").Int(0).Num(12.5).Op(0x23).Str("mc").Int(0).Op(0x22).Trace();
    QByteArray movie = Movie(
        6, {Sprite(1, 1, {DoAction(inner), ShowFrame()}), PlaceSprite(1, 1, "mc"), DoAction(a), ShowFrame()});
    SScriptRunResult r = RunMovie(movie, 1);
    EXPECT_EQ(r.aTrace, (QStringList{"in mc", "2", "_level0.mc", "0", "10", "12.5"}));
    EXPECT_TRUE(r.aMessages.isEmpty()) << r.aMessages.join(u'|').toStdString();
}

TEST(CActionInterpreter, WritesTheActionTrace)
{
    SScriptRunRequest req;
    req.nFrames = 1;
    req.bActionTrace = true;
    req.nVerbosity = 1;
    SScriptRunResult r = RunSwfScripts(ScriptMovie(6, A().Int(1).Int(2).Op(0x47).Int(5).StoreReg(0)), req);
    EXPECT_TRUE(r.aMessages.contains("::push(1) -> 1"));
    EXPECT_TRUE(r.aMessages.contains("::push(2) -> 2, 1"));
    EXPECT_TRUE(r.aMessages.contains("::add 1,2 -> 3"));
    EXPECT_TRUE(r.aMessages.contains("::setRegister(reg=0) \"5\" -> -> 5, 3"));
    req.nVerbosity = 0;
    r = RunSwfScripts(ScriptMovie(6, A().Str("x").Int(1).Op(0x1D)), req);
    EXPECT_TRUE(r.aMessages.contains("::setVariable \"x\",\"1\"")) << r.aMessages.join(u'|').toStdString();
}

// The verbose trace shows the stack after each action; a stack of a thousand values shows its top and
// "...", so that each line stays short and the trace of a long script ends.
TEST(CActionInterpreter, ActionTraceShowsTheTopOfALargeStack)
{
    // for (i = 0; i < 1000; i++) push "v";
    A a;
    a.Str("i").Int(0).Op(0x1D).Label(1).Str("v");
    a.Str("i").GetVar("i").Op(0x50).Op(0x1D).GetVar("i").Int(1000).Op(0x48).If(1);
    SScriptRunRequest req;
    req.nFrames = 1;
    req.bActionTrace = true;
    req.nVerbosity = 1;
    SScriptRunResult r = RunSwfScripts(ScriptMovie(6, a), req);
    QStringList aPushes = r.aMessages.filter(QStringLiteral("::push(\"v\")"));
    ASSERT_EQ(aPushes.size(), 1000);
    EXPECT_EQ(aPushes.front(), "::push(\"v\") -> \"v\"");
    EXPECT_TRUE(aPushes.back().startsWith("::push(\"v\") -> \"v\", \"v\", ")) << aPushes.back().toStdString();
    EXPECT_TRUE(aPushes.back().endsWith(", ...")) << aPushes.back().toStdString();
    for (const QString& strLine : r.aMessages)
    {
        ASSERT_LT(strLine.size(), 1100) << strLine.left(80).toStdString();
    }
}

TEST(CActionInterpreter, ActionTraceLinesOfEachKind)
{
    struct SCase
    {
        const char* pName;
        CActions actions;
        int nVerbosity;
        std::vector<const char*> aLines; // lines that must appear, in this order
    };
    A body;
    body.GetVar("a").Op(0x3E);
    const SCase cases[] = {
        {"the target comes first", A().Op(0x07), 0, {"::TARGET=\"/\"", "::stop"}},
        {"trace of undefined quotes the popped text", A().Undef().Trace(), 1, {"::trace \"\""}},
        {"the constant pool and its pushes",
         A().Pool({"a", "b"}).Const(1).Const(5),
         1,
         {"::constants(0:\"a\"1:\"b\")", "::push(const=1) -> \"b\"",
          "::push(const=5 bad const pool ref) -> \"\", \"b\""}},
        {"functions and calls",
         A().Function("f", {"a", "b"}, body).Str("x").Int(1).Str("f").Op(0x3D).Op(0x17),
         1,
         {"::defineFunction f(a,b) ", "::callFunction f(\"x\") -> \"x\""}},
        {"branches",
         A().Int(1).If(1).Label(1).Jump(2).Label(2),
         1,
         {"::branchIfTrue(skip=0) 1", "::branch(0)"}},
        {"quiet lines without the verbose switch",
         A().Str("x").Int(1).Op(0x1D).Goto(2),
         0,
         {"::setVariable \"x\",\"1\"", "::gotoFrame(frame=3)"}},
        {"frame expressions", A().Str("1").Record(0x9F, {1}), 1, {"::gotoAndplay \"1\""}},
        {"bitwise xor keeps its arrow", A().Int(6).Int(3).Op(0x62), 1, {"::bitwiseXor 6,3 -> -> 5"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SScriptRunRequest req;
        req.nFrames = 1;
        req.bActionTrace = true;
        req.nVerbosity = c.nVerbosity;
        SScriptRunResult r = RunSwfScripts(ScriptMovie(6, c.actions), req);
        int nFrom = 0;
        for (const char* pLine : c.aLines)
        {
            int n = r.aMessages.indexOf(QString::fromUtf8(pLine), nFrom);
            EXPECT_GE(n, 0) << pLine << " in " << r.aMessages.join(u'|').toStdString();
            nFrom = std::max(nFrom, n + 1);
        }
    }
}

// A drag bounded by the largest and smallest integers (in pixels) keeps the bounds at the largest twips.
TEST(CActionInterpreter, DragBoundsAsLargeAsAnyIntegerAreHeld)
{
    // startDrag("", false, INT32_MIN, 0, INT32_MAX, INT32_MAX); trace("after");
    A a;
    a.Int(INT32_MIN).Int(0).Int(INT32_MAX).Int(INT32_MAX).Int(1).Int(0).Str("").Op(0x27).Str("after").Trace();
    SScriptRunResult r = RunMovie(ScriptMovie(6, a), 1);
    EXPECT_FALSE(r.bAborted);
    EXPECT_EQ(r.aTrace, QStringList{"after"});
}

TEST(CActionInterpreter, SurvivesDamagedActionRecords)
{
    // Records whose lengths run past the list, a push of every item type cut short, a function longer
    // than its list: nothing is read outside the list.
    const Bytes cases[] = {
        {0x96, 0xFF, 0x7F, 0x00},
        {0x96, 0x03, 0x00, 0x06, 0x01, 0x02},
        {0x9B, 0x05, 0x00, 'f', 0x00, 0x00, 0x00, 0xFF},
        {0x9B, 0x07, 0x00, 'f', 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x26},
        {0x88, 0x04, 0x00, 0x05, 0x00, 'a', 'b'},
        {0x99, 0x02, 0x00, 0xFB, 0xFF},
        // StringExtract with the smallest integer as its index (found by the fuzzer)
        {0x96, 0x0D, 0x00, 0x00, 'a', 0x00, 0x07, 0x00, 0x00, 0x00, 0x80, 0x07, 0x01, 0x00, 0x00, 0x00, 0x15,
         0x26},
    };
    for (const Bytes& b : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(b));
        QByteArray movie = Movie(6, {Tag(12, b), ShowFrame()});
        SScriptRunResult r = RunMovie(movie, 2);
        EXPECT_TRUE(r.strError.isEmpty());
    }
}

// A level moved among the clip depths can be removed by its own script, which then runs on: the level
// (level 0: the whole movie) goes once the frame's scripts have run, not under the actions running.
TEST(CActionInterpreter, ALevelRemovedByItsOwnScriptGoesAfterTheScriptsRan)
{
    const struct
    {
        const char* pName;
        const char* pScript;
        const char* pTrace;
    } cases[] = {
        {"removed by the frame's script", "this.swapDepths(10); this.removeMovieClip(); trace(\"after\");",
         "after"},
        {"removed by a function the frame calls",
         "function drop() { _root.removeMovieClip(); return \"dropped\"; }\n"
         "this.swapDepths(10); trace(drop()); trace(\"after\");",
         "dropped\nafter"},
        {"removed by name", "_root.swapDepths(12); removeMovieClip(_root); trace(typeof _root);",
         "movieclip"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        const SScriptMovieResult compiled = CompileScriptMovie(QString::fromLatin1(c.pScript), 6);
        ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
        // The movie is gone after its first frame: later frames run nothing.
        SScriptRunResult r = RunMovie(compiled.movie, 3);
        EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
        EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), c.pTrace)
            << "messages: " << r.aMessages.join(u'|').toStdString();
    }
}

namespace
{
// The plain lines a movie traces.
class CCollectingTrace : public IScriptOutput
{
public:
    void PostDebugOutput(const QString& strText, bool bScriptMessage, bool) override
    {
        if (!bScriptMessage)
        {
            aLines.append(strText);
        }
    }
    QStringList aLines;
};
} // namespace

// The objects a movie keeps from frame to frame are bounded: with more alive than the player's script
// heap holds, its scripts stop with the message that says so, as at the action limit. A heap of a few
// thousand objects stands here for the 512 MiB a player keeps.
TEST(CActionInterpreter, ScriptsStopWhenTheObjectsTheyKeepPassTheScriptHeap)
{
    bztest::CRecordingMessageService messages;
    const SScriptMovieResult compiled =
        CompileScriptMovie(QStringLiteral("if (kept == undefined) { kept = []; }\n"
                                          "for (var i = 0; i < 300; i++) { kept.push([i]); }\n"
                                          "trace(kept.length);\n"),
                           6);
    ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
    // Two frames, so that the first one's script runs again each time the movie loops.
    const QByteArray movie = Movie(
        6, {Tag(12, Bytes(compiled.actions.begin(), compiled.actions.end())), ShowFrame(), ShowFrame()}, 2);
    CHeadlessPlayer headless;
    NativePlayerWnd& player = headless.Player();
    player.m_nScriptHeapLimit = 4000 * kObjectHeapBytes;
    CCollectingTrace trace;
    player.SetScriptOutput(&trace);
    ASSERT_TRUE(player.PlayFromMemory(reinterpret_cast<const uint8_t*>(movie.constData()), movie.size()));
    constexpr int kFrames = 60; // 9,000 arrays if nothing stopped them
    for (int i = 1; i < kFrames && !player.m_bAbort; ++i)
    {
        headless.StepToNextFrame();
    }
    player.SetScriptOutput(nullptr);
    EXPECT_TRUE(player.m_bAbort);
    ASSERT_FALSE(messages.m_aMessages.empty());
    EXPECT_TRUE(messages.m_aMessages[0].contains(QStringLiteral("keep more objects than the player holds")))
        << messages.m_aMessages[0].toStdString();
    ASSERT_FALSE(trace.aLines.isEmpty());
    EXPECT_LT(trace.aLines.last().toInt(), 4000);
}

// A loop that makes clips without end is stopped by the action limit, each clip counting for the
// memory and work it brings.
TEST(CActionInterpreter, ALoopMakingClipsStopsAtTheActionLimit)
{
    bztest::CRecordingMessageService messages;
    const SScriptMovieResult compiled = CompileScriptMovie(
        QStringLiteral(
            "i = 0;\nwhile (true) { _root.createEmptyMovieClip(\"c\" + i, i); i++; }\ntrace(\"after\");\n"),
        6);
    ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
    const SScriptRunResult r = RunMovie(compiled.movie, 1);
    EXPECT_TRUE(r.aTrace.isEmpty());
    ExpectStoppedAtTheLimit(r, messages);
}
