#pragma once

// Helpers for the foundation's tests: records run through a memory archive in either direction, and
// point comparisons that print both points.

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/DoublePoint.h"
#include "foundation/LoadFailObjs.h"

namespace bztest
{
// The bytes of one record written by fn into a storing archive.
template <typename Fn>
Bytes StoreWith(Fn&& fn)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return file.Detach();
}

// Reads bytes through fn in a loading archive; fails the test when bytes are left over. A failed
// load is cleaned up as the document loader does it, then the exception goes on to the test.
template <typename Fn>
void LoadWith(const Bytes& bytes, Fn&& fn)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try
    {
        fn(ar);
    }
    catch (...)
    {
        DeleteFailedLoadObjects(0);
        throw;
    }
    EXPECT_EQ(0u, ar.GetRemaining()) << "record left bytes unread";
}

template <typename T>
Bytes StoreRecord(T& value)
{
    return StoreWith([&](CArchive& ar) { value.Serialize(ar); });
}

template <typename T>
void LoadRecord(const Bytes& bytes, T& value)
{
    LoadWith(bytes, [&](CArchive& ar) { value.Serialize(ar); });
}

// Little-endian bytes of a double, for hand-built fixtures.
inline Bytes DoubleBytes(double d)
{
    Bytes b(sizeof(double));
    std::memcpy(b.data(), &d, sizeof(double));
    return b;
}

inline ::testing::AssertionResult Near(const CDoublePoint& expected, const CDoublePoint& actual,
                                       double tol = 1e-9)
{
    if (expected.IsNear(actual, tol))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << "), got ("
                                         << actual.x << ", " << actual.y << ")";
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
    {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}
} // namespace bztest
