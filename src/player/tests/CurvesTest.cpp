#include "player/raster/Curves.h"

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
            v.push_back(*e);
        return v;
    }
};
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
        EXPECT_TRUE(r.cy >= r.y0 && r.cy <= r.y2);
}

TEST(SEdgeSink, TallCurvesAreSplitTallLinesAreNot)
{
    SEdgeList l;
    l.sink.AddCurve(MakeCurve({0, 0}, {300, 300}, {0, 600}), nullptr);
    EXPECT_EQ(l.Edges().size(), 4u);
    SEdgeList m;
    m.sink.AddCurve(MakeLine({0, 0}, {30, 600}), nullptr);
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
    l.sink.AddCurve(MakeLine({-40000, -20000}, {10, 39000}), nullptr);
    l.sink.AddCurve(MakeLine({0, -39000}, {5, -17000}), nullptr); // entirely above -16000: dropped
    for (const SEdgeRecord& e : l.Edges())
        for (int32_t v : {e.x0, e.y0, e.cx, e.cy, e.x2, e.y2})
            EXPECT_LE(std::abs(v), 32000);
    EXPECT_FALSE(l.Edges().empty());
}

TEST(CurveHelpers, CrossingsCountEdgesAtThePointAsCrossed)
{
    SCurve right = MakeLine({10, 0}, {10, 10});
    SCurve left = MakeLine({0, 0}, {0, 10});
    EXPECT_EQ(CountCrossings(right, {10, 5}, 0), 1); // on the right edge: inside
    EXPECT_EQ(CountCrossings(left, {0, 5}, 0) + CountCrossings(right, {0, 5}, 0), 2); // on the left: outside
    EXPECT_EQ(CountCrossings(MakeCurve({0, 0}, {40, 20}, {0, 40}), {5, 20}, 0), 1);
    EXPECT_EQ(CountCrossings(MakeCurve({0, 0}, {40, 20}, {0, 40}), {30, 20}, 0), 0);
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
            ++n;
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
    s.stroker.Begin(8, nullptr);
    s.stroker.Add(MakeCurve({5, 5}, {5, 5}, {5, 5}));
    s.stroker.End();
    EXPECT_EQ(s.Count(), 0);
}

TEST(SLineStroker, OnePixelLineSitsOnPixelCentres)
{
    // Along y = 10.3 pixels (41 quarter pixels): the band is centred on 10.5 pixels (42).
    SStroke s(true);
    s.stroker.Begin(4, nullptr);
    s.stroker.Add(MakeLine({0, 41}, {200, 41}));
    s.stroker.End();
    SRect b = s.Bounds();
    EXPECT_EQ(b.ymin, 40);
    EXPECT_EQ(b.ymax, 44);
}

TEST(SLineStroker, ThinLineIsOneUnitBand)
{
    SStroke s(false);
    s.stroker.Begin(1, nullptr);
    s.stroker.Add(MakeLine({0, 0}, {10, 3}));
    s.stroker.End();
    SRect b = s.Bounds();
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 4);
    SStroke back(false);
    back.stroker.Begin(1, nullptr);
    back.stroker.Add(MakeLine({10, 3}, {0, 0}));
    back.stroker.End();
    EXPECT_EQ(back.Bounds(), b);
}

TEST(SLineStroker, ClosedPathHasJoinsButNoCaps)
{
    SStroke open(true), closed(true);
    for (SStroke* s : {&open, &closed})
    {
        s->stroker.Begin(40, nullptr);
        s->stroker.Add(MakeLine({0, 0}, {400, 0}));
        s->stroker.Add(MakeLine({400, 0}, {400, 400}));
        s->stroker.Add(MakeLine({400, 400}, {0, 400}));
    }
    closed.stroker.Add(MakeLine({0, 400}, {0, 0}));
    open.stroker.End();
    closed.stroker.End();
    // The closed square's outline stays within half the width of the square.
    EXPECT_EQ(closed.Bounds(), SRect::Make(-20, 420, -20, 420));
    EXPECT_GT(open.Count(), 0);
}

TEST(SLineStroker, CapStylesOfLineStyle2)
{
    auto extent = [](uint8_t cap)
    {
        SStroke s(true);
        s.stroker.Begin(40, nullptr);
        s.stroker.SetStyle(cap, cap, JOIN_ROUND, 768);
        s.stroker.Add(MakeLine({100, 100}, {300, 100}));
        s.stroker.End();
        return s.Bounds();
    };
    EXPECT_EQ(extent(CAP_NONE).xmin, 100);
    EXPECT_EQ(extent(CAP_SQUARE).xmin, 80);
    EXPECT_LE(extent(CAP_ROUND).xmin, 82);
}
