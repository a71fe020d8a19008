#include "ScriptStatementLocation.h"

#include <algorithm>

#include "StatementKinds.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "script/parser/diagnostics/StatementLocator.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/Statements.h"
#include "script/statements/conversion/StatementConversion.h"

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

int SkipBlanks(const QString& strText, int nPos)
{
    while (nPos < strText.size() && IsBlank(strText[nPos]))
    {
        ++nPos;
    }
    return nPos;
}

// A statement's text as the converter reads it: one that opens a block is read with its brace.
std::unique_ptr<CActionObj> ConvertAt(const QString& strText, const QString& strStatement, int nEnd)
{
    if (strStatement.trimmed().isEmpty())
    {
        return nullptr;
    }
    int nNext = nEnd;
    while (nNext < strText.size() && IsSpaceOrTab(strText[nNext]))
    {
        ++nNext;
    }
    const bool bOpensBlock = nNext < strText.size() && strText[nNext] == u'{' && strStatement != u'{' &&
                             !strStatement.endsWith(u'{');
    return std::unique_ptr<CActionObj>(
        ConvertStatementText(bOpensBlock ? strStatement + QStringLiteral(" {") : strStatement, nullptr));
}

struct SRange
{
    QString strText;
    int nOuterStart = -1;
    int nStart = -1;
    int nEnd = -1;
    int nOuterEnd = -1;
};

SRange RangeAt(const CScriptSource& source, int nPosition)
{
    SRange r;
    source.FindStatementRange(nPosition, r.strText, r.nOuterStart, r.nStart, r.nEnd, r.nOuterEnd);
    return r;
}
} // namespace

CScriptStatementLocation::CScriptStatementLocation() = default;

CScriptStatementLocation::CScriptStatementLocation(int nCaret, CSymbolObj* pSymbol, bool bStatementPositions)
{
    Locate(nCaret, pSymbol, bStatementPositions);
}

CScriptStatementLocation::~CScriptStatementLocation() = default;

void CScriptStatementLocation::Reset()
{
    rangeFirst = statementStart = statementEnd = nextStart = -1;
    kind = KIND_NONE;
    wholeLineStart = wholeLineEnd = constructStart = constructEnd = -1;
    statementRangeStart = statementRangeEnd = -1;
    statementText.clear();
    partialLine = cannotStandAlone = false;
    event = nullptr;
    statement.reset();
    scriptText.clear();
}

bool CScriptStatementLocation::StartsLine() const
{
    if (statementStart < 0)
    {
        return false;
    }
    int i = std::min<int>(statementStart, int(scriptText.size())) - 1;
    while (i >= 0 && IsSpaceOrTab(scriptText[i]))
    {
        --i;
    }
    return i < 0 || scriptText[i] == u'\n';
}

bool CScriptStatementLocation::EndsLine() const
{
    if (statementEnd < 0)
    {
        return false;
    }
    int i = statementEnd;
    while (i < scriptText.size() && (IsSpaceOrTab(scriptText[i]) || scriptText[i] == u'\r'))
    {
        ++i;
    }
    return i >= scriptText.size() || scriptText[i] == u'\n';
}

