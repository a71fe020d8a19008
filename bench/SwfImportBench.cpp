// SWF import against reading and inflating alone: a compressed movie of 2,000 shapes (180 rectangles
// each, about 5 MB inflated) over 500 frames, made by the program's own export, imported into a
// character map and root timeline; and, in the same run, the same file's bytes read and inflated with
// zlib alone. The import's goal is at most 3 times that. Both timings leave out freeing what they
// made (the imported characters, the inflated bytes).
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "BenchShapeMovie.h"
#include "GrowthReport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/SwfImport.h"
#include "model/MovieSettings.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"

namespace
{
constexpr int kRectanglesPerShape = 180;
constexpr int kBenchObjects = benchmovie::kFrames * benchmovie::kNewPerFrame;

// The exported movie, written to a temporary file.
struct SBenchFile
{
    explicit SBenchFile(int nObjects = kBenchObjects, int nRectangles = kRectanglesPerShape)
    {
        CBrivoDoc app;
        CMovieSettings& s = app.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        auto* pScene = new CSceneObj;
        app.GetDocObj()->AddChildTail(pScene);
        benchmovie::AddBenchObjects(pScene, nRectangles, nObjects);
        SSwfOptions options;
        options.pDocument = app.GetDocObj();
        options.strOutputPath = QStringLiteral("/nonexistent/bench.swf"); // generated in memory only
        options.bCompress = true;
        CSwf swf(options);
        const QByteArray bytes = swf.GetFileBytes(true);
        nInflated = swf.GetMovieBytes().size();
        strPath = dir.filePath(QStringLiteral("bench.swf"));
        QFile file(strPath);
        if (file.open(QIODevice::WriteOnly))
        {
            file.write(bytes);
        }
        nFile = bytes.size();
    }
    QTemporaryDir dir;
    QString strPath;
    qsizetype nFile = 0;
    qsizetype nInflated = 0;
};

// The calling thread's processor time in seconds: on a loaded machine the wall clock also counts
// the time other programs held the processor.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Reads the file and inflates its body in one call into a buffer of the announced size.
size_t ReadAndInflate(const QString& strPath, std::vector<Bytef>& out)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return 0;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 8)
    {
        return 0;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uLong nLength = uLong(p[4] | p[5] << 8 | p[6] << 16 | uLong(p[7]) << 24);
    out.resize(nLength - 8);
    uLongf nOut = uLongf(out.size());
    uncompress(out.data(), &nOut, p + 8, uLong(bytes.size() - 8));
    return nOut;
}

