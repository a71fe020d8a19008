// Document commands with their undo steps on a large scene: 1,000 moves of single objects in a
// scene of 10,000 shapes, then 1,000 undos. Goal: each move and each undo under 1 ms on average,
// the undo store within its memory limit (64 MB here) without dropping a step. The counters give
// wall-clock and thread processor time per command.
#include <chrono>
#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
constexpr int kObjects = 10000;
constexpr int kMoves = 1000;
constexpr int kLimitMegabytes = 64;

// Processor time of this thread: the machine's other work does not count.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class CQuietMessages : public IMessageService
{
public:
    int ShowMessage(const QString&, unsigned nType, unsigned) override { return DefaultMessageAnswer(nType); }
};

// The move of the keyboard nudge: one undo step "Move" on the object, then its new position.
void MoveCommand(CSceneObj* pScene, CSymbolObj* p)
{
    pScene->SelectOnlyChild(p);
    p->AnnounceChange(QStringLiteral("Move"), false, 2);
    p->Invalidate();
    p->SetPosition(p->GetAnchorPosition(false) + CDoublePoint(1, 1));
    p->Invalidate();
}

void BM_MoveAndUndo(benchmark::State& state)
{
    CStateList::SetMaxUndoRedoBufferSize(kLimitMegabytes);
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
    for (int i = 0; i < kObjects; ++i)
    {
        const int x = (i % 100) * 100;
        const int y = (i / 100) * 80;
        pScene->AddRectangleShape(x, y, x + 80, y + 60, false, false);
    }
    double dMoveSeconds = 0;
    double dUndoSeconds = 0;
    double dMoveCpu = 0;
    double dUndoCpu = 0;
    uint64_t nLargestStore = 0;
    int nFewestSteps = kMoves;
    for (auto _ : state)
    {
        // Objects spread over the scene: every tenth one, as the list stands now (undo makes new ones).
        std::vector<CSymbolObj*> aTargets;
        int i = 0;
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos && int(aTargets.size()) < kMoves;
             ++i)
        {
            CBrivoObj* p = pScene->GetChildren().GetNext(pos);
            if (i % (kObjects / kMoves) == 0)
            {
                aTargets.push_back(AsSymbol(p));
            }
        }
        const double c0 = ThreadSeconds();
        auto t0 = std::chrono::steady_clock::now();
        for (CSymbolObj* p : aTargets)
        {
            MoveCommand(pScene, p);
        }
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = ThreadSeconds();
        nLargestStore = std::max(nLargestStore, app.GetUndoStore()->GetTotalBytes());
        int nSteps = 0;
        while (app.CanUndo())
        {
            app.Undo();
            ++nSteps;
        }
        auto t2 = std::chrono::steady_clock::now();
        const double c2 = ThreadSeconds();
        dMoveCpu += c1 - c0;
        dUndoCpu += c2 - c1;
        nFewestSteps = std::min(nFewestSteps, nSteps);
        dMoveSeconds += std::chrono::duration<double>(t1 - t0).count();
        dUndoSeconds += std::chrono::duration<double>(t2 - t1).count();
        app.GetUndoStore()->Clear();
    }
    const double nCommands = double(state.iterations()) * kMoves;
    state.counters["move_ms"] = dMoveSeconds * 1000 / nCommands;
    state.counters["undo_ms"] = dUndoSeconds * 1000 / nCommands;
    state.counters["move_cpu_ms"] = dMoveCpu * 1000 / nCommands;
    state.counters["undo_cpu_ms"] = dUndoCpu * 1000 / nCommands;
    state.counters["store_MB"] = double(nLargestStore) / (1024.0 * 1024.0);
    state.counters["limit_MB"] = kLimitMegabytes;
    state.counters["undo_steps"] = nFewestSteps;
}
BENCHMARK(BM_MoveAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The undo limit is a preference: the benchmark keeps its own profile.
    QTemporaryDir profileDir;
    Profile::SetFile(profileDir.filePath(QStringLiteral("profile.ini")));
    CQuietMessages quiet;
    SetMessageService(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