namespace
{
// Widens the construct of a statement that opens a block, an else or a catch over the block, and
// then over the continuations that follow it (else, catch, finally, the while of a do).
void ExtendOverCompound(const QString& strText, const CScriptSource& source, const CActionObj* pStatement,
                        CScriptStatementLocation& r)
{
    std::unique_ptr<CActionObj> pContinuation;
    int nFrom = r.wholeLineEnd;
    for (int nRound = 0; pStatement != nullptr && nRound < 1000; ++nRound)
    {
        const int nAt = SkipBlanks(strText, nFrom);
        if (nAt >= strText.size() || strText[nAt] == u'}')
        {
            return;
        }
        if (strText[nAt] == u'{')
        {
            const int nClose = source.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("}"), nAt);
            r.constructEnd = nClose >= 0 ? nClose + 1 : int(strText.size());
        }
        else
        {
            // A body without braces: the one statement that follows.
            const SRange body = RangeAt(source, nAt);
            if (body.nEnd <= nAt)
            {
                return;
            }
            r.constructEnd = body.nEnd;
        }
        if (!MayHaveContinuation(pStatement))
        {
            return;
        }
        const int nNext = SkipBlanks(
            strText, r.constructEnd < strText.size() && strText[r.constructEnd] == u';' ? r.constructEnd + 1
                                                                                        : r.constructEnd);
        if (nNext >= strText.size())
        {
            return;
        }
        const SRange next = RangeAt(source, nNext);
        std::unique_ptr<CActionObj> pNext = ConvertAt(strText, next.strText, next.nEnd);
        if (!ContinuesStatement(pStatement, pNext.get()))
        {
            return;
        }
        if (Is<CActionWhile>(pNext.get()))
        {
            // The while that ends a do ends the construct, with its ";".
            r.constructEnd =
                next.nEnd < strText.size() && strText[next.nEnd] == u';' ? next.nEnd + 1 : next.nEnd;
            return;
        }
        pContinuation = std::move(pNext);
        pStatement = pContinuation.get();
        nFrom = next.nEnd;
    }
}
} // namespace

namespace
{
// The positioned statement that stands for the construct at nPosition: a free block itself, and for
// the "}" that closes a block the statement whose block it closes.
const CActionObj* PositionedConstructAt(const CEventObj* pEvent, int nPosition)
{
    const CActionObj* p = FindStatementAt(pEvent, nPosition, false);
    if (p != nullptr && p->IsCloseBlock())
    {
        p = dynamic_cast<const CActionObj*>(p->GetParent());
    }
    return p;
}

// Whether a positioned statement takes whole lines: only blanks before it on its first line and
// after it on its last.
bool StandsOnOwnLines(const QString& strText, const CActionObj* p)
{
    if (p == nullptr || p->GetLineStart() < 0 || p->GetLineEnd() < 0)
    {
        return false;
    }
    int i = p->GetLineStart() - 1;
    while (i >= 0 && IsSpaceOrTab(strText[i]))
    {
        --i;
    }
    int j = p->GetLineEnd();
    while (j < strText.size() && (IsSpaceOrTab(strText[j]) || strText[j] == u'\r' || strText[j] == u';'))
    {
        ++j;
    }
    return (i < 0 || strText[i] == u'\n') && (j >= strText.size() || strText[j] == u'\n');
}
} // namespace

