// The line stroker alone on the raster benchmark scene (shared/data/raster-scene): every stroked
// object's recorded stroker calls made into outlines again, as a frame that strokes its lines again
// does, and the outlines freed. Counters: outline edges per frame and how many of them are curves.
//
//   taskset -c 5 build-rel/StrokeBench
#include <vector>

#include <benchmark/benchmark.h>

#include "RasterBenchScenes.h"
#include "player/raster/LineStroker.h"

namespace
{
// Only once main has seen the scene load.
std::vector<const std::vector<SStrokeOp>*> StrokedObjects()
{
    rasterscene::COurScene& s = *rasterscene::LoadedScene<rasterscene::COurScene>();
    std::vector<const std::vector<SStrokeOp>*> aOps;
    std::vector<SDisplayObject*> aStack{&s.Display().m_root};
    while (!aStack.empty())
    {
        SDisplayObject* p = aStack.back();
        aStack.pop_back();
        if (!p->m_aStrokeOps.empty())
        {
            aOps.push_back(&p->m_aStrokeOps);
        }
        for (SDisplayObject* c = p->m_pFirstChild; c; c = c->m_pNext)
        {
            aStack.push_back(c);
        }
    }
    return aOps;
}

void BM_StrokeScene(benchmark::State& state)
{
    const auto aObjects = StrokedObjects();
    SBlockPool pool;
    pool.Init(sizeof(SEdgeRecord), 512, true, 0);
    int64_t nEdges = 0, nCurves = 0;
    for (auto _ : state)
    {
        nEdges = nCurves = 0;
        for (const auto* pOps : aObjects)
        {
            SEdgeRecord* pHead = nullptr;
            SLineStroker::Replay(*pOps, &pool, &pHead);
            while (pHead)
            {
                SEdgeRecord* pNext = pHead->m_pNext;
                ++nEdges;
                nCurves += pHead->m_bStraight ? 0 : 1;
                pool.Delete(pHead);
                pHead = pNext;
            }
        }
    }
    state.counters["objects"] = double(aObjects.size());
    state.counters["edges"] = double(nEdges);
    state.counters["curves"] = double(nCurves);
}
BENCHMARK(BM_StrokeScene)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!rasterscene::LoadedScene<rasterscene::COurScene>())
    {
        return rasterscene::MissingScene();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
