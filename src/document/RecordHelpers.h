#pragma once

#include <cstdint>

#include "foundation/Archive.h"
#include "foundation/Color.h"

// Small readers and writers of the movie record's item forms.
namespace RecordItems
{
inline int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}

// An int written 0 or 1; any non-zero value reads as true.
inline bool ReadBoolInt(CArchive& ar)
{
    return ReadInt(ar) != 0;
}

inline void WriteBoolInt(CArchive& ar, bool b)
{
    ar << static_cast<int32_t>(b ? 1 : 0);
}

inline double ReadDouble(CArchive& ar)
{
    double d = 0;
    ar >> d;
    return d;
}

inline bool ReadBoolByte(CArchive& ar)
{
    uint8_t n = 0;
    ar >> n;
    return n != 0;
}

// A 32-bit count followed by that many items of at least nMinSize bytes each; refused when they
// cannot fit in what remains.
inline int32_t ReadBoundedCount(CArchive& ar, uint64_t nMinSize)
{
    const int32_t n = ReadInt(ar);
    if (n < 0 || static_cast<uint64_t>(n) * nMinSize > ar.GetRemaining())
    {
        throw CArchiveException(CArchiveException::endOfFile,
                                QStringLiteral("Bad count in the movie record"));
    }
    return n;
}

// Grid and guide colours: red, green and blue as ints; read back opaque.
inline void WriteColorRgb(CArchive& ar, const CColor& clr)
{
    ar << static_cast<int32_t>(clr.m_nRed) << static_cast<int32_t>(clr.m_nGreen)
       << static_cast<int32_t>(clr.m_nBlue);
}

inline CColor ReadColorRgb(CArchive& ar)
{
    const int32_t r = ReadInt(ar);
    const int32_t g = ReadInt(ar);
    const int32_t b = ReadInt(ar);
    return CColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
}
} // namespace RecordItems
