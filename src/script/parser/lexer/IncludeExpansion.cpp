// Include expansion of CScriptSource: every "include" (word or #include directive) and the file name
// after it are replaced, in the expanded text only, by the text of the file, itself expanded.
#include <algorithm>
#include <list>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ScriptLexer.h"
#include "ScriptSource.h"
#include "foundation/TextUtil.h"

QStringList GetScriptIncludeFolders();

namespace
{
constexpr qint64 kMaxIncludeBytes = 4 * 1024 * 1024;

bool IsIncludeLexeme(const Lexeme& lexeme)
{
    return lexeme.IsDirective("include") || lexeme.IsWord("include");
}

// What a file looked like when an include looked for it: an expansion stays good while every file it
// looked at looks the same.
struct CIncludeFileStamp
{
    QString strPath;
    bool bFile = false;
    qint64 nSize = -1;
    QDateTime modified;

    static CIncludeFileStamp Of(const QString& strPath)
    {
        const QFileInfo info(strPath);
        CIncludeFileStamp stamp;
        stamp.strPath = strPath;
        stamp.bFile = info.isFile();
        if (stamp.bFile)
        {
            stamp.nSize = info.size();
            stamp.modified = info.lastModified();
        }
        return stamp;
    }
    bool IsCurrent() const
    {
        const CIncludeFileStamp now = Of(strPath);
        return now.bFile == bFile && now.nSize == nSize && now.modified == modified;
    }
};

// While a kept expansion is made: the movie's folder searched first, and where the files looked at
// are noted.
QString g_strMovieFolder;
std::vector<CIncludeFileStamp>* g_pLookedAt = nullptr;
int g_nFilesRead = 0;

QStringList IncludeFolders()
{
    QStringList aFolders = GetScriptIncludeFolders();
    if (!g_strMovieFolder.isEmpty())
    {
        aFolders.prepend(g_strMovieFolder);
    }
    return aFolders;
}

// A name that begins with a slash or a backslash, or names a drive, is opened as it stands; any other
// name is tried in each include folder in turn. A file that does not open is replaced by nothing.
QString ReadIncludeFile(const QString& strName)
{
    QStringList aCandidates;
    if (strName.startsWith(u'/') || strName.startsWith(u'\\') || strName.contains(u':'))
    {
        aCandidates << strName;
    }
    else if (!strName.isEmpty())
    {
        for (const QString& strFolder : IncludeFolders())
        {
            if (!strFolder.isEmpty())
            {
                aCandidates << QDir(strFolder).filePath(strName);
            }
        }
    }
    for (const QString& strPath : aCandidates)
    {
        // Only ordinary files of a sensible size: a script naming a device (/dev/zero) or a huge file
        // must not read without end.
        const QFileInfo info(strPath);
        if (g_pLookedAt != nullptr)
        {
            g_pLookedAt->push_back(CIncludeFileStamp::Of(strPath));
        }
        if (!info.isFile() || info.size() > kMaxIncludeBytes)
        {
            continue;
        }
        QFile file(strPath);
        if (file.open(QIODevice::ReadOnly))
        {
            ++g_nFilesRead;
            // Include files are plain text in the system's own encoding, or UTF-8 or UTF-16 after a
            // byte-order mark, as editors save them; the mark is not script text.
            return DecodeByteOrderMarked(file.read(kMaxIncludeBytes));
        }
    }
    return QString();
}

struct CIncludeSpan
{
    int nStart = 0; // end of the lexeme before the include
    int nEnd = 0;   // end of the file name's lexeme
    QString strName;
};
} // namespace

// Replaces spans of the expanded text and keeps the position table pointing each stretch of the new
// text back to where it came from. Entries need not begin at line starts: the text after an include
// continues on the include's line, so it gets an entry of its own at the point where it resumes.
class CIncludeExpander
{
public:
    explicit CIncludeExpander(CScriptSource& source)
        : m_source(source)
    {
    }

