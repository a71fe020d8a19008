#include "EventStatementPositions.h"

#include <algorithm>
#include <vector>

#include "StatementKinds.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolScriptPasses.h"
#include "script/parser/diagnostics/ScriptErrorReport.h"
#include "script/parser/diagnostics/StatementLocator.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/OldExpressions.h"
#include "script/statements/Statements.h"
#include "script/statements/conversion/StatementConversion.h"
#include "script/statements/editor/ScriptTextEditing.h"

namespace
{
// How a container on the stack closes: by its "}" (a block with braces), after the one statement it
// takes (a body without braces), at the next label or the switch's "}" (a case section), or never
// (the event).
enum EClose
{
    CLOSE_BY_BRACE = 0,
    CLOSE_AFTER_ONE = 1,
    CLOSE_AT_LABEL = 2,
    CLOSE_NEVER = 3,
};

struct SOpen
{
    CBrivoObj* pContainer;
    EClose eClose;
};

bool IsLineBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool IsSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// Moves a statement from the list it was read into to the end of another's.
void MoveStatement(CActionObj* p, CBrivoObj* pTo)
{
    CBrivoObj* pFrom = p->GetParent();
    if (pFrom == pTo || pFrom == nullptr)
    {
        return;
    }
    if (POSITION pos = pFrom->GetChildren().Find(p))
    {
        pFrom->GetChildren().RemoveAt(pos);
    }
    pTo->AddChildTail(p);
}

class CBodyReader
{
public:
    CBodyReader(CEventObj* pEvent, const QString& strBody, int nOffset)
        : m_strBody(strBody)
        , m_nOffset(nOffset)
        , m_source(strBody)
    {
        m_source.expandIncludes = false;
        m_source.Prepare();
        m_aStack.push_back({pEvent, CLOSE_NEVER});
    }

    CActionObj* Read(int nCaret)
    {
        const int nLength = int(m_strBody.size());
        int nPrevious = -1;
        for (int p = 0; p < nLength;)
        {
            while (p < nLength && IsLineBlank(m_strBody[p]))
            {
                ++p;
            }
            if (p >= nLength)
            {
                break;
            }
            if (p == nPrevious)
            {
                throw CScriptException();
            }
            nPrevious = p;
            QString strText;
            int nOuterStart = -1, nStart = -1, nEnd = -1, nNext = -1;
            m_source.FindStatementRange(p, strText, nOuterStart, nStart, nEnd, nNext);
            if (nNext > nLength)
            {
                throw CScriptException();
            }
            if (nNext < 0)
            {
                break;
            }
            if (strText.trimmed().isEmpty() && m_strBody[p] == u'{')
            {
                strText = QStringLiteral("{");
                nStart = p;
                nEnd = p + 1;
            }
            int nLineEnd = nEnd;
            CActionObj* pStatement = ReadStatement(strText, nStart, nEnd, nNext, nLineEnd);
            if (pStatement != nullptr && nCaret - m_nOffset >= pStatement->GetLineStart() - m_nOffset &&
                nCaret - m_nOffset <= pStatement->GetLineEnd() - m_nOffset)
            {
                m_pAtCaret = pStatement;
            }
            // On past the statement's ";" and its line's blanks.
            p = std::max({nNext, nEnd, nLineEnd, p + 1});
        }
        if (m_aStack.size() != 1)
        {
            throw CScriptException();
        }
        return m_pAtCaret;
    }

private:
    CBrivoObj* Top() const { return m_aStack.back().pContainer; }

    void Pop()
    {
        if (m_aStack.size() <= 1)
        {
            throw CScriptException(); // a "}" more than the blocks opened
        }
        m_aStack.pop_back();
    }

    bool OpensBlockHere(const CActionObj* p, int nStart) const
    {
        return OpensBlock(p) || IsElseOrCatch(p) ||
               (IsWhile(p) && FindDoOfWhile(m_source, m_strBody, nStart) < 0);
    }

