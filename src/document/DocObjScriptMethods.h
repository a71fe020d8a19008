#pragma once

#include <QString>

#include "authoring/runtime/KVValue.h"

class CBrivoObj;

// The script object of a node; a null object for no node.
CKVValue ScriptObjectOf(CBrivoObj* pNode);
// The movie's methods whose reading marks the movie changed and refreshes its panels (scenes,
// imports, the upload list).
bool FindMovieMethod(const QString& strName, CKVValue& value);
// The movie's methods read without side effect (commands, saving, playing, exports).
bool FindMovieCommandMethod(const QString& strName, CKVValue& value);
// The library's methods (imports into the library, file names relative to the movie); reading them
// marks the movie changed.
bool FindLibraryMethod(const QString& strName, CKVValue& value);
