#include "player/raster/RasterBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "player/raster/Rasterizer.h"

namespace
{
constexpr int kMaxThreads = 16;
// Bands per thread. Each band costs a pass over every object, and an object it cuts is drawn in two
// pieces (its lines walked for both): on the benchmark scene four bands took 6.6 ms of drawing on one
// thread where eight took 7.4. With a fill's segments sorted by row, twelve bands across four threads
// still ran 5% more instructions than four (72.0M a frame against 68.4M), the lines that cross the
// cuts walked for each band, and gave a higher ratio even with other work on the cores, where a late
// thread's bands go to the others (0.42 against 0.38 of the one thread's time, median of 8 runs). So
// each thread draws one band, and the cuts follow where the last frame spent its time (BalancedCuts)
// so that no band is left crowded.
constexpr int kBandsPerThread = 1;
// Objects handed to a thread at a time while the edges are flattened: of its own share, of another's
// (the last runs of a thread that is behind: on the benchmark scene 32 objects took 70 us, and the
// threads waited at the end for the one still at them), and of those listed while the display list is
// walked (FlattenListed), which each helper finishes before it joins the others once the list is
// complete.
constexpr size_t kEntryChunk = 32;
constexpr size_t kStealChunk = 8;
constexpr size_t kListedChunk = 16;
// The last runs of a share are smaller: half of what is left, down to kStealChunk of a thread's own
// and kLastChunk of another's, so that no thread starts a long run as the others run out of objects
// (on the benchmark scene the first thread done with its share waited 35 us for the last).
constexpr size_t kLastChunk = 2;
// How long a thread spins for what it waits for (a job, the others' flattening, the end of their
// bands) before it sleeps. Asleep, on the benchmark scene (a frame across four threads of 3.3-5 ms), a
// helper woke 0.07-0.6 ms after it was called, the threads waited 0.2-0.6 ms for the last to flatten,
// and the caller learnt that the helpers were done 0.5-1.5 ms after the last of them finished its
// band; spinning on free cores, each of these took under 0.15 ms. Longer spins cost more than they
// save once the cores are shared with other work: a spinning core never falls idle to take over a
// thread that waits for another core (with spins of 0.5 ms, one frame in ten took 12-15 ms on an
// overloaded machine where it took 9-11 ms asleep), so a thread waits no more than this spinning, but
// for the job that a wake announced (kWokenSpin).
constexpr auto kSpin = std::chrono::microseconds(150);
// How long a helper woken for a render (Wake) spins for its job: the caller lists the objects in the
// meantime (0.1-0.45 ms a frame on the benchmark scene), and a helper that went back to sleep before
// the job came would have the caller wake it a second time, just as it hands the job out.
constexpr auto kWokenSpin = std::chrono::microseconds(1000);
// Spins between looks at the clock (a few microseconds): at each look a spinning thread also lets
// other work waiting for its core go first, which may be the very thread it waits for.
constexpr int kSpinTurns = 64;

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins while a holds nOld, for spin at most; false if it still does.
bool SpinWhile(const std::atomic<uint32_t>& a, uint32_t nOld, std::chrono::microseconds spin = kSpin)
{
    const auto tEnd = std::chrono::steady_clock::now() + spin;
    for (;;)
    {
        for (int i = 0; i < kSpinTurns; ++i)
        {
            if (a.load(std::memory_order_acquire) != nOld)
            {
                return true;
            }
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() >= tEnd)
        {
            return a.load(std::memory_order_acquire) != nOld;
        }
        std::this_thread::yield();
    }
}

// The thread that draws band b of nBands first: each has a run of neighbouring bands.
int OwnerOf(int b, int nBands, int nThreads)
{
    return int(int64_t(b) * nThreads / nBands);
}
} // namespace

