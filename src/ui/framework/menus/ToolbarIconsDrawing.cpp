#include "ui/framework/menus/ToolbarIconsDrawing.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace pictures
{
void Sheet(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void Triangle(QPainter& p, double x, double w, bool bRight, const QColor& clr)
{
    QPolygonF tri;
    if (bRight)
    {
        tri << QPointF(x, 3) << QPointF(x + w, 8) << QPointF(x, 13);
    }
    else
    {
        tri << QPointF(x + w, 3) << QPointF(x, 8) << QPointF(x + w, 13);
    }
    p.setBrush(clr);
    p.drawPolygon(tri);
}

void Letters(QPainter& p, const QString& str, const QColor& clr)
{
    QFont font = p.font();
    font.setPixelSize(str.size() > 2 ? 6 : 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(clr);
    p.drawText(QRectF(0, 4, 16, 10), Qt::AlignCenter, str);
}

void Pointer(QPainter& p, const QColor& fill)
{
    QPolygonF arrow;
    arrow << QPointF(4.5, 1.5) << QPointF(4.5, 13.5) << QPointF(7.5, 10.5) << QPointF(9.5, 14.5)
          << QPointF(11.5, 13.5) << QPointF(9.5, 9.5) << QPointF(13.5, 9.5);
    p.setBrush(fill);
    p.drawPolygon(arrow);
}

void Handle(QPainter& p, QPointF at)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(at - QPointF(1.5, 1.5), QSizeF(3, 3)));
}

void PixelBar(QPainter& p, const QRectF& rc, const QColor& clr)
{
    // Pixels per unit; the transform may swap the axes, so the scale comes from its area factor.
    const double s = std::sqrt(std::abs(p.transform().determinant()));
    if (s <= 0)
    {
        return;
    }
    const auto snap = [s](double v) { return std::round(v * s) / s; };
    QRectF rcSnapped(QPointF(snap(rc.left()), snap(rc.top())), QPointF(snap(rc.right()), snap(rc.bottom())));
    // Never thinner than one pixel.
    if (rcSnapped.height() < 1 / s)
    {
        rcSnapped.setHeight(1 / s);
    }
    if (rcSnapped.width() < 1 / s)
    {
        rcSnapped.setWidth(1 / s);
    }
    p.fillRect(rcSnapped, clr);
}

QPixmap Render(const Draw& draw, int nPixels, bool bHighDensity)
{
    QPixmap pixmap(nPixels, nPixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(nPixels / 16.0, nPixels / 16.0);
    painter.setPen(QPen(kInk, 1));
    draw(painter);
    painter.end();
    pixmap.setDevicePixelRatio(bHighDensity ? 2 : 1);
    return pixmap;
}

QIcon MakeIcon(const Draw& draw, std::initializer_list<int> aSizes)
{
    QIcon icon;
    for (const int n : aSizes)
    {
        icon.addPixmap(Render(draw, n, false));
    }
    return icon;
}
} // namespace pictures
