// Parsing speed of the script language: 100,000 lines of mixed frame script, made here from a varied
// template, read by the lexer alone, parsed into a syntax tree, and parsed and compiled into SWF 7 actions;
// and the compile of many assignments to distinct names from 10,000 to 100,000, whose time must grow in
// step with the count (the growth report after the table says how it grows).
// The warm benchmarks warm up first, so their figures do not depend on which one ran before them and
// grew the tree's node storage and handle table; the cold ones give the first run of a process.
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "GrowthReport.h"
#include "TemplateScript.h"
#include "script/codegen/ScriptMovie.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
constexpr int kLines = 100000;

// Blocks of typical frame script; %1 is replaced by a number so that names and values vary.
const char* const kTemplates[] = {
    "var count%1:Number = %1;\n",
    "total += count%1 * 2 - (offset + %1) / 3;\n",
    "if (_root.clip%1._x > %1 && visible) {\n    _root.clip%1._x -= 5;\n} else {\n    _root.clip%1._alpha = "
    "50;\n}\n",
    "for (var i = 0; i < %1; i++) {\n    items[i] = items[i] + \"-\" + i;\n}\n",
    "function step%1(a:Number, b):Number {\n    var r = Math.max(a, b) % 7;\n    return r;\n}\n",
    "label = \"frame \" + %1 + \": \" + names[%1 % 4];\n",
    "while (n%1 < 10) {\n    n%1++;\n    if (n%1 == 5) continue;\n}\n",
    "switch (mode) {\n    case %1:\n        go(%1);\n        break;\n    default:\n        stop();\n}\n",
    "point = {x: %1, y: %1 * 2, tag: 'p%1'};\n",
    "list%1 = [1, 2, 3, %1].concat(extra);\n",
    "gotoAndPlay(\"scene\" + %1);\n",
    "trace(\"value: \" + value%1 + newline);\n",
    "obj.child%1.method(arg1, arg2, 0x%1F, .5);\n",
    "flag = !done || (a eq b) && x >= %1;\n",
    "try {\n    risky(%1);\n} catch (e) {\n    trace(e);\n}\n",
    "// comment line %1\n",
    "mc%1.onPress = function () { this.gotoAndStop(%1); };\n",
};

const QString& Script()
{
    static const QString strScript = MakeTemplateScript(kTemplates, kLines);
    return strScript;
}

void BM_LexScript(benchmark::State& state)
{
    const QString& strScript = Script();
    for (auto _ : state)
    {
        CScriptSource source(strScript);
        source.Prepare();
        CScriptLexer lexer(&source);
        lexer.Restart();
        int nLexemes = 0;
        while (lexer.Next() != LexEnd)
        {
            ++nLexemes;
        }
        benchmark::DoNotOptimize(nLexemes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * strScript.size() * 2);
}
BENCHMARK(BM_LexScript)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);

// One parse into a syntax tree; false (the benchmark told why) when the script does not parse.
bool ParseOnce(benchmark::State& state)
{
    CScriptEventFlags flags;
    flags.isFrameEvent = true;
    ClearScriptError();
    CScriptSource source(Script());
    source.Prepare(QStringLiteral("bench"));
    CScriptLexer lexer(&source);
    CScriptHandle tree = ParseScript(lexer, true, false, flags);
    if (!tree)
    {
        state.SkipWithError(qPrintable(GetScriptError()));
        return false;
    }
    benchmark::DoNotOptimize(tree.Get());
    return true;
}

// The whole road of a frame script: parse, fold and compile into one SWF 7 action block.
bool CompileOnce(benchmark::State& state)
{
    const SScriptMovieResult result = CompileScriptMovie(Script(), 7, QStringLiteral("bench"));
    if (!result.bOk)
    {
        state.SkipWithError(qPrintable(result.aErrors.join(u'\n')));
        return false;
    }
    benchmark::DoNotOptimize(result.actions.data());
    return true;
}

template <bool (*Run)(benchmark::State&)>
void BM_Script(benchmark::State& state)
{
    Script(); // made before the clock starts
    for (auto _ : state)
    {
        if (!Run(state))
        {
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * Script().size() * 2);
}

// The first run of a process, without warming up: it also grows the tree's node storage and handle
// table and the heap. Run each of these alone (--benchmark_filter=Cold$ names one) for a cold figure;
// the second of them in one process runs on what the first grew.
BENCHMARK(BM_Script<ParseOnce>)->Name("BM_ParseScriptCold")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Script<CompileOnce>)
    ->Name("BM_ParseAndCompileScriptCold")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Script<ParseOnce>)->Name("BM_ParseScript")->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
BENCHMARK(BM_Script<CompileOnce>)
    ->Name("BM_ParseAndCompileScript")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.1);

// One assignment per line to a name of its own (a0 = 0; a1 = 1; ...): the compile's time must grow
// with the count of statements, not its square.
void BM_CompileAssignments(benchmark::State& state)
{
    const int nCount = int(state.range(0));
    QString strScript;
    for (int i = 0; i < nCount; ++i)
    {
        strScript += QStringLiteral("a%1 = %1;\n").arg(i);
    }
    for (auto _ : state)
    {
        const SScriptMovieResult result = CompileScriptMovie(strScript, 7, QStringLiteral("bench"));
        benchmark::DoNotOptimize(result.actions.data());
    }
    state.SetItemsProcessed(state.iterations() * nCount);
}
BENCHMARK(BM_CompileAssignments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport();
    benchmark::Shutdown();
    return 0;
}
