#include "ScriptSource.h"

#include <algorithm>

#include <QDir>
#include <QStandardPaths>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"

// ---- Source names ----

namespace
{
QStringList& SourceNames()
{
    static QStringList names;
    return names;
}
} // namespace

int InternScriptSourceName(const QString& strName)
{
    if (strName.isEmpty())
    {
        return 0;
    }
    QStringList& names = SourceNames();
    const qsizetype i = names.indexOf(strName);
    if (i >= 0)
    {
        return int(i) + 1;
    }
    names.append(strName);
    return int(names.size());
}

QString GetScriptSourceName(int nIndex)
{
    const QStringList& names = SourceNames();
    if (nIndex <= 0 || nIndex > names.size())
    {
        return QString();
    }
    return names[nIndex - 1];
}

// ---- Include folders ----

namespace
{
class CDefaultIncludeFolders : public IScriptIncludeFolders
{
public:
    QStringList GetIncludeFolders() const override { return {GetIncludesFolder()}; }
};

CDefaultIncludeFolders g_defaultIncludeFolders;
IScriptIncludeFolders* g_pIncludeFolders = &g_defaultIncludeFolders;
} // namespace

IScriptIncludeFolders* SetScriptIncludeFolders(IScriptIncludeFolders* pFolders)
{
    IScriptIncludeFolders* pPrevious = g_pIncludeFolders;
    g_pIncludeFolders = pFolders != nullptr ? pFolders : &g_defaultIncludeFolders;
    return pPrevious;
}

QStringList GetScriptIncludeFolders()
{
    return g_pIncludeFolders->GetIncludeFolders();
}

QString GetIncludesFolder()
{
    const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString strDefault = QDir(strDocuments).filePath(LoadResString(IDS_SCRIPT_WORD_INCLUDES));
    if (Profile::GetInt(QStringLiteral("Options"), QStringLiteral("IncludesMode"), 0) == 1)
    {
        return Profile::GetString(QStringLiteral("Options"), QStringLiteral("IncludesFolder"), strDefault);
    }
    return strDefault;
}

// ---- CScriptSource ----

CScriptSource::CScriptSource(const QString& strText)
    : text(strText)
    , textLength(int(strText.size()))
    , expandedText(strText)
    , expandedLength(int(strText.size()))
{
}

void CScriptSource::SetText(const QString& strText)
{
    if (strText == text)
    {
        return;
    }
    text = strText;
    textLength = int(text.size());
    expandedText = strText;
    expandedLength = textLength;
    MarkChanged(true);
}

void CScriptSource::MarkChanged(bool bChanged)
{
    needsPrepare = bChanged;
    if (bChanged)
    {
        expandedText = text;
        expandedLength = textLength;
        positions.clear();
    }
}

void CScriptSource::SetExpandedText(const QString& strText)
{
    if (strText != expandedText)
    {
        expandedText = strText;
        expandedLength = int(strText.size());
    }
}

void CScriptSource::Prepare(const QString& strSourceName)
{
    QStringList aIncluded;
    Prepare(strSourceName, aIncluded);
}

CScriptPositionInfo CScriptSource::GetPosition(int nIndex) const
{
    if (nIndex < 0 || nIndex >= int(positions.size()))
    {
        return CScriptPositionInfo();
    }
    return positions[size_t(nIndex)];
}

QStringView ViewBetween(const QString& strText, int nFrom, int nTo)
{
    const int nLength = int(strText.size());
    nFrom = std::clamp(nFrom, 0, nLength);
    nTo = std::clamp(nTo, 0, nLength);
    if (nFrom >= nTo || nFrom >= nLength)
    {
        return QStringView();
    }
    return QStringView(strText).mid(nFrom, nTo - nFrom);
}

QString CScriptSource::GetTextBetween(int nFrom, int nTo) const
{
    return ViewBetween(text, nFrom, nTo).toString();
}

QString CScriptSource::GetExpandedTextBetween(int nFrom, int nTo) const
{
    return ViewBetween(expandedText, nFrom, nTo).toString();
}

// One entry per line (lines counted by LF), all three triples alike, and a final entry at the end of
// the text carrying the last line's number: n line feeds give n + 2 entries.
void CScriptSource::BuildPositionTable(const QString& strSourceName)
{
    const int nName = InternScriptSourceName(strSourceName);
    positions.clear();
    // Line feeds are counted in a plain reduction (which the compiler vectorises) and found with the
    // library's vectorised search: walking a long script a character at a time cost a tenth of its
    // lexing.
    const char16_t* pText = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* pEnd = pText + textLength;
    size_t nLineFeeds = 0;
    for (const char16_t* p = pText; p != pEnd; ++p)
    {
        nLineFeeds += *p == u'\n' ? 1 : 0;
    }
    positions.reserve(nLineFeeds + 2);
    auto addEntry = [&](int nLine, int nStart)
    {
        CScriptPositionInfo e;
        e.originFile = e.textFile = e.expandedFile = nName;
        e.originLine = e.textLine = e.expandedLine = nLine;
        e.originPos = e.textPos = e.expandedPos = nStart;
        positions.push_back(e);
    };
    int nLine = 1;
    addEntry(nLine, 0);
    const QStringView view(text.constData(), textLength);
    for (qsizetype i = view.indexOf(u'\n'); i >= 0; i = view.indexOf(u'\n', i + 1))
    {
        addEntry(++nLine, int(i) + 1);
    }
    addEntry(nLine, textLength);
}
