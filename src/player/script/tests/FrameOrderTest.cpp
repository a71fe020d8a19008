// The order in which frame actions run when timelines place sprites and jump, and the trace output of
// movies exported on their own; each expected trace is what the independent player prints.
#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "Oracle.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

using namespace acttest;
using A = CActions;

namespace
{
Bytes Remove2(uint16_t nDepth)
{
    return Tag(28, {uint8_t(nDepth), uint8_t(nDepth >> 8)});
}

// A one-frame sprite that traces its name.
Bytes TracingSprite(uint16_t nId, const char* pText)
{
    return Sprite(nId, 1, {DoAction(A().Str(pText).Trace()), ShowFrame()});
}

QString TraceOf(const QByteArray& movie, int nFrames)
{
    SScriptRunRequest req;
    req.nFrames = nFrames;
    SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_TRUE(r.aMessages.isEmpty()) << r.aMessages.join(u'|').toStdString();
    return r.aTrace.join(u' ');
}

// obj.name(args) or name(args) as the script compiler writes them from SWF 5, the result popped; the
// arguments are pushed last first by the caller.
A& CallNamed(A& a, const char* pName, int nArgs)
{
    return a.Int(nArgs).Str(pName).Op(0x3D).Op(0x17);
}

// What both players trace for six frames of TimelineCallMovie.
const char* const kTimelineCallTrace = "1 3 4 2 3 4 2 3 4 2 3 4 2 3 4 2 3";

// Four frames that trace their number and move the timeline by calling its methods as functions:
// frame 1 gotoAndStop(3), frame 2 nextFrame(), frame 3 play(), frame 4 gotoAndPlay("2") (a frame number
// given as text).
QByteArray TimelineCallMovie(uint8_t v)
{
    A f1, f2, f3, f4;
    f1.Str("1").Trace().Int(3);
    CallNamed(f1, "gotoAndStop", 1);
    f2.Str("2").Trace();
    CallNamed(f2, "nextFrame", 0);
    f3.Str("3").Trace();
    CallNamed(f3, "play", 0);
    f4.Str("4").Trace().Str("2");
    CallNamed(f4, "gotoAndPlay", 1);
    return Movie(v,
                 {DoAction(f1), ShowFrame(), DoAction(f2), ShowFrame(), DoAction(f3), ShowFrame(),
                  DoAction(f4), ShowFrame()},
                 4);
}

// Traces which of the clips a, b and c the root timeline shows: "movieclip" or "undefined" each.
A& TraceClips(A& a)
{
    for (const char* pName : {"a", "b", "c"})
    {
        a.GetVar(pName).Op(0x44).Trace(); // typeof
    }
    return a;
}

// Four frames that change the display list: frame 1 places a at depth 1, frame 2 removes it and places
// b at depth 2, frame 3 places c at depth 1 (a's old depth), frame 4 removes b. The script of frame 1
// jumps forward over every change, back over a removal and a placement, forward again and back to the
// start (once: the frame's script runs again there), tracing the clips after each jump.
QByteArray DisplayListJumpMovie(uint8_t v)
{
    const Bytes empty1 = Sprite(1, 1, {ShowFrame()});
    const Bytes empty2 = Sprite(2, 1, {ShowFrame()});
    const Bytes empty3 = Sprite(3, 1, {ShowFrame()});
    A script;
    script.GetVar("jumped").If(1).Int(1).SetVar("jumped");
    for (uint16_t nFrame : {3, 1, 2, 0})
    {
        TraceClips(script.Goto(nFrame));
    }
    script.Label(1).Op(0x07); // stop
    return Movie(v,
                 {empty1, empty2, empty3, PlaceSprite(1, 1, "a"), DoAction(script), ShowFrame(), Remove2(1),
                  PlaceSprite(2, 2, "b"), ShowFrame(), PlaceSprite(1, 3, "c"), ShowFrame(), Remove2(2),
                  ShowFrame()},
                 4);
}

// Frame 4 shows c, frame 2 b, frame 3 b and c. Back at frame 1 the depth of a is taken: c, placed
// there by a later frame, stays and a does not come back (the independent player does the same).
const char* const kDisplayListJumpTrace = "undefined undefined movieclip "
                                          "undefined movieclip undefined "
                                          "undefined movieclip movieclip "
                                          "undefined undefined movieclip";
} // namespace

