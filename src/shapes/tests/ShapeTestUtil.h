#pragma once

#include <cstdlib>

namespace bztest_shapes
{
// Randomised tests run a short round by default; BZ_FULL_RANDOM=1 runs the long one.
inline bool QuickMode()
{
    const char* p = std::getenv("BZ_FULL_RANDOM");
    return !(p && *p == '1');
}
} // namespace bztest_shapes
