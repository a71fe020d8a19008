#include "player/raster/Curves.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/core/BlockPool.h"
#include "player/raster/LineStroker.h"

namespace
{
// Collects what a sink stores.
struct SEdgeList
{
    SBlockPool pool;
    SEdgeRecord* pHead = nullptr;
    SEdgeSink sink;

    SEdgeList()
    {
        pool.Init(sizeof(SEdgeRecord), 64, false, 0);
        sink.m_pPool = &pool;
        sink.m_ppHead = &pHead;
    }
    ~SEdgeList() { pool.FreeAll(); }
    std::vector<SEdgeRecord> Edges() const
    {
        std::vector<SEdgeRecord> v;
        for (SEdgeRecord* e = pHead; e; e = e->m_pNext)
        {
            v.push_back(*e);
        }
        return v;
    }
};
// A quarter pixel in edge units: the tests below were drawn on the quarter-pixel grid.
constexpr int32_t Q = kEdgeSubpixel / 4;
} // namespace

TEST(SEdgeSink, HorizontalEdgesAreDroppedAndCurvesTurnedTopFirst)
{
    SEdgeList l;
    l.sink.AddCurve(MakeLine({0, 10}, {50, 10}), nullptr);
    EXPECT_TRUE(l.Edges().empty());
    l.sink.AddCurve(MakeLine({0, 40}, {10, 0}), nullptr);
    auto e = l.Edges();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].y0, 0);
    EXPECT_EQ(e[0].y2, 40);
    EXPECT_EQ(e[0].m_nDir, -1);
}

TEST(SEdgeSink, ControlPointsJustOutsideAreClampedOthersSplit)
{
    SEdgeList l;
    l.sink.AddCurve(MakeCurve({0, 0}, {10, -2}, {20, 30}), nullptr);
    auto e = l.Edges();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].cy, 0);
    SEdgeList m;
    m.sink.AddCurve(MakeCurve({0, 0}, {10, -40}, {20, 30}), nullptr);
    e = m.Edges();
    ASSERT_EQ(e.size(), 2u); // split at the top
    for (const SEdgeRecord& r : e)
    {
        EXPECT_TRUE(r.cy >= r.y0 && r.cy <= r.y2);
    }
}

TEST(SEdgeSink, TallCurvesAreSplitTallLinesAreNot)
{
    SEdgeList l;
    l.sink.AddCurve(MakeCurve({0, 0}, {300 * Q, 300 * Q}, {0, 600 * Q}), nullptr);
    EXPECT_EQ(l.Edges().size(), 4u);
    SEdgeList m;
    m.sink.AddCurve(MakeLine({0, 0}, {30 * Q, 600 * Q}), nullptr);
    EXPECT_EQ(m.Edges().size(), 1u);
}

TEST(SEdgeSink, EdgesLeftOfTheClipBoxBecomeItsLeftSide)
{
    SEdgeList l;
    SRect clip = SRect::Make(100, 200, 0, 100);
    l.sink.m_pPaint1 = reinterpret_cast<SPaint*>(0x10);
    l.sink.AddCurve(MakeLine({10, 20}, {50, 80}), &clip);
    auto e = l.Edges();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].x0, 100);
    EXPECT_EQ(e[0].x2, 100);
    EXPECT_EQ(e[0].y0, 20);
    EXPECT_EQ(e[0].y2, 80);
    EXPECT_EQ(e[0].m_nDir, 1);
    EXPECT_EQ(e[0].m_pPaint1, l.sink.m_pPaint1);
    SEdgeList above;
    above.sink.AddCurve(MakeLine({150, -50}, {160, -10}), &clip);
    EXPECT_TRUE(above.Edges().empty());
}

