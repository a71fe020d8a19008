#include "ParallelDeflate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>
#include <zlib.h>

namespace
{
using SPiece = CSpeculativeDeflate::SPiece;

// The bytes that wake the waiting early thread (see CSpeculativeDeflate::Append).
constexpr size_t kWakeLength = 2048;

// A raw deflate stream that one worker resets for each piece it takes, so the level-9 state (some
// hundreds of KiB) is allocated once per worker, not once per piece. A piece is opened with the window
// before it as dictionary, fed its input in one part or several, and ended by the last feed's flush.
class CPieceDeflater
{
public:
    explicit CPieceDeflater(int nLevel)
    {
        m_bReady = deflateInit2(&m_z, nLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~CPieceDeflater()
    {
        if (m_bReady)
        {
            deflateEnd(&m_z);
        }
    }
    CPieceDeflater(const CPieceDeflater&) = delete;
    CPieceDeflater& operator=(const CPieceDeflater&) = delete;

    // Starts a piece of at most nMaxIn input bytes after the nDict bytes at pDict.
    void Open(const uint8_t* pDict, size_t nDict, size_t nMaxIn, SPiece& piece)
    {
        piece.bOk = false;
        piece.nAdler = 1;
        m_nOut = 0;
        m_bOpen = m_bReady && deflateReset(&m_z) == Z_OK &&
                  (nDict == 0 || deflateSetDictionary(&m_z, pDict, uInt(nDict)) == Z_OK);
        try
        {
            // The bound covers stored blocks; the flush marker and a final empty block need a few more.
            piece.aOut.resize(m_bOpen ? deflateBound(&m_z, uLong(nMaxIn)) + 16 : 0);
        }
        catch (const std::bad_alloc&)
        {
            m_bOpen = false;
        }
    }

    // Feeds n input bytes of the open piece; nFlush Z_NO_FLUSH leaves it open, Z_SYNC_FLUSH ends it
    // on a byte boundary and Z_FINISH ends the stream. False (and the piece not ok) on a failure.
    bool Feed(const uint8_t* p, size_t n, int nFlush, SPiece& piece)
    {
        if (!m_bOpen)
        {
            return false;
        }
        if (n == 0 && nFlush == Z_NO_FLUSH)
        {
            return true;
        }
        m_z.next_in = const_cast<Bytef*>(p);
        m_z.avail_in = uInt(n);
        m_z.next_out = piece.aOut.data() + m_nOut;
        m_z.avail_out = uInt(piece.aOut.size() - m_nOut);
        const int nRet = deflate(&m_z, nFlush);
        m_nOut = piece.aOut.size() - m_z.avail_out;
        const bool bDone = nFlush == Z_FINISH ? nRet == Z_STREAM_END
                                              : nRet == Z_OK && m_z.avail_in == 0 && m_z.avail_out > 0;
        if (!bDone)
        {
            m_bOpen = false;
            return false;
        }
        if (n > 0)
        {
            // (adler32 answers its initial value for no buffer.)
            piece.nAdler = adler32(piece.nAdler, p, uInt(n));
        }
        if (nFlush != Z_NO_FLUSH)
        {
            piece.aOut.resize(m_nOut);
            piece.bOk = true;
            m_bOpen = false;
        }
        return true;
    }

    // Deflates in[nStart, nEnd) with the window before nStart as dictionary.
    void Run(const uint8_t* pIn, size_t nStart, size_t nEnd, bool bLast, SPiece& piece)
    {
        const size_t nDict = std::min(nStart, CParallelDeflate::kWindowSize);
        Open(pIn + nStart - nDict, nDict, nEnd - nStart, piece);
        Feed(pIn + nStart, nEnd - nStart, bLast ? Z_FINISH : Z_SYNC_FLUSH, piece);
    }

private:
    z_stream m_z{};
    size_t m_nOut = 0; // output bytes of the open piece so far
    bool m_bReady = false;
    bool m_bOpen = false;
};

// The two header bytes zlib's own deflate writes for a 32 KiB window at this level.
uint16_t ZlibHeader(int nLevel)
{
    const int nLevelFlags = nLevel < 2 ? 0 : nLevel < 6 ? 1 : nLevel == 6 ? 2 : 3;
    unsigned nHeader = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8;
    nHeader |= unsigned(nLevelFlags) << 6;
    nHeader += 31 - nHeader % 31;
    return uint16_t(nHeader);
}

bool CompressWhole(const uint8_t* p, size_t n, int nLevel, QByteArray& out)
{
    const qsizetype nOld = out.size();
    uLongf nOut = compressBound(uLong(n));
    out.resize(nOld + qsizetype(nOut));
    if (compress2(reinterpret_cast<Bytef*>(out.data()) + nOld, &nOut, p, uLong(n), nLevel) != Z_OK)
    {
        out.resize(nOld);
        return false;
    }
    out.resize(nOld + qsizetype(nOut));
    return true;
}
} // namespace

int CParallelDeflate::GetAvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// The pieces of the n bytes at p still to be made.
struct CSpeculativeDeflate::SJobs
{
    const uint8_t* p = nullptr;
    size_t n = 0;
    std::vector<SPiece>* pPieces = nullptr;
    std::vector<size_t> aTodo;
    std::atomic<size_t> nNext{0};

