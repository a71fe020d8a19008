// Movies whose display list changes over several frames (sprites placed, moved, replaced and removed at
// depths, sprites nested in sprites with timelines of their own, clips moved by scripts and made by
// duplication) and buttons driven by the mouse and by keys: each traces what the independent player
// prints for it, frame for frame. The input, where a movie takes some, is written in the form both
// players read.
#include <cstring>

#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "MovieTraces.h"
#include "Oracle.h"
#include "player/host/ScriptRunner.h"

using namespace acttest;
using A = CActions;

namespace
{
constexpr uint8_t kGetProperty = 0x22;
constexpr uint8_t kSetProperty = 0x23;
constexpr uint8_t kCloneSprite = 0x24;
constexpr uint8_t kStringAdd = 0x21;
constexpr uint8_t kTypeOf = 0x44;
constexpr uint8_t kStop = 0x07;
constexpr uint8_t kPlay = 0x06;
// Property numbers of GetProperty.
constexpr int kX = 0;
constexpr int kCurrentFrame = 4;
constexpr int kTotalFrames = 5;
constexpr int kName = 13;

// A matrix record that only moves, by (tx, ty) twips.
Bytes Translation(int32_t tx, int32_t ty)
{
    int nBits = 1;
    while (tx < -(1 << (nBits - 1)) || tx >= (1 << (nBits - 1)) || ty < -(1 << (nBits - 1)) ||
           ty >= (1 << (nBits - 1)))
    {
        ++nBits;
    }
    std::vector<bool> bits = {false, false}; // no scale, no rotation
    for (int i = 4; i >= 0; --i)
    {
        bits.push_back((nBits >> i) & 1);
    }
    for (int32_t v : {tx, ty})
    {
        for (int i = nBits - 1; i >= 0; --i)
        {
            bits.push_back((uint32_t(v) >> i) & 1);
        }
    }
    Bytes out((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
    {
        if (bits[i])
        {
            out[i / 8] |= uint8_t(0x80 >> (i % 8));
        }
    }
    return out;
}

// A timeline move of the object at the depth to x twips.
Bytes MoveTo(uint16_t nDepth, int32_t x)
{
    Bytes b{uint8_t(0x01 | 0x04)};
    U16(b, nDepth);
    const Bytes m = Translation(x, 0);
    b.insert(b.end(), m.begin(), m.end());
    return Tag(26, b);
}

// A timeline move that gives the object at the depth another character.
Bytes ReplaceWith(uint16_t nDepth, uint16_t nId)
{
    Bytes b{uint8_t(0x01 | 0x02)};
    U16(b, nDepth);
    U16(b, nId);
    return Tag(26, b);
}

// A DefineButton2 showing the shape in every state, with one condition record per entry: the condition
// word (transition bits, and a key code in bits 9 to 15) and its actions.
Bytes Button(uint16_t nId, uint16_t nShape, const std::vector<std::pair<uint16_t, A>>& aConditions)
{
    Bytes records = {0x0F};
    U16(records, nShape);
    U16(records, 1);                       // layer
    records.insert(records.end(), {0, 0}); // identity matrix, empty colour transform
    records.push_back(0);                  // end of records
    Bytes body;
    U16(body, nId);
    body.push_back(0); // a push button
    U16(body, uint32_t(2 + records.size()));
    body.insert(body.end(), records.begin(), records.end());
    for (size_t i = 0; i < aConditions.size(); ++i)
    {
        const Bytes actions = aConditions[i].second.Build();
        U16(body, i + 1 < aConditions.size() ? uint32_t(4 + actions.size()) : 0);
        U16(body, aConditions[i].first);
        body.insert(body.end(), actions.begin(), actions.end());
    }
    return Tag(34, body);
}

// Traces the label followed by a property of the target clip.
A& TraceProperty(A& a, const char* pLabel, const char* pTarget, int nProperty)
{
    return a.Str(pLabel).Str(pTarget).Int(nProperty).Op(kGetProperty).Op(kStringAdd).Trace();
}

// Traces the label followed by the current clip's name.
A TraceOwnName(const char* pLabel)
{
    A a;
    a.Str(pLabel).Str("").Int(kName).Op(kGetProperty).Op(kStringAdd).Trace();
    return a;
}

A& TraceType(A& a, const char* pName)
{
    return a.GetVar(pName).Op(kTypeOf).Trace();
}

// Two sprites with timelines of their own (S: three frames, T: two) on a root timeline of five frames
// that places S twice, moves the first, replaces it with T, removes the second and places it again.
QByteArray SpriteTimelinesMovie()
{
    const Bytes s = Sprite(1, 3,
                           {DoAction(TraceOwnName("S1:")), ShowFrame(), DoAction(TraceOwnName("S2:")),
                            ShowFrame(), DoAction(TraceOwnName("S3:")), ShowFrame()});
    const Bytes t = Sprite(
        2, 2, {DoAction(TraceOwnName("T1:")), ShowFrame(), DoAction(TraceOwnName("T2:")), ShowFrame()});
    A f1, f2, f3, f4, f5;
    TraceProperty(f1.Str("r1").Trace(), "a.cf=", "a", kCurrentFrame);
    TraceProperty(
        TraceProperty(TraceProperty(f2.Str("r2").Trace(), "a.x=", "a", kX), "a.cf=", "a", kCurrentFrame),
        "b.cf=", "b", kCurrentFrame);
    TraceProperty(TraceProperty(f3.Str("r3").Trace(), "a.name=", "a", kName), "a.x=", "a", kX);
    TraceType(f4.Str("r4").Trace(), "b");
    TraceProperty(f5.Str("r5").Trace(), "b.cf=", "b", kCurrentFrame).Op(kStop);
    return Movie(6,
                 {s, t, PlaceSprite(1, 1, "a"), DoAction(f1), ShowFrame(), PlaceSprite(2, 1, "b"),
                  MoveTo(1, 200), DoAction(f2), ShowFrame(), ReplaceWith(1, 2), DoAction(f3), ShowFrame(),
                  Remove(2), DoAction(f4), ShowFrame(), PlaceSprite(2, 1, "b"), DoAction(f5), ShowFrame()},
                 5);
}

// A sprite (outer, three frames) that places a sprite of its own (in, two frames) and removes it on its
// last frame, moved from the root timeline by tellTarget: a jump back, play, and a stop on its first frame.
QByteArray NestedTimelinesMovie()
{
    const Bytes inner = Sprite(
        1, 2, {DoAction(TraceOwnName("i1:")), ShowFrame(), DoAction(TraceOwnName("i2:")), ShowFrame()});
    A o2 = TraceOwnName("o2:");
    TraceProperty(o2, "in.cf=", "in", kCurrentFrame);
    A o3 = TraceOwnName("o3:");
    TraceType(o3, "in");
    const Bytes outer = Sprite(2, 3,
                               {PlaceSprite(1, 1, "in"), DoAction(TraceOwnName("o1:")), ShowFrame(),
                                DoAction(o2), ShowFrame(), Remove(1), DoAction(o3), ShowFrame()});
    A f1, f2, f3, f4, f5, f6;
    TraceProperty(f1.Str("r1").Trace(), "out.cf=", "out", kCurrentFrame);
    TraceProperty(f2.Str("r2").Trace(), "in.cf=", "out.in", kCurrentFrame);
    f3.Str("r3").Trace().SetTarget("out").Goto(1).Op(kPlay).SetTarget("");
    TraceProperty(f4.Str("r4").Trace(), "out.cf=", "out", kCurrentFrame);
    TraceProperty(f5.Str("r5").Trace().SetTarget("out").Goto(0).Op(kStop).SetTarget(""), "in.cf=", "out.in",
                  kCurrentFrame);
    TraceProperty(f6.Str("r6").Trace(), "out.cf=", "out", kCurrentFrame).Op(kStop);
    return Movie(6,
                 {inner, outer, PlaceSprite(1, 2, "out"), DoAction(f1), ShowFrame(), DoAction(f2),
                  ShowFrame(), DoAction(f3), ShowFrame(), DoAction(f4), ShowFrame(), DoAction(f5),
                  ShowFrame(), DoAction(f6), ShowFrame()},
                 6);
}

// Two clips a and b: a script moves b, then the timeline moves both (b stays where the script put it); a
// copy of a made by duplication at a script depth outlives the timeline's removal of a and a jump back to
// the first frame, which places a afresh.
QByteArray ScriptMovedClipsMovie()
{
    const Bytes empty = Sprite(1, 1, {ShowFrame()});
    A f1, f2, f3, f4, f5, back;
    f1.Str("b").Int(kX).Int(5).Op(kSetProperty);
    TraceProperty(TraceProperty(f1.Str("r1").Trace(), "a.x=", "a", kX), "b.x=", "b", kX);
    TraceProperty(TraceProperty(f2.Str("r2").Trace(), "a.x=", "a", kX), "b.x=", "b", kX);
    f3.Str("r3").Trace().Str("a").Str("d").Int(16385).Op(kCloneSprite);
    TraceProperty(TraceProperty(f3, "d.x=", "d", kX), "d.name=", "d", kName);
    TraceType(TraceType(f4.Str("r4").Trace(), "a"), "d");
    // Frame 5 jumps back to frame 1 once.
    f5.Str("r5").Trace().GetVar("done").If(1).Str("done").Int(1).SetVar("done").Goto(0).Op(kStop);
    TraceType(TraceProperty(TraceProperty(f5.Str("back").Trace(), "a.x=", "a", kX), "b.x=", "b", kX), "d");
    f5.Label(1).Str("end").Trace().Op(kStop);
    return Movie(6,
                 {empty, PlaceSprite(1, 1, "a"), PlaceSprite(2, 1, "b"), DoAction(f1), ShowFrame(),
                  MoveTo(1, 100), MoveTo(2, 200), DoAction(f2), ShowFrame(), DoAction(f3), ShowFrame(),
                  Remove(1), DoAction(f4), ShowFrame(), DoAction(f5), ShowFrame()},
                 5);
}

// A button with actions for the keys a, Enter, left arrow and space, and for the mouse entering,
// pressing, releasing and leaving it (one record for both entering and pressing), on three frames.
QByteArray ButtonEventsMovie()
{
    auto keyCode = [](int nCode) { return uint16_t(nCode << 9); };
    const Bytes button = Button(2, 1,
                                {{keyCode('a'), A().Str("key a").Trace()},
                                 {keyCode(13), A().Str("key enter").Trace()},
                                 {keyCode(1), A().Str("key left").Trace()},
                                 {keyCode(' '), A().Str("key space").Trace()},
                                 {0x0008, A().Str("release").Trace()},
                                 {0x0005, A().Str("enter or press").Trace()},
                                 {0x0001, A().Str("roll over").Trace()},
                                 {0x0002, A().Str("roll out").Trace()}});
    return Movie(6,
                 {RectShape(1, 0, 0, 20, 20), button, Place(1, 2), DoAction(A().Str("f1").Trace()),
                  ShowFrame(), DoAction(A().Str("f2").Trace()), ShowFrame(),
                  DoAction(A().Str("f3").Trace().Op(kStop)), ShowFrame()},
                 3);
}

// A sprite (holder, three frames, stopped on its first) holding a button whose actions run in the
// sprite: rolling over and releasing it (the release jumps the sprite to its second frame and stops it),
// and the key b (the sprite's next frame), pressed twice.
QByteArray ButtonInSpriteMovie()
{
    A release = TraceOwnName("release in ");
    release.Goto(1).Op(kStop);
    A keyB = TraceOwnName("key b in ");
    keyB.Op(0x04); // next frame
    const Bytes button =
        Button(3, 1, {{0x0008, release}, {uint16_t('b' << 9), keyB}, {0x0001, TraceOwnName("over in ")}});
    A s1 = TraceOwnName("s1:");
    s1.Op(kStop);
    const Bytes holder = Sprite(2, 3,
                                {Place(1, 3), DoAction(s1), ShowFrame(), DoAction(TraceOwnName("s2:")),
                                 ShowFrame(), DoAction(TraceOwnName("s3:")), ShowFrame()});
    return Movie(6,
                 {RectShape(1, 0, 0, 20, 20), button, holder, PlaceSprite(1, 2, "holder"),
                  DoAction(A().Str("f1").Trace()), ShowFrame(), DoAction(A().Str("f2").Trace()), ShowFrame(),
                  DoAction(A().Str("f3").Trace().Op(kStop)), ShowFrame()},
                 3);
}

const char* const kButtonInSpriteInput = R"([
  {"type": "MouseMove", "pos": [5, 5]},
  {"type": "MouseDown", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [5, 5], "btn": "Left"},
  {"type": "Wait"},
  {"type": "KeyDown", "key": {"Char": "b"}}, {"type": "KeyUp", "key": {"Char": "b"}},
  {"type": "Wait"},
  {"type": "KeyDown", "key": {"Char": "b"}},
  {"type": "Wait"}
])";

const char* const kButtonInput = R"([
  {"type": "KeyDown", "key": {"Char": "a"}}, {"type": "KeyUp", "key": {"Char": "a"}},
  {"type": "KeyDown", "key": {"Char": "b"}}, {"type": "KeyUp", "key": {"Char": "b"}},
  {"type": "Wait"},
  {"type": "KeyDown", "key": "Enter"}, {"type": "KeyUp", "key": "Enter"},
  {"type": "KeyDown", "key": "ArrowLeft"}, {"type": "KeyUp", "key": "ArrowLeft"},
  {"type": "KeyDown", "key": "Space"}, {"type": "KeyUp", "key": "Space"},
  {"type": "Wait"},
  {"type": "MouseMove", "pos": [5, 5]},
  {"type": "MouseDown", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [5, 5], "btn": "Left"},
  {"type": "MouseMove", "pos": [35, 25]},
  {"type": "MouseMove", "pos": [6, 6]},
  {"type": "MouseDown", "pos": [6, 6], "btn": "Left"},
  {"type": "MouseMove", "pos": [35, 25]},
  {"type": "MouseUp", "pos": [35, 25], "btn": "Left"},
  {"type": "Wait"}
])";

