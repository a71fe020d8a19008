#pragma once

#include <functional>

#include "TestSupport.h"
#include "foundation/Archive.h"
#include "model/BrivoObj.h"

namespace stmttest
{
using bztest::Bytes;

inline QString S(const char* psz)
{
    return QString::fromUtf8(psz);
}

// The record of one object, stored with its own Serialize (no class header).
inline Bytes Store(CBrivoObj& object)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}

inline void Load(CBrivoObj& object, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// A record as an older build wrote it: the plain node record, then what pfnFields writes (the
// record versions and fields of that build).
inline Bytes OlderRecord(const std::function<void(CArchive&)>& pfnFields)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CBrivoObj node;
    node.Serialize(ar);
    pfnFields(ar);
    ar.Close();
    return file.GetBytes();
}
// The statement record as the current build writes it for a statement without a target or
// positions, then the block base's version byte when bBlock: what every kind's own fields follow.
inline void WriteStatementBase(CArchive& ar, bool bBlock)
{
    ar << uint8_t(5) << QString();
    for (int i = 0; i < 6; ++i)
    {
        ar << int32_t(-1);
    }
    if (bBlock)
    {
        ar << uint8_t(1);
    }
}
} // namespace stmttest
