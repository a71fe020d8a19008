#pragma once

#include <array>
#include <cstdint>

#include <QString>

class CArchive;

// The password that guards one protection of a symbol: a no-password byte (1 when none is set)
// and the 20-byte SHA-1 digest of the password text, plus a cached answer to whether the user has
// entered it, valid for one generation of the password list.
struct CPasswordRecord
{
    uint8_t m_nNoPassword = 1;
    std::array<uint8_t, 20> m_aDigest{};
    mutable bool m_bKnown = false;      // cached answer of IsUnlocked
    mutable int m_nKnownGeneration = 0; // list generation the answer holds for

    bool HasPassword() const { return m_nNoPassword == 0; }
    // The digest of a text: SHA-1 of its UTF-16LE bytes after every "," became "_". An empty text
    // clears the password.
    void SetFromText(const QString& strText);
    void Clear();
    // Digest comparison: without a password both must have none; otherwise the 20 bytes decide.
    bool DigestEquals(const CPasswordRecord& other) const;
    // Copies the first byte and, when a password is set, the 20 bytes.
    void CopyDigest(const CPasswordRecord& other);
    bool operator==(const CPasswordRecord& o) const
    {
        return DigestEquals(o) && m_bKnown == o.m_bKnown && m_nKnownGeneration == o.m_nKnownGeneration;
    }
    // The record form: the no-password byte, then the digest only when a password is set.
    void Store(CArchive& ar) const;
    void Load(CArchive& ar);
    // Whether the user has entered this password, cached until the password list changes.
    bool IsUnlocked() const;
};

// The passwords the user has entered (the application's password list). Entering or forgetting one
// changes the generation, so every cached answer is checked again.
class IPasswordList
{
public:
    virtual ~IPasswordList() = default;
    virtual bool Contains(const std::array<uint8_t, 20>& aDigest) const = 0;
    virtual int GetGeneration() const = 0;
};
// Installs the list (null: an empty one); answers the previous one.
IPasswordList* SetPasswordList(IPasswordList* pList);
IPasswordList& PasswordList();
