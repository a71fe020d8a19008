#include "player/core/BlockPool.h"

#include <cstdlib>
#include <new>

// Block layout: this header, then N items; each item starts with a pointer to its block followed by the
// caller's data. A free item keeps the next free item of its block in the first word of its data.
struct SBlockPool::Block
{
    uint32_t nTag;
    SBlockPool* pPool;
    Block* pNext;
    Block* pPrev;
    void* pFreeHead;
    uint16_t nInUse;
    uint16_t nSerial;
};

namespace
{
constexpr size_t kItemHeader = alignof(std::max_align_t);
constexpr size_t kBlockHeader = 64; // room for the block record, keeping items aligned

inline unsigned char* ItemData(unsigned char* pItem)
{
    return pItem + kItemHeader;
}
} // namespace

SBlockPool::~SBlockPool()
{
    FreeAll();
}

void SBlockPool::Init(size_t nItemSize, int nItemsPerBlock, bool bKeepEmpty, uint32_t nTag)
{
    FreeAll();
    // Items are aligned for any type; the spare bytes also hold the free-list link of a free item.
    size_t nData = (nItemSize + kItemHeader - 1) / kItemHeader * kItemHeader;
    if (nData < sizeof(void*))
    {
        nData = kItemHeader;
    }
    m_nStride = nData + kItemHeader;
    m_nItemsPerBlock = nItemsPerBlock > 0 ? nItemsPerBlock : 1;
    m_bKeepEmpty = bKeepEmpty;
    m_nTag = nTag;
    m_nBlockCount = 0;
}

SBlockPool::Block* SBlockPool::NewBlock()
{
    static_assert(sizeof(Block) <= kBlockHeader, "block header too small");
    size_t nBytes = kBlockHeader + m_nStride * size_t(m_nItemsPerBlock);
    void* pMem = std::aligned_alloc(kItemHeader, (nBytes + kItemHeader - 1) / kItemHeader * kItemHeader);
    if (!pMem)
    {
        return nullptr;
    }
    Block* pBlock = new (pMem) Block{m_nTag, this, nullptr, m_pLast, nullptr, 0, m_nBlockCount};
    auto* pItems = static_cast<unsigned char*>(pMem) + kBlockHeader;
    // Chain every item on the free list in address order.
    void* pNextFree = nullptr;
    for (int i = m_nItemsPerBlock - 1; i >= 0; --i)
    {
        unsigned char* pItem = pItems + m_nStride * size_t(i);
        *reinterpret_cast<Block**>(pItem) = pBlock;
        *reinterpret_cast<void**>(ItemData(pItem)) = pNextFree;
        pNextFree = ItemData(pItem);
    }
    pBlock->pFreeHead = pNextFree;
    if (m_pLast)
    {
        m_pLast->pNext = pBlock;
    }
    else
    {
        m_pFirst = pBlock;
    }
    m_pLast = pBlock;
    ++m_nBlockCount;
    return pBlock;
}

void SBlockPool::FreeBlock(Block* pBlock)
{
    if (pBlock->pPrev)
    {
        pBlock->pPrev->pNext = pBlock->pNext;
    }
    else
    {
        m_pFirst = pBlock->pNext;
    }
    if (pBlock->pNext)
    {
        pBlock->pNext->pPrev = pBlock->pPrev;
    }
    else
    {
        m_pLast = pBlock->pPrev;
    }
    if (m_pCurrent == pBlock)
    {
        m_pCurrent = m_pFirst;
    }
    std::free(pBlock);
}

void* SBlockPool::Alloc()
{
    if (m_nStride == 0)
    {
        return nullptr;
    }
    if (!m_pCurrent || !m_pCurrent->pFreeHead)
    {
        m_pCurrent = nullptr;
        for (Block* p = m_pFirst; p; p = p->pNext)
        {
            if (p->pFreeHead)
            {
                m_pCurrent = p;
                break;
            }
        }
        if (!m_pCurrent)
        {
            m_pCurrent = NewBlock();
        }
        if (!m_pCurrent)
        {
            return nullptr;
        }
    }
    void* pData = m_pCurrent->pFreeHead;
    m_pCurrent->pFreeHead = *static_cast<void**>(pData);
    ++m_pCurrent->nInUse;
    return pData;
}

void SBlockPool::Free(void* pData)
{
    if (!pData)
    {
        return;
    }
    Block* pBlock = *reinterpret_cast<Block**>(static_cast<unsigned char*>(pData) - kItemHeader);
    *static_cast<void**>(pData) = pBlock->pFreeHead;
    pBlock->pFreeHead = pData;
    --pBlock->nInUse;
    if (pBlock->nInUse == 0 && !m_bKeepEmpty)
    {
        FreeBlock(pBlock);
        return;
    }
    if (!m_pCurrent || pBlock->nSerial < m_pCurrent->nSerial)
    {
        m_pCurrent = pBlock;
    }
}

void SBlockPool::FreeAll()
{
    Block* p = m_pFirst;
    while (p)
    {
        Block* pNext = p->pNext;
        std::free(p);
        p = pNext;
    }
    m_pFirst = m_pLast = m_pCurrent = nullptr;
}

int SBlockPool::GetBlockCount() const
{
    int n = 0;
    for (Block* p = m_pFirst; p; p = p->pNext)
    {
        ++n;
    }
    return n;
}
