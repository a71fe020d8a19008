// The player's action interpreter on a script-heavy movie: about ten million actions of array loops,
// string building and method calls in one frame, compiled for SWF 6. BM_OurInterpreter runs the frame
// headless (the --trace path of swfrender); BM_IndependentPlayer runs `swf-oracle trace` of the same
// movie and subtracts its time for an empty movie measured in the same iteration, so that its start-up
// (a browser) does not count. Both check that the movie traces the expected total.
//
//   build-rel/ScriptInterpreterBench
//
// The work is split into calls of a script function because every call counts its own actions against
// the player's action limit (one call does about 13,500); the limit on the whole run (16 times that
// limit) is raised through the preference, as a user would for such a movie, so that the ten million
// actions run to their end.
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "foundation/Profile.h"
#include "player/host/ScriptRunner.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
constexpr int kCalls = 740;
constexpr const char* kExpectedTotal = "1363524";

const char* const kScript = R"(function Acc() {
    this.total = 0;
}
Acc.prototype.add = function(k) {
    this.total = this.total + k;
};
function work(seed) {
    var a = [];
    for (var i = 0; i < 200; i++) {
        a.push(i * seed);
    }
    var s = "";
    var sum = 0;
    for (var j = 0; j < a.length; j++) {
        sum = sum + a[j] % 7;
        if (j % 10 == 0) {
            s = s + String.fromCharCode(65 + j % 26);
        }
    }
    var o = new Acc();
    for (var k = 0; k < 50; k++) {
        o.add(k);
    }
    return sum + s.length + o.total;
}
var total = 0;
for (var n = 0; n < %1; n++) {
    total = total + work(n % 5 + 1);
}
trace(total);
)";

// From SWF 5 the compiled trace statement calls a function "trace", which the editor's preview movies
// define in a support sprite; here the frame defines it first: function trace(t) { Trace(t); }.
QByteArray TraceFunction()
{
    const char body[] = {'\x96', 3, 0, 0, 't', 0, '\x1C', '\x26'};
    QByteArray record("trace", 6);
    record += QByteArray("\x01\x00t\x00", 4);
    record += char(sizeof(body));
    record += char(0);
    QByteArray out;
    out += char('\x9B');
    out += char(record.size());
    out += char(0);
    out += record;
    out += QByteArray(body, sizeof(body));
    return out;
}

QByteArray MakeMovie(int nCalls)
{
    const QString strScript = QString::fromLatin1(kScript).arg(nCalls);
    SScriptMovieResult r = CompileScriptMovie(strScript, 6, QStringLiteral("bench"));
    if (!r.bOk)
    {
        return {};
    }
    return MakeOneFrameMovie(TraceFunction() + r.actions, 6);
}

void BM_OurInterpreter(benchmark::State& state)
{
    const QByteArray movie = MakeMovie(kCalls);
    SScriptRunRequest request;
    request.nFrames = 1;
    for (auto _ : state)
    {
        SScriptRunResult r = RunSwfScripts(movie, request);
        if (r.aTrace != QStringList{QString::fromLatin1(kExpectedTotal)})
        {
            state.SkipWithError("the movie traced something else");
            break;
        }
    }
}
BENCHMARK(BM_OurInterpreter)->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds of one `swf-oracle trace` run; a negative value when it failed or printed another total.
double TimeOracle(const QString& strMovie, const QString& strExpected)
{
    const QString strOracle = QStringLiteral(BZ_ORACLE_DIR "/swf-oracle");
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(strOracle, {QStringLiteral("trace"), strMovie, QStringLiteral("--frames"), QStringLiteral("1")});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
    {
        return -1;
    }
    const double dSeconds = double(timer.nsecsElapsed()) / 1e9;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() == strExpected ? dSeconds : -1;
}

void BM_IndependentPlayer(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("work.swf"));
    const QString strEmpty = dir.filePath(QStringLiteral("empty.swf"));
    QFile work(strMovie);
    QFile empty(strEmpty);
    // trace("empty"): Push of the string, Trace, the end of the list.
    QByteArray emptyActions("\x96\x07\x00\x00", 4);
    emptyActions += QByteArray("empty\x00\x26\x00", 8);
    const QByteArray emptyMovie = MakeOneFrameMovie(TraceFunction() + emptyActions, 6);
    if (!dir.isValid() || !work.open(QIODevice::WriteOnly) || !empty.open(QIODevice::WriteOnly) ||
        work.write(MakeMovie(kCalls)) <= 0 || empty.write(emptyMovie) <= 0)
    {
        state.SkipWithError("cannot write the movies");
        return;
    }
    work.close();
    empty.close();
    for (auto _ : state)
    {
        const double dEmpty = TimeOracle(strEmpty, QStringLiteral("empty"));
        const double dWork = TimeOracle(strMovie, QString::fromLatin1(kExpectedTotal));
        if (dEmpty < 0 || dWork < 0)
        {
            state.SkipWithError("swf-oracle failed or traced something else");
            break;
        }
        state.SetIterationTime(std::max(dWork - dEmpty, 0.0));
        state.counters["start_up_s"] = dEmpty;
    }
}
BENCHMARK(BM_IndependentPlayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir settingsDir;
    Profile::SetFile(QDir(settingsDir.path()).filePath(QStringLiteral("settings.ini")));
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("PlayerMaxIterations"), 1000000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
