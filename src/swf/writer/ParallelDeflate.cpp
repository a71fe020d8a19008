#include "ParallelDeflate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>
#include <zlib.h>

namespace
{
using SPiece = CSpeculativeDeflate::SPiece;

// A raw deflate stream that one worker resets for each piece it takes, so the level-9 state (some
// hundreds of KiB) is allocated once per worker, not once per piece.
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

    // Deflates in[nStart, nEnd) with the window before nStart as dictionary.
    void Run(const uint8_t* pIn, size_t nStart, size_t nEnd, bool bLast, SPiece& piece)
    {
        piece.bOk = false;
        if (!m_bReady || deflateReset(&m_z) != Z_OK)
        {
            return;
        }
        const size_t nDict = std::min(nStart, CParallelDeflate::kWindowSize);
        if (nDict > 0 && deflateSetDictionary(&m_z, pIn + nStart - nDict, uInt(nDict)) != Z_OK)
        {
            return;
        }
        const size_t nIn = nEnd - nStart;
        // The bound covers stored blocks; the flush marker and a final empty block need a few more.
        piece.aOut.resize(deflateBound(&m_z, uLong(nIn)) + 16);
        m_z.next_in = const_cast<Bytef*>(pIn + nStart);
        m_z.avail_in = uInt(nIn);
        m_z.next_out = piece.aOut.data();
        m_z.avail_out = uInt(piece.aOut.size());
        const int nRet = deflate(&m_z, bLast ? Z_FINISH : Z_SYNC_FLUSH);
        const bool bDone =
            bLast ? nRet == Z_STREAM_END : (nRet == Z_OK && m_z.avail_in == 0 && m_z.avail_out > 0);
        if (!bDone)
        {
            return;
        }
        piece.aOut.resize(piece.aOut.size() - m_z.avail_out);
        piece.nAdler = adler32(1, pIn + nStart, uInt(nIn));
        piece.bOk = true;
    }

private:
    z_stream m_z{};
    bool m_bReady = false;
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

namespace
{
// Deflates the listed pieces of the n bytes at p on up to nThreads threads (0: one per core).
void DeflatePieces(const uint8_t* p, size_t n, int nLevel, std::vector<SPiece>& aPieces,
                   const std::vector<size_t>& aTodo, int nThreads)
{
    const size_t nPieces = aPieces.size();
    std::atomic<size_t> nNext{0};
    auto work = [&]
    {
        CPieceDeflater deflater(nLevel);
        for (size_t k = nNext++; k < aTodo.size(); k = nNext++)
        {
            const size_t i = aTodo[k];
            const size_t nStart = i * CParallelDeflate::kBlockSize;
            deflater.Run(p, nStart, std::min(n, nStart + CParallelDeflate::kBlockSize), i + 1 == nPieces,
                         aPieces[i]);
        }
    };
    const size_t nWorkers =
        std::min(aTodo.size(), size_t(nThreads > 0 ? nThreads : CParallelDeflate::GetAvailableCores()));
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
    work();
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
    std::vector<size_t> aTodo(aPieces.size());
    for (size_t i = 0; i < aTodo.size(); ++i)
    {
        aTodo[i] = i;
    }
    DeflatePieces(p, n, nLevel, aPieces, aTodo, nThreads);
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
    {
        const std::lock_guard lock(m_mutex);
        if (m_bStop)
        {
            return;
        }
        m_aExpected.insert(m_aExpected.end(), p, p + n);
        // The thread starts with the first whole piece: a small movie never pays for it.
        bStart = !m_bStarted && m_aExpected.size() >= CParallelDeflate::kBlockSize;
        m_bStarted = m_bStarted || bStart;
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
    else
    {
        m_wake.notify_one();
    }
}

void CSpeculativeDeflate::WaitForPieces()
{
    std::unique_lock lock(m_mutex);
    const size_t nWhole = m_aExpected.size() / CParallelDeflate::kBlockSize;
    m_pieceDone.wait(lock, [&] { return !m_bRunning || m_bStop || m_nFinished >= nWhole; });
}

size_t CSpeculativeDeflate::GetExpectedLength() const
{
    const std::lock_guard lock(m_mutex);
    return m_aExpected.size();
}

void CSpeculativeDeflate::Run()
{
    constexpr size_t kBlock = CParallelDeflate::kBlockSize;
    CPieceDeflater deflater(m_nLevel);
    std::vector<uint8_t> aInput;
    for (;;)
    {
        size_t nDict = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock,
                        [this] { return m_bStop || m_aExpected.size() >= (m_aDone.size() + 1) * kBlock; });
            if (m_bStop)
            {
                return;
            }
            // The piece and the window before it are copied out, so the writer may go on appending.
            const size_t nStart = m_aDone.size() * kBlock;
            nDict = std::min(nStart, CParallelDeflate::kWindowSize);
            aInput.assign(m_aExpected.begin() + ptrdiff_t(nStart - nDict),
                          m_aExpected.begin() + ptrdiff_t(nStart + kBlock));
            m_aDone.emplace_back(); // taken: filled in below
        }
        SPiece piece;
        // Never the last piece: Finish deflates that one, once it is known which piece is last.
        deflater.Run(aInput.data(), nDict, nDict + kBlock, false, piece);
        {
            const std::lock_guard lock(m_mutex);
            m_aDone[m_aDone.size() - 1] = std::move(piece);
            m_nFinished = m_aDone.size();
        }
        m_pieceDone.notify_all();
    }
}

bool CSpeculativeDeflate::Finish(const uint8_t* p, size_t n, QByteArray& out, int nThreads)
{
    constexpr size_t kBlock = CParallelDeflate::kBlockSize;
    size_t nTaken = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
        nTaken = m_aDone.size();
    }
    m_wake.notify_all();
    m_nKept = 0;
    if (n <= kBlock)
    {
        Stop();
        return CompressWhole(p, n, m_nLevel, out);
    }
    // The thread takes no more pieces, and the expectation no longer changes.
    const size_t nCommon = std::min(n, m_aExpected.size());
    const size_t nSame = size_t(std::mismatch(p, p + nCommon, m_aExpected.begin()).first - p);
    const size_t nPieces = PieceCount(n);
    // An early piece holds when its input and its window lie in the bytes that came out as expected;
    // the last piece ends the stream differently, so it is always made now.
    auto holds = [&](size_t i) { return i < nTaken && (i + 1) * kBlock <= nSame && i + 1 < nPieces; };
    std::vector<SPiece> aPieces(nPieces);
    std::vector<size_t> aTodo;
    for (size_t i = 0; i < nPieces; ++i)
    {
        if (!holds(i))
        {
            aTodo.push_back(i);
        }
    }
    DeflatePieces(p, n, m_nLevel, aPieces, aTodo, nThreads);
    Stop();
    aTodo.clear();
    for (size_t i = 0; i < nPieces; ++i)
    {
        if (!holds(i))
        {
            continue;
        }
        if (m_aDone[i].bOk)
        {
            aPieces[i] = std::move(m_aDone[i]);
            ++m_nKept;
        }
        else
        {
            aTodo.push_back(i);
        }
    }
    if (!aTodo.empty())
    {
        DeflatePieces(p, n, m_nLevel, aPieces, aTodo, 1);
    }
    return AssemblePieces(n, m_nLevel, aPieces, out);
}