TEST(SEdgeSink, LargeBoundsKeepEveryCoordinateInRange)
{
    SEdgeList l;
    l.sink.m_bLargeBounds = true;
    l.sink.AddCurve(MakeLine({-40000 * Q, -20000 * Q}, {10 * Q, 39000 * Q}), nullptr);
    // Entirely above -16000 quarter pixels: dropped.
    l.sink.AddCurve(MakeLine({0, -39000 * Q}, {5 * Q, -17000 * Q}), nullptr);
    for (const SEdgeRecord& e : l.Edges())
    {
        for (int32_t v : {e.x0, e.y0, e.cx, e.cy, e.x2, e.y2})
        {
            EXPECT_LE(std::abs(v), 32000 * Q);
        }
    }
    EXPECT_FALSE(l.Edges().empty());
}

TEST(CurveHelpers, CrossingsCountEdgesAtThePointAsCrossed)
{
    // Hit testing counts crossings in device units (EdgeToDeviceCurve).
    SCurve right = MakeLine({10, 0}, {10, 10});
    SCurve left = MakeLine({0, 0}, {0, 10});
    EXPECT_EQ(CountCrossings(right, {10, 5}, 0), 1); // on the right edge: inside
    EXPECT_EQ(CountCrossings(left, {0, 5}, 0) + CountCrossings(right, {0, 5}, 0), 2); // on the left: outside
    EXPECT_EQ(CountCrossings(MakeCurve({0, 0}, {40, 20}, {0, 40}), {5, 20}, 0), 1);
    EXPECT_EQ(CountCrossings(MakeCurve({0, 0}, {40, 20}, {0, 40}), {30, 20}, 0), 0);
    SEdgeRecord e;
    e.x0 = 10 * Q - Q / 2;
    e.y0 = 3 * Q + Q / 2 - 1;
    e.x2 = e.cx = 10 * Q;
    e.y2 = e.cy = 9 * Q;
    e.m_nDir = -1;
    SCurve d = EdgeToDeviceCurve(e, Q);
    EXPECT_EQ(d.Start(), (SPoint{10, 9}));
    EXPECT_EQ(d.End(), (SPoint{10, 3}));
}

TEST(CurveHelpers, SplittingAndInterpolation)
{
    SCurve a, b;
    SplitMid(MakeCurve({0, 0}, {10, 20}, {20, 0}), &a, &b);
    EXPECT_EQ(a.End(), (SPoint{10, 10}));
    EXPECT_EQ(b.Start(), a.End());
    SplitAt(MakeLine({0, 0}, {100, 0}), 0x4000, &a, &b);
    EXPECT_NEAR(a.x2, 25, 1);
    EXPECT_EQ(LerpValue(0, 100, 0x8000), 50);
    EXPECT_EQ(LerpRGBA(0xFF000000u, 0xFF0000FFu, 0x8000), 0xFF000080u);
    EXPECT_EQ(LerpRGBA(0x11223344u, 0x55667788u, 0x10000), 0x55667788u);
    EXPECT_EQ(CurveFlatness(MakeLine({0, 0}, {9, 9})), 0);
}

namespace
{
struct SStroke
{
    SBlockPool pool;
    SEdgeRecord* pHead = nullptr;
    SLineStroker stroker;

    explicit SStroke(bool bAntiAlias)
    {
        pool.Init(sizeof(SEdgeRecord), 64, false, 0);
        stroker.Init(&pool, &pHead);
        stroker.SetAntiAlias(bAntiAlias);
    }
    ~SStroke() { pool.FreeAll(); }
    int Count() const
    {
        int n = 0;
        for (SEdgeRecord* e = pHead; e; e = e->m_pNext)
        {
            ++n;
        }
        return n;
    }
    SRect Bounds() const
    {
        SRect r;
        for (SEdgeRecord* e = pHead; e; e = e->m_pNext)
        {
            r.AddPoint({e->x0, e->y0});
            r.AddPoint({e->x2, e->y2});
        }
        return r;
    }
};
} // namespace

