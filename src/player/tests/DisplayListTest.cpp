// The display list: the tree, dirty rectangles, the camera, buttons and the action queue.
#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/display/ButtonRecords.h"
#include "player/host/NativePlayerWnd.h"

using namespace swftest;

namespace
{
struct SChar : SCharacter
{
    explicit SChar(uint8_t nType) { m_nType = nType; }
};

SPlaceInfo Info(SCharacter* pChar, uint16_t nDepth, const char* pName = nullptr)
{
    SPlaceInfo info;
    info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX;
    info.m_pChar = pChar;
    info.m_nDepth = nDepth;
    info.m_pName = pName;
    return info;
}
} // namespace

TEST(SDisplayList, PlacingAtAUsedDepthKeepsBothNewFirst)
{
    SChar shape(CHAR_SHAPE), other(CHAR_SHAPE);
    SDisplayList d; // after its characters: its destructor reads them
    SDisplayObject* a = d.PlaceObject(&d.m_root, Info(&shape, 5));
    SDisplayObject* b = d.PlaceObject(&d.m_root, Info(&other, 5));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(d.m_root.m_pFirstChild, b);
    EXPECT_EQ(b->m_pNext, a);
    EXPECT_EQ(d.FindObject(&d.m_root, 5), b);
    d.RemoveObject(&d.m_root, 5);
    EXPECT_EQ(d.m_root.m_pFirstChild, a);
}

TEST(SDisplayList, MovesKeepScriptMovedObjectsAndButtons)
{
    SChar shapeA(CHAR_SHAPE), shapeB(CHAR_SHAPE), button(CHAR_BUTTON);
    SDisplayList d; // after its characters: its destructor reads them
    SDisplayObject* o = d.PlaceObject(&d.m_root, Info(&shapeA, 1));
    SPlaceInfo mv = Info(&shapeB, 1);
    mv.m_place.m_mat.tx = 99;
    EXPECT_EQ(d.MoveObject(&d.m_root, mv), o);
    EXPECT_EQ(o->m_pChar, &shapeB); // shape into shape: takes the new character
    EXPECT_EQ(o->m_place.m_mat.tx, 99);
    o->m_bScriptMoved = true;
    EXPECT_EQ(d.MoveObject(&d.m_root, mv), nullptr);
    EXPECT_EQ(d.MoveObject(&d.m_root, Info(&shapeB, 7)), nullptr); // nothing at that depth

    SDisplayObject* b = d.PlaceObject(&d.m_root, Info(&button, 2));
    EXPECT_EQ(d.MoveObject(&d.m_root, Info(&shapeA, 2)), b);
    EXPECT_EQ(b->m_pChar, &button); // a button does not turn into a shape
}

TEST(SDisplayList, SwapDepthsExchangesPlaces)
{
    SChar c(CHAR_SHAPE);
    SDisplayList d; // after its characters: its destructor reads them
    SDisplayObject* a = d.PlaceObject(&d.m_root, Info(&c, 1));
    SDisplayObject* b = d.PlaceObject(&d.m_root, Info(&c, 2));
    SDisplayObject* e = d.PlaceObject(&d.m_root, Info(&c, 3));
    EXPECT_TRUE(d.SwapDepths(a, 3));
    EXPECT_EQ(a->m_nDepth, 3);
    EXPECT_EQ(e->m_nDepth, 1);
    EXPECT_EQ(d.m_root.m_pFirstChild, e);
    EXPECT_EQ(e->m_pNext, b);
    EXPECT_EQ(b->m_pNext, a);
    EXPECT_TRUE(d.SwapDepths(b, 10));
    EXPECT_EQ(a->m_pNext, b);
    EXPECT_TRUE(d.SwapDepths(b, 10));
}

