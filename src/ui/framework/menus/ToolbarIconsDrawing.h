#pragma once

#include <functional>
#include <initializer_list>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The drawing kit of the program's small pictures (toolbar buttons, tool buttons and the pictures flat
// controls ask for by id): a palette, a few recurring figures and the rendering of one drawing at several
// sizes. Drawings work on a 16 x 16 square with the pen at the ink colour, one unit wide; half-unit
// coordinates put one-pixel lines on whole pixels at 16 x 16.
namespace pictures
{
using Draw = std::function<void(QPainter&)>;

inline const QColor kInk(40, 40, 48);
inline const QColor kPaper(250, 250, 244);
inline const QColor kBlue(50, 110, 200);
inline const QColor kGreen(40, 150, 70);
inline const QColor kRed(200, 50, 40);
inline const QColor kYellow(235, 190, 60);
inline const QColor kShapeFill(150, 195, 240);
inline const QColor kWood(170, 120, 70);

// A page with a folded corner.
void Sheet(QPainter& p);
// A triangle pointing right or left, 10 units high, from x over w units.
void Triangle(QPainter& p, double x, double w, bool bRight, const QColor& clr);
// A short bold text across the square (two letters or fewer larger than more).
void Letters(QPainter& p, const QString& str, const QColor& clr);
// The mouse arrow of the selection tools.
void Pointer(QPainter& p, const QColor& fill);
// A grip of a frame around a selection, centred at a point.
void Handle(QPainter& p, QPointF at);
// A filled rectangle whose edges are moved to whole pixels at the painter's scale, so that thin bars stay
// sharp at every size (a bar drawn at 24 pixels would otherwise straddle two rows).
void PixelBar(QPainter& p, const QRectF& rc, const QColor& clr);

// The drawing at nPixels square; a picture for screens of twice the density when bHighDensity.
QPixmap Render(const Draw& draw, int nPixels, bool bHighDensity);
// An icon holding the drawing at each of the sizes, each drawn afresh rather than scaled.
QIcon MakeIcon(const Draw& draw, std::initializer_list<int> aSizes);
} // namespace pictures

// The drawing of a command's toolbar picture; null for a command that has none. Other pictures of the same
// thing (a scene, a sound, a delete cross) reuse it so that one thing looks the same everywhere.
const pictures::Draw* FindCommandDrawing(int nCommand);
