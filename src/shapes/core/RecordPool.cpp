#include "shapes/core/RecordPool.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/AddressSanitizer.h"
#include "shapes/core/RecordSlots.h"

namespace recordpool
{
namespace
{
constexpr size_t kBlockBytes = size_t(1024) * 1024;

// Blocks are shared by all threads and never given back, so a slot may be freed on any thread.
class CBlockStore
{
public:
    char* NewBlock()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_aBlocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
        return m_aBlocks.back().get();
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char[]>> m_aBlocks;
};

CBlockStore& Blocks()
{
    // Made on first use and never destroyed: records may be freed by static destructors.
    static auto* s_pStore = new CBlockStore;
    return *s_pStore;
}

#ifndef BZ_ADDRESS_SANITIZER
thread_local CSlotLists t_lists;
#endif
} // namespace

void* CSlotLists::Carve(size_t nSlot)
{
    if (size_t(m_pEnd - m_pCursor) < nSlot)
    {
        // The rest of the old block, too small for this slot, goes to the list of its own size.
        if (const size_t nRest = std::min(size_t(m_pEnd - m_pCursor), kMaxSlot); nRest >= kGranule)
        {
            auto* pSlot = reinterpret_cast<SFreeSlot*>(m_pCursor);
            pSlot->pNext = m_aFree[nRest / kGranule - 1];
            m_aFree[nRest / kGranule - 1] = pSlot;
        }
        m_pCursor = Blocks().NewBlock();
        m_pEnd = m_pCursor + kBlockBytes;
    }
    void* p = m_pCursor;
    m_pCursor += nSlot;
    return p;
}

void* CSlotLists::Allocate(size_t nBytes)
{
    if (nBytes == 0 || nBytes > kMaxSlot)
    {
        return ::operator new(nBytes);
    }
    const size_t nClass = ClassOf(nBytes);
    if (SFreeSlot* p = m_aFree[nClass])
    {
        m_aFree[nClass] = p->pNext;
        return p;
    }
    return Carve((nClass + 1) * kGranule);
}

void CSlotLists::Free(void* p, size_t nBytes) noexcept
{
    if (!p)
    {
        return;
    }
    if (nBytes == 0 || nBytes > kMaxSlot)
    {
        ::operator delete(p);
        return;
    }
    const size_t nClass = ClassOf(nBytes);
    auto* pSlot = static_cast<SFreeSlot*>(p);
    pSlot->pNext = m_aFree[nClass];
    m_aFree[nClass] = pSlot;
}

void* Allocate(size_t nBytes)
{
#ifdef BZ_ADDRESS_SANITIZER
    return ::operator new(nBytes);
#else
    return t_lists.Allocate(nBytes);
#endif
}

void Free(void* p, size_t nBytes) noexcept
{
#ifdef BZ_ADDRESS_SANITIZER
    (void)nBytes;
    ::operator delete(p);
#else
    t_lists.Free(p, nBytes);
#endif
}
} // namespace recordpool
