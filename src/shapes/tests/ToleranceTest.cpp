#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/DoubleRect.h"

TEST(Tolerance, NearlyEqualWithinAndLessOrEqual)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct SCase
    {
        const char* name;
        bool bActual;
        bool bExpected;
    };
    const SCase cases[] = {
        {"equal with no tolerance", IsNearlyEqual(1, 1, 0), true},
        {"two tolerances apart", IsNearlyEqual(1, 1 + 2e-10, 1e-10), false},
        {"either order", IsNearlyEqual(1 + 5e-11, 1, 1e-10), true},
        {"NaN", IsNearlyEqual(nan, nan, 1), false},
        {"huge values of other signs", IsNearlyEqual(1e308, -1e308, 1e10), false},
        {"zero within zero", IsWithinTolerance(0, 0), false},
        {"on the positive bound", IsWithinTolerance(1e-10, 1e-10), false},
        {"on the negative bound", IsWithinTolerance(-1e-10, 1e-10), false},
        {"inside", IsWithinTolerance(5e-11, 1e-10), true},
        {"just above", IsLessOrNearlyEqual(1 + 1e-11, 1, 1e-10), true},
        {"well above", IsLessOrNearlyEqual(1.1, 1, 1e-10), false},
        {"equal", IsLessOrNearlyEqual(1, 1, 0), true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bActual, c.bExpected);
    }
}

TEST(Tolerance, RectangleCorners)
{
    const CDoubleRect unset;
    EXPECT_EQ(unset.GetTopRight(), CDoublePoint(0, 0));
    EXPECT_EQ(unset.GetBottomLeft(), CDoublePoint(0, 0));
    const CDoubleRect rc(10.0, 20.0, 30.0, 40.0);
    EXPECT_EQ(rc.GetTopRight(), CDoublePoint(30, 20));
    EXPECT_EQ(rc.GetBottomLeft(), CDoublePoint(10, 40));
    // Not normalised: a right side left of the left side still gives the right side's x.
    EXPECT_EQ(CDoubleRect(30.0, 20.0, 10.0, 40.0).GetTopRight(), CDoublePoint(10, 20));
    CDoubleRect copy;
    copy = rc;
    EXPECT_EQ(copy, rc);
}
