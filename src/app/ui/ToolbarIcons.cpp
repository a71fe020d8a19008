// The pictures of the toolbar buttons: small line drawings made when the frame starts, at 16 x 16 and
// twice that for high-density screens. A command without a picture shows its text on the toolbar.
#include "app/ui/ToolbarIcons.h"

#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/ui/CommandIds.h"

namespace
{
using Draw = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 244);
const QColor kBlue(50, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);
const QColor kYellow(235, 190, 60);

void Sheet(QPainter& p)
{
    // A page with a folded corner.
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

void Disk(QPainter& p, QPointF at)
{
    p.setBrush(kBlue);
    p.drawRect(QRectF(at, QSizeF(10, 10)));
    p.setBrush(kPaper);
    p.drawRect(QRectF(at + QPointF(2, 0), QSizeF(6, 4)));
}

void Triangle(QPainter& p, double x, double w, bool bRight, const QColor& clr)
{
    QPolygonF tri;
    if (bRight)
        tri << QPointF(x, 3) << QPointF(x + w, 8) << QPointF(x, 13);
    else
        tri << QPointF(x + w, 3) << QPointF(x, 8) << QPointF(x + w, 13);
    p.setBrush(clr);
    p.drawPolygon(tri);
}

void Bar(QPainter& p, double x)
{
    p.setBrush(kInk);
    p.drawRect(QRectF(x, 3, 2, 10));
}

void Arrow(QPainter& p, bool bRedo)
{
    // A curved arrow turning back (undo) or forward (redo).
    QPainterPath path;
    const double s = bRedo ? -1 : 1;
    const double cx = 8;
    path.moveTo(cx + s * 5, 12);
    path.cubicTo(QPointF(cx + s * 6, 4), QPointF(cx - s * 2, 3), QPointF(cx - s * 4, 7));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.6));
    p.drawPath(path);
    QPolygonF head;
    head << QPointF(cx - s * 6.5, 4.5) << QPointF(cx - s * 3, 9.5) << QPointF(cx - s * 6.5, 9.5);
    p.setPen(QPen(kBlue, 1));
    p.setBrush(kBlue);
    p.drawPolygon(head);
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

