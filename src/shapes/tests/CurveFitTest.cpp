#include "shapes/geometry/CurveFit.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
// The fitted chain as cubic segments: the caller's end points around what FitCurve inserted.
std::vector<std::array<CDoublePoint, 4>> Chain(const CDoublePoint& first,
                                               const std::vector<CDoublePoint>& inner,
                                               const std::vector<int>& flags, const CDoublePoint& last)
{
    std::vector<std::array<CDoublePoint, 4>> segs;
    std::vector<CDoublePoint> pts{first};
    pts.insert(pts.end(), inner.begin(), inner.end());
    pts.push_back(last);
    std::vector<int> fl{1};
    fl.insert(fl.end(), flags.begin(), flags.end());
    fl.push_back(1);
    for (size_t i = 0; i + 3 < pts.size(); i += 3)
    {
        EXPECT_EQ(fl[i], 1);
        EXPECT_EQ(fl[i + 1], 0);
        EXPECT_EQ(fl[i + 2], 0);
        segs.push_back({pts[i], pts[i + 1], pts[i + 2], pts[i + 3]});
    }
    return segs;
}

double DistanceToChain(const CDoublePoint& p, const std::vector<std::array<CDoublePoint, 4>>& chain)
{
    double dBest = 1e300;
    for (const auto& seg : chain)
    {
        double t = 0.0;
        CDoublePoint nearest;
        dBest = std::min(dBest, NearestPointOnBezier(p, seg.data(), &t, &nearest));
    }
    return std::sqrt(dBest);
}
} // namespace

TEST(CurveFit, BernsteinHelpersMatchTheCurve)
{
    const CDoublePoint c[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    EXPECT_EQ(BezierPoint(c, 0.5), CDoublePoint(50, 75));
    EXPECT_EQ(BezierDerivative(c, 0.0), CDoublePoint(0, 300));
    EXPECT_EQ(BezierSecondDerivative(c, 0.0), CDoublePoint(600, -600));
    EXPECT_TRUE(ScalePoint(CDoublePoint::Unset(), 2.0).IsUnset());
    EXPECT_EQ(ScalePoint(CDoublePoint(1, -2), 3.0), CDoublePoint(3, -6));
}

TEST(CurveFit, ParametersFollowTheSquareRootOfTheDistances)
{
    const CDoublePoint p[3] = {{0, 0}, {4, 0}, {13, 0}};
    std::vector<double> u;
    ASSERT_TRUE(ParameterizeByDistance(p, 3, 0.5, u));
    EXPECT_DOUBLE_EQ(u[1], 2.0 / 5.0);
    EXPECT_DOUBLE_EQ(u[2], 1.0);
    const CDoublePoint same[3] = {{7, 7}, {7, 7}, {7, 7}};
    ASSERT_TRUE(ParameterizeByDistance(same, 3, 0.5, u));
    EXPECT_EQ(u, (std::vector<double>{0, 0, 0}));
    EXPECT_FALSE(ParameterizeByDistance(p, 1, 0.5, u));
}

TEST(CurveFit, ShortStrokes)
{
    std::vector<CDoublePoint> out;
    std::vector<int> flags;
    const CDoublePoint two[2] = {{0, 0}, {100, 0}};
    EXPECT_EQ(FitCurve(two, 2, out, flags, 0, 1.0, {}, {}), 0);
    EXPECT_TRUE(out.empty());
    const CDoublePoint three[3] = {{0, 0}, {50, 0}, {100, 0}};
    ASSERT_EQ(FitCurve(three, 3, out, flags, 0, 1.0, {}, {}), 2);
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));
    EXPECT_DOUBLE_EQ(out[0].y, 0.0);
    EXPECT_DOUBLE_EQ(out[1].y, 0.0);
    // A stroke that never moves keeps its control points on the stroke.
    out.clear();
    flags.clear();
    const CDoublePoint still[4] = {{30, 40}, {30, 40}, {30, 40}, {30, 40}};
    ASSERT_EQ(FitCurve(still, 4, out, flags, 0, 1.0, {}, {}), 2);
    EXPECT_EQ(out[0], CDoublePoint(30, 40));
    EXPECT_EQ(out[1], CDoublePoint(30, 40));
}

TEST(CurveFit, SamplesOfOneCubicGiveBackItsControlPoints)
{
    const CDoublePoint c[4] = {{0, 0}, {200, 600}, {800, 600}, {1000, 0}};
    std::vector<CDoublePoint> pts;
    for (int i = 0; i <= 40; ++i)
    {
        pts.push_back(BezierPoint(c, i / 40.0));
    }
    std::vector<CDoublePoint> out;
    std::vector<int> flags;
    ASSERT_EQ(FitCurve(pts.data(), int(pts.size()), out, flags, 0, 4.0, {}, {}), 2);
    EXPECT_NEAR(out[0].x, 200, 3.0);
    EXPECT_NEAR(out[0].y, 600, 3.0);
    EXPECT_NEAR(out[1].x, 800, 3.0);
    EXPECT_NEAR(out[1].y, 600, 3.0);
}

TEST(CurveFit, ACornerSplitsTheStrokeAndEveryPointStaysWithinTolerance)
{
    // An "L": a straight run down, then to the right; no single cubic follows the corner.
    std::vector<CDoublePoint> pts;
    for (int i = 0; i <= 20; ++i)
    {
        pts.emplace_back(0, i * 10);
    }
    for (int i = 1; i <= 20; ++i)
    {
        pts.emplace_back(i * 10, 200);
    }
    std::vector<CDoublePoint> out;
    std::vector<int> flags;
    const double dTolerance = 4.0; // squared: 2 units
    const int n = FitCurve(pts.data(), int(pts.size()), out, flags, 0, dTolerance, {}, {});
    ASSERT_GT(n, 2);
    ASSERT_EQ(int(out.size()), n);
    const auto chain = Chain(pts.front(), out, flags, pts.back());
    ASSERT_FALSE(chain.empty());
    for (const CDoublePoint& p : pts)
    {
        EXPECT_LE(DistanceToChain(p, chain), 2.5) << p.x << ", " << p.y;
    }
}

TEST(CurveFit, InsertsAtTheRequestedPosition)
{
    std::vector<CDoublePoint> out{{-1, -1}, {-2, -2}};
    std::vector<int> flags{7, 7};
    const CDoublePoint three[3] = {{0, 0}, {50, 10}, {100, 0}};
    ASSERT_EQ(FitCurve(three, 3, out, flags, 1, 100.0, {}, {}), 2);
    EXPECT_EQ(out.front(), CDoublePoint(-1, -1));
    EXPECT_EQ(out.back(), CDoublePoint(-2, -2));
    EXPECT_EQ(flags, (std::vector<int>{7, 0, 0, 7}));
}

TEST(CurveFit, NearestPoints)
{
    const CDoublePoint c[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    double t = -1.0;
    CDoublePoint nearest;
    EXPECT_DOUBLE_EQ(NearestPointOnBezier(CDoublePoint(50, 75), c, &t, &nearest), 0.0);
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(NearestPointOnSegment(CDoublePoint(5, 5), {3, 3}, {3, 3}, &t, &nearest), 8.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(nearest, CDoublePoint(3, 3));
}
