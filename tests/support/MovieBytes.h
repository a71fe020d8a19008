#pragma once

#include "TestSupport.h"

class CBrivoDoc;

namespace bztest
{
// The movie as a save writes it.
Bytes SavedMovieBytes(CBrivoDoc& doc);
} // namespace bztest
