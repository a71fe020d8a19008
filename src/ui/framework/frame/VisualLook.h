#pragma once

#include <QColor>

class QPainter;
class QPalette;
class QRect;

// The application's look: the program's own (33020, "Brivo Zanth look and feel") or one of the kit's
// looks (33359 to 33363). The program's look (CLookStyle, over the platform's style) draws docked
// captions as tabs, shaded tab strips and dotted grippers, and paints the dividers between docked
// panels and the splitter bars with a shade that follows their height in the window; the other looks
// are the platform style's own. The choice is kept in the
// settings ("VisualManager", "ApplicationLook").
namespace visuallook
{
constexpr int kProgramLook = 33020;

int GetApplicationLook();
// Makes a look current, writes the choice and repaints every window; an id that is no look keeps the
// current one and answers false.
bool SetApplicationLook(int nLook);

// Each of red, green and blue times nPercent / 100 (whole numbers), at most 255.
QColor ScaleColour(const QColor& clr, int nPercent);
// A colour darker than 40 per cent lightness is raised to it, hue and saturation kept.
QColor WithLightnessFloor(const QColor& clr);
// The base colour of a divider whose top edge is nTop pixels down a window nHeight pixels high: the
// dark shadow colour scaled from 100 per cent at the top to 115 per cent at the bottom, floored.
QColor DividerShade(const QColor& clrDarkShadow, int nTop, int nHeight);
// Paints a divider in the program's look: line i (0 to the thickness less one) at distance i from
// both long edges, line 0 in the light 3D colour, line 1 in the base shade and each further one 11
// per cent lighter; later lines cover earlier ones, so the base shade stays in the middle and the
// lines lighten outwards. A vertical divider (bVertical: taller than wide) shades each column from its
// top to its bottom.
void PaintDivider(QPainter& painter, const QRect& rc, bool bVertical, int nTop, int nHeight,
                  const QPalette& palette);
} // namespace visuallook
