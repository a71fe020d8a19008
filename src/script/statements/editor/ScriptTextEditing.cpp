#include "ScriptTextEditing.h"

#include <algorithm>
#include <vector>

#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/parser/words/ScriptWords.h"
#include "script/statements/editor/ScriptEditorSettings.h"

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Whether the text at nPos is the whole word strWord, followed by something that is not part of a name
// (and not the end of the text).
bool IsWordAt(const QString& strText, int nPos, QLatin1StringView strWord)
{
    const int nEnd = nPos + int(strWord.size());
    return QStringView(strText).mid(nPos).startsWith(strWord) && nEnd < strText.size() &&
           !IsIdentifierChar(strText[nEnd]);
}
} // namespace

SScriptIndent SScriptIndent::FromSettings(const ScriptEditorSettings& settings)
{
    return SScriptIndent{settings.nIndent > 0 ? settings.nIndent : 4, settings.bKeepTabs};
}

SScriptIndent SScriptIndent::Current()
{
    return FromSettings(ScriptEditorSettings::Shared());
}

QString SScriptIndent::Step() const
{
    return bTabs ? QStringLiteral("\t") : QString(nIndent, u' ');
}

int GetLineStart(const QString& strText, int nPos)
{
    if (strText.isEmpty())
    {
        return 0;
    }
    for (int i = std::min(nPos, int(strText.size()) - 1); i >= 0; --i)
    {
        if (strText[i] == u'\n' || strText[i] == u'\r')
        {
            return i + 1;
        }
    }
    return 0;
}

int GetLineIndentColumns(const QString& strText, int nPos, int nIndent)
{
    const int nStep = nIndent > 0 ? nIndent : 4;
    int nColumns = 0;
    for (int i = GetLineStart(strText, nPos); i < strText.size() && IsBlank(strText[i]); ++i)
    {
        nColumns = strText[i] == u'\t' ? (nColumns / nStep + 1) * nStep : nColumns + 1;
    }
    return nColumns;
}

bool IsBlankBefore(const QString& strText, int nPos)
{
    nPos = std::clamp(nPos, 0, int(strText.size()));
    int i = nPos - 1;
    while (i >= 0 && IsBlank(strText[i]))
    {
        --i;
    }
    return i < 0 || strText[i] == u'\n' || strText[i] == u'\r';
}

QString MakeScriptIndent(int nColumns, const SScriptIndent& indent)
{
    nColumns = std::max(0, nColumns);
    if (!indent.bTabs || indent.nIndent <= 0)
    {
        return QString(nColumns, u' ');
    }
    return QString(nColumns / indent.nIndent, u'\t') + QString(nColumns % indent.nIndent, u' ');
}

