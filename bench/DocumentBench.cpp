// Save and load of movie documents of growing size, to memory and to a file. The goal is a 10,000-
// node movie in under 50 ms each way on one core, with time growing linearly in the node count; the
// report after the table gives the growth from each size to the next.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchNodeMovie.h"
#include "GrowthReport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/MessageService.h"
#include "model/BrivoObj.h"

namespace
{
using benchmovie::BuildNodeMovie;

std::vector<uint8_t> SaveToMemory(CBrivoDoc& app)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &app;
    app.Serialize(ar);
    ar.Close();
    return file.Detach();
}

class CQuietMessages : public IMessageService
{
public:
    int ShowMessage(const QString&, unsigned nType, unsigned) override { return DefaultMessageAnswer(nType); }
};

void BM_SaveToMemory(benchmark::State& state)
{
    CBrivoDoc app;
    BuildNodeMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
    size_t nBytes = 0;
    for (auto _ : state)
    {
        nBytes = SaveToMemory(app).size();
        benchmark::DoNotOptimize(nBytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nBytes));
}

void BM_LoadFromMemory(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    {
        CBrivoDoc app;
        BuildNodeMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
        bytes = SaveToMemory(app);
    }
    CBrivoObj::FlushPendingDeletes();
    for (auto _ : state)
    {
        CBrivoDoc app;
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &app;
        app.Serialize(ar);
        state.PauseTiming();
        app.DeleteContents();
        CBrivoObj::FlushPendingDeletes();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_SaveToFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("bench.bzm"));
    CBrivoDoc app;
    BuildNodeMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(app.SaveDocument(strPath));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("bench.bzm"));
    {
        CBrivoDoc app;
        BuildNodeMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
        app.SaveDocument(strPath);
    }
    CBrivoObj::FlushPendingDeletes();
    CBrivoDoc app;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(app.OpenDocument(strPath));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10,000 nodes is the goal's size; twice and four times that show how the time grows.
void MovieSizes(benchmark::internal::Benchmark* pBench)
{
    for (int n : {1000, 10000, 20000, 40000, 100000})
    {
        pBench->Arg(n);
    }
    pBench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SaveToMemory)->Apply(MovieSizes);
BENCHMARK(BM_LoadFromMemory)->Apply(MovieSizes);
BENCHMARK(BM_SaveToFile)->Apply(MovieSizes);
BENCHMARK(BM_OpenFile)->Apply(MovieSizes);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CQuietMessages quiet;
    SetMessageService(&quiet);
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport();
    benchmark::Shutdown();
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