// A sprite (S, three frames, tracing its name and frame) placed at depth 1 as a: a copy at a script depth
// starts on its own first frame; a swaps to a script depth, so a timeline move at depth 1 finds nothing and
// a clip placed there later takes the depth; the timeline's removal at depth 1 leaves a alone, and
// removeMovieClip removes the copy.
QByteArray DepthsMovie()
{
    const Bytes s = Sprite(1, 3,
                           {DoAction(TraceOwnName("S1:")), ShowFrame(), DoAction(TraceOwnName("S2:")),
                            ShowFrame(), DoAction(TraceOwnName("S3:")), ShowFrame()});
    const Bytes empty = Sprite(2, 1, {ShowFrame()});
    A f1, f2, f3, f4, f5;
    f1.Str("r1").Trace().Str("a").Str("c").Int(16390).Op(kCloneSprite);
    TraceProperty(f1, "c.cf=", "c", kCurrentFrame);
    f1.Int(16400).Int(1).GetVar("a").Str("swapDepths").Op(0x52).Op(0x17);
    TraceProperty(TraceProperty(f2.Str("r2").Trace(), "a.x=", "a", kX), "c.cf=", "c", kCurrentFrame);
    TraceProperty(TraceType(f3.Str("r3").Trace(), "z"), "a.cf=", "a", kCurrentFrame);
    TraceType(TraceType(f4.Str("r4").Trace(), "z"), "a");
    f4.Str("c").Op(0x25);
    TraceType(f4, "c");
    TraceProperty(f5.Str("r5").Trace(), "a.tf=", "a", kTotalFrames).Op(kStop);
    return Movie(6,
                 {s, empty, PlaceSprite(1, 1, "a"), DoAction(f1), ShowFrame(), MoveTo(1, 200), DoAction(f2),
                  ShowFrame(), PlaceSprite(1, 2, "z"), DoAction(f3), ShowFrame(), Remove(1), DoAction(f4),
                  ShowFrame(), DoAction(f5), ShowFrame()},
                 5);
}

