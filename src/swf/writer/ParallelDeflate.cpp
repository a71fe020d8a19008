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
// One piece of the stream: its raw deflate bytes and the Adler-32 of its input.
struct SPiece
{
    std::vector<uint8_t> aOut;
    uLong nAdler = 1;
    bool bOk = false;
};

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

bool CParallelDeflate::Compress(const uint8_t* p, size_t n, int nLevel, QByteArray& out, int nThreads)
{
    if (n <= kBlockSize)
    {
        return CompressWhole(p, n, nLevel, out);
    }
    const size_t nPieces = (n + kBlockSize - 1) / kBlockSize;
    std::vector<SPiece> aPieces(nPieces);
    std::atomic<size_t> nNext{0};
    auto work = [&]
    {
        CPieceDeflater deflater(nLevel);
        for (size_t i = nNext++; i < nPieces; i = nNext++)
        {
            const size_t nStart = i * kBlockSize;
            deflater.Run(p, nStart, std::min(n, nStart + kBlockSize), i + 1 == nPieces, aPieces[i]);
        }
    };
    const size_t nWorkers = std::min(nPieces, size_t(nThreads > 0 ? nThreads : GetAvailableCores()));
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

    size_t nTotal = 2 + 4;
    uLong nAdler = 1;
    for (size_t i = 0; i < nPieces; ++i)
    {
        if (!aPieces[i].bOk)
        {
            return false;
        }
        nTotal += aPieces[i].aOut.size();
        const size_t nIn = std::min(n - i * kBlockSize, kBlockSize);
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
