#include "ScriptErrorReport.h"

#include <algorithm>

#include "ScriptErrors.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
void ReportAt(const QString* pContextText, const QString& strScriptText, int nOffset)
{
    const CScriptErrorState& state = GetScriptErrorState();
    if (state.nIncludedLine > 0)
    {
        // An error in an included file names that file, its own line and that line's text.
        ShowScriptError(state.strIncludedFile, 0, state.nIncludedLine, pContextText,
                        state.strIncludedLineText);
        return;
    }
    ShowScriptError(state.strTextFile, nOffset, state.nTextLine, pContextText, strScriptText);
}
} // namespace

void ReportScriptError(const QString* pContextText, const QString& strScriptText)
{
    ReportAt(pContextText, strScriptText, GetScriptErrorState().nTextOffset);
}

void ReportScriptErrorForLexer(const QString* pContextText, const CScriptLexer& lexer)
{
    const CScriptErrorState& state = GetScriptErrorState();
    if (state.nTextOffset < 0 && !state.strSource.isEmpty())
    {
        ReportScriptError(pContextText, state.strSource);
        return;
    }
    const QString strText = lexer.source != nullptr ? lexer.source->text : QString();
    const int nStart = std::max(lexer.start, 0);
    const int nEnd = (lexer.end < 0 || lexer.end > strText.size()) ? int(strText.size()) : lexer.end;
    const int nOffset = state.nTextOffset < 0 ? -1 : state.nTextOffset - nStart;
    ReportAt(pContextText, lexer.source != nullptr ? lexer.source->GetTextBetween(nStart, nEnd) : QString(),
             nOffset);
}

void ReportScriptErrorForText(const QString& strScriptText)
{
    ReportScriptError(nullptr, strScriptText);
}
