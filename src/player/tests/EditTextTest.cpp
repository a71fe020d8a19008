// Dynamic and input text fields: the keys a user types, the lines a field breaks into, and the variable
// a field shows, both ways.
#include "player/display/EditText.h"

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "TestHostView.h"
#include "player/host/NativePlayerWnd.h"
#include "player/raster/EditorShapes.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptValue.h"
#include "text/PlayerDeviceFonts.h"

using namespace swftest;

namespace
{
// A DefineFont2 (id 1) with a glyph for every printable ASCII character: a box 400 units wide (the
// blank has none), each 512 units of advance, ascent 800 and descent 224.
Bytes BoxFont()
{
    const int nGlyphs = 95;
    BitWriter bits;
    bits.U(1, 4);
    bits.U(0, 4);
    bits.U(0, 1); // style change: fill 0, move to (50, -700)
    bits.U(0x03, 5);
    bits.U(11, 5);
    bits.S(50, 11);
    bits.S(-700, 11);
    bits.U(1, 1);
    const int32_t aSides[4][2] = {{400, 0}, {0, 700}, {-400, 0}, {0, -700}};
    for (const auto& d : aSides)
    {
        bits.U(1, 1);
        bits.U(1, 1);
        bits.U(10, 4); // 12-bit deltas
        bits.U(1, 1);  // general line
        bits.S(d[0], 12);
        bits.S(d[1], 12);
    }
    bits.U(0, 6);
    const Bytes box = bits.Flush();
    const Bytes blank = {0x10, 0x00};
    Bytes offsets, shapes, codes, advances, bounds;
    uint32_t nOffset = uint32_t(2 * nGlyphs + 2);
    for (int i = 0; i < nGlyphs; ++i)
    {
        const Bytes& g = i == 0 ? blank : box;
        offsets = Cat({offsets, U16(nOffset)});
        shapes = Cat({shapes, g});
        nOffset += uint32_t(g.size());
        codes.push_back(uint8_t(32 + i));
        advances = Cat({advances, U16(512)});
        bounds = Cat({bounds, Rect(0, 0, 0, 0)});
    }
    return Tag(48,
               Cat({U16(1),
                    {0x80, 0, 3, 'B', 'o', 'x'},
                    U16(nGlyphs),
                    offsets,
                    U16(nOffset),
                    shapes,
                    codes,
                    U16(800),
                    U16(224),
                    U16(0),
                    advances,
                    bounds,
                    U16(0)}),
               true);
}

struct SField
{
    uint16_t nFlags = EDIT_HAS_FONT | EDIT_USE_OUTLINES | EDIT_HAS_TEXT;
    int32_t nWidth = 6000; // twips
    int32_t nHeight = 600;
    uint16_t nMaxLength = 0;
    const char* pVariable = "v";
    const char* pText = "hello world";
    uint16_t nFontHeight = 200; // twips: every character 100 twips wide
    int nAlign = -1;            // with a layout block (no margins) when 0 or more
    bool bEditorWords = false;  // the stage's two words and a reference (7) after the layout block
};

// A field (id 2) in the box font, at 200 twips unless said.
Bytes EditText(const SField& f)
{
    const uint16_t nFlags = uint16_t(f.nFlags | (f.nAlign >= 0 ? EDIT_HAS_LAYOUT : 0));
    Bytes body = Cat({U16(2), Rect(0, f.nWidth, 0, f.nHeight), U16(nFlags), U16(1), U16(f.nFontHeight)});
    if (f.nFlags & EDIT_HAS_MAX_LENGTH)
    {
        body = Cat({body, U16(f.nMaxLength)});
    }
    if (f.nAlign >= 0)
    {
        body = Cat({body, {uint8_t(f.nAlign)}, U16(0), U16(0), U16(0), U16(0)});
    }
    if (f.bEditorWords)
    {
        body = Cat({body, U16(0), U16(0), U16(7), U16(0)});
    }
    for (const char* p = f.pVariable;; ++p)
    {
        body.push_back(uint8_t(*p));
        if (!*p)
        {
            break;
        }
    }
    if (f.nFlags & EDIT_HAS_TEXT)
    {
        for (const char* p = f.pText;; ++p)
        {
            body.push_back(uint8_t(*p));
            if (!*p)
            {
                break;
            }
        }
    }
    return Tag(37, body, true);
}

Bytes FieldMovie(const SField& f, const std::vector<Bytes>& extra = {}, int nFrames = 1)
{
    std::vector<Bytes> tags = {BoxFont(), EditText(f), Place2(1, 2)};
    tags.insert(tags.end(), extra.begin(), extra.end());
    tags.push_back(ShowFrame());
    return Movie(tags, 400, 100, 12, nFrames, 6);
}

struct SPlayerStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    explicit SPlayerStage(const Bytes& movie, const IPreviewObjects* pObjects = nullptr)
    {
        player.SetPreviewObjects(pObjects);
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 400, 0, 100));
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.Paint(SRect::Make(0, 400, 0, 100));
    }
    SDisplayObject* Field()
    {
        return player.m_root.m_pObject ? player.m_root.m_pObject->m_pFirstChild : nullptr;
    }
    SEditText* Edit() { return Field() ? Field()->m_pEditText : nullptr; }
    std::string Variable(const char* pName)
    {
        std::string s;
        int nType = 0;
        player.GetVariableInClip(&player.m_root, nullptr, pName, &s, &nType, true, false, true);
        return nType == VALUE_UNDEFINED ? "<undefined>" : s;
    }
    // A click at the field's left edge gives it the focus with the caret at 0.
    void Focus()
    {
        player.OnMouseDown(1, 1);
        player.OnMouseUp(1, 1);
    }
};

