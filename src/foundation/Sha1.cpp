#include "foundation/Sha1.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
uint32_t Rotl(uint32_t v, int n)
{
    return (v << n) | (v >> (32 - n));
}

// Compresses one 64-byte block. The message schedule lives on the stack, so digests may run on any
// thread.
void Sha1Transform(uint32_t* pState, const uint8_t* pBlock)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
    {
        w[i] = (uint32_t(pBlock[4 * i]) << 24) | (uint32_t(pBlock[4 * i + 1]) << 16) |
               (uint32_t(pBlock[4 * i + 2]) << 8) | pBlock[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i)
    {
        w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    uint32_t a = pState[0];
    uint32_t b = pState[1];
    uint32_t c = pState[2];
    uint32_t d = pState[3];
    uint32_t e = pState[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f;
        uint32_t k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    pState[0] += a;
    pState[1] += b;
    pState[2] += c;
    pState[3] += d;
    pState[4] += e;
    std::memset(w, 0, sizeof(w));
}
} // namespace

void Sha1Init(SSha1Context& context)
{
    static const uint32_t kInitial[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::memcpy(context.m_aState, kInitial, sizeof(kInitial));
    context.m_aCount[0] = context.m_aCount[1] = 0;
    std::memset(context.m_aBuffer, 0, sizeof(context.m_aBuffer));
}

void Sha1Update(SSha1Context& context, const uint8_t* pData, size_t nCount)
{
    size_t nUsed = (context.m_aCount[0] >> 3) & 63;
    const uint64_t nBits = (uint64_t(context.m_aCount[1]) << 32 | context.m_aCount[0]) + uint64_t(nCount) * 8;
    context.m_aCount[0] = static_cast<uint32_t>(nBits);
    context.m_aCount[1] = static_cast<uint32_t>(nBits >> 32);
    while (nCount > 0)
    {
        const size_t nTake = std::min(nCount, 64 - nUsed);
        std::memcpy(context.m_aBuffer + nUsed, pData, nTake);
        nUsed += nTake;
        pData += nTake;
        nCount -= nTake;
        if (nUsed == 64)
        {
            Sha1Transform(context.m_aState, context.m_aBuffer);
            nUsed = 0;
        }
    }
}

void Sha1Final(uint8_t* pDigest, SSha1Context& context)
{
    uint8_t aLength[8];
    for (int i = 0; i < 8; ++i)
    {
        // Big-endian bit length: high word first.
        const uint32_t nWord = context.m_aCount[i < 4 ? 1 : 0];
        aLength[i] = static_cast<uint8_t>(nWord >> ((3 - (i & 3)) * 8));
    }
    const uint8_t kPad = 0x80;
    Sha1Update(context, &kPad, 1);
    const uint8_t kZero = 0;
    while (((context.m_aCount[0] >> 3) & 63) != 56)
    {
        Sha1Update(context, &kZero, 1);
    }
    Sha1Update(context, aLength, 8);
    for (int i = 0; i < 20; ++i)
    {
        pDigest[i] = static_cast<uint8_t>(context.m_aState[i / 4] >> ((3 - (i & 3)) * 8));
    }
    std::memset(&context, 0, sizeof(context));
    std::memset(aLength, 0, sizeof(aLength));
}

void Sha1Digest(const uint8_t* pData, size_t nCount, uint8_t* pDigest)
{
    SSha1Context context;
    Sha1Init(context);
    Sha1Update(context, pData, nCount);
    Sha1Final(pDigest, context);
}

PasswordDigest ComputePasswordDigest(const QString& strPassword)
{
    PasswordDigest digest{};
    if (strPassword.isEmpty())
    {
        digest[0] = 1;
        return digest;
    }
    QString str = strPassword;
    str.replace(u',', u'_');
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(str.size()) * 2);
    for (QChar c : str)
    {
        bytes.push_back(static_cast<uint8_t>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c.unicode() >> 8));
    }
    Sha1Digest(bytes.data(), bytes.size(), digest.data() + 1);
    return digest;
}
