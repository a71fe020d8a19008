// The player core: the value stack, levels, quality and the headless host.
#include <cmath>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "foundation/MessageService.h"
#include "player/host/FrameRenderer.h"
#include "player/host/NativePlayerWnd.h"
#include "player/script/ScriptMessages.h"

using namespace swftest;

namespace
{
struct SVersionPlayer
{
    CHandClock clock;
    NativePlayerWnd player{&clock};

    explicit SVersionPlayer(uint8_t nVersion) { player.m_root.m_nVersion = nVersion; }
};
} // namespace

TEST(SPlayer, BooleansOnTheValueStackFollowTheVersion)
{
    SVersionPlayer v4(4), v5(5);
    v4.player.PushBoolean(false);
    v5.player.PushBoolean(false);
    int nType = -1;
    EXPECT_EQ(v4.player.Pop(&nType), "0");
    EXPECT_EQ(nType, 5);
    EXPECT_EQ(v5.player.Pop(&nType), "");
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {{"1", "true"}, {"", "false"}, {"0", "false"}, {"abc", "NaN"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        v5.player.Push(c.text, 5);
        EXPECT_EQ(v5.player.PopString(), c.expected);
    }
}

TEST(SPlayer, PoppingAnEmptyStackGivesAnEmptyText)
{
    SVersionPlayer v(6);
    int nType = 42;
    EXPECT_EQ(v.player.Pop(&nType), "");
    EXPECT_EQ(nType, 42);
    v.player.PushString("x");
    EXPECT_TRUE(std::isnan(v.player.PopNumber()));
    v.player.PushNumber(2.5);
    EXPECT_EQ(v.player.PopNumber(), 2.5);
    v.player.PushNumber(7);
    v.player.PushString("a");
    v.player.Push(nullptr, 3);
    EXPECT_EQ(v.player.DescribeStack(), " -> undefined, \"a\", 7");
    SVersionPlayer v4(4);
    v4.player.PushString("x");
    EXPECT_EQ(v4.player.PopNumber(), 0.0);
}

TEST(SPlayer, LevelsAreCreatedKeptOrReset)
{
    SVersionPlayer v(8);
    SPlayer& p = v.player;
    SClip* l3 = p.GetLevel(3, true);
    ASSERT_NE(l3, nullptr);
    EXPECT_EQ(l3->m_nLevel, 3);
    Bytes movie = Movie({ShowFrame()});
    l3->PushData(movie.data(), int32_t(movie.size()));
    EXPECT_EQ(p.GetLevel(3, true), l3);
    EXPECT_NE(l3->Buffer(), nullptr); // kept untouched
    EXPECT_EQ(p.GetLevel(3, false), l3);
    EXPECT_EQ(l3->Buffer(), nullptr); // reset first
    p.RemoveLevel(3);
    EXPECT_EQ(p.m_root.m_pNextLevel, nullptr);
}

TEST(SPlayer, AutomaticQualityDropsWhenTicksAreSlow)
{
    // Every tick slower than the frame delay: high quality goes off at the fifth tick of a new player
    // and does not come back within the next ten.
    struct CSlowClock : IPlayerClock
    {
        uint32_t GetTime() override { return m_nNow += 50; } // each reading 50 ms later
        uint32_t m_nNow = 0;
    } clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, 10, 0, 10));
    Bytes movie = Movie({ShowFrame(), ShowFrame(), ShowFrame()}, 10, 10, 30, 3);
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    player.m_bAutoQuality = true;
    ASSERT_TRUE(player.m_bHighQuality);
    int nSwitchedAt = 0;
    for (int i = 1; i <= 15; ++i)
    {
        player.FrameTick(false);
        if (!player.m_bHighQuality && !nSwitchedAt)
        {
            nSwitchedAt = i;
        }
    }
    EXPECT_EQ(nSwitchedAt, 5);
    EXPECT_FALSE(player.m_bHighQuality);
}

