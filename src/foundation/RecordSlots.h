#pragma once

#include <cstddef>
#include <cstdint>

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
            // A slot a few places further down the list is asked for early, whole, so that the
            // requests of the size do not wait for memory: a read movie takes freed slots by the
            // million, and an effect's constructor writes all of its lines.
            const auto nAhead = reinterpret_cast<uintptr_t>(nClass != 0 ? p->pAhead : p->pNext);
            const size_t nSlot = (nClass + 1) * kGranule;
            for (size_t n = 0; nAhead != 0 && n < nSlot; n += kCacheLine)
            {
                __builtin_prefetch(reinterpret_cast<const void*>(nAhead + n), 1);
            }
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
        if (nClass != 0)
        {
            uint8_t& nRecent = m_aRecentPos[nClass];
            pSlot->pAhead = m_aRecent[nClass][nRecent];
            m_aRecent[nClass][nRecent] = pSlot;
            nRecent = uint8_t((nRecent + 1) % kAhead);
        }
    }

private:
    // A free slot of 16 bytes or more also holds the slot given back kAhead frees before it: while
    // the frees came in a row, the one kAhead places further down the list. Only prefetched, never
    // read: the list may have changed since.
    struct SFreeSlot
    {
        SFreeSlot* pNext;
        SFreeSlot* pAhead;
    };
    static constexpr size_t kAhead = 16;
    static constexpr size_t kCacheLine = 64;
    static constexpr size_t kGranule = 8; // slots are aligned to it, which every record needs at most
    static constexpr size_t kClassCount = kMaxSlot / kGranule;
    static size_t ClassOf(size_t nBytes) { return (nBytes + kGranule - 1) / kGranule - 1; }
    void* Carve(size_t nSlot);

    SFreeSlot* m_aFree[kClassCount] = {};
    // The last kAhead slots given back, by size class, and where the next goes.
    SFreeSlot* m_aRecent[kClassCount][kAhead] = {};
    uint8_t m_aRecentPos[kClassCount] = {};
    char* m_pCursor = nullptr;
    char* m_pEnd = nullptr;
};
} // namespace recordpool
