// The HTML subset of text fields, read into characters and the style of each: the tags set the
// style of what follows until they close, paragraphs and list items end in carriage returns.
#include "player/display/HtmlText.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32_t kTwipsPerPoint = 20;
constexpr int32_t kMaxPointSize = 3276; // a size beyond this would overflow the 16-bit twip heights
constexpr char16_t kParagraphEnd = u'\r';
constexpr int kMaxEntityLength = 10;

struct STag
{
    QString strName; // lower case
    bool bClosing = false;
    std::vector<std::pair<QString, QString>> aAttributes; // names in lower case
    QString Attribute(const char* pName) const
    {
        for (const auto& [name, value] : aAttributes)
        {
            if (name == QLatin1String(pName))
            {
                return value;
            }
        }
        return {};
    }
    bool Has(const char* pName) const
    {
        return std::any_of(aAttributes.begin(), aAttributes.end(),
                           [&](const auto& a) { return a.first == QLatin1String(pName); });
    }
};

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The tag between the '<' at nOpen and the next '>'; false (nothing read) when no '>' closes it or
// no name follows the '<'.
bool ReadTag(const QString& s, int nOpen, STag& tag, int& nAfter)
{
    const int nClose = int(s.indexOf(u'>', nOpen + 1));
    if (nClose < 0)
    {
        return false;
    }
    int i = nOpen + 1;
    if (i < nClose && s[i] == u'/')
    {
        tag.bClosing = true;
        ++i;
    }
    const int nNameStart = i;
    while (i < nClose && !IsSpace(s[i]) && s[i] != u'/')
    {
        ++i;
    }
    tag.strName = s.mid(nNameStart, i - nNameStart).toLower();
    if (tag.strName.isEmpty())
    {
        return false;
    }
    while (i < nClose)
    {
        while (i < nClose && (IsSpace(s[i]) || s[i] == u'/'))
        {
            ++i;
        }
        const int nAttr = i;
        while (i < nClose && !IsSpace(s[i]) && s[i] != u'=' && s[i] != u'/')
        {
            ++i;
        }
        QString strName = s.mid(nAttr, i - nAttr).toLower();
        QString strValue;
        while (i < nClose && IsSpace(s[i]))
        {
            ++i;
        }
        if (i < nClose && s[i] == u'=')
        {
            ++i;
            while (i < nClose && IsSpace(s[i]))
            {
                ++i;
            }
            if (i < nClose && (s[i] == u'"' || s[i] == u'\''))
            {
                const QChar quote = s[i];
                const int nValue = ++i;
                while (i < nClose && s[i] != quote)
                {
                    ++i;
                }
                strValue = s.mid(nValue, i - nValue);
                i = std::min(i + 1, nClose);
            }
            else
            {
                const int nValue = i;
                while (i < nClose && !IsSpace(s[i]))
                {
                    ++i;
                }
                strValue = s.mid(nValue, i - nValue);
            }
        }
        if (!strName.isEmpty())
        {
            tag.aAttributes.emplace_back(strName, strValue);
        }
    }
    nAfter = nClose + 1;
    return true;
}

