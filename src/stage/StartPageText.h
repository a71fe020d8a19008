#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// The text of the start page that covers an empty movie's view: an HTML page ("splash.htm" in the current
// folder, else the program's own) whose placeholders name files beside the program, settings and the
// recent movies and projects. The page is filled in two steps: its files and settings once per view,
// its recent lists each time it is shown.
namespace startpage
{
// What the placeholders of the first step are filled with.
struct SPageEnvironment
{
    QString strCurrentDir;  // with forward slashes, no trailing one
    QString strProgramName; // the program's file name, ".exe" added as the page expects
    // The text setting of a section and value; false when there is none.
    std::function<bool(const QString& strSection, const QString& strValue, QString& strText)> fnSetting;
};

// "[LOAD_RESOURCE]/name" becomes the current folder and "/" when the file exists there, else the
// program's own resource address; then "[EXE_FILE_NAME]", "[CURRENT_DIR]" and
// "[REGISTRY_STRING][section][value]" (removed when the setting is missing; one without its closing
// brackets ends the settings).
QString ExpandEnvironment(QString strHtml, const SPageEnvironment& env);

// The recent lists: "[RECENT_MOVIE #n]" and "[RECENT_PROJECT #n]" (n 1 to 8) take the display names,
// "[RECENT_MOVIE_FULL_PATH #n]" and "[RECENT_PROJECT_FULL_PATH #n]" the paths, every backslash doubled;
// numbers beyond a list are emptied. Then "#ifdef ZANTH3" blocks keep their text and "#ifndef ZANTH3"
// blocks lose it (a marker without its "#endif" ends that pass).
QString ExpandRecentFiles(QString strHtml, const QStringList& aMovieNames, const QStringList& aMoviePaths,
                          const QStringList& aProjectNames, const QStringList& aProjectPaths);

// The command an "app:" link of the page sends to the main window ("app:open" the Open command, ...);
// 0 for any other link.
int CommandOfLink(const QString& strLink);

// The program's own page, for when no "splash.htm" is beside it: the new, open, recent, samples and help
// links, the texts from the string table.
QString BuiltInPage();
} // namespace startpage
