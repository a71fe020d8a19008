#pragma once

#include <type_traits>

#include "foundation/Archive.h"

// The next value of an arithmetic type, for record readers that store it into a field of another
// type (an int flag into a bool, a byte into an int).
template <typename T>
requires std::is_arithmetic_v<T> T ReadValue(CArchive& ar)
{
    T value{};
    ar >> value;
    return value;
}

// A flag stored as one byte: 1 for true, 0 for false; any other byte reads as true.
inline bool ReadFlagByte(CArchive& ar)
{
    return ReadValue<uint8_t>(ar) != 0;
}

inline uint8_t FlagByte(bool b)
{
    return b ? 1 : 0;
}