TEST(SLineStroker, DegenerateSegmentsDrawNothing)
{
    SStroke s(true);
    s.stroker.Begin(8 * Q, nullptr);
    s.stroker.Add(MakeCurve({5, 5}, {5, 5}, {5, 5}));
    s.stroker.End();
    EXPECT_EQ(s.Count(), 0);
}

TEST(SLineStroker, OnePixelLineSitsOnPixelCentres)
{
    // Along y = 10.25 pixels: the band is centred on 10.5 pixels.
    SStroke s(true);
    s.stroker.Begin(4 * Q, nullptr);
    s.stroker.Add(MakeLine({0, 41 * Q}, {200 * Q, 41 * Q}));
    s.stroker.End();
    SRect b = s.Bounds();
    EXPECT_EQ(b.ymin, 40 * Q);
    EXPECT_EQ(b.ymax, 44 * Q);
}

TEST(SLineStroker, ThinLineIsOneUnitBand)
{
    // Without anti-aliasing device units are pixels.
    constexpr int32_t P = kEdgeSubpixel;
    SStroke s(false);
    s.stroker.Begin(P, nullptr);
    s.stroker.Add(MakeLine({0, 0}, {10 * P, 3 * P}));
    s.stroker.End();
    SRect b = s.Bounds();
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 4 * P);
    SStroke back(false);
    back.stroker.Begin(P, nullptr);
    back.stroker.Add(MakeLine({10 * P, 3 * P}, {0, 0}));
    back.stroker.End();
    EXPECT_EQ(back.Bounds(), b);
}

TEST(SLineStroker, ClosedPathHasJoinsButNoCaps)
{
    SStroke open(true), closed(true);
    for (SStroke* s : {&open, &closed})
    {
        s->stroker.Begin(40 * Q, nullptr);
        s->stroker.Add(MakeLine({0, 0}, {400 * Q, 0}));
        s->stroker.Add(MakeLine({400 * Q, 0}, {400 * Q, 400 * Q}));
        s->stroker.Add(MakeLine({400 * Q, 400 * Q}, {0, 400 * Q}));
    }
    closed.stroker.Add(MakeLine({0, 400 * Q}, {0, 0}));
    open.stroker.End();
    closed.stroker.End();
    // The closed square's outline stays within half the width of the square.
    EXPECT_EQ(closed.Bounds(), SRect::Make(-20 * Q, 420 * Q, -20 * Q, 420 * Q));
    EXPECT_GT(open.Count(), 0);
}

TEST(SLineStroker, CapStylesOfLineStyle2)
{
    auto extent = [](uint8_t cap)
    {
        SStroke s(true);
        s.stroker.Begin(40 * Q, nullptr);
        s.stroker.SetStyle(cap, cap, JOIN_ROUND, 768);
        s.stroker.Add(MakeLine({100 * Q, 100 * Q}, {300 * Q, 100 * Q}));
        s.stroker.End();
        return s.Bounds();
    };
    EXPECT_EQ(extent(CAP_NONE).xmin, 100 * Q);
    EXPECT_EQ(extent(CAP_SQUARE).xmin, 80 * Q);
    EXPECT_LE(extent(CAP_ROUND).xmin, 82 * Q);
}

