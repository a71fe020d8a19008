#pragma once

#include <QByteArray>

// The play head of a movie playing in the Flash player stand-in. Ruffle's page interface has no call that
// answers the current frame, so the movie handed to it reports each frame of its main timeline itself: a
// DoAction at the start of every frame sends the FSCommand below with the frame's number (0 for the first),
// which the page keeps as the current frame. The action touches no variable and no stack, so the movie's
// own scripts run as before.
namespace framereports
{
inline constexpr const char* kFrameCommand = "BrivoZanthFrame";

// The movie with its frame reports; an uncompressed movie only ("FWS"), anything else is returned as it is.
QByteArray WithFrameReports(const QByteArray& swf);
} // namespace framereports