// An input text field bound to the variable v (initial text "hi"), clicked at its left edge and typed
// into: "ab", a backspace, the end key and "!"; each frame traces v, and the third frame's script sets v.
QByteArray TypingMovie()
{
    Bytes field;
    U16(field, 2);
    // Bounds 0 to 300 by 0 to 30 pixels (twips 0..6000, 0..600): 14-bit fields.
    field.insert(field.end(), {0x70, 0x00, 0x0B, 0xB8, 0x00, 0x02, 0x58, 0x00});
    field.insert(field.end(), {0x80 | 0x04, 0x08}); // text, colour; border
    field.insert(field.end(), {0, 0, 0, 255});      // black
    for (const char* p : {"v", "hi"})
    {
        field.insert(field.end(), p, p + std::strlen(p) + 1);
    }
    A f3;
    f3.GetVar("v").Trace().Str("v").Str("set").SetVar("v");
    return Movie(6,
                 {Tag(37, field), Place(1, 2), DoAction(A().GetVar("v").Trace()), ShowFrame(),
                  DoAction(A().GetVar("v").Trace()), ShowFrame(), DoAction(f3), ShowFrame(),
                  DoAction(A().GetVar("v").Trace().Op(kStop)), ShowFrame()},
                 4);
}

const char* const kTypingInput = R"([
  {"type": "MouseMove", "pos": [1, 5]},
  {"type": "MouseDown", "pos": [1, 5], "btn": "Left"},
  {"type": "MouseUp", "pos": [1, 5], "btn": "Left"},
  {"type": "TextInput", "codepoint": "a"},
  {"type": "TextInput", "codepoint": "b"},
  {"type": "Wait"},
  {"type": "TextControl", "code": "Backspace"},
  {"type": "TextControl", "code": "MoveRightDocument"},
  {"type": "TextInput", "codepoint": "!"},
  {"type": "Wait"}
])";