    CActionObj* ReadStatement(const QString& strText, int nStart, int nEnd, int& nNext, int& nLineEnd)
    {
        const int nLength = int(m_strBody.size());
        // A statement that opens a block is read with its brace.
        int nBrace = nEnd;
        while (nBrace < nLength && IsLineBlank(m_strBody[nBrace]))
        {
            ++nBrace;
        }
        const bool bBraceFollows = nBrace < nLength && m_strBody[nBrace] == u'{' && strText != u'{';
        CActionObj* pStatement =
            ConvertStatementText(bBraceFollows ? strText + QStringLiteral(" {") : strText, Top());
        if (pStatement == nullptr)
        {
            return nullptr;
        }
        const bool bOpens =
            OpensBlockHere(pStatement, nStart) ||
            ((Is<CActionDeclaration>(pStatement) || Is<CActionAssign>(pStatement)) && bBraceFollows);
        CloseBefore(pStatement);

        // Its line: from the line start when only blanks stand before it there, to past the line break
        // when only blanks, ";" and its "{" follow it there.
        int nLineStart = nStart;
        if (nStart > 0 && m_strBody[nStart - 1] != u'{')
        {
            int i = nStart - 1;
            while (i >= 0 && IsSpaceOrTab(m_strBody[i]))
            {
                --i;
            }
            nLineStart = i < 0 ? 0 : (m_strBody[i] == u'\n' ? i + 1 : nStart);
        }
        int j = nEnd;
        bool bBrace = false;
        for (;;)
        {
            while (j < nLength && (IsSpaceOrTab(m_strBody[j]) || m_strBody[j] == u';'))
            {
                ++j;
            }
            nLineEnd = j;
            // A "{" after the statement opens the block it heads, a function's body as well.
            if (j < nLength && m_strBody[j] == u'{' && !bBrace)
            {
                bBrace = true;
                m_aStack.push_back({pStatement, CLOSE_BY_BRACE});
                nNext = std::max(nNext, j + 1);
                ++j;
                nLineEnd = j;
                continue;
            }
            if (j < nLength && m_strBody[j] == u'\n')
            {
                if (bOpens && !bBrace && bBraceFollows)
                {
                    // The brace stands on the next line.
                    while (j < nLength && IsLineBlank(m_strBody[j]))
                    {
                        ++j;
                    }
                    continue;
                }
                nLineEnd = j + 1;
            }
            break;
        }
        if (pStatement->IsBlock() && !bBrace)
        {
            m_aStack.push_back({pStatement, CLOSE_BY_BRACE});
        }
        const int nTextEnd = nEnd > nStart ? nEnd : nStart + 1;
        pStatement->SetPositions(nStart + m_nOffset, nTextEnd + m_nOffset, nLineStart + m_nOffset,
                                 nLineEnd + m_nOffset, nLineStart + m_nOffset, nLineEnd + m_nOffset);
        if (Top() != pStatement)
        {
            if (IsCaseLabel(pStatement))
            {
                m_aStack.push_back({pStatement, CLOSE_AT_LABEL});
            }
            else if (bOpens)
            {
                m_aStack.push_back({pStatement, CLOSE_AFTER_ONE});
            }
        }
        return pStatement;
    }

    // Closes what the statement just read ends: the body without braces it completes, the block its
    // "}" closes, the case section its label ends.
    void CloseBefore(CActionObj* pStatement)
    {
        const bool bLabel = IsCaseLabel(pStatement);
        const bool bClose = pStatement->IsCloseBlock();
        if (m_aStack.back().eClose == CLOSE_AFTER_ONE || bClose ||
            (bLabel && !Is<CActionSwitch>(Top()) && m_aStack.back().eClose == CLOSE_AT_LABEL))
        {
            CBrivoObj* pPopped = Top();
            Pop();
            if (bLabel || (bClose && IsCaseLabel(pPopped)))
            {
                MoveStatement(pStatement, Top());
            }
            if (bClose && IsCaseLabel(pPopped) && Is<CActionSwitch>(Top()))
            {
                Pop();
            }
            // A body without braces ends with its one statement, and so may the body that holds it.
            while (!bClose && !bLabel && m_aStack.back().eClose == CLOSE_AFTER_ONE && m_aStack.size() > 1 &&
                   Top() != pStatement->GetParent())
            {
                Pop();
            }
        }
    }

