#include "media/mp3/Mp3BitStream.h"

#include <algorithm>
#include <cstring>

Mp3BitStream::Mp3BitStream(int nBytes)
{
    m_nCapacity = 1;
    while (m_nCapacity < nBytes && m_nCapacity < 65536)
    {
        m_nCapacity *= 2;
    }
    m_nCapacityBits = int64_t(m_nCapacity) * 8;
    m_pBuffer = std::make_unique<uint8_t[]>(m_nCapacity);
    Reset();
}

void Mp3BitStream::Reset()
{
    m_nBitsAvailable = 0;
    m_nWritePos = 0;
    m_nBitsConsumed = 0;
    m_nReadBitPos = 0;
    m_bEndOfStream = false;
    std::memset(m_pBuffer.get(), 0, m_nCapacity);
}

int Mp3BitStream::Write(const uint8_t* pBytes, int nLength)
{
    const int nCount = std::max(0, std::min(nLength, GetFreeBytes()));
    int nDone = 0;
    while (nDone < nCount)
    {
        const int nChunk = std::min(nCount - nDone, m_nCapacity - m_nWritePos);
        std::memcpy(m_pBuffer.get() + m_nWritePos, pBytes + nDone, nChunk);
        m_nWritePos = (m_nWritePos + nChunk) & (m_nCapacity - 1);
        nDone += nChunk;
    }
    m_nBitsAvailable += int64_t(nCount) * 8;
    return nCount;
}

uint32_t Mp3BitStream::PeekBits(int nBits) const
{
    // Five bytes hold any 32 bits that start inside the first of them.
    const int nMask = m_nCapacity - 1;
    const int nByte = static_cast<int>(m_nReadBitPos >> 3);
    uint64_t nWindow = 0;
    for (int i = 0; i < 5; ++i)
    {
        nWindow = (nWindow << 8) | m_pBuffer[(nByte + i) & nMask];
    }
    const int nShift = 40 - static_cast<int>(m_nReadBitPos & 7) - nBits;
    uint32_t nValue = static_cast<uint32_t>((nWindow >> nShift) & ((uint64_t(1) << nBits) - 1));
    if (nBits > m_nBitsAvailable)
    {
        // Bits not written yet read as zeros.
        const int nMissing = static_cast<int>(nBits - std::max<int64_t>(m_nBitsAvailable, 0));
        nValue = nMissing >= 32 ? 0 : (nValue >> nMissing) << nMissing;
    }
    return nValue;
}

int Mp3BitStream::ReadBytes(uint8_t* pDest, int nLength)
{
    const int nCount =
        static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(nLength, m_nBitsAvailable / 8)));
    if (m_nReadBitPos & 7)
    {
        for (int i = 0; i < nCount; ++i)
        {
            pDest[i] = static_cast<uint8_t>(GetBits(8));
        }
        return nCount;
    }
    // On a byte boundary (the usual case): whole bytes, in at most two pieces around the end of the ring.
    const int nStart = static_cast<int>(m_nReadBitPos >> 3);
    const int nFirst = std::min(nCount, m_nCapacity - nStart);
    std::memcpy(pDest, m_pBuffer.get() + nStart, nFirst);
    std::memcpy(pDest + nFirst, m_pBuffer.get(), nCount - nFirst);
    Skip(int64_t(nCount) * 8);
    return nCount;
}

uint32_t Mp3BitStream::GetBits(int nBits)
{
    const uint32_t nValue = PeekBits(nBits);
    Skip(nBits);
    return nValue;
}

void Mp3BitStream::Skip(int64_t nBits)
{
    // The capacity is a power of two: the mask wraps both ways, negative counts included.
    m_nReadBitPos = (m_nReadBitPos + nBits) & (m_nCapacityBits - 1);
    m_nBitsConsumed += nBits;
    m_nBitsAvailable -= nBits;
}

void Mp3BitStream::Rewind(int64_t nBits)
{
    Skip(-nBits);
}
