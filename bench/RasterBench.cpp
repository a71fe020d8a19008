// The player's rasteriser against cairo on the same fixed scene: 1,000 anti-aliased shapes with solid
// and gradient fills and strokes (shared/data/raster-scene, drawn as RasterBenchScenes.h describes).
//
// BM_Anchors measures as the scene's README measures its anchors: 20 warm-up frames, then 5 batches of
// 200 frames, the batches of the renderers in turn so that they see the same machine load, and the
// median batch's processor time per frame (the thread's own, so that other work on a shared core does
// not count). Four figures:
//   player_ms          every frame updates the stage as a whole: the fills and paints built by the
//                      first frame are kept (their geometry and matrices do not change) and every line
//                      is stroked again, as cairo builds its paths and patterns once and strokes its
//                      lines in every frame;
//   player_cached_ms   every frame draws the edges built by the first (lines stroked once);
//   player_rebuilt_ms  every frame drops all edges and paints: shapes read, lines stroked again;
//   cairo_ms           cairo, paths and patterns built once, lines stroked in every frame;
// with ratio = player_ms / cairo_ms, ratio_cached = player_cached_ms / cairo_ms, ratio_rebuilt =
// player_rebuilt_ms / cairo_ms, and beyond16_pct: the share of pixels where the two pictures differ by
// more than 16 levels.
//
// The program runs on the cores it is given: pin it with taskset, e.g.
//   taskset -c 5 build-rel/RasterBench --benchmark_filter=Anchors
// BM_Threads compares the player's frame drawn on one thread and across four (see there).
//
// The first run also writes both frames side by side to /tmp/raster-scene-ours-vs-cairo.png, with a
// third picture beside them marking in red the pixels more than 16 levels apart.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <QPainter>

#include <benchmark/benchmark.h>

#include "RasterBenchScenes.h"

