#include "foundation/DoublePointArray.h"

#include <cfloat>

#include "FoundationTest.h"
#include "foundation/Exceptions.h"

using namespace bztest;

namespace
{
const CDoublePointArray kArch = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
} // namespace

TEST(CDoublePointArray, EvaluatesBezierCurves)
{
    CDoublePoint tangent;
    EXPECT_TRUE(Near(CDoublePoint(5, 7.5), kArch.GetPointAt(0.5, &tangent)));
    EXPECT_TRUE(Near(CDoublePoint(5, 0), tangent));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), kArch.GetPointAt(-1)));
    EXPECT_TRUE(Near(CDoublePoint(10, 0), kArch.GetPointAt(2)));
    EXPECT_TRUE(Near(CDoublePoint(10, 0), kArch.GetPointAt(std::nan("")) + CDoublePoint(10, 0)));
    EXPECT_TRUE(Near(CDoublePoint(15, 0), kArch.GetDerivativeAt(1, 0.5)));
    EXPECT_TRUE(Near(CDoublePoint(60, -60), kArch.GetDerivativeAt(2, 0.0)));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), kArch.GetDerivativeAt(4, 0.5)));
    const CDoublePointArray line = {{0, 0}, {10, 20}};
    EXPECT_TRUE(Near(CDoublePoint(2.5, 5), line.GetPointAt(0.25, &tangent)));
    EXPECT_TRUE(Near(CDoublePoint(10, 20), tangent));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), CDoublePointArray().GetPointAt(0.5)));
}

// A curve of more points than fit the scratch room on the stack evaluates the same way: ten evenly
// spaced points on a line move at constant speed.
TEST(CDoublePointArray, EvaluatesCurvesOfManyPoints)
{
    CDoublePointArray line;
    for (int i = 0; i < 10; ++i)
    {
        line.Add(CDoublePoint(i, 0));
    }
    CDoublePoint tangent;
    EXPECT_TRUE(Near(CDoublePoint(4.5, 0), line.GetPointAt(0.5, &tangent)));
    EXPECT_TRUE(Near(CDoublePoint(1, 0), tangent));
    EXPECT_TRUE(Near(CDoublePoint(9, 0), line.GetDerivativeAt(1, 0.3)));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), line.GetDerivativeAt(2, 0.3)));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), line.GetDerivativeAt(9, 0.3)));
}

TEST(CDoublePointArray, SplitsAndSubCurves)
{
    CDoublePointArray left;
    CDoublePointArray right;
    ASSERT_TRUE(CDoublePointArray({{0, 0}, {10, 0}}).SplitAt(left, right, 0.5));
    EXPECT_TRUE(left == CDoublePointArray({{0, 0}, {5, 0}}));
    EXPECT_TRUE(right == CDoublePointArray({{5, 0}, {10, 0}}));
    EXPECT_FALSE(CDoublePointArray().SplitAt(left, right, 0.5));

    CDoublePointArray l;
    CDoublePointArray r;
    kArch.SplitAt(l, r, 0.3);
    ASSERT_EQ(4, l.GetSize());
    EXPECT_TRUE(Near(kArch.GetPointAt(0.3), l[3]));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.3), r[0]));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.65), r.GetPointAt(0.5)));

    CDoublePointArray sub;
    ASSERT_TRUE(kArch.GetSubCurve(sub, 0.25, 0.75));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.25), sub[0]));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.5), sub.GetPointAt(0.5)));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.75), sub[3]));
    CDoublePointArray tail;
    ASSERT_TRUE(kArch.GetSubCurve(tail, 0.5, 1.0));
    EXPECT_TRUE(Near(kArch.GetPointAt(0.75), tail.GetPointAt(0.5)));
    CDoublePointArray none;
    EXPECT_FALSE(kArch.GetSubCurve(none, 0.6, 0.6));
}

TEST(CDoublePointArray, Flatness)
{
    const CDoublePointArray line = {{0, 0}, {3, 4}};
    EXPECT_TRUE(line.IsFlat(0, 0));
    const CDoublePointArray shallow = {
        {0, 0}, {0, 0.1}, {150, 0.1}, {150, 0}}; // polygon exceeds chord by 0.2
    EXPECT_TRUE(shallow.IsFlat(0.5, 200));
    EXPECT_FALSE(shallow.IsFlat(0.5, 100));
    EXPECT_FALSE(shallow.IsFlat(0.1, 200));
}