// The character an entity at nAmp stands for; false (the '&' stays text) for an unknown one.
bool ReadEntity(const QString& s, int nAmp, QString& out, int& nAfter)
{
    const int nSemi = int(s.indexOf(u';', nAmp + 1));
    if (nSemi < 0 || nSemi - nAmp > kMaxEntityLength)
    {
        return false;
    }
    const QString name = s.mid(nAmp + 1, nSemi - nAmp - 1);
    static const struct
    {
        const char* pName;
        char16_t c;
    } kNamed[] = {{"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xA0}};
    for (const auto& e : kNamed)
    {
        if (name.compare(QLatin1String(e.pName), Qt::CaseInsensitive) == 0)
        {
            out = QChar(e.c);
            nAfter = nSemi + 1;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != u'#')
    {
        return false;
    }
    bool bOk = false;
    const bool bHex = name[1] == u'x' || name[1] == u'X';
    const uint nCode = bHex ? name.mid(2).toUInt(&bOk, 16) : name.mid(1).toUInt(&bOk, 10);
    if (!bOk || nCode == 0 || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
    {
        return false;
    }
    const char32_t c = char32_t(nCode);
    out = QString::fromUcs4(&c, 1);
    nAfter = nSemi + 1;
    return true;
}

// "#RRGGBB" (or "0xRRGGBB") as the style's colour, its alpha kept.
void ApplyColor(const QString& str, SHtmlStyle& style)
{
    QString digits = str.trimmed();
    if (digits.startsWith(u'#'))
    {
        digits = digits.mid(1);
    }
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    {
        digits = digits.mid(2);
    }
    bool bOk = false;
    const uint nRgb = digits.toUInt(&bOk, 16);
    if (!bOk || digits.size() > 6)
    {
        return;
    }
    const uint32_t r = (nRgb >> 16) & 0xFF, g = (nRgb >> 8) & 0xFF, b = nRgb & 0xFF;
    style.nColor = (style.nColor & 0xFF000000u) | r | (g << 8) | (b << 16);
}

// A point size, or a step up or down from the current size with a sign.
void ApplySize(const QString& str, SHtmlStyle& style)
{
    const QString s = str.trimmed();
    bool bOk = false;
    const int n = s.toInt(&bOk);
    if (!bOk)
    {
        return;
    }
    const bool bRelative = s.startsWith(u'+') || s.startsWith(u'-');
    const int32_t nPoints = bRelative ? style.nHeight / kTwipsPerPoint + n : n;
    style.nHeight = std::clamp(nPoints, 0, kMaxPointSize) * kTwipsPerPoint;
}

// A TEXTFORMAT measure in points as twips, or the current value when it is not a number.
int32_t PointsOr(const STag& tag, const char* pName, int32_t nCurrent)
{
    bool bOk = false;
    const int n = tag.Attribute(pName).trimmed().toInt(&bOk);
    return bOk ? std::clamp(n, -kMaxPointSize, kMaxPointSize) * kTwipsPerPoint : nCurrent;
}

uint8_t AlignOf(const QString& str, uint8_t nCurrent)
{
    const QString s = str.trimmed().toLower();
    static const struct
    {
        const char* pName;
        uint8_t nAlign;
    } kAligns[] = {{"left", 0}, {"right", 1}, {"center", 2}, {"justify", 3}};
    for (const auto& a : kAligns)
    {
        if (s == QLatin1String(a.pName))
        {
            return a.nAlign;
        }
    }
    return nCurrent;
}

class CHtmlReader
{
public:
    CHtmlReader(const SHtmlStyle& base, bool bMultiline)
        : m_bMultiline(bMultiline)
    {
        m_aStack.push_back({QString(), base});
    }

    SHtmlText Read(const QString& s)
    {
        int i = 0;
        while (i < s.size())
        {
            STag tag;
            int nAfter = i + 1;
            QString strEntity;
            if (s[i] == u'<' && ReadTag(s, i, tag, nAfter))
            {
                OnTag(tag);
            }
            else if (s[i] == u'&' && ReadEntity(s, i, strEntity, nAfter))
            {
                Append(strEntity);
            }
            else
            {
                Append(QString(s[i]));
            }
            i = nAfter;
        }
        return std::move(m_out);
    }

private:
    const SHtmlStyle& Current() const { return m_aStack.back().second; }

    void Append(const QString& str)
    {
        if (m_bBreakPending)
        {
            m_bBreakPending = false;
            AppendRaw(QString(kParagraphEnd), m_breakStyle);
        }
        AppendRaw(str, Current());
    }

    void AppendRaw(const QString& str, const SHtmlStyle& style)
    {
        const uint16_t nIndex = StyleIndex(style);
        m_out.strText += str;
        m_out.aCharStyles.insert(m_out.aCharStyles.end(), size_t(str.size()), nIndex);
    }

    uint16_t StyleIndex(const SHtmlStyle& style)
    {
        auto it = std::find(m_out.aStyles.begin(), m_out.aStyles.end(), style);
        if (it != m_out.aStyles.end())
        {
            return uint16_t(it - m_out.aStyles.begin());
        }
        if (m_out.aStyles.size() > std::numeric_limits<uint16_t>::max())
        {
            return uint16_t(m_out.aStyles.size() - 1);
        }
        m_out.aStyles.push_back(style);
        return uint16_t(m_out.aStyles.size() - 1);
    }

    // A paragraph ends: its break is written before whatever text follows, so the last paragraph
    // ends without one.
    void EndParagraph()
    {
        if (m_bMultiline && !m_bBreakPending && !m_out.strText.isEmpty())
        {
            m_bBreakPending = true;
            m_breakStyle = Current();
        }
    }

    void OnTag(const STag& tag)
    {
        if (tag.strName == QLatin1String("br"))
        {
            if (m_bMultiline && !tag.bClosing)
            {
                Append(QString(kParagraphEnd));
            }
            return;
        }
        if (tag.bClosing)
        {
            Close(tag.strName);
            return;
        }
        SHtmlStyle style = Current();
        if (!Open(tag, style))
        {
            return;
        }
        m_aStack.push_back({tag.strName, style});
    }

    // The style the tag sets; false for a tag that sets none.
    bool Open(const STag& tag, SHtmlStyle& style)
    {
        const QString& name = tag.strName;
        if (name == QLatin1String("b"))
        {
            style.bBold = true;
        }
        else if (name == QLatin1String("i"))
        {
            style.bItalic = true;
        }
        else if (name == QLatin1String("u"))
        {
            style.bUnderline = true;
        }
        else if (name == QLatin1String("font"))
        {
            if (tag.Has("face") && !tag.Attribute("face").trimmed().isEmpty())
            {
                style.strFace = tag.Attribute("face").trimmed();
            }
            ApplySize(tag.Attribute("size"), style);
            ApplyColor(tag.Attribute("color"), style);
        }
        else if (name == QLatin1String("a"))
        {
            style.strUrl = tag.Attribute("href");
            style.strTarget = tag.Attribute("target");
        }
        else if (name == QLatin1String("p") || name == QLatin1String("li"))
        {
            EndParagraph();
            style.nAlign = AlignOf(tag.Attribute("align"), style.nAlign);
            style.bBullet = style.bBullet || name == QLatin1String("li");
        }
        else if (name == QLatin1String("textformat"))
        {
            style.nLeftMargin = PointsOr(tag, "leftmargin", style.nLeftMargin);
            style.nRightMargin = PointsOr(tag, "rightmargin", style.nRightMargin);
            style.nIndent = PointsOr(tag, "indent", style.nIndent);
            style.nBlockIndent = PointsOr(tag, "blockindent", style.nBlockIndent);
        }
        else
        {
            return false;
        }
        return true;
    }

    // Closes the innermost open tag of the name and every tag opened inside it.
    void Close(const QString& name)
    {
        for (size_t i = m_aStack.size(); i-- > 1;)
        {
            if (m_aStack[i].first == name)
            {
                if (name == QLatin1String("p") || name == QLatin1String("li"))
                {
                    EndParagraph();
                }
                m_aStack.resize(i);
                return;
            }
        }
    }

    bool m_bMultiline = false;
    std::vector<std::pair<QString, SHtmlStyle>> m_aStack;
    bool m_bBreakPending = false;
    SHtmlStyle m_breakStyle;
    SHtmlText m_out;
};
} // namespace

SHtmlText ParseHtmlText(const QString& strHtml, const SHtmlStyle& base, bool bMultiline)
{
    SHtmlText out = CHtmlReader(base, bMultiline).Read(strHtml);
    if (out.aStyles.empty())
    {
        out.aStyles.push_back(base);
    }
    return out;
}
