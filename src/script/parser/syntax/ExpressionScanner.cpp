#include "ExpressionScanner.h"

#include "ScriptParser.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
int ReadOffset(const CScriptLexer& lexer, const CScriptPositionInfo& position)
{
    return lexer.useText ? position.textPos : position.expandedPos;
}

QString TrimBlanks(const QString& strText)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype nFirst = 0;
    qsizetype nLast = strText.size();
    while (nFirst < nLast && isBlank(strText[nFirst]))
    {
        ++nFirst;
    }
    while (nLast > nFirst && isBlank(strText[nLast - 1]))
    {
        --nLast;
    }
    return strText.mid(nFirst, nLast - nFirst);
}

// Whether a lexeme at depth 0 ends the expression.
bool EndsExpression(const Lexeme& l, const QString& strTerminator, bool bExpectingOperand)
{
    if (l.IsOperator(u';') || (!bExpectingOperand && l.IsStatementStartAfterBreak()))
    {
        return true;
    }
    if (strTerminator.isEmpty())
    {
        return l.kind == LexOperator;
    }
    return l.IsOperator(strTerminator) || (l.kind == LexWord && l.GetText() == strTerminator);
}
} // namespace

QString ScanExpressionText(CScriptLexer& lexer, const QString& strTerminator, bool& bIsLiteral,
                           CKVValue& literal, bool bStopAtParenthesis)
{
    bIsLiteral = false;
    literal = CKVValue();
    int nParens = 0;
    int nBraces = 0;
    int nBrackets = 0;
    bool bExpectingOperand = true;
    const int nStart = ReadOffset(lexer, lexer.CurrentStart());
    int nEnd = nStart;
    for (bool bFirst = true; lexer.Current().kind != LexEnd; bFirst = false, lexer.Next())
    {
        const Lexeme& l = lexer.Current();
        if (l.IsOperator(u'('))
        {
            if (nParens == 0 && bStopAtParenthesis)
            {
                break;
            }
            ++nParens;
            bExpectingOperand = true;
        }
        else if (l.IsOperator(u')') || l.IsOperator(u'}') || l.IsOperator(u']'))
        {
            int& nDepth = l.IsOperator(u')') ? nParens : l.IsOperator(u'}') ? nBraces : nBrackets;
            if (nDepth == 0)
            {
                break;
            }
            --nDepth;
        }
        else if (l.IsOperator(u'{') || l.IsOperator(u'['))
        {
            ++(l.IsOperator(u'{') ? nBraces : nBrackets);
            bExpectingOperand = true;
        }
        else if (nParens > 0 || nBraces > 0 || nBrackets > 0)
        {
            bExpectingOperand = true;
        }
        else if (EndsExpression(l, strTerminator, bExpectingOperand))
        {
            break;
        }
        else if (bFirst &&
                 (l.kind == LexString || l.kind == LexNumber || l.IsWord("true") || l.IsWord("false")))
        {
            bIsLiteral = true;
            literal = l.kind == LexWord ? CKVValue(l.IsWord("true")) : l.GetValue();
            bExpectingOperand = false;
        }
        else
        {
            const bool bOperator = l.kind == LexOperator && !l.IsOperator("++") && !l.IsOperator("--");
            bIsLiteral = false;
            bExpectingOperand = bOperator;
        }
        nEnd = lexer.pos;
    }
    return TrimBlanks(lexer.GetTextBetween(nStart, nEnd));
}

QString CScriptParser::ScanExpressionText(const QString& strTerminator, bool& bIsLiteral, CKVValue& literal,
                                          bool bStopAtParenthesis)
{
    return ::ScanExpressionText(*m_pLexer, strTerminator, bIsLiteral, literal, bStopAtParenthesis);
}

void SplitCallChain(CScriptLexer& lexer, CScriptCallChain& chain)
{
    chain = CScriptCallChain();
    QString strPending;
    while (lexer.Current().kind != LexEnd)
    {
        QString strPiece;
        bool bLiteral = false;
        if (!strPending.isEmpty() && lexer.Current().IsOperator(u'('))
        {
            strPiece = lexer.GetTextBetweenLexemes();
        }
        else
        {
            strPiece = ScanExpressionText(lexer, QString(), bLiteral, chain.literalValue,
                                          !lexer.Current().IsOperator(u'('));
        }
        if (!strPending.isEmpty())
        {
            chain.objectPath += chain.objectPath.isEmpty() ? strPending : u'.' + strPending;
            strPending.clear();
        }
        if (lexer.Current().IsOperator(u'.'))
        {
            strPending = strPiece;
            lexer.Next();
            continue;
        }
        if (!lexer.Current().IsOperator(u'('))
        {
            chain.isCall = false;
            chain.name = strPiece;
            break;
        }
        chain.isCall = true;
        chain.nameIsLiteral = bLiteral;
        chain.name = strPiece;
        lexer.Next();
        chain.argumentText = ScanExpressionText(lexer, QStringLiteral(";"), chain.argumentsAreLiteral,
                                                chain.literalValue, false);
        if (lexer.Current().IsOperator(u')'))
        {
            lexer.Next();
        }
        const Lexeme& next = lexer.Current();
        if (!(next.IsOperator(u'.') || next.IsOperator(u'[') || next.IsOperator(u'(')))
        {
            break;
        }
        // The call is part of a longer chain: it becomes a piece of the object path.
        strPending = chain.name + u'(' + chain.argumentText + u')';
        chain.name.clear();
        chain.argumentText.clear();
    }
    chain.objectPath = TrimBlanks(chain.objectPath);
    chain.name = TrimBlanks(chain.name);
    chain.argumentText = TrimBlanks(chain.argumentText);
}

void CScriptParser::SplitCallChain(CScriptCallChain& chain)
{
    ::SplitCallChain(*m_pLexer, chain);
}

void SplitCallChainText(const QString& strText, CScriptCallChain& chain)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    CScriptParser parser(&lexer);
    parser.SplitCallChain(chain);
}

// ---- Argument lists ----

void SplitArguments(CScriptLexer& lexer, std::vector<unsigned char>& aLiteralFlags,
                    std::vector<CKVValue>& aValues, QStringList& aTexts)
{
    aLiteralFlags.clear();
    aTexts.clear();
    if (lexer.Current().kind == LexEnd)
    {
        return;
    }
    const bool bParenthesised = lexer.Current().IsOperator(u'(');
    if (bParenthesised)
    {
        lexer.Next();
    }
    for (;;)
    {
        bool bLiteral = false;
        CKVValue value;
        const QString strText =
            TrimBlanks(ScanExpressionText(lexer, QStringLiteral(","), bLiteral, value, false));
        aLiteralFlags.push_back(bLiteral ? 1 : 0);
        aValues.push_back(bLiteral ? value : CKVValue(strText));
        aTexts << strText;
        if (lexer.Current().IsOperator(u','))
        {
            lexer.Next();
            continue;
        }
        if (lexer.Current().IsOperator(u')') && bParenthesised)
        {
            lexer.Next();
        }
        break;
    }
}

void SplitArgumentsText(const QString& strText, std::vector<unsigned char>& aLiteralFlags,
                        std::vector<CKVValue>& aValues, QStringList& aTexts)
{
    CScriptSource source(strText);
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.Restart();
    SplitArguments(lexer, aLiteralFlags, aValues, aTexts);
}