struct SCorpusMovie
{
    const char* pName;
    QByteArray movie;
    int nFrames;
    const char* pInput;    // events in the runner's form, or null
    const char* pExpected; // the independent player's trace, lines joined by spaces
};

std::vector<SCorpusMovie> CorpusMovies()
{
    return {
        {"sprite timelines", SpriteTimelinesMovie(), 7, nullptr,
         "S1:a r1 a.cf=1 S2:a S1:b r2 a.x=10 a.cf=2 b.cf=1 S2:b S3:a r3 a.name=a a.x=10 S1:a "
         "r4 undefined S2:a S1:b r5 b.cf=1 S2:b S3:a S3:b S1:a"},
        {"nested timelines", NestedTimelinesMovie(), 8, nullptr,
         "i1:in o1:out r1 out.cf=1 i2:in o2:out in.cf=2 r2 in.cf=2 o3:out undefined r3 i1:in o2:out in.cf=1 "
         "o3:out undefined r4 out.cf=3 o1:out i1:in r5 in.cf=1 i2:in r6 out.cf=1 i1:in i2:in"},
        {"clips moved by scripts", ScriptMovedClipsMovie(), 8, nullptr,
         "r1 a.x=0 b.x=5 r2 a.x=5 b.x=5 r3 d.x=5 d.name=d r4 undefined movieclip "
         "r5 back a.x=0 b.x=5 movieclip end r1 a.x=0 b.x=5"},
        {"button events", ButtonEventsMovie(), 5, kButtonInput,
         "f1 key a f2 key enter key left key space f3 "
         "enter or press roll over enter or press release roll out enter or press roll over enter or press"},
        {"depths", DepthsMovie(), 6, nullptr,
         "S1:a r1 c.cf=1 S1:c S2:c S2:a r2 a.x=0 c.cf=2 S3:c S3:a r3 movieclip a.cf=3 S1:c S1:a "
         "r4 undefined movieclip undefined S2:a r5 a.tf=3 S3:a"},
        {"typing", TypingMovie(), 5, kTypingInput, "hi abhi ahi! set"},
        {"button in a sprite", ButtonInSpriteMovie(), 5, kButtonInSpriteInput,
         "s1:holder f1 over in holder release in holder s2:holder f2 key b in holder s3:holder f3 key b in "
         "holder"},
    };
}

} // namespace