bool ReformatScriptText(QString& strText, bool bTrack, int* pPos1, int* pPos2, const SScriptIndent& indent)
{
    const int nStep = indent.nIndent > 0 ? indent.nIndent : 4;
    const int nOld1 = pPos1 ? *pPos1 : -1, nOld2 = pPos2 ? *pPos2 : -1;
    auto added = [&](int nSource, int nCount)
    {
        // Characters added before a tracked position push it forward.
        if (pPos1 && nOld1 >= nSource)
        {
            *pPos1 += nCount;
        }
        if (pPos2 && nOld2 >= nSource)
        {
            *pPos2 += nCount;
        }
    };
    QString strOut;
    strOut.reserve(strText.size() + strText.size() / 4);
    int nDepth = 0;
    int nColumn = 0;
    bool bLineComment = false, bBlockComment = false, bString = false;
    bool bLineStart = true; // at the leading blanks of a line
    const int n = int(strText.size());
    for (int i = 0; i < n; ++i)
    {
        const QChar c = strText[i];
        if (bLineStart && IsBlank(c) && bTrack && !bBlockComment)
        {
            continue; // leading blanks are rebuilt from the depth
        }
        if (bLineStart && !IsBlank(c))
        {
            bLineStart = false;
            if (bTrack && !bBlockComment && nDepth > 0 && i > 0 && c != u'\n')
            {
                int nLevels = nDepth;
                if (c == u'}' || IsWordAt(strText, i, QLatin1StringView("case")) ||
                    IsWordAt(strText, i, QLatin1StringView("default")))
                {
                    --nLevels;
                }
                const QString strIndent =
                    indent.bTabs ? QString(nLevels, u'\t') : QString(nLevels * nStep, u' ');
                strOut += strIndent;
                nColumn += nLevels * nStep;
                added(i, int(strIndent.size()));
            }
        }
        if (c == u'\n')
        {
            strOut += c;
            nColumn = 0;
            bLineComment = bString = false;
            bLineStart = true;
            continue;
        }
        if (c == u'\t' && !indent.bTabs)
        {
            const int nSpaces = nStep - nColumn % nStep;
            strOut += QString(nSpaces, u' ');
            nColumn += nSpaces;
            added(i + 1, nSpaces - 1);
            continue;
        }
        strOut += c;
        nColumn = c == u'\t' ? (nColumn / nStep + 1) * nStep : nColumn + 1;
        const QChar next = i + 1 < n ? strText[i + 1] : QChar();
        if (bLineComment)
        {
            continue;
        }
        if (bBlockComment)
        {
            if (c == u'*' && next == u'/')
            {
                bBlockComment = false;
                strOut += next;
                ++nColumn;
                ++i;
            }
            continue;
        }
        if (bString)
        {
            if (c == u'\\' && next == u'"')
            {
                strOut += next;
                ++nColumn;
                ++i;
            }
            else if (c == u'"')
            {
                bString = false;
            }
            continue;
        }
        if (c == u'"')
        {
            bString = true;
        }
        else if (c == u'/' && next == u'/')
        {
            bLineComment = true;
        }
        else if (c == u'/' && next == u'*')
        {
            bBlockComment = true;
            strOut += next;
            ++nColumn;
            ++i;
        }
        else if (bTrack && c == u'{')
        {
            ++nDepth;
        }
        else if (bTrack && c == u'}')
        {
            nDepth = std::max(0, nDepth - 1);
        }
    }
    if (strOut.isEmpty())
    {
        return false;
    }
    strText = strOut;
    return true;
}

QString NewLineIndent(const QString& strText, int nCaret, const SScriptIndent& indent)
{
    nCaret = std::clamp(nCaret, 0, int(strText.size()));
    const int nLineStart = nCaret > 0 ? GetLineStart(strText, nCaret - 1) : 0;
    QString strIndent;
    for (int i = nLineStart; i < nCaret && IsBlank(strText[i]); ++i)
    {
        strIndent += strText[i];
    }
    if (indent.bTabs && indent.nIndent > 0)
    {
        strIndent.replace(QString(indent.nIndent, u' '), QStringLiteral("\t"));
    }
    int i = nCaret - 1;
    while (i >= 0 && (IsBlank(strText[i]) || strText[i] == QChar(0)))
    {
        --i;
    }
    if (i >= 0 && strText[i] == u'{')
    {
        strIndent += indent.Step();
    }
    return strIndent;
}

bool FindBacktickBlock(const QString& strText, int nPos, int& nStart, int& nEnd)
{
    if (nPos <= 0 || nPos > strText.size())
    {
        return false;
    }
    int i = GetLineStart(strText, nPos - 1);
    while (i < strText.size() && IsBlank(strText[i]))
    {
        ++i;
    }
    int nOpen = -1;
    for (; i < strText.size() && strText[i] != u'\n' && strText[i] != u'\r'; ++i)
    {
        if (strText[i] != u'`')
        {
            continue;
        }
        if (nOpen < 0)
        {
            nOpen = i;
            continue;
        }
        if (nOpen < nPos && i >= nPos)
        {
            nStart = nOpen;
            nEnd = i + 1;
            return true;
        }
        nOpen = -1;
    }
    return false;
}