struct SKey
{
    int nCode;
    int nModifiers;
};
constexpr int S = PMOD_SHIFT, C = PMOD_CONTROL;
} // namespace

TEST(EditText, KeySequencesEditTheTextAndItsVariable)
{
    struct Case
    {
        const char* name;
        std::vector<SKey> keys;
        const char* expected;
    } cases[] = {
        {"typing at the start", {{'a', 0}, {'b', 0}}, "abhello world"},
        {"end and backspace", {{PKEY_END, 0}, {PKEY_BACKSPACE, 0}}, "hello worl"},
        {"control+right stops at the end of the first word", {{PKEY_RIGHT, C}, {'X', 0}}, "helloX world"},
        {"a second control+right stops at the end of the second",
         {{PKEY_RIGHT, C}, {PKEY_RIGHT, C}, {'X', 0}},
         "hello worldX"},
        {"control+left from the end goes to the word's start",
         {{PKEY_END, C}, {PKEY_LEFT, C}, {'X', 0}},
         "hello Xworld"},
        {"shift extends the selection that delete removes",
         {{PKEY_RIGHT, S}, {PKEY_RIGHT, S}, {PKEY_RIGHT, S}, {PKEY_DELETE, 0}},
         "lo world"},
        {"select all and type", {{PKEY_SELECT_ALL, 0}, {'z', 0}}, "z"},
        {"control+delete removes the word", {{PKEY_DELETE, C}}, " world"},
        {"control+shift+delete does nothing", {{PKEY_DELETE, C | S}}, "hello world"},
        {"copy and paste at the end",
         {{PKEY_SELECT_ALL, 0}, {PKEY_COPY, 0}, {PKEY_END, C}, {PKEY_PASTE, 0}},
         "hello worldhello world"},
        {"cut and paste",
         {{PKEY_RIGHT, S},
          {PKEY_RIGHT, S},
          {PKEY_RIGHT, S},
          {PKEY_RIGHT, S},
          {PKEY_RIGHT, S},
          {PKEY_CUT, 0},
          {PKEY_END, 0},
          {PKEY_PASTE, 0}},
         " worldhello"},
        {"left and right move the caret",
         {{PKEY_END, 0}, {PKEY_LEFT, 0}, {PKEY_LEFT, 0}, {PKEY_RIGHT, 0}, {'Q', 0}},
         "hello worlQd"},
        {"overwrite mode replaces", {{PKEY_INSERT, 0}, {'J', 0}, {PKEY_INSERT, 0}}, "Jello world"},
        {"enter in a single-line field does nothing", {{PKEY_ENTER, 0}}, "hello world"},
        {"backspace at the start does nothing", {{PKEY_BACKSPACE, 0}}, "hello world"},
        {"delete the selection with clear", {{PKEY_END, 0}, {PKEY_HOME, S}, {PKEY_CLEAR, 0}}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SPlayerStage s(FieldMovie(SField()));
        ASSERT_NE(s.Edit(), nullptr);
        s.Focus();
        ASSERT_EQ(s.player.m_pFocusedText, s.Field());
        for (const SKey& k : c.keys)
        {
            s.player.OnKey(k.nCode, k.nModifiers);
        }
        EXPECT_EQ(s.Edit()->GetText(true), c.expected);
        EXPECT_EQ(s.Variable("v"), c.expected);
        EXPECT_TRUE(SEditText::s_bInsertMode);
    }
}

TEST(EditText, MaximumLengthInInsertAndOverwriteModes)
{
    struct Case
    {
        const char* name;
        std::vector<SKey> keys;
        const char* expected;
    } cases[] = {
        {"a full field takes nothing in insert mode", {{PKEY_END, 0}, {'x', 0}}, "abcde"},
        {"nor at its end in overwrite mode",
         {{PKEY_END, 0}, {PKEY_INSERT, 0}, {'x', 0}, {PKEY_INSERT, 0}},
         "abcde"},
        {"overwrite in the middle replaces",
         {{PKEY_RIGHT, 0}, {PKEY_INSERT, 0}, {'x', 0}, {PKEY_INSERT, 0}},
         "axcde"},
        {"after a deletion one character fits",
         {{PKEY_BACKSPACE, 0}, {PKEY_END, 0}, {PKEY_BACKSPACE, 0}, {'y', 0}, {'z', 0}},
         "abcdy"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SField f;
        f.nFlags |= EDIT_HAS_MAX_LENGTH;
        f.nMaxLength = 5;
        f.pText = "abcde";
        SPlayerStage s(FieldMovie(f));
        s.Focus();
        for (const SKey& k : c.keys)
        {
            s.player.OnKey(k.nCode, k.nModifiers);
        }
        EXPECT_EQ(s.Edit()->GetText(true), c.expected);
    }
}

TEST(EditText, ReadOnlyAndPasswordFields)
{
    SField readOnly;
    readOnly.nFlags |= EDIT_READ_ONLY;
    SPlayerStage s(FieldMovie(readOnly));
    s.Focus();
    for (int k : {int('a'), int(PKEY_BACKSPACE), int(PKEY_DELETE), int(PKEY_PASTE)})
    {
        s.player.OnKey(k, 0);
    }
    EXPECT_EQ(s.Edit()->GetText(true), "hello world");

    // A password field shows stars but copies its real text.
    SField password;
    password.nFlags |= EDIT_PASSWORD;
    SPlayerStage p(FieldMovie(password));
    p.Focus();
    p.player.OnKey(PKEY_SELECT_ALL, 0);
    p.player.OnKey(PKEY_COPY, 0);
    EXPECT_EQ(p.player.GetClipboardText(), QStringLiteral("hello world"));
}

TEST(EditText, WordWrapBreaksAfterBlanksOrAtTheOverflowingCharacter)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<int> starts;
        uint16_t nFontHeight = 200;
    } cases[] = {
        {"two words break after the blank", "hello world", {0, 6}},
        {"a long word breaks where it overflows", "abcdefghijkl", {0, 9}},
        {"a hyphen is a break", "abc-defghij", {0, 4}},
        {"a carriage return starts a line", "ab\rcd", {0, 3}},
        // The blank after a full line hangs past the box: the line keeps its last word.
        {"a blank that overflows ends the line before itself", "abcd efgh ijk", {0, 10}},
        {"every blank that overflows is skipped", "abcd efgh  ijk", {0, 11}},
        {"blanks that overflow before a carriage return", "abcd efgh \rij", {0, 11}},
        // At 201 twips a letter is 100.5 twips wide: nine fill the box only when each counts whole
        // twips, as the editor measures the field it made that wide.
        {"letters count whole twips", "abcdefghi", {0}, 201},
        {"a wider font breaks where a letter overflows", "abcdefghi", {0, 7}, 230},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SField f;
        f.nFlags |= EDIT_WORD_WRAP | EDIT_MULTILINE;
        f.nWidth = 900 + 80; // nine characters between the gutters
        f.nHeight = 1200;
        f.pText = c.text;
        f.nFontHeight = c.nFontHeight;
        SPlayerStage s(FieldMovie(f));
        ASSERT_TRUE(s.Edit()->Layout());
        std::vector<int> starts;
        for (int l = 0; l < s.Edit()->LineCount(); ++l)
        {
            starts.push_back(s.Edit()->LineStart(l));
        }
        EXPECT_EQ(starts, c.starts);
    }
}

