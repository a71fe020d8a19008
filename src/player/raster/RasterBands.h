#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class SRasterizer;

// Where the next frame's bands are cut: aCuts are the last frame's cuts (first row 0, last the rows of
// the frame, one more than the bands), aStepNs the time each band took. The rows of each band are
// taken to have cost alike, and the new cuts give each band an equal share of the whole, moved half
// way from the old ones so that one noisy frame does not throw the next out. Every band keeps a row.
std::vector<int32_t> BalancedCuts(const std::vector<int32_t>& aCuts, const std::vector<uint64_t>& aStepNs);

// The helper threads of a rasteriser that draws across several threads, each with a rasteriser of
// its own (its cells, accumulation rows, masks and scratch). They wait between renders; Run hands a
// job to all of them at once.
class CRasterBands
{
public:
    explicit CRasterBands(int nThreads);
    ~CRasterBands();
    CRasterBands(const CRasterBands&) = delete;
    CRasterBands& operator=(const CRasterBands&) = delete;

    int Threads() const { return int(m_aHelpers.size()) + 1; }
    // The rasteriser of helper k, 1 <= k < Threads().
    SRasterizer& Helper(int k) { return *m_aHelpers[size_t(k - 1)]; }
    // A render is about to begin: the helpers are woken now, while the calling thread lists the
    // objects, rather than by Run (see RasterBands.cpp).
    void Wake();
    // Calls job(k) for every k in [0, Threads()): 0 on the calling thread, the others on the helpers'
    // threads. Returns once every call has returned. With bLateMaySkip, job is one whose work any
    // thread may take (job(0) does what is left), and a helper that comes to it only once job(0) has
    // returned does not call it: Run returns once the calls begun before then have returned, rather
    // than waiting for a helper still waking (see RasterBands.cpp).
    void Run(const std::function<void(int)>& job, bool bLateMaySkip = false)
    {
        Start(job, bLateMaySkip);
        Finish();
    }
    // Run in two halves: Start hands the job to the helpers and returns at once (but for a wait for
    // any helper still to come to the job before the last), Finish calls job(0) and returns as Run
    // does. job lives until then; no other job starts between.
    void Start(const std::function<void(int)>& job, bool bLateMaySkip = false);
    void Finish();
    // Waits while a holds nOld: spinning first, for as long as waking a sleeping thread takes, then
    // asleep (see RasterBands.cpp).
    static void WaitWhile(const std::atomic<uint32_t>& a, uint32_t nOld);

    // Processor time (the threads' own, ns) summed over every Run: what the steps of each would take
    // on idle cores (NoteSteps), and the calling thread's time in them (its share, and its wait for
    // the helpers, spinning at first). The first less the second is what drawing across threads adds
    // to the calling thread's time on an idle machine (the benchmark reports it, as the load of a
    // shared machine stretches the wall clock).
    struct STimes
    {
        uint64_t nIdleNs = 0;
        uint64_t nCallerNs = 0;
    };
    // The steps of one Run, each one's processor time by the order the threads take them: each goes
    // to the first of Threads() idle cores to be free, as the threads take them.
    void NoteSteps(const std::vector<uint64_t>& aStepNs);
    static uint64_t ThreadNs();
    const STimes& Times() const { return m_times; }
    // The cuts of the bands of a frame nRows high in nBands: those the last frame of that height
    // left (Balance), or equal heights.
    const std::vector<int32_t>& Cuts(int32_t nRows, int nBands);
    void Balance(const std::vector<uint64_t>& aStepNs) { m_aCuts = BalancedCuts(m_aCuts, aStepNs); }

    // Which thread flattens each of a render's objects: the one whose band held the object's middle
    // row in the last render (OwnersOf), so that the segments it writes are in that thread's cache
    // when it draws them; any other split where the objects are not the last render's. Take gives a
    // thread its next run of objects, its own first, then those still left of the others.
    class CShares
    {
    public:
        // The objects [nFirst, nEntries): those before were flattened already.
        void Split(size_t nEntries, int nThreads, const std::vector<uint8_t>& aOwnerOf, size_t nFirst = 0);
        // The next run [*pBegin, *pEnd) of indexes into Order() for thread k; false when none is left.
        bool Take(int k, size_t* pBegin, size_t* pEnd);
        const std::vector<uint32_t>& Order() const { return m_aOrder; }

    private:
        // Each thread's next place in its share, a cache line apart: every thread takes from its own
        // share many times while the others take from theirs.
        struct alignas(64) SNext
        {
            std::atomic<size_t> n{0};
        };
        std::vector<uint32_t> m_aOrder;   // the objects by thread
        std::vector<size_t> m_aStart;     // where each thread's share begins in m_aOrder, and the end
        std::unique_ptr<SNext[]> m_pNext; // kMaxThreads of them
        int m_nThreads = 0;
    };
    CShares& Shares() { return m_shares; }
    // The thread that drew the band of each object of the last render first (the band of its middle
    // row; the object's place in the list where its rows are not known): the next render's shares.
    std::vector<uint8_t>& OwnersOf() { return m_aOwnerOf; }

private:
    // A job handed out: the jobs go to two of these in turn, so that the caller may hand out the next
    // while a helper is still to come to one it may skip.
    struct alignas(64) SJob
    {
        static constexpr uint32_t kClosed = 1u << 31;
        const std::function<void(int)>* pJob = nullptr;
        bool bLateMaySkip = false;
        std::atomic<uint32_t> nBusy{0};    // helpers not yet past it
        std::atomic<uint32_t> nEntered{0}; // helpers that came to it while open; kClosed once job(0) is done
        std::atomic<uint32_t> nDone{0};    // of those, the ones done
    };
    void Loop(int k);
    void RunHelper(SJob& job, int k);
    SJob& JobOf(uint32_t nGeneration) { return m_aJobs[nGeneration & 1]; }

    // Each on a line of its own: the helpers spin reading the first two while the others are written.
    alignas(64) std::atomic<uint32_t> m_nGeneration{0}; // one more for every job handed out
    alignas(64) std::atomic<uint32_t> m_nWake{0}; // one more for every Wake and job: helpers sleep on it
    SJob m_aJobs[2];
    uint32_t m_nStarted = 0; // the generation of the last job handed out (the calling thread's)
    alignas(64) STimes m_times;
    std::vector<int32_t> m_aCuts;
    CShares m_shares;
    std::vector<uint8_t> m_aOwnerOf;
    std::atomic<bool> m_bStop{false};
    std::vector<std::unique_ptr<SRasterizer>> m_aHelpers;
    std::vector<std::thread> m_aThreads;
};