int FindOpeningBrace(const QString& strText, int nPos)
{
    nPos = std::clamp(nPos, 0, int(strText.size()));
    std::vector<int> aOpen;
    QChar quote;
    bool bLineComment = false, bBlockComment = false;
    for (int i = 0; i < nPos; ++i)
    {
        const QChar c = strText[i];
        const QChar next = i + 1 < nPos ? strText[i + 1] : QChar();
        if (c == u'\n')
        {
            bLineComment = false;
            quote = QChar();
            continue;
        }
        if (bLineComment)
        {
            continue;
        }
        if (bBlockComment)
        {
            if (c == u'*' && next == u'/')
            {
                bBlockComment = false;
                ++i;
            }
            continue;
        }
        if (!quote.isNull())
        {
            if (c == u'\\')
            {
                ++i;
            }
            else if (c == quote)
            {
                quote = QChar();
            }
            continue;
        }
        if (c == u'"' || c == u'\'')
        {
            quote = c;
        }
        else if (c == u'/' && next == u'/')
        {
            bLineComment = true;
        }
        else if (c == u'/' && next == u'*')
        {
            bBlockComment = true;
            ++i;
        }
        else if (c == u'{')
        {
            aOpen.push_back(i);
        }
        else if (c == u'}' && !aOpen.empty())
        {
            aOpen.pop_back();
        }
    }
    return aOpen.empty() ? -1 : aOpen.back();
}

bool ComputeClosingBraceEdit(const QString& strText, int nStart, int nEnd, SBraceOutdent& edit,
                             const SScriptIndent& indent)
{
    nStart = std::clamp(nStart, 0, int(strText.size()));
    nEnd = std::clamp(nEnd, nStart, int(strText.size()));
    if (!IsBlankBefore(strText, nStart))
    {
        return false;
    }
    const int nBrace = FindOpeningBrace(strText, nStart);
    if (nBrace < 0)
    {
        return false;
    }
    const int nStep = indent.nIndent > 0 ? indent.nIndent : 4;
    const int nWanted = GetLineIndentColumns(strText, nBrace, nStep);
    const int nLineStart = nStart > 0 ? GetLineStart(strText, nStart - 1) : 0;
    auto nextColumn = [nStep](int nColumn, QChar c)
    { return c == u'\t' ? (nColumn / nStep + 1) * nStep : nColumn + 1; };
    // The blanks before the brace are cut back to the last place at or left of the wanted column, and
    // filled up to it again.
    int nKeep = nLineStart, nColumn = 0;
    for (int i = nLineStart; i < nStart; ++i)
    {
        const int nNext = nextColumn(nColumn, strText[i]);
        if (nNext > nWanted)
        {
            break;
        }
        nColumn = nNext;
        nKeep = i + 1;
    }
    QString strFill;
    while (nColumn < nWanted)
    {
        const int nTabStop = (nColumn / nStep + 1) * nStep;
        if (indent.bTabs && nTabStop <= nWanted)
        {
            strFill += u'\t';
            nColumn = nTabStop;
        }
        else
        {
            strFill += u' ';
            ++nColumn;
        }
    }
    if (nKeep == nStart && strFill.isEmpty())
    {
        return false; // already in place
    }
    edit.nFrom = nKeep;
    edit.nTo = nEnd;
    edit.strInsert = strFill;
    return true;
}

int FindMatchingBracketAt(const QString& strText, int nPos)
{
    if (nPos < 0 || nPos >= strText.size())
    {
        return -1;
    }
    static const char* const s_apPairs[] = {"()", "[]", "{}"};
    for (const char* pszPair : s_apPairs)
    {
        const QChar open = QLatin1Char(pszPair[0]), close = QLatin1Char(pszPair[1]);
        if (strText[nPos] == open || strText[nPos] == close)
        {
            CScriptSource source(strText);
            source.expandIncludes = false;
            source.Prepare();
            return source.FindMatchingBracket(QString(open), QString(close), nPos);
        }
    }
    return -1;
}

int BracketNearCaret(const QString& strText, int nCaret)
{
    auto isBracket = [&](int i)
    { return i >= 0 && i < strText.size() && QStringView(u"()[]{}").contains(strText[i]); };
    if (isBracket(nCaret))
    {
        return nCaret;
    }
    return isBracket(nCaret - 1) ? nCaret - 1 : -1;
}

