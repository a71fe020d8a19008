// The clip: receiving data, the header, counting frames, executing tags, labels and variables.
#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/host/NativePlayerWnd.h"

using namespace swftest;

namespace
{
// A headless player at 40 x 30 that plays a movie from memory.
struct SPlayerFixture
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    SPlayerFixture()
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
    }
    bool Play(const Bytes& movie) { return player.PlayFromMemory(movie.data(), int64_t(movie.size())); }
    void Tick()
    {
        clock.m_nNow += uint32_t(player.m_root.m_nFrameDelay);
        player.OnFrameTimer();
    }
    int Children() const
    {
        int n = 0;
        const SDisplayObject* level = player.m_root.m_pObject;
        for (const SDisplayObject* p = level ? level->m_pFirstChild : nullptr; p; p = p->m_pNext)
        {
            ++n;
        }
        return n;
    }
};

// The second frame's action is Play, so that the actions run without holding the timeline.
Bytes ThreeFrames()
{
    return Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Place2(1, 1), ShowFrame(), FrameLabel("Second"),
                  DoAction({0x06, 0x00}), Place2(2, 1, Matrix(200, 0)), ShowFrame(), Remove2(1), ShowFrame()},
                 40, 30, 12, 3);
}
} // namespace

TEST(SClip, HeaderAndFramesFromOneBlockOrByteByByte)
{
    Bytes movie = ThreeFrames();
    SClip whole;
    whole.PushData(movie.data(), int32_t(movie.size()));
    SClip bytes;
    for (uint8_t b : movie)
    {
        bytes.PushData(&b, 1);
        if (bytes.m_nDataLength < int32_t(movie.size()))
        {
            EXPECT_LT(bytes.m_nFramesLoaded, 3);
        }
    }
    for (SClip* c : {&whole, &bytes})
    {
        EXPECT_EQ(c->m_nError, CLIP_OK);
        EXPECT_EQ(c->m_nFrameCount, 3);
        EXPECT_EQ(c->m_rcFrame, SRect::Make(0, 800, 0, 600));
        EXPECT_EQ(c->m_nFrameDelay, 83); // 12 frames a second
        EXPECT_EQ(c->m_nFramesLoaded, 16000);
        EXPECT_EQ(c->m_nVersion, 8);
    }
}

