#include "ScriptKeywordFile.h"

#include <algorithm>

#include <QXmlStreamReader>

#include "foundation/TextUtil.h"

namespace
{
// An attribute value as the file writes it: the five XML entities and control characters by number.
QString EscapeAttribute(const QString& str)
{
    QString strOut;
    for (QChar c : str)
    {
        switch (c.unicode())
        {
        case u'&':
            strOut += QStringLiteral("&amp;");
            break;
        case u'"':
            strOut += QStringLiteral("&quot;");
            break;
        case u'\'':
            strOut += QStringLiteral("&apos;");
            break;
        case u'<':
            strOut += QStringLiteral("&lt;");
            break;
        case u'>':
            strOut += QStringLiteral("&gt;");
            break;
        default:
            if (c.unicode() >= 1 && c.unicode() <= 31)
            {
                strOut += QStringLiteral("&#%1;").arg(int(c.unicode()));
            }
            else
            {
                strOut += c;
            }
        }
    }
    return strOut;
}
} // namespace

QByteArray WriteKeywordFile(const QStringList& aKeywords)
{
    QString str = QStringLiteral("<Keywords>\r\n");
    for (const QString& strWord : aKeywords)
    {
        if (!strWord.isEmpty())
        {
            str +=
                QStringLiteral("\t<Keyword Text=\"") + EscapeAttribute(strWord) + QStringLiteral("\"/>\r\n");
        }
    }
    str += QStringLiteral("</Keywords>\r\n");
    return QByteArray("\xEF\xBB\xBF") + str.toUtf8();
}

QStringList ReadKeywordFile(const QByteArray& data, bool* pOk)
{
    const QString strText = DecodeByteOrderMarked(data);
    QStringList aKeywords;
    QXmlStreamReader xml(strText);
    bool bRoot = false;
    while (xml.readNextStartElement())
    {
        if (!bRoot)
        {
            if (xml.name() != u"Keywords")
            {
                break;
            }
            bRoot = true;
            continue;
        }
        if (xml.name() != u"Keyword")
        {
            xml.skipCurrentElement();
            continue;
        }
        QString strWord = xml.attributes().value(QStringLiteral("Text")).toString();
        while (xml.readNextStartElement())
        {
            if (xml.name() == u"Text")
            {
                const QString strChild = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (!strChild.isEmpty())
                {
                    strWord = strChild;
                }
            }
            else
            {
                xml.skipCurrentElement();
            }
        }
        if (!strWord.isEmpty())
        {
            aKeywords << strWord;
        }
    }
    if (pOk)
    {
        *pOk = bRoot && !xml.hasError();
    }
    return aKeywords;
}

void SortKeywords(QStringList& aKeywords)
{
    std::stable_sort(aKeywords.begin(), aKeywords.end(),
                     [](const QString& a, const QString& b)
                     { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
