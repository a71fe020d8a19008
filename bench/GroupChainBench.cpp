// A chain of groups nested one in another under a scene, N deep, built two ways: from the top, each new
// group added inside the one before it (every add changes the bounds of all the groups above it), and
// from the leaf up, each new group made around the chain built so far. The chain's bounds are asked for
// after each step, as the stage does when it draws the selection; the growth report says how they grow.
// From the leaf up, each step computes the new group once from its child's cache: linear. From the top,
// each add re-centres every enclosing group, whose stored reference point and transform origin follow
// the centre of its bounds, and the level placed before the add has moved every one of those centres:
// the work of an add grows with the depth, so the build grows with the square of N.
// Deferring the re-centring until the anchors are read would not make it linear: an add holds each
// enclosing group's transform origin in place while the placement after it lets the origin follow the
// group's centre, and each hold rounds it to half twips, so the stored origin of every group comes out
// of the centres it had at every add. At 200 deep, 19,701 of the 19,900 enclosing-group steps of the
// build change a stored anchor; a deferred re-centre would have to replay them all.
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "GrowthReport.h"
#include "document/DocObj.h"
#include "model/BrivoObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
CMatrix3 Offset(double tx, double ty)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, 1, 1, 0, 90);
    return m;
}

// Times building the chain under a scene of a new movie; freeing the movie is left out.
template <typename TBuild>
void TimeChain(benchmark::State& state, TBuild build)
{
    const int nDepth = int(state.range(0));
    for (auto _ : state)
    {
        CDocObj doc;
        auto* pScene = new CSceneObj(&doc);
        doc.AddChildTail(pScene);
        build(pScene, nDepth);
        benchmark::DoNotOptimize(pScene->GetBounds(0, true, false));
        state.PauseTiming();
        doc.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * nDepth);
}

void BM_ChainTopDown(benchmark::State& state)
{
    TimeChain(state,
              [](CSceneObj* pScene, int nDepth)
              {
                  CBrivoObj* pParent = pScene;
                  for (int i = 0; i < nDepth; ++i)
                  {
                      auto* pGroup = new CSymbolObj(pParent);
                      pParent->AddChildTail(pGroup);
                      pGroup->SetMatrix(Offset(20, 0));
                      pParent = pGroup;
                  }
              });
}
BENCHMARK(BM_ChainTopDown)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ChainBottomUp(benchmark::State& state)
{
    TimeChain(state,
              [](CSceneObj* pScene, int nDepth)
              {
                  auto* pTop = new CSymbolObj(nullptr);
                  for (int i = 1; i < nDepth; ++i)
                  {
                      auto* pGroup = new CSymbolObj(nullptr);
                      pGroup->AddChildTail(pTop);
                      pTop->SetMatrix(Offset(20, 10));
                      pTop = pGroup;
                      benchmark::DoNotOptimize(pTop->GetBounds(0, true, false));
                  }
                  pScene->AddChildTail(pTop);
              });
}
BENCHMARK(BM_ChainBottomUp)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport();
    benchmark::Shutdown();
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