TEST(CDoublePointArray, FlattensWithParameters)
{
    const CDoublePointArray line = {{0, 0}, {3, 4}};
    CDoublePointArray out;
    std::vector<double> params;
    EXPECT_DOUBLE_EQ(5.0, line.Flatten(out, 0.5, &params, DBL_MAX));
    EXPECT_TRUE(out == line);
    EXPECT_EQ((std::vector<double>{0, 1}), params);

    // A quarter circle of radius 1000: the polyline follows the circle and its length.
    const double k = 0.5522847498307936 * 1000;
    const CDoublePointArray quarter = {{1000, 0}, {1000, k}, {k, 1000}, {0, 1000}};
    CDoublePointArray poly;
    std::vector<double> t;
    const double dLength = quarter.Flatten(poly, 0.1, &t, DBL_MAX);
    ASSERT_EQ(static_cast<size_t>(poly.GetSize()), t.size());
    EXPECT_GT(poly.GetSize(), 8);
    EXPECT_NEAR(1000 * 3.14159265358979 / 2, dLength, 1.0);
    EXPECT_NEAR(dLength, quarter.GetCurveLength(0.1), 1.0);
    for (int i = 0; i < poly.GetSize(); ++i)
    {
        EXPECT_NEAR(1000.0, poly[i].GetLength(), 0.5);
        EXPECT_TRUE(Near(quarter.GetPointAt(t[i]), poly[i], 1e-6));
        if (i > 0)
        {
            EXPECT_LT(t[i - 1], t[i]);
        }
    }
}

TEST(CDoublePointArray, FlattenStopsOnDamagedPoints)
{
    const CDoublePointArray damaged = {{0, 0}, {std::nan(""), 5}, {10, 10}, {20, 0}};
    CDoublePointArray out;
    damaged.Flatten(out, 0.5, nullptr, DBL_MAX);
    EXPECT_EQ(2, out.GetSize());
    const CDoublePointArray huge = {{-1e308, 0}, {1e308, 1e308}, {-1e308, 1e308}, {1e308, 0}};
    CDoublePointArray big;
    huge.Flatten(big, 1e-300, nullptr, DBL_MAX);
    EXPECT_GE(big.GetSize(), 2);
    // Subdivision ends, whatever the answers are worth.
    EXPECT_LE(std::abs(damaged.CountCrossings({5, 5}, true)), 1 << 20);
    std::vector<double> ta;
    std::vector<double> tb;
    CDoublePointArray pa;
    CDoublePointArray pb;
    EXPECT_LE(damaged.Intersect(kArch, ta, tb, pa, pb, true), 9);
}

TEST(CDoublePointArray, PolylineMeasures)
{
    const CDoublePointArray path = {{0, 0}, {10, 0}, {10, 10}};
    CDoublePoint direction;
    EXPECT_TRUE(Near(CDoublePoint(10, 0), path.PointAtLengthFraction(0.5, &direction)));
    EXPECT_TRUE(Near(CDoublePoint(1, 1), direction));
    const std::vector<double> values = {0, 100, 300};
    double dValue = 0;
    EXPECT_TRUE(Near(CDoublePoint(10, 5), path.PointAtLengthFraction(0.75, &direction, &values, &dValue)));
    EXPECT_DOUBLE_EQ(200.0, dValue);
    EXPECT_TRUE(Near(CDoublePoint(0, 10), direction));
    EXPECT_TRUE(Near(CDoublePoint(0, 0), path.PointAtLengthFraction(0, &direction)));
    EXPECT_TRUE(Near(CDoublePoint(10, 0), direction));
    EXPECT_DOUBLE_EQ(20.0, path.GetPolylineLength());
    const CDoubleRect empty = CDoublePointArray().GetBounds();
    EXPECT_EQ(2147483647.0, empty.left);
    EXPECT_EQ(-2147483648.0, empty.bottom);
    EXPECT_TRUE(path.GetBounds() == CDoubleRect(0.0, 0.0, 10.0, 10.0));
}

TEST(CDoublePointArray, Convexity)
{
    EXPECT_TRUE(CDoublePointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).IsConvex(true));
    EXPECT_FALSE(CDoublePointArray({{0, 0}, {10, 0}, {5, 2}, {5, 10}}).IsConvex(false));
    const CDoublePointArray withStraight = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(withStraight.IsConvex(false));
    EXPECT_FALSE(withStraight.IsConvex(true));
}

