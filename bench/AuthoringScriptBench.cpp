// The authoring runtime against the player: a 1,000-line script that builds, sorts and joins arrays
// and cuts and joins strings, evaluated by the authoring runtime (parse and run, as a component
// script is run), and the same script compiled once into SWF 7 actions and run by the player's
// interpreter (one frame rendered headless at a tiny scale, so that drawing costs next to nothing).
// The goal is that the runtime is no slower than the player.
#include <QString>

#include <benchmark/benchmark.h>

#include "TemplateScript.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "player/host/FrameRenderer.h"
#include "script/codegen/ScriptMovie.h"
#include "script/parser/compile/ScriptEntryPoints.h"

namespace
{
constexpr int kLines = 1000;

const char* const kTemplates[] = {
    "a%1 = [%1, 7, 3, 11, 5]; a%1.push(%1 % 13); a%1.sort(16);\n",
    "w%1 = ['pear', 'fig', 'apple', 'kiwi%1']; w%1.sort(); s%1 = w%1.join(',');\n",
    "t%1 = ('item' + %1 + ',x,y').split(',').concat(['z']).join('-').toUpperCase();\n",
    "n%1 = 'abc%1def'.indexOf('d') + 'hello world'.substr(2, 5).toUpperCase();\n",
    "r%1 = [%1, 'b', 'c', 'd'].slice(1, 3); r%1.reverse(); q%1 = r%1.join('') + r%1.length;\n",
};

const QString& Script()
{
    static const QString strScript = MakeTemplateScript(kTemplates, kLines);
    return strScript;
}

void BM_AuthoringRuntime(benchmark::State& state)
{
    for (auto _ : state)
    {
        KVObjectHandle host = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
        CKVScope scope;
        scope.Init(host, CKVGlobal::GetInstance());
        bool bOk = false;
        EvaluateStatementsInScope(Script(), &scope, bOk);
        if (!bOk)
        {
            state.SkipWithError("the script did not run");
            break;
        }
        benchmark::DoNotOptimize(host.Get());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlayerInterpreter(benchmark::State& state)
{
    const SScriptMovieResult compiled = CompileScriptMovie(Script(), 7);
    if (!compiled.bOk)
    {
        state.SkipWithError("the script did not compile");
        return;
    }
    SFrameRenderRequest request;
    request.dScale = 0.01;
    request.bAntiAlias = false;
    for (auto _ : state)
    {
        const SFrameRenderResult result = RenderSwfFrame(compiled.movie, request);
        benchmark::DoNotOptimize(result.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
} // namespace

BENCHMARK(BM_AuthoringRuntime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerInterpreter)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
