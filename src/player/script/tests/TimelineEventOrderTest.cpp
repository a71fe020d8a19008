// Movies of several frames whose scripts jump timelines about and whose clips carry event handlers: goto
// forwards and backwards on the root and in clips, labels and frames past the end, jumps to the running
// frame, clips removed and made again by a jump back, clip events of parents and children against their
// frame scripts, siblings at different depths, attached clips, depth swaps and removals, tellTarget and
// with on nested timelines, a button's jump, and clip handlers driven by the mouse. Each traces what the
// independent player prints for it, frame for frame; where this player's own rules make it print
// otherwise, the case names the rule beside what it prints.
#include <cstring>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "MovieTraces.h"
#include "Oracle.h"
#include "ScriptCorpus.h"
#include "script/codegen/ScriptMovie.h"

using namespace acttest;

namespace
{
constexpr int kVersion = 6;

// Clip event flags of a placement's handlers.
constexpr uint32_t kLoad = 0x01;
constexpr uint32_t kEnterFrame = 0x02;
constexpr uint32_t kUnload = 0x04;
constexpr uint32_t kMouseDown = 0x10;
constexpr uint32_t kMouseUp = 0x20;

// The compiled actions of a script, with their End byte.
Bytes Code(const char* pScript)
{
    const SScriptMovieResult r = CompileScriptMovie(QString::fromUtf8(pScript), kVersion);
    EXPECT_TRUE(r.bOk) << pScript << ": " << r.aErrors.join(u'\n').toStdString();
    return Bytes(r.actions.begin(), r.actions.end());
}

Bytes Script(const char* pScript)
{
    return Tag(12, Code(pScript));
}

Bytes Label(const char* pName)
{
    Bytes b(pName, pName + std::strlen(pName) + 1);
    return Tag(43, b);
}

// A named placement of a sprite with clip event handlers: each entry is the event flags and the script.
Bytes PlaceWithEvents(uint16_t nDepth, uint16_t nId, const char* pName,
                      const std::vector<std::pair<uint32_t, const char*>>& aHandlers)
{
    Bytes b{uint8_t(0x80 | 0x20 | 0x04 | 0x02)};
    U16(b, nDepth);
    U16(b, nId);
    b.push_back(0); // identity matrix
    b.insert(b.end(), pName, pName + std::strlen(pName) + 1);
    U16(b, 0);
    uint32_t nAll = 0;
    for (const auto& h : aHandlers)
    {
        nAll |= h.first;
    }
    U32(b, nAll);
    for (const auto& h : aHandlers)
    {
        const Bytes actions = Code(h.second);
        U32(b, h.first);
        U32(b, uint32_t(actions.size()));
        b.insert(b.end(), actions.begin(), actions.end());
    }
    U32(b, 0);
    return Tag(26, b);
}

// The handlers that trace a clip's load, enter frame and unload events with its name.
std::vector<std::pair<uint32_t, const char*>> LifeEvents()
{
    return {{kLoad, "trace(\"load \" + _name);"},
            {kEnterFrame, "trace(\"enter \" + _name + \" \" + _currentframe);"},
            {kUnload, "trace(\"unload \" + _name);"}};
}

// The root and a clip jump about: gotoAndPlay forwards over a frame, gotoAndStop back to a frame before the
// clip c was removed (c is made again, without the variable set on the old one), play of the stopped root,
// nextFrame and prevFrame, a clip g stopped on its own first frame, played by the root, sent to a label and
// past its last frame.
QByteArray GotoMovie()
{
    const Bytes c = Sprite(1, 3,
                           {Script("trace(\"C1 \" + _name + \" \" + _currentframe);"), ShowFrame(),
                            Script("trace(\"C2 \" + _name);"), ShowFrame(),
                            Script("trace(\"C3 \" + _name); stop();"), ShowFrame()});
    const Bytes g = Sprite(2, 4,
                           {Script("trace(\"G1 \" + _currentframe); if (!once) { once = 1; stop(); }"),
                            ShowFrame(), Label("mid"), Script("trace(\"G2 \" + _currentframe);"), ShowFrame(),
                            Script("trace(\"G3\"); gotoAndStop(99); trace(\"G past end \" + _currentframe);"),
                            ShowFrame(), Script("trace(\"G4\");"), ShowFrame()});
    return Movie(
        kVersion,
        {TracePrelude(kVersion), c, g, PlaceSprite(1, 1, "c"), PlaceSprite(2, 2, "g"),
         Script("trace(\"R1 \" + _currentframe + \" \" + c._currentframe + \" \" + g._currentframe);"
                "if (c.v == undefined) c.v = \"kept\"; else trace(\"c.v \" + c.v);"
                "if (k == 1) { k = 2; play(); }"),
         ShowFrame(),
         Script("trace(\"R2 \" + g._currentframe);"
                "if (!j) { j = 1; g.play(); gotoAndPlay(4); trace(\"after jump \" + _currentframe); }"),
         ShowFrame(), Script("trace(\"R3\");"), ShowFrame(), Label("four"), Remove(1),
         Script("trace(\"R4 \" + typeof(c) + \" \" + g._currentframe);"), ShowFrame(),
         Script(
             "trace(\"R5\");"
             "if (!k) { k = 1; gotoAndStop(1); trace(\"back \" + _currentframe + \" \" + typeof(c) + \" \" + "
             "c.v); }"
             "else if (k == 2) { k = 3; g.gotoAndPlay(\"mid\"); trace(\"g mid \" + g._currentframe);"
             "nextFrame(); trace(\"next \" + _currentframe); }"),
         ShowFrame(), Script("trace(\"R6\"); prevFrame(); trace(\"prev \" + _currentframe);"), ShowFrame()},
        6);
}

// A clip q stopped on its first frame, whose child n it places there and removes on its third: the root
// sends q to a label, to a label it does not have, back with prevFrame through tellTarget and to a frame
// number given as text; q moves the root from its own script and jumps back over the removal of n; the
// root calls a labelled frame's actions, jumps to its own frame and duplicates q.
QByteArray NestedGotoMovie()
{
    const Bytes n = Sprite(1, 3,
                           {Script("trace(\"N1 \" + _parent._name);"), ShowFrame(), Script("trace(\"N2\");"),
                            ShowFrame(), Script("trace(\"N3\");"), ShowFrame()});
    const Bytes q =
        Sprite(2, 4,
               {PlaceSprite(1, 1, "n"), Script("trace(\"Q1 \" + n._currentframe); stop();"), ShowFrame(),
                Label("two"), Script("trace(\"Q2 \" + typeof(n));"), ShowFrame(), Remove(1),
                Script("trace(\"Q3 \" + typeof(n)); _parent.nextFrame();"), ShowFrame(),
                Script("trace(\"Q4\"); gotoAndStop(2); trace(\"Q4 after \" + _currentframe + \" \" + "
                       "typeof(n));"),
                ShowFrame()});
    return Movie(
        kVersion,
        {TracePrelude(kVersion), n, q, PlaceSprite(1, 2, "q"),
         Script("trace(\"R1 \" + q._currentframe); q.n.stop();"), ShowFrame(),
         Script("trace(\"R2\"); q.gotoAndPlay(\"two\"); trace(\"q \" + q._currentframe);"
                "q.gotoAndStop(\"none\"); trace(\"q none \" + q._currentframe); stop();"),
         ShowFrame(),
         Script("trace(\"R3\"); q.gotoAndStop(3); trace(\"q3 \" + q._currentframe); call(\"five\");"
                "tellTarget(\"q\") { prevFrame(); } trace(\"q prev \" + q._currentframe + \" \" + "
                "typeof(q.n)); q.play(); _root.gotoAndStop(\"5\"); trace(\"root \" + _currentframe);"),
         ShowFrame(), Script("trace(\"R4\");"), ShowFrame(), Label("five"),
         Script("trace(\"R5 \" + _currentframe); gotoAndStop(_currentframe);"
                "if (!d) { d = 1; duplicateMovieClip(q, \"q2\", 10);"
                "trace(\"q2 \" + q2._currentframe + \" \" + typeof(q2.n)); }"),
         ShowFrame()},
        5);
}

// Moves past the ends: prevFrame on the first frame, nextFrame on the last, a clip stepped past its ends
// and sent to frames 0 and -1, the root sent past its last frame, and a jump back that makes again a clip
// which stops itself on its first frame.
QByteArray EdgeMovie()
{
    const Bytes e = Sprite(1, 2,
                           {Script("trace(\"E1 \" + _name); stop();"), ShowFrame(),
                            Script("trace(\"E2 \" + _name);"), ShowFrame()});
    return Movie(
        kVersion,
        {TracePrelude(kVersion), e, PlaceSprite(1, 1, "e"),
         Script("trace(\"R1 \" + e._currentframe);"
                "if (a == 3) { prevFrame(); trace(\"prev at 1 \" + _currentframe); }"
                "if (!a) { a = 1; e.nextFrame(); e.nextFrame(); trace(\"e \" + e._currentframe);"
                "e.prevFrame(); e.prevFrame(); trace(\"e \" + e._currentframe); e.gotoAndStop(2);"
                "e.gotoAndStop(0); trace(\"e0 \" + e._currentframe); e.gotoAndStop(-1);"
                "trace(\"e-1 \" + e._currentframe); play(); }"),
         ShowFrame(),
         Script("trace(\"R2 \" + e._currentframe); if (a == 1) { a = 2; gotoAndPlay(99);"
                "trace(\"root past end \" + _currentframe); }"),
         ShowFrame(), Remove(1),
         Script("trace(\"R3 \" + typeof(e)); if (a == 2) { a = 3; nextFrame();"
                "trace(\"next at end \" + _currentframe); gotoAndPlay(1); trace(\"loop \" + _currentframe); }"
                "else stop();"),
         ShowFrame()},
        3);
}

// Jumps to the frame that runs (by number and by its label, playing and stopped) and tellTarget by slash
// paths, one through the parent ("..") of a clip s that stops itself on its first frame.
QByteArray SameFrameMovie()
{
    const Bytes st = Sprite(1, 2,
                            {Script("trace(\"S1 \" + _currentframe); stop();"), ShowFrame(),
                             Script("trace(\"S2 \" + _currentframe);"), ShowFrame()});
    return Movie(
        kVersion,
        {TracePrelude(kVersion), st, PlaceSprite(1, 1, "s"), Label("one"),
         Script("if (n == undefined) n = 0; n++; trace(\"R1 \" + n);"
                "if (n == 1) gotoAndPlay(1); if (n == 2) gotoAndStop(\"one\"); if (n == 3) play();"
                "trace(\"R1 end \" + _currentframe);"),
         ShowFrame(),
         Script("trace(\"R2\"); tellTarget(\"/s\") { gotoAndStop(2); trace(\"s \" + _currentframe); }"
                "tellTarget(\"s/../s\") { play(); } trace(\"s after \" + s._currentframe);"),
         ShowFrame(), Script("trace(\"R3 \" + s._currentframe); stop();"), ShowFrame()},
        3);
}

// A parent clip p whose timeline places and removes its child kid, both with life event handlers, beside
// two clips lo and hi at lower and higher depths; an onEnterFrame set by a frame script, a clip attached by
// its exported name with an onLoad set after, a depth swap, with and tellTarget on the nested timeline,
// removeMovieClip of clips at timeline and script depths, and the removal of the parent.
QByteArray EventOrderMovie(bool bHandlers)
{
    const Bytes k = Sprite(
        1, 2,
        {Script("trace(\"K1 \" + _name);"), ShowFrame(), Script("trace(\"K2 \" + _name);"), ShowFrame()});
    Bytes exportBody;
    U16(exportBody, 1);
    U16(exportBody, 1);
    exportBody.insert(exportBody.end(), {'K', 0});
    // The clip at the depth, with the handlers when the movie has them.
    auto place = [bHandlers](uint16_t nDepth, uint16_t nId, const char* pName,
                             const std::vector<std::pair<uint32_t, const char*>>& aHandlers)
    { return bHandlers ? PlaceWithEvents(nDepth, nId, pName, aHandlers) : PlaceSprite(nDepth, nId, pName); };
    const Bytes p = Sprite(2, 2,
                           {place(1, 1, "kid", LifeEvents()),
                            Script("trace(\"P1 \" + _name + \" \" + typeof(kid));"), ShowFrame(), Remove(1),
                            Script("trace(\"P2 \" + _name + \" \" + typeof(kid));"), ShowFrame()});
    const char* pHandlerScript = "hi.onEnterFrame = function() { trace(\"oef \" + this._name); };"
                                 "var a = attachMovie(\"K\", \"att\", 20);"
                                 "a.onLoad = function() { trace(\"att onLoad\"); };"
                                 "trace(\"attached \" + a._name + \" \" + a._currentframe);";
    return Movie(
        kVersion,
        {TracePrelude(kVersion), k, Tag(56, exportBody), p,
         place(1, 1, "lo", {{kLoad, "trace(\"load lo\");"}, {kEnterFrame, "trace(\"enter lo\");"}}),
         place(5, 2, "p", LifeEvents()),
         place(9, 1, "hi", {{kLoad, "trace(\"load hi\");"}, {kEnterFrame, "trace(\"enter hi\");"}}),
         Script((std::string("trace(\"R1 \" + typeof(p.kid));") + (bHandlers ? pHandlerScript : "")).c_str()),
         ShowFrame(),
         Script((std::string("trace(\"R2\"); lo.swapDepths(hi);"
                             "trace(\"swapped \" + lo.getDepth() + \" \" + hi.getDepth());"
                             "tellTarget(\"p\") { trace(\"tell \" + _name + \" \" + _currentframe); }") +
                 (bHandlers ? "with (p) { trace(\"with \" + _name + \" \" + kid._currentframe); }" : ""))
                    .c_str()),
         ShowFrame(),
         Script("trace(\"R3\"); hi.removeMovieClip(); trace(\"hi \" + typeof(hi));"
                "att.removeMovieClip(); trace(\"att \" + typeof(att));"
                "lo.swapDepths(100); lo.removeMovieClip(); trace(\"lo \" + typeof(lo));"),
         ShowFrame(), Remove(5), Script("trace(\"R4 \" + typeof(p)); stop();"), ShowFrame()},
        4);
}

// A clip b (a 20-pixel square) with press, release and roll handlers set by a frame script, and a clip w
// with mouse down and up clip events, on three frames that trace their number.
QByteArray ClipMouseMovie()
{
    const Bytes square = Sprite(2, 1, {Place(1, 1), ShowFrame()});
    return Movie(kVersion,
                 {TracePrelude(kVersion), RectShape(1, 0, 0, 20, 20), square, PlaceSprite(1, 2, "b"),
                  PlaceWithEvents(2, 2, "w",
                                  {{kMouseDown, "trace(\"down \" + _root._currentframe);"},
                                   {kMouseUp, "trace(\"up \" + _root._currentframe);"}}),
                  Script("trace(\"F1\"); w._x = 100;"
                         "b.onPress = function() { trace(\"press \" + _root._currentframe); };"
                         "b.onRelease = function() { trace(\"release\"); };"
                         "b.onRollOver = function() { trace(\"over\"); };"
                         "b.onRollOut = function() { trace(\"out\"); };"),
                  ShowFrame(), Script("trace(\"F2\");"), ShowFrame(), Script("trace(\"F3\"); stop();"),
                  ShowFrame()},
                 3);
}

// A button (the shape in every state) whose release sends the root to its third frame; the root's four
// frames trace their number, so the trace shows when the jump's frame runs against the click.
QByteArray ButtonJumpMovie()
{
    Bytes b;
    U16(b, 3);
    b.insert(b.end(), {0x0F, 1, 0, 1, 0, 0, 0}); // every state: shape 1 on layer 1, identity matrix
    const Bytes release = Code("trace(\"release \" + _currentframe); gotoAndStop(3);"
                               "trace(\"after \" + _currentframe);");
    b.insert(b.end(), release.begin(), release.end());
    return Movie(kVersion,
                 {TracePrelude(kVersion), RectShape(1, 0, 0, 20, 20), Tag(7, b), Place(1, 3),
                  Script("trace(\"F1\");"), ShowFrame(), Script("trace(\"F2\");"), ShowFrame(),
                  Script("trace(\"F3\");"), ShowFrame(), Script("trace(\"F4\");"), ShowFrame()},
                 4);
}

const char* const kButtonJumpInput = R"([
  {"type": "MouseMove", "pos": [5, 5]},
  {"type": "MouseDown", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [5, 5], "btn": "Left"},
  {"type": "Wait"},
  {"type": "Wait"},
  {"type": "MouseDown", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [5, 5], "btn": "Left"},
  {"type": "Wait"}
])";