// While the entries are being added, the helpers take the listed ones by runs (FlattenListed); once
// the list is complete the rest are shared out (CShares) and the bands cut.
struct SRasterizer::SBandJob
{
    static constexpr size_t kListingOver = SIZE_MAX;
    static constexpr uint32_t kListedAll = UINT32_MAX;
    enum : uint32_t
    {
        kListing,
        kDrawing,
        kDropped
    };
    // Each on a line of its own: the helpers read them while the calling thread adds entries.
    alignas(64) std::atomic<uint32_t> nListed{0};   // of m_aListed, by whole runs; kListedAll when done
    alignas(64) std::atomic<size_t> nListedNext{0}; // the first not taken; kListingOver when done
    alignas(64) std::atomic<uint32_t> nPhase{kListing};
    alignas(64) std::atomic<size_t> nNextStep{0}; // the next of aFlattenNs
    std::atomic<int> nFlattening{0};              // threads not done flattening
    std::atomic<uint32_t> nFlattened{0};          // 1 once the last is done
    std::atomic<uint32_t> nTaken{0};              // a bit for every band begun
    // Set before the drawing begins (kDrawing).
    SRect rcAll;                      // the clip rectangle
    std::vector<int32_t> aCuts;       // of its rows into bands
    std::vector<uint64_t> aFlattenNs; // each run of objects flattened once the list was complete
    std::vector<uint64_t> aBandNs;    // each band drawn

    // No more runs are taken of the listed entries; returns how many were.
    size_t EndListing()
    {
        const size_t nTaken = nListedNext.exchange(kListingOver);
        nListed.store(kListedAll, std::memory_order_release);
        nListed.notify_all();
        return nTaken;
    }
    void SetPhase(uint32_t n)
    {
        nPhase.store(n, std::memory_order_release);
        nPhase.notify_all();
    }
};

void SRasterizer::SBandJobDelete::operator()(SBandJob* p) const
{
    delete p;
}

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

void CRasterBands::CShares::Split(size_t nEntries, int nThreads, const std::vector<uint8_t>& aOwnerOf,
                                  size_t nFirst)
{
    if (!m_pNext)
    {
        m_pNext = std::make_unique<SNext[]>(size_t(kMaxThreads));
    }
    m_nThreads = nThreads;
    const bool bKnown = aOwnerOf.size() == nEntries;
    auto threadOf = [&](size_t i)
    { return bKnown ? int(aOwnerOf[i]) % nThreads : int(i / kEntryChunk) % nThreads; };
    // The objects counted by thread, then placed by thread in their drawing order.
    nFirst = std::min(nFirst, nEntries);
    m_aStart.assign(size_t(nThreads) + 1, 0);
    for (size_t i = nFirst; i < nEntries; ++i)
    {
        ++m_aStart[size_t(threadOf(i)) + 1];
    }
    for (int k = 0; k < nThreads; ++k)
    {
        m_aStart[size_t(k) + 1] += m_aStart[size_t(k)];
        m_pNext[k].n.store(m_aStart[size_t(k)], std::memory_order_relaxed);
    }
    m_aOrder.resize(nEntries - nFirst);
    for (size_t i = nFirst; i < nEntries; ++i)
    {
        m_aOrder[m_pNext[threadOf(i)].n.fetch_add(1, std::memory_order_relaxed)] = uint32_t(i);
    }
    for (int k = 0; k < nThreads; ++k)
    {
        m_pNext[k].n.store(m_aStart[size_t(k)], std::memory_order_relaxed);
    }
}

bool CRasterBands::CShares::Take(int k, size_t* pBegin, size_t* pEnd)
{
    for (int j = 0; j < m_nThreads; ++j)
    {
        const int s = (k + j) % m_nThreads;
        const size_t nEnd = m_aStart[size_t(s) + 1];
        const size_t nMost = s == k ? kEntryChunk : kStealChunk, nLeast = s == k ? kStealChunk : kLastChunk;
        // A share already taken to its end is not written again.
        size_t i0 = m_pNext[s].n.load(std::memory_order_relaxed);
        while (i0 < nEnd)
        {
            const size_t nChunk = std::clamp((nEnd - i0) / 2, nLeast, nMost);
            if (m_pNext[s].n.compare_exchange_weak(i0, i0 + nChunk))
            {
                *pBegin = i0;
                *pEnd = std::min(nEnd, i0 + nChunk);
                return true;
            }
        }
    }
    return false;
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
    m_bStop.store(true, std::memory_order_relaxed);
    m_nGeneration.fetch_add(1, std::memory_order_release);
    Wake();
    for (std::thread& t : m_aThreads)
    {
        t.join();
    }
}