// A right-aligned line whose blank hangs past the edge ends at the box's right side: the blank does
// not push its words left.
TEST(EditText, AHangingBlankLeavesARightAlignedLineAtTheEdge)
{
    SField f;
    f.nFlags |= EDIT_WORD_WRAP | EDIT_MULTILINE;
    f.nWidth = 900 + 80;
    f.nHeight = 1200;
    f.pText = "abcd efgh ijk";
    f.nAlign = 1;
    SPlayerStage s(FieldMovie(f));
    ASSERT_TRUE(s.Edit()->Layout());
    ASSERT_EQ(s.Edit()->LineCount(), 2);
    EXPECT_EQ(s.Edit()->LineX(0), 0);
    EXPECT_EQ(s.Edit()->LineX(1), 600); // "ijk" leaves six characters free
}

namespace
{
// The stage's live text of reference 7: its characters and the lines it was broken into.
class CLiveText : public IEditorText
{
public:
    std::u16string text;
    std::vector<SEditorFieldLine> lines;
    int GetGlyphCount() const override { return 0; }
    const SEditorGlyph& GetGlyph(int) const override { return m_glyph; }
    SRect GetBounds() const override { return SRect(); }
    std::vector<SEditorFieldLine> GetFieldLines() const override { return lines; }
    std::u16string GetFieldText() const override { return text; }

private:
    SEditorGlyph m_glyph;
};

class CLiveObjects : public IPreviewObjects
{
public:
    CLiveText live;
    const IEditorShape* FindShape(uint32_t) const override { return nullptr; }
    const IEditorText* FindText(uint32_t nRef) const override { return nRef == 7 ? &live : nullptr; }
    const SBitmap* FindBitmap(uint32_t) const override { return nullptr; }
};

std::vector<int> LineStarts(SEditText& edit)
{
    std::vector<int> starts;
    for (int l = 0; l < edit.LineCount(); ++l)
    {
        starts.push_back(edit.LineStart(l));
    }
    return starts;
}
} // namespace

