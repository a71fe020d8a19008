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
//
// The same action empties the trace channel of the movie written for play (_level0.SWFVGetVar), as the
// control's host did after each poll of it: Ruffle has no call that reads or sets a movie's variable, so the
// trace output reaches the program through its trace observer, and without the emptying the channel would
// grow for as long as the movie plays. Nothing else of the movie's state is touched, so its own scripts run
// as before.
QByteArray WithFrameReports(const QByteArray& swf);

// The first frame of a movie still arriving: when the bytes hold all of its first frame, a movie of that
// frame alone (its header's length and frame count made to fit); otherwise nothing.
QByteArray FirstFrameMovie(const QByteArray& partial);
} // namespace movieframes
