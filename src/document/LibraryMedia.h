#pragma once

#include <QString>

#include "model/BrivoObj.h"

class CDocObj;
class CMediaContentObj;

// Library items for media characters, made the way the document makes its image, gradient and colour
// items (the shared add routine of the library names them and answers an equal item already there).
// A new media item holding the character (sharing it), named strName.
CMediaContentObj* AddMediaFromHandle(CDocObj& doc, const MediaHandle& h, const QString& strName,
                                     bool bReplace);
// A new media item holding a copy of the character, so that the item never shares it with the caller's
// object; null for an empty handle.
CMediaContentObj* AddMediaCopyToLibrary(CDocObj& doc, const MediaHandle& h, const QString& strName,
                                        bool bReplace);
