#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "ActionCases.h"
#include "Oracle.h"
#include "TestSupport.h"
#include "player/host/ScriptRunner.h"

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
} // namespace

TEST(CActionInterpreter, RunsEveryCaseInEachVersion)
{
    for (const SActionCase& c : ActionCases())
        for (int v : c.aVersions)
        {
            SCOPED_TRACE(QStringLiteral("%1, SWF %2").arg(c.pName).arg(v).toStdString());
            SScriptRunResult r = RunMovie(c.build(v));
            EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
            EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), ExpectedOf(c, v).join(u'\n').toStdString())
                << "messages: " << r.aMessages.join(u'|').toStdString();
        }
}

// The independent player prints the same for the cases marked for it: each case of each version goes in
// one movie per version, frames one after another, so that a few runs check them all.
TEST(CActionInterpreter, MatchesTheIndependentPlayer)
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
            if (!c.bOracle || std::find(c.aVersions.begin(), c.aVersions.end(), v) == c.aVersions.end())
                continue;
            // The case's own movie holds one DoAction: take its tag body from the movie bytes.
            QByteArray one = c.build(v);
            const int nHeader = 8 + 7 + 4 + 5; // signature, rect, rate and count, background tag
            QByteArray tags = one.mid(nHeader, one.size() - nHeader - 2);
            aTags.push_back(Bytes(tags.begin(), tags.end()));
            aExpected += ExpectedOf(c, v);
            ++nFrames;
        }
        QByteArray movie = Movie(uint8_t(v), aTags, uint16_t(nFrames));
        bztest::SOracleResult o =
            bztest::RunOracle(QStringLiteral("trace"), movie, {"--frames", QString::number(nFrames)});
        ASSERT_EQ(o.nExitCode, 0) << o.strErrors.toStdString();
        EXPECT_EQ(o.aLines.join(u'\n').toStdString(), aExpected.join(u'\n').toStdString());
        SScriptRunResult r = RunMovie(movie, nFrames);
        EXPECT_EQ(r.aTrace.join(u'\n').toStdString(), aExpected.join(u'\n').toStdString());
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
    EXPECT_EQ(r.aMessages[0], QStringLiteral("ERROR: 256 levels of recursion, probably an infinite loop"));
    EXPECT_EQ(r.aTrace, QStringList{"0"});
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
    };
    for (const Bytes& b : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(b));
        QByteArray movie = Movie(6, {Tag(12, b), ShowFrame()});
        SScriptRunResult r = RunMovie(movie, 2);
        EXPECT_TRUE(r.strError.isEmpty());
    }
}
