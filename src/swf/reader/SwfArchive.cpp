#include "swf/reader/SwfArchive.h"

#include <algorithm>
#include <cstring>

CSwfArchive::CSwfArchive(const QByteArray& data, CMovieDocument* pOwner)
    : m_data(data)
    , m_pData(reinterpret_cast<const uint8_t*>(m_data.constData()))
    , m_nSize(size_t(m_data.size()))
    , m_pOwner(pOwner)
{
}

CSwfArchive::CSwfArchive(const uint8_t* pData, size_t nSize, CMovieDocument* pOwner)
    : m_pData(pData)
    , m_nSize(pData ? nSize : 0)
    , m_pOwner(pOwner)
{
}

// ---- Growing data ----

void CSwfArchive::WaitForGrowth(size_t nFrom, size_t nCount) const
{
    bool bComplete = false;
    m_nSize = m_pMore->WaitForBytes(nCount > SIZE_MAX - nFrom ? SIZE_MAX : nFrom + nCount, bComplete);
    if (bComplete)
    {
        m_pMore = nullptr;
    }
}

// ---- Bytes ----

bool CSwfArchive::ReadBytes(void* pDest, size_t n)
{
    m_nBitCount = 0;
    GrowTo(m_nPos, n);
    const size_t nAvailable = n <= m_nSize - m_nPos ? n : m_nSize - m_nPos;
    if (nAvailable != 0)
    {
        std::memcpy(pDest, m_pData + m_nPos, nAvailable);
        m_nPos += nAvailable;
    }
    return nAvailable == n;
}

bool CSwfArchive::ReadU8(uint8_t* pDest, size_t nCount)
{
    return ReadBytes(pDest, nCount);
}

