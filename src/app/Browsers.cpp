#include "app/Browsers.h"

#include <algorithm>
#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include "app/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"

namespace
{
// A desktop entry or a mimeapps.list larger than this is not one.
constexpr qint64 kMaxEntryBytes = 256 * 1024;
const QString kWebPageType = QStringLiteral("text/html");
const QString kWebLinkType = QStringLiteral("x-scheme-handler/http");

struct SKnownBrowser
{
    unsigned nName;
    std::vector<const char*> aEntryIds;
    std::vector<const char*> aPrograms;
};

const std::vector<SKnownBrowser>& KnownBrowsers()
{
    static const std::vector<SKnownBrowser> s_aKnown = {
        {IDS_BROWSER_FIREFOX,
         {"firefox.desktop", "firefox-esr.desktop", "org.mozilla.firefox.desktop"},
         {"firefox", "firefox-esr"}},
        {IDS_BROWSER_OPERA, {"opera.desktop"}, {"opera"}},
        {IDS_BROWSER_CHROME, {"google-chrome.desktop"}, {"google-chrome", "google-chrome-stable"}},
        {IDS_BROWSER_CHROMIUM,
         {"chromium.desktop", "chromium-browser.desktop", "org.chromium.Chromium.desktop"},
         {"chromium", "chromium-browser"}},
    };
    return s_aKnown;
}

struct SDesktopEntry
{
    QString strName;
    QString strCommand;
    QString strIcon;
    QStringList aTypes;
};

struct SListState
{
    std::vector<BrowserInfo> aBrowsers;
    bool bBuilt = false;
    std::optional<SBrowserSources> sources;
};

SListState& State()
{
    static SListState s_state;
    return s_state;
}

// The lines of a small text file; none when it is missing or too large to be what it claims.
QStringList ReadLines(const QString& strPath)
{
    QFile file(strPath);
    if (file.size() > kMaxEntryBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The "Exec" line with the file's place as "%1": the desktop's file and address codes become "%1", the
// other codes go, "%%" stays a per cent sign.
QString CommandOfExec(const QString& strExec)
{
    QString strCommand;
    for (qsizetype i = 0; i < strExec.size(); ++i)
    {
        if (strExec[i] != u'%' || i + 1 >= strExec.size())
        {
            strCommand += strExec[i];
            continue;
        }
        const QChar code = strExec[++i];
        if (code == u'%')
        {
            strCommand += u'%';
        }
        else if (QStringLiteral("uUfF").contains(code))
        {
            strCommand += QLatin1String("%1");
        }
    }
    return strCommand.trimmed();
}

// The application of a desktop entry: its unlocalised name, command, icon and the types it opens; none
// for an entry that is hidden, not an application or runs nothing.
std::optional<SDesktopEntry> ReadDesktopEntry(const QString& strPath)
{
    SDesktopEntry entry;
    bool bInGroup = false;
    bool bApplication = false;
    bool bHidden = false;
    for (const QString& strRaw : ReadLines(strPath))
    {
        const QString strLine = strRaw.trimmed();
        if (strLine.startsWith(u'['))
        {
            bInGroup = strLine == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype nEq = strLine.indexOf(u'=');
        if (!bInGroup || nEq <= 0)
        {
            continue;
        }
        const QString strKey = strLine.left(nEq).trimmed();
        const QString strValue = strLine.mid(nEq + 1).trimmed();
        if (strKey == QLatin1String("Name"))
        {
            entry.strName = strValue;
        }
        else if (strKey == QLatin1String("Exec"))
        {
            entry.strCommand = CommandOfExec(strValue);
        }
        else if (strKey == QLatin1String("Icon"))
        {
            entry.strIcon = strValue;
        }
        else if (strKey == QLatin1String("MimeType"))
        {
            entry.aTypes = strValue.split(u';', Qt::SkipEmptyParts);
        }
        else if (strKey == QLatin1String("Type"))
        {
            bApplication = strValue == QLatin1String("Application");
        }
        else if (strKey == QLatin1String("Hidden"))
        {
            bHidden = strValue == QLatin1String("true");
        }
    }
    if (!bApplication || bHidden || entry.strCommand.isEmpty())
    {
        return std::nullopt;
    }
    return entry;
}

// Every application entry of the folders by its id (its file name), the first folder winning.
std::map<QString, SDesktopEntry> ReadEntries(const SBrowserSources& sources)
{
    std::map<QString, SDesktopEntry> entries;
    for (const QString& strFolder : sources.aApplicationFolders)
    {
        const QFileInfoList aFiles = QDir(strFolder).entryInfoList({QStringLiteral("*.desktop")},
                                                                   QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : aFiles)
        {
            if (entries.count(file.fileName()) == 0)
            {
                if (std::optional<SDesktopEntry> entry = ReadDesktopEntry(file.filePath()))
                {
                    entries.emplace(file.fileName(), *entry);
                }
            }
        }
    }
    return entries;
}

// The entry the desktop opens web pages with (web addresses when no page handler is set); empty when none.
QString SystemDefaultEntry(const SBrowserSources& sources, const std::map<QString, SDesktopEntry>& entries)
{
    for (const QString& strType : {kWebPageType, kWebLinkType})
    {
        for (const QString& strFile : sources.aMimeAppsFiles)
        {
            bool bInGroup = false;
            for (const QString& strRaw : ReadLines(strFile))
            {
                const QString strLine = strRaw.trimmed();
                if (strLine.startsWith(u'['))
                {
                    bInGroup = strLine == QLatin1String("[Default Applications]");
                    continue;
                }
                if (!bInGroup || !strLine.startsWith(strType + u'='))
                {
                    continue;
                }
                for (const QString& strId : strLine.mid(strType.size() + 1).split(u';', Qt::SkipEmptyParts))
                {
                    if (entries.count(strId.trimmed()) != 0)
                    {
                        return strId.trimmed();
                    }
                }
            }
        }
    }
    return {};
}

// A command line that runs the program at strPath, the file last.
QString QuotedCommand(const QString& strPath)
{
    QString strQuoted = strPath;
    strQuoted.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    strQuoted.replace(u'`', QLatin1String("\\`")).replace(u'$', QLatin1String("\\$"));
    return u'"' + strQuoted + QLatin1String("\" %1");
}

QString FindProgram(const std::vector<const char*>& aNames, const QStringList& aSearchPath)
{
    // No folders to search is no folders: the lookup would otherwise take the process's own PATH.
    if (aSearchPath.isEmpty())
    {
        return {};
    }
    for (const char* pszName : aNames)
    {
        const QString strFound = QStandardPaths::findExecutable(QLatin1String(pszName), aSearchPath);
        if (!strFound.isEmpty())
        {
            return strFound;
        }
    }
    return {};
}

BrowserInfo FromEntry(const QString& strName, const SDesktopEntry& entry, bool bSystemDefault)
{
    BrowserInfo info;
    info.strName = strName;
    info.strCommand = entry.strCommand;
    info.strIcon = entry.strIcon;
    info.bSystemDefault = bSystemDefault;
    return info;
}

void BuildBrowserList()
{
    SListState& state = State();
    const SBrowserSources sources = state.sources ? *state.sources : SBrowserSources::FromEnvironment();
    const std::map<QString, SDesktopEntry> entries = ReadEntries(sources);
    const QString strSystemId = SystemDefaultEntry(sources, entries);
    std::vector<BrowserInfo> aList;
    std::vector<QString> aUsedIds;
    for (const SKnownBrowser& known : KnownBrowsers())
    {
        const QString strName = LoadResString(known.nName);
        bool bFound = false;
        for (const char* pszId : known.aEntryIds)
        {
            const auto it = entries.find(QLatin1String(pszId));
            if (it != entries.end())
            {
                aList.push_back(FromEntry(strName, it->second, it->first == strSystemId));
                aUsedIds.push_back(it->first);
                bFound = true;
                break;
            }
        }
        // Installed without a desktop entry: the program itself.
        if (!bFound)
        {
            if (const QString strProgram = FindProgram(known.aPrograms, sources.aSearchPath);
                !strProgram.isEmpty())
            {
                BrowserInfo info;
                info.strName = strName;
                info.strCommand = QuotedCommand(strProgram);
                aList.push_back(info);
            }
        }
    }
    // The desktop's other handlers of web pages, and whatever it uses for them by default.
    for (const auto& [strId, entry] : entries)
    {
        const bool bSystem = strId == strSystemId;
        if (std::find(aUsedIds.begin(), aUsedIds.end(), strId) == aUsedIds.end() &&
            (bSystem || entry.aTypes.contains(kWebPageType)))
        {
            aList.push_back(FromEntry(entry.strName.isEmpty() ? strId : entry.strName, entry, bSystem));
        }
    }
    std::stable_partition(aList.begin(), aList.end(), [](const BrowserInfo& b) { return b.bSystemDefault; });
    const QString strChosen = GetStringOption(OPT_DEFAULT_BROWSER);
    for (BrowserInfo& info : aList)
    {
        info.bSelected = !strChosen.isEmpty() && info.strName == strChosen;
    }
    state.aBrowsers = std::move(aList);
    state.bBuilt = true;
    if (const QString strCustom = GetStringOption(OPT_CUSTOM_BROWSER); !strCustom.isEmpty())
    {
        SetCustomBrowser(strCustom);
    }
}
} // namespace

SBrowserSources SBrowserSources::FromEnvironment()
{
    SBrowserSources sources;
    const QString strHome = QDir::homePath();
    const QString strDataHome =
        qEnvironmentVariable("XDG_DATA_HOME", strHome + QStringLiteral("/.local/share"));
    const QString strConfigHome =
        qEnvironmentVariable("XDG_CONFIG_HOME", strHome + QStringLiteral("/.config"));
    const QStringList aDataDirs =
        qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
            .split(u':', Qt::SkipEmptyParts);
    const QStringList aConfigDirs =
        qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(u':', Qt::SkipEmptyParts);
    sources.aApplicationFolders.append(strDataHome + QStringLiteral("/applications"));
    sources.aMimeAppsFiles.append(strConfigHome + QStringLiteral("/mimeapps.list"));
    for (const QString& strDir : aConfigDirs)
    {
        sources.aMimeAppsFiles.append(strDir + QStringLiteral("/mimeapps.list"));
    }
    sources.aMimeAppsFiles.append(strDataHome + QStringLiteral("/applications/mimeapps.list"));
    for (const QString& strDir : aDataDirs)
    {
        sources.aApplicationFolders.append(strDir + QStringLiteral("/applications"));
        sources.aMimeAppsFiles.append(strDir + QStringLiteral("/applications/mimeapps.list"));
    }
    sources.aSearchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    return sources;
}

std::vector<BrowserInfo>& GetBrowserList()
{
    if (!State().bBuilt)
    {
        BuildBrowserList();
    }
    return State().aBrowsers;
}

const BrowserInfo* GetSystemDefaultBrowser()
{
    for (const BrowserInfo& info : GetBrowserList())
    {
        if (info.bSystemDefault)
        {
            return &info;
        }
    }
    return nullptr;
}

const BrowserInfo* GetActiveBrowser()
{
    const QString strChosen = GetStringOption(OPT_DEFAULT_BROWSER);
    if (GetOption(OPT_USE_SYSTEM_BROWSER) == 0 && !strChosen.isEmpty())
    {
        for (const BrowserInfo& info : GetBrowserList())
        {
            if (info.strName == strChosen)
            {
                return &info;
            }
        }
    }
    // A name that is none of the list (a browser since removed, a damaged setting): the system's.
    return GetSystemDefaultBrowser();
}

void SelectBrowser(const QString& strName)
{
    SetStringOption(OPT_DEFAULT_BROWSER, strName);
    for (BrowserInfo& info : GetBrowserList())
    {
        info.bSelected = info.strName == strName;
    }
}

void SetCustomBrowser(const QString& strPath)
{
    std::vector<BrowserInfo>& aList = GetBrowserList();
    SetStringOption(OPT_CUSTOM_BROWSER, strPath);
    if (strPath.isEmpty())
    {
        SetOption(OPT_USE_SYSTEM_BROWSER, 1);
        return;
    }
    std::erase_if(aList, [](const BrowserInfo& b) { return b.bCustom; });
    for (const BrowserInfo& info : aList)
    {
        // The program of a browser the list has already (its command starts with it, perhaps after a quote).
        if (info.strCommand.indexOf(strPath) == 0 || info.strCommand.indexOf(strPath) == 1)
        {
            SelectBrowser(info.strName);
            return;
        }
    }
    BrowserInfo custom;
    custom.strName = QFileInfo(strPath).completeBaseName();
    custom.strCommand = QuotedCommand(strPath);
    custom.bCustom = true;
    custom.bSelected = custom.strName == GetStringOption(OPT_DEFAULT_BROWSER);
    aList.push_back(custom);
}

void ResetBrowserList(const SBrowserSources* pSources)
{
    SListState& state = State();
    state.aBrowsers.clear();
    state.bBuilt = false;
    state.sources = pSources ? std::optional<SBrowserSources>(*pSources) : std::nullopt;
}
