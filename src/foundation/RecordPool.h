#pragma once

#include <cstddef>
#include <new>

#include "foundation/AddressSanitizer.h"
#include "foundation/RecordSlots.h"

// Small-object storage for outline records and their layers, and for the effects of placed objects. A shape
// read from a movie brings hundreds of thousands of records (an imported movie as many effects); taken one
// by one from the general heap, and given back when the movie closes, they leave it so fragmented that later
// allocations crawl. The pool carves fixed-size slots out of large blocks
// and keeps freed slots in per-thread lists by size, so records cost a pointer bump or a list pop and the
// general heap never sees them.
//
// Slots come in steps of 8 bytes and are aligned to 8, enough for the records (pointers and doubles).
// Blocks are kept for the life of the program and reused by the next shapes. Builds with the address
// sanitizer use the general heap, so that use after free is still caught there.
namespace recordpool
{
#ifdef BZ_ADDRESS_SANITIZER
void* Allocate(size_t nBytes);
void Free(void* p, size_t nBytes) noexcept;
#else
// The calling thread's lists. The library is loaded with the program, so its thread storage can sit at a
// fixed offset: without the model each record's allocation asks the loader where the lists are.
extern constinit thread_local CSlotLists t_lists __attribute__((tls_model("initial-exec")));

inline void* Allocate(size_t nBytes)
{
    return t_lists.Allocate(nBytes);
}
inline void Free(void* p, size_t nBytes) noexcept
{
    t_lists.Free(p, nBytes);
}
#endif
} // namespace recordpool