// In the stage's movie a field names the live text it shows and draws the lines laid out there, as
// long as it shows that text; a published field with the same flag (a static text's field) has no
// such words and breaks its own.
TEST(EditText, TheStagesFieldKeepsTheLinesOfItsLiveText)
{
    SField f;
    f.nFlags |= EDIT_WORD_WRAP | EDIT_MULTILINE;
    f.nWidth = 900 + 80;
    f.nHeight = 1200;
    f.pText = "abcd efgh  ijk";
    CLiveObjects objects;
    // Broken as the editor breaks for SWF 6: one blank after the wrap dropped, the second begins a line.
    objects.live.lines = {{0, 9, 0}, {10, 14, 50}};
    struct SCase
    {
        const char* pszCase;
        bool bFlag, bWords, bLive;
        const char16_t* pszLive;
        std::vector<int> starts;
        std::vector<int32_t> aX;
    } aCases[] = {
        {"the live text's lines and places", true, true, true, u"abcd efgh  ijk", {0, 10}, {0, 50}},
        {"text that changed breaks its own", true, true, true, u"abcd efgh  ijX", {0, 11}, {0, 0}},
        {"a published field breaks its own", false, false, false, u"", {0, 11}, {0, 0}},
        // Outside the stage the flag marks a published static text's field: no words follow.
        {"the flag is no reference outside the stage", true, false, false, u"", {0, 11}, {0, 0}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        SField field = f;
        field.nFlags = uint16_t(c.bFlag ? f.nFlags | EDIT_EDITOR_TEXT : f.nFlags);
        field.bEditorWords = c.bWords;
        objects.live.text = c.pszLive;
        SPlayerStage s(FieldMovie(field), c.bLive ? &objects : nullptr);
        ASSERT_TRUE(s.Edit()->Layout());
        EXPECT_EQ(LineStarts(*s.Edit()), c.starts);
        EXPECT_EQ(s.Edit()->GetText(true), "abcd efgh  ijk");
        EXPECT_EQ(s.Variable("v"), "abcd efgh  ijk");
        for (size_t l = 0; l < c.aX.size() && int(l) < s.Edit()->LineCount(); ++l)
        {
            EXPECT_EQ(s.Edit()->LineX(int(l)), c.aX[l]);
        }
    }
}

TEST(EditText, DoubleClickSelectsTheWord)
{
    SPlayerStage s(FieldMovie(SField()));
    // Pixel 20 is 400 twips: inside the first word.
    s.player.OnMouseDown(20, 5);
    s.player.OnMouseUp(20, 5);
    s.player.OnMouseDown(20, 5);
    s.player.OnMouseUp(20, 5);
    s.player.OnKey('X', 0);
    EXPECT_EQ(s.Edit()->GetText(true), "X world");
}

TEST(EditText, VariableAndFieldStayInStep)
{
    // Frame 2 sets v = "changed" by script: the field shows it after the frame's actions.
    const Bytes setV =
        DoAction({0x96, 12, 0, 0, 'v', 0, 0, 'c', 'h', 'a', 'n', 'g', 'e', 'd', 0, 0x1D, 0x00});
    SField f;
    const Bytes movie =
        Movie({BoxFont(), EditText(f), Place2(1, 2), ShowFrame(), setV, ShowFrame()}, 400, 100, 12, 2, 6);
    SPlayerStage s(movie);
    EXPECT_EQ(s.Edit()->GetText(true), "hello world");
    EXPECT_EQ(s.Variable("v"), "hello world");
    s.clock.m_nNow += 100;
    s.player.OnFrameTimer();
    EXPECT_EQ(s.Edit()->GetText(true), "changed");

    // Without initial text, a field whose variable does not exist creates it undefined.
    SField empty;
    empty.nFlags &= uint16_t(~EDIT_HAS_TEXT);
    SPlayerStage e(FieldMovie(empty));
    EXPECT_EQ(e.Variable("v"), "<undefined>");
    EXPECT_EQ(e.Edit()->GetText(true), "");
}

namespace
{
// The reference text of registry slot n, as the player spells it.
std::string SlotRef(int n)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "%08x", unsigned(n));
    return std::string("\x01\x01\x01\x01") + sz;
}
} // namespace

