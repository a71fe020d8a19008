#include "foundation/Double3DPoint.h"

#include <limits>

#include <gtest/gtest.h>

namespace
{
void ExpectNear(double x, double y, double z, const CDouble3DPoint& p)
{
    EXPECT_NEAR(x, p.x, 1e-12);
    EXPECT_NEAR(y, p.y, 1e-12);
    EXPECT_NEAR(z, p.z, 1e-12);
}
} // namespace

TEST(CDouble3DPoint, NeverHoldsNonFiniteValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    CDouble3DPoint p;
    p.Set(std::nan(""), 1, inf);
    ExpectNear(0, 1, 0, p);
    const CDouble3DPoint q = CDouble3DPoint(1e308, 0, 0) * 10.0;
    ExpectNear(0, 0, 0, q);
}

TEST(CDouble3DPoint, Rotations)
{
    ExpectNear(0, 1, 0, CDouble3DPoint(1, 0, 0).RotatedZ(90));
    ExpectNear(0, 0, 1, CDouble3DPoint(0, 1, 0).RotatedX(90));
    ExpectNear(0, 0, -1, CDouble3DPoint(1, 0, 0).RotatedY(90));
    EXPECT_DOUBLE_EQ(14.0, CDouble3DPoint(1, 2, 3).Dot(1, 2, 3));
}

TEST(CDouble3DPoint, ProjectToPlane)
{
    const CDoublePoint onPlane = CDouble3DPoint(1, 2, 0).ProjectToPlane(CDouble3DPoint(3, -4, -5), false);
    EXPECT_DOUBLE_EQ(1.0, onPlane.x);
    EXPECT_DOUBLE_EQ(2.0, onPlane.y);
    const CDoublePoint straight = CDouble3DPoint(1, 1, 1).ProjectToPlane(CDouble3DPoint(0, 0, 1), false);
    EXPECT_DOUBLE_EQ(1.0, straight.x);
    EXPECT_DOUBLE_EQ(1.0, straight.y);
    const CDoublePoint slanted = CDouble3DPoint(0, 0, 2).ProjectToPlane(CDouble3DPoint(1, 0, 1), false);
    EXPECT_DOUBLE_EQ(-2.0, slanted.x);
    const CDoublePoint away = CDouble3DPoint(1, 1, 1).ProjectToPlane(CDouble3DPoint(2, 0, -1), false);
    EXPECT_DOUBLE_EQ(1.0 - 1e30, away.x);
    EXPECT_DOUBLE_EQ(1.0, away.y); // the product is 0 there
    // Seen from an eye at (0, 0, 10): a point at height 5 and x 4 lands at x 8.
    const CDoublePoint eye = CDouble3DPoint(4, 0, 5).ProjectToPlane(CDouble3DPoint(0, 0, 10), true);
    EXPECT_DOUBLE_EQ(8.0, eye.x);
}

TEST(CDouble3DPoint, ProjectPerspective)
{
    // Camera on the -z side looking at the origin; the picture plane halfway.
    const CDouble3DPoint eye(0, 0, -100);
    const CDouble3DPoint target(0, 0, 0);
    const CDoublePoint centre = target.ProjectPerspective(eye, target, 0, 0.5, true);
    EXPECT_NEAR(0.0, centre.x, 1e-9);
    EXPECT_NEAR(0.0, centre.y, 1e-9);
    const CDoublePoint parallel = CDouble3DPoint(10, 20, 0).ProjectPerspective(eye, target, 0, 0.5, false);
    EXPECT_NEAR(20.0, std::fabs(parallel.y), 1e-9);
    EXPECT_NEAR(10.0, std::fabs(parallel.x), 1e-9);
    const CDoublePoint rolled = CDouble3DPoint(10, 0, 0).ProjectPerspective(eye, target, 90, 0.5, false);
    EXPECT_NEAR(10.0, std::fabs(rolled.y), 1e-9);
    const CDoublePoint zero = CDouble3DPoint(10, 20, 0).ProjectPerspective(eye, target, 0, 0.0, true);
    EXPECT_TRUE(std::isfinite(zero.x) && std::isfinite(zero.y));
}

TEST(CDouble3DPoint, OrientationVector)
{
    const CDouble3DPoint o(1, 1, 1);
    ExpectNear(0, 0, 1, o.GetOrientationVector({1, 5, 1}));
    ExpectNear(0, 0, -1, o.GetOrientationVector({1, -5, 1}));
    ExpectNear(0, 1, 0, o.GetOrientationVector({3, 1, 1}));
    ExpectNear(2, 4, 0, o.GetOrientationVector({3, 2, 1}));
    ExpectNear(-2, 4, 0, o.GetOrientationVector({3, 0, 1}));
}

TEST(Line2D, ThroughPointsAndIntersections)
{
    const Line2D x0({0, 0}, {10, 0});
    ExpectNear(0, 1, 0, x0);
    ExpectNear(0, 0, 0, Line2D({3, 3}, {3, 3}));
    const CDoublePoint p = x0.Intersect(1, 0, -5);
    EXPECT_DOUBLE_EQ(5.0, p.x);
    EXPECT_DOUBLE_EQ(0.0, p.y);
    EXPECT_FALSE(std::isfinite(x0.Intersect(Line2D({0, 1}, {10, 1})).x));

    const Line2D diagonal({0, 0}, {10, 10});
    const Line2D parallel = diagonal.ParallelThrough(0, 4);
    const Line2D perpendicular = diagonal.PerpendicularThrough(2, 2);
    const CDoublePoint q = parallel.Intersect(1, 0, 0); // with x = 0
    EXPECT_NEAR(0.0, q.x, 1e-9);
    EXPECT_NEAR(4.0, q.y, 1e-9);
    const CDoublePoint foot = perpendicular.Intersect(diagonal);
    EXPECT_NEAR(2.0, foot.x, 1e-9);
    EXPECT_NEAR(2.0, foot.y, 1e-9);
    const Line2D vertical({5, 0}, {5, 10});
    const CDoublePoint r = vertical.ParallelThrough(7, 0).Intersect(x0);
    EXPECT_NEAR(7.0, r.x, 1e-9);
    const CDoublePoint s = vertical.PerpendicularThrough(0, 3).Intersect(vertical);
    EXPECT_NEAR(5.0, s.x, 1e-9);
    EXPECT_NEAR(3.0, s.y, 1e-9);
}
