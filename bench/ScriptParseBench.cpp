// Parsing speed of the script language: 100,000 lines of mixed frame script, made here from a varied
// template, read by the lexer alone, parsed into a syntax tree, and parsed and compiled into SWF 7 actions.
// Each benchmark warms up first, so its figure does not depend on which one ran before it and grew the
// tree's node storage and handle table (the first parse of a process also pays for those, about 1.5
// times a warm one).
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "foundation/CrtRand.h"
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
    static const QString strScript = []
    {
        CCrtRand rand(1);
        QString strText;
        int nLines = 0;
        while (nLines < kLines)
        {
            const int nTemplate = rand.Next() % int(sizeof(kTemplates) / sizeof(kTemplates[0]));
            const QString strBlock = QString::fromLatin1(kTemplates[nTemplate]).arg(rand.Next() % 1000);
            const int nBlockLines = int(strBlock.count(u'\n'));
            if (nLines + nBlockLines > kLines)
            {
                continue;
            }
            strText += strBlock;
            nLines += nBlockLines;
        }
        return strText;
    }();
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

void BM_ParseScript(benchmark::State& state)
{
    const QString& strScript = Script();
    CScriptEventFlags flags;
    flags.isFrameEvent = true;
    for (auto _ : state)
    {
        ClearScriptError();
        CScriptSource source(strScript);
        source.Prepare(QStringLiteral("bench"));
        CScriptLexer lexer(&source);
        CScriptHandle tree = ParseScript(lexer, true, false, flags);
        if (!tree)
        {
            state.SkipWithError(qPrintable(GetScriptError()));
            break;
        }
        benchmark::DoNotOptimize(tree.Get());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * strScript.size() * 2);
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
// The whole road of a frame script: parse, fold and compile into one SWF 7 action block.
void BM_ParseAndCompileScript(benchmark::State& state)
{
    const QString& strScript = Script();
    for (auto _ : state)
    {
        const SScriptMovieResult result = CompileScriptMovie(strScript, 7, QStringLiteral("bench"));
        if (!result.bOk)
        {
            state.SkipWithError(qPrintable(result.aErrors.join(u'\n')));
            break;
        }
        benchmark::DoNotOptimize(result.actions.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetBytesProcessed(state.iterations() * Script().size() * 2);
}
BENCHMARK(BM_ParseAndCompileScript)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
} // namespace

BENCHMARK_MAIN();
