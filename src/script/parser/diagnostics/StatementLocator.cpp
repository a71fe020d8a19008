#include "StatementLocator.h"

#include "script/parser/lexer/ScriptSource.h"

namespace
{
bool IsLineBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool StartsLabel(QStringView strAt)
{
    return strAt.startsWith(QLatin1String("default:")) || strAt.startsWith(QLatin1String("default ")) ||
           strAt.startsWith(QLatin1String("default\t")) || strAt.startsWith(QLatin1String("case "));
}

int SkipBlanksBackwards(const QString& strText, int nPos)
{
    while (nPos >= 0 && IsLineBlank(strText[nPos]))
    {
        --nPos;
    }
    return nPos;
}
} // namespace

int FindDoOfWhile(const CScriptSource& source, const QString& strText, int nPosition)
{
    int nPos = SkipBlanksBackwards(strText, std::min<int>(nPosition, int(strText.size())) - 1);
    if (nPos >= 0 && strText[nPos] == u'}')
    {
        const int nOpen = source.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("}"), nPos);
        nPos = nOpen >= 0 ? nOpen - 1 : nPosition - 1;
    }
    else
    {
        nPos = nPosition - 1;
    }
    nPos = SkipBlanksBackwards(strText, nPos);
    if (nPos < 2 || strText[nPos - 1] != u'd' || strText[nPos] != u'o')
    {
        return -1;
    }
    const QChar cBefore = strText[nPos - 2];
    if (IsLineBlank(cBefore) || cBefore == u'{' || cBefore == u'}' || cBefore == u';')
    {
        return nPos - 1;
    }
    return -1;
}

int ExtendOverCaseSection(const QString& strText, const CScriptSource& source, int nFrom)
{
    const int nLength = int(strText.size());
    int nMarked = nFrom;
    bool bAfterSeparator = true; // after a ";" or white space
    for (int i = nFrom; i < nLength; ++i)
    {
        const QChar c = strText[i];
        if (bAfterSeparator)
        {
            const QStringView strAt = QStringView(strText).mid(i);
            if (strAt.startsWith(QLatin1String("break;")))
            {
                return i + 5;
            }
            if (strAt.startsWith(QLatin1String("break")) && i + 5 < nLength && IsLineBlank(strText[i + 5]))
            {
                return i + 6;
            }
            if (StartsLabel(strAt))
            {
                return nMarked;
            }
        }
        if (c == u'{')
        {
            const int nClose = source.FindMatchingBracket(QStringLiteral("{"), QStringLiteral("}"), i);
            if (nClose < 0)
            {
                return nLength - 1;
            }
            nMarked = nClose;
            i = nClose;
            bAfterSeparator = false;
            continue;
        }
        if (c == u'}')
        {
            return nMarked;
        }
        if (c == u';' || c.isSpace())
        {
            // The blanks before a further statement (not a label, not the "}") belong to this section.
            const bool bBeforeStatement = i + 1 < nLength && !strText[i + 1].isSpace() &&
                                          strText[i + 1] != u'}' &&
                                          !StartsLabel(QStringView(strText).mid(i + 1));
            if (c == u';' || bBeforeStatement)
            {
                nMarked = i;
            }
            bAfterSeparator = true;
            continue;
        }
        nMarked = i;
        bAfterSeparator = false;
    }
    return nLength - 1;
}
