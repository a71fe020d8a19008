// Hit testing, dragging, keys and the objects scripts make.
#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/host/NativePlayerWnd.h"

using namespace swftest;

namespace
{
struct SStage
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    explicit SStage(const Bytes& movie, bool bAntiAlias = false)
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        player.m_bHighQuality = bAntiAlias;
        player.PlayFromMemory(movie.data(), int64_t(movie.size()));
        player.SetViewRect(0, 0, 800, 600);
        player.Paint(SRect::Make(0, 40, 0, 30));
    }
    SDisplayObject* Level() { return player.m_root.m_pObject; }
};
} // namespace

TEST(HitTest, RightEdgeIsInsideLeftEdgeIsOutside)
{
    SStage s(Movie({RectShape(1, 10, 10, 20, 20, 0xFF0000FFu), Place2(1, 1), ShowFrame()}));
    SDisplayObject* box = s.Level()->m_pFirstChild;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(s.player.m_display.HitTestObject({20, 15}), box);
    EXPECT_EQ(s.player.m_display.HitTestObject({10, 15}), nullptr);
    EXPECT_EQ(s.player.m_display.HitTestObject({15, 15}), box);
    EXPECT_EQ(s.player.m_display.HitTestObject({25, 15}), nullptr);
}

TEST(HitTest, MaskedShapesAreHitOnlyInsideTheMask)
{
    Bytes movie = Movie({RectShape(1, 0, 0, 10, 30, 0xFF000000u), RectShape(2, 0, 0, 40, 30, 0xFF0000FFu),
                         Place2(1, 1, Bytes(), 2), Place2(2, 2), ShowFrame()});
    SStage s(movie);
    SDisplayObject* masked = s.Level()->m_pFirstChild->m_pNext;
    EXPECT_EQ(s.player.m_display.HitTestObject({5, 15}), masked);
    EXPECT_EQ(s.player.m_display.HitTestObject({30, 15}), nullptr);
    // What it draws agrees: outside the mask the stage shows.
    EXPECT_EQ(Pixel(s.player.m_bitmap.Image(), 30, 15), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(s.player.m_bitmap.Image(), 5, 15), 0xFFFF0000u);
}

TEST(HitTest, DraggedObjectFollowsTheMouseWithinItsConstraint)
{
    SStage s(Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Place2(1, 1), ShowFrame()}));
    SDisplayObject* box = s.Level()->m_pFirstChild;
    s.player.m_pDragged = box;
    box->m_bLockCentre = true;
    s.player.OnMouseMove(12, 7, false);
    EXPECT_EQ(box->m_place.m_mat.tx, 240);
    EXPECT_EQ(box->m_place.m_mat.ty, 140);
    EXPECT_EQ(s.player.m_ptMouse, (SPoint{240, 140}));
    box->m_rcDragConstraint = SRect::Make(0, 100, 0, 100);
    s.player.OnMouseMove(30, 25, false);
    EXPECT_EQ(box->m_place.m_mat.tx, 100);
    EXPECT_EQ(box->m_place.m_mat.ty, 100);
    s.player.Paint(SRect::Make(0, 40, 0, 30));
    EXPECT_EQ(Pixel(s.player.m_bitmap.Image(), 7, 7), 0xFFFF0000u);
}

TEST(HitTest, KeysRunTheButtonsKeyActions)
{
    // A DefineButton2 whose condition (key code 13 in bits 9..15) queues one action byte.
    Bytes records = Cat({{0x0F}, U16(1), U16(1), Matrix(), {0x00}, {0x00}});
    Bytes cond = Cat({U16(0), U16(13 << 9), {0x42}});
    Bytes body = Cat({U16(2), {0}, U16(uint32_t(2 + records.size())), records, cond});
    SStage s(
        Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Tag(34, body, true), Place2(1, 2), ShowFrame()}));
    struct SLog : IActionRunner
    {
        std::vector<uint8_t> a;
        void RunQueue(SPlayer& p) override
        {
            SActionEntry e;
            while (p.m_display.m_actions.Pop(&e))
            {
                if (e.pActions)
                {
                    a.push_back(e.pActions[0]);
                }
            }
        }
    } log;
    s.player.SetActionRunner(&log);
    EXPECT_FALSE(s.player.OnKey(14, 0));
    EXPECT_TRUE(s.player.OnKey(13, 0));
    EXPECT_EQ(log.a, std::vector<uint8_t>{0x42});
}

TEST(HitTest, ScriptsMakeAndEmptySprites)
{
    SStage s(Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Place2(1, 1), ShowFrame()}));
    SClip& root = s.player.m_root;
    SDisplayObject* empty = root.CreateEmptySprite("holder", 0x4000);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_strName, "holder");
    EXPECT_EQ(empty->CharType(), CHAR_SPRITE);
    ASSERT_NE(empty->m_pClip, nullptr);
    // Duplicating a placed object keeps its placement.
    SClip copySource;
    copySource.m_pObject = s.Level()->m_pFirstChild;
    SDisplayObject* copy = root.CreateSpriteObject(&copySource, "copy", 0x4001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pChar, s.Level()->m_pFirstChild->m_pChar);
    copySource.m_pObject = nullptr;
    // Replaying the timeline from the first frame keeps objects made by scripts.
    root.GotoFrame(0);
    EXPECT_NE(s.player.m_display.FindObject(s.Level(), 0x4000), nullptr);
    // Emptying a sprite keeps its depth and name, without its contents.
    root.EmptyObject(empty->m_pClip, true);
    SDisplayObject* again = s.player.m_display.FindObject(s.Level(), 0x4000);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_strName, "holder");
    root.EmptyObject(again->m_pClip, false);
    EXPECT_EQ(s.player.m_display.FindObject(s.Level(), 0x4000), nullptr);
}
