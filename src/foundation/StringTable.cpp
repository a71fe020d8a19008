#include "StringTable.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

std::vector<std::pair<std::string_view, std::string_view>> BzStringTableSources();

namespace
{
QString Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size())
        {
            char e = text[++i];
            switch (e)
            {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += e;
                break;
            }
            continue;
        }
        out += c;
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

const std::unordered_map<unsigned, QString>& Table()
{
    static const std::unordered_map<unsigned, QString> table = []
    {
        std::unordered_map<unsigned, QString> t;
        for (const auto& [name, data] : BzStringTableSources())
        {
            size_t pos = 0;
            while (pos < data.size())
            {
                size_t eol = data.find('\n', pos);
                if (eol == std::string_view::npos)
                {
                    eol = data.size();
                }
                std::string_view line = data.substr(pos, eol - pos);
                pos = eol + 1;
                if (!line.empty() && line.back() == '\r')
                {
                    line.remove_suffix(1);
                }
                if (line.empty() || line.front() == '#')
                {
                    continue;
                }
                size_t tab = line.find('\t');
                if (tab == std::string_view::npos)
                {
                    continue;
                }
                unsigned id = 0;
                bool ok = tab > 0;
                for (size_t i = 0; i < tab && ok; ++i)
                {
                    ok = line[i] >= '0' && line[i] <= '9';
                    id = id * 10 + unsigned(line[i] - '0');
                }
                if (ok)
                {
                    t[id] = Unescape(line.substr(tab + 1));
                }
            }
        }
        return t;
    }();
    return table;
}
} // namespace

QString LoadResString(unsigned nId)
{
    const auto& t = Table();
    auto it = t.find(nId);
    return it == t.end() ? QString() : it->second;
}

bool HasResString(unsigned nId)
{
    return Table().count(nId) != 0;
}

QString FormatMessageText(const QString& strFormat, const QStringList& args)
{
    QString out;
    out.reserve(strFormat.size() + 32);
    const qsizetype n = strFormat.size();
    for (qsizetype i = 0; i < n; ++i)
    {
        QChar c = strFormat[i];
        if (c != u'%' || i + 1 >= n)
        {
            out += c;
            continue;
        }
        QChar next = strFormat[i + 1];
        if (next == u'%')
        {
            out += u'%';
            ++i;
        }
        else if (next == u'n')
        {
            out += u'\n';
            ++i;
        }
        else if (next.isDigit() && next != u'0')
        {
            int index = next.digitValue();
            ++i;
            if (i + 1 < n && strFormat[i + 1].isDigit())
            {
                index = index * 10 + strFormat[i + 1].digitValue();
                ++i;
            }
            if (i + 1 < n && strFormat[i + 1] == u'!')
            {
                qsizetype close = strFormat.indexOf(u'!', i + 2);
                if (close > 0)
                {
                    i = close;
                }
            }
            if (index - 1 < args.size())
            {
                out += args[index - 1];
            }
        }
        else
        {
            out += c;
        }
    }
    return out;
}

QString FormatResString(unsigned nId, const QStringList& args)
{
    return FormatMessageText(LoadResString(nId), args);
}
