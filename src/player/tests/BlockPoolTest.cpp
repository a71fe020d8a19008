#include "player/core/BlockPool.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

TEST(SBlockPool, AnotherBlockOnlyWhenTheFirstIsFull)
{
    SBlockPool pool;
    pool.Init(24, 4, false, 0x11111111);
    EXPECT_EQ(pool.GetBlockCount(), 0);
    std::vector<void*> items;
    for (int i = 0; i < 4; ++i)
    {
        items.push_back(pool.Alloc());
    }
    EXPECT_EQ(pool.GetBlockCount(), 1);
    void* pFifth = pool.Alloc();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    // Freeing the only item of the second block returns the block to the heap.
    pool.Free(pFifth);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    EXPECT_EQ(std::set<void*>(items.begin(), items.end()).size(), 4u);
    for (void* p : items)
    {
        pool.Free(p);
    }
    EXPECT_EQ(pool.GetBlockCount(), 0);
}

TEST(SBlockPool, KeptBlocksAreReusedAndOldestBlockPreferred)
{
    SBlockPool pool;
    pool.Init(16, 2, true, 0);
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    void* c = pool.Alloc(); // second block becomes current
    pool.Free(a);           // block 1 has room again and is older: next allocation comes from it
    EXPECT_EQ(pool.Alloc(), a);
    pool.Free(c);
    EXPECT_EQ(pool.GetBlockCount(), 2); // empty blocks are kept
    pool.Free(b);
    pool.FreeAll();
    EXPECT_EQ(pool.GetBlockCount(), 0);
}

TEST(SBlockPool, ItemsAreAlignedAndWritable)
{
    struct Item
    {
        double d;
        int64_t n;
        char text[13];
    };
    SBlockPool pool;
    pool.Init(sizeof(Item), 8, false, 0);
    std::vector<Item*> items;
    for (int i = 0; i < 20; ++i)
    {
        Item* p = pool.New<Item>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(Item), 0u);
        p->n = i;
        items.push_back(p);
    }
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(items[size_t(i)]->n, i);
    }
    for (Item* p : items)
    {
        pool.Delete(p);
    }
    EXPECT_EQ(pool.GetBlockCount(), 0);
}