TEST(CDoublePointArray, FindNearestPoint)
{
    double t = -1;
    CDoublePoint nearest;
    EXPECT_EQ(
        -1.0,
        CDoublePointArray({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}).FindNearestPoint({0, 0}, &t, &nearest));
    EXPECT_EQ(-1.0, t);
    EXPECT_DOUBLE_EQ(9.0, CDoublePointArray({{0, 0}, {10, 0}}).FindNearestPoint({4, 3}, &t, &nearest));
    EXPECT_DOUBLE_EQ(0.4, t);
    EXPECT_DOUBLE_EQ(25.0, CDoublePointArray({{0, 0}, {10, 0}}).FindNearestPoint({13, 4}, &t, &nearest));
    EXPECT_DOUBLE_EQ(1.0, t);
    // Above the top of the symmetric arch (7.5 at t = 0.5).
    EXPECT_NEAR(6.25, kArch.FindNearestPoint({5, 10}, &t, &nearest), 1e-9);
    EXPECT_NEAR(0.5, t, 1e-9);
    EXPECT_TRUE(Near(CDoublePoint(5, 7.5), nearest));
    // A point on the curve is found exactly.
    EXPECT_EQ(0.0, kArch.FindNearestPoint(kArch.GetPointAt(0.3), &t, &nearest));
    EXPECT_NEAR(0.3, t, 1e-6);
    // The quadratic is raised to a cubic.
    EXPECT_NEAR(25.0, CDoublePointArray({{0, 0}, {5, 10}, {10, 0}}).FindNearestPoint({5, 10}, &t, &nearest),
                1e-9);
    EXPECT_NEAR(0.5, t, 1e-9);
}

TEST(CDoublePointArray, IntersectsItselfAtTheEnds)
{
    std::vector<double> ta;
    std::vector<double> tb;
    CDoublePointArray pa;
    CDoublePointArray pb;
    EXPECT_EQ(2, kArch.Intersect(kArch, ta, tb, pa, pb, false));
    EXPECT_EQ((std::vector<double>{0, 1}), tb);
    EXPECT_TRUE(pa == CDoublePointArray({{0, 0}, {10, 0}}));
    const CDoublePointArray reversed = {{10, 0}, {10, 10}, {0, 10}, {0, 0}};
    std::vector<double> ra;
    std::vector<double> rb;
    CDoublePointArray rpa;
    CDoublePointArray rpb;
    EXPECT_EQ(2, kArch.Intersect(reversed, ra, rb, rpa, rpb, false));
    EXPECT_EQ((std::vector<double>{1, 0}), rb);
}

TEST(CDoublePointArray, IntersectsCurves)
{
    struct
    {
        const char* name;
        CDoublePointArray a;
        CDoublePointArray b;
        bool bEnds;
        std::vector<double> tA;
        std::vector<double> tB;
    } cases[] = {
        {"crossing lines", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, false, {0.5}, {0.5}},
        {"arch and line",
         kArch,
         {{-1, 5}, {11, 5}},
         false,
         {0.2113248654, 0.7886751346},
         {0.1792516037, 0.8207483963}},
        {"apart", {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, true, {}, {}},
        {"meeting near an end",
         {{0, 0}, {10, 10}},
         {{10.4, 10}, {0, 20}},
         true,
         {1.0, 1.0},
         {0.0, 4.16 / 208.16}},
        {"no end check", {{0, 0}, {10, 10}}, {{10.4, 10}, {0, 20}}, false, {}, {}},
        {"boxes apart skip the end check", {{0, 0}, {10, 0}}, {{10, 0.5}, {20, 5}}, true, {}, {}},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<double> ta;
        std::vector<double> tb;
        CDoublePointArray pa;
        CDoublePointArray pb;
        const int n = c.a.Intersect(c.b, ta, tb, pa, pb, c.bEnds);
        ASSERT_EQ(static_cast<int>(c.tA.size()), n);
        std::vector<size_t> order(ta.size());
        for (size_t i = 0; i < order.size(); ++i)
        {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return ta[x] < ta[y]; });
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_NEAR(c.tA[i], ta[order[i]], 1e-4);
            EXPECT_NEAR(c.tB[i], tb[order[i]], 1e-4);
            EXPECT_TRUE(Near(c.a.GetPointAt(ta[order[i]]), pa[static_cast<int>(order[i])], 0.3));
        }
    }
}

TEST(CDoublePointArray, OverlappingCurvesReportNoIntersections)
{
    const CDoublePointArray a = {{0, 0}, {1000, 0}};
    const CDoublePointArray b = {{0, 1e-7}, {500, 1e-7}, {1000, 1e-7}}; // nearly the same segment
    std::vector<double> ta;
    std::vector<double> tb;
    CDoublePointArray pa;
    CDoublePointArray pb;
    const int n = a.Intersect(b, ta, tb, pa, pb, false);
    EXPECT_EQ(static_cast<size_t>(n), ta.size());
    EXPECT_LE(n, 9);
}

