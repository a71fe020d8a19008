#include "foundation/RecordPool.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace recordpool
{
namespace
{
// A block is a whole number of large pages, aligned to them, so that the system can back it with large
// pages: a shape read from a movie fills hundreds of megabytes at once, and with small pages each first
// touch of 4 KB costs a fault.
constexpr size_t kLargePage = size_t(2) * 1024 * 1024;
constexpr size_t kBlockBytes = kLargePage * 2;

struct SBlockDeleter
{
    void operator()(char* p) const noexcept { ::operator delete[](p, std::align_val_t(kLargePage)); }
};

// Blocks are shared by all threads and never given back, so a slot may be freed on any thread.
class CBlockStore
{
public:
    char* NewBlock()
    {
        std::unique_ptr<char[], SBlockDeleter> pBlock(
            static_cast<char*>(::operator new[](kBlockBytes, std::align_val_t(kLargePage))));
        char* p = pBlock.get();
#ifdef __linux__
        madvise(p, kBlockBytes, MADV_HUGEPAGE); // a request only: without large pages the block works as well
#endif
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_aBlocks.push_back(std::move(pBlock));
        return p;
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char[], SBlockDeleter>> m_aBlocks;
};

CBlockStore& Blocks()
{
    // Made on first use and never destroyed: records may be freed by static destructors.
    static auto* s_pStore = new CBlockStore;
    return *s_pStore;
}
} // namespace

#ifndef BZ_ADDRESS_SANITIZER
constinit thread_local CSlotLists t_lists __attribute__((tls_model("initial-exec")));
#endif

void* CSlotLists::Carve(size_t nSlot)
{
    if (size_t(m_pEnd - m_pCursor) < nSlot)
    {
        // The rest of the old block, too small for this slot, goes to the list of its own size.
        if (const size_t nRest = std::min(size_t(m_pEnd - m_pCursor), kMaxSlot); nRest >= kGranule)
        {
            auto* pSlot = reinterpret_cast<SFreeSlot*>(m_pCursor);
            pSlot->pNext = m_aFree[nRest / kGranule - 1];
            if (nRest >= sizeof(SFreeSlot))
            {
                pSlot->pAhead = nullptr;
            }
            m_aFree[nRest / kGranule - 1] = pSlot;
        }
        m_pCursor = Blocks().NewBlock();
        m_pEnd = m_pCursor + kBlockBytes;
    }
    void* p = m_pCursor;
    m_pCursor += nSlot;
    return p;
}

#ifdef BZ_ADDRESS_SANITIZER
void* Allocate(size_t nBytes)
{
    return ::operator new(nBytes);
}

void Free(void* p, size_t /*nBytes*/) noexcept
{
    ::operator delete(p);
}
#endif
} // namespace recordpool
