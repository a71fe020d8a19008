#pragma once

#include <cstddef>
#include <cstdint>

// Asks for the cache lines of nBytes from p ahead of their use: only a request, nothing is read, so
// it may be given any address. A walk over many objects made long before asks for the next few
// objects' memory while it works on one, and so waits for several misses at once rather than for
// each in turn.
inline void PrefetchLines(const void* p, size_t nBytes)
{
    constexpr uintptr_t kCacheLine = 64;
    const auto nStart = reinterpret_cast<uintptr_t>(p) & ~(kCacheLine - 1);
    const auto nEnd = reinterpret_cast<uintptr_t>(p) + nBytes;
    for (uintptr_t n = nStart; n < nEnd; n += kCacheLine)
    {
        __builtin_prefetch(reinterpret_cast<const void*>(n));
    }
}

template <typename T>
void PrefetchObject(const T& value)
{
    PrefetchLines(&value, sizeof(T));
}
