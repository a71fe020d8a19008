#include "model/EventObj.h"

#include "StatementTestSupport.h"
#include "foundation/Exceptions.h"
#include "model/EventSoundPasses.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/Statements.h"
#include "script/statements/events/EventKinds.h"

using namespace stmttest;

TEST(CEventObj, PrintsConditionsAndKeysInHeaders)
{
    struct SCase
    {
        const char* name;
        uint32_t nFlags;
        bool bSelf;
        const char* header;
    } cases[] = {
        {"press and release", EVENT_PRESS | EVENT_RELEASE, false, "on (press,release)"},
        {"press and Space, own", EVENT_PRESS | (32u << 9), true, "onSelfEvent (press,keyPress(\"<Space>\"))"},
        {"no conditions", 0, false, "on ()"},
        {"both drag-out bits print once", 0x0110, false, "on (dragOut)"},
        {"one drag-out bit", 0x0010, false, "on (dragOut)"},
        {"every mouse condition", 0x01FF, false,
         "on (rollOver,rollOut,press,release,dragOut,dragOver,releaseOutside)"},
        {"a character key", 65u << 9, false, "on (keyPress(\"A\"))"},
        {"an unprintable key", 7u << 9, false, "on (keyPress(0x07))"},
        {"a blank key that has no name", 9u << 9, false, "on (keyPress(0x09))"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatEventHeader(c.nFlags, c.bSelf), S(c.header));
    }
}

TEST(CEventObj, ReadsKeyNamesAsTyped)
{
    struct SCase
    {
        const char* name;
        const char* text;
        uint32_t nCode;
    } cases[] = {
        {"lower case name", "space", 32},
        {"upper case name", "SPACE", 32},
        {"quoted bracketed name", "\"<PageDown>\"", 17},
        {"hexadecimal", "0x41", 65},
        {"0x alone is its first character", "0x", '0'},
        {"a character", "a", 'a'},
        {"empty", "", 0},
        {"blanks around", "  Left ", 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCodeFromName(S(c.text)), c.nCode << 9);
    }
}

TEST(CEventObj, SelfFlagAndConditionsDecideTheKindAndHeader)
{
    CEventObj e;
    EXPECT_TRUE(e.IsButtonEvent());
    EXPECT_FALSE(e.IsSelfEvent());
    e.SetConditionFlags(EVENT_RELEASE);
    e.SetSelfEvent(true);
    EXPECT_TRUE(e.IsSelfEvent());
    EXPECT_FALSE(e.IsMouseEvent());
    EXPECT_EQ(e.GetHeaderText(), S("onSelfEvent (release)"));
    int nBrace = 0;
    EXPECT_EQ(e.GetNewEventText(nBrace), S("onSelfEvent (release) {\n}\n"));
    EXPECT_EQ(nBrace, 22);
    CEventAtFrame frame(nullptr, 0);
    frame.SetSelfEvent(true); // frame events are never the object's own
    EXPECT_FALSE(frame.IsSelfEvent());
    EXPECT_EQ(frame.GetHeaderText(), S("onFrame (1)"));
    frame.SetAfterPlacedObjectEvents(true);
    EXPECT_EQ(frame.GetHeaderText(), S("onFrame (1, afterPlacedObjectEvents)"));
}

TEST(CEventObj, RecordsKeepConditionsSelfFlagAndFrame)
{
    CEventObj e;
    e.SetConditionFlags(EVENT_PRESS | (13u << 9));
    e.SetSelfEvent(true);
    CEventObj back;
    Load(back, Store(e));
    EXPECT_EQ(back.GetConditionFlags(), e.GetConditionFlags());
    EXPECT_TRUE(back.IsSelfEvent());

    CEventAtFrame frame(nullptr, 4);
    CEventAtFrame frameBack;
    Load(frameBack, Store(frame));
    EXPECT_EQ(frameBack.GetFrame(), 4);
    EXPECT_FALSE(frameBack.IsAfterPlacedObjectEvents());
    EXPECT_TRUE(frameBack.IsFrameEvent());
}

