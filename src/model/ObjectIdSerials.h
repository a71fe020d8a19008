#pragma once

#include <cstdint>

// The serial counter behind UObjectId, for a node that no longer makes a member node it once made:
// passing over the serials that member took keeps the serials of everything made after it, which
// media cores save with a movie, as they were.
namespace objectidserials
{
void Skip(uint64_t nCount);
} // namespace objectidserials
