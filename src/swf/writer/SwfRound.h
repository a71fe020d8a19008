#pragma once

#include <cmath>
#include <cstdint>

// A double rounded to a 32-bit integer as the SWF records expect it: floor(x + 0.5), clamped to the
// integer range.
inline int32_t SwfRoundToInt(double d)
{
    const double r = std::floor(d + 0.5);
    if (!(r < 2147483647.0))
    {
        return r != r ? 0 : INT32_MAX;
    }
    if (r <= -2147483648.0)
    {
        return INT32_MIN;
    }
    return int32_t(r);
}