TEST(CEventObj, OlderRecordsKeepTheirBodyAndSwapTheDragBits)
{
    // Schema 6: five strings (leading, dropped, open, body, close) and two dropped words.
    CEventObj e;
    Load(e, OlderRecord(
                [](CArchive& ar)
                {
                    ar << uint8_t(6) << uint32_t(0x0080 | EVENT_PRESS) << uint8_t(1);
                    ar << S("// lead") << S("x") << S(" {\n") << S("play();") << S("}\n") << int32_t(1)
                       << int32_t(2);
                }));
    EXPECT_EQ(e.GetConditionFlags(), uint32_t(0x0100 | EVENT_PRESS));
    EXPECT_TRUE(e.IsSelfEvent());
    EXPECT_EQ(e.GetText(), S("play();"));

    // Schema 1: only the conditions; the handler is the button's.
    CEventObj first;
    Load(first, OlderRecord([](CArchive& ar) { ar << uint8_t(1) << uint32_t(0x0100); }));
    EXPECT_EQ(first.GetConditionFlags(), 0x0080u);
    EXPECT_TRUE(first.IsButtonEvent());

    // A frame handler of the first frame-event schema ran after the placed objects' handlers.
    CEventAtFrame frame;
    Load(frame, OlderRecord(
                    [](CArchive& ar)
                    {
                        ar << uint8_t(8) << uint32_t(0) << uint8_t(0);
                        ar << uint8_t(1) << int32_t(-3);
                    }));
    EXPECT_EQ(frame.GetFrame(), 0);
    EXPECT_TRUE(frame.IsAfterPlacedObjectEvents());

    bztest::CRecordingMessageService messages;
    CEventObj later;
    EXPECT_THROW(Load(later, OlderRecord([](CArchive& ar) { ar << uint8_t(9); })), CUserException);
}

// An event's text as its header and statements print it (what a symbol of the older files, which kept
// no script text, is given): each statement one step in, a block's statements a step further; without
// statements, the body text the record kept.
TEST(CEventObj, ComposesItsScriptTextFromHeaderAndStatements)
{
    auto add = [](CBrivoObj* pParent, CActionObj* p)
    {
        p->SetParent(pParent);
        pParent->AddChildTail(p);
        return p;
    };
    CEventLoad load;
    add(&load, new CActionStop(nullptr));
    auto* pIf = static_cast<CActionIf*>(add(&load, new CActionIf(nullptr)));
    pIf->SetCondition(S("x > 1"));
    add(pIf, new CActionPlay(nullptr));
    CEventObj release;
    release.SetConditionFlags(EVENT_RELEASE);
    release.SetBodyText(S("play();"));
    CEventObj press;
    press.SetConditionFlags(EVENT_PRESS);
    press.SetBodyText(S("{\n    stop();\n}"));
    CEventAtFrame frame(nullptr, 2);
    const struct
    {
        const CEventObj* pEvent;
        const char* pszText;
    } cases[] = {
        {&load, "onSelfEvent (load) {\n    stop();\n    if (x > 1) {\n        play();\n    }\n}\n"},
        {&release, "on (release) {\nplay();\n}\n"},
        {&press, "on (press) {\n    stop();\n}\n"},
        {&frame, "onFrame (3) {\n}\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(ComposeEventScriptText(*c.pEvent).toStdString(), c.pszText);
    }
    load.DeleteAllChildren();
}

// The sound-name scan lists each library sound a body plays once, in script order. A body that does
// not parse names nothing and reports nothing.
TEST(CEventObj, ScansTheSoundsABodyPlays)
{
    CSpriteObj clip;
    const QString strScript =
        S("onFrame (1) {\n    playSound(\"a\");\n    preloadContent();\n"
          "    playSound(\"b\", true);\n    playSound(\"a\");\n    stopSound(\"s\");\n}\n"
          "on (press) {\n    playSound(\"c\", false, 50);\n}\n"
          "on (release) {\n    playSound(\"d\" +;\n}\n");
    clip.SetScriptText(strScript);
    std::vector<const CEventObj*> aEvents;
    for (POSITION pos = clip.GetEventList().GetChildren().GetHeadPosition(); pos;)
    {
        aEvents.push_back(clip.GetEventList().GetNextItem(pos));
    }
    const QStringList aExpected[] = {{S("a"), S("b")}, {S("c")}, {}};
    ASSERT_EQ(std::size(aExpected), aEvents.size());
    for (size_t i = 0; i < aEvents.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(aExpected[i], ScanSoundNames(*aEvents[i], &clip));
    }
    clip.ClearScriptObjects();
    CBrivoObj::FlushPendingDeletes();
}