void CScriptStatementLocation::Locate(int nCaret, CSymbolObj* pSymbol, bool bStatementPositions)
{
    Reset();
    if (pSymbol == nullptr)
    {
        return;
    }
    pSymbol->SyncScriptText();
    scriptText = pSymbol->GetScriptText();
    if (scriptText.isEmpty())
    {
        return;
    }
    const int nLength = int(scriptText.size());
    nCaret = std::clamp(nCaret, 0, nLength - 1);
    statementRangeStart = nCaret;

    CScriptSource source(scriptText);
    source.expandIncludes = false;
    source.Prepare();
    event = pSymbol->FindEventAtPosition(nCaret, true);
    SRange at = RangeAt(source, nCaret);
    if (event == nullptr && at.strText == u'}' && nCaret > 0)
    {
        // The caret just past an event's closing brace.
        event = pSymbol->FindEventAtPosition(nCaret - 1, true);
        at = RangeAt(source, nCaret - 1);
    }
    statementText = at.strText;
    rangeFirst = at.nOuterStart;
    statementStart = at.nStart;
    statementEnd = at.nEnd;
    nextStart = at.nOuterEnd;
    if (bStatementPositions && event != nullptr)
    {
        pSymbol->AssignStatementPositions();
        if (nCaret > 0 && statementText.trimmed().isEmpty())
        {
            // Between statements: a free block at the caret is the statement there, with its braces.
            const CActionObj* pAt = FindStatementAt(event, nCaret, false);
            if (pAt != nullptr && Is<CActionBlock>(pAt))
            {
                statementStart = pAt->GetTextStart();
                statementEnd = pAt->GetTextEnd();
                nextStart = std::max(nextStart, statementEnd + 1);
                statementText += u'{';
            }
        }
    }
    statementRangeStart = statementStart;
    statementRangeEnd = statementEnd;
    constructStart = wholeLineStart = statementStart;
    constructEnd = wholeLineEnd = statementEnd;

    const int nHeaderStart = event != nullptr ? event->GetHeaderPosition() : -1;
    const int nBodyStart = event != nullptr ? event->GetBodyPosition() : -1;
    const int nBodyEnd = event != nullptr ? event->GetClosePosition() : -1;
    if (event != nullptr && nHeaderStart <= nCaret && nCaret <= nBodyStart)
    {
        const int nEvents = int(pSymbol->GetEventList().GetChildren().GetCount());
        if (nEvents <= 1)
        {
            kind = KIND_HEADER_OF_ONLY_EVENT;
        }
        else if (event == pSymbol->GetEventList().GetChildren().GetHead())
        {
            kind = KIND_HEADER_OF_FIRST_EVENT;
        }
        else if (event == pSymbol->GetEventList().GetChildren().GetTail())
        {
            kind = KIND_HEADER_OF_LAST_EVENT;
        }
        else
        {
            kind = KIND_HEADER_OF_MIDDLE_EVENT;
        }
        constructStart = wholeLineStart = nHeaderStart;
        constructEnd = wholeLineEnd = nBodyEnd;
        return;
    }
    if (statementText == u'}' && event != nullptr && (nBodyEnd == statementEnd || nBodyEnd < 0))
    {
        kind = KIND_EVENT_CLOSE;
        constructStart = wholeLineStart = statementRangeStart = nHeaderStart;
        if (nHeaderStart < 0)
        {
            constructEnd = wholeLineEnd = -1;
        }
        return;
    }
    statement = ConvertAt(scriptText, statementText, statementEnd);
    if (statement == nullptr)
    {
        kind = KIND_NOT_CONVERTED;
        return;
    }
    const int nEventEnd = nBodyEnd >= 0 ? std::min(nBodyEnd, nLength) : nLength;
    // Text inside the body around the statement: its braces and blanks do not count.
    auto hasTextBetween = [this](int nFrom, int nTo)
    {
        for (int i = std::max(nFrom, 0); i < nTo && i < scriptText.size(); ++i)
        {
            if (!IsBlank(scriptText[i]) && scriptText[i] != u'{' && scriptText[i] != u'}')
            {
                return true;
            }
        }
        return false;
    };
    if (statementText == u'}')
    {
        kind = KIND_BLOCK_CLOSE;
    }
    else if (statementText == u'{')
    {
        kind = KIND_STATEMENT_ONLY;
    }
    else
    {
        const bool bAfter = hasTextBetween(nextStart, nEventEnd);
        const bool bBefore = hasTextBetween(nBodyStart + 1, rangeFirst);
        kind = bBefore ? (bAfter ? KIND_STATEMENT_MIDDLE : KIND_STATEMENT_LAST)
                       : (bAfter ? KIND_STATEMENT_FIRST : KIND_STATEMENT_ONLY);
    }

    const CActionObj* pPositioned = nullptr;
    if (bStatementPositions && event != nullptr)
    {
        pPositioned = FindStatementAt(event, statementStart, false);
        const CActionObj* pConstruct = PositionedConstructAt(event, statementStart);
        if (pConstruct != nullptr && (statement->IsCloseBlock() || Is<CActionBlock>(pConstruct)))
        {
            // A closing brace and a free block are seen as the whole construct they belong to.
            wholeLineStart = pConstruct->GetLineStart();
            constructStart = pConstruct->GetLeadStart();
            statementRangeStart = pConstruct->GetTextStart();
        }
    }
    if (statement->IsCloseBlock())
    {
        wholeLineStart = std::min(wholeLineStart, constructStart);
        wholeLineEnd = constructEnd;
    }
    else
    {
        bool bWhileOfDo = false;
        if (Is<CActionWhile>(statement.get()))
        {
            const int nDo = FindDoOfWhile(source, scriptText, statementStart);
            if (nDo >= 0)
            {
                constructStart = wholeLineStart = nDo;
                bWhileOfDo = true;
            }
        }
        // The construct starts its line when only blanks stand before it there.
        int i = wholeLineStart - 1;
        while (i >= 0 && IsSpaceOrTab(scriptText[i]))
        {
            --i;
        }
        const bool bStartsLine = i < 0 || scriptText[i] == u'\n';
        if (bStartsLine)
        {
            wholeLineStart = i + 1;
        }
        wholeLineEnd = statementEnd;
        if (bWhileOfDo)
        {
            constructEnd =
                statementEnd < nLength && scriptText[statementEnd] == u';' ? statementEnd + 1 : statementEnd;
            wholeLineEnd = constructEnd;
        }
        else if (OpensBlock(statement.get()) || IsElseOrCatch(statement.get()) ||
                 Is<CActionWhile>(statement.get()))
        {
            ExtendOverCompound(scriptText, source, statement.get(), *this);
            wholeLineEnd = constructEnd;
        }
        else if (IsCaseLabel(statement.get()))
        {
            const int nAfter = SkipBlanks(scriptText, statementEnd + 1);
            if (nAfter < nLength && scriptText[nAfter] != u'}')
            {
                constructEnd = ExtendOverCaseSection(scriptText, source, statementEnd + 1) + 1;
                wholeLineEnd = constructEnd;
            }
        }
        else if (statementEnd < nLength && scriptText[statementEnd] == u';')
        {
            constructEnd = wholeLineEnd = statementEnd + 1;
        }
        // The construct ends its line when only blanks follow it there: the line break is taken too.
        int j = wholeLineEnd;
        while (j < nLength && (IsSpaceOrTab(scriptText[j]) || scriptText[j] == u'\r'))
        {
            ++j;
        }
        const bool bEndsLine = j >= nLength || scriptText[j] == u'\n';
        if (bEndsLine)
        {
            wholeLineEnd = std::min(j + 1, nLength);
        }
        if (!bStartsLine || !bEndsLine)
        {
            wholeLineStart = constructStart;
            wholeLineEnd = constructEnd;
            partialLine = !StandsOnOwnLines(scriptText, pPositioned);
        }
        if (kind == KIND_STATEMENT_FIRST || kind == KIND_STATEMENT_MIDDLE || kind == KIND_STATEMENT_LAST)
        {
            const bool bBefore =
                kind != KIND_STATEMENT_FIRST && hasTextBetween(nBodyStart + 1, wholeLineStart);
            const bool bAfter = kind != KIND_STATEMENT_LAST && hasTextBetween(wholeLineEnd, nEventEnd);
            if (bAfter)
            {
                kind = bBefore ? KIND_STATEMENT_MIDDLE : KIND_STATEMENT_FIRST;
            }
            else if (bBefore)
            {
                kind = KIND_STATEMENT_LAST;
            }
            else
            {
                cannotStandAlone = true;
            }
        }
        if ((kind == KIND_STATEMENT_ONLY && statementText != u'{') || IsElseOrCatch(statement.get()) ||
            Is<CActionFinally>(statement.get()) || IsCaseLabel(statement.get()))
        {
            cannotStandAlone = true;
        }
    }
    const SRange range = RangeAt(source, statementRangeStart);
    statementRangeStart = range.nStart;
    statementRangeEnd = statementRangeStart < 0 ? -1 : range.nEnd;
}