    void Work(CPieceDeflater& deflater)
    {
        const size_t nPieces = pPieces->size();
        for (size_t k = nNext++; k < aTodo.size(); k = nNext++)
        {
            const size_t i = aTodo[k];
            const size_t nStart = i * CParallelDeflate::kBlockSize;
            deflater.Run(p, nStart, std::min(n, nStart + CParallelDeflate::kBlockSize), i + 1 == nPieces,
                         (*pPieces)[i]);
        }
    }
};

namespace
{
using SJobs = CSpeculativeDeflate::SJobs;

// Works through the jobs on up to nThreads threads (0: one per core), this one included.
void DeflatePieces(int nLevel, SJobs& jobs, int nThreads)
{
    auto work = [&]
    {
        CPieceDeflater deflater(nLevel);
        jobs.Work(deflater);
    };
    const size_t nWorkers =
        std::min(jobs.aTodo.size(), size_t(nThreads > 0 ? nThreads : CParallelDeflate::GetAvailableCores()));
    std::vector<std::thread> aThreads;
    try
    {
        for (size_t i = 1; i < nWorkers; ++i)
        {
            aThreads.emplace_back(work);
        }
    }
    catch (const std::system_error&)
    {
        // No more threads to be had: the ones started and this one take the remaining pieces.
    }
    if (!jobs.aTodo.empty())
    {
        work();
    }
    for (std::thread& t : aThreads)
    {
        t.join();
    }
}

// Appends the zlib stream made of the deflated pieces of the n bytes to out.
bool AssemblePieces(size_t n, int nLevel, const std::vector<SPiece>& aPieces, QByteArray& out)
{
    const size_t nPieces = aPieces.size();
    size_t nTotal = 2 + 4;
    uLong nAdler = 1;
    for (size_t i = 0; i < nPieces; ++i)
    {
        if (!aPieces[i].bOk)
        {
            return false;
        }
        nTotal += aPieces[i].aOut.size();
        const size_t nIn = std::min(n - i * CParallelDeflate::kBlockSize, CParallelDeflate::kBlockSize);
        nAdler = i == 0 ? aPieces[i].nAdler : adler32_combine(nAdler, aPieces[i].nAdler, z_off_t(nIn));
    }
    const qsizetype nOld = out.size();
    out.resize(nOld + qsizetype(nTotal));
    auto* pOut = reinterpret_cast<uint8_t*>(out.data()) + nOld;
    const uint16_t nHeader = ZlibHeader(nLevel);
    *pOut++ = uint8_t(nHeader >> 8);
    *pOut++ = uint8_t(nHeader);
    for (const SPiece& piece : aPieces)
    {
        std::memcpy(pOut, piece.aOut.data(), piece.aOut.size());
        pOut += piece.aOut.size();
    }
    // The Adler-32 of all the input, most significant byte first.
    for (int nShift = 24; nShift >= 0; nShift -= 8)
    {
        *pOut++ = uint8_t(nAdler >> nShift);
    }
    return true;
}

// How many bytes at the start of a and b agree: memcmp a block at a time, then the block that differs
// byte by byte.
size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t n)
{
    constexpr size_t kStep = 4096;
    for (size_t i = 0; i < n; i += kStep)
    {
        const size_t nPart = std::min(kStep, n - i);
        if (std::memcmp(a + i, b + i, nPart) != 0)
        {
            return i + size_t(std::mismatch(a + i, a + i + nPart, b + i).first - (a + i));
        }
    }
    return n;
}

size_t PieceCount(size_t n)
{
    return (n + CParallelDeflate::kBlockSize - 1) / CParallelDeflate::kBlockSize;
}
} // namespace

bool CParallelDeflate::Compress(const uint8_t* p, size_t n, int nLevel, QByteArray& out, int nThreads)
{
    if (n <= kBlockSize)
    {
        return CompressWhole(p, n, nLevel, out);
    }
    std::vector<SPiece> aPieces(PieceCount(n));
    SJobs jobs;
    jobs.p = p;
    jobs.n = n;
    jobs.pPieces = &aPieces;
    jobs.aTodo.resize(aPieces.size());
    for (size_t i = 0; i < jobs.aTodo.size(); ++i)
    {
        jobs.aTodo[i] = i;
    }
    DeflatePieces(nLevel, jobs, nThreads);
    return AssemblePieces(n, nLevel, aPieces, out);
}

// ---- Deflating while the input is written ----

CSpeculativeDeflate::CSpeculativeDeflate(int nLevel)
    : m_nLevel(nLevel)
{
}

CSpeculativeDeflate::~CSpeculativeDeflate()
{
    Stop();
}

void CSpeculativeDeflate::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

void CSpeculativeDeflate::Append(const uint8_t* p, size_t n)
{
    if (n == 0)
    {
        return;
    }
    bool bStart = false;
    bool bWake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_bStop)
        {
            return;
        }
        m_aExpected.insert(m_aExpected.end(), p, p + n);
        bStart = !m_bStarted && m_aExpected.size() >= kStartLength;
        m_bStarted = m_bStarted || bStart;
        // A waiting thread is woken for a few KiB at a time, or to end its piece, not for every
        // frame: each wake is a system call on both sides. Awake, it takes whatever is there.
        const SStep step = NextStep();
        bWake = m_bRunning && !m_bBusy &&
                (step.eKind == SStep::kClose ||
                 (step.eKind == SStep::kFeed &&
                  (step.nTo - step.nFrom >= kWakeLength || step.nTo % CParallelDeflate::kBlockSize == 0)));
    }
    if (bStart)
    {
        try
        {
            m_thread = std::thread([this] { Run(); });
            const std::lock_guard lock(m_mutex);
            m_bRunning = true;
        }
        catch (const std::system_error&)
        {
            // No thread to be had: Finish deflates everything, as Compress would.
        }
    }
    else if (bWake)
    {
        m_wake.notify_one();
    }
}

