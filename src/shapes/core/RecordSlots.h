#pragma once

#include <cstddef>

#include "shapes/core/RecordPool.h"

namespace recordpool
{
// The free slots of one thread by size class and the unused end of its current block. The pool keeps
// one per thread (none under the address sanitizer, where records come from the general heap).
class CSlotLists
{
public:
    void* Allocate(size_t nBytes);
    void Free(void* p, size_t nBytes) noexcept;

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
