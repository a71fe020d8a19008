#include "player/host/SwfStreamer.h"

#include <algorithm>

namespace
{
// The largest block: a rate whose bytes pass 2^31 gives this instead of overflowing.
constexpr int32_t kLargestBlock = 0x7FFFFFEF;
constexpr float kBytesPerKilobit = 128.0f;
} // namespace

void SWFStreamer::SetData(const QByteArray& bytes)
{
    m_data = bytes;
    m_nPosition = 0;
}

void SWFStreamer::Clear()
{
    m_data.clear();
    m_nPosition = 0;
}

int32_t SWFStreamer::BlockSize() const
{
    const float fBytes = m_fRate * kBytesPerKilobit;
    if (!(fBytes < 2147483648.0f))
    {
        return kLargestBlock;
    }
    return std::max<int32_t>(int32_t(fBytes), 0);
}

QByteArray SWFStreamer::GetNextBlock(int32_t nRequested, bool& bDone)
{
    const int32_t nRest = GetSize() - m_nPosition;
    if (nRest <= 0)
    {
        bDone = true;
        return {};
    }
    bDone = false;
    if (!m_bStarted)
    {
        return {};
    }
    int32_t nCount = nRest;
    if (m_bStreaming)
    {
        nCount = std::min(nRequested == -1 ? BlockSize() : nRequested, nRest);
    }
    if (nCount <= 0)
    {
        bDone = true;
        return {};
    }
    QByteArray block = m_data.mid(m_nPosition, nCount);
    m_nPosition += nCount;
    return block;
}