// One helper is woken here, and each helper woken wakes the next (Loop): waking a sleeping thread
// costs the waker its time in the kernel, which the caller would otherwise pay for every helper while
// it lists the objects, before the first job.
void CRasterBands::Wake()
{
    m_nWake.fetch_add(1, std::memory_order_release);
    m_nWake.notify_one();
}

void CRasterBands::WaitWhile(const std::atomic<uint32_t>& a, uint32_t nOld)
{
    if (!SpinWhile(a, nOld))
    {
        a.wait(nOld, std::memory_order_acquire);
    }
}

namespace
{
// Waits until a holds n.
void WaitUntil(const std::atomic<uint32_t>& a, uint32_t n)
{
    for (uint32_t nNow = a.load(std::memory_order_acquire); nNow != n;
         nNow = a.load(std::memory_order_acquire))
    {
        CRasterBands::WaitWhile(a, nNow);
    }
}
} // namespace

// The job is handed out by the counters alone (no lock for the helpers to take one after another): the
// job first, then the generation a helper sees it by, then the wake for those asleep. Its place was
// last used by the job before the last, which every helper has left but one that may skip it.
void CRasterBands::Start(const std::function<void(int)>& job, bool bLateMaySkip)
{
    SJob& j = JobOf(m_nStarted + 1);
    WaitUntil(j.nBusy, 0);
    j.pJob = &job;
    j.bLateMaySkip = bLateMaySkip;
    j.nEntered.store(0, std::memory_order_relaxed);
    j.nDone.store(0, std::memory_order_relaxed);
    j.nBusy.store(uint32_t(m_aThreads.size()), std::memory_order_relaxed);
    ++m_nStarted;
    m_nGeneration.fetch_add(1, std::memory_order_release);
    Wake();
}

// A job the late may skip is closed once job(0) is done: a helper that comes to it after does not call
// it, and those that came before are waited for. On the benchmark scene the helpers woken for a frame
// took up to 0.6 ms to come to the forced update shared out as the frame began, one waking the next,
// while the calling thread, done with the update's runs, waited for them (one frame in ten).
void CRasterBands::Finish()
{
    const uint64_t t0 = ThreadNs();
    SJob& j = JobOf(m_nStarted);
    (*j.pJob)(0);
    if (j.bLateMaySkip)
    {
        WaitUntil(j.nDone, j.nEntered.fetch_or(SJob::kClosed, std::memory_order_acq_rel));
    }
    else
    {
        WaitUntil(j.nBusy, 0);
    }
    // With the wait for the helpers, which spins at first: time the caller would have slept through.
    m_times.nCallerNs += ThreadNs() - t0;
}

void CRasterBands::RunHelper(SJob& j, int k)
{
    if (!j.bLateMaySkip)
    {
        (*j.pJob)(k);
    }
    else if ((j.nEntered.fetch_add(1, std::memory_order_acq_rel) & SJob::kClosed) == 0)
    {
        (*j.pJob)(k);
        j.nDone.fetch_add(1, std::memory_order_acq_rel);
        j.nDone.notify_one();
    }
    if (j.nBusy.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        j.nBusy.notify_one();
    }
}

// A helper done with a job stays awake a while (kSpin) for the next: the render of a frame's next
// dirty rectangle. One woken for a render (Wake), or told of one while it spins, waits longer
// (kWokenSpin) for the job that Wake announced.
void CRasterBands::Loop(int k)
{
    uint32_t nSeen = 0;
    auto spin = kSpin;
    for (;;)
    {
        // Read before looking for a job: a job handed out after this is also a wake it sees.
        const uint32_t nWoken = m_nWake.load(std::memory_order_acquire);
        if (!SpinWhile(m_nGeneration, nSeen, spin))
        {
            spin = kWokenSpin;
            if (m_nWake.load(std::memory_order_acquire) == nWoken)
            {
                m_nWake.wait(nWoken, std::memory_order_acquire);
                // Passed on to the next helper asleep, if any (Wake).
                m_nWake.notify_one();
            }
            continue;
        }
        spin = kSpin;
        if (m_bStop.load(std::memory_order_relaxed))
        {
            return;
        }
        // The jobs in the order they were handed out: two at most, the first one it may skip (Start
        // waits for every helper to leave a job before it hands out the job after the next).
        const uint32_t nNow = m_nGeneration.load(std::memory_order_acquire);
        while (nSeen != nNow)
        {
            RunHelper(JobOf(++nSeen), k);
        }
    }
}

