#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// One browser "Test in Browser" can open a page in.
struct BrowserInfo
{
    QString strName;    // a known browser's own name, another's from its desktop entry, a custom one's file
    QString strCommand; // the command line that opens a file, "%1" where the file goes
    QString strIcon;    // the desktop entry's icon; empty for a custom browser
    bool bSystemDefault = false; // the desktop opens web pages with it
    bool bCustom = false;        // made from the "CustomBrowser" setting
    bool bSelected = false;      // its name is the "DefaultBrowser" setting
};

// Where the browser list looks: the desktop's application folders (each holding ".desktop" entries, the
// first folder winning for an entry found twice), its "mimeapps.list" files (the first that names a
// handler for web pages says which browser is the system's), and the folders of the search path for
// browsers installed without an entry.
struct SBrowserSources
{
    QStringList aApplicationFolders;
    QStringList aMimeAppsFiles;
    QStringList aSearchPath;
    // The folders of this desktop session, as the XDG base directories and PATH name them.
    static SBrowserSources FromEnvironment();
};

// The browsers found, built on first use and kept for the run: the system's default first, then the known
// browsers (Firefox, Opera, Google Chrome, Chromium) in that order, then the other registered handlers of
// web pages, then a custom browser. Settings (section "Settings"): "UseSysDefBrowser", "DefaultBrowser"
// (the chosen browser's name), "CustomBrowser" (a program's path), "ShowDlgOnTestInBrowser".
std::vector<BrowserInfo>& GetBrowserList();
const BrowserInfo* GetSystemDefaultBrowser();
// The chosen browser when the system's default is not to be used and the chosen name is one of the list;
// otherwise the system default (possibly none).
const BrowserInfo* GetActiveBrowser();
void SelectBrowser(const QString& strName);
// Records a program as the custom browser (an empty path: none, and the system default is used again).
// A program that is the command of a browser of the list selects that browser instead.
void SetCustomBrowser(const QString& strPath);
// Builds the list from other sources when it is next used (tests; null sources: the session's own).
void ResetBrowserList(const SBrowserSources* pSources = nullptr);
