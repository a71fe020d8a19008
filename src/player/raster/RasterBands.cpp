#include "player/raster/RasterBands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "player/raster/Rasterizer.h"

namespace
{
constexpr int kMaxThreads = 16;
// Bands per thread. Each band costs a pass over every object, and an object it cuts is drawn in two
// pieces (its lines walked for both): on the benchmark scene four bands took 6.6 ms of drawing on one
// thread where eight took 7.4. So each thread draws one band, and the cuts follow where the last frame
// spent its time (BalancedCuts) so that no band is left crowded.
constexpr int kBandsPerThread = 1;
// Objects handed to a thread at a time while the edges are flattened.
constexpr size_t kEntryChunk = 32;
} // namespace

std::vector<int32_t> BalancedCuts(const std::vector<int32_t>& aCuts, const std::vector<uint64_t>& aStepNs)
{
    const size_t nBands = aStepNs.size();
    if (aCuts.size() != nBands + 1 || nBands == 0)
    {
        return aCuts;
    }
    const int32_t nRows = aCuts.back();
    uint64_t nTotal = 0;
    for (uint64_t nNs : aStepNs)
    {
        nTotal += nNs;
    }
    if (nTotal == 0 || nRows < int32_t(nBands))
    {
        return aCuts;
    }
    std::vector<int32_t> aNew(aCuts.size());
    aNew.front() = 0;
    aNew.back() = nRows;
    // Walk the old bands with the cost so far; each new cut falls where it reaches its share.
    size_t b = 0;
    uint64_t nBefore = 0; // the cost of the old bands before b
    for (size_t i = 1; i < nBands; ++i)
    {
        const double dShare = double(nTotal) * double(i) / double(nBands);
        while (b + 1 < nBands && double(nBefore + aStepNs[b]) < dShare)
        {
            nBefore += aStepNs[b++];
        }
        const double dRows = double(aCuts[b + 1] - aCuts[b]);
        const double dInto = aStepNs[b] > 0 ? (dShare - double(nBefore)) / double(aStepNs[b]) : 0.5;
        const double dCut = double(aCuts[b]) + std::clamp(dInto, 0.0, 1.0) * dRows;
        aNew[i] = int32_t(std::lround((dCut + double(aCuts[i])) / 2));
    }
    // Every band at least a row: the cuts rise by one at least, and leave a row for each band after.
    for (size_t i = 1; i < nBands; ++i)
    {
        aNew[i] = std::clamp(aNew[i], aNew[i - 1] + 1, nRows - int32_t(nBands - i));
    }
    return aNew;
}

const std::vector<int32_t>& CRasterBands::Cuts(int32_t nRows, int nBands)
{
    if (m_aCuts.size() != size_t(nBands) + 1 || m_aCuts.back() != nRows)
    {
        m_aCuts.resize(size_t(nBands) + 1);
        for (int b = 0; b <= nBands; ++b)
        {
            m_aCuts[size_t(b)] = int32_t(int64_t(nRows) * b / nBands);
        }
    }
    return m_aCuts;
}

uint64_t CRasterBands::ThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

void CRasterBands::NoteSteps(const std::vector<uint64_t>& aStepNs)
{
    std::vector<uint64_t> aFree(size_t(Threads()), 0);
    for (uint64_t nNs : aStepNs)
    {
        *std::min_element(aFree.begin(), aFree.end()) += nNs;
    }
    m_times.nIdleNs += *std::max_element(aFree.begin(), aFree.end());
}

CRasterBands::CRasterBands(int nThreads)
{
    for (int k = 1; k < nThreads; ++k)
    {
        m_aHelpers.push_back(std::make_unique<SRasterizer>());
    }
    for (int k = 1; k < nThreads; ++k)
    {
        m_aThreads.emplace_back([this, k] { Loop(k); });
    }
}

CRasterBands::~CRasterBands()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_start.notify_all();
    for (std::thread& t : m_aThreads)
    {
        t.join();
    }
}

void CRasterBands::Run(const std::function<void(int)>& job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pJob = &job;
        m_nBusy = int(m_aThreads.size());
        ++m_nGeneration;
    }
    m_start.notify_all();
    const uint64_t t0 = ThreadNs();
    job(0);
    const uint64_t nCallerNs = ThreadNs() - t0;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_nBusy == 0; });
    m_pJob = nullptr;
    m_times.nCallerNs += nCallerNs;
}

void CRasterBands::Loop(int k)
{
    uint64_t nSeen = 0;
    for (;;)
    {
        const std::function<void(int)>* pJob = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_start.wait(lock, [&] { return m_bStop || m_nGeneration != nSeen; });
            if (m_bStop)
            {
                return;
            }
            nSeen = m_nGeneration;
            pJob = m_pJob;
        }
        (*pJob)(k);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_nBusy;
        }
        m_done.notify_one();
    }
}

void SRasterizer::SetThreads(int n)
{
    n = std::clamp(n, 1, kMaxThreads);
    if (n == Threads())
    {
        return;
    }
    m_pBands = n > 1 ? std::make_unique<CRasterBands>(n) : nullptr;
}

int SRasterizer::Threads() const
{
    return m_pBands ? m_pBands->Threads() : 1;
}

std::pair<uint64_t, uint64_t> SRasterizer::BandTimesNs() const
{
    if (!m_pBands)
    {
        return {0, 0};
    }
    return {m_pBands->Times().nIdleNs, m_pBands->Times().nCallerNs};
}

namespace
{
int64_t TopOf(const SRasterSegment& s)
{
    return std::min(s.y0, s.y1);
}
} // namespace

