#include "swf/writer/Swf.h"

#include <cstring>

CSwf::CSwf()
{
    Initialise(0);
}

CSwf::~CSwf() = default;

void CSwf::Initialise(int nMode)
{
    m_nMode = nMode;
    m_nVersion = 5;
    m_bActive = true;
    m_nCurrentSegment = 0;
    m_nCurrentFrameKey = 0;
    m_nPendingBits = 0;
    m_nTagStart = 0;
    m_nNextCharacterId = 0;
    for (int i = 0; i < kSegmentCount; ++i)
    {
        // Export mode starts the main segments at the capacity earlier movies needed.
        m_aSegments[i].Reset(nMode == 0 && i <= 4);
    }
    m_aFrameBuffers.clear();
    SelectCurrentBuffer();
}

// ---- Segments ----

void CSwf::SelectCurrentBuffer()
{
    m_pCur = GetSegmentBuffer(m_nCurrentSegment, m_nCurrentFrameKey);
    if (!m_pCur->HasBlock())
    {
        m_pCur->Reset(true);
    }
}

CSwfBuffer* CSwf::GetSegmentBuffer(int nSegment, int nFrameKey)
{
    if (nSegment == kFrameSegment)
    {
        if (nFrameKey >= 0 && size_t(nFrameKey) < m_aFrameBuffers.size())
        {
            return m_aFrameBuffers[size_t(nFrameKey)].get();
        }
        // A key outside the frames (a caller's bad frame number) must not write out of bounds.
        return &m_scratchFrameBuffer;
    }
    if (nSegment < 0 || nSegment >= kSegmentCount)
    {
        nSegment = 0;
    }
    return &m_aSegments[nSegment];
}

void CSwf::SelectSegment(int nSegment, int nFrameKey)
{
    if (!m_bActive)
    {
        return;
    }
    FlushBits();
    if (nSegment == m_nCurrentSegment)
    {
        return;
    }
    m_nCurrentSegment = nSegment;
    if (nSegment == kFrameSegment)
    {
        m_nCurrentFrameKey = nFrameKey;
    }
    SelectCurrentBuffer();
    FlushBits();
}

void CSwf::SetCurrentFrameKey(int nKey)
{
    FlushBits();
    m_nCurrentFrameKey = nKey;
    if (m_nCurrentSegment == kFrameSegment)
    {
        SelectCurrentBuffer();
    }
}

void CSwf::EnsureCapacity(int nSegment, int nFrameKey, int64_t n)
{
    GetSegmentBuffer(nSegment, nFrameKey)->EnsureCapacity(n);
}

void CSwf::CreateFrameBuffers(int nCount)
{
    m_aFrameBuffers.clear();
    for (int i = 0; i < nCount; ++i)
    {
        auto pBuffer = std::make_unique<CSwfBuffer>();
        pBuffer->Reset(false, true);
        m_aFrameBuffers.push_back(std::move(pBuffer));
    }
    SelectCurrentBuffer();
}

// ---- Position and patching ----

uint32_t CSwf::GetPosition(bool bInBytes) const
{
    if (!m_bActive)
    {
        return 0;
    }
    return bInBytes ? m_pCur->m_nLength : m_pCur->m_nLength * 8 + uint32_t(m_nPendingBits);
}

uint32_t CSwf::GetBytePosition()
{
    if (!m_bActive)
    {
        return 0;
    }
    FlushBits();
    return m_pCur->m_nLength;
}

void CSwf::SetPosition(uint32_t nOffset, int nPendingBits)
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->EnsureCapacity(nOffset);
    m_pCur->m_nLength = nOffset;
    m_nPendingBits = nPendingBits;
}

void CSwf::TruncateAt(uint32_t nOffset)
{
    if (!m_bActive)
    {
        return;
    }
    if (nOffset < m_pCur->m_nCapacity)
    {
        m_pCur->ZeroFrom(nOffset);
    }
    m_pCur->m_nLength = nOffset;
    m_nPendingBits = 0;
}

