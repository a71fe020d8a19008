#pragma once

#include <functional>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "swf/writer/Swf.h"

namespace swftest
{
// The document record of an object, stored with its own Serialize (no class header).
inline bztest::Bytes Store(CObject& ob)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ob.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}

inline void Load(CObject& ob, const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ob.Serialize(ar);
}

// The bytes of the writer's current segment, a partial bit byte completed.
inline bztest::Bytes Written(CSwf& swf)
{
    swf.FlushBits();
    const CSwfBuffer* pBuf = swf.GetCurrentBuffer();
    const uint8_t* p = pBuf->GetDataOrNull();
    return p ? bztest::Bytes(p, p + pBuf->GetLength()) : bztest::Bytes();
}

// The bytes of the current segment from an offset on.
inline bztest::Bytes WrittenFrom(CSwf& swf, uint32_t nOffset)
{
    bztest::Bytes all = Written(swf);
    return nOffset < all.size() ? bztest::Bytes(all.begin() + nOffset, all.end()) : bztest::Bytes();
}

// A write into a fresh scratch writer of a SWF version and the bytes it must produce.
struct SWriteCase
{
    const char* name;
    int nVersion;
    std::function<void(CSwf&)> write;
    const char* expected;
};

template <size_t N>
void ExpectWrites(const SWriteCase (&cases)[N])
{
    for (const SWriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSwf swf;
        swf.SetVersion(c.nVersion);
        c.write(swf);
        EXPECT_TRUE(bztest::BytesEqual(bztest::Hex(c.expected), Written(swf)));
    }
}
} // namespace swftest
