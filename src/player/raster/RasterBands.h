#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SRasterizer;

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
    // Calls job(k) for every k in [0, Threads()): 0 on the calling thread, the others on the helpers'
    // threads. Returns once every call has returned.
    void Run(const std::function<void(int)>& job);

    // Processor time (the threads' own, ns) summed over every Run: what the steps of each would take
    // on idle cores (NoteSteps), and the calling thread's share. The first less the second is what
    // drawing across threads adds to the calling thread's time on an idle machine (the benchmark
    // reports it, as the load of a shared machine stretches the wall clock).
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

private:
    void Loop(int k);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    uint64_t m_nGeneration = 0; // one more for every job handed out
    int m_nBusy = 0;            // helpers still at the current job
    STimes m_times;
    bool m_bStop = false;
    const std::function<void(int)>* m_pJob = nullptr;
    std::vector<std::unique_ptr<SRasterizer>> m_aHelpers;
    std::vector<std::thread> m_aThreads;
};