TEST(EditText, ScriptObjectsMadeForAFieldsVariableGoWithThePlayer)
{
    // A movie without actions never runs its interpreter; the objects its text field's variable
    // made while the field was placed still belong to the player and must go with it.
    for (const char* pVariable : {"this", "_root", "_level0"})
    {
        SCOPED_TRACE(pVariable);
        // Objects made from here on take the slots after this one.
        auto* pMarker = new SObjectInstance;
        const int nFirst = pMarker->m_nIndex + 1;
        delete pMarker;
        std::vector<std::string> aRefs;
        {
            SField f;
            f.pVariable = pVariable;
            SPlayerStage s(FieldMovie(f));
            for (int n = nFirst; n < nFirst + 64; ++n)
            {
                SObjectInstance* p = SObjectInstance::FromRef(SlotRef(n));
                if (p && p->m_pOwnerPlayer == &s.player)
                {
                    aRefs.push_back(SlotRef(n));
                }
            }
            EXPECT_FALSE(aRefs.empty());
        }
        for (const std::string& strRef : aRefs)
        {
            EXPECT_EQ(SObjectInstance::FromRef(strRef), nullptr);
        }
    }
}

TEST(EditText, DeviceFontFieldsDrawTheInstalledFontsGlyphs)
{
    InstallPlayerDeviceFonts();
    // A DefineFont2 without glyphs names the face; the field draws with the installed font.
    const Bytes font = Tag(48, Cat({U16(1), {0x00, 0, 5, '_', 's', 'a', 'n', 's'}, U16(0), U16(2)}), true);
    SField f;
    f.nFlags = EDIT_HAS_FONT | EDIT_HAS_TEXT | EDIT_BORDER;
    f.nWidth = 4000;
    f.pText = "WWWW";
    Bytes body = Cat({U16(2),
                      Rect(0, f.nWidth, 0, f.nHeight),
                      U16(f.nFlags),
                      U16(1),
                      U16(400),
                      {'v', 0},
                      {'W', 'W', 'W', 'W', 0}});
    const QImage image =
        Render(Movie({font, Tag(37, body, true), Place2(1, 2), ShowFrame()}, 400, 100, 12, 1, 6), 1, false);
    ASSERT_FALSE(image.isNull());
    int nDark = 0;
    for (int y = 2; y < 28; ++y)
    {
        for (int x = 2; x < 198; ++x)
        {
            nDark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    // Four capital Ws at 20 pixels cover far more than a few pixels, and the border's inside stays white.
    EXPECT_GT(nDark, 60);
    EXPECT_EQ(image.pixel(150, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, 0u);
}

TEST(EditText, ScriptSetsTheTextMemberAndTheVariableFollows)
{
    // Frame 2: f.text = "set" (SWF 6, where a text field is an object).
    const Bytes setText = DoAction({0x96, 3,   0,   0, 'f', 0,   0x1C, 0x96, 11, 0,    0,   't',
                                    'e',  'x', 't', 0, 0,   's', 'e',  't',  0,  0x4F, 0x00});
    const Bytes movie = Movie(
        {BoxFont(), EditText(SField()), Place2(1, 2, Bytes(), 0, "f"), ShowFrame(), setText, ShowFrame()},
        400, 100, 12, 2, 6);
    SPlayerStage s(movie);
    s.clock.m_nNow += 100;
    s.player.OnFrameTimer();
    EXPECT_EQ(s.Edit()->GetText(true), "set");
    EXPECT_EQ(s.Variable("v"), "set");
}

// A script that sets a field's variable and then reads the field's text member gets the new text, in
// the same frame, before the field is drawn; the member set by a script is read back as set.
TEST(EditText, TheTextMemberReadsTheVariableTheScriptJustSet)
{
    // w = f.text after v = "new text"; then f.text = "direct" and x = f.text.
    const Bytes readBack = DoAction(Cat({PushStrings({"v", "new text"}),
                                         {0x1D},
                                         PushStrings({"w", "f"}),
                                         {0x1C},
                                         PushStrings({"text"}),
                                         {0x4E, 0x1D},
                                         PushStrings({"f"}),
                                         {0x1C},
                                         PushStrings({"text", "direct"}),
                                         {0x4F},
                                         PushStrings({"x", "f"}),
                                         {0x1C},
                                         PushStrings({"text"}),
                                         {0x4E, 0x1D, 0x00}}));
    const Bytes movie =
        Movie({BoxFont(), EditText(SField()), Place2(1, 2, Bytes(), 0, "f"), readBack, ShowFrame()}, 400, 100,
              12, 1, 6);
    SPlayerStage s(movie);
    EXPECT_EQ(s.Variable("w"), "new text");
    EXPECT_EQ(s.Variable("x"), "direct");
    EXPECT_EQ(s.Variable("v"), "direct");
    EXPECT_EQ(s.Edit()->GetText(true), "direct");
}

TEST(EditText, DraggingSelects)
{
    SPlayerStage s(FieldMovie(SField()));
    // Pixel 5 is 100 twips (before the middle of "e"), pixel 25 is 500 twips (before the middle of " ").
    s.player.OnMouseDown(5, 5);
    s.player.OnMouseMove(25, 5, true);
    s.player.OnMouseUp(25, 5);
    EXPECT_FALSE(s.player.IsTextSelecting());
    s.player.OnKey('X', 0);
    EXPECT_EQ(s.Edit()->GetText(true), "hX world");
}

// Going back to the first frame replaces a field that a later frame moved; the new one keeps the focus
// and the selection.
TEST(EditText, FocusAndSelectionSurviveAFrameRebuild)
{
    SPlayerStage s(Movie(
        {BoxFont(), EditText(SField()), Place2(1, 2), ShowFrame(), Move2(1, Matrix(20, 0)), ShowFrame()}, 400,
        100, 12, 2, 6));
    s.player.m_root.GotoFrame(1);
    s.Focus();
    ASSERT_NE(s.player.m_pFocusedText, nullptr);
    for (SKey k : {SKey{PKEY_END, 0}, SKey{PKEY_LEFT, S}, SKey{PKEY_LEFT, S}})
    {
        s.player.OnKey(k.nCode, k.nModifiers);
    }
    s.player.m_root.GotoFrame(0);
    ASSERT_NE(s.Field(), nullptr);
    EXPECT_EQ(s.Field()->m_place.m_mat.tx, 0);
    EXPECT_EQ(s.player.m_pFocusedText, s.Field());
    EXPECT_EQ(s.Edit()->m_nAnchor, 11);
    EXPECT_EQ(s.Edit()->m_nCaret, 9);
    // Typing goes on where it stopped, once the new field has been drawn.
    s.player.Paint(SRect::Make(0, 400, 0, 100));
    s.player.OnKey('Z', 0);
    EXPECT_EQ(s.Variable("v"), "hello worZ");
}

// The host window's keys arrive as Qt key codes, and an input method commits whole strings.
TEST(EditText, QtKeysAndInputMethodTextReachTheFocusedField)
{
    SField field;
    field.nFlags = EDIT_HAS_FONT | EDIT_HAS_TEXT; // a device font: any character can be typed
    SPlayerStage s(FieldMovie(field));
    s.Focus();
    ASSERT_NE(s.player.m_pFocusedText, nullptr);
    s.player.OnQtKey(Qt::Key_End, Qt::NoModifier, QString());
    s.player.OnQtKey(Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    EXPECT_TRUE(s.player.OnInputText(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC")));
    EXPECT_EQ(s.Variable("v"), "hello world!\xE6\x97\xA5\xE6\x9C\xAC");
    s.player.OnQtKey(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(s.Variable("v"), "hello world!\xE6\x97\xA5");
    s.player.OnQtKey(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    s.player.OnQtKey(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(s.Variable("v"), "q");
    // Without a focused field an input method has nowhere to write.
    s.player.SetTextFocus(nullptr);
    EXPECT_FALSE(s.player.OnInputText(QStringLiteral("x")));
    EXPECT_EQ(s.Variable("v"), "q");
}

// An HTML field shows the characters of its markup in their runs' colours and paragraphs' alignments;
// its variable keeps the markup, and typed characters take the style of their neighbour.
TEST(EditText, HtmlFieldsDrawTheMarkupsCharactersNotItsTags)
{
    SField f;
    f.nFlags |= EDIT_HTML | EDIT_MULTILINE;
    f.pText = "<p><font color=\"#FF0000\">ab</font></p><p align=\"right\">c</p>";
    const Bytes movie = FieldMovie(f);
    SPlayerStage s(movie);
    ASSERT_TRUE(s.Edit());
    EXPECT_EQ(s.Edit()->Text(), u"ab\rc"_qs);
    EXPECT_EQ(s.Variable("v"), f.pText);
    EXPECT_EQ(s.Edit()->LineCount(), 2);
    ASSERT_TRUE(s.Edit()->StyleAt(0));
    EXPECT_EQ(s.Edit()->StyleAt(0)->nColor, 0xFF0000FFu);
    EXPECT_EQ(s.Edit()->StyleAt(3)->nAlign, 1);

    // Each box glyph is 80 twips wide and 137 high on a 156-twip ascent; lines are 200 twips apart
    // inside a box inset 40 twips.
    const QImage image = Render(movie, 1, false);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(4, 7) & 0xFFFFFF, 0xFF0000u);  // "a", red
    EXPECT_EQ(image.pixel(295, 17) & 0xFFFFFF, 0u);      // "c" at the right edge, black
    EXPECT_EQ(image.pixel(4, 17) & 0xFFFFFF, 0xFFFFFFu); // nothing at the left of line two
    EXPECT_EQ(image.pixel(40, 7) & 0xFFFFFF, 0xFFFFFFu); // no tag drawn after "ab"

    // A script that stores the same markup again changes nothing; typing at the start takes the red.
    EXPECT_FALSE(s.Edit()->RefreshFromVariable(s.player));
    s.Focus();
    s.player.OnKey('X', 0);
    EXPECT_EQ(s.Edit()->Text(), u"Xab\rc"_qs);
    EXPECT_EQ(s.Edit()->StyleAt(0)->nColor, 0xFF0000FFu);
    EXPECT_EQ(s.Edit()->StyleAt(4)->nAlign, 1);
}

// A press on a link of an HTML field opens its address in its window (the active stage window's
// player asks its host to show it); elsewhere it gives the focus.
TEST(EditText, APressOnAnHtmlLinkOpensItsAddress)
{
    struct SLines : IScriptOutput
    {
        void PostDebugOutput(const QString& strText, bool, bool) override { aLines.append(strText); }
        QStringList aLines;
    } lines;
    STestHostView view(SRect::Make(0, 400, 0, 100), true);
    SField f;
    f.nFlags |= EDIT_HTML;
    f.pText = "go <a href=\"http://example.com/\" target=\"_blank\">here</a>";
    SPlayerStage s(FieldMovie(f));
    s.player.SetScriptOutput(&lines);
    s.player.Attach(&view);
    ASSERT_TRUE(s.Edit());
    EXPECT_EQ(s.Edit()->Text(), u"go here"_qs);
    // "go " covers 40 to 340 twips, "here" 340 to 740: pixels 17 to 37.
    s.player.OnMouseDown(25, 5);
    s.player.OnMouseUp(25, 5);
    EXPECT_EQ(lines.aLines,
              QStringList{u"LOADING URL (GET) url=\"http://example.com/\" window=\"_blank\""_qs});
    EXPECT_EQ(view.m_aOpened, QStringList{u"http://example.com/"_qs});
    s.player.OnMouseDown(5, 5);
    s.player.OnMouseUp(5, 5);
    EXPECT_EQ(lines.aLines.size(), 1);
    EXPECT_EQ(s.player.m_pFocusedText, s.Field());
    EXPECT_EQ(view.m_aOpened.size(), 1);
    s.player.Attach(nullptr);
}

namespace
{
// name = (the variable read)
Bytes CopyVariable(const std::string& strTo, const std::string& strFrom)
{
    return Cat({PushStrings({strTo, strFrom}), {0x1C, 0x1D}});
}
Bytes SetText(const std::string& strName, const std::string& strValue)
{
    return Cat({PushStrings({strName, strValue}), {0x1D}});
}
} // namespace

// "v.scroll" and "v.maxscroll" are the first visible line and the last one the field can scroll to,
// counted from 1, of the field bound to v; setting "v.scroll" scrolls it within those lines.
TEST(EditText, ScrollNamesReadAndMoveTheBoundField)
{
    // Six lines, two of them visible: the field scrolls to line 5 at most.
    SField f;
    f.nFlags |= EDIT_MULTILINE;
    f.pText = "a\rb\rc\rd\re\rf";
    const Bytes actions = DoAction(Cat({
        CopyVariable("first", "v.scroll"),
        CopyVariable("last", "v.maxscroll"),
        SetText("v.scroll", "3"),
        CopyVariable("three", "v.scroll"),
        SetText("v.scroll", "99"),
        CopyVariable("high", "V.SCROLL"),
        SetText("v.scroll", "0"),
        CopyVariable("low", "v.scroll"),
        SetText("v", "a\rb\rc"),
        CopyVariable("shorter", "v.maxscroll"),
        CopyVariable("unbound", "w.scroll"),
        {0x00},
    }));
    const Bytes movie =
        Movie({BoxFont(), EditText(f), Place2(1, 2), actions, ShowFrame()}, 400, 100, 12, 1, 4);
    SPlayerStage s(movie);
    const struct
    {
        const char* name;
        const char* value;
    } cases[] = {
        {"first", "1"},
        {"last", "5"},
        {"three", "3"},
        {"high", "5"},
        {"low", "1"},
        {"shorter", "2"},
        {"unbound", "<undefined>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(s.Variable(c.name), c.value) << c.name;
    }
    EXPECT_EQ(s.Edit()->m_nScroll, 0);
}
