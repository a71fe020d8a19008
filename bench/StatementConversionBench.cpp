// Typed script read into guided statements and printed back, against parsing the same text alone:
// 10,000 lines of frame script, one statement a line, made here from a varied template. The goal is
// a conversion and print that takes at most twice the parse.
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "TemplateScript.h"
#include "model/EventObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/statements/ActionObj.h"
#include "script/statements/conversion/StatementConversion.h"

namespace
{
constexpr int kLines = 10000;

// Blocks of statements, one a line; %1 is replaced by a number so that names and values vary.
const char* const kTemplates[] = {
    "play();\n",
    "_root.clip%1.stop();\n",
    "call(\"frame%1\");\n",
    "setLabel(\"label%1\");\n",
    "trace(\"value: \" + value%1);\n",
    "total = total + %1;\n",
    "try {\nrisky(%1);\n}\ncatch (e : Error) {\ntrace(e);\n}\nfinally {\ndone = %1;\n}\n",
    "{\ncount%1++;\n}\n",
    "// comment line %1\n",
    "clip%1.play();\n",
    "if (score%1 > 10) {\ngotoAndPlay(%1);\n}\n",
    "for (i = 0; i < %1; i++) {\nlist[i] = i * %1;\n}\n",
    "var count%1 : Number = %1;\n",
    "getURL(\"page%1.html\", \"_blank\");\n",
    "clip%1.duplicateMovieClip(\"copy%1\", %1);\n",
    "draw(%1, \"red\");\n",
};

const QString& Script()
{
    static const QString strScript = MakeTemplateScript(kTemplates, kLines);
    return strScript;
}

void BM_ParseStatementText(benchmark::State& state)
{
    CScriptEventFlags flags;
    flags.isFrameEvent = true;
    for (auto _ : state)
    {
        ClearScriptError();
        CScriptSource source(Script());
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
}
BENCHMARK(BM_ParseStatementText)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);

void BM_ConvertAndPrintStatements(benchmark::State& state)
{
    const QStringList aLines = Script().split(u'\n', Qt::SkipEmptyParts);
    for (auto _ : state)
    {
        CEventObj owner;
        QString strPrinted;
        for (const QString& strLine : aLines)
        {
            strPrinted += ConvertStatementText(strLine, &owner)->GetIndentedText(1);
            strPrinted += u'\n';
        }
        benchmark::DoNotOptimize(strPrinted.data());
        state.PauseTiming();
        owner.DeleteAllChildren();
        CBrivoObj::FlushPendingDeletes();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ConvertAndPrintStatements)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.1);
} // namespace
BENCHMARK_MAIN();
