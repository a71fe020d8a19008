#include "OldExpressions.h"

#include "model/EventObj.h"

namespace
{
// The changed words collected over one movie's load.
struct SConversionReport
{
    QStringList aNew;
    QStringList aOld;
    bool bSuppressed = false;
    bool bUnsupported = false;
};

SConversionReport& Report()
{
    static SConversionReport report;
    return report;
}

bool IsWordBreak(QChar c)
{
    return c.unicode() <= u' ';
}

// Events of older records pass their body text through the newer conversion while they load.
const bool g_bEventConverterInstalled = []
{
    SetOldExpressionConverter(&ConvertOldExpressionV2);
    return true;
}();
} // namespace

QString ConvertOldExpressionV1(const QString& strText)
{
    if (strText.isEmpty() || (!strText.contains(u'&') && !strText.contains(QLatin1String("nearTarget")) &&
                              !strText.contains(QLatin1String("NearTarget"))))
    {
        return strText;
    }
    QString strOut;
    strOut.reserve(strText.size() + 16);
    bool bBlockComment = false;
    bool bLineComment = false;
    QChar cQuote; // the quote of the string being read, null outside strings
    const qsizetype n = strText.size();
    for (qsizetype i = 0; i < n; ++i)
    {
        const QChar c = strText[i];
        const QChar cNext = i + 1 < n ? strText[i + 1] : QChar();
        if (bBlockComment)
        {
            strOut += c;
            if (c == u'*' && cNext == u'/')
            {
                strOut += cNext;
                ++i;
                bBlockComment = false;
            }
            continue;
        }
        if (bLineComment)
        {
            strOut += c;
            bLineComment = c != u'\r' && c != u'\n';
            continue;
        }
        // The old reader looked for comment openers before strings, so "//" inside a string also
        // began a comment there; the conversion reads the text the same way.
        if (c == u'/' && (cNext == u'*' || cNext == u'/'))
        {
            strOut += c;
            strOut += cNext;
            ++i;
            (cNext == u'*' ? bBlockComment : bLineComment) = true;
            continue;
        }
        if (!cQuote.isNull())
        {
            strOut += c;
            if (c == cQuote)
            {
                if (cNext == cQuote)
                {
                    strOut += cNext; // a doubled quote stays inside the string
                    ++i;
                }
                else
                {
                    cQuote = QChar();
                }
            }
            continue;
        }
        if (c == u'"' || c == u'\'')
        {
            cQuote = c;
            strOut += c;
        }
        else if (c == u'&')
        {
            if (cNext == u'&')
            {
                strOut += QLatin1String("&&");
                ++i;
            }
            else
            {
                strOut += QLatin1String(" add ");
            }
        }
        else if ((c == u'n' || c == u'N') && (cNext == u'e' || cNext == u'E') && i + 10 < n &&
                 strText.mid(i, 10).compare(QLatin1String("nearTarget"), Qt::CaseInsensitive) == 0)
        {
            strOut += QLatin1String("isNearTarget");
            i += 9;
        }
        else
        {
            strOut += c;
        }
    }
    if (strOut != strText)
    {
        RecordExpressionChange(strOut, strText);
    }
    return strOut;
}

QString ConvertOldExpressionV2(const QString& strText)
{
    // TODO: the lexer-driven repairs of multi-line strings, a[1,2] and ".(" indexing, bracketed
    // path operands and word letter case are not done yet; texts of those records load as stored.
    return strText;
}

QString ConvertOldExpressionBoth(const QString& strText)
{
    return ConvertOldExpressionV2(ConvertOldExpressionV1(strText));
}

void RecordExpressionChange(const QString& strNew, const QString& strOld)
{
    SConversionReport& r = Report();
    if (r.bSuppressed)
    {
        return;
    }
    qsizetype iNew = 0;
    qsizetype iOld = 0;
    const qsizetype nNew = strNew.size();
    const qsizetype nOld = strOld.size();
    while (iNew < nNew || iOld < nOld)
    {
        const qsizetype nRunStart = iNew;
        while (iNew < nNew && iOld < nOld && strNew[iNew] == strOld[iOld])
        {
            ++iNew, ++iOld;
        }
        if (iNew >= nNew && iOld >= nOld)
        {
            break;
        }
        // Widen the difference to whole words: back to the start of the word within the run that
        // matched, then over the blanks before the words, then forward to their ends.
        while (iNew > nRunStart && !IsWordBreak(strNew[iNew - 1]))
        {
            --iNew, --iOld;
        }
        while (iNew < nNew && IsWordBreak(strNew[iNew]))
        {
            ++iNew;
        }
        while (iOld < nOld && IsWordBreak(strOld[iOld]))
        {
            ++iOld;
        }
        qsizetype eNew = iNew;
        while (eNew < nNew && !IsWordBreak(strNew[eNew]))
        {
            ++eNew;
        }
        qsizetype eOld = iOld;
        while (eOld < nOld && !IsWordBreak(strOld[eOld]))
        {
            ++eOld;
        }
        const QString strWordNew = strNew.mid(iNew, eNew - iNew);
        const QString strWordOld = strOld.mid(iOld, eOld - iOld);
        bool bKnown = strWordNew == strWordOld;
        for (qsizetype k = 0; k < r.aNew.size() && !bKnown; ++k)
        {
            bKnown = r.aNew[k] == strWordNew && r.aOld[k] == strWordOld;
        }
        if (!bKnown)
        {
            r.aNew.push_back(strWordNew);
            r.aOld.push_back(strWordOld);
        }
        iNew = eNew;
        iOld = eOld;
    }
}

void SetConversionReportSuppressed(bool bSuppressed)
{
    Report().bSuppressed = bSuppressed;
}

void MarkUnsupportedScript()
{
    if (!Report().bSuppressed)
    {
        Report().bUnsupported = true;
    }
}

const QStringList& GetChangedNewWords()
{
    return Report().aNew;
}

const QStringList& GetChangedOldWords()
{
    return Report().aOld;
}

bool IsUnsupportedScriptMarked()
{
    return Report().bUnsupported;
}

void ClearExpressionChanges()
{
    Report().aNew.clear();
    Report().aOld.clear();
    Report().bUnsupported = false;
}

QString ConvertLoadedExpression(const QString& strText, unsigned v, unsigned nOlderBelow,
                                unsigned nNewerBelow)
{
    QString str = strText;
    if (v < nOlderBelow)
    {
        str = ConvertOldExpressionV1(str);
    }
    if (v < nNewerBelow)
    {
        str = ConvertOldExpressionV2(str);
    }
    return str;
}