// A sprite shows its first frame when it is placed, so on the first pass its actions run before those of
// the frame that places it; when a timeline jumps (a loop back to its start, a goto), the frame's own
// actions run first and the sprites its target frame places come after. Sprites placed by frames a
// forward jump passes over keep their place.
TEST(FrameOrder, SpritesPlacedByAJumpRunAfterTheFrame)
{
    for (uint8_t v : {4, 6})
    {
        SCOPED_TRACE(v);
        // Two frames that loop: frame 1 places A, frame 2 replaces it with B.
        const QByteArray loop =
            Movie(v,
                  {TracingSprite(1, "A"), TracingSprite(2, "B"), PlaceSprite(1, 1, "a"),
                   DoAction(A().Str("root1").Trace()), ShowFrame(), Remove2(1), PlaceSprite(2, 2, "b"),
                   DoAction(A().Str("root2").Trace()), ShowFrame()},
                  2);
        EXPECT_EQ(TraceOf(loop, 4).toStdString(), "A root1 B root2 root1 A B root2");

        // Frame 1 jumps to frame 3 over frame 2, which places A; frame 3 places B.
        const QByteArray jump =
            Movie(v,
                  {TracingSprite(1, "A"), TracingSprite(2, "B"), DoAction(A().Str("root1").Trace().Goto(2)),
                   ShowFrame(), PlaceSprite(1, 1, "a"), DoAction(A().Str("root2").Trace()), ShowFrame(),
                   PlaceSprite(2, 2, "b"), DoAction(A().Str("root3").Trace().Op(0x07)), ShowFrame()},
                  3);
        EXPECT_EQ(TraceOf(jump, 3).toStdString(), "root1 A root3 B");
    }
}

// From SWF 5 this program writes trace(x) as a call of the function "trace", and for SWF 4 it also
// collects the text in _level0:SWFVGetVar, which is missing before the first trace: a movie exported on
// its own traces in this player as in the independent one, and without messages.
TEST(FrameOrder, ExportedMoviesTraceWithoutTheirPreviewSupport)
{
    // trace("hi") as SWF 7 writes it: the call's result is popped.
    EXPECT_EQ(TraceOf(ScriptMovie(7, A().Str("hi").Int(1).Str("trace").Op(0x3D).Op(0x17)), 1).toStdString(),
              "hi");
    // The SWF 4 channel: SWFVGetVar = _level0:SWFVGetVar + "hi" + marker.
    A channel;
    channel.Str("hi").Trace();
    channel.Str("_level0:SWFVGetVar").GetVar("_level0:SWFVGetVar").Str("hi").Op(0x21).Str("_S-X#4").Op(0x21);
    channel.Op(0x1D).GetVar("_level0:SWFVGetVar").Trace();
    EXPECT_EQ(TraceOf(ScriptMovie(4, channel), 1).toStdString(), "hi hi_S-X#4");
}

// The actions of SWF 6 and 7 that this player leaves out (With apart) end their list with a message that
// names them, instead of being passed over with the rest run wrongly; the next frame runs again.
TEST(LeftOutActions, EndTheListWithTheirMessage)
{
    struct SCase
    {
        const char* pName;
        Bytes record;
    };
    // DefineFunction2 "f" without parameters, registers or flags, whose body traces "body".
    const Bytes f2 = {0x8E, 0x09, 0x00, 'f',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A,
                      0x00, 0x96, 0x06, 0x00, 0x00, 'b',  'o',  'd',  'y',  0x00, 0x26};
    const SCase aCases[] = {
        {"DefineFunction2", f2},
        {"StrictEquals", {0x96, 0x0A, 0x00, 0x07, 1, 0, 0, 0, 0x07, 1, 0, 0, 0, 0x66}},
        {"Throw", {0x96, 0x03, 0x00, 0x00, 'x', 0x00, 0x2A}},
        {"Extends", {0x69}},
        {"CastOp", {0x2B}},
        {"ImplementsOp", {0x2C}},
        {"NewMethod", {0x53}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        Bytes actions = A().Str("before").Trace().Build(false);
        actions.insert(actions.end(), c.record.begin(), c.record.end());
        const Bytes after = A().Str("after").Trace().Build();
        actions.insert(actions.end(), after.begin(), after.end());
        const QByteArray movie =
            Movie(7, {Tag(12, actions), ShowFrame(), DoAction(A().Str("next").Trace()), ShowFrame()}, 2);
        SScriptRunRequest req;
        req.nFrames = 2;
        const SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace.join(u' ').toStdString(), "before next");
        ASSERT_EQ(r.aMessages.size(), 1) << r.aMessages.join(u'|').toStdString();
        EXPECT_TRUE(r.aMessages[0].startsWith(
            QStringLiteral("ERROR: %1 is not supported in the internal player").arg(QLatin1String(c.pName))))
            << r.aMessages[0].toStdString();
    }
}