TEST(SDisplayList, DirtyRectanglesMergeAndNeverOverlap)
{
    SDisplayList d;
    d.InvalidateRect(SRect::Make(5000, 6000, 5000, 6000)); // outside the 2000 x 2000 device
    EXPECT_EQ(d.m_nDirtyCount, 0);
    d.InvalidateRect(SRect::Make(0, 100, 0, 100));
    d.InvalidateRect(SRect::Make(500, 600, 0, 100));
    d.InvalidateRect(SRect::Make(1000, 1100, 1000, 1100));
    EXPECT_EQ(d.m_nDirtyCount, 3);
    // A rectangle inside a dirty one, even padded, leaves the set as it is.
    const SRect aBefore[3] = {d.m_aDirty[0], d.m_aDirty[1], d.m_aDirty[2]};
    d.InvalidateRect(SRect::Make(520, 580, 20, 80));
    ASSERT_EQ(d.m_nDirtyCount, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(d.m_aDirty[i], aBefore[i]) << i;
    }
    d.InvalidateRect(SRect::Make(1500, 1600, 0, 100)); // a fourth forces a merge
    EXPECT_EQ(d.m_nDirtyCount, 3);

    SRect a = SRect::Make(0, 100, 0, 100), b = SRect::Make(50, 200, 50, 150);
    SplitOverlappingRects(a, b);
    EXPECT_FALSE(a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax);
    SRect u = a;
    u.Union(b);
    EXPECT_EQ(u, SRect::Make(0, 200, 0, 150));
}

TEST(SDisplayList, CameraScaleModes)
{
    SDisplayList d;
    SRect frame = SRect::Make(0, 8000, 0, 6000); // 400 x 300 pixels
    SRect window = SRect::Make(0, 800, 0, 300);
    struct Case
    {
        uint32_t mode;
        int32_t sx, sy;
    } cases[] = {{0, 3276, 3276}, {1, 6553, 6553}, {2, 6553, 3276}, {3, 3276, 3276}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        d.SetCamera(frame, window, false, c.mode);
        EXPECT_NEAR(d.m_camera.m_mat.a, c.sx, 1);
        EXPECT_NEAR(d.m_camera.m_mat.d, c.sy, 1);
    }
    d.SetCamera(frame, SRect::Make(0, 50, 0, 50), true, 3);
    EXPECT_EQ(d.m_camera.m_mat.a, 13107);
    // Centred by default; 0x10 aligns left.
    d.SetCamera(frame, window, false, 0);
    EXPECT_NEAR(d.m_camera.m_mat.tx, 200, 1);
    d.SetCamera(frame, window, false, 0x10);
    EXPECT_EQ(d.m_camera.m_mat.tx, 0);
}

TEST(SDisplayList, ActionQueueGrowsTo4096ThenDrops)
{
    SActionQueue q;
    static const uint8_t kActions[1] = {0};
    int nPushed = 0;
    for (int i = 0; i < 4097; ++i)
    {
        nPushed += q.Push(kActions, 1, nullptr, nullptr, 0) ? 1 : 0;
    }
    EXPECT_EQ(nPushed, 4096);
    EXPECT_EQ(q.GetCapacity(), 4096u);
    SClip* pClip = reinterpret_cast<SClip*>(0x1234);
    q.Clear();
    q.Push(kActions, 1, pClip, nullptr, 0);
    q.Push(kActions, 1, nullptr, nullptr, 0);
    q.CancelClip(pClip);
    SActionEntry e;
    ASSERT_TRUE(q.Pop(&e));
    EXPECT_EQ(e.pActions, nullptr); // cancelled entries are zeroed
    SStringList l;
    EXPECT_EQ(l.Add("x"), 0);
    EXPECT_EQ(l.Get(1), nullptr);
    l.Assign(l);
    EXPECT_EQ(*l.Get(0), "x");
}