    std::vector<CIncludeSpan> FindSpans() const
    {
        std::vector<CIncludeSpan> aSpans;
        CScriptLexer lexer(&m_source);
        lexer.useText = false;
        lexer.Restart();
        int nReplaceFrom = 0;
        while (lexer.Current().kind != LexEnd)
        {
            if (!IsIncludeLexeme(lexer.Current()))
            {
                lexer.Next();
                nReplaceFrom = lexer.PreviousEnd().expandedPos;
                continue;
            }
            lexer.Next();
            CIncludeSpan span;
            span.nStart = nReplaceFrom;
            span.strName = lexer.Current().kind == LexString ? lexer.Current().GetText() : QString();
            lexer.Next();
            span.nEnd = lexer.PreviousEnd().expandedPos;
            aSpans.push_back(span);
            nReplaceFrom = span.nEnd;
        }
        return aSpans;
    }

    // nStart and nEnd are offsets of the expanded text as it is now.
    void Replace(int nStart, int nEnd, const CScriptSource& included)
    {
        std::vector<CScriptPositionInfo>& table = m_source.positions;
        const int nInserted = included.expandedLength;
        const int nDelta = nInserted - (nEnd - nStart);
        const CScriptPositionInfo atStart = Covering(nStart);
        CScriptPositionInfo resume = Covering(nEnd);
        const int nResumeShift = nEnd - resume.expandedPos;
        if (!resume.exact)
        {
            resume.textPos += nResumeShift;
            resume.originPos += nResumeShift;
        }
        resume.expandedPos = nStart + nInserted;

        std::vector<CScriptPositionInfo> aNew;
        for (const CScriptPositionInfo& e : table)
        {
            if (e.expandedPos < nStart)
            {
                aNew.push_back(e);
            }
        }
        const int nIncludeTextPos =
            atStart.exact ? atStart.textPos : atStart.textPos + (nStart - atStart.expandedPos);
        for (size_t i = 0; nInserted > 0 && i + 1 < included.positions.size(); ++i)
        {
            CScriptPositionInfo e = included.positions[i];
            e.textLine = atStart.textLine;
            e.textPos = nIncludeTextPos;
            e.exact = true; // included text maps to where the include stood
            e.expandedFile = atStart.expandedFile;
            e.expandedPos += nStart;
            aNew.push_back(e);
        }
        aNew.push_back(resume);
        for (const CScriptPositionInfo& e : table)
        {
            if (e.expandedPos > nEnd)
            {
                CScriptPositionInfo shifted = e;
                shifted.expandedPos += nDelta;
                aNew.push_back(shifted);
            }
        }
        table.swap(aNew);
        m_source.expandedText.replace(nStart, nEnd - nStart, included.expandedText);
        m_source.expandedLength = int(m_source.expandedText.size());
    }

    // Expanded line numbers follow from the final text.
    void RenumberExpandedLines()
    {
        int nLine = 1;
        int nScanned = 0;
        const QString& strText = m_source.expandedText;
        for (CScriptPositionInfo& e : m_source.positions)
        {
            const int nTo = std::min(e.expandedPos, int(strText.size()));
            for (; nScanned < nTo; ++nScanned)
            {
                if (strText[nScanned] == u'\n')
                {
                    ++nLine;
                }
            }
            e.expandedLine = nLine;
        }
    }

private:
    // The entry whose stretch holds the offset (the last one that starts at or before it).
    CScriptPositionInfo Covering(int nOffset) const
    {
        CScriptPositionInfo found = m_source.positions.front();
        for (const CScriptPositionInfo& e : m_source.positions)
        {
            if (e.expandedPos > nOffset)
            {
                break;
            }
            found = e;
        }
        return found;
    }

    CScriptSource& m_source;
};

