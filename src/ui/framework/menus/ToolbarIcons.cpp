// The pictures of the toolbar and tool buttons: small line drawings made when the frame starts, at 16 x 16,
// at 24 x 24 and at twice 16 for high-density screens. A command without a picture shows its text on the
// toolbar.
#include "ui/framework/menus/ToolbarIcons.h"

#include <cmath>
#include <functional>
#include <map>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "document/CommandIds.h"
#include "ui/framework/menus/ToolbarIconsDrawing.h"

namespace
{
using namespace pictures;

void Disk(QPainter& p, QPointF at)
{
    p.setBrush(kBlue);
    p.drawRect(QRectF(at, QSizeF(10, 10)));
    p.setBrush(kPaper);
    p.drawRect(QRectF(at + QPointF(2, 0), QSizeF(6, 4)));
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

void Globe(QPainter& p)
{
    p.setBrush(QColor(120, 180, 230));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawEllipse(QRectF(5.5, 2.5, 5, 11));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

void Magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
}

// The magnifier with a plus or a minus.
void ZoomLens(QPainter& p, bool bPlus)
{
    Magnifier(p);
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (bPlus)
    {
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    }
}

// Draws along a diagonal from the bottom left (x negative) to the top right (x positive).
void Diagonal(QPainter& p, const std::function<void()>& draw)
{
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    draw();
    p.restore();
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
        {33539, [](QPainter& p) { Letters(p, QStringLiteral("T"), kInk); }},              // Text
        {ID_EXPORT_SWF, [](QPainter& p) { Letters(p, QStringLiteral("SWF"), kRed); }},    // Export SWF
        {ID_EXPORT_HTML, [](QPainter& p) { Letters(p, QStringLiteral("HTML"), kBlue); }}, // Export HTML
        {ID_EXPORT_GIF, [](QPainter& p) { Letters(p, QStringLiteral("GIF"), kGreen); }},  // Export GIF
        {ID_EXPORT_PNG, [](QPainter& p) { Letters(p, QStringLiteral("PNG"), kGreen); }},  // Export PNG
        {ID_EXPORT_AVI, [](QPainter& p) { Letters(p, QStringLiteral("AVI"), kInk); }},    // Export AVI
        {ID_TEST_IN_BROWSER, [](QPainter& p) { Globe(p); }},                              // Test in Browser
        {ID_TEST_IN_PLAYER, [](QPainter& p) { Triangle(p, 4, 9, true, kRed); }},          // Test in Player

        // The stage tools.
        {33070, [](QPainter& p) { Pointer(p, kInk); }},   // Selection
        {33068, [](QPainter& p) { Pointer(p, kPaper); }}, // Subselection
        {33069,                                           // Transform
         [](QPainter& p)
         {
             QPolygonF shape;
             shape << QPointF(8, 3.5) << QPointF(12.5, 8) << QPointF(8, 12.5) << QPointF(3.5, 8);
             p.setBrush(kYellow);
             p.drawPolygon(shape);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kBlue, 1, Qt::DotLine));
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             for (const QPointF& at :
                  {QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(2.5, 13.5), QPointF(13.5, 13.5)})
             {
                 Handle(p, at);
             }
         }},
        {33052, // Perspective
         [](QPainter& p)
         {
             QPolygonF plane;
             plane << QPointF(5.5, 3.5) << QPointF(10.5, 3.5) << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
             p.setBrush(kShapeFill);
             p.drawPolygon(plane);
             for (const QPointF& at : plane)
             {
                 Handle(p, at);
             }
         }},
        {33103, // Fill Transform
         [](QPainter& p)
         {
             QLinearGradient gradient(QPointF(1.5, 0), QPointF(14.5, 0));
             gradient.setColorAt(0, kBlue);
             gradient.setColorAt(1, kPaper);
             p.setBrush(gradient);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(8, 8), QPointF(12.5, 8));
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 8), 2, 2);
             Handle(p, QPointF(12.5, 8));
         }},
        {33062, // Motion Path
         [](QPainter& p)
         {
             QPainterPath path;
             path.moveTo(3, 13);
             path.cubicTo(QPointF(3, 5), QPointF(13, 11), QPointF(13, 3));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.2, Qt::DashLine));
             p.drawPath(path);
             p.setPen(QPen(kInk, 1));
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(3, 13), 2, 2);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(13, 3), 2, 2);
         }},
        {33202, // Line
         [](QPainter& p)
         {
             p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
         }},
        {33205, // Pencil
         [](QPainter& p)
         {
             Diagonal(p,
                      [&p]
                      {
                          QPolygonF tip;
                          tip << QPointF(-4, -2.5) << QPointF(-9, 0) << QPointF(-4, 2.5);
                          p.setBrush(QColor(235, 210, 170));
                          p.drawPolygon(tip);
                          QPolygonF lead;
                          lead << QPointF(-7.4, -0.8) << QPointF(-9, 0) << QPointF(-7.4, 0.8);
                          p.setBrush(kInk);
                          p.drawPolygon(lead);
                          p.setBrush(kYellow);
                          p.drawRect(QRectF(-4, -2.5, 9, 5));
                          p.setBrush(QColor(235, 130, 140));
                          p.drawRect(QRectF(5, -2.5, 3, 5));
                      });
         }},
        {33192, // Pen
         [](QPainter& p)
         {
             Diagonal(p,
                      [&p]
                      {
                          QPainterPath nib;
                          nib.moveTo(-9, 0);
                          nib.lineTo(-2, -3.5);
                          nib.lineTo(3, -3);
                          nib.lineTo(3, 3);
                          nib.lineTo(-2, 3.5);
                          nib.closeSubpath();
                          p.setBrush(kInk);
                          p.drawPath(nib);
                          p.setPen(QPen(kPaper, 1));
                          p.drawLine(QPointF(-8, 0), QPointF(-2, 0));
                          p.setBrush(kPaper);
                          p.drawEllipse(QPointF(-2, 0), 1, 1);
                          p.setPen(QPen(kInk, 1));
                          p.setBrush(kBlue);
                          p.drawRect(QRectF(3, -3, 5, 6));
                      });
         }},
        {33043, // Text
         [](QPainter& p)
         {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
             QPolygonF letter;
             letter << QPointF(3.5, 14) << QPointF(8, 2) << QPointF(12.5, 14);
             p.drawPolyline(letter);
             p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(1.5, 14.5), QPointF(5.5, 14.5));
             p.drawLine(QPointF(10.5, 14.5), QPointF(14.5, 14.5));
         }},
        {33196, // Ellipse
         [](QPainter& p)
         {
             p.setBrush(kShapeFill);
             p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
         }},
        {33206, // Rectangle
         [](QPainter& p)
         {
             p.setBrush(kShapeFill);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
         }},
        {33191, // Auto Shape
         [](QPainter& p)
         {
             QPolygonF star;
             for (int i = 0; i < 10; ++i)
             {
                 const double dAngle = (i * 36 - 90) * M_PI / 180;
                 const double dRadius = i % 2 ? 3 : 7;
                 star << QPointF(8 + dRadius * std::cos(dAngle), 8.5 + dRadius * std::sin(dAngle));
             }
             p.setBrush(kYellow);
             p.drawPolygon(star);
         }},
        {33194, // Component
         [](QPainter& p)
         {
             QPainterPath piece;
             piece.addRect(QRectF(1.5, 5.5, 9, 9));
             QPainterPath knobs;
             knobs.addEllipse(QPointF(6, 4.5), 2.5, 2.5);
             knobs.addEllipse(QPointF(11.5, 10), 2.5, 2.5);
             p.setBrush(kGreen);
             p.drawPath(piece.united(knobs));
         }},
        {33203, // Knife
         [](QPainter& p)
         {
             Diagonal(p,
                      [&p]
                      {
                          p.setBrush(kWood);
                          p.drawRoundedRect(QRectF(-9, -1.8, 7, 3.6), 1, 1);
                          QPainterPath blade;
                          blade.moveTo(-2, -2.5);
                          blade.lineTo(6, -2.5);
                          blade.quadTo(QPointF(9, -2.5), QPointF(9, 0));
                          blade.lineTo(-2, 2);
                          blade.closeSubpath();
                          p.setBrush(QColor(215, 220, 230));
                          p.drawPath(blade);
                      });
         }},
        {33388, // Hand
         [](QPainter& p)
         {
             QPainterPath hand;
             hand.addRoundedRect(QRectF(4, 7, 9.5, 7.5), 3, 3);
             const double aFingers[][2] = {{4, 4}, {6.5, 2}, {9, 2.5}, {11.5, 4.5}};
             for (const auto& finger : aFingers)
             {
                 hand.addRoundedRect(QRectF(finger[0], finger[1], 2.2, 9), 1.1, 1.1);
             }
             QPainterPath thumb;
             thumb.moveTo(5, 13);
             thumb.lineTo(1.5, 9.5);
             thumb.quadTo(QPointF(1.5, 7.5), QPointF(3.5, 8.5));
             thumb.lineTo(6, 10.5);
             p.setBrush(QColor(250, 225, 195));
             p.drawPath(hand.united(thumb).simplified());
         }},
        {33407, [](QPainter& p) { Magnifier(p); }}, // Zoom
        // The view buttons of the Tools panel.
        {33412, // Fit Stage in Window
         [](QPainter& p)
         {
             p.setBrush(kPaper);
             p.drawRect(QRectF(3.5, 4.5, 9, 7));
             p.setPen(QPen(kBlue, 1.2));
             for (const QPointF& corner :
                  {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)})
             {
                 const QPointF inward((corner.x() < 8 ? 3 : -3), (corner.y() < 8 ? 3 : -3));
                 p.drawLine(corner, corner + QPointF(inward.x(), 0));
                 p.drawLine(corner, corner + QPointF(0, inward.y()));
             }
         }},
        {33410, // Fit Selected Objects in Window
         [](QPainter& p)
         {
             p.setBrush(kShapeFill);
             p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kBlue, 1, Qt::DotLine));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
         }},
        {ID_VIEW_ZOOM_100, // Zoom 100%
         [](QPainter& p)
         {
             Magnifier(p);
             QFont font = p.font();
             font.setPixelSize(7);
             font.setBold(true);
             p.setFont(font);
             p.setPen(kInk);
             p.drawText(QRectF(1.5, 1.5, 9, 9), Qt::AlignCenter, QStringLiteral("1"));
         }},
        {ID_VIEW_ZOOM_IN, [](QPainter& p) { ZoomLens(p, true); }},   // Zoom In
        {ID_VIEW_ZOOM_OUT, [](QPainter& p) { ZoomLens(p, false); }}, // Zoom Out
        {ID_WINDOW_CLOSE_WIZARD,                                     // Close Wizard
         [](QPainter& p)
         {
             p.setBrush(kWood);
             p.drawRect(QRectF(2.5, 1.5, 7, 13));
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(8, 8), 0.8, 0.8);
             p.setPen(QPen(kRed, 1.6));
             p.drawLine(QPointF(8.5, 8), QPointF(14.5, 8));
             p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
             p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
         }},
        {33597, // Automatic zoom
         [](QPainter& p)
         {
             Magnifier(p);
             p.setPen(QPen(kGreen, 1.4));
             p.drawArc(QRectF(3.5, 3.5, 5, 5), 90 * 16, 270 * 16);
             p.drawLine(QPointF(6, 3.5), QPointF(8, 2.2));
             p.drawLine(QPointF(6, 3.5), QPointF(8, 4.8));
         }},
    };
    return kDrawings;
}
} // namespace

QIcon GetCommandIcon(int nCommand)
{
    const Draw* pDraw = FindCommandDrawing(nCommand);
    if (!pDraw)
    {
        return QIcon();
    }
    QIcon icon;
    icon.addPixmap(Render(*pDraw, 16, false));
    icon.addPixmap(Render(*pDraw, 24, false));
    icon.addPixmap(Render(*pDraw, 32, true));
    return icon;
}

const pictures::Draw* FindCommandDrawing(int nCommand)
{
    const auto it = Drawings().find(nCommand);
    return it == Drawings().end() ? nullptr : &it->second;
}

bool HasCommandIcon(int nCommand)
{
    return Drawings().count(nCommand) != 0;
}