namespace
{
// A movie with one push button (DefineButton2) covering x 0..20 and condition actions for every
// transition, each action list being one byte: the transition number.
Bytes ButtonMovie(bool bMenu)
{
    Bytes records = Cat({{0x0F}, U16(1), U16(1), Matrix(), {0x00}, {0x00}}); // all states, identity cxform
    Bytes actions;
    for (int t = 0; t <= 8; ++t)
    {
        Bytes rec = Cat({U16(t < 8 ? 5 : 0), U16(uint32_t(1) << t), {uint8_t(t)}});
        actions = Cat({actions, rec});
    }
    Bytes body = Cat({U16(2), {uint8_t(bMenu ? 1 : 0)}, U16(uint32_t(2 + records.size())), records, actions});
    return Movie({RectShape(1, 0, 0, 20, 30, 0xFF0000FFu), Tag(34, body, true), Place2(1, 2), ShowFrame()});
}

std::vector<int> Transitions(NativePlayerWnd& player)
{
    std::vector<int> v;
    SActionEntry e;
    while (player.m_display.m_actions.Pop(&e))
    {
        if (e.pActions)
        {
            v.push_back(e.pActions[0]);
        }
    }
    return v;
}

// Records every action list the player runs.
struct SActionLog : IActionRunner
{
    std::vector<int> aRun;
    void RunQueue(SPlayer& p) override
    {
        SActionEntry e;
        while (p.m_display.m_actions.Pop(&e))
        {
            if (e.pActions && e.nTag == 0)
            {
                aRun.push_back(e.pActions[0]);
            }
        }
    }
};
} // namespace

TEST(SDisplayList, PushButtonTransitions)
{
    struct Case
    {
        const char* name;
        int xUp;
        std::vector<int> expected;
    } cases[] = {{"released inside", 10, {0, 2, 3}}, {"released outside", 30, {0, 2, 4, 6}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHandClock clock;
        NativePlayerWnd player(&clock);
        SActionLog log;
        player.SetActionRunner(&log);
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        Bytes movie = ButtonMovie(false);
        ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
        player.Paint(SRect::Make(0, 40, 0, 30));
        player.OnMouseMove(10, 10, false);
        player.OnMouseDown(10, 10);
        player.OnMouseMove(c.xUp, 10, true);
        player.OnMouseUp(c.xUp, 10);
        EXPECT_EQ(log.aRun, c.expected);
    }
}

TEST(SDisplayList, MenuButtonEnteredWithTheMouseDown)
{
    CHandClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, 40, 0, 30));
    Bytes movie = ButtonMovie(true);
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    player.Paint(SRect::Make(0, 40, 0, 30));
    SDisplayObject* button = player.m_display.HitTestButton({10, 10});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(player.m_display.HitTestButton({30, 10}), nullptr);
    EXPECT_TRUE(player.m_display.TrackButton(button, true));
    EXPECT_EQ(Transitions(player), std::vector<int>{7});
    EXPECT_EQ(button->m_nButtonState, BSTATE_DOWN);
}

// A player showing an empty 10 x 10 movie.
class EmptyStage : public testing::Test
{
protected:
    void SetUp() override
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 10, 0, 10));
        ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    }
    uint32_t PaintAndReadCentre()
    {
        player.Paint(SRect::Make(0, 10, 0, 10));
        return player.m_bitmap.IsValid() ? Pixel(player.m_bitmap.Image(), 5, 5) : 0xDEADBEEFu;
    }
    CHandClock clock;
    NativePlayerWnd player{&clock};
    Bytes movie = Movie({ShowFrame()}, 10, 10);
};

TEST_F(EmptyStage, BackgroundOfZeroDrawsNothing)
{
    player.m_display.m_nBackground = 0;
    player.m_display.m_nBackgroundPriority = 5;
    EXPECT_EQ(PaintAndReadCentre(), 0u); // what the host painted stays
}

TEST_F(EmptyStage, FocusBarsOfAnObjectFarOffTheStageDrawNothing)
{
    const uint32_t nBefore = PaintAndReadCentre();
    for (const SRect& r :
         {SRect::Make(INT32_MAX - 100, INT32_MAX - 2, INT32_MAX - 100, INT32_MAX - 2),
          SRect::Make(INT32_MIN + 1, INT32_MIN + 50, 0, 40), SRect::Make(-(1 << 30), 1 << 30, 200, 300)})
    {
        player.m_display.m_rcFocus = r;
        player.m_display.m_bShowFocusRect = true;
        EXPECT_EQ(PaintAndReadCentre(), nBefore);
    }
}
