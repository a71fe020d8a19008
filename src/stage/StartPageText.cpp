#include "stage/StartPageText.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/StringTable.h"
#include "stage/StringIds.h"

namespace startpage
{
namespace
{
const QString kLoadResource = QStringLiteral("[LOAD_RESOURCE]/");
const QString kExeFileName = QStringLiteral("[EXE_FILE_NAME]");
const QString kCurrentDir = QStringLiteral("[CURRENT_DIR]");
const QString kRegistryString = QStringLiteral("[REGISTRY_STRING]");
constexpr int kRecentSlots = 8;

void ExpandLoadResources(QString& strHtml, const QString& strCurrentDir)
{
    // Each placeholder in turn, the search starting again at the beginning: a replacement never holds
    // the marker, so the loop ends.
    for (qsizetype nAt = strHtml.indexOf(kLoadResource); nAt >= 0; nAt = strHtml.indexOf(kLoadResource))
    {
        const qsizetype nName = nAt + kLoadResource.size();
        qsizetype nEnd = strHtml.indexOf(u'"', nName);
        if (nEnd < 0)
        {
            nEnd = strHtml.size();
        }
        const QString strName = strHtml.mid(nName, nEnd - nName);
        const bool bBeside = !strName.isEmpty() && QFileInfo::exists(QDir(strCurrentDir).filePath(strName));
        strHtml.replace(nAt, kLoadResource.size(),
                        bBeside ? strCurrentDir + u'/' : QStringLiteral("res://") + kExeFileName + u'/');
    }
}

// "[" text "]" at nFrom; false when the brackets are not there.
bool ReadBracketed(const QString& strHtml, qsizetype nFrom, QString& strText, qsizetype& nAfter)
{
    if (nFrom >= strHtml.size() || strHtml[nFrom] != u'[')
    {
        return false;
    }
    const qsizetype nClose = strHtml.indexOf(u']', nFrom + 1);
    if (nClose < 0)
    {
        return false;
    }
    strText = strHtml.mid(nFrom + 1, nClose - nFrom - 1);
    nAfter = nClose + 1;
    return true;
}

void ExpandSettings(QString& strHtml, const SPageEnvironment& env)
{
    qsizetype nFrom = 0;
    for (qsizetype nAt = strHtml.indexOf(kRegistryString, nFrom); nAt >= 0;
         nAt = strHtml.indexOf(kRegistryString, nFrom))
    {
        QString strSection, strValue;
        qsizetype nAfterSection = 0, nEnd = 0;
        if (!ReadBracketed(strHtml, nAt + kRegistryString.size(), strSection, nAfterSection) ||
            !ReadBracketed(strHtml, nAfterSection, strValue, nEnd))
        {
            return;
        }
        QString strText;
        if (!env.fnSetting || !env.fnSetting(strSection, strValue, strText))
        {
            strText.clear();
        }
        strHtml.replace(nAt, nEnd - nAt, strText);
        nFrom = nAt + strText.size();
    }
}

QString Doubled(QString str)
{
    return str.replace(u'\\', QStringLiteral("\\\\"));
}

void ExpandList(QString& strHtml, const char* pszPlaceholder, const QStringList& aEntries)
{
    for (int n = 1; n <= kRecentSlots; ++n)
    {
        const QString strMarker = QStringLiteral("[%1 #%2]").arg(QLatin1String(pszPlaceholder)).arg(n);
        strHtml.replace(strMarker, n <= aEntries.size() ? Doubled(aEntries[n - 1]) : QString());
    }
}

// Removes the markers of a block and keeps its text (bKeep), or removes the whole block.
void ExpandBlocks(QString& strHtml, const QString& strMarker, bool bKeep)
{
    const QString strEnd = QStringLiteral("#endif");
    for (qsizetype nAt = strHtml.indexOf(strMarker); nAt >= 0; nAt = strHtml.indexOf(strMarker, nAt))
    {
        const qsizetype nEnd = strHtml.indexOf(strEnd, nAt + strMarker.size());
        if (nEnd < 0)
        {
            return;
        }
        if (bKeep)
        {
            strHtml.remove(nEnd, strEnd.size());
            strHtml.remove(nAt, strMarker.size());
        }
        else
        {
            strHtml.remove(nAt, nEnd + strEnd.size() - nAt);
        }
    }
}

QString Link(const char* pszWord, unsigned nText)
{
    return QStringLiteral("<p><a href=\"app:%1\">%2</a></p>\n")
        .arg(QLatin1String(pszWord), LoadResString(nText).toHtmlEscaped());
}

QString RecentLinks(const char* pszWord, const char* pszName, const char* pszPath)
{
    QString str;
    for (int n = 1; n <= kRecentSlots; ++n)
    {
        str +=
            QStringLiteral("<p class=\"recent\"><a href=\"app:%1%2\" title=\"[%3 #%2]\">[%4 #%2]</a></p>\n")
                .arg(QLatin1String(pszWord))
                .arg(n)
                .arg(QLatin1String(pszPath), QLatin1String(pszName));
    }
    return str;
}
} // namespace

int CommandOfLink(const QString& strLink)
{
    struct SLink
    {
        const char* pszWord;
        int nCommand;
    };
    static constexpr SLink kLinks[] = {
        {"open", 57601},          {"openproject", 33458},       {"new", 57600},        {"newmovie", 33095},
        {"newproject", 33456},    {"newmovieorproject", 33457}, {"helpupdate", 33176}, {"helpfinder", 57667},
        {"helptutorials", 33175}, {"dontshowagain", 33036},
    };
    // Numbered words: recent movies and projects 1 to 8, samples 1 to 4.
    struct SNumbered
    {
        const char* pszWord;
        int nFirst;
        int nCount;
    };
    static constexpr SNumbered kNumbered[] = {
        {"recentmovie", 57616, 8}, {"recentproject", 33461, 8}, {"samples", 37900, 4}};
    const QString strScheme = QStringLiteral("app:");
    if (!strLink.startsWith(strScheme, Qt::CaseInsensitive))
    {
        return 0;
    }
    const QString strWord = strLink.mid(strScheme.size()).toLower();
    for (const SLink& link : kLinks)
    {
        if (strWord == QLatin1String(link.pszWord))
        {
            return link.nCommand;
        }
    }
    for (const SNumbered& n : kNumbered)
    {
        const QLatin1String word(n.pszWord);
        bool bNumber = false;
        const int nIndex = strWord.startsWith(word) ? strWord.mid(word.size()).toInt(&bNumber) : 0;
        if (bNumber && nIndex >= 1 && nIndex <= n.nCount)
        {
            return n.nFirst + nIndex - 1;
        }
    }
    return 0;
}

QString ExpandEnvironment(QString strHtml, const SPageEnvironment& env)
{
    ExpandLoadResources(strHtml, env.strCurrentDir);
    strHtml.replace(kExeFileName, env.strProgramName + QStringLiteral(".exe"));
    strHtml.replace(kCurrentDir, env.strCurrentDir);
    ExpandSettings(strHtml, env);
    return strHtml;
}

QString ExpandRecentFiles(QString strHtml, const QStringList& aMovieNames, const QStringList& aMoviePaths,
                          const QStringList& aProjectNames, const QStringList& aProjectPaths)
{
    ExpandList(strHtml, "RECENT_MOVIE", aMovieNames);
    ExpandList(strHtml, "RECENT_MOVIE_FULL_PATH", aMoviePaths);
    ExpandList(strHtml, "RECENT_PROJECT", aProjectNames);
    ExpandList(strHtml, "RECENT_PROJECT_FULL_PATH", aProjectPaths);
    ExpandBlocks(strHtml, QStringLiteral("#ifdef ZANTH3"), true);
    ExpandBlocks(strHtml, QStringLiteral("#ifndef ZANTH3"), false);
    return strHtml;
}

QString BuiltInPage()
{
    QString str = QStringLiteral("<html><head><style>\n"
                                 "body { margin: 18px; }\n"
                                 "h3 { margin-top: 14px; margin-bottom: 4px; }\n"
                                 "p { margin: 3px 0px; }\n"
                                 "p.recent { margin-left: 10px; }\n"
                                 "a { text-decoration: none; }\n"
                                 "</style></head><body>\n");
    str += QStringLiteral("<h2>%1</h2>\n").arg(LoadResString(IDS_STARTPAGE_WELCOME).toHtmlEscaped());
    str += QStringLiteral("<table width=\"100%\" cellspacing=\"12\"><tr><td valign=\"top\" width=\"45%\">\n");
    str += QStringLiteral("<h3>%1</h3>\n").arg(LoadResString(IDS_STARTPAGE_START).toHtmlEscaped());
    str += Link("newmovieorproject", IDS_STARTPAGE_NEW_MOVIE_OR_PROJECT);
    str += Link("new", IDS_STARTPAGE_NEW_EMPTY);
    str += Link("newmovie", IDS_STARTPAGE_NEW_MOVIE);
    str += Link("newproject", IDS_STARTPAGE_NEW_PROJECT);
    str += Link("open", IDS_STARTPAGE_OPEN);
    str += Link("openproject", IDS_STARTPAGE_OPEN_PROJECT);
    str += QStringLiteral("<h3>%1</h3>\n").arg(LoadResString(IDS_STARTPAGE_HELP).toHtmlEscaped());
    str += Link("helpfinder", IDS_STARTPAGE_HELP_TOPICS);
    str += Link("helptutorials", IDS_STARTPAGE_TUTORIALS);
    str += Link("samples1", IDS_STARTPAGE_SAMPLES);
    str += Link("helpupdate", IDS_STARTPAGE_UPDATE);
    str += QStringLiteral("</td><td valign=\"top\">\n");
    str += QStringLiteral("<h3>%1</h3>\n").arg(LoadResString(IDS_STARTPAGE_RECENT_MOVIES).toHtmlEscaped());
    str += RecentLinks("recentmovie", "RECENT_MOVIE", "RECENT_MOVIE_FULL_PATH");
    str += QStringLiteral("<h3>%1</h3>\n").arg(LoadResString(IDS_STARTPAGE_RECENT_PROJECTS).toHtmlEscaped());
    str += RecentLinks("recentproject", "RECENT_PROJECT", "RECENT_PROJECT_FULL_PATH");
    str += QStringLiteral("</td></tr></table>\n");
    str += Link("dontshowagain", IDS_STARTPAGE_DONT_SHOW);
    str += QStringLiteral("</body></html>\n");
    return str;
}
} // namespace startpage