TEST(SClip, BadHeadersStopAllData)
{
    struct Case
    {
        const char* name;
        Bytes data;
        int error;
    } cases[] = {
        {"compressed movies come expanded", Bytes{'C', 'W', 'S', 8, 20, 0, 0, 0, 1, 2, 3}, CLIP_ERR_NOT_SWF},
        {"length below 8", Bytes{'F', 'W', 'S', 8, 7, 0, 0, 0}, CLIP_ERR_NOT_SWF},
        {"not a movie", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, CLIP_ERR_NOT_SWF},
        {"absurd length", Bytes{'F', 'W', 'S', 8, 0xFF, 0xFF, 0xFF, 0x7F}, CLIP_ERR_MEMORY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SClip clip;
        clip.PushData(c.data.data(), int32_t(c.data.size()));
        EXPECT_EQ(clip.m_nError, c.error);
        EXPECT_EQ(clip.DoTag(), c.error);
    }
}

TEST(SClip, DeclaredLengthDropsTheExcess)
{
    Bytes movie = ThreeFrames();
    movie.insert(movie.end(), {1, 2, 3, 4});
    SClip clip;
    clip.PushData(movie.data(), int32_t(movie.size()));
    EXPECT_EQ(clip.m_nDataLength, int32_t(movie.size() - 4));
    EXPECT_TRUE(clip.IsComplete());
}

TEST(SClip, FramesLoadedCountsCompleteShowFrames)
{
    Bytes movie = ThreeFrames();
    SClip clip;
    size_t n = movie.size() - 3; // the last tags have not arrived
    clip.PushData(movie.data(), int32_t(n));
    EXPECT_EQ(clip.m_nFramesLoaded, 1);
    // Without any ShowFrame the count stays -1 until all bytes are in.
    Bytes noFrames = Movie({RectShape(1, 0, 0, 5, 5, 0xFF00FF00u)});
    SClip c2;
    c2.PushData(noFrames.data(), int32_t(noFrames.size() - 2));
    EXPECT_EQ(c2.m_nFramesLoaded, -1);
    c2.PushData(noFrames.data() + noFrames.size() - 2, 2);
    EXPECT_EQ(c2.m_nFramesLoaded, 16000);
}

TEST(SClip, LabelsMatchIgnoringCase)
{
    Bytes movie = ThreeFrames();
    SClip clip;
    clip.PushData(movie.data(), int32_t(movie.size()));
    EXPECT_EQ(clip.FindLabel("second"), 1);
    EXPECT_EQ(clip.FindLabel("SECOND"), 1);
    EXPECT_EQ(clip.FindLabel("third"), -1);
}

TEST(SClip, PlaysLoopsAndStopsOnTheLastFrame)
{
    for (bool bLoop : {true, false})
    {
        SCOPED_TRACE(bLoop);
        SPlayerFixture f;
        f.player.SetLoop(bLoop);
        ASSERT_TRUE(f.Play(ThreeFrames()));
        EXPECT_TRUE(f.player.m_bStarted);
        EXPECT_EQ(f.player.m_root.m_nCurFrame, 0);
        EXPECT_EQ(f.Children(), 1);
        f.Tick();
        EXPECT_EQ(f.player.m_root.m_nCurFrame, 1);
        EXPECT_EQ(f.player.m_root.m_strFrameLabel, "Second");
        EXPECT_EQ(f.Children(), 2);
        f.Tick();
        EXPECT_EQ(f.Children(), 1);
        f.Tick();
        EXPECT_EQ(f.player.m_root.m_nCurFrame, bLoop ? 0 : 2);
        EXPECT_EQ(f.player.m_root.m_bPlaying, bLoop);
    }
}

TEST(SClip, GoingBackReplaysWithoutQueueingSkippedActions)
{
    SPlayerFixture f;
    ASSERT_TRUE(f.Play(ThreeFrames()));
    f.Tick();
    f.Tick();
    SDisplayObject* pFirst = nullptr;
    SClip& root = f.player.m_root;
    root.m_pDisplay->m_actions.Clear();
    root.GotoFrame(1);
    EXPECT_EQ(root.m_nCurFrame, 1);
    EXPECT_EQ(f.Children(), 2);
    EXPECT_EQ(root.m_pDisplay->m_actions.GetCount(), 1u); // the target frame's own action only
    pFirst = root.m_pObject->m_pFirstChild;
    root.GotoFrame(0);
    EXPECT_EQ(root.m_pDisplay->m_actions.GetCount(), 1u);
    EXPECT_EQ(root.m_pObject->m_pFirstChild, pFirst); // the surviving object stays in place
    EXPECT_EQ(f.Children(), 1);
}

TEST(SClip, PollingTicksAdvanceOncePerFrameDelay)
{
    // 12 frames a second (83 ms), polled every 8 ms: a frame comes when now + 83 / 20 reaches the next
    // frame time, which is then set to now + 83.
    SPlayerFixture f;
    ASSERT_TRUE(f.Play(ThreeFrames()));
    f.player.SetLoop(true);
    uint32_t start = f.clock.m_nNow;
    std::vector<uint32_t> aAdvances;
    int nLast = f.player.m_root.m_nCurFrame;
    for (uint32_t t = 8; t <= 200; t += 8)
    {
        f.clock.m_nNow = start + t;
        f.player.OnFrameTimer();
        if (f.player.m_root.m_nCurFrame != nLast)
        {
            aAdvances.push_back(t);
            nLast = f.player.m_root.m_nCurFrame;
        }
    }
    EXPECT_EQ(aAdvances, (std::vector<uint32_t>{8, 88, 168}));
}

TEST(SClip, CharactersAreDefinedOnceAndPlacementsOfUnknownIdsIgnored)
{
    SPlayerFixture f;
    Bytes movie = Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), RectShape(1, 0, 0, 20, 20, 0xFF00FF00u),
                         Place2(1, 1), Place2(2, 77), ShowFrame()});
    ASSERT_TRUE(f.Play(movie));
    SCharacter* p = f.player.m_root.FindCharacter(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_rcBounds, SRect::Make(0, 200, 0, 200)); // the first definition wins
    EXPECT_EQ(f.Children(), 1);
    f.player.m_root.FreeCharacter(1);
    EXPECT_EQ(f.player.m_root.FindCharacter(1), nullptr);
}

