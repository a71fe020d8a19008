#pragma once

#include <algorithm>
#include <cstdint>

#include "swf/writer/Swf.h"

// The fields of a record gathered, most significant bit first, and handed to CSwf::PutBits up to
// CSwf::kMaxPutBits at a time: a record of several fields costs one or two writes instead of one per
// field. Flush before anything else is written.
class CSwfBitPacker
{
public:
    explicit CSwfBitPacker(CSwf& swf)
        : m_swf(swf)
    {
    }
    CSwfBitPacker(const CSwfBitPacker&) = delete;
    CSwfBitPacker& operator=(const CSwfBitPacker&) = delete;

    // An n-bit field as CSwf::WriteBits writes it (no bits for n <= 0, at most 32).
    void Add(int64_t nValue, int nBits, bool bSigned)
    {
        if (nBits <= 0)
        {
            return;
        }
        nBits = std::min(nBits, 32);
        if (m_nCount + nBits > CSwf::kMaxPutBits)
        {
            Flush();
        }
        m_nBits = m_nBits << nBits | SwfBitField(nValue, nBits, bSigned);
        m_nCount += nBits;
    }
    // A size field of nSizeBits giving n, then x and y in n signed bits each.
    void AddSizedPair(int n, int nSizeBits, int32_t x, int32_t y)
    {
        Add(n, nSizeBits, false);
        Add(x, n, true);
        Add(y, n, true);
    }
    void Flush()
    {
        if (m_nCount > 0 && m_swf.IsActive())
        {
            m_swf.PutBits(m_nBits, m_nCount);
        }
        m_nBits = 0;
        m_nCount = 0;
    }

private:
    CSwf& m_swf;
    uint64_t m_nBits = 0;
    int m_nCount = 0;
};
