// The rasteriser's span loops alone: blending a solid colour or fetched colours over a row under
// per-pixel coverage, and fetching padded gradient spans, for the run lengths an edge row makes (4
// to 16 pixels) and for long interior runs. "chosen" is the form the rasteriser runs (eight lanes
// where the processor has AVX2), "narrow" the four-lane form. Items are pixels.
//
//   taskset -c 5 build-rel/SpanBlendBench
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "player/raster/Paint.h"
#include "player/raster/Pixel.h"
#include "player/raster/Rasterizer.h"
#include "player/raster/SpanBlend.h"

namespace
{
constexpr int kRow = 4096;

// A row of destination pixels, sources and coverage with whole groups of empty, full and partial
// coverage, as an anti-aliased edge row has.
struct SRow
{
    std::vector<uint32_t> dst, src;
    std::vector<uint8_t> cov;
    SRow()
    {
        std::mt19937 rng(11);
        for (int i = 0; i < kRow + 256; ++i)
        {
            dst.push_back(PremultiplyArgb(rng()));
            src.push_back(PremultiplyArgb(rng()));
            const uint32_t kind = uint32_t(i) / 4 % 3;
            cov.push_back(uint8_t(kind == 0 ? 255 : kind == 1 ? rng() % 256 : 0));
        }
    }
};

const SRow& Row()
{
    static const SRow row;
    return row;
}

template <bool bNarrow>
void BM_SolidVar(benchmark::State& state)
{
    SRow row = Row();
    const int n = int(state.range(0));
    const uint32_t c = PremultiplyArgb(0xB0408020u);
    for (auto _ : state)
    {
        for (int x = 0; x + n <= kRow; x += n + 4)
        {
            if (bNarrow)
            {
                spanblend::narrow::SolidVar(row.dst.data() + x, n, c, row.cov.data() + x);
            }
            else
            {
                spanblend::SolidVar(row.dst.data() + x, n, c, row.cov.data() + x);
            }
            benchmark::DoNotOptimize(row.dst.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * (kRow / (n + 4)) * n);
}

template <bool bNarrow>
void BM_SrcVar(benchmark::State& state)
{
    SRow row = Row();
    const int n = int(state.range(0));
    for (auto _ : state)
    {
        for (int x = 0; x + n <= kRow; x += n + 4)
        {
            if (bNarrow)
            {
                spanblend::narrow::SrcVar(row.dst.data() + x, row.src.data() + x, n, row.cov.data() + x);
            }
            else
            {
                spanblend::SrcVar(row.dst.data() + x, row.src.data() + x, n, row.cov.data() + x);
            }
            benchmark::DoNotOptimize(row.dst.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * (kRow / (n + 4)) * n);
}

// Fetching spans of a padded linear (range 1 = 0) or radial gradient across a row.
void BM_FetchGradient(benchmark::State& state)
{
    SRasterizer raster;
    SPaint p;
    p.m_nType = PAINT_GRADIENT;
    p.m_nFillType = state.range(1) ? FILL_RADIAL : FILL_LINEAR;
    p.m_nRecords = 3;
    p.m_aRatios[0] = 0, p.m_aRatios[1] = 128, p.m_aRatios[2] = 255;
    p.m_aColors[0] = 0x80FF0000u, p.m_aColors[1] = 0xFF00FF00u, p.m_aColors[2] = 0x400000FFu;
    p.m_pRaster = &raster;
    p.Build();
    const double aInv[6] = {41.3, -12.9, 15.2, 39.4, -21000, -3000};
    std::copy(std::begin(aInv), std::end(aInv), p.m_aInv);
    const int n = int(state.range(0));
    std::vector<uint32_t> out(static_cast<size_t>(n));
    SPaintRow row;
    SetPaintRow(p, 100, &row);
    for (auto _ : state)
    {
        for (int x = 0; x + n <= kRow; x += n + 4)
        {
            FetchPaintRowSpan(row, x, n, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * (kRow / (n + 4)) * n);
    p.Release();
}
} // namespace

BENCHMARK(BM_SolidVar<false>)->Name("BM_SolidVar/chosen")->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Arg(256);
BENCHMARK(BM_SolidVar<true>)->Name("BM_SolidVar/narrow")->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Arg(256);
BENCHMARK(BM_SrcVar<false>)->Name("BM_SrcVar/chosen")->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Arg(256);
BENCHMARK(BM_SrcVar<true>)->Name("BM_SrcVar/narrow")->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Arg(256);
BENCHMARK(BM_FetchGradient)->ArgsProduct({{4, 8, 12, 16, 256}, {0, 1}});

BENCHMARK_MAIN();
