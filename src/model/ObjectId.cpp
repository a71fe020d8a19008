#include "model/ObjectId.h"

#include <atomic>

#include "foundation/Archive.h"
#include "model/ObjectIdSerials.h"

namespace
{
// Atomic so that media cores made on decoder threads never share a serial with a node.
std::atomic<uint64_t> s_nNextSerial{0};

uint64_t TakeSerial()
{
    return s_nNextSerial.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

UObjectId::UObjectId(bool bIsNull)
    : m_nSerial(TakeSerial())
    , m_bIsNull(bIsNull ? 1 : 0)
{
}

void UObjectId::Renew()
{
    m_nSerial = TakeSerial();
    m_nRevision = 0;
    m_bIsNull = 0;
}

void UObjectId::CopyFrom(const UObjectId& other)
{
    m_nSerial = other.m_nSerial;
    m_nRevision = other.m_nRevision;
    m_bIsNull = other.m_bIsNull != 0 ? 1 : 0;
}

bool UObjectId::IsEqual(const UObjectId* pOther) const
{
    if (!pOther)
    {
        return IsNull();
    }
    if (IsNull() || pOther->IsNull())
    {
        return IsNull() && pOther->IsNull();
    }
    return m_nSerial == pOther->m_nSerial && m_nRevision == pOther->m_nRevision;
}

void UObjectId::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kRecordVersion << m_bIsNull << static_cast<uint32_t>(m_nSerial)
           << static_cast<uint32_t>(m_nSerial >> 32) << m_nRevision;
        return;
    }
    int32_t nVersion = 0;
    ar >> nVersion >> m_bIsNull;
    if (nVersion >= 2)
    {
        uint32_t nLow = 0;
        uint32_t nHigh = 0;
        ar >> nLow >> nHigh;
        m_nSerial = (static_cast<uint64_t>(nHigh) << 32) | nLow;
    }
    else
    {
        // Older stamps carry a 32-bit value and 8 bytes in place of the serial. Serials only mean
        // something within one run, so they are skipped and the stamp keeps the serial it was made with.
        int32_t nDiscard = 0;
        uint64_t nDiscard64 = 0;
        ar >> nDiscard >> nDiscard64;
    }
    ar >> m_nRevision;
}

uint64_t UObjectId::PeekNextSerial()
{
    return s_nNextSerial.load(std::memory_order_relaxed);
}

void UObjectId::SetNextSerial(uint64_t nSerial)
{
    s_nNextSerial.store(nSerial, std::memory_order_relaxed);
}

void objectidserials::Skip(uint64_t nCount)
{
    s_nNextSerial.fetch_add(nCount, std::memory_order_relaxed);
}
