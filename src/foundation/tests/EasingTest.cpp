#include "foundation/Easing.h"

#include <gtest/gtest.h>

TEST(ComputeEasedProgress, LinearProgress)
{
    EXPECT_DOUBLE_EQ(0.25, ComputeEasedProgress(0, 4, false, 0, false, false));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(3, 4, false, 0, false, false));
    EXPECT_DOUBLE_EQ(0.0, ComputeEasedProgress(0, 4, true, 0, false, false));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(3, 4, true, 0, false, false));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(0, 0, false, 0, false, false));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(0, 1, true, 0, false, false));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(9, 4, false, 0, false, false));
}

TEST(ComputeEasedProgress, Easing)
{
    // Strength 2: exponent 2.
    EXPECT_DOUBLE_EQ(0.25, ComputeEasedProgress(1, 4, false, 2, true, false));
    EXPECT_DOUBLE_EQ(0.75, ComputeEasedProgress(1, 4, false, 2, false, true));
    EXPECT_DOUBLE_EQ(0.125, ComputeEasedProgress(0, 4, false, 2, true, true));
    EXPECT_DOUBLE_EQ(0.875, ComputeEasedProgress(2, 4, false, 2, true, true));
    EXPECT_DOUBLE_EQ(0.5, ComputeEasedProgress(1, 4, false, 0, true, true));
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(1, 4, false, -40, true, false));
    EXPECT_DOUBLE_EQ(0.0, ComputeEasedProgress(1, 4, false, 40, true, false));
    EXPECT_DOUBLE_EQ(0.0, ComputeEasedProgress(0, 1000, false, 30, true, false)); // snapped below 1e-10
}

// Ease out is ease in mirrored, so a saturated amount jumps to the end at once; both flags saturate
// each half on its own (the first half stays at 0, the second at 1).
TEST(ApplyEasing, SaturatedAmountsMirrorForEaseOut)
{
    struct Case
    {
        const char* name;
        double t;
        double dAmount;
        bool bIn;
        bool bOut;
        double dExpected;
    };
    const Case cases[] = {
        {"in, amount 40", 0.75, 40, true, false, 0.0},
        {"in, amount -40", 0.25, -40, true, false, 1.0},
        {"out, amount 40", 0.25, 40, false, true, 1.0},
        {"out, amount -40", 0.75, -40, false, true, 0.0},
        {"both, amount 40, first half", 0.25, 40, true, true, 0.0},
        {"both, amount 40, second half", 0.75, 40, true, true, 1.0},
        {"out, amount 2 at 1/4", 0.25, 2, false, true, 1.0 - 0.75 * 0.75},
        {"in, amount 2 at 1/4", 0.25, 2, true, false, 0.0625},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.dExpected, ApplyEasing(c.t, c.dAmount, c.bIn, c.bOut));
    }
    EXPECT_DOUBLE_EQ(1.0, ComputeEasedProgress(0, 4, false, 40, false, true));
}