bool IsScriptNumberWord(const QString& strWord)
{
    if (strWord.isEmpty())
    {
        return false;
    }
    bool bSignAllowed = true, bPointAllowed = true, bHex = false, bDecimalSeen = false;
    int nDigits = 0, nExponents = 0;
    for (int i = 0; i < strWord.size(); ++i)
    {
        const QChar c = strWord[i];
        if (c == u'-')
        {
            if (!bSignAllowed)
            {
                return false;
            }
            bSignAllowed = false;
        }
        else if (c == u'.')
        {
            if (!bPointAllowed)
            {
                return false;
            }
            bPointAllowed = false;
        }
        else if (c >= u'0' && c <= u'9')
        {
            bDecimalSeen = bDecimalSeen || !bHex;
            ++nDigits;
        }
        else if (c == u'e' || c == u'E')
        {
            if (bDecimalSeen)
            {
                if (nDigits < 1 || nExponents > 0)
                {
                    return false;
                }
                ++nExponents;
                bSignAllowed = true;
                bPointAllowed = false;
            }
            else if (bHex)
            {
                ++nDigits;
            }
            else
            {
                return false;
            }
        }
        else if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
        {
            if (!bHex)
            {
                return false;
            }
            ++nDigits;
        }
        else if (c == u'x' || c == u'X')
        {
            if (i != 1 || strWord[0] != u'0' || nDigits != 1)
            {
                return false;
            }
            bHex = true;
            bDecimalSeen = false;
            bPointAllowed = false;
            nDigits = 0;
        }
        else
        {
            return false;
        }
    }
    return true;
}

bool IsScriptKeywordWord(const QString& strWord, const ScriptEditorSettings& settings)
{
    return IsScriptKeyword(strWord) || IsKnownPropertyName(strWord) || IsReservedWord(strWord) ||
           settings.IsUserKeyword(strWord);
}

bool IsScriptOperatorChar(QChar c)
{
    return QStringView(u"!$%&()*+,-./:;<=>@[]^{|}~").contains(c);
}

QString TrimmedStatementRange(const QString& strText, int nStart, int nEnd)
{
    nStart = std::clamp(nStart, 0, int(strText.size()));
    nEnd = std::clamp(nEnd, nStart, int(strText.size()));
    QStringView view = QStringView(strText).mid(nStart, nEnd - nStart);
    auto isTrim = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    while (!view.isEmpty() && isTrim(view.front()))
    {
        view = view.mid(1);
    }
    while (!view.isEmpty() && isTrim(view.back()))
    {
        view.chop(1);
    }
    return view.toString();
}

QString TrimScriptBlanks(const QString& strText)
{
    int nFrom = 0, nTo = int(strText.size());
    auto isTrim = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (nFrom < nTo && isTrim(strText[nFrom]))
    {
        ++nFrom;
    }
    while (nTo > nFrom && isTrim(strText[nTo - 1]))
    {
        --nTo;
    }
    return strText.mid(nFrom, nTo - nFrom);
}

namespace
{
// The characters that end a word of the colouring.
bool IsWordDelimiter(QChar c)
{
    return c.isSpace() || QStringView(u",./?<>;:\\\"'{[}]~`%^&*()-+=!").contains(c);
}

// The length of a number written at nPos (digits, a point, hexadecimal letters and a signed exponent),
// or 0 when the text there is no number.
int NumberLengthAt(const QString& strText, int nPos)
{
    const int n = int(strText.size());
    int i = nPos;
    while (i < n)
    {
        const QChar c = strText[i];
        const bool bSignedExponent =
            (c == u'-' || c == u'+') && i > nPos && (strText[i - 1] == u'e' || strText[i - 1] == u'E') &&
            !strText.mid(nPos, i - nPos).startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'$' || bSignedExponent))
        {
            break;
        }
        ++i;
    }
    QString strWord = strText.mid(nPos, i - nPos);
    strWord.replace(u'+', u'-');
    return IsScriptNumberWord(strWord) ? i - nPos : 0;
}
} // namespace