namespace
{
using rasterscene::COurScene;
using Build = COurScene::Build;

// Only once main has seen the scene load.
COurScene& Ours()
{
    return *rasterscene::LoadedScene<COurScene>();
}

double Median(std::vector<double> v)
{
    if (v.empty())
    {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This thread's processor time in milliseconds: every renderer here draws on the calling thread, and
// on a shared machine the time the thread waits for its core is no part of a frame's cost.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds per frame over nFrames calls of f.
template <class F>
double FrameMs(int nFrames, F f)
{
    const double t0 = ThreadMs();
    for (int i = 0; i < nFrames; ++i)
    {
        f();
    }
    return (ThreadMs() - t0) / nFrames;
}

// The player's frame alone: Build::Strokes (lines stroked again), Build::Nothing (edges of the last
// frame drawn again) or Build::All (shapes read and lines stroked again).
void BM_Player(benchmark::State& state, Build nBuild)
{
    COurScene& s = Ours();
    for (auto _ : state)
    {
        s.Draw(nBuild);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(BM_Player, strokes, Build::Strokes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Player, cached, Build::Nothing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Player, rebuilt, Build::All)->Unit(benchmark::kMillisecond);

// Milliseconds per frame over nFrames calls of f by the clock on the wall: a frame drawn across
// threads costs the time until its last band is done.
template <class F>
double WallFrameMs(int nFrames, F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nFrames; ++i)
    {
        f();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / nFrames;
}

// The anchors' frame (lines stroked in every frame) drawn on one thread and across four, batches in
// turn, the median batch's time per frame:
//   one_thread_ms, four_threads_ms   wall time; ratio = four_threads_ms / one_thread_ms. Give it four
//                                    cores of its own (taskset -c 8-11): on cores shared with other
//                                    work the helpers wait for their turn and the wall clock says so;
//   one_thread_cpu_ms                the thread's own processor time;
//   four_threads_span_ms             the calling thread's processor time outside the threads' steps
//                                    plus what the steps' processor times come to when shared out
//                                    over four idle cores as the threads take them: the frame's time
//                                    on four idle cores, which the machine's load does not stretch;
//   span_ratio = four_threads_span_ms / one_thread_cpu_ms;
//   pixels_apart                     pixels where the two frames differ (must be 0).
//
// BZ_RASTER_THREAD_FRAMES=n (with BZ_RASTER_THREADS=k, 4 unless given) draws the warm-up and then n
// frames on k threads, nothing timed: for counting the instructions of those frames under callgrind,
// which the machine's load does not change (runs of n and 0 frames, the difference over n).
void BM_Threads(benchmark::State& state)
{
    constexpr int kWarmUp = 20, kBatches = 5, kBatchFrames = 100, kThreads = 4;
    COurScene& ours = Ours();
    SRasterizer& raster = ours.Display().m_raster;
    if (const char* pFrames = std::getenv("BZ_RASTER_THREAD_FRAMES"))
    {
        const char* pThreads = std::getenv("BZ_RASTER_THREADS");
        raster.SetThreads(pThreads ? std::atoi(pThreads) : kThreads);
        for (auto _ : state)
        {
            for (int i = 0; i < kWarmUp + std::atoi(pFrames); ++i)
            {
                ours.Draw(Build::Strokes);
            }
        }
        raster.SetThreads(1);
        return;
    }
    struct SBatch
    {
        double dWallMs = 0, dCpuMs = 0;
    };
    auto frames = [&](int nThreads, int nFrames)
    {
        raster.SetThreads(nThreads);
        const auto before = raster.BandTimesNs();
        const double t0 = ThreadMs();
        SBatch b;
        b.dWallMs = WallFrameMs(nFrames, [&] { ours.Draw(Build::Strokes); });
        const auto after = raster.BandTimesNs();
        const double dIdleMs = double(after.first - before.first) / 1e6;
        const double dCallerMs = double(after.second - before.second) / 1e6;
        b.dCpuMs = (ThreadMs() - t0 - dCallerMs + dIdleMs) / nFrames;
        return b;
    };
    std::vector<double> aOne, aFour, aOneCpu, aFourSpan;
    for (auto _ : state)
    {
        frames(1, kWarmUp);
        frames(kThreads, kWarmUp);
        for (int b = 0; b < kBatches; ++b)
        {
            const SBatch one = frames(1, kBatchFrames), four = frames(kThreads, kBatchFrames);
            aOne.push_back(one.dWallMs);
            aOneCpu.push_back(one.dCpuMs);
            aFour.push_back(four.dWallMs);
            aFourSpan.push_back(four.dCpuMs);
        }
    }
    // The frame across threads must be the one thread's frame, pixel for pixel.
    ours.Draw(Build::Strokes);
    const QImage oneFrame = ours.Image().copy();
    raster.SetThreads(kThreads);
    ours.Draw(Build::Strokes);
    const QImage fourFrame = ours.Image().copy();
    raster.SetThreads(1);
    int nDiffer = oneFrame.size() == fourFrame.size() ? 0 : oneFrame.width() * oneFrame.height();
    for (int y = 0; y < fourFrame.height() && fourFrame.size() == oneFrame.size(); ++y)
    {
        for (int x = 0; x < oneFrame.width(); ++x)
        {
            nDiffer += oneFrame.pixel(x, y) != fourFrame.pixel(x, y);
        }
    }
    const double one = Median(aOne), four = Median(aFour), oneCpu = Median(aOneCpu), span = Median(aFourSpan);
    state.counters["pixels_apart"] = nDiffer;
    state.counters["one_thread_ms"] = one;
    state.counters["four_threads_ms"] = four;
    state.counters["ratio"] = one > 0 ? four / one : 0;
    state.counters["one_thread_cpu_ms"] = oneCpu;
    state.counters["four_threads_span_ms"] = span;
    state.counters["span_ratio"] = oneCpu > 0 ? span / oneCpu : 0;
}
BENCHMARK(BM_Threads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

#ifdef BZ_HAVE_CAIRO
using rasterscene::CCairoScene;

CCairoScene& Cairo()
{
    return *rasterscene::LoadedScene<CCairoScene>();
}

void BM_Cairo(benchmark::State& state)
{
    CCairoScene& s = Cairo();
    for (auto _ : state)
    {
        s.Draw();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

// The anchors' frame loop for the three renderers in turn.
void BM_Anchors(benchmark::State& state)
{
    // BZ_RASTER_BATCH_FRAMES=n shortens the batches for a quick look; the figures to report use 200.
    const char* pFrames = std::getenv("BZ_RASTER_BATCH_FRAMES");
    constexpr int kWarmUp = 20, kBatches = 5;
    const int nBatchFrames = pFrames && std::atoi(pFrames) > 0 ? std::atoi(pFrames) : 200;
    COurScene& ours = Ours();
    CCairoScene& cairo = Cairo();
    auto stroked = [&] { ours.Draw(Build::Strokes); };
    auto cached = [&] { ours.Draw(Build::Nothing); };
    auto rebuilt = [&] { ours.Draw(Build::All); };
    auto anchor = [&] { cairo.Draw(); };
    std::vector<double> aOurs, aCached, aRebuilt, aCairo;
    for (auto _ : state)
    {
        FrameMs(kWarmUp, stroked);
        FrameMs(kWarmUp, cached);
        FrameMs(kWarmUp, rebuilt);
        FrameMs(kWarmUp, anchor);
        for (int b = 0; b < kBatches; ++b)
        {
            aOurs.push_back(FrameMs(nBatchFrames, stroked));
            aCached.push_back(FrameMs(nBatchFrames, cached));
            aRebuilt.push_back(FrameMs(nBatchFrames, rebuilt));
            aCairo.push_back(FrameMs(nBatchFrames, anchor));
        }
    }
    double o = Median(aOurs), k = Median(aCached), r = Median(aRebuilt), c = Median(aCairo);
    state.counters["player_ms"] = o;
    state.counters["player_cached_ms"] = k;
    state.counters["player_rebuilt_ms"] = r;
    state.counters["cairo_ms"] = c;
    state.counters["ratio"] = c > 0 ? o / c : 0;
    state.counters["ratio_cached"] = c > 0 ? k / c : 0;
    state.counters["ratio_rebuilt"] = c > 0 ? r / c : 0;
    ours.Draw(Build::Strokes);
    state.counters["beyond16_pct"] = 100 * rasterscene::ShareBeyond(ours.Image(), cairo.Image(), 16);
}
BENCHMARK(BM_Anchors)->Unit(benchmark::kMillisecond)->Iterations(1);

// The share of pixels more than 16 levels off cairo's picture alone (one frame each), for checking
// accuracy without the anchors' timing loop.
void BM_Beyond16(benchmark::State& state)
{
    for (auto _ : state)
    {
        Ours().Draw(Build::Strokes);
        Cairo().Draw();
    }
    state.counters["beyond16_pct"] = 100 * rasterscene::ShareBeyond(Ours().Image(), Cairo().Image(), 16);
}
BENCHMARK(BM_Beyond16)->Unit(benchmark::kMillisecond)->Iterations(1);

void SaveSideBySide()
{
    QImage a = Ours().Image();
    QImage b = Cairo().Image();
    QImage diff = a.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < diff.height() && y < b.height(); ++y)
    {
        for (int x = 0; x < diff.width() && x < b.width(); ++x)
        {
            QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            int d = std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                              std::abs(qBlue(pa) - qBlue(pb))});
            int g = 192 + qGray(pa) / 4;
            diff.setPixel(x, y, d > 16 ? qRgb(255, 0, 0) : qRgb(g, g, g));
        }
    }
    QImage out(a.width() + b.width() + diff.width() + 20, std::max(a.height(), b.height()),
               QImage::Format_ARGB32);
    out.fill(Qt::magenta);
    QPainter p(&out);
    p.drawImage(0, 0, a);
    p.drawImage(a.width() + 10, 0, b);
    p.drawImage(a.width() + b.width() + 20, 0, diff);
    p.end();
    out.save("/tmp/raster-scene-ours-vs-cairo.png");
}
#endif
} // namespace

int main(int argc, char** argv)
{
    // Without the scene's files there is nothing to draw: say so rather than draw an empty player.
    if (!rasterscene::LoadedScene<COurScene>())
    {
        return rasterscene::MissingScene();
    }
#ifdef BZ_HAVE_CAIRO
    if (!rasterscene::LoadedScene<CCairoScene>())
    {
        return rasterscene::MissingScene();
    }
    Ours().Draw();
    Cairo().Draw();
    SaveSideBySide();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