void CSwf::SeekTo(uint32_t nOffset)
{
    if (!m_bActive)
    {
        return;
    }
    m_nSeekSaveOffset = m_pCur->m_nLength;
    m_nSeekSaveBits = m_nPendingBits;
    m_pCur->m_nLength = nOffset;
    m_nPendingBits = 0;
}

void CSwf::SeekBack()
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->m_nLength = m_nSeekSaveOffset;
    m_nPendingBits = m_nSeekSaveBits;
}

void CSwf::PatchU16At(uint32_t nOffset, uint32_t v)
{
    if (!m_bActive || nOffset + 2 > m_pCur->m_nCapacity)
    {
        return;
    }
    m_pCur->m_pData[nOffset] = uint8_t(v);
    m_pCur->m_pData[nOffset + 1] = uint8_t(v >> 8);
}

// ---- Tags ----

void CSwf::WriteHeader()
{
    if (!m_bActive)
    {
        return;
    }
    m_pCur->EnsureCapacity(8);
    uint8_t* p = m_pCur->GetData();
    std::memcpy(p, "FWS", 3);
    p[3] = uint8_t(m_nVersion);
    std::memset(p + 4, 0, 4);
    m_pCur->m_nLength = 8;
    m_nPendingBits = 0;
}

uint32_t CSwf::BeginTag(uint32_t nCode)
{
    if (!m_bActive)
    {
        return 0;
    }
    FlushBits();
    m_nTagStart = int32_t(m_pCur->m_nLength);
    WriteU16(nCode << 6);
    return uint32_t(m_nTagStart);
}

uint32_t CSwf::EndTag(bool bForceLong)
{
    if (!m_bActive || m_nTagStart < 0)
    {
        return 0;
    }
    FlushBits();
    CSwfBuffer& buf = *m_pCur;
    const uint32_t nStart = uint32_t(m_nTagStart);
    const uint32_t nBody = buf.m_nLength - nStart - 2;
    uint8_t* pHeader = buf.m_pData + nStart;
    if (nBody < 63 && !bForceLong)
    {
        pHeader[0] = uint8_t((pHeader[0] & 0xC0) | nBody);
        return nBody + 2;
    }
    buf.Reserve(4);
    pHeader = buf.m_pData + nStart;
    pHeader[0] |= 0x3F;
    std::memmove(pHeader + 6, pHeader + 2, nBody);
    pHeader[2] = uint8_t(nBody);
    pHeader[3] = uint8_t(nBody >> 8);
    pHeader[4] = uint8_t(nBody >> 16);
    pHeader[5] = uint8_t(nBody >> 24);
    buf.m_nLength += 4;
    return nBody + 6;
}

void CSwf::WriteEndTag()
{
    BeginTag(0);
    EndTag(false);
}

uint32_t CSwf::GetTagCodeAt(int nSegment, int nFrameKey, uint32_t nOffset)
{
    const CSwfBuffer* pBuf = GetSegmentBuffer(nSegment, nFrameKey);
    const uint8_t* p = pBuf->GetDataOrNull();
    if (p == nullptr || uint64_t(nOffset) + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    return uint32_t(p[nOffset] | (p[nOffset + 1] << 8)) >> 6;
}

uint32_t CSwf::GetTagCharacterIdAt(int nSegment, int nFrameKey, uint32_t nOffset)
{
    const CSwfBuffer* pBuf = GetSegmentBuffer(nSegment, nFrameKey);
    const uint8_t* p = pBuf->GetDataOrNull();
    if (p == nullptr || uint64_t(nOffset) + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    const bool bLong = (p[nOffset] & 0x3F) == 0x3F;
    const uint64_t nIdAt = uint64_t(nOffset) + (bLong ? 6 : 2);
    if (nIdAt + 2 > pBuf->GetCapacity())
    {
        return 0;
    }
    return uint32_t(p[nIdAt] | (p[nIdAt + 1] << 8));
}

// ---- Character ids ----

uint16_t CSwf::NewCharacterId()
{
    if (!m_bActive)
    {
        return 0;
    }
    return ++m_nNextCharacterId;
}

void CSwf::ReleaseCharacterId(uint16_t nId)
{
    if (m_bActive && nId == m_nNextCharacterId)
    {
        --m_nNextCharacterId;
    }
}