void SRasterizer::SetThreads(int n)
{
    n = std::clamp(n, 1, kMaxThreads);
    if (n == Threads())
    {
        return;
    }
    DropBands();
    m_pBands = n > 1 ? std::make_unique<CRasterBands>(n) : nullptr;
}

void SRasterizer::WakeHelpers()
{
    if (m_pBands && !m_bReference && !m_pBandJob)
    {
        m_pBands->Wake();
    }
}

// The job goes out with the first entry: the helpers take runs of the entries as they are listed,
// flattening while the calling thread walks the display list (0.1-0.25 ms a frame on the benchmark
// scene, a third of the time the threads then take to flatten the rest).
void SRasterizer::StartBands()
{
    if (!m_pBands || m_bReference || m_pBandJob || m_rcPixels.IsEmpty())
    {
        return;
    }
    m_pBandJob.reset(new SBandJob);
    if (!m_bandJob)
    {
        m_bandJob = [this](int k) { BandJob(k); };
    }
    m_pBands->Start(m_bandJob);
}

void SRasterizer::ListEntry()
{
    const size_t n = m_aEntries.size();
    if (n > m_aListed.size())
    {
        return;
    }
    m_aListed[n - 1] = m_aEntries.back();
    if (n % kListedChunk == 0)
    {
        m_pBandJob->nListed.store(uint32_t(n), std::memory_order_release);
        m_pBandJob->nListed.notify_all();
    }
}

