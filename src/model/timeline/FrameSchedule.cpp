#include "FrameSchedule.h"

#include <algorithm>
#include <bit>

#include "model/symbol/SymbolObj.h"
#include "swf/writer/Swf.h"

void CFrameSchedule::Build(std::vector<CSymbolObj*> aObjects, int nFrames, const CSwf& swf)
{
    m_nGenerationId = swf.GetGenerationId();
    m_nFrames = nFrames;
    m_aObjects = std::move(aObjects);
    nFrames = std::max(nFrames, 0);
    // Ranges clipped to the scene's frames, as (frame, event) pairs sorted into frame buckets.
    std::vector<std::pair<int, int>> aRanges;
    std::vector<std::pair<int, int>> aPending;
    for (size_t k = 0; k < m_aObjects.size(); ++k)
    {
        m_aObjects[k]->GetExportFrameRanges(aRanges);
        for (const auto& [nFirst, nLast] : aRanges)
        {
            const int a = std::max(nFirst, 0);
            const int b = std::min(nLast, nFrames - 1);
            if (a <= b)
            {
                aPending.emplace_back(a, int(k) * 2);
                aPending.emplace_back(b + 1, int(k) * 2 + 1);
            }
        }
    }
    m_aEventStart.assign(size_t(nFrames) + 2, 0);
    for (const auto& e : aPending)
    {
        ++m_aEventStart[size_t(e.first) + 1];
    }
    for (size_t f = 1; f < m_aEventStart.size(); ++f)
    {
        m_aEventStart[f] += m_aEventStart[f - 1];
    }
    m_aEvents.assign(aPending.size(), 0);
    std::vector<int> aFill(m_aEventStart.begin(), m_aEventStart.end() - 1);
    for (const auto& e : aPending)
    {
        m_aEvents[size_t(aFill[size_t(e.first)]++)] = e.second;
    }
    m_aActiveCount.assign(m_aObjects.size(), 0);
    m_aActiveBits.assign((m_aObjects.size() + 63) / 64, 0);
    m_nNextFrame = 0;
}

bool CFrameSchedule::IsFor(const CSwf& swf, int nFrames) const
{
    return m_nGenerationId != 0 && m_nGenerationId == swf.GetGenerationId() && nFrames == m_nFrames;
}

void CFrameSchedule::Clear()
{
    *this = CFrameSchedule();
}

void CFrameSchedule::Apply(int nFrame)
{
    const int nEnd = m_aEventStart[size_t(nFrame) + 1];
    for (int e = m_aEventStart[size_t(nFrame)]; e < nEnd; ++e)
    {
        const size_t k = size_t(m_aEvents[size_t(e)] / 2);
        const bool bLeave = (m_aEvents[size_t(e)] & 1) != 0;
        int& nCount = m_aActiveCount[k];
        nCount += bLeave ? -1 : 1;
        const uint64_t nBit = uint64_t(1) << (k % 64);
        m_aActiveBits[k / 64] = nCount > 0 ? m_aActiveBits[k / 64] | nBit : m_aActiveBits[k / 64] & ~nBit;
    }
}

const std::vector<CSymbolObj*>& CFrameSchedule::GetObjectsAt(int i)
{
    m_aFrame.clear();
    const int nFrames = int(m_aEventStart.size()) - 2;
    if (i < 0 || i >= nFrames)
    {
        return m_aFrame;
    }
    if (i < m_nNextFrame - 1)
    {
        // An earlier frame again: replay the events from the start.
        std::fill(m_aActiveCount.begin(), m_aActiveCount.end(), 0);
        std::fill(m_aActiveBits.begin(), m_aActiveBits.end(), 0);
        m_nNextFrame = 0;
    }
    for (; m_nNextFrame <= i; ++m_nNextFrame)
    {
        Apply(m_nNextFrame);
    }
    for (size_t w = 0; w < m_aActiveBits.size(); ++w)
    {
        for (uint64_t bits = m_aActiveBits[w]; bits != 0; bits &= bits - 1)
        {
            m_aFrame.push_back(m_aObjects[w * 64 + size_t(std::countr_zero(bits))]);
        }
    }
    return m_aFrame;
}