const char* const kClipMouseInput = R"([
  {"type": "MouseMove", "pos": [5, 5]},
  {"type": "Wait"},
  {"type": "MouseDown", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [5, 5], "btn": "Left"},
  {"type": "Wait"},
  {"type": "MouseMove", "pos": [60, 60]},
  {"type": "MouseDown", "pos": [60, 60], "btn": "Left"},
  {"type": "MouseUp", "pos": [60, 60], "btn": "Left"},
  {"type": "Wait"}
])";

struct SOrderMovie
{
    const char* pName;
    QByteArray movie;
    int nFrames;
    const char* pInput;    // events in the runner's form, or null
    const char* pExpected; // the independent player's trace, lines joined by " | "
    // Where this player's rules make its trace differ: what it prints instead, and the rule.
    const char* pOwn = nullptr;
    const char* pRule = nullptr;
    const char* pMessage = nullptr; // a message this player reports for the rule
};

std::vector<SOrderMovie> OrderMovies()
{
    return {
        {"gotos", GotoMovie(), 16, nullptr,
         "C1 c 1 | G1 1 | R1 1 1 1 | C2 c | R2 1 | after jump 4 | R4 undefined 1 | G2 2 | R5 | back 1 "
         "movieclip  | R1 1 1 2 | C1 c 1 | C2 c | G3 | G past end 4 | R2 4 | C3 c | R3 | R4 undefined 4 | "
         "R5 | g mid 2 | next 6 | G2 2 | R6 | prev 5 | R5 | G3 | G past end 4"},
        {"nested gotos", NestedGotoMovie(), 10, nullptr,
         "N1 q | Q1 1 | R1 1 | R2 | q 2 | q none 2 | Q2 movieclip | Q3 undefined | R3 | q3 3 | R5 3 | q2 "
         "1 movieclip | q prev 2 movieclip | root 5 | N1 q2 | Q1 1 | N1 q | Q2 movieclip | R5 5 | N2 | Q3 "
         "undefined | N3 | Q4 | Q4 after 2 movieclip | N1 q | Q2 movieclip | N2 | N1 q2 | N3 | N2 | N1 q "
         "| N3 | N2 | N1 q2 | N3 | N2"},
        {"ends", EdgeMovie(), 8, nullptr,
         "E1 e | R1 1 | e 2 | e 1 | e0 2 | e-1 2 | E2 e | E1 e | E2 e | R2 2 | root past end 3 | R1 1 | "
         "E1 e | R2 1 | R3 undefined | next at end 3 | loop 1 | R1 1 | prev at 1 1 | E1 e | R2 1 | R3 "
         "undefined",
         "E1 e | R1 1 | e 2 | e 1 | e0 2 | e-1 2 | E2 e | E1 e | E2 e | R2 2 | root past end 3 | R1 1 | "
         "E1 e | R2 1 | R3 undefined | next at end 3 | loop 1 | R1 1 | prev at 1 1 | E1 e",
         "prevFrame goes to the frame before and stops, on the first frame too (it stays there, stopped), "
         "where the independent player plays on"},
        {"same frame", SameFrameMovie(), 7, nullptr,
         "S1 1 | R1 1 | R1 end 1 | R2 | s 2 | s after 2 | S2 2 | S1 1 | R3 1"},
        {"siblings and depths", EventOrderMovie(false), 6, nullptr,
         "K1 lo | K1 kid | P1 p movieclip | K1 hi | R1 movieclip | K2 hi | P2 p undefined | K2 lo | R2 | "
         "swapped -16375 -16383 | tell p 2 | K1 hi | P1 p movieclip | K1 kid | K1 lo | R3 | hi movieclip "
         "| att undefined | lo undefined | K2 hi | R4 undefined | K1 hi | K2 hi"},
        {"event order", EventOrderMovie(true), 6, nullptr,
         "load lo | K1 lo | load p | load kid | K1 kid | P1 p movieclip | load hi | K1 hi | R1 movieclip "
         "| attached att 1 | att onLoad | K1 att | K2 att | enter hi | oef hi | K2 hi | enter p 2 | "
         "unload kid | P2 p movieclip | enter lo | K2 lo | R2 | swapped -16375 -16383 | tell p 2 | with p "
         "2 | K1 att | enter hi | oef hi | K1 hi | enter p 1 | P1 p movieclip | load kid | K1 kid | enter "
         "lo | K1 lo | R3 | hi movieclip | att undefined | lo undefined | enter hi | oef hi | K2 hi | "
         "unload kid | unload kid | unload p | R4 movieclip | enter hi | oef hi | K1 hi | enter hi | oef "
         "hi | K2 hi",
         "K1 lo | K1 kid | P1 p movieclip | K1 hi | R1 movieclip | attached   | K2 hi | P2 p undefined | "
         "K2 lo | R2 | swapped -16375 -16383 | tell p 2 | with   | K1 hi | P1 p movieclip | K1 kid | K1 lo | "
         "R3 | hi movieclip | att undefined | lo undefined | K2 hi | R4 undefined | K1 hi | K2 hi",
         "this player does not read a placement's clip event actions (it says so once), so no load, "
         "enterFrame or unload handler runs and a clip the timeline removes is gone at once rather than "
         "kept for its unload; it has no attachMovie, onLoad or onEnterFrame, and a With block runs with "
         "its names read as outside it (the root has no _name and no kid); the frame scripts run in the "
         "same order as in the independent player",
         "ERROR: onClipEvent is not supported in the internal player"},
        {"button jump", ButtonJumpMovie(), 6, kButtonJumpInput,
         "F1 | release 1 | after 3 | F3 | release 3 | after 3"},
        {"clip mouse handlers", ClipMouseMovie(), 5, kClipMouseInput,
         "F1 | over | F2 | down 2 | press 2 | up 2 | release | F3 | out", "F1 | F2 | F3",
         "clips have no onPress, onRelease, onRollOver or onRollOut here, and their mouse clip events are "
         "not read; buttons made by the timeline take the mouse instead",
         "ERROR: onClipEvent is not supported in the internal player"},
    };
}

} // namespace

TEST(TimelineEventOrder, MoviesTraceAsTheIndependentPlayerDoes)
{
    for (const SOrderMovie& m : OrderMovies())
    {
        SCOPED_TRACE(std::string(m.pName) + (m.pRule ? std::string(": ") + m.pRule : std::string()));
        QString strMessages;
        EXPECT_EQ(
            OwnMovieTrace(m.movie, m.nFrames, m.pInput, QStringLiteral(" | "), &strMessages).toStdString(),
            m.pOwn ? m.pOwn : m.pExpected)
            << "messages of this player: " << strMessages.toStdString();
        if (m.pMessage)
        {
            EXPECT_TRUE(strMessages.contains(QLatin1String(m.pMessage))) << strMessages.toStdString();
        }
    }
}

TEST(TimelineEventOrderOracle, MoviesTraceAsRecorded)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const SOrderMovie& m : OrderMovies())
    {
        SCOPED_TRACE(m.pName);
        EXPECT_EQ(
            IndependentMovieTrace(m.movie, m.nFrames, m.pInput).join(QStringLiteral(" | ")).toStdString(),
            m.pExpected);
    }
}
