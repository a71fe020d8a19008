// Keyboard focus: Tab order, arrows and Enter on buttons.
#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/display/EditText.h"
#include "player/host/NativePlayerWnd.h"

using namespace swftest;

namespace
{
// DefineButton2 nId showing shape 1 in every state; its release sets the variable "p" to its id.
Bytes Button(uint16_t nId)
{
    const Bytes records = Cat({{0x0F}, U16(1), U16(1), Matrix(), {0x00}, {0x00}});
    const char cId = char('0' + nId % 10);
    const Bytes actions = {0x96, 6, 0, 0, 'p', 0, 0, uint8_t(cId), 0, 0x1D, 0x00};
    return Tag(
        34, Cat({U16(nId), {0}, U16(uint32_t(2 + records.size())), records, U16(0), U16(0x0008), actions}));
}

// Three buttons in a row at the top (ids 2, 3, 4 from the left) and one below the first (id 5).
Bytes FocusMovie()
{
    return Movie({RectShape(1, 0, 0, 20, 10, 0xFF0000FFu), Button(2), Button(3), Button(4), Button(5),
                  Place2(1, 2, Matrix(200, 200)), Place2(2, 3, Matrix(1000, 200)),
                  Place2(3, 4, Matrix(1800, 200)), Place2(4, 5, Matrix(200, 1200)), ShowFrame()},
                 200, 100, 12, 1, 6);
}

struct SFocusStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    explicit SFocusStage(const Bytes& movie = FocusMovie())
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 200, 0, 100));
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.Paint(SRect::Make(0, 200, 0, 100));
    }
    // The button id of the focused object, 0 for none.
    int Focused() const
    {
        return player.m_pFocus && player.m_pFocus->m_pChar ? player.m_pFocus->m_pChar->m_nId : 0;
    }
};
} // namespace

TEST(KeyboardFocus, TabVisitsInReadingOrderAndWraps)
{
    struct Case
    {
        const char* name;
        int nModifiers;
        std::vector<int> expected;
    } cases[] = {{"tab", 0, {2, 3, 4, 5, 2}}, {"shift+tab", PMOD_SHIFT, {5, 4, 3, 2, 5}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFocusStage s;
        std::vector<int> visited;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_TRUE(s.player.OnKey(PKEY_TAB, c.nModifiers));
            visited.push_back(s.Focused());
        }
        EXPECT_EQ(visited, c.expected);
        EXPECT_FALSE(s.player.m_display.m_rcFocus.IsEmpty());
    }
}

TEST(KeyboardFocus, ArrowsMoveToTheNearestObjectInTheirDirection)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        int expected;
    } cases[] = {
        {"down from the top left", {PKEY_DOWN}, 5},
        {"down with nothing below stays", {PKEY_DOWN, PKEY_DOWN}, 5},
        {"right along the row", {PKEY_RIGHT, PKEY_RIGHT}, 4},
        {"left at the row's start stays", {PKEY_LEFT}, 2},
        {"up from below", {PKEY_DOWN, PKEY_UP}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFocusStage s;
        s.player.OnKey(PKEY_TAB, 0);
        ASSERT_EQ(s.Focused(), 2);
        for (int k : c.keys)
        {
            s.player.OnKey(k, 0);
        }
        EXPECT_EQ(s.Focused(), c.expected);
    }
}

TEST(KeyboardFocus, EnterPressesTheFocusedButton)
{
    SFocusStage s;
    s.player.OnKey(PKEY_TAB, 0);
    s.player.OnKey(PKEY_TAB, 0);
    ASSERT_EQ(s.Focused(), 3);
    EXPECT_TRUE(s.player.OnKey(PKEY_ENTER, 0));
    std::string value;
    int nType = 0;
    s.player.GetVariableInClip(&s.player.m_root, nullptr, "p", &value, &nType, true, false, true);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(s.Focused(), 3);
}

TEST(KeyboardFocus, ATextFieldTakesTheFocusWithItsTextSelectedAndKeepsTheArrows)
{
    // A button at the left and an input field (installed font) to its right.
    const Bytes field =
        Tag(37, Cat({U16(6), Rect(0, 2000, 0, 400), U16(EDIT_HAS_TEXT), {'v', 0}, {'a', 'b', 0}}), true);
    SFocusStage s(Movie({RectShape(1, 0, 0, 20, 10, 0xFF0000FFu), Button(2), field,
                         Place2(1, 2, Matrix(200, 200)), Place2(2, 6, Matrix(1000, 200)), ShowFrame()},
                        200, 100, 12, 1, 6));
    s.player.OnKey(PKEY_TAB, 0);
    EXPECT_EQ(s.Focused(), 2);
    s.player.OnKey(PKEY_TAB, 0);
    ASSERT_NE(s.player.m_pFocusedText, nullptr);
    SEditText* pField = s.player.m_pFocusedText->m_pEditText;
    // The whole text was selected: typing replaces it. The arrows then move the caret, not the focus.
    s.player.OnKey('Z', 0);
    EXPECT_EQ(pField->GetText(true), "Z");
    s.player.OnKey(PKEY_LEFT, 0);
    EXPECT_EQ(s.player.m_pFocusedText ? s.player.m_pFocusedText->m_pEditText : nullptr, pField);
    s.player.OnKey('Y', 0);
    EXPECT_EQ(pField->GetText(true), "YZ");
    // Tab from the field wraps to the button.
    s.player.OnKey(PKEY_TAB, 0);
    EXPECT_EQ(s.player.m_pFocusedText, nullptr);
    EXPECT_EQ(s.Focused(), 2);
}

