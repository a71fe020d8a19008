#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-256 (FIPS 180-4), HMAC-SHA-256 (RFC 2104) and PBKDF2-HMAC-SHA-256 (RFC 8018). They keep what
// the program must recognise without knowing it, such as the known component passwords, as salted,
// slow hashes.
constexpr size_t kSha256DigestSize = 32;
constexpr size_t kSha256BlockSize = 64;
using Sha256Digest = std::array<uint8_t, kSha256DigestSize>;

struct SSha256Context
{
    uint32_t m_aState[8];
    uint64_t m_nBytes; // message length so far
    uint8_t m_aBuffer[kSha256BlockSize];
};

void Sha256Init(SSha256Context& context);
void Sha256Update(SSha256Context& context, const uint8_t* pData, size_t nCount);
// Pads, answers the digest and clears the context.
Sha256Digest Sha256Final(SSha256Context& context);
Sha256Digest Sha256(const uint8_t* pData, size_t nCount);

Sha256Digest HmacSha256(const uint8_t* pKey, size_t nKeySize, const uint8_t* pData, size_t nCount);

// Fills nOutSize bytes of pOut with the key derived from the password and the salt in nIterations
// rounds (at least 1). The keyed inner and outer states are computed once, so a round costs two
// compressions.
void Pbkdf2HmacSha256(const uint8_t* pPassword, size_t nPasswordSize, const uint8_t* pSalt, size_t nSaltSize,
                      uint32_t nIterations, uint8_t* pOut, size_t nOutSize);