// The Try and With records are passed over without a message. A try block runs in place, and as this
// player throws nothing, the catch block is stepped over and the finally block and the statements after
// it run. A With block runs in place too: this player keeps no scope of objects, so the block's names are
// read as outside it; the object is taken off the stack and the statements after the block run.
TEST(LeftOutActions, TryAndWithArePassedOverAndTheStatementsAfterThemRun)
{
    const struct
    {
        const char* pScript;
        char nRecord; // the script really holds this record
        const char* pTrace;
    } aCases[] = {
        {"try { trace('a'); } catch (e) { trace('caught'); } trace('after');", char(0x8F), "a after"},
        {"try { trace('a'); } finally { trace('f'); } trace('after');", char(0x8F), "a f after"},
        {"try { trace('a'); } catch (e) { trace('caught'); } finally { trace('f'); } trace('after');",
         char(0x8F), "a f after"},
        {"for (var i = 0; i < 3; i++) { try { trace(i); } catch (e) { trace('caught'); } } trace('end');",
         char(0x8F), "0 1 2 end"},
        {"function f() { try { return 'r'; } catch (e) { trace('caught'); } }\ntrace(f()); trace('after');",
         char(0x8F), "r after"},
        {"o = {n: 1};\nwith (o) { trace('in'); }\ntrace('after');", char(0x94), "in after"},
        {"o = {n: 1};\nfor (var i = 0; i < 2; i++) { with (o) { trace(i); } }\ntrace('end');", char(0x94),
         "0 1 end"},
        {"o = {n: 1};\nfunction f() { with (o) { trace('f'); } return 'r'; }\ntrace(f());", char(0x94),
         "f r"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pScript);
        const SScriptMovieResult compiled = CompileScriptMovie(QString::fromLatin1(c.pScript), 7);
        ASSERT_TRUE(compiled.bOk) << compiled.aErrors.join(u'\n').toStdString();
        ASSERT_TRUE(compiled.actions.contains(c.nRecord));
        EXPECT_EQ(TraceOf(compiled.movie, 1).toStdString(), c.pTrace);
    }
}

// A sprite's initialisation actions are not run by this player: the first one met is reported once, the
// frame actions around it run, and a looping movie does not report it again. Exported names need nothing.
TEST(LeftOutActions, InitActionsAreReportedOnceAndTheMoviePlaysOn)
{
    Bytes initBody = {0x01, 0x00}; // the sprite id
    const Bytes init = A().Str("init").Trace().Build();
    initBody.insert(initBody.end(), init.begin(), init.end());
    const Bytes exportBody = {0x01, 0x00, 0x01, 0x00, 'c', 'l', 'i', 'p', 0x00}; // one name, sprite 1
    const QByteArray movie = Movie(7,
                                   {Sprite(1, 1, {ShowFrame()}), Tag(56, exportBody), Tag(59, initBody),
                                    DoAction(A().Str("frame").Trace()), ShowFrame(), ShowFrame()},
                                   2);
    SScriptRunRequest req;
    req.nFrames = 3;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace.join(u' ').toStdString(), "frame frame"); // the first frame and its repeat
    ASSERT_EQ(r.aMessages.size(), 1) << r.aMessages.join(u'|').toStdString();
    EXPECT_TRUE(r.aMessages[0].startsWith("ERROR: DoInitAction is not supported in the internal player"))
        << r.aMessages[0].toStdString();
}

// The support sprites the document writes into the movies it plays carry initialisation actions that
// prepare the independent player's script environment; they are passed over without a message. Any other
// sprite's initialisation actions are still reported.
TEST(LeftOutActions, SupportSpritesInitActionsArePassedOverSilently)
{
    const struct
    {
        const char* pLabel;
        bool bReported;
    } aCases[] = {
        {"SWFDEBUGGINGOBJECT", false},
        {"SWFNETSTREAMFIX", false},
        {"SWFDEBUGGINGOBJECTS", true}, // only the exact labels
        {"", true},                    // a sprite without a label
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pLabel);
        std::vector<Bytes> aSpriteTags;
        if (*c.pLabel)
        {
            const std::string strLabel = c.pLabel;
            Bytes label(strLabel.begin(), strLabel.end());
            label.push_back(0);
            aSpriteTags.push_back(Tag(43, label));
        }
        aSpriteTags.push_back(ShowFrame());
        Bytes initBody = {0x01, 0x00}; // the sprite id
        const Bytes init = A().Str("init").Trace().Build();
        initBody.insert(initBody.end(), init.begin(), init.end());
        const QByteArray movie = Movie(7, {Sprite(1, 1, aSpriteTags), Tag(59, initBody),
                                           DoAction(A().Str("frame").Trace()), ShowFrame()});
        SScriptRunRequest req;
        req.nFrames = 1;
        const SScriptRunResult r = RunSwfScripts(movie, req);
        EXPECT_EQ(r.aTrace.join(u' ').toStdString(), "frame");
        EXPECT_EQ(r.aMessages.size(), c.bReported ? 1 : 0) << r.aMessages.join(u'|').toStdString();
    }
}

