#pragma once

// Records as the tests build them: an effect stored by our own writer, read back, and old layouts
// written field by field as the archive writes them (LONGs and doubles little-endian).
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Archive.h"

template <typename T>
std::vector<uint8_t> Stored(T& effect)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        effect.Serialize(ar);
    }
    return file.GetBytes();
}

template <typename T>
void Load(T& effect, const std::vector<uint8_t>& bytes)
{
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    effect.Serialize(ar);
}

// Bytes of an old record built field by field.
struct COldRecord
{
    std::vector<uint8_t> bytes;
    COldRecord& Long(int32_t n)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(uint8_t(uint32_t(n) >> (8 * i)));
        }
        return *this;
    }
    COldRecord& Longs(std::initializer_list<int32_t> a)
    {
        for (int32_t n : a)
        {
            Long(n);
        }
        return *this;
    }
    COldRecord& Double(double d)
    {
        uint64_t u = 0;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
        {
            bytes.push_back(uint8_t(u >> (8 * i)));
        }
        return *this;
    }
    COldRecord& Doubles(std::initializer_list<double> a)
    {
        for (double d : a)
        {
            Double(d);
        }
        return *this;
    }
    COldRecord& Byte(uint8_t n)
    {
        bytes.push_back(n);
        return *this;
    }
    COldRecord& Bytes(const std::vector<uint8_t>& a)
    {
        bytes.insert(bytes.end(), a.begin(), a.end());
        return *this;
    }
};
