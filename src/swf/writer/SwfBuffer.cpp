#include "swf/writer/SwfBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/Exceptions.h"

namespace
{
// Learnt from earlier movies: growth raises it, allocation failure lowers it. Shared by every
// writer of the process, also those of background generations, so it is atomic.
std::atomic<uint32_t> s_nPreferredCapacity{CSwfBuffer::kDefaultCapacity};
} // namespace

uint32_t CSwfBuffer::GetPreferredCapacity()
{
    return s_nPreferredCapacity;
}

void CSwfBuffer::SetPreferredCapacity(uint32_t n)
{
    s_nPreferredCapacity = n;
}

CSwfBuffer::~CSwfBuffer()
{
    Free();
    for (SCut& cut : m_aCuts)
    {
        std::free(cut.pBlock);
    }
    for (SSaved& saved : m_aSaved)
    {
        std::free(saved.pData);
    }
}

uint8_t* CSwfBuffer::AllocateZeroed(uint32_t nCapacity)
{
    return nCapacity == 0 ? nullptr : static_cast<uint8_t*>(std::calloc(nCapacity, 1));
}

void CSwfBuffer::Reallocate(bool bUsePreferred)
{
    Reset(bUsePreferred, false, 0);
}

void CSwfBuffer::FreeBlock()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nCapacity = 0;
    m_nLength = 0;
}

void CSwfBuffer::ClearLists()
{
    for (int k = 0; k < kKindCount; ++k)
    {
        m_aKindLists[k].clear();
        m_aKindDigests[k].clear();
    }
}

void CSwfBuffer::Reset(bool bUsePreferred, bool bSmall, uint32_t nExplicitCapacity)
{
    FreeBlock();
    ClearLists();
    uint32_t nCapacity = 0;
    if (nExplicitCapacity != 0 || bSmall || !bUsePreferred)
    {
        nCapacity = nExplicitCapacity != 0 ? nExplicitCapacity : (bSmall ? kSmallCapacity : kDefaultCapacity);
        while (nCapacity != 0 && (m_pData = AllocateZeroed(nCapacity)) == nullptr)
        {
            nCapacity /= 2;
        }
    }
    else
    {
        nCapacity = s_nPreferredCapacity;
        while (nCapacity != 0 && (m_pData = AllocateZeroed(nCapacity)) == nullptr)
        {
            nCapacity /= 2;
            if (nCapacity > 16384 && nCapacity < s_nPreferredCapacity)
            {
                s_nPreferredCapacity = nCapacity;
            }
        }
    }
    m_nCapacity = m_pData ? nCapacity : 0;
    m_nLength = 0;
    m_nCutMark = -1;
}

void CSwfBuffer::AllocateFirstBlock()
{
    Reset(m_nFirstCapacity == 0, false, m_nFirstCapacity);
}

uint8_t* CSwfBuffer::GetData()
{
    if (m_pData == nullptr)
    {
        AllocateFirstBlock();
    }
    return m_pData;
}

void CSwfBuffer::EnsureCapacity(int64_t n)
{
    if (m_pData == nullptr)
    {
        AllocateFirstBlock();
    }
    if (n < 0)
    {
        n = m_nLength;
    }
    if (n + kSlack < int64_t(m_nCapacity) - int64_t(kSlack))
    {
        return;
    }
    // The smallest multiple of the step strictly above n + slack, and at least half as much again as the
    // block has. Each growth copies the whole block: grown by the step alone, a 1.5 MB action block
    // (100,000 short statements) was copied about a hundred times, most of the compile's time, which
    // grew with the square of the script's length.
    const int64_t nNeeded = ((n + kSlack) / kGrowStep + 1) * kGrowStep;
    if (nNeeded > int64_t(UINT32_MAX))
    {
        throw CMemoryException();
    }
    constexpr int64_t kLargest = int64_t(UINT32_MAX) / kGrowStep * kGrowStep;
    const int64_t nGrown = (int64_t(m_nCapacity) * 3 / 2 + kGrowStep - 1) / kGrowStep * kGrowStep;
    const int64_t nNew = std::max(nNeeded, std::min(nGrown, kLargest));
    auto* pNew = static_cast<uint8_t*>(std::realloc(m_pData, size_t(nNew)));
    if (pNew == nullptr)
    {
        throw CMemoryException();
    }
    std::memset(pNew + m_nCapacity, 0, size_t(nNew - m_nCapacity));
    m_pData = pNew;
    m_nCapacity = uint32_t(nNew);
    if (s_nPreferredCapacity < m_nCapacity)
    {
        s_nPreferredCapacity = m_nCapacity < kMaxPreferredCapacity ? m_nCapacity : kMaxPreferredCapacity;
    }
}

