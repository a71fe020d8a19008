#pragma once

#include <QString>

class CDocObj;

// The movie's base folders, where its exports go and against which the paths that scripts and external
// objects name are resolved. Folder kinds are those of the remembered folders (0 the movie's own
// folder, 1 SWF, 2 HTML, 3 none, 4 projector, 5 FLV, 6 AVI, 7 GIF, 8 PNG sequence; a negative kind is
// the option "TmpMode"); the movie stores the export kinds' folders, relative to its own folder when
// inside it.

// The folder of a kind with a trailing "/": the stored one, else the remembered one (also when the
// stored folder no longer exists). With bFallback a remembered folder that is gone gives the documents
// folder.
QString GetBaseFolder(const CDocObj& doc, int nKind, bool bFallback);
// Remembers the folder for the file prompts and, for the stored kinds, stores it in the movie.
void SetBaseFolder(CDocObj& doc, int nKind, const QString& strPath);
// The folder of the movie's file with a trailing "/"; empty for a movie never saved.
QString GetSavedMovieFolder(const CDocObj& doc);
// The folder of the movie's file; the remembered movie folder for a movie never saved.
QString GetDocumentFolder(const CDocObj& doc, bool bFallback);
// A path resolved against the base folder of a kind, and a path made relative to it.
QString ResolveFilePath(const CDocObj& doc, const QString& strPath, int nKind);
QString MakeRelativePath(const CDocObj& doc, const QString& strPath, int nKind);

// Applies what the movie it replaced queued in the movie: the names of the parameters that changed
// join the changed names of the movie's parameter object, and the movie applies its changed
// parameters (its components' Apply scripts run). The queue is emptied; answers how many names it
// held. A movie that holds its stored scripts back applies nothing and keeps the queue.
int ApplyQueuedParameterChanges(CDocObj& doc);
// Whether those changes are being applied to the movie.
bool IsApplyingAfterOpenScripts(const CDocObj& doc);
