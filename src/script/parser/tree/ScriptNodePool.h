#pragma once

#include <cstddef>
#include <vector>

// Storage for syntax tree nodes. A 100,000-line script makes about a million small nodes and frees
// them all at once when its tree goes; the general heap spent most of a parse allocating them and
// most of a release merging its freed chunks. Here each size (in 16-byte steps) has a free list
// carved from 2 MB blocks, so taking and giving back a node are a few instructions. Blocks are kept
// for the next tree and returned only when the pool itself goes. When the last node is given back,
// the free lists are dropped and carving starts again at the first block: the next tree is then laid
// out in the order it is built, instead of in the scattered order of the old tree's freed slots,
// whose free-list links missed the cache at nearly every take. Like the handle table that owns the
// nodes, the pool serves the interface thread only.
//
// The nodes use one process-wide pool through Allocate and Free. Under AddressSanitizer those pass
// every request to the general heap, so that use of a freed node is still caught there; tests drive a
// pool of their own to check the pool itself in every build.
class CScriptNodePool
{
public:
    static constexpr std::size_t kGrain = 16;    // bytes; every size class is a multiple
    static constexpr std::size_t kLargest = 512; // bytes; larger requests go to the general heap
    static constexpr std::size_t kBlockBytes = 2 * 1024 * 1024;

    CScriptNodePool() = default;
    ~CScriptNodePool();
    CScriptNodePool(const CScriptNodePool&) = delete;
    CScriptNodePool& operator=(const CScriptNodePool&) = delete;

    void* Take(std::size_t nBytes);
    void Give(void* pMemory, std::size_t nBytes); // nBytes as asked of Take
    std::size_t GetBlockCount() const { return m_apBlocks.size(); }
    std::size_t GetLiveCount() const { return m_nLive; }

    // The nodes' pool (the general heap under AddressSanitizer).
    static void* Allocate(std::size_t nBytes);
    static void Free(void* pMemory, std::size_t nBytes);

private:
    static constexpr std::size_t kClasses = kLargest / kGrain;

    // A free slot holds the link to the next free slot of its size.
    struct SFreeSlot
    {
        SFreeSlot* m_pNext;
    };

    void StartAgain();
    [[gnu::noinline]] void MoveToNextBlock();

    SFreeSlot* m_apFree[kClasses] = {};
    char* m_pBlockNext = nullptr; // unused rest of the block being carved
    char* m_pBlockEnd = nullptr;
    std::size_t m_nBlock = 0; // index of the block being carved
    std::size_t m_nLive = 0;  // pooled slots taken and not yet given back
    std::vector<void*> m_apBlocks;
};
