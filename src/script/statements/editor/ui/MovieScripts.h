#pragma once

#include <QString>

class CDocObj;

// What the script editor preferences do to a whole movie's scripts.

// True when the movie holds at least one object below its scenes.
bool MovieHasObjects(const CDocObj* pDoc);
// True when every script of the movie compiled without errors when it was last read.
bool AreMovieScriptsValid(CDocObj* pDoc);
// Rewrites the script of every symbol (scenes, clips, buttons, library masters) through the script
// reformatting: with bTrack the scripts are re-indented by their braces, without it only their tabs
// become spaces (and only scripts holding a tab are looked at). The first script that changes records
// one undo step with the description; true when any script changed.
bool ReformatMovieScripts(CDocObj* pDoc, bool bTrack, const QString& strUndo);
