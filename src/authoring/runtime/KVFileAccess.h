#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class CKVScope;

// Where the file functions of authoring scripts reach (readTextFile, writeTextFile, readVars,
// writeVars, makeThumbnail, the shell and player launchers, a movie's saveAs): a movie's scripts come
// with the movie, from wherever the movie came, so they reach only the folder of the movie they belong
// to, the program's data folders (components, templates, effects, the user's settings folder), the
// folders the user allowed besides, and the temporary folders the scripts made. Every path is taken
// with its symbolic links resolved, so a link beside the movie does not lead out of its folder.

// The program's data folders and the user's further ones, asked for when a script names a file; the
// program installs the list at start-up.
void SetKVScriptFolders(std::function<QStringList()> folders);
QStringList GetKVScriptFolders();
// A folder a script made (createTemporaryFolder): its scripts may use it for the rest of the session.
void AddKVTemporaryFolder(const QString& strFolder);
// The folder of the movie whose script runs in the scope, with a trailing "/" or empty; the document
// layer installs it, as only it knows which movie a scope's objects belong to.
void SetKVMovieFolderOfScope(std::function<QString(CKVScope*)> folderOf);
QString GetKVMovieFolderOfScope(CKVScope* pScope);

// Whether a script running in the scope may read (or write, create or replace) the file at strPath
// (relative paths from the current folder). A read needs a regular file; a write an existing folder.
bool MayKVScriptRead(CKVScope* pScope, const QString& strPath);
bool MayKVScriptWrite(CKVScope* pScope, const QString& strPath);
// For the launchers: an http or https address opens as it is (no file of this machine is named);
// anything else is a path that the script must be able to read.
bool MayKVScriptOpen(CKVScope* pScope, const QString& strPathOrUrl);
// Adds the refusal to the trace of the Debug panel, so that the author learns why nothing happened (a
// name in a folder that does not exist fails without a word, as before).
void ReportKVFileRefused(const QString& strPath);