size_t CSpeculativeDeflate::GetExpectedLength() const
{
    const std::lock_guard lock(m_mutex);
    return m_aExpected.size();
}

CSpeculativeDeflate::SStep CSpeculativeDeflate::NextStep() const
{
    constexpr size_t kBlock = CParallelDeflate::kBlockSize;
    const size_t nEnd = (m_nClosed + 1) * kBlock; // the end of the piece the thread is in
    SStep step;
    if (m_nTaken == nEnd)
    {
        // A piece is closed only when a byte after it shows that it is not the last one.
        step.eKind = m_aExpected.size() > nEnd ? SStep::kClose : SStep::kWait;
        return step;
    }
    if (m_aExpected.size() > m_nTaken)
    {
        step.eKind = SStep::kFeed;
        step.nFrom = m_nTaken;
        step.nTo = std::min(m_aExpected.size(), nEnd);
    }
    return step;
}

void CSpeculativeDeflate::WaitForPieces()
{
    m_wake.notify_one();
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock,
                [&] { return !m_bRunning || m_bStop || (!m_bBusy && NextStep().eKind == SStep::kWait); });
}

void CSpeculativeDeflate::Run()
{
    try
    {
        constexpr size_t kBlock = CParallelDeflate::kBlockSize;
        CPieceDeflater deflater(m_nLevel);
        SPiece piece; // the open one
        std::vector<uint8_t> aInput;
        for (;;)
        {
            SStep step;
            size_t nDict = 0;
            {
                std::unique_lock lock(m_mutex);
                m_bBusy = false;
                m_idle.notify_all();
                m_wake.wait(lock,
                            [&]
                            {
                                step = NextStep();
                                return m_bStop || step.eKind != SStep::kWait;
                            });
                if (m_bStop)
                {
                    break;
                }
                m_bBusy = true;
                if (step.eKind == SStep::kClose)
                {
                    ++m_nClosed;
                }
                else
                {
                    // The bytes (and, for a new piece, the window before it) are copied out, so the writer
                    // may go on appending.
                    nDict =
                        step.nFrom % kBlock == 0 ? std::min(step.nFrom, CParallelDeflate::kWindowSize) : 0;
                    aInput.assign(m_aExpected.begin() + ptrdiff_t(step.nFrom - nDict),
                                  m_aExpected.begin() + ptrdiff_t(step.nTo));
                    m_nTaken = step.nTo;
                }
            }
            if (step.eKind == SStep::kClose)
            {
                deflater.Feed(nullptr, 0, Z_SYNC_FLUSH, piece);
                const std::lock_guard lock(m_mutex);
                m_aDone.push_back(std::move(piece));
                piece = SPiece();
                continue;
            }
            if (step.nFrom % kBlock == 0)
            {
                deflater.Open(aInput.data(), nDict, kBlock, piece);
            }
            deflater.Feed(aInput.data() + nDict, aInput.size() - nDict, Z_NO_FLUSH, piece);
        }
        // Stopped. Finish may have left the open piece to complete with the final bytes, and pieces to
        // take with the other threads.
        if (m_bComplete)
        {
            const size_t nEnd = std::min(m_nFinal, (m_nClosed + 1) * kBlock);
            deflater.Feed(m_pFinal + m_nTaken, nEnd - m_nTaken, nEnd == m_nFinal ? Z_FINISH : Z_SYNC_FLUSH,
                          piece);
            m_completed = std::move(piece);
        }
        if (m_pJobs != nullptr)
        {
            m_pJobs->Work(deflater);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory: the thread gives up, and Finish makes whatever it has not.
        const std::lock_guard lock(m_mutex);
        m_bBusy = false;
        m_bRunning = false;
        m_idle.notify_all();
    }
}

bool CSpeculativeDeflate::Finish(const uint8_t* p, size_t n, QByteArray& out, int nThreads)
{
    constexpr size_t kBlock = CParallelDeflate::kBlockSize;
    m_nKept = 0;
    if (n == 0)
    {
        Stop();
        return CompressWhole(p, n, m_nLevel, out);
    }
    // Only this thread appends, and the early thread only reads the expectation.
    const size_t nSame = CommonPrefix(p, m_aExpected.data(), std::min(n, m_aExpected.size()));
    const size_t nPieces = PieceCount(n);
    std::vector<SPiece> aPieces(nPieces);
    SJobs jobs;
    jobs.p = p;
    jobs.n = n;
    jobs.pPieces = &aPieces;
    size_t nClosed = 0;
    bool bComplete = false;
    bool bHelper = false;
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
        nClosed = m_nClosed;
        // The open piece goes on with the final bytes when everything taken into it (its window
        // included) came out as expected and it is still a piece of the final bytes.
        bComplete = m_bRunning && m_nTaken > nClosed * kBlock && m_nTaken <= nSame && nClosed < nPieces;
        for (size_t i = 0; i < nPieces; ++i)
        {
            // A closed piece holds when its input and window came out as expected and it is not the
            // last one, which ends the stream differently.
            const bool bHolds = i < nClosed && (i + 1) * kBlock <= nSame && i + 1 < nPieces;
            if (!bHolds && !(bComplete && i == nClosed))
            {
                jobs.aTodo.push_back(i);
            }
        }
        m_pFinal = p;
        m_nFinal = n;
        m_bComplete = bComplete;
        bHelper = m_bRunning;
        m_pJobs = bHelper ? &jobs : nullptr;
    }
    m_wake.notify_all();
    const int nCores = nThreads > 0 ? nThreads : CParallelDeflate::GetAvailableCores();
    DeflatePieces(m_nLevel, jobs, bHelper ? std::max(1, nCores - 1) : nCores);
    Stop();
    // Pieces the thread closed or completed, where they hold. Any piece that failed (a zlib error, or
    // memory the thread could not have) is made again here.
    std::vector<size_t> aRedo;
    for (size_t i = 0; i < nPieces; ++i)
    {
        const bool bClosed =
            i < nClosed && i < m_aDone.size() && (i + 1) * kBlock <= nSame && i + 1 < nPieces;
        SPiece* pEarly = bClosed ? &m_aDone[i] : bComplete && i == nClosed ? &m_completed : nullptr;
        if (pEarly != nullptr && pEarly->bOk)
        {
            aPieces[i] = std::move(*pEarly);
            ++m_nKept;
        }
        if (!aPieces[i].bOk)
        {
            aRedo.push_back(i);
        }
    }
    if (!aRedo.empty())
    {
        SJobs redo;
        redo.p = p;
        redo.n = n;
        redo.pPieces = &aPieces;
        redo.aTodo = std::move(aRedo);
        DeflatePieces(m_nLevel, redo, 1);
    }
    return AssemblePieces(n, m_nLevel, aPieces, out);
}
