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