TEST(FrameRenderer, DamagedInputGivesAClearMessage)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        const char* words;
    } cases[] = {
        {"empty", QByteArray(), "not a Flash movie"},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n0000", 12), "not a Flash movie"},
        {"bad compression", QByteArray("CWS\x08\x40\x00\x00\x00garbage", 15), "could not be expanded"},
        {"huge stage", QByteArray(reinterpret_cast<const char*>(Movie({}, 20000, 10).data()), 30),
         "could not be drawn"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SFrameRenderResult r = RenderSwfFrame(c.data, SFrameRenderRequest());
        EXPECT_TRUE(r.image.isNull());
        EXPECT_TRUE(r.strError.contains(QLatin1String(c.words))) << qPrintable(r.strError);
    }
    SFrameRenderRequest req;
    req.nFrame = 70000; // more than any movie has
    Bytes movie = Movie({ShowFrame()});
    SFrameRenderResult r =
        RenderSwfFrame(QByteArray(reinterpret_cast<const char*>(movie.data()), int(movie.size())), req);
    EXPECT_TRUE(r.strError.contains(QLatin1String("no frame 70000"))) << qPrintable(r.strError);
}

// Frames past the last are drawn as a player on its own shows them: a looping movie starts again at its
// first frame, one that stops in its last frame stays there.
TEST(FrameRenderer, FramesPastTheLastFollowTheLoop)
{
    const uint32_t aRgba[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};    // 0xAABBGGRR
    const uint32_t aColours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}; // as drawn
    auto movie = [&](bool bStopAtEnd)
    {
        std::vector<Bytes> aTags;
        for (uint16_t i = 0; i < 3; ++i)
        {
            aTags.push_back(RectShape(uint16_t(i + 1), 0, 0, 40, 30, aRgba[i]));
        }
        for (uint16_t i = 0; i < 3; ++i)
        {
            if (i > 0)
            {
                aTags.push_back(Remove2(1));
            }
            aTags.push_back(Place2(1, uint16_t(i + 1)));
            if (i == 2 && bStopAtEnd)
            {
                aTags.push_back(DoAction({0x07, 0x00})); // stop
            }
            aTags.push_back(ShowFrame());
        }
        const Bytes b = Movie(aTags, 40, 30, 12, 3);
        return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
    };
    struct SCase
    {
        const char* pName;
        bool bStopAtEnd;
        int nFrame;
        uint32_t nColour;
    };
    const SCase cases[] = {
        {"last frame", false, 3, aColours[2]},           {"looped to the first", false, 4, aColours[0]},
        {"looped to the second", false, 5, aColours[1]}, {"twice round", false, 9, aColours[2]},
        {"stopped at the end", true, 5, aColours[2]},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SFrameRenderRequest req;
        req.nFrame = c.nFrame;
        const SFrameRenderResult r = RenderSwfFrame(movie(c.bStopAtEnd), req);
        ASSERT_FALSE(r.image.isNull()) << qPrintable(r.strError);
        EXPECT_EQ(r.nFrameCount, 3);
        EXPECT_EQ(Pixel(r.image, 20, 15), c.nColour);
    }
}

TEST(FrameRenderer, CompressedMoviesAreExpanded)
{
    Bytes movie = Movie({RectShape(1, 0, 0, 40, 30, 0xFF00FF00u), Place2(1, 1), ShowFrame()});
    QByteArray body(reinterpret_cast<const char*>(movie.data()) + 8, int(movie.size()) - 8);
    QByteArray packed = qCompress(body, 9).mid(4); // qCompress puts a 4-byte size before the zlib data
    QByteArray cws =
        QByteArray("CWS") + char(8) + QByteArray(reinterpret_cast<const char*>(movie.data()) + 4, 4) + packed;
    SFrameRenderResult r = RenderSwfFrame(cws, SFrameRenderRequest());
    ASSERT_FALSE(r.image.isNull()) << qPrintable(r.strError);
    EXPECT_EQ(Pixel(r.image, 20, 15), 0xFF00FF00u);
    SFrameRenderRequest twice;
    twice.dScale = 2;
    EXPECT_EQ(RenderSwfFrame(cws, twice).image.size(), QSize(80, 60));
}

