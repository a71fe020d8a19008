#include "ScriptNodePool.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

#include <sys/mman.h>

#include "foundation/AddressSanitizer.h"

namespace
{
constexpr bool kUseSharedPool = !kAddressSanitizer;

std::size_t ClassOf(std::size_t nBytes)
{
    return (nBytes + CScriptNodePool::kGrain - 1) / CScriptNodePool::kGrain - 1;
}

// Never destroyed: trees held by process-wide objects are freed during exit.
CScriptNodePool& SharedPool()
{
    static CScriptNodePool* s_pPool = new CScriptNodePool;
    return *s_pPool;
}
} // namespace

CScriptNodePool::~CScriptNodePool()
{
    for (void* pBlock : m_apBlocks)
    {
        std::free(pBlock);
    }
}

void* CScriptNodePool::Take(std::size_t nBytes)
{
    if (nBytes == 0 || nBytes > kLargest)
    {
        return ::operator new(nBytes);
    }
    const std::size_t nClass = ClassOf(nBytes);
    if (SFreeSlot* pSlot = m_apFree[nClass])
    {
        m_apFree[nClass] = pSlot->m_pNext;
        ++m_nLive;
        return pSlot;
    }
    const std::size_t nSlotBytes = (nClass + 1) * kGrain;
    if (static_cast<std::size_t>(m_pBlockEnd - m_pBlockNext) < nSlotBytes)
    {
        MoveToNextBlock();
    }
    void* pMemory = m_pBlockNext;
    m_pBlockNext += nSlotBytes;
    ++m_nLive;
    return pMemory;
}

// Out of the way of Take, which runs for every node: a block lasts for many thousands of them.
void CScriptNodePool::MoveToNextBlock()
{
    // The few bytes left at the end of the old block are given up.
    char* pBlock = nullptr;
    if (m_pBlockEnd != nullptr && m_nBlock + 1 < m_apBlocks.size())
    {
        pBlock = static_cast<char*>(m_apBlocks[++m_nBlock]);
    }
    else
    {
        // One huge page a block: a large tree fills tens of megabytes at once, and on the virtual
        // machines we run on, faulting that in 4 KB pages cost a third of a first parse.
        pBlock = static_cast<char*>(std::aligned_alloc(kBlockBytes, kBlockBytes));
        if (pBlock == nullptr)
        {
            throw std::bad_alloc();
        }
        madvise(pBlock, kBlockBytes, MADV_HUGEPAGE); // a hint; without it the block is still sound
        m_apBlocks.push_back(pBlock);
        m_nBlock = m_apBlocks.size() - 1;
    }
    m_pBlockNext = pBlock;
    m_pBlockEnd = pBlock + kBlockBytes;
}

void CScriptNodePool::StartAgain()
{
    std::fill(std::begin(m_apFree), std::end(m_apFree), nullptr);
    m_nBlock = 0;
    m_pBlockNext = static_cast<char*>(m_apBlocks.front());
    m_pBlockEnd = m_pBlockNext + kBlockBytes;
}

void CScriptNodePool::Give(void* pMemory, std::size_t nBytes)
{
    if (pMemory == nullptr)
    {
        return;
    }
    if (nBytes == 0 || nBytes > kLargest)
    {
        ::operator delete(pMemory);
        return;
    }
    if (--m_nLive == 0)
    {
        StartAgain();
        return;
    }
    const std::size_t nClass = ClassOf(nBytes);
    SFreeSlot* pSlot = static_cast<SFreeSlot*>(pMemory);
    pSlot->m_pNext = m_apFree[nClass];
    m_apFree[nClass] = pSlot;
}

void* CScriptNodePool::Allocate(std::size_t nBytes)
{
    return kUseSharedPool ? SharedPool().Take(nBytes) : ::operator new(nBytes);
}

void CScriptNodePool::Free(void* pMemory, std::size_t nBytes)
{
    if (kUseSharedPool)
    {
        SharedPool().Give(pMemory, nBytes);
    }
    else
    {
        ::operator delete(pMemory);
    }
}
