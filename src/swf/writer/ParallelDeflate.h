#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>

// A zlib stream (RFC 1950) of a large block of bytes, deflated in pieces on all cores. Each piece of
// kBlockSize bytes is a raw deflate stream primed with the 32 KiB before it as its dictionary and closed
// by a sync flush (an empty stored block, so the next piece starts on a byte boundary); the last one is
// finished normally. Any inflater reads the pieces back to back as one stream, and matches reach back
// into the previous piece as they would in a single pass, so the output is a few bytes per piece
// larger than one deflate call would give. The pieces do not depend on the number of threads: the
// bytes are the same on every machine. Input no longer than one piece goes through compress2 itself.
class CParallelDeflate
{
public:
    static constexpr size_t kBlockSize = 32768;
    static constexpr size_t kWindowSize = 32768;

    // Appends the zlib stream of n bytes at p, compressed at nLevel (1 to 9), to out. nThreads 0 means
    // one per core this process may run on. False on a zlib failure; out is then as it was.
    static bool Compress(const uint8_t* p, size_t n, int nLevel, QByteArray& out, int nThreads = 0);

    // The cores this process may run on (its affinity mask), at least 1.
    static int GetAvailableCores();
};
