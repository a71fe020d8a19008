#include "player/stream/TagReader.h"

#include <algorithm>
#include <cstring>

void STagReader::InitByteStream(const uint8_t* pBuffer, int32_t nPos, int32_t nLimit)
{
    m_pBuffer = pBuffer;
    m_nPos = nPos;
    m_nEnd = nLimit;
    m_nTagEnd = nLimit;
    InitBits();
}

uint8_t STagReader::ReadU8()
{
    if (m_nPos >= m_nEnd || m_nPos < 0)
    {
        return 0;
    }
    return m_pBuffer[m_nPos++];
}

// A 16- or 32-bit value that straddles the end is not read: it answers 0 and the position moves to the
// end, so the next read fails too.
uint16_t STagReader::ReadU16()
{
    if (m_nPos >= m_nEnd || m_nPos < 0)
    {
        return 0;
    }
    if (m_nEnd - m_nPos < 2)
    {
        m_nPos = m_nEnd;
        return 0;
    }
    uint16_t v = uint16_t(m_pBuffer[m_nPos] | (m_pBuffer[m_nPos + 1] << 8));
    m_nPos += 2;
    return v;
}

uint32_t STagReader::ReadU32()
{
    if (m_nPos >= m_nEnd || m_nPos < 0)
    {
        return 0;
    }
    if (m_nEnd - m_nPos < 4)
    {
        m_nPos = m_nEnd;
        return 0;
    }
    const uint8_t* p = m_pBuffer + m_nPos;
    m_nPos += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const char* STagReader::ReadString(int32_t* pLength)
{
    int32_t nStart = std::min(std::max(m_nPos, 0), std::max(m_nEnd, 0));
    const char* pText = reinterpret_cast<const char*>(m_pBuffer + nStart);
    int32_t n = 0;
    while (nStart + n < m_nEnd && m_pBuffer[nStart + n] != 0)
    {
        ++n;
    }
    if (pLength)
    {
        *pLength = n;
    }
    m_nPos = nStart + n < m_nEnd ? nStart + n + 1 : std::max(m_nEnd, nStart);
    return pText;
}

std::string STagReader::ReadStringCopy()
{
    int32_t n = 0;
    const char* p = ReadString(&n);
    return std::string(p, size_t(n));
}

int STagReader::GetTag(int32_t nAvailable)
{
    m_nTagStart = m_nPos;
    if (m_nPos < 0 || nAvailable - m_nPos < 2)
    {
        return -1;
    }
    uint16_t h = uint16_t(m_pBuffer[m_nPos] | (m_pBuffer[m_nPos + 1] << 8));
    int64_t nBody = m_nPos + 2;
    int64_t nLength = h & 0x3F;
    if (nLength == 0x3F)
    {
        if (nAvailable - nBody < 4)
        {
            return -1;
        }
        const uint8_t* p = m_pBuffer + nBody;
        nLength = int64_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        nBody += 4;
    }
    int64_t nTagEnd = nBody + nLength;
    if (nTagEnd > nAvailable)
    {
        return -1;
    }
    m_nPos = int32_t(nBody);
    m_nTagEnd = int32_t(nTagEnd);
    m_nTagCode = uint16_t(h >> 6);
    return m_nTagCode;
}

uint32_t STagReader::GetBits(int n)
{
    if (n <= 0)
    {
        return 0;
    }
    n = std::min(n, 32);
    uint64_t buf = m_nBitBuf;
    int nCount = m_nBitCount;
    while (nCount < n)
    {
        buf = (buf << 8) | ReadU8();
        nCount += 8;
    }
    nCount -= n;
    uint32_t v = uint32_t((buf >> nCount) & ((uint64_t(1) << n) - 1));
    m_nBitBuf = uint32_t(buf & ((uint64_t(1) << nCount) - 1));
    m_nBitCount = nCount;
    return v;
}

int32_t STagReader::GetSBits(int n)
{
    if (n <= 0)
    {
        return 0;
    }
    n = std::min(n, 32);
    uint32_t v = GetBits(n);
    if (n < 32 && (v & (1u << (n - 1))))
    {
        v |= ~((1u << n) - 1);
    }
    return static_cast<int32_t>(v);
}

uint32_t STagReader::ReadRGBA8(bool bWithAlpha)
{
    uint32_t r = ReadU8();
    uint32_t g = ReadU8();
    uint32_t b = ReadU8();
    uint32_t a = bWithAlpha ? ReadU8() : 255;
    return r | g << 8 | b << 16 | a << 24;
}

SRect STagReader::ReadRect()
{
    InitBits();
    int n = int(GetBits(5));
    SRect r;
    r.xmin = GetSBits(n);
    r.xmax = GetSBits(n);
    r.ymin = GetSBits(n);
    r.ymax = GetSBits(n);
    InitBits();
    return r;
}

SMatrix STagReader::ReadMatrix()
{
    InitBits();
    SMatrix m;
    if (GetBits(1))
    {
        int n = int(GetBits(5));
        m.a = GetSBits(n);
        m.d = GetSBits(n);
    }
    if (GetBits(1))
    {
        int n = int(GetBits(5));
        m.b = GetSBits(n);
        m.c = GetSBits(n);
    }
    int n = int(GetBits(5));
    m.tx = GetSBits(n);
    m.ty = GetSBits(n);
    InitBits();
    return m;
}

SColorTransform STagReader::ReadColorTransform(bool bWithAlpha)
{
    InitBits();
    SColorTransform cx;
    bool bAdd = GetBits(1) != 0;
    bool bMul = GetBits(1) != 0;
    int n = int(GetBits(4));
    auto term = [&](int16_t& v) { v = static_cast<int16_t>(GetSBits(n)); };
    if (bMul)
    {
        term(cx.rMul);
        term(cx.gMul);
        term(cx.bMul);
        if (bWithAlpha)
        {
            term(cx.aMul);
        }
    }
    if (bAdd)
    {
        term(cx.rAdd);
        term(cx.gAdd);
        term(cx.bAdd);
        if (bWithAlpha)
        {
            term(cx.aAdd);
        }
    }
    InitBits();
    cx.UpdateFlags();
    return cx;
}

void STagReader::ReadSoundInfo(SSoundInfo* pInfo)
{
    uint8_t nFlags = ReadU8();
    SSoundInfo info;
    info.nFlags = uint8_t(nFlags >> 4);
    if (nFlags & 0x01)
    {
        info.nInPoint = ReadU32();
    }
    if (nFlags & 0x02)
    {
        info.nOutPoint = ReadU32();
    }
    if (nFlags & 0x04)
    {
        info.nLoops = ReadU16();
    }
    if (nFlags & 0x08)
    {
        int nPoints = ReadU8();
        // Every point is consumed; the first eight are kept.
        for (int i = 0; i < nPoints; ++i)
        {
            SSoundInfo::EnvelopePoint pt;
            pt.nPos44 = ReadU32();
            pt.nLeft = ReadU16();
            pt.nRight = ReadU16();
            if (i < SSoundInfo::kMaxEnvelope)
            {
                info.aEnvelope[info.nEnvelopeCount++] = pt;
            }
        }
    }
    if (pInfo)
    {
        *pInfo = info;
    }
}

int64_t SBufferReader::Read(void* pDest, int64_t nCount)
{
    int64_t n = std::clamp<int64_t>(std::min(nCount, m_nSize - m_nRead), 0, INT64_MAX);
    if (n > 0)
    {
        std::memcpy(pDest, m_pData + m_nRead, size_t(n));
    }
    m_nRead += n;
    return n;
}