void ScanScriptColours(const QString& strText, const ScriptEditorSettings& settings,
                       const std::function<void(int, int, EScriptColour)>& fnRun)
{
    const int n = int(strText.size());
    int i = 0;
    auto blockEnd = [&](int nFrom, QChar close, bool bLineEnds, bool bEscapes)
    {
        int j = nFrom;
        while (j < n && strText[j] != close)
        {
            if (bLineEnds && strText[j] == u'\n')
            {
                return j;
            }
            j += (bEscapes && strText[j] == u'\\' && j + 1 < n) ? 2 : 1;
        }
        return std::min(n, j + 1);
    };
    while (i < n)
    {
        const QChar c = strText[i];
        const QChar next = i + 1 < n ? strText[i + 1] : QChar();
        int nEnd = i + 1;
        EScriptColour colour = EScriptColour::Text;
        if (c == u'/' && next == u'*')
        {
            const int nClose = int(strText.indexOf(QLatin1String("*/"), i + 2));
            nEnd = nClose < 0 ? n : nClose + 2;
            colour = EScriptColour::Comment;
        }
        else if (c == u'/' && next == u'/')
        {
            const int nLine = int(strText.indexOf(u'\n', i));
            nEnd = nLine < 0 ? n : nLine;
            colour = EScriptColour::Comment;
        }
        else if (c == u'`')
        {
            nEnd = blockEnd(i + 1, c, true, false);
            colour = EScriptColour::Comment;
        }
        else if (c == u'"' || c == u'\'')
        {
            nEnd = blockEnd(i + 1, c, true, true);
            colour = EScriptColour::String;
        }
        else if (const int nNumber =
                     (c.isDigit() || (c == u'.' && next.isDigit())) &&
                             (i == 0 || IsWordDelimiter(strText[i - 1]) || strText[i - 1] == u'-')
                         ? NumberLengthAt(strText, i)
                         : 0)
        {
            nEnd = i + nNumber;
            colour = EScriptColour::Number;
        }
        else if (!IsWordDelimiter(c))
        {
            while (nEnd < n && !IsWordDelimiter(strText[nEnd]))
            {
                ++nEnd;
            }
            if (IsScriptKeywordWord(strText.mid(i, nEnd - i), settings))
            {
                colour = EScriptColour::Keyword;
            }
        }
        else if (IsScriptOperatorChar(c))
        {
            colour = EScriptColour::Operator;
        }
        fnRun(i, nEnd - i, colour);
        i = nEnd;
    }
}

std::vector<SOutlineLine> ComputeOutlineLines(const QString& strText)
{
    std::vector<SOutlineLine> aLines;
    int nDepth = 0;
    SOutlineLine line;
    int nLowest = 0;
    auto endLine = [&]
    {
        line.nLevel = nLowest;
        line.bOpensBlock = nDepth > nLowest;
        aLines.push_back(line);
        nLowest = nDepth;
    };
    ScanScriptColours(strText, ScriptEditorSettings::Shared(),
                      [&](int nStart, int nLength, EScriptColour colour)
                      {
                          const bool bCode =
                              colour != EScriptColour::Comment && colour != EScriptColour::String;
                          for (int i = nStart; i < nStart + nLength; ++i)
                          {
                              const QChar c = strText[i];
                              if (c == u'\n')
                              {
                                  endLine();
                              }
                              else if (bCode && c == u'{')
                              {
                                  ++nDepth;
                              }
                              else if (bCode && c == u'}' && nDepth > 0)
                              {
                                  --nDepth;
                                  nLowest = std::min(nLowest, nDepth);
                              }
                          }
                      });
    endLine();
    return aLines;
}

bool FindScriptPlaceholder(const QString& strText, int& nPos, QString& strPlaceholder)
{
    if (!strText.contains(u'`'))
    {
        return false;
    }
    CScriptSource source(strText);
    source.expandIncludes = false;
    source.Prepare();
    CScriptLexer lexer(&source);
    lexer.useText = true;
    lexer.keepBackQuoted = true;
    lexer.Restart();
    for (LexemeKind kind = lexer.Next(); kind != LexEnd; kind = lexer.Next())
    {
        const QString& str = lexer.Current().GetText();
        if (kind == LexBackQuoted ||
            (kind == LexString && str.size() >= 2 && str.front() == u'`' && str.back() == u'`'))
        {
            nPos = lexer.CurrentStartOffset();
            strPlaceholder = kind == LexBackQuoted ? u'`' + str + u'`' : str;
            return true;
        }
    }
    return false;
}
