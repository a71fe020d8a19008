#pragma once

#include <QByteArray>

// The page the Flash player stand-in shows (at flashsite::kPagePath, player/host/FlashClientSite.h): Ruffle's
// player element and the bridge between it and the program (player/host/ui/ShockwaveFlash.h). The program
// drives it by calling __bz.start, __bz.poll,
// __bz.setView and __bz.capture; everything the movie sends back (trace lines, FSCommands, external-
// interface calls, refused loads) waits in the page until the next poll collects it.
//
// Its scripts run before Ruffle's: with "?clock=step" the page's clock (performance.now, animation
// frames and a silent sound output) moves only when a poll moves it, so each step of one frame duration
// plays exactly one frame of the movie whatever the machine's speed.
namespace flashpage
{
QByteArray PageHtml();
} // namespace flashpage
