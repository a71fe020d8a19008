#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "swf/reader/SwfArchive.h"

// The body of a compressed movie, inflated into a buffer of the size the header announces while it is
// being read: a thread of its own inflates piece after piece, and an archive over GetData (given this
// as its growing data) waits only for the bytes it reads next. A small body is inflated whole on the
// calling thread instead. The outcome is the one inflating the whole body in one call would give: it
// succeeds only when the zlib stream ends, checksum and all, within the announced size with at least
// one byte; an error, a cut stream or a body larger than announced stops the inflating, and the
// bytes inflated until then are all there is. The destructor stops the thread and waits for it.
class CSwfInflatingBody : public ISwfGrowingData
{
public:
    // Bodies announcing less than this are inflated on the calling thread.
    static constexpr size_t kThreadFrom = 256 * 1024;
    // The bytes inflated between two hand-overs to the reader.
    static constexpr size_t kPieceSize = 64 * 1024;

    // Takes the compressed bytes and starts inflating them into nAnnounced bytes (which the caller
    // has checked against its limits).
    CSwfInflatingBody(std::vector<uint8_t> compressed, size_t nAnnounced);
    ~CSwfInflatingBody() override;
    CSwfInflatingBody(const CSwfInflatingBody&) = delete;
    CSwfInflatingBody& operator=(const CSwfInflatingBody&) = delete;

    // The start of the buffer; the bytes are valid as far as WaitForBytes says.
    const uint8_t* GetData() const { return m_pBuffer.get(); }
    size_t WaitForBytes(size_t nBytes, bool& bComplete) override;
    // Waits for the end of the inflating; true when the whole stream was inflated, with its length.
    bool Finish(size_t& nLength);

private:
    void Run();
    void Publish(size_t nLength, bool bDone, bool bOk);

    std::vector<uint8_t> m_compressed;
    std::unique_ptr<uint8_t[]> m_pBuffer;
    const size_t m_nAnnounced;
    std::mutex m_mutex;
    std::condition_variable m_grown;
    size_t m_nReady = 0; // bytes inflated and handed over
    bool m_bDone = false;
    bool m_bOk = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