TEST(NativePlayerWnd, PaintDrawsOnlyWhatChanged)
{
    CHandClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, 40, 0, 30));
    player.m_bStageOutline = false;
    Bytes movie = Movie({RectShape(1, 0, 0, 10, 10, 0xFF0000FFu), Place2(1, 1), ShowFrame(),
                         Move2(1, Matrix(400, 0)), ShowFrame()},
                        40, 30, 12, 2);
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    player.Paint(SRect::Make(0, 40, 0, 30));
    const QImage& img = player.m_bitmap.Image();
    EXPECT_EQ(Pixel(img, 5, 5), 0xFFFF0000u);
    // Scribble where nothing changes: the next frame redraws only around the moved square.
    reinterpret_cast<uint32_t*>(player.m_bitmap.Image().scanLine(25))[35] = 0xFF123456u;
    clock.m_nNow += 100;
    player.OnFrameTimer();
    EXPECT_EQ(Pixel(img, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 25, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 35, 25), 0xFF123456u);
}

TEST(NativePlayerWnd, StageOutlineIsDottedInTheInverseOfTheBackground)
{
    CHandClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.SetStageRect(SRect::Make(0, 60, 0, 50));
    Bytes movie = Movie({ShowFrame()}, 40, 30);
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    player.SetViewRect(-200, -200, 1000, 800);
    player.Paint(SRect::Make(0, 60, 0, 50));
    const QImage& img = player.m_bitmap.Image();
    // The 40 x 30 frame sits at (10, 10) in a 60 x 50 window; white background: black dots.
    EXPECT_EQ(Pixel(img, 10, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(img, 11, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(img, 30, 30), 0xFFFFFFFFu);
}

TEST(SPlayer, EachPlayerCountsItsOwnScriptErrors)
{
    // Past the error limit the user is asked whether to go on; "No" stops that player only. A second
    // player running at the same time (the stage's play mode beside the preview) starts its own count.
    struct CAnswerNo : IMessageService
    {
        int ShowMessage(const QString&, unsigned, unsigned) override
        {
            ++m_nAsked;
            return IDNO;
        }
        int m_nAsked = 0;
    } messages;
    IMessageService* pPrevious = SetMessageService(&messages);
    struct CQuietOutput : IScriptOutput
    {
        void PostDebugOutput(const QString&, bool, bool) override {}
    } output;
    CHandClock clock;
    NativePlayerWnd first(&clock), second(&clock);
    first.SetScriptOutput(&output);
    second.SetScriptOutput(&output);
    for (int i = 0; i < 101; ++i)
    {
        PostDebugOutput(QStringLiteral("error"), true, &first, true);
    }
    EXPECT_EQ(messages.m_nAsked, 0);
    EXPECT_FALSE(first.m_bAbort);
    PostDebugOutput(QStringLiteral("error"), true, &second, true);
    EXPECT_EQ(messages.m_nAsked, 0);
    EXPECT_FALSE(second.m_bAbort);
    PostDebugOutput(QStringLiteral("error"), true, &first, true);
    EXPECT_EQ(messages.m_nAsked, 1);
    EXPECT_TRUE(first.m_bAbort);
    EXPECT_FALSE(second.m_bAbort);
    SetMessageService(pPrevious);
}

// A name reported as not supported is reported once while a movie plays, and again once the player
// starts another movie.
TEST(SPlayer, NotSupportedNamesAreReportedOncePerMovie)
{
    struct CCountingOutput : IScriptOutput
    {
        void PostDebugOutput(const QString& strText, bool, bool) override { m_aLines.push_back(strText); }
        std::vector<QString> m_aLines;
    } output;
    CHandClock clock;
    NativePlayerWnd player(&clock);
    player.SetScriptOutput(&output);
    const Bytes movie = Movie({ShowFrame()}, 40, 30, 12, 1, 6);
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    for (int i = 0; i < 3; ++i)
    {
        ReportNotSupported(&player, nullptr, "watch");
        ReportNotSupported(&player, nullptr, "unwatch");
    }
    ASSERT_EQ(output.m_aLines.size(), 2u);
    EXPECT_EQ(output.m_aLines[0].toStdString(), "ERROR: watch is not supported in the internal player");
    ASSERT_TRUE(player.PlayFromMemory(movie.data(), int64_t(movie.size())));
    ReportNotSupported(&player, nullptr, "watch");
    EXPECT_EQ(output.m_aLines.size(), 3u);
}
