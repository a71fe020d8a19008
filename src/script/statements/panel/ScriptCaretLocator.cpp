#include "ScriptCaretLocator.h"

#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/statements/ActionObj.h"
#include "script/statements/conversion/StatementConversion.h"

SScriptCaretInfo::SScriptCaretInfo() = default;
SScriptCaretInfo::~SScriptCaretInfo() = default;
SScriptCaretInfo::SScriptCaretInfo(SScriptCaretInfo&&) noexcept = default;
SScriptCaretInfo& SScriptCaretInfo::operator=(SScriptCaretInfo&&) noexcept = default;

void SScriptCaretInfo::Clear()
{
    *this = SScriptCaretInfo();
}

SScriptCaretInfo LocateScriptCaret(CSymbolObj* pSymbol, int nCaret)
{
    SScriptCaretInfo info;
    if (!pSymbol || nCaret < 0)
    {
        return info;
    }
    const QString strScript = pSymbol->GetScriptText();
    nCaret = std::min(nCaret, int(strScript.size()));
    info.pEvent = pSymbol->FindEventAtPosition(nCaret, true);
    if (info.pEvent && info.pEvent->GetHeaderPosition() <= nCaret && nCaret < info.pEvent->GetBodyPosition())
    {
        info.bOnHeader = true;
        return info;
    }
    CScriptSource source(strScript);
    source.expandIncludes = false;
    source.Prepare();
    QString strStatement;
    int nOuterStart = -1, nStart = -1, nEnd = -1, nOuterEnd = -1;
    source.FindStatementRange(nCaret, strStatement, nOuterStart, nStart, nEnd, nOuterEnd);
    if (strStatement.trimmed().isEmpty() || nStart < 0 || nEnd < nStart)
    {
        return info;
    }
    info.nStart = nStart;
    info.nEnd = nEnd;
    info.strText = strStatement;
    // A statement that opens a block is read with its brace ("try {", "do {").
    int nNext = nEnd;
    while (nNext < strScript.size() && (strScript[nNext] == u' ' || strScript[nNext] == u'\t'))
    {
        ++nNext;
    }
    const bool bOpensBlock =
        nNext < strScript.size() && strScript[nNext] == u'{' && !strStatement.endsWith(u'{');
    info.pStatement.reset(
        ConvertStatementText(bOpensBlock ? strStatement + QStringLiteral(" {") : strStatement, nullptr));
    return info;
}

QString StatementTextForScript(const CActionObj& statement)
{
    QString str = statement.GetText();
    str.remove(u'\r');
    while (!str.isEmpty() && (str.endsWith(u';') || str.endsWith(u'{') || str.endsWith(u' ')))
    {
        str.chop(1);
    }
    return str;
}
