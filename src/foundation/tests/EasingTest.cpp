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