TEST(SClip, FreeingACharacterInUseKeepsItsObjectsValid)
{
    // FreeCharacter while the character is on show, then a replay of the timeline from frame 0.
    SPlayerFixture f;
    Bytes movie = Movie(
        {RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Place2(1, 1), ShowFrame(), Tag(3, U16(1)), ShowFrame()}, 40,
        30, 12, 2);
    ASSERT_TRUE(f.Play(movie));
    f.Tick();
    EXPECT_EQ(f.player.m_root.FindCharacter(1), nullptr);
    EXPECT_EQ(f.Children(), 1);
    f.player.Paint(SRect::Make(0, 40, 0, 30));
    EXPECT_EQ(Pixel(f.player.m_bitmap.Image(), 5, 5), 0xFFFF0000u);
    f.Tick(); // loops back to frame 0: the replay defines the character again
    EXPECT_NE(f.player.m_root.FindCharacter(1), nullptr);
}

TEST(SClip, VariablesKeepTheirOrder)
{
    SClip clip;
    clip.SetVariable("a", "1", 6, false);
    clip.SetVariable("B", "2", 0, false);
    clip.SetVariable("c", "3", 0, false);
    clip.RemoveVariable("b", false);
    ASSERT_NE(clip.FindVariable("A"), nullptr);
    EXPECT_EQ(clip.FindVariable("a")->m_pNext->m_strName, "c");
    EXPECT_EQ(clip.FindVariable("b"), nullptr);
    clip.SetVariable("c", nullptr, -1, false);
    EXPECT_EQ(clip.m_pVarTail, clip.FindVariable("a"));
}

TEST(SClip, SpritesRunTheirOwnTimelines)
{
    SPlayerFixture f;
    Bytes sprite = Sprite(2, 2, {Place2(1, 1), ShowFrame(), Place2(2, 1, Matrix(100, 100)), ShowFrame()});
    Bytes movie =
        Movie({RectShape(1, 0, 0, 5, 5, 0xFF0000FFu), sprite, Place2(1, 2), Place2(2, 2), ShowFrame()}, 40,
              30, 12, 1);
    ASSERT_TRUE(f.Play(movie));
    SDisplayObject* s1 = f.player.m_root.m_pObject->m_pFirstChild;
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->m_strName, "instance1");
    EXPECT_EQ(s1->m_pNext->m_strName, "instance2");
    ASSERT_NE(s1->m_pClip, nullptr);
    EXPECT_EQ(s1->m_pClip->m_nCurFrame, 0);
    f.Tick();
    EXPECT_EQ(s1->m_pClip->m_nCurFrame, 1);
    EXPECT_NE(s1->m_pFirstChild->m_pNext, nullptr);
}

TEST(SClip, SelfPlacingSpriteStopsNesting)
{
    // A sprite that places itself would nest forever: nesting stops at a fixed depth.
    SPlayerFixture f;
    Bytes movie = Movie({Sprite(1, 1, {Place2(1, 1), ShowFrame()}), Place2(1, 1), ShowFrame()});
    ASSERT_TRUE(f.Play(movie));
    int nDepth = 0;
    for (SDisplayObject* p = f.player.m_root.m_pObject; p; p = p->m_pFirstChild)
    {
        ++nDepth;
    }
    EXPECT_LE(nDepth, 70);
    EXPECT_GT(nDepth, 10);
}
