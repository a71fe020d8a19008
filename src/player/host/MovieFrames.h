#pragma once

#include <QByteArray>

// Frames of a movie handed to the Flash player stand-in, in its uncompressed form ("FWS"; anything else is
// given back as it is, or as nothing).
namespace movieframes
{
// The FSCommand of the frame reports.
inline constexpr const char* kFrameCommand = "BrivoZanthFrame";

// The play head: Ruffle's page interface has no call that answers the current frame, so the movie handed to
// it reports each frame of its main timeline itself. A DoAction at the start of every frame sends the
// FSCommand above with the frame's number (0 for the first), which the page keeps as the current frame.
// The action touches no variable and no stack, so the movie's own scripts run as before.
QByteArray WithFrameReports(const QByteArray& swf);

// The first frame of a movie still arriving: when the bytes hold all of its first frame, a movie of that
// frame alone (its header's length and frame count made to fit); otherwise nothing.
QByteArray FirstFrameMovie(const QByteArray& partial);
} // namespace movieframes
