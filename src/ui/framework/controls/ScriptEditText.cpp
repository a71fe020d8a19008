#include "ui/framework/controls/ScriptEditText.h"

#include <vector>

namespace ScriptEditText
{
namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Marks which characters before nEnd are code: not inside a string, a block comment or a line comment.
std::vector<bool> CodeMask(const QString& str, int nEnd)
{
    std::vector<bool> a(size_t(std::max(nEnd, 0)), false);
    enum
    {
        CODE,
        STRING,
        BLOCK,
        LINE
    } state = CODE;
    QChar quote;
    for (int i = 0; i < nEnd; ++i)
    {
        const QChar c = str[i];
        const QChar next = i + 1 < str.size() ? str[i + 1] : QChar();
        switch (state)
        {
        case CODE:
            if (c == u'"' || c == u'\'')
            {
                state = STRING;
                quote = c;
            }
            else if (c == u'/' && next == u'*')
            {
                state = BLOCK;
                ++i;
            }
            else if (c == u'/' && next == u'/')
            {
                state = LINE;
                ++i;
            }
            else
            {
                a[size_t(i)] = true;
            }
            break;
        case STRING:
            if (c == u'\\')
            {
                ++i;
            }
            else if (c == quote || IsLineBreak(c))
            {
                state = CODE;
            }
            break;
        case BLOCK:
            if (c == u'*' && next == u'/')
            {
                state = CODE;
                ++i;
            }
            break;
        case LINE:
            if (IsLineBreak(c))
            {
                state = CODE;
                a[size_t(i)] = true;
            }
            break;
        }
    }
    return a;
}

QString Spaces(int n)
{
    return QString(std::max(n, 0), u' ');
}
} // namespace

int LineStart(const QString& str, int nPos)
{
    for (int i = std::min<int>(nPos, str.size()) - 1; i >= 0; --i)
    {
        if (IsLineBreak(str[i]))
        {
            return i + 1;
        }
    }
    return 0;
}

int Indentation(const QString& str, int nLineStart)
{
    int nColumn = 0;
    for (int i = nLineStart; i < str.size() && IsBlank(str[i]); ++i)
    {
        nColumn = str[i] == u'\t' ? (nColumn / 8 + 1) * 8 : nColumn + 1;
    }
    return nColumn;
}

SResult Enter(const QString& str, int nSelStart, int nSelEnd, int nUnit)
{
    const int nLine = LineStart(str, nSelStart);
    int b = Indentation(str, nLine);
    bool bOpened = false;
    for (int i = nSelStart - 1; i >= nLine; --i)
    {
        if (!IsBlank(str[i]))
        {
            bOpened = str[i] == u'{';
            break;
        }
    }
    if (bOpened)
    {
        b += nUnit;
    }
    QString strRest = str.mid(nSelEnd);
    int nBlanks = 0;
    while (nBlanks < strRest.size() && IsBlank(strRest[nBlanks]))
    {
        ++nBlanks;
    }
    const QString strBefore = str.left(nSelStart) + u'\n';
    if (nBlanks < strRest.size() && strRest[nBlanks] == u'}')
    {
        // The closing brace keeps a line of its own, aligned with the line that opened the block.
        strRest = strRest.mid(nBlanks);
        if (bOpened)
        {
            const QString strCaretLine = strBefore + Spaces(b);
            const int nCaret = int(strCaretLine.size());
            return {strCaretLine + u'\n' + Spaces(b - nUnit) + strRest, nCaret, nCaret};
        }
        const QString strCaretLine = strBefore + Spaces(b - nUnit);
        const int nCaret = int(strCaretLine.size());
        return {strCaretLine + strRest, nCaret, nCaret};
    }
    const QString strCaretLine = strBefore + Spaces(b);
    const int nCaret = int(strCaretLine.size());
    return {strCaretLine + strRest, nCaret, nCaret};
}

SResult SoftTab(const QString& str, int nSelStart, int nSelEnd, int nUnit)
{
    nUnit = std::max(nUnit, 1);
    const int nColumn = nSelStart - LineStart(str, nSelStart);
    const int nCount = nUnit - nColumn % nUnit;
    const int nCaret = nSelStart + nCount;
    return {str.left(nSelStart) + Spaces(nCount) + str.mid(nSelEnd), nCaret, nCaret};
}

int MatchingOpenBrace(const QString& str, int nPos)
{
    nPos = std::min<int>(nPos, str.size());
    const std::vector<bool> aCode = CodeMask(str, nPos);
    int nDepth = 1;
    for (int i = nPos - 1; i >= 0; --i)
    {
        if (!aCode[size_t(i)])
        {
            continue;
        }
        if (str[i] == u'}')
        {
            ++nDepth;
        }
        else if (str[i] == u'{' && --nDepth == 0)
        {
            return i;
        }
    }
    return 0;
}

SResult IndentClosingBrace(const QString& str, int nSelStart, int nSelEnd)
{
    const int nLine = LineStart(str, nSelStart);
    for (int i = nLine; i < nSelStart; ++i)
    {
        if (!IsBlank(str[i]))
        {
            return {str, nSelStart, nSelEnd};
        }
    }
    const int nOpen = MatchingOpenBrace(str, nSelStart);
    const int d = Indentation(str, LineStart(str, nOpen)) - Indentation(str, nLine);
    if (d > 0)
    {
        return {str.left(nSelStart) + Spaces(d) + str.mid(nSelStart), nSelStart + d, nSelEnd + d};
    }
    const int nRemove = std::min(-d, nSelStart - nLine);
    if (nRemove <= 0)
    {
        return {str, nSelStart, nSelEnd};
    }
    return {str.left(nSelStart - nRemove) + str.mid(nSelStart), nSelStart - nRemove, nSelEnd - nRemove};
}

bool IsDelimiter(QChar c)
{
    return !(c.isLetterOrNumber() || c == u'_' || IsLineBreak(c));
}

int WordLeft(const QString& str, int nPos)
{
    int i = std::min<int>(nPos, str.size()) - 1;
    if (i < 0)
    {
        return 0;
    }
    bool bPassedBlank = false;
    while (i > 0 && IsDelimiter(str[i]))
    {
        if (IsBlank(str[i]))
        {
            bPassedBlank = true;
        }
        else if (bPassedBlank)
        {
            return i;
        }
        --i;
    }
    while (i > 0 && !IsDelimiter(str[i - 1]))
    {
        --i;
    }
    return std::max(i, 0);
}

int WordRight(const QString& str, int nPos)
{
    int i = std::max(nPos, 0);
    const int n = int(str.size());
    while (i < n && !IsDelimiter(str[i]))
    {
        ++i;
    }
    bool bPassedBlank = false;
    while (i < n && IsDelimiter(str[i]))
    {
        if (IsBlank(str[i]))
        {
            bPassedBlank = true;
        }
        else if (bPassedBlank)
        {
            break;
        }
        ++i;
    }
    return i;
}

QString InsertTextOfMenuItem(const QString& strLabel)
{
    QString str = strLabel.trimmed();
    str.replace(QStringLiteral("&&"), QStringLiteral("&"));
    str.remove(u' ');
    for (;;)
    {
        const int nOpen = int(str.indexOf(u'{'));
        const int nClose = nOpen < 0 ? -1 : int(str.indexOf(u'}', nOpen));
        if (nClose < 0)
        {
            break;
        }
        str.remove(nOpen, nClose - nOpen + 1);
    }
    return str;
}
} // namespace ScriptEditText
