// The node pool itself, driven directly: the nodes' shared pool is the general heap under
// AddressSanitizer, so these tests are what checks the pool in the sanitizer builds.
#include "script/parser/tree/ScriptNodePool.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct SSlot
{
    char* p;
    std::size_t nBytes;
};
} // namespace

TEST(CScriptNodePool, GivesAlignedSlotsThatDoNotOverlap)
{
    CScriptNodePool pool;
    std::vector<SSlot> aSlots;
    // Every size up to the largest pooled one, several times, in a mixed order.
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        for (std::size_t n = 1; n <= CScriptNodePool::kLargest; n += 7)
        {
            char* p = static_cast<char*>(pool.Take(n));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % CScriptNodePool::kGrain, 0u) << n;
            std::memset(p, int(aSlots.size() & 0x7F), n);
            aSlots.push_back({p, n});
        }
    }
    // Each slot still holds its own pattern: no later slot was laid over it.
    for (std::size_t i = 0; i < aSlots.size(); ++i)
    {
        const SSlot& s = aSlots[i];
        for (std::size_t k = 0; k < s.nBytes; ++k)
        {
            ASSERT_EQ(s.p[k], char(i & 0x7F)) << "slot " << i << " of " << s.nBytes << " bytes, byte " << k;
        }
    }
    for (const SSlot& s : aSlots)
    {
        pool.Give(s.p, s.nBytes);
    }
}

TEST(CScriptNodePool, ReusesAGivenSlotForItsSizeClassOnly)
{
    CScriptNodePool pool;
    void* pA = pool.Take(40);
    void* pB = pool.Take(48);
    void* pSmall = pool.Take(16);
    pool.Give(pA, 40);
    // 33 to 48 bytes share A's class; a 16-byte request does not get A's slot.
    void* pSmall2 = pool.Take(16);
    EXPECT_NE(pSmall2, pA);
    EXPECT_EQ(pool.Take(33), pA);
    // A class with no freed slot carves a new one.
    void* pC = pool.Take(48);
    EXPECT_NE(pC, pA);
    EXPECT_NE(pC, pB);
    // Freed slots come back last in, first out.
    pool.Give(pB, 48);
    pool.Give(pC, 48);
    EXPECT_EQ(pool.Take(48), pC);
    EXPECT_EQ(pool.Take(48), pB);
    pool.Give(pSmall, 16);
    pool.Give(pSmall2, 16);
}

TEST(CScriptNodePool, PassesLargeAndEmptyRequestsToTheHeap)
{
    CScriptNodePool pool;
    void* pNode = pool.Take(64);
    ASSERT_EQ(pool.GetBlockCount(), 1u);
    const char* pBlockStart = static_cast<const char*>(pNode);
    const std::size_t aSizes[] = {0, CScriptNodePool::kLargest + 1, 4096};
    for (std::size_t n : aSizes)
    {
        SCOPED_TRACE(n);
        char* p = static_cast<char*>(pool.Take(n));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p >= pBlockStart && p < pBlockStart + CScriptNodePool::kBlockBytes);
        if (n > 0)
        {
            std::memset(p, 0x5A, n);
        }
        pool.Give(p, n);
    }
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.Give(pNode, 64);
}

TEST(CScriptNodePool, StartsANewBlockWhenOneIsFull)
{
    CScriptNodePool pool;
    const std::size_t nSlot = CScriptNodePool::kLargest;
    const std::size_t nPerBlock = CScriptNodePool::kBlockBytes / nSlot;
    std::vector<SSlot> aSlots;
    for (std::size_t i = 0; i < nPerBlock + 3; ++i)
    {
        aSlots.push_back({static_cast<char*>(pool.Take(nSlot)), nSlot});
    }
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // The last slots lie in the second block, not past the end of the first.
    const char* pFirst = aSlots.front().p;
    const char* pSecond = aSlots[nPerBlock].p;
    for (std::size_t i = nPerBlock; i < aSlots.size(); ++i)
    {
        EXPECT_FALSE(aSlots[i].p >= pFirst && aSlots[i].p < pFirst + CScriptNodePool::kBlockBytes) << i;
    }
    // A small request still fits in the rest of the new block.
    const char* pSmall = static_cast<const char*>(pool.Take(16));
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_TRUE(pSmall >= pSecond && pSmall < pSecond + CScriptNodePool::kBlockBytes);
    pool.Give(const_cast<char*>(pSmall), 16);
    for (const SSlot& s : aSlots)
    {
        pool.Give(s.p, s.nBytes);
    }
}

TEST(CScriptNodePool, LaysOutTheNextTreeFromTheFirstBlockOnceAllSlotsAreBack)
{
    CScriptNodePool pool;
    const std::size_t nSlot = CScriptNodePool::kLargest;
    const std::size_t nPerBlock = CScriptNodePool::kBlockBytes / nSlot;
    // A tree over two blocks, with a few small nodes among the large, given back in a scattered order.
    std::vector<SSlot> aSlots;
    for (std::size_t i = 0; i < nPerBlock + nPerBlock / 4 + 10; ++i)
    {
        const std::size_t nBytes = i % 5 == 4 ? 32 : nSlot;
        aSlots.push_back({static_cast<char*>(pool.Take(nBytes)), nBytes});
    }
    const char* pFirst = aSlots.front().p;
    ASSERT_EQ(pool.GetBlockCount(), 2u);
    // While one slot is still out, given slots are reused last in, first out.
    std::size_t nLastGiven = 0;
    for (std::size_t i = 1; i < aSlots.size(); i += 3)
    {
        pool.Give(aSlots[i].p, aSlots[i].nBytes);
        nLastGiven = i;
    }
    EXPECT_EQ(pool.Take(aSlots[nLastGiven].nBytes), static_cast<void*>(aSlots[nLastGiven].p));
    pool.Give(aSlots[nLastGiven].p, aSlots[nLastGiven].nBytes);
    for (std::size_t i = 0; i < aSlots.size(); ++i)
    {
        if (i % 3 != 1)
        {
            pool.Give(aSlots[i].p, aSlots[i].nBytes);
        }
    }
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    // All back: the next slots are carved in order from the start of the first block, then the
    // second block is used again instead of a new one.
    std::vector<SSlot> aAgain;
    for (std::size_t i = 0; i < nPerBlock + 3; ++i)
    {
        aAgain.push_back({static_cast<char*>(pool.Take(nSlot)), nSlot});
    }
    EXPECT_EQ(aAgain[0].p, pFirst);
    EXPECT_EQ(aAgain[1].p, pFirst + nSlot);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_FALSE(aAgain.back().p >= pFirst && aAgain.back().p < pFirst + CScriptNodePool::kBlockBytes);
    for (std::size_t i = 0; i < aAgain.size(); ++i)
    {
        std::memset(aAgain[i].p, int(i & 0x7F), nSlot);
    }
    for (std::size_t i = 0; i < aAgain.size(); ++i)
    {
        ASSERT_EQ(aAgain[i].p[nSlot - 1], char(i & 0x7F)) << i;
        pool.Give(aAgain[i].p, nSlot);
    }
}
