#pragma once

#include <QString>

#include "model/BrivoObj.h"

class CMovieDocument;

// The media character a library item holds: a media item's, or an audio or video symbol's; an empty
// handle for any other item.
MediaHandle LibraryItemMedia(const CBrivoObj* pItem);
// The media of the movie library's sound named strName: the media character of the library item of
// that name (a media item or an audio symbol), when it has sound that can be written and no picture; an
// empty handle otherwise. Scripts play and stop library sounds by these names.
MediaHandle FindLibrarySound(CMovieDocument* pDocument, const QString& strName);
// The library item named strName whose media is such a sound; null otherwise.
CBrivoObj* FindLibrarySoundItem(CMovieDocument* pDocument, const QString& strName);