    QString m_strBody;
    int m_nOffset;
    CScriptSource m_source;
    std::vector<SOpen> m_aStack;
    CActionObj* m_pAtCaret = nullptr;
};

// Widens the ranges of each statement over its block and continuations, children first.
void AssignContainerPositions(CBrivoObj* pContainer)
{
    auto* pSelf = DynamicDowncast<CActionObj>(pContainer);
    int nLineEnd = pSelf != nullptr ? pSelf->GetLineEnd() : -1;
    int nTailEnd = pSelf != nullptr ? pSelf->GetTailEnd() : -1;
    CActionObj* pOpen = nullptr;
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        auto* pChild = DynamicDowncast<CActionObj>(pContainer->GetChildren().GetNext(pos));
        if (pChild == nullptr)
        {
            continue;
        }
        if (pChild->HasChildren())
        {
            AssignContainerPositions(pChild);
        }
        nLineEnd = std::max(nLineEnd, pChild->GetLineEnd());
        nTailEnd = std::max(nTailEnd, pChild->GetTailEnd());
        if (pOpen != nullptr && ContinuesStatement(pOpen, pChild))
        {
            pOpen->SetPositions(pOpen->GetTextStart(), pOpen->GetTextEnd(), pOpen->GetLineStart(), nLineEnd,
                                pOpen->GetLeadStart(), nTailEnd);
            auto* pWhile = DynamicDowncast<CActionWhile>(pChild);
            auto* pDo = DynamicDowncast<CActionDo>(pOpen);
            if (pWhile != nullptr && pDo != nullptr)
            {
                pWhile->SetPositions(pWhile->GetTextStart(), pWhile->GetTextEnd(), pDo->GetLineStart(),
                                     pWhile->GetLineEnd(), pDo->GetLeadStart(), pWhile->GetTailEnd());
                pWhile->SetClosesDo(true);
                pDo->SetClosingWhile(pWhile);
            }
            pOpen = MayHaveContinuation(pChild) ? pChild : nullptr;
        }
        else if (OpensBlock(pChild))
        {
            pOpen = pChild;
        }
        else if (pChild->IsCloseBlock())
        {
            if (auto* pParent = DynamicDowncast<CActionObj>(pChild->GetParent()))
            {
                pChild->SetPositions(pChild->GetTextStart(), pChild->GetTextEnd(), pParent->GetLineStart(),
                                     pChild->GetLineEnd(), pParent->GetLeadStart(), pChild->GetTailEnd());
            }
        }
        else
        {
            pOpen = nullptr;
        }
    }
    if (pSelf != nullptr)
    {
        pSelf->SetPositions(pSelf->GetTextStart(), pSelf->GetTextEnd(), pSelf->GetLineStart(), nLineEnd,
                            pSelf->GetLeadStart(), nTailEnd);
    }
}
} // namespace

CActionObj* AssignEventStatementPositions(CEventObj* pEvent, int nCaret)
{
    if (pEvent == nullptr)
    {
        return nullptr;
    }
    QString strBody = pEvent->GetBodyText();
    int nOffset = pEvent->GetBodyPosition();
    if (strBody.trimmed().isEmpty())
    {
        return nullptr;
    }
    if (strBody.startsWith(u'{') && strBody.endsWith(u'}'))
    {
        strBody = strBody.mid(1, strBody.size() - 2);
        ++nOffset;
    }
    pEvent->DeleteAllChildren();
    CBodyReader reader(pEvent, strBody, nOffset);
    CActionObj* pAtCaret = reader.Read(nCaret);
    AssignContainerPositions(pEvent);
    return pAtCaret;
}

