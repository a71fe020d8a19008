#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "foundation/Sha1.h"

class CArchive;
struct CPasswordRecord;

// The password that guards a protected object or component, as movies keep it: a no-password flag
// and the SHA-1 digest of the password text (after every "," became "_", taken as UTF-16LE units).
// 21 bytes, which is also its form in an array record. A default one is empty.
class CPassword
{
public:
    using Digest = std::array<uint8_t, 20>;

    CPassword();
    // The record of a text; an empty text gives an empty record.
    explicit CPassword(const QString& strText);
    static CPassword FromDigest(const Digest& digest);
    static CPassword FromRecord(const CPasswordRecord& record);

    bool IsEmpty() const { return m_bytes[0] != 0; }
    // The 20 digest bytes (zeros in an empty record).
    Digest GetDigest() const;
    // The 21 bytes: the flag, then the digest.
    const PasswordDigest& GetBytes() const { return m_bytes; }

    // An empty record equals only an empty one; two others are equal when their digests are.
    bool operator==(const CPassword& other) const;
    // True for an empty record and an empty text; otherwise whether the text's record equals this.
    bool Matches(const QString& strText) const;
    // Nothing to check in an empty record; otherwise Matches.
    bool AcceptsText(const QString& strText) const;

    // The flag byte, then the 20 digest bytes only when not empty.
    void Serialize(CArchive& ar);
    // An array: the element count, then each record's 21 bytes (empty ones included).
    static void SerializeArray(CArchive& ar, std::vector<CPassword>& aPasswords);

private:
    PasswordDigest m_bytes;
};
