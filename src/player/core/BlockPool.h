#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-size item pool for the player's many small, short-lived records (display objects, edge records,
// paints, characters). Items come from blocks of N; each block keeps its own free list and goes back to
// the heap when its last item is freed, unless the pool keeps empty blocks so that the next frame reuses
// them. Allocation prefers the oldest block with room, so long-lived items gather in few blocks.
// Not thread-safe: the player's user-interface thread only.
class SBlockPool
{
public:
    SBlockPool() = default;
    ~SBlockPool();
    SBlockPool(const SBlockPool&) = delete;
    SBlockPool& operator=(const SBlockPool&) = delete;

    void Init(size_t nItemSize, int nItemsPerBlock, bool bKeepEmpty, uint32_t nTag);
    void* Alloc();          // null when the heap is exhausted
    void Free(void* pData); // returns an item to its block
    void FreeAll();         // returns every block to the heap

    // Typed helpers: construct and destroy an item in place.
    template <class T, class... Args>
    T* New(Args&&... args)
    {
        void* p = Alloc();
        return p ? new (p) T(static_cast<Args&&>(args)...) : nullptr;
    }
    template <class T>
    void Delete(T* p)
    {
        if (p)
        {
            p->~T();
            Free(p);
        }
    }

    int GetBlockCount() const; // blocks now allocated
    size_t GetItemStride() const { return m_nStride; }

private:
    struct Block;
    Block* NewBlock();
    void FreeBlock(Block* pBlock);

    size_t m_nStride = 0; // item size rounded up to pointer alignment, plus the item header
    int m_nItemsPerBlock = 0;
    uint32_t m_nTag = 0;
    uint16_t m_nBlockCount = 0; // also the serial number of the next block
    bool m_bKeepEmpty = false;
    Block* m_pFirst = nullptr;
    Block* m_pLast = nullptr;
    Block* m_pCurrent = nullptr;
};
