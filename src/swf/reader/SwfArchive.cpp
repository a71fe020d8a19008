#include "swf/reader/SwfArchive.h"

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

// ---- Bytes ----

bool CSwfArchive::ReadBytes(void* pDest, size_t n)
{
    m_nBitCount = 0;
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

bool CSwfArchive::ReadUBits(uint32_t& nDest, int nBits)
{
    uint64_t nResult = 0;
    if (nBits < 0 || nBits > 32)
    {
        return false;
    }
    while (nBits > 0)
    {
        if (nBits > m_nBitCount)
        {
            nResult |= uint64_t(m_nBitBuffer) << (nBits - m_nBitCount);
            nBits -= m_nBitCount;
            if (m_nPos >= m_nSize)
            {
                m_nBitCount = 0;
                nDest = uint32_t(nResult);
                return false;
            }
            m_nBitBuffer = m_pData[m_nPos++];
            m_nBitCount = 8;
        }
        else
        {
            nResult |= m_nBitBuffer >> (m_nBitCount - nBits);
            m_nBitCount -= nBits;
            m_nBitBuffer &= uint8_t((1u << m_nBitCount) - 1);
            nBits = 0;
        }
    }
    nDest = uint32_t(nResult);
    return true;
}

bool CSwfArchive::ReadSBits(int32_t& nDest, int nBits)
{
    uint32_t nValue = 0;
    const bool bOk = ReadUBits(nValue, nBits);
    if (nBits > 0 && nBits < 32 && (nValue & (1u << (nBits - 1))) != 0)
    {
        nValue |= ~((1u << nBits) - 1);
    }
    nDest = int32_t(nValue);
    return bOk;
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

bool CSwfArchive::ReadBitPair(int32_t& a, int32_t& b)
{
    uint32_t nBits = 0;
    return ReadUBits(nBits, 5) && ReadSBits(a, int(nBits)) && ReadSBits(b, int(nBits));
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
    const int64_t nBase = from == begin ? 0 : (from == current ? int64_t(m_nPos) : int64_t(m_nSize));
    const int64_t nTarget = nBase + nOffset;
    if (nTarget < 0 || nTarget > int64_t(m_nSize))
    {
        return false;
    }
    m_nPos = size_t(nTarget);
    m_nBitCount = 0;
    return true;
}