void Globe(QPainter& p)
{
    p.setBrush(QColor(120, 180, 230));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawEllipse(QRectF(5.5, 2.5, 5, 11));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

const std::map<int, Draw>& Drawings()
{
    static const std::map<int, Draw> kDrawings = {
        {ID_FILE_NEW, [](QPainter& p) { Sheet(p); }},
        {ID_FILE_OPEN,
         [](QPainter& p)
         {
             // An open folder.
             p.setBrush(kYellow);
             p.drawRect(QRectF(1.5, 4.5, 12, 9));
             QPolygonF flap;
             flap << QPointF(1.5, 13.5) << QPointF(4.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5);
             p.setBrush(kYellow.lighter(120));
             p.drawPolygon(flap);
         }},
        {ID_FILE_SAVE, [](QPainter& p) { Disk(p, QPointF(3.5, 3.5)); }},
        {ID_FILE_SAVE_ALL,
         [](QPainter& p)
         {
             Disk(p, QPointF(1.5, 1.5));
             Disk(p, QPointF(5.5, 5.5));
         }},
        {57635, // Cut
         [](QPainter& p)
         {
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(5, 2), QPointF(10, 10));
             p.drawLine(QPointF(11, 2), QPointF(6, 10));
             p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
             p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
         }},
        {57634, // Copy
         [](QPainter& p)
         {
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 8, 10));
             p.drawRect(QRectF(6.5, 4.5, 8, 10));
         }},
        {57637, // Paste
         [](QPainter& p)
         {
             p.setBrush(QColor(170, 120, 70));
             p.drawRect(QRectF(2.5, 2.5, 10, 12));
             p.setBrush(kPaper);
             p.drawRect(QRectF(6.5, 6.5, 8, 8));
         }},
        {57632, // Delete
         [](QPainter& p)
         {
             p.setPen(QPen(kRed, 2.2));
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
             p.drawLine(QPointF(12, 4), QPointF(4, 12));
         }},
        {ID_EDIT_UNDO, [](QPainter& p) { Arrow(p, false); }},
        {ID_EDIT_REDO, [](QPainter& p) { Arrow(p, true); }},
        {33277, // Stop
         [](QPainter& p)
         {
             p.setBrush(kInk);
             p.drawRect(QRectF(3.5, 3.5, 9, 9));
         }},
        {33272, [](QPainter& p) { Triangle(p, 4, 9, true, kGreen); }}, // Play Movie
        {33273,                                                        // Play Timeline
         [](QPainter& p)
         {
             Triangle(p, 5, 8, true, kGreen);
             p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
         }},
        {33270, // Play Effect
         [](QPainter& p) { Triangle(p, 4, 9, true, QColor(150, 80, 190)); }},
        {33274, // Rewind to Start
         [](QPainter& p)
         {
             Bar(p, 2);
             Triangle(p, 5, 8, false, kInk);
         }},
        {33275, [](QPainter& p) { Triangle(p, 4, 7, false, kInk); }}, // Step Back
        {33276, [](QPainter& p) { Triangle(p, 5, 7, true, kInk); }},  // Step Forward
        {33268,                                                       // Cue to End
         [](QPainter& p)
         {
             Triangle(p, 3, 8, true, kInk);
             Bar(p, 12);
         }},
        {33390, // Preview Frame
         [](QPainter& p)
         {
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             Triangle(p, 6, 5, true, kGreen);
         }},
        {33207, // Scene
         [](QPainter& p)
         {
             p.setBrush(QColor(200, 225, 250));
             p.drawRect(QRectF(1.5, 3.5, 13, 10));
             p.setBrush(kGreen);
             QPolygonF hill;
             hill << QPointF(1.5, 13.5) << QPointF(6, 8) << QPointF(10, 11) << QPointF(14.5, 13.5);
             p.drawPolygon(hill);
         }},
        {33193, // Button
         [](QPainter& p)
         {
             p.setBrush(QColor(220, 220, 230));
             p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 3, 3);
             p.drawLine(QPointF(5, 8), QPointF(11, 8));
         }},
        {33209, // Movie Clip
         [](QPainter& p)
         {
             p.setBrush(kInk);
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             p.setBrush(kPaper);
             for (double y : {4.0, 7.0, 10.0})
             {
                 p.drawRect(QRectF(3.5, y, 1.5, 1.5));
                 p.drawRect(QRectF(11, y, 1.5, 1.5));
             }
         }},
        {33180, // Image
         [](QPainter& p)
         {
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(kYellow);
             p.drawEllipse(QRectF(9, 4, 3, 3));
             p.setBrush(kGreen);
             QPolygonF hill;
             hill << QPointF(2, 13) << QPointF(6, 7) << QPointF(10, 13);
             p.drawPolygon(hill);
         }},
        {33182, // Sound
         [](QPainter& p)
         {
             p.setBrush(kInk);
             QPolygonF speaker;
             speaker << QPointF(2, 6) << QPointF(5, 6) << QPointF(9, 2.5) << QPointF(9, 13.5)
                     << QPointF(5, 10) << QPointF(2, 10);
             p.drawPolygon(speaker);
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(8, 4, 6, 8), -60 * 16, 120 * 16);
         }},
        {33184, // Video
         [](QPainter& p)
         {
             p.setBrush(kInk);
             p.drawRect(QRectF(1.5, 4.5, 9, 7));
             QPolygonF lens;
             lens << QPointF(10.5, 8) << QPointF(14.5, 5) << QPointF(14.5, 11);
             p.drawPolygon(lens);
         }},
        {33539, [](QPainter& p) { Letters(p, QStringLiteral("T"), kInk); }},     // Text
        {33093, [](QPainter& p) { Letters(p, QStringLiteral("SWF"), kRed); }},   // Export SWF
        {33090, [](QPainter& p) { Letters(p, QStringLiteral("HTML"), kBlue); }}, // Export HTML
        {33514, [](QPainter& p) { Letters(p, QStringLiteral("GIF"), kGreen); }}, // Export GIF
        {33617, [](QPainter& p) { Letters(p, QStringLiteral("PNG"), kGreen); }}, // Export PNG
        {33087, [](QPainter& p) { Letters(p, QStringLiteral("AVI"), kInk); }},   // Export AVI
        {33100, [](QPainter& p) { Globe(p); }},                                  // Test in Browser
        {33101, [](QPainter& p) { Triangle(p, 4, 9, true, kRed); }},             // Test in Player
    };
    return kDrawings;
}

QPixmap Render(const Draw& draw, int nScale)
{
    QPixmap pixmap(16 * nScale, 16 * nScale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(nScale, nScale);
    painter.setPen(QPen(kInk, 1));
    draw(painter);
    painter.end();
    pixmap.setDevicePixelRatio(nScale);
    return pixmap;
}
} // namespace

QIcon GetCommandIcon(int nCommand)
{
    const auto it = Drawings().find(nCommand);
    if (it == Drawings().end())
        return QIcon();
    QIcon icon;
    icon.addPixmap(Render(it->second, 1));
    icon.addPixmap(Render(it->second, 2));
    return icon;
}

bool HasCommandIcon(int nCommand)
{
    return Drawings().count(nCommand) != 0;
}
