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
// own deflates them as they arrive, piece after piece, each piece one raw deflate stream fed in parts
// (zlib makes the same bytes however the input of a stream is divided between calls). Finish takes
// the final bytes: every piece whose input and the window before it came out as expected is kept,
// the piece the thread is in the middle of is completed with the final bytes, and the others are
// deflated then on the cores left, the thread helping once its piece is done. The result is byte for
// byte what Compress gives for the final bytes, however much of the expectation held.
class CSpeculativeDeflate
{
public:
    // The thread starts once this many bytes are expected: a tiny movie never pays for it.
    static constexpr size_t kStartLength = 1024;

    explicit CSpeculativeDeflate(int nLevel);
    ~CSpeculativeDeflate();
    CSpeculativeDeflate(const CSpeculativeDeflate&) = delete;
    CSpeculativeDeflate& operator=(const CSpeculativeDeflate&) = delete;

    // Adds n expected bytes after those given so far.
    void Append(const uint8_t* p, size_t n);
    // How many bytes have been given.
    size_t GetExpectedLength() const;
    // Waits until the thread has deflated every byte given so far and closed every piece that a
    // later byte shows is not the last (or the thread could not start).
    void WaitForPieces();
    // Stops the early work and appends the zlib stream of the n final bytes at p to out, as
    // CParallelDeflate::Compress(p, n, nLevel, out, nThreads) does. False on a zlib failure; out is
    // then as it was. Call once.
    bool Finish(const uint8_t* p, size_t n, QByteArray& out, int nThreads = 0);
    // After Finish: how many pieces of the result the thread began before Finish.
    size_t GetKeptPieces() const { return m_nKept; }

    // One deflated piece: its raw deflate bytes and the Adler-32 of its input.
    struct SPiece
    {
        std::vector<uint8_t> aOut;
        unsigned long nAdler = 1;
        bool bOk = false;
    };
    // The pieces left to make at the end, taken one at a time by every thread at work.
    struct SJobs;

private:
    // What the thread does next, decided under the lock.
    struct SStep
    {
        enum EKind
        {
            kWait,
            kFeed,  // bytes [nFrom, nTo) of the open piece (opening it when nFrom starts a piece)
            kClose, // the open piece ends with a sync flush: a later byte shows it is not the last
        } eKind = kWait;
        size_t nFrom = 0;
        size_t nTo = 0;
    };
    SStep NextStep() const;
    void Run();
    void Stop();

    const int m_nLevel;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<uint8_t> m_aExpected;
    std::vector<SPiece> m_aDone; // pieces closed by the thread, in order
    size_t m_nTaken = 0;         // expected bytes the thread has taken into its stream
    size_t m_nClosed = 0;        // pieces whose close the thread has taken
    bool m_bBusy = false;        // the thread is working outside the lock
    bool m_bStop = false;
    bool m_bStarted = false;
    bool m_bRunning = false; // the thread is there to take bytes
    // Set by Finish before it stops the thread: the final bytes to complete the open piece with, and
    // the pieces left for every thread to take.
    const uint8_t* m_pFinal = nullptr;
    size_t m_nFinal = 0;
    bool m_bComplete = false;
    SJobs* m_pJobs = nullptr;
    SPiece m_completed; // the open piece, completed with the final bytes
    size_t m_nKept = 0;
    std::thread m_thread;
};
