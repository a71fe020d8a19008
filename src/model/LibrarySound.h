#pragma once

#include <QString>

#include "model/BrivoObj.h"

class CMovieDocument;
class CSymbolObj;

// The media of the movie library's sound named strName: the media character of the audio item of that
// name, when it has sound that can be written (and no picture); an empty handle otherwise. Scripts
// play and stop library sounds by these names.
MediaHandle FindLibrarySound(CMovieDocument* pDocument, const QString& strName);
// The audio item of the movie library named strName, when it has sound that can be written; null
// otherwise.
CSymbolObj* FindLibrarySoundItem(CMovieDocument* pDocument, const QString& strName);
