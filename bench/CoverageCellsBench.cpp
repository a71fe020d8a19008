// The coverage cells alone: lines added to the cells band by band and every row swept, as the
// rasteriser draws a shape, with none of the painting. The shapes are like the raster benchmark
// scene's: 1,000 closed outlines 6 to 120 pixels across on a 550x400 clip, made of short lines (a
// flattened curve's pieces, 2 to 6 pixels long) that mostly cross one to three rows and cells; some
// reach beyond the clip. Counters: lines, and a checksum of the coverage handed out.
//
//   taskset -c 4 build-rel/CoverageCellsBench
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "player/raster/CoverageCells.h"

namespace
{
constexpr int32_t kClipW = 550, kClipH = 400;

struct SShape
{
    std::vector<SRasterSegment> aSegs;
    int32_t x0, x1, r0, r1; // the clip's columns and rows it touches
};

// Wobbly closed outlines around random centres, in 24.8 pixels of the clip.
std::vector<SShape> MakeShapes()
{
    std::mt19937 rng(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SShape> aShapes(1000);
    for (SShape& s : aShapes)
    {
        const double cx = -40 + unit(rng) * (kClipW + 80), cy = -40 + unit(rng) * (kClipH + 80);
        const double r = 3 + unit(rng) * 57, squash = 0.4 + unit(rng) * 0.6, turn = unit(rng) * 6.28;
        const double step = 2 + unit(rng) * 4;
        const int n = std::max(6, int(6.28 * r / step));
        std::vector<SRasterSegment> aSegs;
        int64_t xMin = INT64_MAX, xMax = INT64_MIN, yMin = INT64_MAX, yMax = INT64_MIN;
        int32_t px = 0, py = 0;
        for (int i = 0; i <= n; ++i)
        {
            const double a = 6.28318530718 * (i % n) / n;
            const double rr = r * (1 + 0.15 * std::sin(3 * a));
            const double ux = rr * std::cos(a), uy = rr * squash * std::sin(a);
            const int32_t x = int32_t(std::lround((cx + ux * std::cos(turn) - uy * std::sin(turn)) * 256));
            const int32_t y = int32_t(std::lround((cy + ux * std::sin(turn) + uy * std::cos(turn)) * 256));
            if (i > 0)
            {
                aSegs.push_back({px, py, x, y});
            }
            px = x;
            py = y;
            xMin = std::min<int64_t>(xMin, x);
            xMax = std::max<int64_t>(xMax, x);
            yMin = std::min<int64_t>(yMin, y);
            yMax = std::max<int64_t>(yMax, y);
        }
        s.aSegs = std::move(aSegs);
        s.r0 = int32_t(std::clamp<int64_t>(yMin >> 8, 0, kClipH));
        s.r1 = int32_t(std::clamp<int64_t>((yMax + 255) >> 8, 0, kClipH));
        s.x0 = int32_t(std::clamp<int64_t>(xMin >> 8, 0, kClipW));
        s.x1 = int32_t(std::clamp<int64_t>((xMax + 255) >> 8, 0, kClipW));
        if (s.x1 <= s.x0 && s.x0 < kClipW)
        {
            s.x1 = s.x0 + 1;
        }
    }
    return aShapes;
}

struct SSumSink
{
    uint64_t nSum = 0;
    void SetRow(int32_t r) { nSum += uint64_t(r); }
    void Const(int32_t x0, int32_t x1, int32_t c) { nSum += uint64_t(x1 - x0) * uint64_t(c); }
    void Var(int32_t x0, int32_t x1, const uint8_t* covers)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            nSum += covers[x];
        }
    }
};

void BM_CoverageCells(benchmark::State& state)
{
    const std::vector<SShape> aShapes = MakeShapes();
    CCoverageCells cells;
    cells.Setup(kClipW);
    SSumSink sink;
    size_t nLines = 0;
    for (const SShape& s : aShapes)
    {
        nLines += s.aSegs.size();
    }
    for (auto _ : state)
    {
        sink.nSum = 0;
        for (const SShape& s : aShapes)
        {
            if (s.x1 <= s.x0 || s.r1 <= s.r0)
            {
                continue;
            }
            const int32_t nBand = CCoverageCells::BandRows(s.x1 - s.x0);
            for (int32_t b = s.r0; b < s.r1; b += nBand)
            {
                const int32_t nRows = std::min(b + nBand, s.r1) - b;
                cells.SetWindow(s.x0, s.x1 - s.x0, nRows);
                cells.AddSegments(s.aSegs.data(), s.aSegs.size(), int64_t(s.x0) * 256, int64_t(b) * 256);
                for (int32_t r = 0; r < nRows; ++r)
                {
                    sink.SetRow(r);
                    cells.SweepRow(r, true, true, sink);
                }
            }
        }
        benchmark::DoNotOptimize(sink.nSum);
    }
    state.counters["lines"] = double(nLines);
    state.counters["checksum"] = double(sink.nSum);
}
BENCHMARK(BM_CoverageCells)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
