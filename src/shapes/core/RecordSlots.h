#pragma once

#include <cstddef>

namespace recordpool
{
// Largest slot the pool serves; larger requests go to the general heap.
constexpr size_t kMaxSlot = 1024;

// The free slots of one thread by size class and the unused end of its current block. The pool keeps
// one per thread (none under the address sanitizer, where records come from the general heap). Taking
// and giving back a slot are made in line: a read movie makes millions of records.
class CSlotLists
{
public:
    void* Allocate(size_t nBytes)
    {
        if (nBytes - 1 >= kMaxSlot) // zero wraps round
        {
            return ::operator new(nBytes);
        }
        const size_t nClass = ClassOf(nBytes);
        if (SFreeSlot* p = m_aFree[nClass])
        {
            m_aFree[nClass] = p->pNext;
            // The slot after it is asked for early, so that the next request of the size does not
            // wait for memory: a read movie takes freed slots by the million.
            __builtin_prefetch(p->pNext, 1);
            return p;
        }
        return Carve((nClass + 1) * kGranule);
    }
    void Free(void* p, size_t nBytes) noexcept
    {
        if (!p)
        {
            return;
        }
        if (nBytes - 1 >= kMaxSlot)
        {
            ::operator delete(p);
            return;
        }
        const size_t nClass = ClassOf(nBytes);
        auto* pSlot = static_cast<SFreeSlot*>(p);
        pSlot->pNext = m_aFree[nClass];
        m_aFree[nClass] = pSlot;
    }

private:
    struct SFreeSlot
    {
        SFreeSlot* pNext;
    };
    static constexpr size_t kGranule = 8; // slots are aligned to it, which every record needs at most
    static constexpr size_t kClassCount = kMaxSlot / kGranule;
    static size_t ClassOf(size_t nBytes) { return (nBytes + kGranule - 1) / kGranule - 1; }
    void* Carve(size_t nSlot);

    SFreeSlot* m_aFree[kClassCount] = {};
    char* m_pCursor = nullptr;
    char* m_pEnd = nullptr;
};
} // namespace recordpool
