#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QString>

// SHA-1 message digest (FIPS 180-1), used to keep passwords as digests rather than as text.
struct SSha1Context
{
    uint32_t m_aState[5];
    uint32_t m_aCount[2]; // message length in bits, low word first
    uint8_t m_aBuffer[64];
};

void Sha1Init(SSha1Context& context);
void Sha1Update(SSha1Context& context, const uint8_t* pData, size_t nCount);
// Pads, writes the 20-byte digest and clears the context.
void Sha1Final(uint8_t* pDigest, SSha1Context& context);
void Sha1Digest(const uint8_t* pData, size_t nCount, uint8_t* pDigest);

// The stored form of a password: byte 0 is 1 for the empty password (the rest is zero), else 0 and
// the SHA-1 of the password's UTF-16 little-endian code units, with every "," replaced by "_" first.
using PasswordDigest = std::array<uint8_t, 21>;
PasswordDigest ComputePasswordDigest(const QString& strPassword);
