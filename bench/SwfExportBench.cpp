// The whole export of a movie document against zlib alone: a 505-frame scene that defines and places
// 2,000 objects (four appear each frame, each then moves for five frames) through the movie body
// writer and the symbols' own frame writers, compressed as the export compresses SWF 6 movies ("CWS",
// zlib level 9); and zlib level 9 on the same uncompressed bytes. The export's goal is at most 1.2
// times zlib's time.
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchShapeMovie.h"
#include "ZlibReference.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

namespace
{
using benchmovie::AddBenchObjects;
using benchmovie::kFrames;
using benchmovie::kNewPerFrame;

struct SBenchMovie
{
    SBenchMovie()
    {
        CMovieSettings& s = app.GetDocObj()->EditSettings();
        s.m_nSwfVersion = 6;
        s.m_nCompressSwf = 1;
        auto* p = new CSceneObj;
        app.GetDocObj()->AddChildTail(p);
        AddBenchObjects(p);
    }
    CBrivoDoc app;
};

// Export and zlib alone in one run, on the same bytes: the export's time over zlib's.
void BM_ExportOverZlib(benchmark::State& state)
{
    SBenchMovie movie;
    MeasureExportOverZlib(state, InMemoryCompressedExport(movie.app.GetDocObj()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kNewPerFrame);
}
BENCHMARK(BM_ExportOverZlib)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