TEST(SLineStroker, ReplayMakesTheSameOutlines)
{
    // Every kind of call: caps, joins, a curve, a closed run and an edge added directly.
    std::vector<SStrokeOp> aOps;
    SStroke made(true);
    made.stroker.RecordTo(&aOps);
    made.stroker.Init(&made.pool, &made.pHead);
    made.stroker.SetAntiAlias(true);
    made.stroker.Begin(12 * Q, nullptr);
    made.stroker.SetStyle(CAP_SQUARE, CAP_NONE, JOIN_MITER, 768);
    made.stroker.Add(MakeLine({10 * Q, 10 * Q}, {90 * Q, 30 * Q}));
    made.stroker.Add(MakeCurve({90 * Q, 30 * Q}, {150 * Q, 40 * Q}, {120 * Q, 120 * Q}));
    made.stroker.End();
    made.stroker.Begin(5 * Q, nullptr);
    made.stroker.Add(MakeLine({0, 0}, {50 * Q, 0}));
    made.stroker.Add(MakeLine({50 * Q, 0}, {0, 50 * Q}));
    made.stroker.Add(MakeLine({0, 50 * Q}, {0, 0}));
    made.stroker.End();
    made.stroker.AddLine({3 * Q, 7 * Q}, {9 * Q, 70 * Q});
    ASSERT_GT(made.Count(), 10);

    SStroke again(true);
    SLineStroker::Replay(aOps, &again.pool, &again.pHead);
    ASSERT_EQ(again.Count(), made.Count());
    for (SEdgeRecord *a = made.pHead, *b = again.pHead; a; a = a->m_pNext, b = b->m_pNext)
    {
        EXPECT_EQ(std::make_tuple(a->x0, a->y0, a->cx, a->cy, a->x2, a->y2, a->m_nDir),
                  std::make_tuple(b->x0, b->y0, b->cx, b->cy, b->x2, b->y2, b->m_nDir));
    }
}

TEST(SLineStroker, WideCurveOutlinesStayHalfTheWidthFromTheCurve)
{
    // A curve turning by about 150 degrees, 6 pixels wide: every point of its outline (caps aside)
    // lies 3 pixels from the curve, within 1/32 pixel.
    constexpr double kPixel = kEdgeSubpixel;
    const SCurve c = MakeCurve({20 * 256, 100 * 256}, {60 * 256, -20 * 256}, {100 * 256, 90 * 256});
    SStroke s(true);
    s.stroker.Begin(6 * 256, nullptr);
    s.stroker.SetStyle(CAP_NONE, CAP_NONE, JOIN_ROUND, 768);
    s.stroker.Add(c);
    s.stroker.End();
    auto at = [](const SCurve& k, double t, double* px, double* py)
    {
        const double mt = 1 - t;
        *px = mt * mt * k.x0 + 2 * mt * t * k.cx + t * t * k.x2;
        *py = mt * mt * k.y0 + 2 * mt * t * k.cy + t * t * k.y2;
    };
    std::vector<std::pair<double, double>> aCurve;
    for (int i = 0; i <= 4000; ++i)
    {
        double x, y;
        at(c, i / 4000.0, &x, &y);
        aCurve.emplace_back(x, y);
    }
    double worst = 0;
    int nChecked = 0;
    for (SEdgeRecord* e = s.pHead; e; e = e->m_pNext)
    {
        for (double t : {0.25, 0.5, 0.75})
        {
            double x, y;
            at(SCurve{e->x0, e->y0, e->cx, e->cy, e->x2, e->y2, 0}, t, &x, &y);
            double best = 1e300;
            for (const auto& [qx, qy] : aCurve)
            {
                best = std::min(best, std::hypot(x - qx, y - qy));
            }
            // Cap edges (straight, across the ends) come nearer to the curve's ends.
            if (best < 2.5 * kPixel)
            {
                continue;
            }
            worst = std::max(worst, std::abs(best - 3 * kPixel));
            ++nChecked;
        }
    }
    EXPECT_GT(nChecked, 12);
    EXPECT_LT(worst, kPixel / 32);
}

