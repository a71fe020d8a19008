#pragma once

#include <cstdint>

class CArchive;

// Identity stamp of a movie node or media core: a serial unique within the running process and a
// revision that the owner bumps when its content changes, so one comparison tells whether two stamps
// denote the same object in the same state. Serials are not stable across runs.
class UObjectId
{
public:
    explicit UObjectId(bool bIsNull = false);
    UObjectId(const UObjectId&) = default;
    UObjectId& operator=(const UObjectId&) = default;

    // A fresh serial, revision 0, not null.
    void Renew();
    void CopyFrom(const UObjectId& other);
    // Null pointer: true for a null stamp. Two null stamps are equal; otherwise serial and revision.
    bool IsEqual(const UObjectId* pOther) const;
    bool IsEqual(const UObjectId& other) const { return IsEqual(&other); }

    // Written into the record of its owner; no schema byte of its own.
    void Serialize(CArchive& ar);

    uint64_t GetSerial() const { return m_nSerial; }
    int32_t GetRevision() const { return m_nRevision; }
    void SetRevision(int32_t nRevision) { m_nRevision = nRevision; }
    void BumpRevision() { ++m_nRevision; }
    bool IsNull() const { return m_bIsNull != 0; }

    // The process-wide serial counter: the value the next stamp takes (tests set it to reach a carry).
    static uint64_t PeekNextSerial();
    static void SetNextSerial(uint64_t nSerial);

    static constexpr int32_t kRecordVersion = 2;

private:
    uint64_t m_nSerial;
    int32_t m_nRevision = 0;
    int32_t m_bIsNull; // stored as a 32-bit value in the record
};