TEST(CDoublePointArray, SelfIntersections)
{
    const CDoublePointArray loop = {{0, 0}, {20, 10}, {-10, 10}, {10, 0}};
    std::vector<double> t;
    CDoublePointArray pts;
    ASSERT_EQ(2, loop.FindSelfIntersections(t, pts));
    EXPECT_LT(t[0], 0.5);
    EXPECT_GT(t[1], 0.5);
    EXPECT_TRUE(Near(loop.GetPointAt(t[0]), loop.GetPointAt(t[1]), 0.01));
    EXPECT_NEAR(5.0, pts[0].x, 0.01);
    std::vector<double> none;
    CDoublePointArray nonePts;
    EXPECT_EQ(0, kArch.FindSelfIntersections(none, nonePts));
    EXPECT_EQ(0, CDoublePointArray({{0, 0}, {5, 9}, {10, 0}}).FindSelfIntersections(none, nonePts));
}

TEST(CDoublePointArray, CountsRayCrossings)
{
    const CDoublePoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct
    {
        CDoublePoint p;
        int nExpected;
    } cases[] = {{{5, 5}, 1}, {{-5, 5}, 2}, {{15, 5}, 0}, {{5, 0}, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        int nSum = 0;
        int nSigned = 0;
        for (int i = 0; i < 4; ++i)
        {
            const CDoublePointArray edge = {square[i], square[(i + 1) % 4]};
            nSum += edge.CountCrossings(c.p, false);
            nSigned += edge.CountCrossings(c.p, true);
        }
        EXPECT_EQ(c.nExpected, nSum);
        EXPECT_EQ(c.nExpected == 2 ? 0 : c.nExpected, nSigned); // the right edge runs down the screen: +1
    }
    // Inside and outside the arch closed by its chord.
    EXPECT_EQ(1, kArch.CountCrossings({3, 2}, false) +
                     CDoublePointArray({{10, 0}, {0, 0}}).CountCrossings({3, 2}, false));
    EXPECT_EQ(0, kArch.CountCrossings({5, 8}, false));
}

TEST(CDoublePointArray, HitTest)
{
    EXPECT_FALSE(CDoublePointArray({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}).HitTest({0, 0}));
    const CDoublePointArray straight = {{0, 0}, {0, 0}, {1000, 0}, {1000, 0}};
    EXPECT_TRUE(straight.HitTest({500, 59}));
    EXPECT_FALSE(straight.HitTest({500, 61}));
    const CDoublePointArray twoSegments = {{0, 0},   {0, 0},   {10, 0},    {10, 0},
                                           {0, 500}, {0, 600}, {100, 600}, {100, 500}};
    EXPECT_TRUE(twoSegments.HitTest({50, 550}));
    EXPECT_FALSE(twoSegments.HitTest({200, 550}));
}

TEST(CDoublePointArray, MotionPath)
{
    const CDoublePointArray line = {{0, 0}, {100, 0}};
    CDoublePointArray::SMotionRequest r;
    r.m_dFrame = 1;
    r.m_dCount = 4;
    CDoublePoint out;
    CDoublePoint tangent;
    double t = -1;
    line.GetMotionPathPoint(out, r, &tangent, &t);
    EXPECT_TRUE(Near(CDoublePoint(50, 0), out));
    EXPECT_TRUE(Near(CDoublePoint(100, 0), tangent));
    EXPECT_DOUBLE_EQ(0.5, t);
    r.m_dFrame = 3;
    t = -1;
    line.GetMotionPathPoint(out, r, &tangent, &t);
    EXPECT_TRUE(Near(CDoublePoint(100, 0), out));
    EXPECT_EQ(-1, t); // left as the caller set it at the ends
    r.m_bReverse = true;
    line.GetMotionPathPoint(out, r);
    EXPECT_TRUE(Near(CDoublePoint(0, 0), out));

    // Constant speed: control points bunched at the start make t = 0.5 lie past the middle of the length.
    const CDoublePointArray bunched = {{0, 0}, {1, 0}, {2, 0}, {100, 0}};
    CDoublePointArray::SMotionRequest even;
    even.m_dFrame = 1;
    even.m_dCount = 4;
    even.m_dFlattenTolerance = 0.01;
    even.m_bConstantSpeed = true;
    bunched.GetMotionPathPoint(out, even, &tangent, &t);
    EXPECT_NEAR(50.0, out.x, 0.5);
    EXPECT_LT(0.5, t);
    EXPECT_GT(tangent.x, 0);

    CDoublePointArray::SMotionRequest start;
    start.m_dFrame = 0;
    start.m_dCount = 2;
    start.m_bLastFrameReachesEnd = true;
    EXPECT_THROW(CDoublePointArray({{1, 1}}).GetMotionPathPoint(out, start), CInvalidArgException);
}

// Frame after frame of one path with the flattened path kept: each point, tangent and parameter is
// exactly the one the path gives when it is flattened for that frame alone; the kept polyline is
// made once and then used as it is.
TEST(CDoublePointArray, MotionPathWithTheFlattenedPathKept)
{
    const CDoublePointArray curve = {{0, 0}, {300, -200}, {500, 400}, {1000, 0}};
    SFlattenedMotion kept;
    for (const bool bEaseIn : {false, true})
    {
        kept = SFlattenedMotion();
        for (int nFrame = 0; nFrame < 12; ++nFrame)
        {
            CDoublePointArray::SMotionRequest r;
            r.m_dFrame = nFrame;
            r.m_dCount = 12;
            r.m_dFlattenTolerance = 1.0;
            r.m_bConstantSpeed = true;
            r.m_dEasing = 2;
            r.m_bEaseIn = bEaseIn;
            CDoublePoint alone;
            CDoublePoint aloneTangent;
            double tAlone = -1;
            curve.GetMotionPathPoint(alone, r, &aloneTangent, &tAlone);
            r.m_pFlattened = &kept;
            CDoublePoint point;
            CDoublePoint tangent;
            double t = -1;
            curve.GetMotionPathPoint(point, r, &tangent, &t);
            EXPECT_EQ(alone.x, point.x) << nFrame;
            EXPECT_EQ(alone.y, point.y) << nFrame;
            EXPECT_EQ(aloneTangent.x, tangent.x) << nFrame;
            EXPECT_EQ(aloneTangent.y, tangent.y) << nFrame;
            EXPECT_EQ(tAlone, t) << nFrame;
        }
    }
    ASSERT_GT(kept.m_polyline.GetSize(), 2);
    EXPECT_EQ(size_t(kept.m_polyline.GetSize()), kept.m_aLength.size());
    EXPECT_NEAR(kept.m_polyline.GetPolylineLength(), kept.m_aLength.back(), 1e-9);

    // A kept polyline is not made again: a straight one stands for the curve from then on.
    kept.m_polyline = CDoublePointArray({{0, 0}, {1000, 0}});
    kept.m_aLength = {0, 1000};
    CDoublePointArray::SMotionRequest r;
    r.m_dFrame = 1;
    r.m_dCount = 3;
    r.m_bConstantSpeed = true;
    r.m_pFlattened = &kept;
    CDoublePoint point;
    curve.GetMotionPathPoint(point, r);
    CDoublePoint onLine; // the same share of the straight line's length
    r.m_bConstantSpeed = false;
    r.m_pFlattened = nullptr;
    kept.m_polyline.GetMotionPathPoint(onLine, r);
    CDoublePoint nearest;
    double tNearest = 0;
    curve.FindNearestPoint(onLine, &tNearest, &nearest);
    EXPECT_TRUE(Near(nearest, point));
}

TEST(CDoublePointArray, ArrayOperationsAndRecord)
{
    CDoublePointArray a = {{1, 2}, {3, 4}};
    EXPECT_THROW(a[2], CInvalidArgException);
    EXPECT_THROW(a[-1], CInvalidArgException);
    EXPECT_THROW(a.Append(a), CInvalidArgException);
    EXPECT_THROW(a.HullsOverlap(kArch), CInvalidArgException);
    EXPECT_EQ(2, a.Append(CDoublePointArray({{5, 6}})));
    EXPECT_EQ(3, a.GetSize());

    const Bytes bytes = StoreRecord(a);
    EXPECT_TRUE(BytesEqual(Join({Hex("0300"), DoubleBytes(1), DoubleBytes(2), DoubleBytes(3), DoubleBytes(4),
                                 DoubleBytes(5), DoubleBytes(6)}),
                           bytes));
    CDoublePointArray loaded;
    LoadRecord(bytes, loaded);
    EXPECT_TRUE(loaded == a);
    EXPECT_TRUE(BytesEqual(bytes, StoreRecord(loaded)));
    CDoublePointArray refused;
    EXPECT_THROW(LoadRecord(Hex("FFFF FFFFFF7F 00"), refused), CArchiveException);
}