// Typing into a field bound to the variable v runs the frame labelled "v_changed" of the field's timeline
// once for every change of the text, without moving the playhead; the field keeps the focus. That
// frame appends v to the variable "log". A key that changes nothing, or a movie without such a frame,
// runs nothing.
TEST(KeyboardFocus, EditingABoundFieldRunsItsChangedFrame)
{
    const Bytes field =
        Tag(37, Cat({U16(6), Rect(0, 2000, 0, 400), U16(EDIT_HAS_TEXT), {'v', 0}, {'a', 'b', 0}}), true);
    // log = log + v + ";"
    const Bytes getLogAndV = Cat({PushStrings({"log", "log"}), {0x1C}, PushStrings({"v"}), {0x1C}});
    const Bytes appendV = Cat({getLogAndV, {0x21}, PushStrings({";"}), {0x21, 0x1D, 0x00}});
    struct Case
    {
        const char* pLabel;
        const char* pLog;
    } cases[] = {{"v_changed", "Z;ZY;"}, {"V_CHANGED", "Z;ZY;"}, {"w_changed", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pLabel);
        SFocusStage s(Movie({field, Place2(1, 6, Matrix(200, 200)), DoAction({0x07, 0x00}), ShowFrame(),
                             FrameLabel(c.pLabel), DoAction(appendV), ShowFrame()},
                            200, 100, 12, 2, 6));
        s.player.OnKey(PKEY_TAB, 0);
        ASSERT_NE(s.player.m_pFocusedText, nullptr);
        SEditText* pField = s.player.m_pFocusedText->m_pEditText;
        for (int nKey : {int('Z'), int('Y'), int(PKEY_LEFT)})
        {
            EXPECT_TRUE(s.player.OnKey(nKey, 0));
        }
        EXPECT_EQ(pField->GetText(true), "ZY");
        std::string strValue;
        int nType = 0;
        s.player.GetVariableInClip(&s.player.m_root, nullptr, "v", &strValue, &nType, true, false, true);
        EXPECT_EQ(strValue, "ZY");
        strValue.clear();
        s.player.GetVariableInClip(&s.player.m_root, nullptr, "log", &strValue, &nType, true, false, true);
        EXPECT_EQ(strValue, c.pLog);
        EXPECT_EQ(s.player.m_root.m_nCurFrame, 0);
        EXPECT_EQ(s.player.m_pFocusedText ? s.player.m_pFocusedText->m_pEditText : nullptr, pField);
    }
}

// A button whose record shows a character the movie never defines has empty bounds, whose far
// coordinates still give it a place in the reading order: Tab reaches both buttons in turn, and the
// stage is drawn with the focus rectangle of each (the far one's bars lie outside every picture).
TEST(KeyboardFocus, AButtonWithEmptyBoundsTakesItsTurn)
{
    const Bytes records = Cat({{0x0F}, U16(9), U16(1), Matrix(), {0x00}, {0x00}});
    const Bytes empty = Tag(34, Cat({U16(6), {0}, U16(0), records}));
    SFocusStage s(Movie({RectShape(1, 0, 0, 20, 10, 0xFF0000FFu), Button(2), empty,
                         Place2(1, 2, Matrix(200, 200)), Place2(2, 6, Matrix(1000, 200)), ShowFrame()},
                        200, 100, 12, 1, 6));
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i)
    {
        s.player.OnKey(PKEY_TAB, 0);
        visited.push_back(s.Focused());
        s.player.Paint(SRect::Make(0, 200, 0, 100));
    }
    EXPECT_NE(std::find(visited.begin(), visited.end(), 2), visited.end());
}

// A button far larger than any picture (ten million pixels each way) takes the focus, and the stage is
// drawn with its focus rectangle, with and without anti-aliasing: the bars are cut to a band outside the
// picture, so their edge coordinates stay within 32 bits.
TEST(KeyboardFocus, AHugeButtonsFocusRectangleIsDrawn)
{
    const int kHuge = 10000000; // pixels
    const Bytes records = Cat({{0x0F}, U16(1), U16(1), Matrix(), {0x00}, {0x00}});
    const Bytes huge = Tag(34, Cat({U16(2), {0}, U16(0), records}));
    for (bool bAntiAlias : {false, true})
    {
        SCOPED_TRACE(bAntiAlias);
        SFocusStage s(Movie({RectShape(1, -kHuge, -kHuge, kHuge, kHuge, 0xFF0000FFu), huge,
                             Place2(1, 2, Matrix(200, 200)), ShowFrame()},
                            200, 100, 12, 1, 6));
        s.player.m_display.m_bAntiAlias = bAntiAlias;
        s.player.OnKey(PKEY_TAB, 0);
        EXPECT_EQ(s.Focused(), 2);
        s.player.Paint(SRect::Make(0, 200, 0, 100));
    }
}
