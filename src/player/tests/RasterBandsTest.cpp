// How a frame drawn across threads is cut into bands: each band is given an equal share of the time
// the last frame took, without a band left empty.

#include "player/raster/RasterBands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