void BM_ImportOverInflate(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const SBenchFile bench;
    double dImport = 0;
    double dInflate = 0;
    double dImportCpu = 0;
    double dInflateCpu = 0;
    size_t nFrames = 0;
    size_t nCharacters = 0;
    std::vector<Bytef> out;
    for (auto _ : state)
    {
        auto pSwf = std::make_unique<CSwfFile>();
        const double c0 = ThreadSeconds();
        const auto t0 = Clock::now();
        pSwf->ImportFile(bench.strPath);
        nFrames = pSwf->GetRootSprite().GetFrames().size();
        nCharacters = pSwf->GetCharacterMap().GetCount();
        const auto t1 = Clock::now();
        const double c1 = ThreadSeconds();
        benchmark::DoNotOptimize(ReadAndInflate(bench.strPath, out));
        const auto t2 = Clock::now();
        const double c2 = ThreadSeconds();
        // Freeing the imported characters is left out of the timing, as freeing the inflated bytes is.
        state.PauseTiming();
        pSwf.reset();
        state.ResumeTiming();
        dImportCpu += c1 - c0;
        dInflateCpu += c2 - c1;
        dImport += std::chrono::duration<double>(t1 - t0).count();
        dInflate += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["import_ms"] = 1000 * dImport / double(state.iterations());
    state.counters["inflate_ms"] = 1000 * dInflate / double(state.iterations());
    state.counters["import_over_inflate"] = dImport / dInflate;
    state.counters["cpu_import_over_inflate"] = dImportCpu / dInflateCpu;
    state.counters["file_bytes"] = double(bench.nFile);
    state.counters["movie_bytes"] = double(bench.nInflated);
    state.counters["frames"] = double(nFrames);
    state.counters["characters"] = double(nCharacters);
    state.SetLabel("imported file freed outside the timed part");
}
BENCHMARK(BM_ImportOverInflate)->Unit(benchmark::kMillisecond)->Iterations(3);
// The same many times in one process, as for a user who imports several movies in one session: each
// import takes the record slots that the previous ones gave back.
BENCHMARK(BM_ImportOverInflate)->Name("BM_ImportRepeated")->Unit(benchmark::kMillisecond)->Iterations(30);

// The import of the File menu, reading and converting: a movie of n objects read and brought into a
// new movie's scene, every placement converted into objects and effects. Beside it the reading alone
// of the same file, whose time the whole import is held to at most 3 times, and the growth from 200 to
// 20,000 objects, whose time per object is held within 1.5 times. The growth movies have small shapes
// so that the conversion, not the shapes' records, is what grows; the movie of 180 rectangles a shape
// is the one of the ratio above. Making and freeing the movie, and freeing the read file, are left out of the
// timing on both sides.
const SBenchFile& BenchFile(int nObjects, int nRectangles)
{
    static std::map<std::pair<int, int>, std::unique_ptr<SBenchFile>> files;
    std::unique_ptr<SBenchFile>& p = files[{nObjects, nRectangles}];
    if (!p)
    {
        p = std::make_unique<SBenchFile>(nObjects, nRectangles);
    }
    return *p;
}

// A new movie with its one empty scene, as File > New makes it.
std::unique_ptr<CBrivoDoc> NewMovie()
{
    auto pApp = std::make_unique<CBrivoDoc>();
    pApp->GetDocObj()->InitNewMovie();
    pApp->GetDocObj()->ResetScenes();
    return pApp;
}

// The time per object of the benchmark's n objects, in microseconds.
void CountPerObject(benchmark::State& state)
{
    state.counters["us_per_object"] =
        benchmark::Counter(double(state.range(0)) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <int nRectangles>
void BM_ImportIntoMovie(benchmark::State& state)
{
    const SBenchFile& bench = BenchFile(int(state.range(0)), nRectangles);
    size_t nObjects = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pApp = NewMovie();
        auto pSwf = std::make_unique<CSwfFile>(pApp->GetDocObj());
        state.ResumeTiming();
        pSwf->ImportFile(bench.strPath);
        if (CSceneObj* pScene = ImportSwfMovie(pApp->GetDocObj(), *pSwf, SSwfConvertOptions(), true))
        {
            nObjects = size_t(pScene->GetChildCount());
        }
        // The read file is freed outside the timing, as the reading import below frees it, and before
        // the movie it was read for.
        state.PauseTiming();
        pSwf.reset();
        pApp.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(nObjects);
    CountPerObject(state);
}

template <int nRectangles>
void BM_ReadImport(benchmark::State& state)
{
    const SBenchFile& bench = BenchFile(int(state.range(0)), nRectangles);
    size_t nFrames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pApp = NewMovie();
        auto pSwf = std::make_unique<CSwfFile>(pApp->GetDocObj());
        state.ResumeTiming();
        pSwf->ImportFile(bench.strPath);
        nFrames = pSwf->GetRootSprite().GetFrames().size();
        state.PauseTiming();
        pSwf.reset();
        pApp.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(nFrames);
}

constexpr int kGrowthRectangles = 4;
BENCHMARK_TEMPLATE(BM_ImportIntoMovie, kRectanglesPerShape)
    ->Arg(kBenchObjects)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadImport, kRectanglesPerShape)->Arg(kBenchObjects)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ImportIntoMovie, kGrowthRectangles)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadImport, kGrowthRectangles)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// A large scene built as a script or a conversion builds it: each object added at the end and given
// its place and a motion. The time per object is held within 1.5 times from 200 to 20,000 objects.
void BM_BuildScene(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pApp = std::make_unique<CBrivoDoc>();
        auto* pScene = new CSceneObj;
        pApp->GetDocObj()->AddChildTail(pScene);
        state.ResumeTiming();
        benchmovie::AddBenchObjects(pScene, 1, int(state.range(0)));
        state.PauseTiming();
        pApp.reset();
        state.ResumeTiming();
    }
    CountPerObject(state);
}
BENCHMARK(BM_BuildScene)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport(
        {{"BM_ImportIntoMovie<kRectanglesPerShape>", "BM_ReadImport<kRectanglesPerShape>"},
         {"BM_ImportIntoMovie<kGrowthRectangles>", "BM_ReadImport<kGrowthRectangles>"}});
    benchmark::Shutdown();
    return 0;
}
