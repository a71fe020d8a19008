#include "foundation/PointerIndexMap.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(CPointerIndexMap, EveryAddressKeepsItsIndexAsTheTableGrowsAndALaterIndexReplacesIt)
{
    // Neighbouring addresses, as objects allocated one after another have, well past the first table.
    std::vector<int> aObjects(5000);
    CPointerIndexMap map;
    EXPECT_EQ(map.Find(&aObjects[0]), CPointerIndexMap::kAbsent);
    for (size_t i = 0; i < aObjects.size(); i += 2)
    {
        map.Set(&aObjects[i], uint32_t(i + 1));
    }
    EXPECT_EQ(map.GetCount(), aObjects.size() / 2);
    for (size_t i = 0; i < aObjects.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.Find(&aObjects[i]), i % 2 == 0 ? uint32_t(i + 1) : CPointerIndexMap::kAbsent);
    }
    // An object mapped again takes the new index; the count of addresses stays.
    map.Set(&aObjects[10], 90000);
    EXPECT_EQ(map.Find(&aObjects[10]), 90000u);
    EXPECT_EQ(map.GetCount(), aObjects.size() / 2);
}
} // namespace
