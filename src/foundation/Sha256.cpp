#include "foundation/Sha256.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

constexpr uint32_t kInitialState[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                       0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5c;

uint32_t Rotr(uint32_t v, int n)
{
    return (v >> n) | (v << (32 - n));
}

uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void WriteBE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Compresses one 64-byte block into the state. The schedule lives on the stack, so hashes may run
// on any thread.
void Sha256Transform(uint32_t* pState, const uint8_t* pBlock)
{
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
    {
        w[i] = ReadBE32(pBlock + 4 * i);
    }
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = pState[0], b = pState[1], c = pState[2], d = pState[3];
    uint32_t e = pState[4], f = pState[5], g = pState[6], h = pState[7];
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    pState[0] += a;
    pState[1] += b;
    pState[2] += c;
    pState[3] += d;
    pState[4] += e;
    pState[5] += f;
    pState[6] += g;
    pState[7] += h;
}

void StateToDigest(const uint32_t* pState, uint8_t* pOut)
{
    for (int i = 0; i < 8; ++i)
    {
        WriteBE32(pOut + 4 * i, pState[i]);
    }
}

// The states after the key block XOR the inner and the outer pad; a key longer than a block is
// hashed first, as HMAC requires.
void KeyedStates(const uint8_t* pKey, size_t nKeySize, uint32_t* pInner, uint32_t* pOuter)
{
    uint8_t aKey[kSha256BlockSize] = {};
    if (nKeySize > kSha256BlockSize)
    {
        const Sha256Digest hashed = Sha256(pKey, nKeySize);
        std::memcpy(aKey, hashed.data(), hashed.size());
    }
    else if (nKeySize > 0)
    {
        std::memcpy(aKey, pKey, nKeySize);
    }
    uint8_t aBlock[kSha256BlockSize];
    for (size_t i = 0; i < kSha256BlockSize; ++i)
    {
        aBlock[i] = aKey[i] ^ kInnerPad;
    }
    std::memcpy(pInner, kInitialState, sizeof(kInitialState));
    Sha256Transform(pInner, aBlock);
    for (size_t i = 0; i < kSha256BlockSize; ++i)
    {
        aBlock[i] = aKey[i] ^ kOuterPad;
    }
    std::memcpy(pOuter, kInitialState, sizeof(kInitialState));
    Sha256Transform(pOuter, aBlock);
    std::memset(aKey, 0, sizeof(aKey));
    std::memset(aBlock, 0, sizeof(aBlock));
}

// A context that continues from a keyed state with one block already counted.
SSha256Context ContextFrom(const uint32_t* pState)
{
    SSha256Context context;
    std::memcpy(context.m_aState, pState, sizeof(context.m_aState));
    context.m_nBytes = kSha256BlockSize;
    std::memset(context.m_aBuffer, 0, sizeof(context.m_aBuffer));
    return context;
}

// One 32-byte message after one keyed block, padded to its single block: the length is
// (64 + 32) bytes, 768 bits.
void PrepareDigestBlock(uint8_t* pBlock)
{
    std::memset(pBlock, 0, kSha256BlockSize);
    pBlock[kSha256DigestSize] = 0x80;
    constexpr uint32_t kBits = (kSha256BlockSize + kSha256DigestSize) * 8;
    WriteBE32(pBlock + kSha256BlockSize - 4, kBits);
}

// One round: U = HMAC(key, U), from the keyed states, in two compressions.
void HmacRound(const uint32_t* pInner, const uint32_t* pOuter, uint8_t* pBlock)
{
    uint32_t state[8];
    std::memcpy(state, pInner, sizeof(state));
    Sha256Transform(state, pBlock);
    StateToDigest(state, pBlock);
    std::memcpy(state, pOuter, sizeof(state));
    Sha256Transform(state, pBlock);
    StateToDigest(state, pBlock);
}
} // namespace

void Sha256Init(SSha256Context& context)
{
    std::memcpy(context.m_aState, kInitialState, sizeof(kInitialState));
    context.m_nBytes = 0;
    std::memset(context.m_aBuffer, 0, sizeof(context.m_aBuffer));
}