namespace
{
bool AssignPositionsQuietly(CEventObj* pEvent)
{
    try
    {
        AssignEventStatementPositions(pEvent, -1);
        return true;
    }
    catch (const CScriptException&)
    {
        return false;
    }
}

// Reads a copy of the body, so that the event keeps its statements.
bool CanHoldStatements(const CEventObj* pEvent)
{
    if (pEvent == nullptr)
    {
        return true;
    }
    CEventObj copy;
    copy.SetBodyText(pEvent->GetBodyText());
    copy.SetPositions(pEvent->GetLeadingPosition(), pEvent->GetHeaderPosition(), pEvent->GetBodyPosition(),
                      pEvent->GetClosePosition());
    const bool bOk = AssignPositionsQuietly(&copy);
    copy.DeleteAllChildren();
    return bOk;
}

void TrimLineEnd(QString& str)
{
    while (!str.isEmpty() && IsSpaceOrTab(str.back()))
    {
        str.chop(1);
    }
}

// Writes the statements of a container at nDepth steps, each on its own line: a free block as "{",
// its statements a step deeper, and its "}"; a closing "}" a step out; any other statement as its own
// text, followed by its block with its braces (a case or default label has none).
void LayOutStatements(const CBrivoObj* pContainer, const QString& strScript, int nIndent, int nDepth,
                      QString& strOut)
{
    auto line = [&](int nAt, const QString& str)
    {
        strOut += u'\n';
        strOut += QString(std::max(nAt, 0) * nIndent, u' ');
        strOut += str;
    };
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        const auto* p = DynamicDowncast<CActionObj>(pContainer->GetChildren().GetNext(pos));
        if (p == nullptr)
        {
            continue;
        }
        if (p->IsCloseBlock())
        {
            line(nDepth - 1, QStringLiteral("}"));
            continue;
        }
        const bool bFreeBlock = Is<CActionBlock>(p);
        QString strText;
        if (bFreeBlock)
        {
            strText = QStringLiteral("{");
        }
        else
        {
            // The statement's text with the ";" that ends it.
            int nEnd = std::clamp(p->GetTextEnd(), 0, int(strScript.size()));
            for (int j = nEnd; j < strScript.size() && IsSpaceOrTab(strScript[j]); ++j)
            {
                if (j + 1 < strScript.size() && strScript[j + 1] == u';')
                {
                    nEnd = j + 1;
                }
            }
            if (nEnd < strScript.size() && strScript[nEnd] == u';')
            {
                ++nEnd;
            }
            strText = strScript.mid(p->GetTextStart(), nEnd - p->GetTextStart());
        }
        // A statement typed over several lines keeps its later lines as they stand.
        strText = strText.trimmed();
        line(nDepth, strText);
        TrimLineEnd(strOut);
        if (!p->HasChildren() && !bFreeBlock)
        {
            continue;
        }
        if (!bFreeBlock && !IsCaseLabel(p))
        {
            if (strOut.endsWith(u'{'))
            {
                if (!strOut.endsWith(QStringLiteral(" {")))
                {
                    strOut.insert(strOut.size() - 1, u' ');
                }
            }
            else
            {
                strOut += QStringLiteral(" {");
            }
        }
        LayOutStatements(p, strScript, nIndent, nDepth + 1, strOut);
        // A body written without braces gets its closing one.
        const auto* pLast =
            p->HasChildren() ? DynamicDowncast<CActionObj>(p->GetChildren().GetTail()) : nullptr;
        if (!IsCaseLabel(p) && (pLast == nullptr || !pLast->IsCloseBlock()))
        {
            line(nDepth, QStringLiteral("}"));
        }
    }
}

QString LayOutBody(const CEventObj* pEvent, const QString& strScript, int nIndent)
{
    if (pEvent == nullptr)
    {
        return {};
    }
    CEventObj copy;
    copy.SetBodyText(pEvent->GetBodyText());
    copy.SetPositions(pEvent->GetLeadingPosition(), pEvent->GetHeaderPosition(), pEvent->GetBodyPosition(),
                      pEvent->GetClosePosition());
    QString strOut = QStringLiteral(" {");
    try
    {
        AssignEventStatementPositions(&copy, -1);
        LayOutStatements(&copy, strScript, nIndent > 0 ? nIndent : 4, 1, strOut);
    }
    catch (const CScriptException&)
    {
        strOut.clear();
    }
    copy.DeleteAllChildren();
    if (!strOut.isEmpty())
    {
        strOut += QStringLiteral("\n}");
    }
    return strOut;
}

bool Reindent(QString& strText, int nIndent)
{
    return ReformatScriptText(strText, true, nullptr, nullptr,
                              SScriptIndent{nIndent > 0 ? nIndent : 4, false});
}

// The statements install the positions reader for the symbols, which own the services.
const bool g_bInstalled = []
{
    SStatementServices services;
    services.pfnAssignPositions = &AssignPositionsQuietly;
    services.pfnCanHoldStatements = &CanHoldStatements;
    services.pfnMarkUnsupportedScript = &MarkUnsupportedScript;
    services.pfnLayOutBody = &LayOutBody;
    services.pfnReindent = &Reindent;
    services.pfnPrintStatements = &PrintStatementLines;
    SetStatementServices(services);
    return true;
}();
} // namespace
