// Text services of CScriptSource for the script editors: bracket matching and statement ranges. Both
// run a private lexer over the working text, so brackets, semicolons and keywords inside strings and
// comments are never mistaken for code.
#include <algorithm>
#include <vector>

#include "ScriptLexer.h"
#include "ScriptSource.h"

// ---- Bracket matching ----

int CScriptSource::FindMatchingBracket(const QString& strOpen, const QString& strClose, int nPosition) const
{
    if (strOpen == strClose || strOpen.isEmpty() || strClose.isEmpty() || text.isEmpty() || nPosition < 0)
    {
        return -1;
    }
    const QStringView strAt = QStringView(text).mid(std::min<qsizetype>(nPosition, text.size()));
    const bool bOpening = strAt.startsWith(strOpen);
    if (!bOpening && !strAt.startsWith(strClose))
    {
        return -1;
    }
    CScriptLexer lexer(const_cast<CScriptSource*>(this));
    lexer.useText = true;
    lexer.Restart();
    struct CBracket
    {
        int nStart;
        int nDepthAfter;
        bool bOpen;
    };
    std::vector<CBracket> aBefore;
    int nDepth = 0;
    for (; lexer.Current().kind != LexEnd; lexer.Next())
    {
        const Lexeme& lexeme = lexer.Current();
        const int nStart = lexer.CurrentStart().textPos;
        const bool bOpen = lexeme.IsOperator(strOpen);
        if (!bOpen && !lexeme.IsOperator(strClose))
        {
            continue;
        }
        if (bOpening)
        {
            if (nStart < nPosition)
            {
                continue;
            }
            nDepth += bOpen ? 1 : -1;
            if (!bOpen && nDepth == 0)
            {
                return nStart;
            }
            continue;
        }
        if (nStart >= nPosition)
        {
            break;
        }
        nDepth += bOpen ? 1 : -1;
        aBefore.push_back({nStart, nDepth, bOpen});
    }
    if (bOpening)
    {
        return -1;
    }
    for (auto it = aBefore.rbegin(); it != aBefore.rend(); ++it)
    {
        if (it->bOpen && it->nDepthAfter == nDepth)
        {
            return it->nStart;
        }
    }
    return -1;
}

// ---- Statement ranges ----

namespace
{
// One pass over the lexemes of the working text with the rules that tell where the statement around a
// position begins and ends, without parsing it.
class CStatementRangeFinder
{
public:
    CStatementRangeFinder(const CScriptSource& source, int nPosition)
        : m_source(source)
        , m_lexer(const_cast<CScriptSource*>(&source))
        , m_nP(nPosition)
    {
        m_lexer.useText = true;
        m_lexer.keepComments = true;
        m_lexer.keepNewlines = true;
    }

    void Run()
    {
        m_lexer.Restart();
        for (;;)
        {
            m_nE = m_lexer.pos;
            m_nN = NextNonBlank(m_nE);
            if (Examine())
            {
                break;
            }
            m_nPE = m_nE;
            m_nPN = m_nN;
            m_lexer.Next();
        }
        m_nOuterStart = std::min(m_nOuterStart, m_nStatementStart);
        m_nStatementEnd = std::max(m_nStatementEnd, m_nStatementStart);
        m_nOuterEnd = std::max(m_nOuterEnd, m_nStatementEnd);
    }

    int m_nOuterStart = 0;
    int m_nStatementStart = 0;
    int m_nStatementEnd = 0;
    int m_nOuterEnd = 0;

private:
    int NextNonBlank(int nFrom) const
    {
        const QString& strText = m_source.text;
        while (nFrom < strText.size() && strText[nFrom].isSpace() && strText[nFrom] != u'\r' &&
               strText[nFrom] != u'\n')
        {
            ++nFrom;
        }
        return nFrom;
    }

    bool IsTerminator(const Lexeme& l) const
    {
        return l.IsOperator(u';') || l.IsOperator(u'{') || l.IsOperator(u'}') ||
               (l.IsOperator(u':') && m_nParen == 0 && !m_bNoLabelColon);
    }

    bool Holds(const Lexeme& l) const
    {
        if (m_nPE <= m_nP && (m_nP < m_nE || (l.kind == LexLineComment && m_nP == m_nE)))
        {
            return true;
        }
        if (!IsTerminator(l) && !m_bAfterControlHead)
        {
            return false;
        }
        return (m_nE <= m_nP && m_nP < m_nN) ||
               (m_nP == m_nN && m_nN < m_source.text.size() && m_source.text[m_nN] == u'\n');
    }