void CSwfBuffer::Free()
{
    FreeBlock();
    ClearLists();
    // A cut that was never restored would otherwise leak its block.
    for (SCut& cut : m_aCuts)
    {
        std::free(cut.pBlock);
    }
    m_aCuts.clear();
}

void CSwfBuffer::CutAfterMark()
{
    if (m_nCutMark == -1)
    {
        m_nCutMark = int32_t(m_nLength);
        m_aCuts.push_back({});
        return;
    }
    SCut cut;
    const uint32_t nMark = uint32_t(m_nCutMark);
    if (m_pData != nullptr && nMark < m_nLength)
    {
        cut.nSize = m_nLength - nMark;
        cut.pBlock = static_cast<uint8_t*>(std::malloc(cut.nSize));
        if (cut.pBlock == nullptr)
        {
            throw CMemoryException();
        }
        std::memcpy(cut.pBlock, m_pData + nMark, cut.nSize);
        std::memset(m_pData + nMark, 0, cut.nSize);
        m_nLength = nMark;
    }
    m_aCuts.push_back(cut);
}

bool CSwfBuffer::RestoreCut()
{
    if (!m_aCuts.empty())
    {
        m_nCutMark = int32_t(m_nLength);
        SCut cut = m_aCuts.back();
        m_aCuts.pop_back();
        if (cut.nSize != 0)
        {
            EnsureCapacity(int64_t(m_nLength) + cut.nSize);
            std::memcpy(m_pData + m_nLength, cut.pBlock, cut.nSize);
            m_nLength += cut.nSize;
        }
        std::free(cut.pBlock);
    }
    if (m_aCuts.empty())
    {
        m_nCutMark = -1;
        return true;
    }
    return false;
}

void CSwfBuffer::Append(CSwfBuffer& source)
{
    if (&source == this)
    {
        return;
    }
    for (int k = 0; k < kKindCount; ++k)
    {
        for (uint32_t nOffset : source.m_aKindLists[k])
        {
            m_aKindLists[k].push_back(nOffset + m_nLength);
        }
        m_aKindDigests[k].insert(m_aKindDigests[k].end(), source.m_aKindDigests[k].begin(),
                                 source.m_aKindDigests[k].end());
    }
    if (source.m_nLength != 0)
    {
        EnsureCapacity(int64_t(m_nLength) + source.m_nLength);
        std::memcpy(m_pData + m_nLength, source.m_pData, source.m_nLength);
        m_nLength += source.m_nLength;
    }
    source.Free();
}

void CSwfBuffer::PushContent()
{
    m_aSaved.push_back({m_pData, m_nLength, m_nCapacity});
    const uint32_t nCapacity = m_nCapacity;
    m_pData = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
    if (nCapacity != 0)
    {
        m_pData = AllocateZeroed(nCapacity);
        if (m_pData == nullptr)
        {
            throw CMemoryException();
        }
        m_nCapacity = nCapacity;
    }
}

void CSwfBuffer::PopContent()
{
    if (m_aSaved.empty())
    {
        return;
    }
    std::free(m_pData);
    const SSaved saved = m_aSaved.back();
    m_aSaved.pop_back();
    m_pData = saved.pData;
    m_nLength = saved.nLength;
    m_nCapacity = saved.nCapacity;
}

void CSwfBuffer::ZeroFrom(uint32_t nOffset)
{
    if (m_pData != nullptr && nOffset < m_nCapacity)
    {
        std::memset(m_pData + nOffset, 0, m_nCapacity - nOffset);
    }
}

void CSwfBuffer::DiscardFrom(uint32_t nOffset)
{
    if (m_pData == nullptr || nOffset >= m_nCapacity)
    {
        return;
    }
    const uint32_t nEnd = std::min(m_nLength + 1, m_nCapacity);
    if (nEnd > nOffset)
    {
        std::memset(m_pData + nOffset, 0, nEnd - nOffset);
    }
    m_nLength = std::min(m_nLength, nOffset);
}
