#include "stage/ui/ToolCursors.h"

#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace
{
constexpr int kSize = 32;

// The arrow, tip at (1, 1): hollow (white inside a black outline) or filled in a colour.
void DrawArrow(QPainter& p, const QColor& fill)
{
    const QPolygon arrow({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(8, 20), QPoint(10, 19),
                          QPoint(7, 12), QPoint(12, 12)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPolygon(arrow);
}

// A four-way move cross centred at (x, y).
void DrawMoveCross(QPainter& p, int x, int y)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(x - 5, y, x + 5, y);
    p.drawLine(x, y - 5, x, y + 5);
    for (const QPoint& d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
    {
        const QPoint tip(x + 5 * d.x(), y + 5 * d.y());
        const QPoint side(d.y(), d.x());
        p.drawLine(tip, tip - d * 2 + side * 2);
        p.drawLine(tip, tip - d * 2 - side * 2);
    }
}

void DrawDiamond(QPainter& p, int x, int y, const QColor& fill)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPolygon(QPolygon({QPoint(x, y - 3), QPoint(x + 3, y), QPoint(x, y + 3), QPoint(x - 3, y)}));
}
// The path tool's pen nib, its tip at (1, 1), pointing up and to the left.
void DrawPenNib(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(5, 11), QPoint(9, 14), QPoint(14, 9), QPoint(11, 5)}));
    // The slit and the breather hole.
    p.drawLine(1, 1, 7, 7);
    p.drawPoint(8, 8);
    // The holder.
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(9, 14), QPoint(13, 18), QPoint(18, 13), QPoint(14, 9)}));
}

// The mark beside the nib that tells what a press does.
void DrawPenMark(QPainter& p, int nResourceId)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    switch (nResourceId)
    {
    case 316: // plus: insert an anchor
        p.drawLine(19, 24, 27, 24);
        p.drawLine(23, 20, 23, 28);
        break;
    case 317: // small circle: close the path
        p.drawEllipse(20, 21, 6, 6);
        break;
    case 318: // small angle: make a cusp, grab a tangent
        p.drawLine(19, 28, 23, 20);
        p.drawLine(23, 20, 27, 28);
        break;
    case 319: // minus: delete the anchor
        p.drawLine(19, 24, 27, 24);
        break;
    case 320: // slash: continue from this end
        p.drawLine(20, 28, 26, 20);
        break;
    case 321: // small square: the shape is not selected
        p.setBrush(Qt::white);
        p.drawRect(20, 21, 6, 6);
        break;
    case 322: // small cross: start a new path
        p.drawLine(20, 21, 26, 27);
        p.drawLine(26, 21, 20, 27);
        break;
    default: // 315: drawing goes on
        break;
    }
}
// The zoom tool's magnifier, its lens centred on (10, 10): empty (369), with a plus (370) or a minus
// (371).
QPixmap MagnifierPixmap(int nResourceId)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(16, 16, 24, 24);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    if (nResourceId != 369)
    {
        p.drawLine(7, 10, 13, 10);
    }
    if (nResourceId == 370)
    {
        p.drawLine(10, 7, 10, 13);
    }
    return pixmap;
}
// The screen direction (degrees, 0 to the right, 90 down) of the corner a rotate cursor (340 to 347)
// stands at, seen from the box's centre.
int RotateCursorAngle(int nResourceId)
{
    static const int aAngles[8] = {-90, -45, 90, -135, 180, 135, 45, 0};
    return aAngles[nResourceId - 340];
}

// A curved double arrow around the centre, bulging towards the corner: a drag there turns the box.
QPixmap RotatePixmap(int nResourceId)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(16, 16);
    p.rotate(RotateCursorAngle(nResourceId));
    // Drawn for the corner to the right: an arc through (7, 0) about (-5, 0), arrowheads at its ends.
    QPainterPath arc;
    const QRectF circle(-17, -12, 24, 24);
    arc.arcMoveTo(circle, 50);
    arc.arcTo(circle, 50, -100);
    const QPointF a = arc.pointAtPercent(0), b = arc.pointAtPercent(1);
    QPainterPath heads;
    heads.moveTo(a + QPointF(-5, 1));
    heads.lineTo(a);
    heads.lineTo(a + QPointF(1, 5));
    heads.moveTo(b + QPointF(-5, -1));
    heads.lineTo(b);
    heads.lineTo(b + QPointF(1, -5));
    for (const auto& [clr, dWidth] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 1.5}})
    {
        p.setPen(QPen(clr, dWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.drawPath(heads);
    }
    return pixmap;
}
} // namespace

QPixmap ToolCursorPixmap(int nResourceId)
{
    if (nResourceId >= 340 && nResourceId <= 347)
    {
        return RotatePixmap(nResourceId);
    }
    if (nResourceId >= 369 && nResourceId <= 371)
    {
        return MagnifierPixmap(nResourceId);
    }
    if (nResourceId >= 315 && nResourceId <= 322)
    {
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        DrawPenNib(p);
        DrawPenMark(p, nResourceId);
        return pixmap;
    }
    switch (nResourceId)
    {
    case 328: // a motion-path mark
    case 333: // a control point
    case 334: // a point on a curved edge
    case 335: // a vertex
    case 338: // a counter handle
    case 373: // a point on a straight edge
        break;
    default:
        return QPixmap();
    }
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawArrow(p, nResourceId == 328 ? QColor(220, 0, 0) : QColor(Qt::white));
    p.setBrush(Qt::NoBrush);
    switch (nResourceId)
    {
    case 328:
        DrawMoveCross(p, 20, 20);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0, 0, 255));
        p.drawRect(24, 24, 4, 4);
        break;
    case 333:
        DrawMoveCross(p, 18, 20);
        DrawDiamond(p, 26, 26, QColor(0, 0, 255));
        break;
    case 334:
    {
        QPainterPath curve(QPointF(14, 28));
        curve.cubicTo(QPointF(16, 16), QPointF(24, 16), QPointF(28, 26));
        p.setPen(QPen(Qt::black, 1));
        p.drawPath(curve);
        break;
    }
    case 335:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(18, 20, 6, 6);
        break;
    case 338:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0, 160, 0));
        p.drawRect(16, 20, 6, 6);
        p.drawLine(24, 23, 30, 23);
        p.drawLine(27, 20, 27, 26);
        break;
    case 373:
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(14, 28, 28, 18);
        break;
    default:
        break;
    }
    return pixmap;
}

bool DrawnToolCursor(int nResourceId, QCursor& cursor)
{
    const QPixmap pixmap = ToolCursorPixmap(nResourceId);
    if (pixmap.isNull())
    {
        return false;
    }
    const bool bMagnifier = nResourceId >= 369 && nResourceId <= 371;
    const bool bRotate = nResourceId >= 340 && nResourceId <= 347;
    cursor =
        bMagnifier ? QCursor(pixmap, 10, 10) : (bRotate ? QCursor(pixmap, 16, 16) : QCursor(pixmap, 1, 1));
    return true;
}
