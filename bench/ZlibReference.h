#pragma once

#include <chrono>
#include <ctime>
#include <vector>

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "swf/writer/Swf.h"

// zlib level 9 alone on a movie's body (everything after the 8-byte header), as the "CWS" export
// compresses it: the reference the export benchmarks measure against. Answers the compressed length.
inline uLong CompressBody9(const QByteArray& movie, std::vector<Bytef>& out)
{
    const uLong nBody = uLong(movie.size() - 8);
    uLongf nOut = compressBound(nBody);
    out.resize(nOut);
    compress2(out.data(), &nOut, reinterpret_cast<const Bytef*>(movie.constData()) + 8, nBody, 9);
    return nOut;
}

// Export options for a compressed movie generated in memory only (the path is never written).
inline SSwfOptions InMemoryCompressedExport(decltype(SSwfOptions::pDocument) pDocument)
{
    SSwfOptions options;
    options.pDocument = pDocument;
    options.strOutputPath = QStringLiteral("/nonexistent/bench.swf");
    options.bCompress = true;
    return options;
}

// The export of the movie the options describe against zlib alone, in the same run on the same
// uncompressed bytes: per iteration one export to memory and one level-9 compression of its body.
// Sets the counters export_ms, zlib9_ms, export_over_zlib, movie_bytes and cws_bytes;
// early_pieces: how many 32 KiB pieces of the body the deflate thread began beside the generation;
// and the processor times, which a loaded machine changes less than the elapsed ones: export_cpu_ms
// (every thread of the export), export_main_cpu_ms (the calling thread: generation and its part of
// the deflate), zlib9_cpu_ms, and generate_cpu_ms: the same export left uncompressed, the generation
// alone, which is what the export adds to the deflate on one core.
inline double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline void MeasureExportOverZlib(benchmark::State& state, const SSwfOptions& options)
{
    using Clock = std::chrono::steady_clock;
    double dExport = 0;
    double dZlib = 0;
    double dExportCpu = 0;
    double dMainCpu = 0;
    double dZlibCpu = 0;
    double dGenerateCpu = 0;
    SSwfOptions uncompressedOptions = options;
    uncompressedOptions.bCompress = false;
    qsizetype nFile = 0;
    qsizetype nMovie = 0;
    size_t nEarly = 0;
    std::vector<Bytef> out;
    for (auto _ : state)
    {
        const double dProcess0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double dThread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = Clock::now();
        CSwf swf(options);
        const QByteArray file = swf.GetFileBytes(true);
        const auto t1 = Clock::now();
        const double dProcess1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double dThread1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const QByteArray uncompressed = swf.GetMovieBytes();
        const auto t2 = Clock::now();
        const double dThread2 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        CompressBody9(uncompressed, out);
        const auto t3 = Clock::now();
        dExportCpu += dProcess1 - dProcess0;
        dMainCpu += dThread1 - dThread0;
        dZlibCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - dThread2;
        dExport += std::chrono::duration<double>(t1 - t0).count();
        dZlib += std::chrono::duration<double>(t3 - t2).count();
        nFile = file.size();
        nMovie = uncompressed.size();
        nEarly = swf.GetEarlyDeflatedPieces();
        const double dThread3 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const CSwf plain(uncompressedOptions);
        dGenerateCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - dThread3;
    }
    state.counters["export_ms"] = 1000 * dExport / double(state.iterations());
    state.counters["zlib9_ms"] = 1000 * dZlib / double(state.iterations());
    state.counters["export_over_zlib"] = dExport / dZlib;
    state.counters["movie_bytes"] = double(nMovie);
    state.counters["cws_bytes"] = double(nFile);
    state.counters["early_pieces"] = double(nEarly);
    state.counters["export_cpu_ms"] = 1000 * dExportCpu / double(state.iterations());
    state.counters["export_main_cpu_ms"] = 1000 * dMainCpu / double(state.iterations());
    state.counters["zlib9_cpu_ms"] = 1000 * dZlibCpu / double(state.iterations());
    state.counters["generate_cpu_ms"] = 1000 * dGenerateCpu / double(state.iterations());
}