TEST(SLineStroker, SplitCurveSidesRunOnWithoutSeams)
{
    // Curves that turn far are cut into pieces before their sides are made. The pieces' sides meet
    // exactly: the outline is closed, and no sliver of an edge is left between two pieces (where the
    // sides of each piece, offset along normals rounded separately, used to be joined).
    struct SCase
    {
        SCurve c;
        int32_t nWidth;
    };
    const SCase aCases[] = {
        {MakeCurve({20 * 256, 100 * 256}, {60 * 256, -20 * 256}, {100 * 256, 90 * 256}), 6 * 256},
        {MakeCurve({9728, 19200}, {22535, 9731}, {12299, 4613}), 256},
        {MakeCurve({9728, 19200}, {22535, 9731}, {12299, 4613}), 1024},
        {MakeCurve({2816, 3328}, {20231, 19203}, {2059, 22277}), 1024},
        {MakeCurve({16128, 1536}, {20743, 2051}, {10251, 15621}), 512},
        {MakeCurve({22528, 9216}, {23303, 12803}, {4875, 11013}), 256},
        {MakeCurve({18688, 9216}, {3591, 3587}, {2827, 21509}), 256},
    };
    for (const SCase& t : aCases)
    {
        SCOPED_TRACE(t.c.x0);
        SStroke s(true);
        s.stroker.Begin(t.nWidth, nullptr);
        s.stroker.SetStyle(CAP_NONE, CAP_NONE, JOIN_ROUND, 768);
        s.stroker.Add(t.c);
        s.stroker.End();
        std::vector<std::pair<int32_t, int32_t>> aStarts, aEnds;
        int nSlivers = 0;
        for (SEdgeRecord* e = s.pHead; e; e = e->m_pNext)
        {
            const SCurve k = EdgeToCurve(*e);
            aStarts.emplace_back(k.x0, k.y0);
            aEnds.emplace_back(k.x2, k.y2);
            nSlivers += PointHalfSpan(k.Start(), k.End()) < kEdgeSubpixel / 32 ? 1 : 0;
        }
        std::sort(aStarts.begin(), aStarts.end());
        std::sort(aEnds.begin(), aEnds.end());
        EXPECT_GT(aStarts.size(), 4u);
        EXPECT_EQ(aStarts, aEnds);
        EXPECT_EQ(nSlivers, 0);
    }
}

TEST(SLineStroker, RoundJoinsFollowTheCircleOfHalfTheWidth)
{
    // Two lines 10 pixels wide meeting at (200, 200) pixels, turning by each angle: the outer side
    // of the corner is an arc of radius 5 pixels around the corner, made of pieces whose middles and
    // ends lie on that circle.
    constexpr double kPixel = kEdgeSubpixel, kR = 5 * kPixel;
    const SPoint z{200 * 256, 200 * 256};
    for (double turn : {0.3, 20.0, 45.0, 90.0, 135.0, 175.0})
    {
        SCOPED_TRACE(turn);
        const double a = turn * M_PI / 180;
        const SPoint from{z.x - 100 * 256, z.y};
        const SPoint to{z.x + int32_t(std::lround(100 * kPixel * std::cos(a))),
                        z.y + int32_t(std::lround(100 * kPixel * std::sin(a)))};
        SStroke s(true);
        s.stroker.Begin(10 * 256, nullptr);
        s.stroker.SetStyle(CAP_NONE, CAP_NONE, JOIN_ROUND, 768);
        s.stroker.Add(MakeLine(from, z));
        s.stroker.Add(MakeLine(z, to));
        s.stroker.End();
        int nNear = 0;
        double worst = 0;
        for (SEdgeRecord* e = s.pHead; e; e = e->m_pNext)
        {
            for (double t : {0.0, 0.5, 1.0})
            {
                const double mt = 1 - t;
                const double x = mt * mt * e->x0 + 2 * mt * t * e->cx + t * t * e->x2;
                const double y = mt * mt * e->y0 + 2 * mt * t * e->cy + t * t * e->y2;
                const double d = std::hypot(x - z.x, y - z.y);
                // Only the outer side near the corner: beyond the lines' ends and their inner sides
                // nothing lies at 4 to 6 pixels from the corner on this side.
                if (d < 4 * kPixel || d > 6 * kPixel ||
                    (y - z.y) * std::cos(a / 2) > (x - z.x) * std::sin(a / 2))
                {
                    continue;
                }
                worst = std::max(worst, std::abs(d - kR));
                ++nNear;
            }
        }
        EXPECT_GT(nNear, 0);
        EXPECT_LT(worst, kPixel / 64);
    }
}