    void ClearOperand()
    {
        m_bAtStatementStart = false;
        m_bExpectingOperand = false;
    }

    // Returns true when the search ends at this lexeme.
    bool Examine();
    bool EndStatement(const Lexeme& l, bool bHolds);
    void PassOther(const Lexeme& l);

    const CScriptSource& m_source;
    CScriptLexer m_lexer;
    int m_nP;
    int m_nE = 0, m_nN = 0, m_nPE = 0, m_nPN = 0;
    int m_nSavedOuterStart = 0, m_nSavedStatementStart = 0, m_nSavedStatementEnd = 0;
    int m_nParen = 0;
    int m_nBrace = 0;
    bool m_bAtStatementStart = true;
    bool m_bExpectingOperand = true;
    bool m_bAfterControlWord = false;
    bool m_bInControlHead = false;
    bool m_bAfterControlHead = false;
    bool m_bNoLabelColon = false;
    bool m_bFound = false;
    bool m_bStatementComplete = false;
};

bool CStatementRangeFinder::Examine()
{
    for (;;)
    {
        const Lexeme& l = m_lexer.Current();
        const bool bHolds = Holds(l);
        if (l.kind == LexLineComment || l.kind == LexBlockComment)
        {
            if (bHolds)
            {
                m_nOuterStart = m_nPE;
                m_nStatementStart = m_nPN;
                m_nStatementEnd = m_nE;
                m_nOuterEnd = m_nN;
                return true;
            }
            if (m_nStatementStart == m_nPN)
            {
                m_nOuterStart = m_nPE;
                m_nStatementStart = m_nN;
                m_bAfterControlWord = m_bInControlHead = m_bAfterControlHead = m_bNoLabelColon = false;
                m_bAtStatementStart = true;
            }
            return false;
        }
        if (bHolds)
        {
            m_bFound = true;
            if (m_bAtStatementStart && l.kind == LexNewline)
            {
                return true; // on an empty line
            }
        }
        if (m_nParen > 0 && l.IsOperator(u'}') && m_nBrace == 0)
        {
            m_nParen = m_nBrace = 0;
        }
        if (l.kind == LexEnd)
        {
            m_nStatementEnd = m_nOuterEnd = m_nE;
            return true;
        }
        if (m_bStatementComplete)
        {
            if (m_nParen == 0 && l.IsOperator(u'{'))
            {
                m_nStatementEnd = m_nPE;
                m_nOuterEnd = m_nN;
            }
            return true;
        }
        if (l.IsOperator(u'('))
        {
            ClearOperand();
            if (m_nParen == 0 && m_bAfterControlWord)
            {
                m_bAfterControlWord = false;
                m_bInControlHead = true;
                m_bAfterControlHead = false;
            }
            ++m_nParen;
            return false;
        }
        if (l.IsOperator(u')') && !m_bAfterControlHead)
        {
            ClearOperand();
            if (m_nParen > 0)
            {
                --m_nParen;
            }
            if (m_nParen > 0)
            {
                return false;
            }
            m_nBrace = 0;
            if (!m_bInControlHead)
            {
                return false;
            }
            m_bInControlHead = m_bAfterControlWord = false;
            m_bAfterControlHead = true;
            continue; // the same lexeme again, now closing the control head
        }
        if (((m_nParen > 0 || m_bExpectingOperand) && l.IsOperator(u'{')) ||
            (m_nBrace > 0 && l.IsOperator(u'}')) || m_nParen > 0)
        {
            if (l.IsOperator(u'{') && (m_nParen > 0 || m_bExpectingOperand))
            {
                ++m_nBrace;
            }
            else if (l.IsOperator(u'}') && m_nBrace > 0)
            {
                --m_nBrace;
            }
            ClearOperand();
            return false;
        }
        const bool bLineEnd = l.kind == LexNewline && !m_bExpectingOperand && !m_bAtStatementStart;
        if (l.IsOperator(u';') || l.IsOperator(u'{') || l.IsOperator(u'}') || m_bAfterControlHead ||
            (m_nBrace == 0 && ((l.IsOperator(u':') && !m_bNoLabelColon) || bLineEnd)))
        {
            return EndStatement(l, bHolds);
        }
        if (l.kind == LexNewline && m_bAtStatementStart)
        {
            m_nSavedStatementStart = m_nStatementStart;
            m_nStatementStart = std::max(m_nStatementStart, m_nN);
            m_bExpectingOperand = false;
            return false;
        }
        PassOther(l);
        return false;
    }
}

bool CStatementRangeFinder::EndStatement(const Lexeme& l, bool bHolds)
{
    bool bSetOuterEnd = true;
    if (l.IsOperator(u';'))
    {
        m_nStatementEnd = m_bAtStatementStart ? m_nE : m_nPE;
    }
    else if (l.IsOperator(u'{'))
    {
        if (m_bAtStatementStart)
        {
            // A block opening on its own line belongs to the statement before it.
            m_nOuterStart = m_nSavedOuterStart;
            m_nStatementStart = m_nSavedStatementStart;
            m_nStatementEnd = m_nSavedStatementEnd;
        }
        else
        {
            m_nStatementEnd = bHolds ? m_nE : m_nPE;
        }
    }
    else if (l.IsOperator(u'}'))
    {
        if (bHolds)
        {
            m_nOuterStart = m_nPE;
            m_nStatementStart = m_nPN;
            m_nStatementEnd = m_nE;
        }
        else
        {
            bSetOuterEnd = false;
            m_nStatementEnd = m_bAtStatementStart ? m_nE : m_nPE;
            m_nOuterEnd = m_bAtStatementStart ? m_nN : m_nPN;
        }
    }
    else if (l.IsOperator(u':'))
    {
        m_nStatementEnd = m_nE;
    }
    else if (l.kind == LexNewline && !m_bExpectingOperand && !m_bAtStatementStart)
    {
        m_nStatementEnd = m_nPE;
    }
    else
    {
        m_nStatementEnd = m_bAfterControlHead ? m_nE : m_nPE;
    }
    if (bSetOuterEnd)
    {
        m_nOuterEnd = m_nN;
    }
    if (m_bFound)
    {
        if (!m_bAfterControlHead)
        {
            return true;
        }
        m_bStatementComplete = true;
        m_bFound = false;
    }
    else
    {
        m_nSavedOuterStart = m_nOuterStart;
        m_nSavedStatementStart = m_nStatementStart;
        m_nSavedStatementEnd = m_nStatementEnd;
        m_nOuterStart = m_nPE;
        m_nStatementStart = std::max(m_nStatementStart, m_nN);
    }
    m_bExpectingOperand = m_bAfterControlWord = m_bInControlHead = m_bAfterControlHead = m_bNoLabelColon =
        false;
    m_bAtStatementStart = true;
    return false;
}

void CStatementRangeFinder::PassOther(const Lexeme& l)
{
    if (l.kind == LexNewline)
    {
        return;
    }
    if (l.kind == LexOperator)
    {
        m_bAtStatementStart = false;
        if (l.IsOperator(u'?'))
        {
            m_bNoLabelColon = true;
            m_bExpectingOperand = true;
        }
        else if (!l.IsOperator("++") && !l.IsOperator("--") && !l.IsOperator(u']'))
        {
            m_bExpectingOperand = true;
        }
        return;
    }
    if (l.IsWord("var") || l.IsWord("const") || l.IsWord("function"))
    {
        m_bNoLabelColon = true;
    }
    else if (l.IsWord("if") || l.IsWord("for") || l.IsWord("while"))
    {
        m_bAfterControlWord = true;
        m_bInControlHead = m_bAfterControlHead = false;
    }
    else if (l.IsWord("do"))
    {
        m_bAfterControlHead = true;
        m_bAfterControlWord = m_bInControlHead = false;
    }
    ClearOperand();
}
} // namespace

void CScriptSource::FindStatementRange(int nPosition, QString& strStatement, int& nOuterStart,
                                       int& nStatementStart, int& nStatementEnd, int& nOuterEnd) const
{
    CStatementRangeFinder finder(*this, nPosition);
    finder.Run();
    nOuterStart = finder.m_nOuterStart;
    nStatementStart = finder.m_nStatementStart;
    nStatementEnd = finder.m_nStatementEnd;
    nOuterEnd = finder.m_nOuterEnd;
    strStatement = GetTextBetween(nStatementStart, nStatementEnd);
}
