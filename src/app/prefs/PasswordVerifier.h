#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "app/prefs/Password.h"

// What the known-password store keeps of a password instead of its text: a salted, slow hash from
// which the password cannot be read back but by which it is recognised. The hash is
// PBKDF2-HMAC-SHA-256 over the password's 20-byte digest (the key movies keep), with 16 random bytes
// of salt of its own and a stated number of rounds, so a password and the movie key made from it are
// both recognised, and a stolen settings file costs a guesser the full work per guess and per entry.
//
// Text form (settings file, password list files): "pbkdf2-sha256$<rounds>$<salt>$<hash>", the salt
// and the 32-byte hash in base64.
class CPasswordVerifier
{
public:
    static constexpr size_t kSaltSize = 16;
    static constexpr size_t kHashSize = 32;
    // The rounds of new verifiers: about 0.1 s on the machines the program runs on.
    static constexpr uint32_t kDefaultRounds = 100000;
    // A text asking for more is refused: a hostile file must not make the program work for minutes.
    static constexpr uint32_t kMaxRounds = 2000000;

    CPasswordVerifier() = default;
    // A new verifier of a non-empty record, with fresh random salt and the current round count.
    static CPasswordVerifier Make(const CPassword& password);
    // The verifier of a text form, or nothing when the text is not one (unknown scheme, bad base64,
    // wrong sizes, rounds out of 1..kMaxRounds).
    static std::optional<CPasswordVerifier> Parse(const QString& strText);
    QString ToText() const;

    bool IsValid() const { return m_nRounds > 0; }
    uint32_t GetRounds() const { return m_nRounds; }
    // Whether the record is the one this verifier was made from (the full derivation; constant time
    // in the comparison). An empty record never is.
    bool Verify(const CPassword& password) const;
    bool operator==(const CPasswordVerifier& other) const;

    // The round count of new verifiers; tests that make many lower it (at least 1). Answers the old one.
    static uint32_t SetRoundsForNewVerifiers(uint32_t nRounds);

private:
    std::array<uint8_t, kHashSize> Derive(const CPassword& password) const;

    uint32_t m_nRounds = 0;
    std::array<uint8_t, kSaltSize> m_salt{};
    std::array<uint8_t, kHashSize> m_hash{};
};