void Sha256Update(SSha256Context& context, const uint8_t* pData, size_t nCount)
{
    size_t nUsed = size_t(context.m_nBytes % kSha256BlockSize);
    context.m_nBytes += nCount;
    while (nCount > 0)
    {
        const size_t nTake = std::min(nCount, kSha256BlockSize - nUsed);
        std::memcpy(context.m_aBuffer + nUsed, pData, nTake);
        nUsed += nTake;
        pData += nTake;
        nCount -= nTake;
        if (nUsed == kSha256BlockSize)
        {
            Sha256Transform(context.m_aState, context.m_aBuffer);
            nUsed = 0;
        }
    }
}

Sha256Digest Sha256Final(SSha256Context& context)
{
    const uint64_t nBits = context.m_nBytes * 8;
    size_t nUsed = size_t(context.m_nBytes % kSha256BlockSize);
    context.m_aBuffer[nUsed++] = 0x80;
    if (nUsed > kSha256BlockSize - 8)
    {
        std::memset(context.m_aBuffer + nUsed, 0, kSha256BlockSize - nUsed);
        Sha256Transform(context.m_aState, context.m_aBuffer);
        nUsed = 0;
    }
    std::memset(context.m_aBuffer + nUsed, 0, kSha256BlockSize - 8 - nUsed);
    WriteBE32(context.m_aBuffer + kSha256BlockSize - 8, uint32_t(nBits >> 32));
    WriteBE32(context.m_aBuffer + kSha256BlockSize - 4, uint32_t(nBits));
    Sha256Transform(context.m_aState, context.m_aBuffer);
    Sha256Digest digest;
    StateToDigest(context.m_aState, digest.data());
    std::memset(&context, 0, sizeof(context));
    return digest;
}

Sha256Digest Sha256(const uint8_t* pData, size_t nCount)
{
    SSha256Context context;
    Sha256Init(context);
    Sha256Update(context, pData, nCount);
    return Sha256Final(context);
}

Sha256Digest HmacSha256(const uint8_t* pKey, size_t nKeySize, const uint8_t* pData, size_t nCount)
{
    uint32_t inner[8], outer[8];
    KeyedStates(pKey, nKeySize, inner, outer);
    SSha256Context context = ContextFrom(inner);
    Sha256Update(context, pData, nCount);
    const Sha256Digest innerDigest = Sha256Final(context);
    context = ContextFrom(outer);
    Sha256Update(context, innerDigest.data(), innerDigest.size());
    return Sha256Final(context);
}

void Pbkdf2HmacSha256(const uint8_t* pPassword, size_t nPasswordSize, const uint8_t* pSalt, size_t nSaltSize,
                      uint32_t nIterations, uint8_t* pOut, size_t nOutSize)
{
    uint32_t inner[8], outer[8];
    KeyedStates(pPassword, nPasswordSize, inner, outer);
    uint8_t aBlock[kSha256BlockSize];
    for (uint32_t nBlock = 1; nOutSize > 0; ++nBlock)
    {
        // U1 = HMAC(password, salt || INT(block)).
        uint8_t aIndex[4];
        WriteBE32(aIndex, nBlock);
        SSha256Context context = ContextFrom(inner);
        Sha256Update(context, pSalt, nSaltSize);
        Sha256Update(context, aIndex, sizeof(aIndex));
        Sha256Digest u = Sha256Final(context);
        context = ContextFrom(outer);
        Sha256Update(context, u.data(), u.size());
        u = Sha256Final(context);
        Sha256Digest t = u;
        PrepareDigestBlock(aBlock);
        std::memcpy(aBlock, u.data(), u.size());
        for (uint32_t i = 1; i < nIterations; ++i)
        {
            HmacRound(inner, outer, aBlock);
            for (size_t k = 0; k < kSha256DigestSize; ++k)
            {
                t[k] ^= aBlock[k];
            }
        }
        const size_t nTake = std::min(nOutSize, t.size());
        std::memcpy(pOut, t.data(), nTake);
        pOut += nTake;
        nOutSize -= nTake;
    }
    std::memset(inner, 0, sizeof(inner));
    std::memset(outer, 0, sizeof(outer));
    std::memset(aBlock, 0, sizeof(aBlock));
}
