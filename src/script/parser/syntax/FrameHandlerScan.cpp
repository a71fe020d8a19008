#include "FrameHandlerScan.h"

namespace
{
class CScanner
{
public:
    explicit CScanner(const QString& str)
        : m_str(str)
    {
    }
    bool AtEnd() const { return m_n >= m_str.size(); }
    QChar Peek(qsizetype k = 0) const { return m_n + k < m_str.size() ? m_str[m_n + k] : QChar(); }

    // Blanks and comments.
    void SkipSpace()
    {
        while (!AtEnd())
        {
            if (Peek().isSpace())
            {
                ++m_n;
            }
            else if (Peek() == u'/' && Peek(1) == u'/')
            {
                while (!AtEnd() && Peek() != u'\n')
                {
                    ++m_n;
                }
            }
            else if (Peek() == u'/' && Peek(1) == u'*')
            {
                const qsizetype nEnd = m_str.indexOf(QStringLiteral("*/"), m_n + 2);
                m_n = nEnd < 0 ? m_str.size() : nEnd + 2;
            }
            else
            {
                return;
            }
        }
    }

    void Advance() { ++m_n; }

    // "(n)" after onFrame: n - 1, or -1 when it is not a frame number from 1.
    int FrameNumber()
    {
        SkipSpace();
        if (Peek() != u'(')
        {
            return -1;
        }
        ++m_n;
        SkipSpace();
        bool bOk = false;
        const int n = Word().toInt(&bOk);
        return bOk && n >= 1 ? n - 1 : -1;
    }

    QString Word()
    {
        const qsizetype nStart = m_n;
        while (!AtEnd() && (Peek().isLetterOrNumber() || Peek() == u'_' || Peek() == u'#'))
        {
            ++m_n;
        }
        return m_str.mid(nStart, m_n - nStart);
    }

    // From an opening brace to just after its closing one; the text inside, or false when it does
    // not close.
    bool Block(QString& strInside)
    {
        const qsizetype nOpen = m_n;
        int nDepth = 0;
        while (!AtEnd())
        {
            const QChar c = Peek();
            if (c == u'"' || c == u'\'')
            {
                SkipString(c);
                continue;
            }
            if (c == u'/' && (Peek(1) == u'/' || Peek(1) == u'*'))
            {
                SkipSpace();
                continue;
            }
            ++m_n;
            if (c == u'{')
            {
                ++nDepth;
            }
            else if (c == u'}' && --nDepth == 0)
            {
                strInside = m_str.mid(nOpen + 1, m_n - nOpen - 2);
                return true;
            }
        }
        return false;
    }

    // Steps to the next opening brace or to the end of the statement (";" or end of line).
    bool ToBlockOrStatementEnd()
    {
        while (!AtEnd())
        {
            const QChar c = Peek();
            if (c == u'{')
            {
                return true;
            }
            if (c == u'"' || c == u'\'')
            {
                SkipString(c);
                continue;
            }
            ++m_n;
            if (c == u';' || c == u'\n')
            {
                return false;
            }
        }
        return false;
    }

private:
    void SkipString(QChar quote)
    {
        ++m_n;
        while (!AtEnd() && Peek() != quote && Peek() != u'\n')
        {
            m_n += Peek() == u'\\' ? 2 : 1;
        }
        ++m_n;
    }

    const QString& m_str;
    qsizetype m_n = 0;
};
} // namespace

std::vector<SFrameHandler> ScanFrameHandlers(const QString& strText)
{
    std::vector<SFrameHandler> aHandlers;
    CScanner s(strText);
    for (s.SkipSpace(); !s.AtEnd(); s.SkipSpace())
    {
        const QString strWord = s.Word();
        if (strWord.isEmpty() && s.Peek() != u'{')
        {
            s.Advance(); // a stray character at the top level
            continue;
        }
        const int nFrame = strWord == QLatin1String("onFrame") ? s.FrameNumber() : -1;
        if (!s.ToBlockOrStatementEnd())
        {
            continue; // a statement without a block: #include, import
        }
        QString strInside;
        if (!s.Block(strInside))
        {
            break;
        }
        if (nFrame >= 0)
        {
            aHandlers.push_back({nFrame, strInside});
        }
    }
    return aHandlers;
}
