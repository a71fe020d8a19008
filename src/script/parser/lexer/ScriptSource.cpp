#include "ScriptSource.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QDir>
#include <QStandardPaths>

#include "foundation/LastUsedFolders.h"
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
    // After the movie's own folder, a relative name is looked for beside the user's movies (the folder
    // last used for them), then in the includes folder.
    QStringList GetIncludeFolders() const override
    {
        return {GetLastUsedFolder(FILE_KIND_MOVIE, true), GetIncludesFolder()};
    }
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
    const char16_t* pText = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* pEnd = pText + textLength;
    auto addEntry = [&](int nLine, int nStart)
    {
        CScriptPositionInfo e;
        e.originFile = e.textFile = e.expandedFile = nName;
        e.originLine = e.textLine = e.expandedLine = nLine;
        e.originPos = e.textPos = e.expandedPos = nStart;
        positions.push_back(e);
    };
    // Line feeds are counted in a plain reduction (which the compiler vectorises) for the one
    // reservation, then found several characters at a time: walking a long script a character at a
    // time cost a tenth of its lexing, and the library's search, started again for every line of some
    // 35 characters, spent most of its time starting and stopping. A 32-bit count (a text's length is
    // an int): with a 64-bit one the vectorised loop spent most of its work widening each comparison's
    // lanes twice.
    uint32_t nLineFeeds = 0;
    for (const char16_t* p = pText; p != pEnd; ++p)
    {
        nLineFeeds += *p == u'\n' ? 1 : 0;
    }
    positions.reserve(size_t(nLineFeeds) + 2);
    int nLine = 1;
    addEntry(nLine, 0);
#ifdef __SSE2__
    // Eight characters at a time: one comparison gives a mask with two bits for each line feed among
    // them.
    const __m128i lineFeeds = _mm_set1_epi16(u'\n');
    constexpr qsizetype kPerBlock = sizeof(__m128i) / sizeof(char16_t);
    const char16_t* pBlocksEnd = pText + (textLength / kPerBlock) * kPerBlock;
    const char16_t* p = pText;
    for (; p != pBlocksEnd; p += kPerBlock)
    {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        for (unsigned nMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, lineFeeds))); nMask != 0;)
        {
            const int nBit = std::countr_zero(nMask);
            nMask &= ~(3u << nBit); // both bits of the lane
            addEntry(++nLine, int(p - pText) + nBit / 2 + 1);
        }
    }
#else
    // A 64-bit word holds four characters; the usual test for a zero lane, applied to the word with
    // every lane's line feed cancelled, tells exactly whether any of them is one (a borrow may mark a
    // lane above the zero one wrongly, never a word without one), and only such a word is looked at
    // one character at a time.
    constexpr uint64_t kLineFeeds = 0x000A000A000A000Aull;
    constexpr uint64_t kLowBits = 0x0001000100010001ull;
    constexpr uint64_t kHighBits = 0x8000800080008000ull;
    constexpr qsizetype kPerWord = sizeof(uint64_t) / sizeof(char16_t);
    const char16_t* p = pText;
    for (; pEnd - p >= kPerWord; p += kPerWord)
    {
        uint64_t nWord = 0;
        std::memcpy(&nWord, p, sizeof(nWord));
        nWord ^= kLineFeeds;
        if (((nWord - kLowBits) & ~nWord & kHighBits) == 0)
        {
            continue;
        }
        for (qsizetype i = 0; i < kPerWord; ++i)
        {
            if (p[i] == u'\n')
            {
                addEntry(++nLine, int(p - pText + i) + 1);
            }
        }
    }
#endif
    for (; p != pEnd; ++p)
    {
        if (*p == u'\n')
        {
            addEntry(++nLine, int(p - pText) + 1);
        }
    }
    addEntry(nLine, textLength);
}
