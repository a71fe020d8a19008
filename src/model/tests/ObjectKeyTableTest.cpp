#include "model/ObjectKeyTable.h"

#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "model/BrivoObj.h"

namespace
{
// The table against a plain map through a long run of sets and removals: consecutive keys (as the
// program hands them out), keys far apart (as a read movie restores them), replaced keys, removals in
// the middle of probe runs, removal by a node that no longer owns the key, and growth well past the
// first size. Every key asked after each phase finds exactly what the map holds.
TEST(CObjectKeyTable, FindsWhatAMapWouldThroughSetsRemovalsAndGrowth)
{
    std::vector<int> aStorage(4);
    auto* pA = reinterpret_cast<CBrivoObj*>(&aStorage[0]);
    auto* pB = reinterpret_cast<CBrivoObj*>(&aStorage[1]);
    CObjectKeyTable table;
    std::map<uint64_t, CBrivoObj*> expected;
    const auto check = [&](const char* pszPhase)
    {
        SCOPED_TRACE(pszPhase);
        EXPECT_EQ(table.GetCount(), expected.size());
        for (uint64_t k = 0; k < 6000; ++k)
        {
            const auto it = expected.find(k);
            ASSERT_EQ(table.Find(k), it == expected.end() ? nullptr : it->second) << "key " << k;
        }
        for (const uint64_t k : {uint64_t(1) << 32 | 7, uint64_t(0xFFFFFFFF00000000ull)})
        {
            const auto it = expected.find(k);
            ASSERT_EQ(table.Find(k), it == expected.end() ? nullptr : it->second) << "key " << k;
        }
    };
    check("empty");
    for (uint64_t k = 1; k < 5000; ++k)
    {
        table.Set(k, k % 3 == 0 ? pB : pA);
        expected[k] = k % 3 == 0 ? pB : pA;
    }
    table.Set(uint64_t(1) << 32 | 7, pB);
    expected[uint64_t(1) << 32 | 7] = pB;
    check("consecutive keys and one with a high word");
    for (uint64_t k = 2; k < 5000; k += 2)
    {
        table.Remove(k, expected[k]);
        expected.erase(k);
    }
    check("every second key removed");
    // A key taken over by another node stays when the old node lets go of it.
    table.Set(3, pA);
    expected[3] = pA;
    table.Remove(3, pB);
    table.Remove(4999, pB); // stored for pA
    check("replaced keys and removals by the wrong node");
    for (uint64_t k = 1; k < 5000; ++k)
    {
        if (expected.count(k) != 0)
        {
            table.Remove(k, expected[k]);
            expected.erase(k);
        }
    }
    table.Set(0, pA); // key 0 means "no key" and is never stored
    check("all removed but the high one");
}
} // namespace