// From SWF 5 the compiler writes play(), nextFrame(), prevFrame(), gotoAndPlay(f) and gotoAndStop(f) on
// the own timeline as calls of functions of those names; the player moves the timeline for them as the
// independent player does.
TEST(FrameOrder, TimelineMethodsCalledAsFunctionsMoveTheTimeline)
{
    for (uint8_t v : {5, 6, 7})
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(TraceOf(TimelineCallMovie(v), 6).toStdString(), kTimelineCallTrace);
    }
}

TEST(FrameOrderOracle, TimelineMethodsCalledAsFunctionsMoveTheTimeline)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const bztest::SOracleResult r = bztest::RunOracle(QStringLiteral("trace"), TimelineCallMovie(6),
                                                      {QStringLiteral("--frames"), QStringLiteral("6")});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines.join(u' ').toStdString(), kTimelineCallTrace);
}

// gotoAndStop across frames leaves the display list as playing up to the target frame would: clips
// removed on the way are gone, clips placed on the way are there; a jump back rebuilds the frame.
TEST(FrameOrder, JumpsRebuildTheDisplayListOfTheTargetFrame)
{
    for (uint8_t v : {5, 6})
    {
        SCOPED_TRACE(v);
        // The missing clips are reported as missing variables; only the trace matters here.
        SScriptRunRequest req;
        req.nFrames = 3;
        EXPECT_EQ(RunSwfScripts(DisplayListJumpMovie(v), req).aTrace.join(u' ').toStdString(),
                  kDisplayListJumpTrace);
    }
}

TEST(FrameOrderOracle, JumpsRebuildTheDisplayListOfTheTargetFrame)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const bztest::SOracleResult r = bztest::RunOracle(QStringLiteral("trace"), DisplayListJumpMovie(6),
                                                      {QStringLiteral("--frames"), QStringLiteral("3")});
    ASSERT_EQ(r.nExitCode, 0) << r.strErrors.toStdString();
    EXPECT_EQ(r.aLines.join(u' ').toStdString(), kDisplayListJumpTrace);
}

// Event actions of placed clips are not run by this player (the independent player runs them): the clip
// is placed under its name all the same, the frames play on, and the first such placement is reported
// once, also when the movie loops and places it again.
TEST(LeftOutActions, ClipEventsAreReportedOnceAndTheClipIsPlaced)
{
    const Bytes load = A().Str("load").Trace().Build();
    Bytes place = {0x02 | 0x04 | 0x20 | 0x80, 0x01, 0x00, 0x01, 0x00, 0x00, 'm', 'c', 0x00};
    const Bytes events = {0x00, 0x00, 0x03, 0x00, 0x00, 0x00}; // reserved, all events: load and enterFrame
    place.insert(place.end(), events.begin(), events.end());
    const Bytes record = {0x01, 0x00, 0x00, 0x00, uint8_t(load.size()), 0x00, 0x00, 0x00}; // load, size
    place.insert(place.end(), record.begin(), record.end());
    place.insert(place.end(), load.begin(), load.end());
    place.insert(place.end(), {0x00, 0x00, 0x00, 0x00}); // end of the records
    A frame;
    frame.GetVar("mc").Op(0x44).Trace().Str("mc").Int(13).Op(0x22).Trace();
    const QByteArray movie = Movie(
        6,
        {Sprite(1, 1, {ShowFrame()}), Tag(26, place), DoAction(frame), ShowFrame(), Remove2(1), ShowFrame()},
        2);
    SScriptRunRequest req;
    req.nFrames = 4;
    const SScriptRunResult r = RunSwfScripts(movie, req);
    EXPECT_EQ(r.aTrace.join(u' ').toStdString(), "movieclip mc movieclip mc");
    ASSERT_EQ(r.aMessages.size(), 1) << r.aMessages.join(u'|').toStdString();
    EXPECT_TRUE(r.aMessages[0].startsWith("ERROR: onClipEvent is not supported in the internal player"))
        << r.aMessages[0].toStdString();
}
