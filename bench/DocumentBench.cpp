// Save and load of movie documents of growing size, to memory and to a file. The goal is a 10,000-
// node movie in under 50 ms each way on one core, with time growing linearly in the node count.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/MessageService.h"
#include "model/BrivoObj.h"

namespace
{
// Ten scenes of groups of ten nodes; every tenth node carries an event script and parameters.
void BuildMovie(CDocObj* pDoc, int nNodes)
{
    const int nPerScene = std::max(nNodes / 10, 1);
    int nMade = 0;
    for (int s = 0; s < 10 && nMade < nNodes; ++s)
    {
        auto* pScene = new CBrivoObj;
        pScene->SetNameRaw(QStringLiteral("Scene %1").arg(s + 1));
        pDoc->AddChildTail(pScene);
        ++nMade;
        CBrivoObj* pGroup = nullptr;
        for (int i = 0; i < nPerScene - 1 && nMade < nNodes; ++i, ++nMade)
        {
            auto* pNode = new CBrivoObj;
            pNode->SetNameRaw(QStringLiteral("node%1").arg(nMade));
            if (i % 10 == 0)
            {
                pGroup = pNode;
                pScene->AddChildTail(pNode);
                pNode->SetEventScript(ceUpdate, QStringLiteral("this._x = parameters.x * %1;").arg(i));
                pNode->EditComponentDefinition().AddParameter(QStringLiteral("x"), QStringLiteral("X"),
                                                              QString(), 2, 1, QStringLiteral("this._x"),
                                                              true);
                pNode->GetComponentScope().Get()->SetProperty(QStringLiteral("x"), CKVValue(i), false);
            }
            else
            {
                pGroup->AddChildTail(pNode);
            }
        }
    }
}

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
    BuildMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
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
        BuildMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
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
    BuildMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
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
        BuildMovie(app.GetDocObj(), static_cast<int>(state.range(0)));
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

BENCHMARK(BM_SaveToMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CQuietMessages quiet;
    SetMessageService(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