void SRasterizer::DropBands()
{
    if (!m_pBandJob)
    {
        return;
    }
    m_pBandJob->EndListing();
    m_pBandJob->SetPhase(SBandJob::kDropped);
    m_pBands->Finish();
    m_pBandJob.reset();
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

bool SRasterizer::RunOnThreads(const std::function<void(int)>& job, const std::vector<uint64_t>& aStepNs)
{
    if (!m_pBands || m_pBandJob)
    {
        return false;
    }
    m_pBands->Run(job, true);
    m_pBands->NoteSteps(aStepNs);
    return true;
}

uint64_t SRasterizer::ThreadNs()
{
    return CRasterBands::ThreadNs();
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

void SRasterizer::NoteRows(size_t nEntry, const SFlatEdges& flat)
{
    SNotedRows rows{nEntry, 0, 0};
    bool bAny = false;
    for (const SFlatEdges::Part* pPart : {&flat.m_head, &flat.m_tail})
    {
        for (const SlotSegs& segs : pPart->aSlots)
        {
            if (!segs.aSegs.empty())
            {
                rows.nYMin = bAny ? std::min(rows.nYMin, segs.nYMin) : segs.nYMin;
                rows.nYMax = bAny ? std::max(rows.nYMax, segs.nYMax) : segs.nYMax;
                bAny = true;
            }
        }
    }
    if (bAny)
    {
        m_aNotedRows.push_back(rows);
    }
}

void SRasterizer::NoteOwners(const std::vector<int32_t>& aCuts, int nThreads,
                             std::vector<uint8_t>& aOwnerOf) const
{
    const size_t nEntries = m_aEntries.size();
    const int nBands = int(aCuts.size()) - 1;
    aOwnerOf.resize(nEntries);
    for (size_t i = 0; i < nEntries; ++i)
    {
        const Entry& e = m_aEntries[i];
        int nOwner = int(i / kEntryChunk) % nThreads;
        if (e.bBounded)
        {
            const int64_t nMiddle = ((e.nYMin + e.nYMax) / 2 >> 8) - m_rcPixels.ymin;
            const int b =
                int(std::upper_bound(aCuts.begin() + 1, aCuts.end() - 1, nMiddle) - (aCuts.begin() + 1));
            nOwner = OwnerOf(b, nBands, nThreads);
        }
        aOwnerOf[i] = uint8_t(nOwner);
    }
}

// First every object's kept edges are flattened (and its paints told their slots), the objects shared
// out among the threads: each object's edges are its own, and each thread flattens with its own
// scratch, and notes the rows the object reaches. Then the clip rectangle is cut into bands of rows,
// and each thread draws every object into the bands it takes (that it reaches), with its own cells: no
// two threads write the same pixel, and each reads only what the first step left. Both steps are one
// job for the threads, which wait for one another between them: waking the helpers once a frame, not
// twice. The job began with the first entry (StartBands), the helpers flattening the entries listed
// since.
void SRasterizer::RenderBands()
{
    CRasterBands& bands = *m_pBands;
    SBandJob& job = *m_pBandJob;
    const int nThreads = bands.Threads();
    const size_t nListedTaken = job.EndListing();
    for (int k = 1; k < nThreads; ++k)
    {
        SRasterizer& r = bands.Helper(k);
        r.m_target = m_target;
        r.m_bAntiAlias = m_bAntiAlias;
        r.m_bSmoothBitmaps = m_bSmoothBitmaps;
        r.m_bPicturePresent = m_bPicturePresent;
    }
    const size_t nEntries = m_aEntries.size();
    bands.Shares().Split(nEntries, nThreads, bands.OwnersOf(), nListedTaken);
    job.rcAll = m_rcPixels;
    const int32_t nRows = job.rcAll.ymax - job.rcAll.ymin;
    const int nBands = std::min(nRows, nThreads * kBandsPerThread);
    job.aCuts = bands.Cuts(nRows, nBands);
    // A step for every run of objects a thread takes: each run takes kLastChunk objects at least, but
    // the last of a share.
    job.aFlattenNs.resize((nEntries + kLastChunk - 1) / kLastChunk + size_t(nThreads));
    job.aBandNs.resize(size_t(nBands));
    job.nFlattening.store(nThreads, std::memory_order_relaxed);
    job.SetPhase(SBandJob::kDrawing);
    bands.Finish();
    // The runs flattened while the list grew are left out: they overlapped the listing, which the
    // calling thread's own time holds.
    job.aFlattenNs.resize(job.nNextStep);
    bands.NoteSteps(job.aFlattenNs);
    bands.NoteSteps(job.aBandNs);
    NoteOwners(job.aCuts, nThreads, bands.OwnersOf());
    bands.Balance(job.aBandNs);
    for (int k = 1; k < nThreads; ++k)
    {
        bands.Helper(k).m_aEntries.clear();
    }
    if (m_aListed.size() < nEntries)
    {
        m_aListed.resize(nEntries);
    }
    m_pBandJob.reset();
}

void SRasterizer::BandJob(int k)
{
    SBandJob& job = *m_pBandJob;
    SRasterizer& r = k == 0 ? *this : m_pBands->Helper(k);
    r.m_aNotedRows.clear();
    if (k != 0)
    {
        FlattenListed(r, job);
        CRasterBands::WaitWhile(job.nPhase, SBandJob::kListing);
    }
    if (job.nPhase.load(std::memory_order_acquire) != SBandJob::kDrawing)
    {
        return;
    }
    FlattenShare(r, k, job);
    // The last to be done puts the rows into the list and lets the others on.
    if (job.nFlattening.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        TakeNotedRows(m_pBands->Threads());
        job.nFlattened.store(1, std::memory_order_release);
        job.nFlattened.notify_all();
    }
    CRasterBands::WaitWhile(job.nFlattened, 0);
    DrawBands(r, k, job.rcAll, job);
}

// Whole runs of the listed entries, each taken by one helper, until the list is complete.
void SRasterizer::FlattenListed(SRasterizer& r, SBandJob& job)
{
    for (;;)
    {
        // The count first: once it says the list is complete, no run is left to take.
        const uint32_t nListed = job.nListed.load(std::memory_order_acquire);
        size_t i0 = job.nListedNext.load(std::memory_order_relaxed);
        if (i0 == SBandJob::kListingOver)
        {
            return;
        }
        if (nListed < i0 + kListedChunk)
        {
            CRasterBands::WaitWhile(job.nListed, nListed);
            continue;
        }
        if (!job.nListedNext.compare_exchange_weak(i0, i0 + kListedChunk, std::memory_order_relaxed))
        {
            continue;
        }
        for (size_t i = i0; i < i0 + kListedChunk; ++i)
        {
            FlattenKept(r, m_aListed[i], i);
        }
    }
}

void SRasterizer::FlattenKept(SRasterizer& r, const Entry& e, size_t i)
{
    if (!e.bFill && !e.pMaskPaint && e.pFlat)
    {
        r.SortPaints(e);
        r.NoteRows(i, *r.FlattenEntry(e));
    }
}

void SRasterizer::FlattenShare(SRasterizer& r, int k, SBandJob& job)
{
    CRasterBands::CShares& shares = m_pBands->Shares();
    size_t i0 = 0, i1 = 0;
    while (shares.Take(k, &i0, &i1))
    {
        const uint64_t t0 = CRasterBands::ThreadNs();
        for (size_t j = i0; j < i1; ++j)
        {
            const size_t i = shares.Order()[j];
            FlattenKept(r, m_aEntries[i], i);
        }
        job.aFlattenNs[job.nNextStep++] = CRasterBands::ThreadNs() - t0;
    }
}

// The rows go into the list once every thread has noted its own: neighbours in it were flattened by
// different threads, which writing them there would have had taking the list's lines from one another.
void SRasterizer::TakeNotedRows(int nThreads)
{
    for (int k = 0; k < nThreads; ++k)
    {
        for (const SNotedRows& rows : (k == 0 ? *this : m_pBands->Helper(k)).m_aNotedRows)
        {
            Entry& e = m_aEntries[rows.nEntry];
            e.bBounded = true;
            e.nYMin = rows.nYMin;
            e.nYMax = rows.nYMax;
        }
    }
}

// Each thread draws its own bands first (those whose objects it flattened, see OwnersOf), then any other not
// yet begun: a thread that starts late, or runs on a core shared with other work, leaves its band to the
// first to be free.
void SRasterizer::DrawBands(SRasterizer& r, int k, const SRect& rcAll, SBandJob& job)
{
    static_assert(kMaxThreads * kBandsPerThread <= 32, "a bit for every band");
    const int nThreads = m_pBands->Threads();
    const int nBands = int(job.aCuts.size()) - 1;
    // Each helper copies the list for itself, where its bands read it: a cost of its first band, which
    // the cuts are to allow for (on the benchmark scene the threads that copy finished their bands
    // 30-50 us after the calling thread).
    uint64_t t0 = CRasterBands::ThreadNs();
    bool bFirst = true;
    if (&r != this)
    {
        r.m_aEntries = m_aEntries;
    }
    r.m_bKeptFlattened = true;
    for (int j = 0; j < 2 * nBands; ++j)
    {
        // Its own from the top, then the others' from the bottom: the bands their owners would come
        // to last.
        const int b = j < nBands ? j : 2 * nBands - 1 - j;
        const bool bOwn = OwnerOf(b, nBands, nThreads) == k;
        if (bOwn != (j < nBands) || (job.nTaken.fetch_or(1u << b) & (1u << b)))
        {
            continue;
        }
        if (!bFirst)
        {
            t0 = CRasterBands::ThreadNs();
        }
        bFirst = false;
        r.m_rcPixels = rcAll;
        r.m_rcPixels.ymin = rcAll.ymin + job.aCuts[size_t(b)];
        r.m_rcPixels.ymax = rcAll.ymin + job.aCuts[size_t(b) + 1];
        r.DrawEntries();
        job.aBandNs[size_t(b)] = CRasterBands::ThreadNs() - t0;
    }
    r.m_bKeptFlattened = false;
    r.m_rcPixels = rcAll;
}
