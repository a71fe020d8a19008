// Clips made by a script on one timeline: createEmptyMovieClip of N clips on _root at rising depths, each
// found again by its name and the last ones removed, run headless through the built-in player. The time
// grows with N, not with its square (24,000 clips once took a minute, 4,000 took 16 s in the sanitizer
// build and take 0.9 s now); the growth report says how it grows.
//
//   build-rel/ClipCreationBench
//
// The clips are made in calls of a script function of 500 each, as every call counts its own actions
// against the player's action limit.
#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "GrowthReport.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
constexpr int kClipsPerCall = 500;

const char* const kScript = R"(function make(from) {
    for (var i = from; i < from + %1; i++) {
        _root.createEmptyMovieClip("c" + i, i);
        _root["c" + i]._x = i %% 100;
    }
}
for (var n = 0; n < %2; n++) {
    make(n * %1);
}
var found = 0;
for (var k = 0; k < %3; k += 7) {
    if (_root["c" + k]._x == k %% 100) {
        found++;
    }
}
for (var r = %3 - 1; r >= %3 - %1; r--) {
    _root["c" + r].removeMovieClip();
}
trace(found);
)";

void BM_CreateClips(benchmark::State& state)
{
    const int nClips = int(state.range(0));
    const QString strScript = QString::fromLatin1(kScript)
                                  .replace(QStringLiteral("%%"), QStringLiteral("%"))
                                  .replace(QStringLiteral("%1"), QString::number(kClipsPerCall))
                                  .replace(QStringLiteral("%2"), QString::number(nClips / kClipsPerCall))
                                  .replace(QStringLiteral("%3"), QString::number(nClips));
    const SScriptMovieResult movie = CompileScriptMovie(strScript, 6, QStringLiteral("clips"));
    if (!movie.bOk)
    {
        state.SkipWithError("the script did not compile");
        return;
    }
    SScriptRunRequest request;
    request.nFrames = 1;
    const QString strExpected = QString::number((nClips + 6) / 7);
    for (auto _ : state)
    {
        const SScriptRunResult r = RunSwfScripts(movie.movie, request);
        if (r.aTrace != QStringList{strExpected})
        {
            state.SkipWithError("the movie traced something else");
            break;
        }
    }
}
BENCHMARK(BM_CreateClips)->Arg(3000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport({});
    benchmark::Shutdown();
    return 0;
}
