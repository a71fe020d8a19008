// The SWF writer against zlib alone: a large synthetic movie (2,000 placements over 500 frames with
// action blocks) written through the writer, and zlib level 9 on the same uncompressed bytes. The
// export compresses SWF 6 movies at level 9, so the writer must cost a small fraction of that.
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZlibReference.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kFrames = 500;
constexpr int kPlacementsPerFrame = 4; // 2,000 in all

void WriteMovie(CSwf& swf)
{
    swf.SetVersion(6);
    swf.WriteHeader();
    swf.WriteRect(0, 0, 11000, 8000);
    swf.WriteU16(24 << 8);
    swf.WriteU16(kFrames);
    swf.MarkBodyStart();
    swf.WriteSetBackgroundColor(0xFFFFFFFF);
    swf.SelectSegment(CSwf::kTimelineSegment);
    for (int nFrame = 0; nFrame < kFrames; ++nFrame)
    {
        for (int i = 0; i < kPlacementsPerFrame; ++i)
        {
            SSwfPlacement place;
            place.nCharacterId = uint16_t(1 + i);
            place.nDepth = uint16_t(1 + i);
            place.bMove = nFrame > 0;
            place.bHasMatrix = true;
            place.matrix.nScaleX = 0x10000 + nFrame * 97;
            place.matrix.nScaleY = 0x10000 - nFrame * 53;
            place.matrix.nRotateSkew0 = nFrame * 31 - 4000;
            place.matrix.nRotateSkew1 = 4000 - nFrame * 29;
            place.matrix.nTranslateX = 200 * i + nFrame * 7;
            place.matrix.nTranslateY = 3000 - nFrame * 5;
            place.bHasColorTransform = (nFrame + i) % 3 == 0;
            place.aColorTerms[6] = 256 - (nFrame % 200);
            place.nRatio = nFrame;
            swf.WritePlaceObject2Record(place);
        }
        if (nFrame % 5 == 0)
        {
            // A frame script: a counter, a call and a branch.
            swf.BeginDeferredSegment();
            swf.PushVariablePathDefault(QStringLiteral("count"));
            swf.EmitGetVariableNamed(QStringLiteral("count"));
            swf.EmitIncrement();
            swf.EmitSetVariable();
            swf.PushInteger(nFrame);
            swf.PushString(QStringLiteral("frame"));
            swf.EmitCallMethodOn(2, QStringLiteral("_root.logger"), QStringLiteral("mark"));
            swf.EmitPop();
            swf.EmitGetVariableNamed(QStringLiteral("count"));
            swf.PushInteger(100);
            swf.EmitLess2();
            uint32_t nPending = swf.EmitIfForward();
            swf.EmitStop();
            swf.ResolveBranchHere(nPending);
            swf.RestoreSegment();
        }
        swf.ShowFrame();
    }
    swf.WriteEndTag();
    swf.SelectSegment(0);
    swf.MergeSegments();
}

QByteArray MovieBytes()
{
    CSwf swf;
    WriteMovie(swf);
    return swf.GetMovieBytes();
}

void BM_WriteMovie(benchmark::State& state)
{
    uint32_t nBytes = 0;
    for (auto _ : state)
    {
        CSwf swf;
        WriteMovie(swf);
        nBytes = swf.GetTotalLength();
        benchmark::DoNotOptimize(swf.GetCurrentBufferData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * nBytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kPlacementsPerFrame);
    state.counters["movie_bytes"] = nBytes;
}
BENCHMARK(BM_WriteMovie)->Unit(benchmark::kMillisecond);

void BM_Zlib9(benchmark::State& state)
{
    const QByteArray movie = MovieBytes();
    std::vector<Bytef> out;
    uLong nCompressed = 0;
    for (auto _ : state)
    {
        nCompressed = CompressBody9(movie, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * movie.size());
    state.counters["compressed_bytes"] = double(nCompressed);
}
BENCHMARK(BM_Zlib9)->Unit(benchmark::kMillisecond);

// Both in one run: the writer's time over zlib's (the export's goal is at most 1.2 times zlib's time
// for the whole export, of which the writer is a part).
void BM_WriterOverZlib(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double dWriter = 0;
    double dZlib = 0;
    std::vector<Bytef> out;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        CSwf swf;
        WriteMovie(swf);
        const QByteArray movie = swf.GetMovieBytes();
        const auto t1 = Clock::now();
        CompressBody9(movie, out);
        const auto t2 = Clock::now();
        dWriter += std::chrono::duration<double>(t1 - t0).count();
        dZlib += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["writer_ms"] = 1000 * dWriter / double(state.iterations());
    state.counters["zlib9_ms"] = 1000 * dZlib / double(state.iterations());
    state.counters["writer_over_zlib"] = dWriter / dZlib;
    state.counters["export_over_zlib"] = (dWriter + dZlib) / dZlib;
}
BENCHMARK(BM_WriterOverZlib)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
