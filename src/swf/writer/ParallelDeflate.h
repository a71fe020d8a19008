#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>

// A zlib stream (RFC 1950) of a large block of bytes, deflated in pieces on all cores. Each piece of
// kBlockSize bytes is a raw deflate stream primed with the 32 KiB before it as its dictionary and closed
// by a sync flush (an empty stored block, so the next piece starts on a byte boundary); the last one is
// finished normally. Any inflater reads the pieces back to back as one stream, and matches reach back
// into the previous piece as they would in a single pass, so the output is a few bytes per piece
// larger than one deflate call would give. The pieces do not depend on the number of threads: the
// bytes are the same on every machine. Input no longer than one piece goes through compress2 itself.
class CParallelDeflate
{
public:
    static constexpr size_t kBlockSize = 32768;
    static constexpr size_t kWindowSize = 32768;

    // Appends the zlib stream of n bytes at p, compressed at nLevel (1 to 9), to out. nThreads 0 means
    // one per core this process may run on. False on a zlib failure; out is then as it was.
    static bool Compress(const uint8_t* p, size_t n, int nLevel, QByteArray& out, int nThreads = 0);

    // The cores this process may run on (its affinity mask), at least 1.
    static int GetAvailableCores();
};

// The stream CParallelDeflate::Compress makes, started while its input is still being written. The
// writer hands over the bytes it expects to keep, in order, as they come (Append); a thread of its
// own deflates each whole piece of them as soon as it is there. Finish takes the final bytes: every
// piece whose input and the window before it came out as expected is kept, and the others are
// deflated then, as Compress would. The result is byte for byte what Compress gives for the final
// bytes, however much of the expectation held.
class CSpeculativeDeflate
{
public:
    explicit CSpeculativeDeflate(int nLevel);
    ~CSpeculativeDeflate();
    CSpeculativeDeflate(const CSpeculativeDeflate&) = delete;
    CSpeculativeDeflate& operator=(const CSpeculativeDeflate&) = delete;

    // Adds n expected bytes after those given so far.
    void Append(const uint8_t* p, size_t n);
    // How many bytes have been given.
    size_t GetExpectedLength() const;
    // Waits until every whole piece given so far has been deflated (or the thread could not start).
    void WaitForPieces();
    // Stops the early work and appends the zlib stream of the n final bytes at p to out, as
    // CParallelDeflate::Compress(p, n, nLevel, out, nThreads) does. False on a zlib failure; out is
    // then as it was. Call once.
    bool Finish(const uint8_t* p, size_t n, QByteArray& out, int nThreads = 0);
    // After Finish: how many pieces deflated early were kept.
    size_t GetKeptPieces() const { return m_nKept; }

    // One deflated piece: its raw deflate bytes and the Adler-32 of its input.
    struct SPiece
    {
        std::vector<uint8_t> aOut;
        unsigned long nAdler = 1;
        bool bOk = false;
    };

private:
    void Run();
    void Stop();

    const int m_nLevel;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_pieceDone;
    std::vector<uint8_t> m_aExpected;
    std::vector<SPiece> m_aDone; // pieces 0 .. m_aDone.size() - 1, deflated from the expectation
    size_t m_nFinished = 0;      // pieces of m_aDone filled in
    bool m_bStop = false;
    bool m_bStarted = false;
    bool m_bRunning = false; // the thread is there to take pieces
    size_t m_nKept = 0;
    std::thread m_thread;
};
