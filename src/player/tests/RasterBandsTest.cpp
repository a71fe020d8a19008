// How a frame drawn across threads is cut into bands: each band is given an equal share of the time
// the last frame took, without a band left empty; the helper threads run every job handed to them,
// asleep or awake, but one they come to late and may skip; frames drawn across threads as objects move
// from band to band are the frames one thread draws; and a forced update shared out among the threads
// leaves what one thread leaves.

#include "player/raster/RasterBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SwfBuilder.h"
#include "player/host/HeadlessPlayer.h"
#include "player/raster/Rasterizer.h"

using namespace swftest;

TEST(RasterBands, CutsMoveHalfWayToEqualShares)
{
    struct SCase
    {
        const char* pName;
        std::vector<int32_t> aCuts;
        std::vector<uint64_t> aStepNs;
        std::vector<int32_t> aExpected;
    };
    const SCase aCases[] = {
        {"equal times keep the cuts", {0, 25, 50, 75, 100}, {10, 10, 10, 10}, {0, 25, 50, 75, 100}},
        // The share of 20 falls a third into the lower band, at 66.7; half way from 50 is 58.3.
        {"a costly lower band shrinks", {0, 50, 100}, {10, 30}, {0, 58, 100}},
        {"a costly upper band shrinks", {0, 50, 100}, {30, 10}, {0, 42, 100}},
        // Both shares fall in the last band (rows 4..6), at 4.7 and 5.3; half way from 2 and 4.
        {"shares in one band", {0, 2, 4, 6}, {0, 0, 90}, {0, 3, 5, 6}},
        // Both shares fall in the first row: the second cut would meet the first.
        {"every band keeps a row", {0, 1, 2, 10}, {1000, 0, 0}, {0, 1, 2, 10}},
        {"no time measured", {0, 30, 60}, {0, 0}, {0, 30, 60}},
        {"times of other bands", {0, 30, 60}, {5, 5, 5}, {0, 30, 60}},
        {"one band", {0, 60}, {7}, {0, 60}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(BalancedCuts(c.aCuts, c.aStepNs), c.aExpected);
    }
}

// Frames drawn again and again: a scene whose lower rows cost five times the upper ones ends with the
// bands' costs close together, where equal heights give the lowest band five times the top's.
TEST(RasterBands, RepeatedFramesEvenOutTheBands)
{
    constexpr int32_t kRows = 400;
    constexpr int kBands = 4;
    auto rowCost = [](int32_t y) { return uint64_t(y < kRows / 2 ? 1 : 5); };
    auto costs = [&](const std::vector<int32_t>& aCuts)
    {
        std::vector<uint64_t> aNs;
        for (size_t b = 0; b + 1 < aCuts.size(); ++b)
        {
            uint64_t n = 0;
            for (int32_t y = aCuts[b]; y < aCuts[b + 1]; ++y)
            {
                n += rowCost(y);
            }
            aNs.push_back(n);
        }
        return aNs;
    };
    std::vector<int32_t> aCuts;
    for (int b = 0; b <= kBands; ++b)
    {
        aCuts.push_back(kRows * b / kBands);
    }
    const std::vector<uint64_t> aFirst = costs(aCuts);
    EXPECT_EQ(aFirst.back(), 5 * aFirst.front());
    for (int nFrame = 0; nFrame < 12; ++nFrame)
    {
        aCuts = BalancedCuts(aCuts, costs(aCuts));
    }
    const std::vector<uint64_t> aLast = costs(aCuts);
    const auto [itMin, itMax] = std::minmax_element(aLast.begin(), aLast.end());
    EXPECT_LE(double(*itMax), double(*itMin) * 1.05)
        << "bands cost " << aLast[0] << ", " << aLast[1] << ", " << aLast[2] << ", " << aLast[3];
}

// Jobs handed to the helpers one after another, with and without a wake before them, and a wake that
// no job follows (its helpers go back to sleep): every job runs once on every thread, and each Run
// returns only once all of them are done; the helpers stop when the threads are dropped.
TEST(RasterBands, EveryJobRunsOnceOnEveryThread)
{
    constexpr int kThreads = 4, kJobs = 200;
    std::vector<int> aRuns(kThreads, 0);
    {
        CRasterBands bands(kThreads);
        ASSERT_EQ(bands.Threads(), kThreads);
        for (int nJob = 0; nJob < kJobs; ++nJob)
        {
            if (nJob % 3 == 0)
            {
                bands.Wake();
            }
            std::atomic<int> nDone{0};
            bands.Run(
                [&](int k)
                {
                    ++aRuns[size_t(k)];
                    nDone.fetch_add(1);
                });
            ASSERT_EQ(nDone.load(), kThreads) << "job " << nJob;
        }
        bands.Wake();
    }
    EXPECT_EQ(aRuns, std::vector<int>(kThreads, kJobs));
}

// Jobs handed to helpers that have all gone to sleep: after a pause before the wake, after one
// between the wake and the job (the helpers woken spin for a while, then sleep again), and with no
// wake at all. The wake reaches every helper, one waking the next, and every job runs on every
// thread; the helpers asleep stop when the threads are dropped.
TEST(RasterBands, HelpersAsleepAreAllWokenForTheirJob)
{
    constexpr int kThreads = 4, kJobs = 6;
    using std::chrono::milliseconds;
    struct SCase
    {
        const char* pName;
        bool bWake;
        milliseconds beforeWake, beforeJob;
    };
    const SCase aCases[] = {
        {"a pause, then a wake and the job", true, milliseconds(5), milliseconds(0)},
        {"a wake, then a pause and the job", true, milliseconds(0), milliseconds(5)},
        {"a pause and the job alone", false, milliseconds(0), milliseconds(5)},
    };
    for (const SCase& c : aCases)
    {
        std::vector<int> aRuns(kThreads, 0);
        {
            CRasterBands bands(kThreads);
            for (int nJob = 0; nJob < kJobs; ++nJob)
            {
                if (c.bWake)
                {
                    std::this_thread::sleep_for(c.beforeWake);
                    bands.Wake();
                }
                std::this_thread::sleep_for(c.beforeJob);
                bands.Run([&](int k) { ++aRuns[size_t(k)]; });
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        EXPECT_EQ(aRuns, std::vector<int>(kThreads, kJobs)) << c.pName;
    }
}

// Jobs the late may skip, handed out to helpers awake (a wake before each), asleep (no wake, after a
// pause), twice in a row and between jobs that every thread runs: a helper calls such a job at most
// once, and never once Run has returned (the job is gone by then); every call begun has returned by
// then; a job that waits in job(0) for every helper to come is called on every thread; and the jobs
// that every thread runs still do.
TEST(RasterBands, HelpersLateForAJobTheyMaySkipLeaveIt)
{
    constexpr int kThreads = 4, kRounds = 30;
    struct SCase
    {
        const char* pName;
        bool bWake, bPause, bWaitForAll, bTwice;
    };
    const SCase aCases[] = {
        {"helpers awake", true, false, false, false},
        {"helpers asleep", false, true, false, false},
        {"helpers asleep, job(0) waits for them all", false, true, true, false},
        {"two in a row, helpers asleep", false, true, false, true},
        {"two in a row, helpers awake", true, false, false, true},
    };
    for (const SCase& c : aCases)
    {
        std::vector<int> aEvery(kThreads, 0);
        {
            CRasterBands bands(kThreads);
            for (int nRound = 0; nRound < kRounds; ++nRound)
            {
                if (c.bPause)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
                if (c.bWake)
                {
                    bands.Wake();
                }
                for (int nJob = 0; nJob < (c.bTwice ? 2 : 1); ++nJob)
                {
                    std::vector<std::atomic<int>> aCalls(kThreads);
                    std::atomic<int> nIn{0}, nOut{0};
                    bands.Run(
                        [&](int k)
                        {
                            aCalls[size_t(k)].fetch_add(1);
                            nIn.fetch_add(1);
                            if (k == 0 && c.bWaitForAll)
                            {
                                while (nIn.load() < kThreads)
                                {
                                    std::this_thread::yield();
                                }
                            }
                            std::this_thread::sleep_for(std::chrono::microseconds(k == 0 ? 0 : 200));
                            nOut.fetch_add(1);
                        },
                        true);
                    const int nCalled = nIn.load();
                    ASSERT_EQ(nOut.load(), nCalled) << c.pName << ", round " << nRound;
                    ASSERT_EQ(aCalls[0].load(), 1) << c.pName;
                    for (int k = 1; k < kThreads; ++k)
                    {
                        ASSERT_LE(aCalls[size_t(k)].load(), 1) << c.pName << ", thread " << k;
                    }
                    if (c.bWaitForAll)
                    {
                        ASSERT_EQ(nCalled, kThreads) << c.pName;
                    }
                }
                bands.Run([&](int k) { ++aEvery[size_t(k)]; });
            }
        }
        EXPECT_EQ(aEvery, std::vector<int>(kThreads, kRounds)) << c.pName;
    }
}

// The objects shared out for flattening: each thread is given the objects of its bands in the last
// frame first, in their drawing order, then those the others have not taken; every object is taken
// once. Without the last frame's bands (another number of objects) they go by their place in the list.
TEST(RasterBands, EachObjectIsFlattenedOnceItsBandsThreadFirst)
{
    struct SCase
    {
        const char* pName;
        size_t nEntries;
        int nThreads;
        std::vector<uint8_t> aOwnerOf;
        std::vector<uint32_t> aFirstOfThread0; // what thread 0 takes first
    };
    const SCase aCases[] = {
        {"by band", 10, 3, {0, 1, 2, 0, 1, 2, 2, 2, 0, 1}, {0, 3, 8}},
        {"owners beyond the threads wrap", 5, 2, {3, 2, 1, 0, 2}, {1, 3, 4}},
        {"another number of objects", 70, 2, {1, 1, 0}, {}},
        {"no objects", 0, 4, {}, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CRasterBands::CShares shares;
        shares.Split(c.nEntries, c.nThreads, c.aOwnerOf);
        std::vector<int> aTimes(c.nEntries, 0);
        size_t i0 = 0, i1 = 0;
        bool bFirst = true;
        // Thread 0 takes everything: its own share first, then the others'.
        while (shares.Take(0, &i0, &i1))
        {
            std::vector<uint32_t> aRun(shares.Order().begin() + ptrdiff_t(i0),
                                       shares.Order().begin() + ptrdiff_t(i1));
            if (bFirst && !c.aFirstOfThread0.empty())
            {
                EXPECT_EQ(aRun, c.aFirstOfThread0);
            }
            bFirst = false;
            for (uint32_t i : aRun)
            {
                ASSERT_LT(i, c.nEntries);
                ++aTimes[i];
            }
        }
        EXPECT_EQ(std::count(aTimes.begin(), aTimes.end(), 1), ptrdiff_t(c.nEntries));
        EXPECT_FALSE(shares.Take(1 % c.nThreads, &i0, &i1));
    }
    // Without the last frame's bands, runs of the list go to the threads in turn.
    CRasterBands::CShares shares;
    shares.Split(70, 2, {});
    size_t i0 = 0, i1 = 0;
    ASSERT_TRUE(shares.Take(1, &i0, &i1));
    EXPECT_EQ(shares.Order()[i0], 32u);
}

// A share's runs grow short towards its end, half of what is left, so that no thread is left with a
// long run as the others run out: at most 32 and at least 8 objects of a thread's own share, at most 8
// and at least 2 of another's.
TEST(RasterBands, TheLastRunsOfAShareAreShort)
{
    struct SCase
    {
        const char* pName;
        size_t nEntries;
        int nTaker;                // of two threads, every object thread 0's
        std::vector<size_t> aRuns; // the lengths of the runs it is given, in turn
    };
    const SCase aCases[] = {
        {"its own", 100, 0, {32, 32, 18, 9, 8, 1}},
        {"its own, a short share", 5, 0, {5}},
        {"another's", 21, 1, {8, 6, 3, 2, 2}},
        {"another's, one object", 1, 1, {1}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CRasterBands::CShares shares;
        shares.Split(c.nEntries, 2, std::vector<uint8_t>(c.nEntries, 0));
        std::vector<size_t> aRuns;
        size_t i0 = 0, i1 = 0, nTaken = 0;
        while (shares.Take(c.nTaker, &i0, &i1))
        {
            EXPECT_EQ(i0, nTaken);
            aRuns.push_back(i1 - i0);
            nTaken = i1;
        }
        EXPECT_EQ(aRuns, c.aRuns);
        EXPECT_EQ(nTaken, c.nEntries);
    }
}

namespace
{
constexpr uint16_t kShapeTag = 32;

// A filled curved outline with a thick line round it, from (x0, y0) to (x1, y1) pixels: its segments
// cross the cuts between the bands of a frame of its height.
Bytes StrokedBlob(uint16_t nId, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t a = x0 * 20, b = y0 * 20, c = x1 * 20, d = y1 * 20;
    ShapeWriter s;
    s.Fill({0x00, 0x30, 0x90, 0xC0, 0xB0});
    s.Line(Cat({U16(60), {0xE0, 0x40, 0x20, 0xFF}}));
    s.Style(0, 1, 1, true, a, (b + d) / 2);
    s.CurveTo(a, b, (a + c) / 2, b);
    s.CurveTo(c, b, c, (b + d) / 2);
    s.CurveTo(c, d, (a + c) / 2, d);
    s.CurveTo(a, d, a, (b + d) / 2);
    return s.Encode(kShapeTag, nId, SRect::Make(a - 40, c + 40, b - 40, d + 40));
}

// n placements of two stroked blobs over a 70 x 64 stage, each moved in a second frame.
std::vector<Bytes> ManyBlobs(uint16_t n)
{
    std::vector<Bytes> aTags = {StrokedBlob(1, 0, 0, 9, 7), StrokedBlob(2, 0, 0, 5, 13)};
    for (uint16_t d = 1; d <= n; ++d)
    {
        aTags.push_back(Place2(d, uint16_t(1 + d % 2), Matrix(d * 97 % 1300, d * 53 % 1200)));
    }
    aTags.push_back(ShowFrame());
    for (uint16_t d = 1; d <= n; d += 3)
    {
        aTags.push_back(Move2(d, Matrix(d * 61 % 1300, d * 89 % 1200)));
    }
    aTags.push_back(ShowFrame());
    return aTags;
}

// The movie played on a stage nWidth x nHeight, drawn across nThreads threads; false if it does not load.
bool Play(CHeadlessPlayer& headless, const Bytes& movie, int32_t nWidth, int32_t nHeight, int nThreads)
{
    NativePlayerWnd& player = headless.Player();
    player.m_bStageOutline = false;
    player.SetLoop(false);
    player.SetStageRect(SRect::Make(0, nWidth, 0, nHeight));
    player.m_display.m_raster.SetThreads(nThreads);
    if (!player.PlayFromMemory(movie.data(), int32_t(movie.size())))
    {
        return false;
    }
    player.SetViewRect(0, 0, nWidth * 20, nHeight * 20);
    return true;
}

// Every frame of the movie (stage nWidth x nHeight), and each drawn once more with its lines stroked
// again, drawn across nThreads threads.
std::vector<QImage> DrawFrames(const Bytes& movie, int32_t nWidth, int32_t nHeight, int nFrames, int nThreads)
{
    CHeadlessPlayer headless;
    NativePlayerWnd& player = headless.Player();
    std::vector<QImage> aFrames;
    if (!Play(headless, movie, nWidth, nHeight, nThreads))
    {
        return aFrames;
    }
    const SRect all = SRect::Make(0, nWidth, 0, nHeight);
    for (int f = 0; f < nFrames; ++f)
    {
        if (f > 0)
        {
            headless.StepToNextFrame();
        }
        for (bool bStrokeAgain : {false, true})
        {
            if (bStrokeAgain)
            {
                player.m_display.m_root.Modify();
            }
            player.m_display.InvalidateAll();
            player.Paint(all);
            aFrames.push_back(player.m_bitmap.Image().copy());
        }
    }
    return aFrames;
}
} // namespace

// Objects moving from band to band between frames (as the cuts move after the bands' times), all of
// them in one band, blobs whose lines cross every cut, sides taller than a band, and a stage with fewer
// rows than threads (every band a row, a thread left without one): across four threads every frame is
// the one-thread frame, byte for byte, lines stroked again or not, and drawn again it is unchanged.
TEST(RasterBands, FramesAcrossThreadsAreTheOneThreadFrames)
{
    struct SCase
    {
        const char* pName;
        int32_t nWidth, nHeight;
        int nFrames;
        std::vector<Bytes> aTags;
    };
    const Bytes rect = RectShape(1, 0, 0, 12, 5, 0x20A040C0u);
    const SCase aCases[] = {
        {"objects moving between bands",
         61,
         47,
         3,
         {rect, StrokedBlob(2, 30, 2, 58, 12), Place2(1, 1, Matrix(40, 20)), Place2(2, 2), ShowFrame(),
          Move2(1, Matrix(700, 800)), Move2(2, Matrix(-200, 660)), ShowFrame(), Move2(1, Matrix(300, 420)),
          Move2(2, Matrix(0, 300)), ShowFrame()}},
        {"every object in the top band",
         61,
         47,
         2,
         {rect, StrokedBlob(2, 20, 1, 50, 7), Place2(1, 1, Matrix(40, 20)), Place2(2, 2), ShowFrame(),
          Move2(1, Matrix(600, 40)), ShowFrame()}},
        {"lines across every cut",
         53,
         59,
         2,
         {StrokedBlob(1, 3, 2, 50, 57), StrokedBlob(2, 10, 0, 20, 59), Place2(1, 1), Place2(2, 2),
          ShowFrame(), Move2(2, Matrix(300, 0)), ShowFrame()}},
        // Straight sides far taller than a band: kept uncut, they reach bands below the one they start in.
        {"tall sides across every cut",
         53,
         59,
         2,
         {RectShape(1, 0, 0, 21, 56, 0x2090C040u), StrokedBlob(2, 26, 1, 51, 58),
          Place2(1, 1, Matrix(43, 25)), Place2(2, 2), ShowFrame(), Move2(1, Matrix(497, 13)), ShowFrame()}},
        // Many runs of objects: the helpers flatten those listed while the rest are still added.
        {"more objects than the helpers take at a time", 70, 64, 2, ManyBlobs(150)},
        {"fewer rows than threads",
         40,
         3,
         2,
         {rect, StrokedBlob(2, 5, 0, 30, 3), Place2(1, 1), Place2(2, 2), ShowFrame(),
          Move2(1, Matrix(200, 20)), ShowFrame()}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const Bytes movie = Movie(c.aTags, c.nWidth, c.nHeight, 12, c.nFrames);
        const std::vector<QImage> aOne = DrawFrames(movie, c.nWidth, c.nHeight, c.nFrames, 1);
        const std::vector<QImage> aFour = DrawFrames(movie, c.nWidth, c.nHeight, c.nFrames, 4);
        ASSERT_EQ(aOne.size(), size_t(2 * c.nFrames));
        ASSERT_EQ(aFour.size(), aOne.size());
        for (size_t i = 0; i < aOne.size(); ++i)
        {
            SCOPED_TRACE("picture " + std::to_string(i));
            ASSERT_EQ(aOne[i].sizeInBytes(), aFour[i].sizeInBytes());
            EXPECT_EQ(std::memcmp(aOne[i].constBits(), aFour[i].constBits(), size_t(aOne[i].sizeInBytes())),
                      0);
        }
        // A frame drawn again (its fills' edges kept, cut at rows and sorted) is the frame drawn first.
        for (size_t i = 0; i + 1 < aOne.size(); i += 2)
        {
            SCOPED_TRACE("frame " + std::to_string(i / 2) + " drawn again");
            EXPECT_EQ(aOne[i], aOne[i + 1]);
        }
        // The frames differ from one another: the objects moved.
        EXPECT_NE(aOne.front(), aOne.back());
    }
}

namespace
{
// What a forced update of every object leaves: the dirty rectangles, and the frame drawn from them.
struct SForcedUpdate
{
    int nDirty = 0;
    std::vector<SRect> aDirty;
    SRect rcDirtyBounds;
    QImage frame;
};

// The movie's first frame drawn on nThreads threads, then every object forced to update (the root
// changed) without the stage invalidated as a whole, every nModifiedEvery-th object of the level
// changed itself as well (its edges go), and the dirty rectangles drawn.
SForcedUpdate UpdateEveryObject(const Bytes& movie, int32_t nSide, int nThreads, int nModifiedEvery)
{
    CHeadlessPlayer headless;
    NativePlayerWnd& player = headless.Player();
    SForcedUpdate u;
    if (!Play(headless, movie, nSide, nSide, nThreads))
    {
        return u;
    }
    player.Paint(SRect::Make(0, nSide, 0, nSide));
    SDisplayList& d = player.m_display;
    const SDisplayObject* pLevel = player.m_root.m_pObject;
    int i = 0;
    for (SDisplayObject* c = pLevel ? pLevel->m_pFirstChild : nullptr; c; c = c->m_pNext)
    {
        if (nModifiedEvery > 0 && i++ % nModifiedEvery == 0)
        {
            c->Modify();
        }
    }
    d.m_root.Modify();
    d.UpdateTransforms();
    u.nDirty = d.m_nDirtyCount;
    u.aDirty.assign(d.m_aDirty, d.m_aDirty + d.m_nDirtyCount);
    u.rcDirtyBounds = d.m_rcDirtyBounds;
    player.Paint(SRect());
    u.frame = player.m_bitmap.Image().copy();
    return u;
}
} // namespace

// Updated across threads, runs of the objects each on a thread of its own, a forced update leaves the
// dirty rectangles one thread leaves, in the same order, and the same frame: with objects kept, and with
// some of them changed so that their edges go; with too few objects to share out, and with many.
TEST(RasterBands, ForcedUpdatesAcrossThreadsLeaveTheOneThreadDirtyRectangles)
{
    constexpr int32_t kSide = 96;
    for (uint16_t nObjects : {uint16_t(20), uint16_t(300)})
    {
        std::vector<Bytes> aTags = {StrokedBlob(1, 0, 0, 9, 7), StrokedBlob(2, 0, 0, 5, 13)};
        for (uint16_t n = 1; n <= nObjects; ++n)
        {
            aTags.push_back(Place2(n, uint16_t(1 + n % 2), Matrix(n * 97 % 1800, n * 53 % 1700)));
        }
        aTags.push_back(ShowFrame());
        const Bytes movie = Movie(aTags, kSide, kSide, 12, 1);
        for (int nModifiedEvery : {0, 7})
        {
            SCOPED_TRACE(std::to_string(nObjects) + " objects, changed every " +
                         std::to_string(nModifiedEvery));
            const SForcedUpdate one = UpdateEveryObject(movie, kSide, 1, nModifiedEvery);
            const SForcedUpdate four = UpdateEveryObject(movie, kSide, 4, nModifiedEvery);
            ASSERT_GT(one.nDirty, 0);
            EXPECT_EQ(four.nDirty, one.nDirty);
            EXPECT_EQ(four.aDirty, one.aDirty);
            EXPECT_EQ(four.rcDirtyBounds, one.rcDirtyBounds);
            ASSERT_FALSE(one.frame.isNull());
            EXPECT_EQ(four.frame, one.frame);
        }
    }
}

// A render across threads begins with its first object: one reset before it is drawn, one whose clip
// is empty and one that is never drawn leave the helpers' job cleanly (the last as the rasteriser is
// dropped), and the next render is drawn whole.
TEST(RasterBands, RendersBegunAndNotDrawnLeaveTheHelpers)
{
    constexpr int32_t kSide = 24;
    std::vector<uint32_t> aPixels(size_t(kSide * kSide), 0);
    const SRasterTarget target{aPixels.data(), kSide, kSide, kSide};
    const SRect none = SRect::Make(5, 5, 0, kSide);
    for (int nCase = 0; nCase < 3; ++nCase)
    {
        SCOPED_TRACE(nCase);
        SRasterizer raster;
        raster.SetThreads(4);
        for (int nRender = 0; nRender < 3; ++nRender)
        {
            raster.Attach(target, nCase == 1 ? &none : nullptr, true);
            raster.Reset();
            raster.FillRect(0xFF102030u);
            if (nCase == 0)
            {
                raster.Reset();
                raster.FillRect(0xFF405060u);
            }
            if (nCase < 2)
            {
                raster.Render();
            }
        }
        if (nCase == 0)
        {
            EXPECT_EQ(std::count(aPixels.begin(), aPixels.end(), aPixels.front()), ptrdiff_t(aPixels.size()));
            EXPECT_NE(aPixels.front(), 0u);
        }
    }
}
