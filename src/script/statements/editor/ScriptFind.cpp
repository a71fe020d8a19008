#include "ScriptFind.h"

#include <algorithm>

namespace
{
bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool IsMatchAt(const QString& strText, qsizetype i, const QString& strFind, const SScriptFindOptions& options)
{
    return !options.bWholeWord || IsWholeWordAt(strText, i, strFind.size());
}

Qt::CaseSensitivity CaseOf(const SScriptFindOptions& options)
{
    return options.bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The first match at or after nFrom, or -1.
qsizetype FindDown(const QString& strText, const QString& strFind, qsizetype nFrom,
                   const SScriptFindOptions& options)
{
    for (qsizetype i = strText.indexOf(strFind, nFrom, CaseOf(options)); i >= 0;
         i = strText.indexOf(strFind, i + 1, CaseOf(options)))
    {
        if (IsMatchAt(strText, i, strFind, options))
        {
            return i;
        }
    }
    return -1;
}

// The last match that ends at or before nTo, or -1.
qsizetype FindUp(const QString& strText, const QString& strFind, qsizetype nTo,
                 const SScriptFindOptions& options)
{
    const qsizetype nLast = nTo - strFind.size();
    for (qsizetype i = nLast < 0 ? -1 : strText.lastIndexOf(strFind, nLast, CaseOf(options)); i >= 0;
         i = i == 0 ? -1 : strText.lastIndexOf(strFind, i - 1, CaseOf(options)))
    {
        if (IsMatchAt(strText, i, strFind, options))
        {
            return i;
        }
    }
    return -1;
}
} // namespace

bool IsWholeWordAt(const QString& strText, qsizetype nIndex, qsizetype nLength)
{
    const qsizetype nAfter = nIndex + nLength;
    return (nIndex == 0 || !IsWordCharacter(strText[nIndex - 1])) &&
           (nAfter >= strText.size() || !IsWordCharacter(strText[nAfter]));
}

int FindScriptText(const QString& strText, const QString& strFind, int nFrom,
                   const SScriptFindOptions& options)
{
    if (strFind.isEmpty() || strFind.size() > strText.size())
    {
        return -1;
    }
    const qsizetype nStart = std::clamp<qsizetype>(nFrom, 0, strText.size());
    qsizetype i = options.bDown ? FindDown(strText, strFind, nStart, options)
                                : FindUp(strText, strFind, nStart, options);
    if (i < 0 && options.bWrap)
    {
        i = options.bDown ? FindDown(strText, strFind, 0, options)
                          : FindUp(strText, strFind, strText.size(), options);
    }
    return int(i);
}

QString ReplaceAllScriptText(const QString& strText, const QString& strFind, const QString& strReplace,
                             const SScriptFindOptions& options, int& nCount)
{
    nCount = 0;
    if (strFind.isEmpty())
    {
        return strText;
    }
    QString strResult;
    qsizetype nDone = 0;
    for (qsizetype i = FindDown(strText, strFind, 0, options); i >= 0;
         i = FindDown(strText, strFind, i + strFind.size(), options))
    {
        strResult += QStringView(strText).mid(nDone, i - nDone);
        strResult += strReplace;
        nDone = i + strFind.size();
        ++nCount;
    }
    strResult += QStringView(strText).mid(nDone);
    return strResult;
}