void SFlatEdges::SlotSegs::SortByTop()
{
    std::sort(aSegs.begin(), aSegs.end(),
              [](const SRasterSegment& a, const SRasterSegment& b) { return TopOf(a) < TopOf(b); });
    nMaxRise = 0;
    for (const SRasterSegment& s : aSegs)
    {
        nMaxRise = std::max<int64_t>(nMaxRise, std::abs(int64_t(s.y1) - s.y0));
    }
    bByTop = true;
}

// A segment reaches the rows when its top lies above their bottom and its bottom (at most nMaxRise
// below its top) below their top. Those it takes in beyond them the cells pass over.
std::pair<const SRasterSegment*, const SRasterSegment*> SFlatEdges::SlotSegs::Reaching(int64_t nTop,
                                                                                       int64_t nBottom) const
{
    const SRasterSegment* pBegin = aSegs.data();
    const SRasterSegment* pEnd = pBegin + aSegs.size();
    if (!bByTop || (nYMin >= nTop && nYMax <= nBottom))
    {
        return {pBegin, pEnd};
    }
    auto below = [](const SRasterSegment& s, int64_t y) { return TopOf(s) < y; };
    const SRasterSegment* pFirst = std::lower_bound(pBegin, pEnd, nTop - nMaxRise, below);
    return {pFirst, std::lower_bound(pFirst, pEnd, nBottom, below)};
}

void SRasterizer::BoundRows(Entry& e, const SFlatEdges& flat)
{
    e.bBounded = false;
    for (const SFlatEdges::Part* pPart : {&flat.m_head, &flat.m_tail})
    {
        for (const SlotSegs& segs : pPart->aSlots)
        {
            if (!segs.aSegs.empty())
            {
                e.nYMin = e.bBounded ? std::min(e.nYMin, segs.nYMin) : segs.nYMin;
                e.nYMax = e.bBounded ? std::max(e.nYMax, segs.nYMax) : segs.nYMax;
                e.bBounded = true;
            }
        }
    }
}

// First every object's kept edges are flattened (and its paints told their slots), the objects shared
// out among the threads: each object's edges are its own, and each thread flattens with its own
// scratch, and notes the rows the object reaches. Then the clip rectangle is cut into bands of rows, and each
// thread draws every object into the bands it takes (that it reaches), with its own cells: no two threads
// write the same pixel, and each reads only what the first step left.
void SRasterizer::RenderBands()
{
    CRasterBands& bands = *m_pBands;
    const int nThreads = bands.Threads();
    for (int k = 1; k < nThreads; ++k)
    {
        SRasterizer& r = bands.Helper(k);
        r.m_target = m_target;
        r.m_bAntiAlias = m_bAntiAlias;
        r.m_bSmoothBitmaps = m_bSmoothBitmaps;
        r.m_bPicturePresent = m_bPicturePresent;
    }
    auto rasterOf = [&](int k) -> SRasterizer& { return k == 0 ? *this : bands.Helper(k); };
    std::atomic<size_t> nNextEntry{0};
    const size_t nEntries = m_aEntries.size();
    std::vector<uint64_t> aStepNs((nEntries + kEntryChunk - 1) / kEntryChunk);
    bands.Run(
        [&](int k)
        {
            SRasterizer& r = rasterOf(k);
            for (size_t i0 = nNextEntry.fetch_add(kEntryChunk); i0 < nEntries;
                 i0 = nNextEntry.fetch_add(kEntryChunk))
            {
                const uint64_t t0 = CRasterBands::ThreadNs();
                for (size_t i = i0; i < std::min(nEntries, i0 + kEntryChunk); ++i)
                {
                    Entry& e = m_aEntries[i];
                    if (!e.bFill && !e.pMaskPaint && e.pFlat)
                    {
                        r.SortPaints(e);
                        BoundRows(e, *r.FlattenEntry(e));
                    }
                }
                aStepNs[i0 / kEntryChunk] = CRasterBands::ThreadNs() - t0;
            }
        });
    bands.NoteSteps(aStepNs);
    const SRect rcAll = m_rcPixels;
    const int32_t nRows = rcAll.ymax - rcAll.ymin;
    const int nBands = std::min(nRows, nThreads * kBandsPerThread);
    const std::vector<int32_t> aCuts = bands.Cuts(nRows, nBands);
    std::atomic<int> nNextBand{0};
    aStepNs.assign(size_t(nBands), 0);
    bands.Run(
        [&](int k)
        {
            SRasterizer& r = rasterOf(k);
            // Each helper copies the list for itself, where its bands read it.
            if (k > 0)
            {
                r.m_aEntries = m_aEntries;
            }
            r.m_bKeptFlattened = true;
            for (int b = nNextBand++; b < nBands; b = nNextBand++)
            {
                const uint64_t t0 = CRasterBands::ThreadNs();
                r.m_rcPixels = rcAll;
                r.m_rcPixels.ymin = rcAll.ymin + aCuts[size_t(b)];
                r.m_rcPixels.ymax = rcAll.ymin + aCuts[size_t(b) + 1];
                r.DrawEntries();
                aStepNs[size_t(b)] = CRasterBands::ThreadNs() - t0;
            }
            r.m_bKeptFlattened = false;
        });
    bands.NoteSteps(aStepNs);
    bands.Balance(aStepNs);
    m_rcPixels = rcAll;
    for (int k = 1; k < nThreads; ++k)
    {
        bands.Helper(k).m_aEntries.clear();
    }
}
