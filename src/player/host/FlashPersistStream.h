#pragma once

#include <QByteArray>

// The persisted state of the Flash player control that a movie held in memory is handed over in: the
// characters "fUfU", the movie's length (32 bits, little-endian), the movie's bytes unchanged, then a
// fixed block of the control's properties (its extent, window mode "Opaque", quality "High", script
// access "always", scale "ShowAll", ...), the same for every movie. The stand-in for the control accepts
// exactly this form.
namespace flashstream
{
// The fixed property block's size: the extent (8), seven empty strings (8 each), "Opaque" (20),
// "High" (16), "always" (20), "ShowAll" (22) and five booleans (4 each).
constexpr int kPropertyBlockSize = 162;
constexpr int kHeaderSize = 8;

QByteArray MakeFlashPersistStream(const QByteArray& movie);
// The movie of a stream of that form; false for anything else (a wrong mark, a length past the end,
// a property block that is not the fixed one).
bool ReadFlashPersistStream(const QByteArray& stream, QByteArray* pMovie);
} // namespace flashstream
