#include "swf/reader/SwfInflatingBody.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include <zlib.h>

CSwfInflatingBody::CSwfInflatingBody(std::vector<uint8_t> compressed, size_t nAnnounced)
    : m_compressed(std::move(compressed))
    , m_pBuffer(new uint8_t[std::max<size_t>(nAnnounced, 1)])
    , m_nAnnounced(nAnnounced)
{
    if (nAnnounced >= kThreadFrom)
    {
        try
        {
            m_thread = std::thread([this] { Run(); });
            return;
        }
        catch (const std::system_error&)
        {
            // No thread to be had: inflated here instead.
        }
    }
    Run();
}

CSwfInflatingBody::~CSwfInflatingBody()
{
    m_bStop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

void CSwfInflatingBody::Publish(size_t nLength, bool bDone, bool bOk)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_nReady = nLength;
        m_bDone = bDone;
        m_bOk = bOk;
    }
    m_grown.notify_all();
}

void CSwfInflatingBody::Run()
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
    {
        Publish(0, true, false);
        return;
    }
    const uint8_t* pIn = m_compressed.data();
    size_t nInLeft = m_compressed.size();
    size_t nOut = 0;
    int nResult = Z_OK;
    // As one call inflating everything would: until the stream ends, or an error, or no progress (the
    // input cut short, or the buffer full before the end).
    while (nResult == Z_OK && !m_bStop.load(std::memory_order_relaxed))
    {
        if (z.avail_in == 0 && nInLeft != 0)
        {
            z.next_in = const_cast<Bytef*>(pIn);
            z.avail_in = uInt(std::min<size_t>(nInLeft, std::numeric_limits<uInt>::max()));
            pIn += z.avail_in;
            nInLeft -= z.avail_in;
        }
        const size_t nPiece = std::min(kPieceSize, m_nAnnounced - nOut);
        z.next_out = m_pBuffer.get() + nOut;
        z.avail_out = uInt(nPiece);
        nResult = inflate(&z, Z_NO_FLUSH);
        nOut += nPiece - z.avail_out;
        if (nResult == Z_OK)
        {
            Publish(nOut, false, false);
        }
    }
    inflateEnd(&z);
    Publish(nOut, true, nResult == Z_STREAM_END && nOut != 0);
}

size_t CSwfInflatingBody::WaitForBytes(size_t nBytes, bool& bComplete)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_grown.wait(lock, [&] { return m_bDone || m_nReady >= nBytes; });
    bComplete = m_bDone;
    return m_nReady;
}

bool CSwfInflatingBody::Finish(size_t& nLength)
{
    bool bComplete = false;
    nLength = WaitForBytes(std::numeric_limits<size_t>::max(), bComplete);
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOk;
}