void CScriptSource::Prepare(const QString& strSourceName, QStringList& aIncluded)
{
    if (!needsPrepare)
    {
        return;
    }
    needsPrepare = false;
    BuildPositionTable(strSourceName);
    if (!expandIncludes)
    {
        return;
    }
    // Most scripts include nothing; only a text that holds the word at all needs the lexer's pass. An
    // include is the exact word "include" or a directive (after a '#', in any case): without a '#' in
    // the text an exact search does, which the library makes in a fraction of the time of a search
    // without regard to case (that took a 100,000-line script 14 million instructions).
    const QStringView text(expandedText);
    const QLatin1String word("include");
    if (!(text.contains(u'#') ? text.contains(word, Qt::CaseInsensitive) : text.contains(word)))
    {
        return;
    }
    CIncludeExpander expander(*this);
    const std::vector<CIncludeSpan> aSpans = expander.FindSpans();
    int nShift = 0;
    for (const CIncludeSpan& span : aSpans)
    {
        CScriptSource included;
        if (!span.strName.isEmpty() && !aIncluded.contains(span.strName))
        {
            aIncluded.append(span.strName);
            included.SetText(ReadIncludeFile(span.strName));
        }
        else if (!aIncluded.contains(span.strName))
        {
            aIncluded.append(span.strName);
        }
        included.needsPrepare = true;
        included.Prepare(span.strName, aIncluded);
        const int nLengthBefore = expandedLength;
        expander.Replace(span.nStart + nShift, span.nEnd + nShift, included);
        nShift += expandedLength - nLengthBefore;
    }
    if (!aSpans.empty())
    {
        expander.RenumberExpandedLines();
    }
}

int GetIncludeFileReadCount()
{
    return g_nFilesRead;
}

namespace
{
struct CKeptExpansion
{
    QString strText;
    QString strSourceName;
    QStringList aFolders;
    std::vector<CIncludeFileStamp> aLookedAt;
    CScriptSource source;

    bool IsFor(const QString& strOtherText, const QString& strOtherName,
               const QStringList& aOtherFolders) const
    {
        return strSourceName == strOtherName && strText == strOtherText && aFolders == aOtherFolders &&
               std::all_of(aLookedAt.begin(), aLookedAt.end(),
                           [](const CIncludeFileStamp& stamp) { return stamp.IsCurrent(); });
    }
};

// The scripts of a few objects at a time: the timeline and a compile go from one to the next.
constexpr size_t kKeptExpansions = 8;
std::list<CKeptExpansion>& KeptExpansions()
{
    static std::list<CKeptExpansion> kept;
    return kept;
}

bool MayInclude(const QString& strText)
{
    return strText.contains(QLatin1String("include"), Qt::CaseInsensitive);
}
} // namespace

CScriptSource GetPreparedScriptSource(const QString& strText, const QString& strSourceName,
                                      const QString& strMovieFolder)
{
    CScriptSource source(strText);
    if (!MayInclude(strText))
    {
        // Nothing to expand: the position table alone is quick to build.
        source.Prepare(strSourceName);
        return source;
    }
    QStringList aFolders = GetScriptIncludeFolders();
    aFolders.prepend(strMovieFolder);
    std::list<CKeptExpansion>& kept = KeptExpansions();
    for (auto it = kept.begin(); it != kept.end(); ++it)
    {
        if (it->IsFor(strText, strSourceName, aFolders))
        {
            kept.splice(kept.begin(), kept, it);
            return kept.front().source;
        }
    }
    CKeptExpansion expansion;
    expansion.strText = strText;
    expansion.strSourceName = strSourceName;
    expansion.aFolders = aFolders;
    const QString strPreviousFolder = g_strMovieFolder;
    std::vector<CIncludeFileStamp>* pPreviousLookedAt = g_pLookedAt;
    g_strMovieFolder = strMovieFolder;
    g_pLookedAt = &expansion.aLookedAt;
    source.Prepare(strSourceName);
    g_strMovieFolder = strPreviousFolder;
    g_pLookedAt = pPreviousLookedAt;
    expansion.source = source;
    kept.push_front(std::move(expansion));
    if (kept.size() > kKeptExpansions)
    {
        kept.pop_back();
    }
    return source;
}
