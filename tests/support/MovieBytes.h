#pragma once

#include <QByteArray>

#include "TestSupport.h"

class CBrivoDoc;
class CDocObj;

namespace bztest
{
// The movie as a save writes it.
Bytes SavedMovieBytes(CBrivoDoc& doc);
// The movie as an export writes it (uncompressed); empty when the export fails.
QByteArray ExportedMovieBytes(CDocObj* pDoc);
} // namespace bztest
