#pragma once

#include <cstddef>

// Storage for syntax tree nodes. A 100,000-line script makes about a million small nodes and frees
// them all at once when its tree goes; the general heap spent most of a parse allocating them and
// most of a release merging its freed chunks. Here each size (in 16-byte steps) has a free list
// carved from 2 MB blocks, so taking and giving back a node are a few instructions. Blocks are kept
// for the next tree, never returned. Like the handle table that owns the nodes, the pool serves the
// interface thread only.
//
// Under AddressSanitizer the pool passes every request to the general heap, so that use of a freed
// node is still caught there.
class CScriptNodePool
{
public:
    static void* Allocate(std::size_t nBytes);
    static void Free(void* pMemory, std::size_t nBytes);
};