bool CSwfArchive::ReadU16(uint16_t* pDest, size_t nCount)
{
    m_nBitCount = 0;
    GrowTo(m_nPos, nCount > SIZE_MAX / 2 ? SIZE_MAX : nCount * 2);
    if (nCount > (m_nSize - m_nPos) / 2)
    {
        m_nPos = m_nSize;
        return false;
    }
    for (size_t i = 0; i < nCount; ++i, m_nPos += 2)
    {
        pDest[i] = uint16_t(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
    }
    return true;
}

bool CSwfArchive::ReadU32(uint32_t* pDest, size_t nCount)
{
    m_nBitCount = 0;
    GrowTo(m_nPos, nCount > SIZE_MAX / 4 ? SIZE_MAX : nCount * 4);
    if (nCount > (m_nSize - m_nPos) / 4)
    {
        m_nPos = m_nSize;
        return false;
    }
    for (size_t i = 0; i < nCount; ++i, m_nPos += 4)
    {
        const uint8_t* p = m_pData + m_nPos;
        pDest[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return true;
}

// ---- Bits ----

bool CSwfArchive::ReadUBitsNearEnd(uint32_t& nDest, int nBits)
{
    if (nBits < 0 || nBits > 32)
    {
        return false;
    }
    if (nBits == 0)
    {
        nDest = 0;
        return true;
    }
    // The window holds the bytes that are left, zero after them.
    const size_t nBitPos = m_nPos * 8 - size_t(m_nBitCount);
    const size_t nByte = nBitPos >> 3;
    GrowTo(nByte, 8);
    uint64_t nWindow = 0;
    for (size_t i = 0; i < 8 && nByte + i < m_nSize; ++i)
    {
        nWindow |= uint64_t(m_pData[nByte + i]) << (56 - 8 * i);
    }
    nDest = uint32_t((nWindow << (nBitPos & 7)) >> (64 - nBits));
    const size_t nEnd = nBitPos + size_t(nBits);
    if (nEnd > m_nSize * 8)
    {
        m_nPos = m_nSize;
        m_nBitCount = 0;
        return false;
    }
    m_nPos = (nEnd + 7) >> 3;
    m_nBitCount = int(m_nPos * 8 - nEnd);
    return true;
}

// ---- Records ----

bool CSwfArchive::ReadRGB(uint8_t* pBgra)
{
    m_nBitCount = 0;
    for (int i = 2; i >= 0; --i)
    {
        if (!ReadU8(&pBgra[i]))
        {
            return false;
        }
    }
    pBgra[3] = 255;
    return true;
}

bool CSwfArchive::ReadRGBA(uint8_t* pBgra)
{
    return ReadRGB(pBgra) && ReadU8(&pBgra[3]);
}

bool CSwfArchive::ReadMatrix(SSwfMatrixFields& m)
{
    m_nBitCount = 0;
    m = SSwfMatrixFields();
    uint32_t nHasScale = 0;
    uint32_t nHasRotate = 0;
    int32_t a = 0;
    int32_t b = 0;
    if (!ReadUBits(nHasScale, 1) || (nHasScale != 0 && !ReadBitPair(a, b)))
    {
        return false;
    }
    if (nHasScale != 0)
    {
        m.dScaleX = a / 65536.0;
        m.dScaleY = b / 65536.0;
    }
    if (!ReadUBits(nHasRotate, 1) || (nHasRotate != 0 && !ReadBitPair(a, b)))
    {
        return false;
    }
    if (nHasRotate != 0)
    {
        m.dRotateSkew0 = a / 65536.0;
        m.dRotateSkew1 = b / 65536.0;
    }
    if (!ReadBitPair(m.nTranslateX, m.nTranslateY))
    {
        return false;
    }
    return true;
}

// ---- Position ----

bool CSwfArchive::Seek(int64_t nOffset, SeekFrom from)
{
    if (from == end)
    {
        GrowTo(0, SIZE_MAX);
    }
    const int64_t nBase = from == begin ? 0 : (from == current ? int64_t(m_nPos) : int64_t(m_nSize));
    const int64_t nTarget = nBase + nOffset;
    if (nTarget > 0)
    {
        GrowTo(0, size_t(nTarget));
    }
    if (nTarget < 0 || nTarget > int64_t(m_nSize))
    {
        return false;
    }
    m_nPos = size_t(nTarget);
    m_nBitCount = 0;
    return true;
}

// ---- More records ----

bool CSwfArchive::ReadRect(int32_t* pLtrb)
{
    m_nBitCount = 0;
    pLtrb[0] = pLtrb[1] = pLtrb[2] = pLtrb[3] = 0;
    uint32_t nBits = 0;
    return ReadUBits(nBits, 5) && ReadSBits(pLtrb[0], int(nBits)) && ReadSBits(pLtrb[2], int(nBits)) &&
           ReadSBits(pLtrb[1], int(nBits)) && ReadSBits(pLtrb[3], int(nBits));
}

bool CSwfArchive::ReadCxform(int32_t* pTerms, bool bWithAlpha)
{
    m_nBitCount = 0;
    for (int i = 0; i < 4; ++i)
    {
        pTerms[i] = 256;
        pTerms[i + 4] = 0;
    }
    uint32_t nHasAdd = 0;
    uint32_t nHasMult = 0;
    uint32_t nBits = 0;
    if (!ReadUBits(nHasAdd, 1) || !ReadUBits(nHasMult, 1) || !ReadUBits(nBits, 4))
    {
        return false;
    }
    const int nTerms = bWithAlpha ? 4 : 3;
    for (int nGroup = 0; nGroup < 2; ++nGroup)
    {
        if ((nGroup == 0 ? nHasMult : nHasAdd) == 0)
        {
            continue;
        }
        for (int i = 0; i < nTerms; ++i)
        {
            if (!ReadSBits(pTerms[nGroup * 4 + i], int(nBits)))
            {
                return false;
            }
        }
    }
    return true;
}

bool CSwfArchive::ReadString(QString& str, int nLength)
{
    str.clear();
    m_nBitCount = 0;
    size_t nCount = 0;
    size_t nSkip = 0; // the terminator
    if (nLength < 0)
    {
        size_t nSearched = m_nPos;
        const void* pZero = std::memchr(m_pData + m_nPos, 0, m_nSize - m_nPos);
        while (pZero == nullptr && m_pMore != nullptr)
        {
            nSearched = m_nSize;
            GrowTo(nSearched, 1);
            pZero = std::memchr(m_pData + nSearched, 0, m_nSize - nSearched);
        }
        if (pZero == nullptr)
        {
            m_nPos = m_nSize;
            return false;
        }
        nCount = size_t(static_cast<const uint8_t*>(pZero) - (m_pData + m_nPos));
        nSkip = 1;
    }
    else if (nLength == 0)
    {
        uint8_t n = 0;
        if (!ReadU8(&n))
        {
            return false;
        }
        nCount = n;
    }
    else
    {
        nCount = size_t(nLength);
    }
    GrowTo(m_nPos, nCount);
    if (nCount > m_nSize - m_nPos)
    {
        m_nPos = m_nSize;
        return false;
    }
    const char* p = reinterpret_cast<const char*>(m_pData + m_nPos);
    // A fixed-length field may hold its own terminator; the text ends there.
    const qsizetype nText = qsizetype(nLength > 0 ? qstrnlen(p, uint(nCount)) : nCount);
    str = m_nVersion >= 6 ? QString::fromUtf8(p, nText) : QString::fromLatin1(p, nText);
    m_nPos += nCount + nSkip;
    return true;
}

// ---- Signature ----

namespace
{
bool IsSwfSignature(uint32_t nWord)
{
    const uint32_t nLow = nWord & 0xFFFFFF;
    return nLow == ('F' | 'W' << 8 | 'S' << 16) || nLow == ('C' | 'W' << 8 | 'S' << 16);
}
} // namespace

uint32_t CSwfArchive::ReadSignature()
{
    uint32_t nWord = 0;
    if (!ReadU32(&nWord))
    {
        return 0;
    }
    if ((nWord & 0xFFFF) == ('M' | 'Z' << 8))
    {
        // A stand-alone player with the movie appended: the movie starts where the executable's image
        // ends, the largest end of a section's raw data.
        uint32_t nPeOffset = 0;
        uint32_t nPe = 0;
        uint16_t nMachine = 0;
        uint16_t nSections = 0;
        uint16_t nMagic = 0;
        if (!Seek(60, begin) || !ReadU32(&nPeOffset) || !Seek(nPeOffset, begin) || !ReadU32(&nPe) ||
            nPe != ('P' | 'E' << 8) || !ReadU16(&nMachine) || !ReadU16(&nSections) || nSections == 0 ||
            !Seek(16, current) || !ReadU16(&nMagic) || (nMagic != 0x010B && nMagic != 0x020B) ||
            !Seek(nMagic == 0x010B ? 238 : 254, current))
        {
            return 0;
        }
        uint64_t nImageEnd = 0;
        for (uint16_t i = 0; i < nSections; ++i)
        {
            uint32_t aField[2] = {};
            if (!ReadU32(aField, 2) || (i + 1 < nSections && !Seek(32, current)))
            {
                return 0;
            }
            nImageEnd = std::max(nImageEnd, uint64_t(aField[0]) + aField[1]);
        }
        if (nImageEnd > m_nSize || !Seek(int64_t(nImageEnd), begin) || !ReadU32(&nWord))
        {
            return 0;
        }
    }
    while (!IsSwfSignature(nWord))
    {
        if (!ReadU32(&nWord))
        {
            return 0;
        }
    }
    m_nVersion = uint8_t(nWord >> 24);
    return nWord;
}
