// The cell sweep's four-lane step against the coverage of each running sum one at a time: every fill
// rule, with and without anti-aliasing, sums inside one pixel, at the whole pixel, beyond it (overlapping
// outlines), folded by the even-odd rule, negative (outlines drawn the other way) and near the limits of
// the sum.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/raster/CoverageCells.h"

namespace
{
constexpr int32_t kFull = CCoverageCells::kSubpixel * CCoverageCells::kSubpixel * 2;

struct SGroup
{
    const char* pName;
    int32_t acc; // the running sum before the group
    int32_t cells[4];
};

template <bool bNonZero, bool bAntiAlias>
void ExpectLanesMatchCoverage(const SGroup& g)
{
    int32_t cells[4] = {g.cells[0], g.cells[1], g.cells[2], g.cells[3]};
    uint8_t covers[4] = {};
    const int32_t nSum = CCoverageCells::SweepGroup<bNonZero, bAntiAlias>(cells, g.acc, covers);
    int32_t acc = g.acc;
    for (int i = 0; i < 4; ++i)
    {
        acc += g.cells[i];
        EXPECT_EQ(int(covers[i]), CCoverageCells::Coverage(acc, bNonZero, bAntiAlias)) << "cell " << i;
        EXPECT_EQ(cells[i], 0) << "cell " << i << " is cleared";
    }
    EXPECT_EQ(nSum, acc);
}

TEST(CoverageSweep, FourLanesGiveEachSumsCoverage)
{
    const std::vector<SGroup> aGroups = {
        {"empty", 0, {0, 0, 0, 0}},
        {"edge entering a pixel", 0, {kFull / 4, kFull / 4, kFull / 4, kFull / 4}},
        {"odd amounts", 3, {kFull / 3, 1, kFull / 7 + 5, -11}},
        {"whole pixel, then out again", 0, {kFull, 0, -kFull / 2, -kFull / 2}},
        {"drawn the other way", 0, {-kFull / 4, -kFull / 2, -kFull / 4, -kFull / 8}},
        {"two overlapping outlines", kFull, {kFull / 2, kFull / 2, -kFull / 4, 0}},
        {"even-odd folds at one and a half", kFull, {kFull / 2 + 1, kFull / 2 - 1, kFull / 3, -kFull}},
        {"three windings, negative", -3 * kFull, {-kFull / 5, kFull / 5, kFull, kFull / 2}},
        {"far beyond the pixel", 0x7FFF0000, {1, 100, 0x1000, -0x20000}},
        {"far beyond, negative", -0x7FFF0000, {-1, -100, -0x1000, 0x20000}},
        {"just inside the top bit", 0x7FFFFFF0, {1, 2, 3, 4}},
        {"the most negative sum", INT32_MIN + 10, {-10, 0, 1, -1}},
        {"one short of a whole pixel, and a whole one", kFull - 2, {1, 1, -1, 1}},
    };
    for (const SGroup& g : aGroups)
    {
        SCOPED_TRACE(g.pName);
        {
            SCOPED_TRACE("non-zero, anti-aliased");
            ExpectLanesMatchCoverage<true, true>(g);
        }
        {
            SCOPED_TRACE("even-odd, anti-aliased");
            ExpectLanesMatchCoverage<false, true>(g);
        }
        {
            SCOPED_TRACE("non-zero, aliased");
            ExpectLanesMatchCoverage<true, false>(g);
        }
        {
            SCOPED_TRACE("even-odd, aliased");
            ExpectLanesMatchCoverage<false, false>(g);
        }
    }
}
} // namespace