TEST(TimelineCorpus, MoviesTraceAsTheIndependentPlayerDoes)
{
    for (const SCorpusMovie& m : CorpusMovies())
    {
        SCOPED_TRACE(m.pName);
        EXPECT_EQ(OwnMovieTrace(m.movie, m.nFrames, m.pInput, QStringLiteral(" ")).toStdString(),
                  m.pExpected);
    }
}

TEST(TimelineCorpusOracle, MoviesTraceAsRecorded)
{
    BZ_SKIP_WITHOUT_ORACLE();
    for (const SCorpusMovie& m : CorpusMovies())
    {
        SCOPED_TRACE(m.pName);
        EXPECT_EQ(IndependentMovieTrace(m.movie, m.nFrames, m.pInput).join(u' ').toStdString(), m.pExpected);
    }
}

// The runner's input form: "Wait" ends a frame's events, a key-down followed by the character or the
// editing command it makes is one press, held modifiers reach later keys, a key-up lets its key go (a
// modifier's plays nothing), the wheel plays nothing here, and text that is not such a list is refused
// with a reason.
TEST(RunnerInput, ReadsEventsAsTheIndependentRunnerDoes)
{
    std::vector<SScriptRunInput> aEvents;
    QString strWhy;
    ASSERT_TRUE(ParseScriptRunInput(R"([
        {"type": "KeyDown", "key": {"Char": "a"}}, {"type": "TextInput", "codepoint": "a"},
        {"type": "KeyUp", "key": {"Char": "a"}}, {"type": "Wait"},
        {"type": "TextInput", "codepoint": "b"}, {"type": "KeyDown", "key": "LeftShift"},
        {"type": "KeyDown", "key": "ArrowLeft"}, {"type": "TextControl", "code": "SelectLeft"},
        {"type": "KeyUp", "key": "LeftShift"}, {"type": "MouseWheel", "lines": 1}, {"type": "Wait"},
        {"type": "MouseDown", "pos": [3, 4], "btn": "Left"}, {"type": "MouseDown", "pos": [3, 4], "btn": "Right"},
        {"type": "SetClipboardText", "text": "c"}, {"type": "TextControl", "code": "Paste"}])",
                                    &aEvents, &strWhy))
        << strWhy.toStdString();
    struct SWant
    {
        int nFrame;
        SScriptRunInput::EKind kind;
        int nQtKey;
        Qt::KeyboardModifiers modifiers;
        const char* pText;
    };
    const SWant aWant[] = {
        {1, SScriptRunInput::Key, Qt::Key_A, {}, "a"},
        {1, SScriptRunInput::KeyUp, Qt::Key_A, {}, ""},
        {2, SScriptRunInput::Key, Qt::Key_B, {}, "b"},
        {2, SScriptRunInput::Key, Qt::Key_Left, Qt::ShiftModifier, ""},
        {3, SScriptRunInput::MouseDown, 0, {}, ""},
        {3, SScriptRunInput::Clipboard, 0, {}, "c"},
        {3, SScriptRunInput::Key, Qt::Key_V, Qt::ControlModifier, ""},
    };
    ASSERT_EQ(aEvents.size(), std::size(aWant));
    for (size_t i = 0; i < aEvents.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(aEvents[i].nAfterFrame, aWant[i].nFrame);
        EXPECT_EQ(aEvents[i].kind, aWant[i].kind);
        EXPECT_EQ(aEvents[i].nQtKey, aWant[i].nQtKey);
        EXPECT_EQ(aEvents[i].modifiers, aWant[i].modifiers);
        EXPECT_EQ(aEvents[i].strText.toStdString(), aWant[i].pText);
    }
    EXPECT_EQ(aEvents[4].x, 3);
    EXPECT_EQ(aEvents[4].y, 4);

    for (const char* pBad : {"{}", "[{\"type\": \"ImeCommit\"}]", "[{\"type\": \"MouseDown\"}]",
                             "[{\"type\": \"TextControl\", \"code\": \"Undo\"}]", "[1,"})
    {
        SCOPED_TRACE(pBad);
        strWhy.clear();
        EXPECT_FALSE(ParseScriptRunInput(pBad, &aEvents, &strWhy));
        EXPECT_FALSE(strWhy.isEmpty());
    }
}
