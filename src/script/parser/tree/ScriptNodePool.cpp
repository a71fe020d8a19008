#include "ScriptNodePool.h"

#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif
#else
constexpr bool kUsePool = true;
#endif

constexpr std::size_t kGrain = 16;    // bytes; every size class is a multiple
constexpr std::size_t kLargest = 512; // bytes; larger nodes go to the general heap
// One huge page: a large tree fills tens of megabytes at once, and on the virtual machines we run on,
// faulting that in 4 KB pages cost a third of a first parse.
constexpr std::size_t kBlockBytes = 2 * 1024 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

// A free slot holds the link to the next free slot of its size.
struct SFreeSlot
{
    SFreeSlot* m_pNext;
};

struct SPool
{
    SFreeSlot* m_apFree[kClasses] = {};
    char* m_pBlockNext = nullptr; // unused rest of the newest block
    char* m_pBlockEnd = nullptr;
    std::vector<void*> m_apBlocks; // every block, kept for the life of the process
};

// Never destroyed: trees held by process-wide objects are freed during exit.
SPool& Pool()
{
    static SPool* s_pPool = new SPool;
    return *s_pPool;
}

std::size_t ClassOf(std::size_t nBytes)
{
    return (nBytes + kGrain - 1) / kGrain - 1;
}
} // namespace

void* CScriptNodePool::Allocate(std::size_t nBytes)
{
    if (!kUsePool || nBytes == 0 || nBytes > kLargest)
    {
        return ::operator new(nBytes);
    }
    SPool& pool = Pool();
    const std::size_t nClass = ClassOf(nBytes);
    if (SFreeSlot* pSlot = pool.m_apFree[nClass])
    {
        pool.m_apFree[nClass] = pSlot->m_pNext;
        return pSlot;
    }
    const std::size_t nSlotBytes = (nClass + 1) * kGrain;
    if (static_cast<std::size_t>(pool.m_pBlockEnd - pool.m_pBlockNext) < nSlotBytes)
    {
        // The few bytes left at the end of the old block are given up.
        char* pBlock = static_cast<char*>(std::aligned_alloc(kBlockBytes, kBlockBytes));
        if (pBlock == nullptr)
        {
            throw std::bad_alloc();
        }
        madvise(pBlock, kBlockBytes, MADV_HUGEPAGE); // a hint; without it the block is still sound
        pool.m_apBlocks.push_back(pBlock);
        pool.m_pBlockNext = pBlock;
        pool.m_pBlockEnd = pBlock + kBlockBytes;
    }
    void* pMemory = pool.m_pBlockNext;
    pool.m_pBlockNext += nSlotBytes;
    return pMemory;
}

void CScriptNodePool::Free(void* pMemory, std::size_t nBytes)
{
    if (pMemory == nullptr)
    {
        return;
    }
    if (!kUsePool || nBytes == 0 || nBytes > kLargest)
    {
        ::operator delete(pMemory);
        return;
    }
    SPool& pool = Pool();
    const std::size_t nClass = ClassOf(nBytes);
    SFreeSlot* pSlot = static_cast<SFreeSlot*>(pMemory);
    pSlot->m_pNext = pool.m_apFree[nClass];
    pool.m_apFree[nClass] = pSlot;
}
