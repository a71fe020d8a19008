// The pictures controls ask for by resource id, drawn with the toolbar's kit. Where a toolbar command
// already pictures the same thing (a scene, a sound, the delete cross) its drawing is reused.
#include "app/ui/ResourcePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "app/ui/ViewButtonPictures.h"
#include "document/CommandIds.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "stage/ui/AutoShapeTool.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/menus/ToolbarIconsDrawing.h"

namespace
{
using namespace pictures;

// ---- Figures ----

// The toolbar's drawing of a command, or nothing when it has none.
void CommandDrawing(QPainter& p, int nCommand)
{
    if (const Draw* pDraw = FindCommandDrawing(nCommand))
    {
        (*pDraw)(p);
    }
}

// A plus of arm length r around c.
void Plus(QPainter& p, QPointF c, double r, double dThick, const QColor& clr)
{
    PixelBar(p, QRectF(c.x() - r, c.y() - dThick / 2, 2 * r, dThick), clr);
    PixelBar(p, QRectF(c.x() - dThick / 2, c.y() - r, dThick, 2 * r), clr);
}

// A diagonal cross of arm length r around c.
void Cross(QPainter& p, QPointF c, double r, double dThick, const QColor& clr)
{
    p.save();
    p.setPen(QPen(clr, dThick, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(r, -r), c + QPointF(-r, r));
    p.restore();
}

// A thick arrow along the vertical middle, pointing up or down.
void UpDownArrow(QPainter& p, bool bUp, const QColor& clr)
{
    QPolygonF arrow;
    arrow << QPointF(8, 2) << QPointF(14, 8) << QPointF(10.5, 8) << QPointF(10.5, 14) << QPointF(5.5, 14)
          << QPointF(5.5, 8) << QPointF(2, 8);
    if (!bUp)
    {
        for (QPointF& pt : arrow)
        {
            pt.setY(16 - pt.y());
        }
    }
    p.setBrush(clr);
    p.drawPolygon(arrow);
}

// A thin arrow along a line from one point to another, its head at the second.
void LineArrow(QPainter& p, QPointF from, QPointF to, const QColor& clr)
{
    p.save();
    const QLineF line(from, to);
    const QPointF unit = (to - from) / std::max(line.length(), 1.0);
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = to - unit * 3;
    p.setPen(QPen(clr, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(clr);
    p.drawPolygon(QPolygonF() << to << base + normal * 3 << base - normal * 3);
    p.restore();
}

// The order in which the letters of a text start: two arrows along the middle, each to the right or to
// the left (forward: both right; inwards: towards the middle; outwards: away from it).
void CascadeArrows(QPainter& p, bool bFirstRight, bool bSecondRight)
{
    const auto arrow = [&p](double x0, double x1, bool bRight)
    { LineArrow(p, QPointF(bRight ? x0 : x1, 8), QPointF(bRight ? x1 : x0, 8), kInk); };
    arrow(0.5, 7.5, bFirstRight);
    arrow(8.5, 15.5, bSecondRight);
}

// A sheet with an arrow going into it from the left (in) or out of it to the right (out).
void SheetArrow(QPainter& p, bool bIn)
{
    Sheet(p);
    const double x = bIn ? 0.5 : 6.5;
    QPolygonF arrow;
    arrow << QPointF(x, 7) << QPointF(x + 5, 7) << QPointF(x + 5, 4.5) << QPointF(x + 9, 9)
          << QPointF(x + 5, 13.5) << QPointF(x + 5, 11) << QPointF(x, 11);
    p.setBrush(bIn ? kGreen : kBlue);
    p.drawPolygon(arrow);
}

// A five-pointed star: the sparkle of an effect.
void Star(QPainter& p, QPointF c, double dOuter, const QColor& clr)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i)
    {
        const double dAngle = (i * 36 - 90) * M_PI / 180;
        const double dRadius = i % 2 ? dOuter * 0.45 : dOuter;
        star << c + QPointF(dRadius * std::cos(dAngle), dRadius * std::sin(dAngle));
    }
    p.setBrush(clr);
    p.drawPolygon(star);
}

// The sparkle of an effect, large.
void EffectStar(QPainter& p)
{
    Star(p, QPointF(7, 7), 6.5, kYellow);
}

// A figure with a small green plus (adding one) or red cross (deleting one) at its bottom right.
Draw Marked(void (*pfnFigure)(QPainter&), bool bAdd)
{
    return [pfnFigure, bAdd](QPainter& p)
    {
        pfnFigure(p);
        if (bAdd)
        {
            Plus(p, QPointF(12, 12), 3.5, 2, kGreen);
        }
        else
        {
            Cross(p, QPointF(12, 12), 2.5, 1.8, kRed);
        }
    };
}

// A page of script: the sheet with lines of code.
void ScriptPage(QPainter& p)
{
    Sheet(p);
    for (const auto& row : {std::array<double, 3>{5, 6, 9}, {5, 8, 11}, {7, 10, 10}, {7, 12, 10}})
    {
        PixelBar(p, QRectF(row[0], row[1], row[2] - row[0] + 1, 1), kBlue);
    }
}

// A text frame with letters inside: the field texts.
void TextFrame(QPainter& p, const QColor& clrLetters)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    Letters(p, QStringLiteral("ab"), clrLetters);
    p.setPen(QPen(kInk, 1));
}

// A paint bucket tipped to the right, pouring.
void Bucket(QPainter& p)
{
    p.save();
    p.translate(6.5, 6);
    p.rotate(-35);
    p.setBrush(QColor(205, 210, 220));
    p.drawRoundedRect(QRectF(-3.5, -3, 7, 7.5), 1.2, 1.2);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-3, -6.5, 6, 7), 0, 180 * 16);
    p.restore();
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(10.5, 5.5, 3, 4));
}

// The colour of a fill as a bar along the bottom.
void ColourBar(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 12.5, 13, 2));
}

// One link of a chain, along the diagonal from the bottom left to the top right.
void ChainLink(QPainter& p, QPointF c, const QColor& clr)
{
    p.save();
    p.translate(c);
    p.rotate(-45);
    p.setPen(QPen(clr, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-3.6, -1.8, 7.2, 3.6), 1.8, 1.8);
    p.restore();
}

// A padlock, its shackle closed or swung open.
void Padlock(QPainter& p, bool bOpen)
{
    p.save();
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(Qt::NoBrush);
    const double dLift = bOpen ? 2.5 : 0;
    p.drawArc(QRectF(4.8, 1.8 - dLift, 6.4, 6.4), 0, 180 * 16);
    p.drawLine(QPointF(4.8, 5 - dLift), QPointF(4.8, bOpen ? 5 - dLift : 8));
    p.drawLine(QPointF(11.2, 5 - dLift), QPointF(11.2, 8));
    p.setPen(QPen(kInk, 1));
    p.setBrush(kYellow);
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1, 1);
    PixelBar(p, QRectF(7.25, 9.5, 1.5, 3), kInk);
    p.restore();
}

// A key lying across, its bow on the left.
void Key(QPainter& p)
{
    p.save();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(4.5, 8), 3.2, 3.2);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(4.5, 8), 1, 1);
    PixelBar(p, QRectF(7.5, 7.25, 7, 1.5), kInk);
    PixelBar(p, QRectF(11, 8.5, 1.25, 2.5), kInk);
    PixelBar(p, QRectF(13.25, 8.5, 1.25, 3), kInk);
    p.restore();
}

// ---- Text alignment ----

// The five lines of a paragraph, each as the stretches it covers (one stretch, or the words of a line
// spread to both edges), on the 16-unit square.
using Stretch = std::pair<double, double>;
using Paragraph = std::array<std::vector<Stretch>, 5>;

void DrawParagraph(QPainter& p, const Paragraph& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const double y = 2 + 3 * double(i);
        for (const Stretch& s : lines[i])
        {
            PixelBar(p, QRectF(s.first, y, s.second - s.first, 1.5), kInk);
        }
    }
}

const Paragraph kLeft = {{{{1, 15}}, {{1, 11}}, {{1, 13}}, {{1, 9}}, {{1, 12}}}};
const Paragraph kCentre = {{{{1, 15}}, {{4, 12}}, {{2, 14}}, {{5, 11}}, {{3, 13}}}};
const Paragraph kRight = {{{{1, 15}}, {{5, 15}}, {{3, 15}}, {{7, 15}}, {{4, 15}}}};
// Every line from edge to edge.
const Paragraph kFull = {{{{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 15}}}};
// The last line too, its words spread apart to reach both edges.
const Paragraph kFullAll = {{{{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 4}, {6, 10}, {12, 15}}}};
// The last line as it ends.
const Paragraph kFullButLast = {{{{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 15}}, {{1, 8}}}};

Draw Horizontal(const Paragraph& lines)
{
    return [&lines](QPainter& p) { DrawParagraph(p, lines); };
}

// Vertical text runs top to bottom in columns from right to left: the paragraph turned so that its first
// line is the rightmost column and the line starts are at the top.
Draw Vertical(const Paragraph& lines)
{
    return [&lines](QPainter& p)
    {
        p.setTransform(QTransform(0, 1, -1, 0, 16, 0), true);
        DrawParagraph(p, lines);
    };
}

// ---- The table ----

void AddAutoShapes(std::map<int, Draw>& a)
{
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        a[GetAutoShapeIconId(nKind)] = [nKind](QPainter& p)
        {
            // The outline comes in the units of its corners, here twentieths of the picture's units.
            const QPainterPath path =
                CAutoShapeTool::OutlinePath(nKind, CDoublePoint(30, 30), CDoublePoint(290, 290), CMatrix3());
            p.setBrush(kShapeFill);
            p.drawPath(path);
        };
    }
}

// ---- Font types and text flows ----

// A letter A: smooth strokes for the vector types, whole-pixel blocks for the pixel ones; the
// pixel-aligned kinds stand on a grid, the Flash Type ones carry a sparkle.
Draw FontType(bool bPixels, bool bAligned, bool bFlashType)
{
    return [bPixels, bAligned, bFlashType](QPainter& p)
    {
        if (bAligned)
        {
            p.save();
            p.setPen(QPen(QColor(190, 190, 210), 0.5));
            for (int i = 2; i <= 14; i += 4)
            {
                p.drawLine(QPointF(i, 1), QPointF(i, 15));
                p.drawLine(QPointF(1, i), QPointF(15, i));
            }
            p.restore();
        }
        if (bPixels)
        {
            const char* const aRows[] = {"...##...", "..#..#..", "..#..#..",
                                         ".######.", ".#....#.", "#......#"};
            for (int y = 0; y < 6; ++y)
            {
                for (int x = 0; x < 8; ++x)
                {
                    if (aRows[y][x] == '#')
                    {
                        PixelBar(p, QRectF(1 + x * 1.75, 2 + y * 2, 1.75, 2), kInk);
                    }
                }
            }
        }
        else
        {
            p.save();
            p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(2.5, 14), QPointF(8, 2), QPointF(13.5, 14)}));
            p.drawLine(QPointF(4.8, 9.5), QPointF(11.2, 9.5));
            p.restore();
        }
        if (bFlashType)
        {
            Star(p, QPointF(12.5, 3.5), 3.2, kYellow);
        }
    };
}

// Lines of text as bars across, or down for a vertical flow, with an arrow along the first line.
Draw TextFlow(bool bVertical, bool bBackwards, bool bLinesLeftwards)
{
    return [bVertical, bBackwards, bLinesLeftwards](QPainter& p)
    {
        for (int i = 0; i < 3; ++i)
        {
            const double dLine = 3 + i * 4;
            if (bVertical)
            {
                const double x = bLinesLeftwards ? 15 - dLine - 1.5 : dLine;
                PixelBar(p, QRectF(x, 2, 1.5, 12), i == 0 ? kBlue : kInk);
            }
            else
            {
                PixelBar(p, QRectF(2, dLine, 12, 1.5), i == 0 ? kBlue : kInk);
            }
        }
        p.save();
        p.setBrush(kRed);
        p.setPen(Qt::NoPen);
        const QPointF tip =
            bVertical ? QPointF(bLinesLeftwards ? 12.75 : 3.75, 15) : QPointF(bBackwards ? 1 : 15, 3.75);
        const QPointF back = bVertical ? QPointF(0, -3.5) : QPointF(bBackwards ? 3.5 : -3.5, 0);
        const QPointF side = bVertical ? QPointF(2.5, 0) : QPointF(0, 2.5);
        p.drawPolygon(QPolygonF({tip, tip + back + side, tip + back - side}));
        p.restore();
    };
}

// The order in which the pieces of a shape broken into a grid cascade: a three by three grid whose cells
// darken the earlier they come, with a line through them in their order from a dot at the first. The
// cells are sorted by the weights of x and y first and second, as the breaking sorts the centres of its
// pieces; without weights the order is the random one, shown as scattered shades without a line.
Draw CascadeOrder(std::array<int, 4> aWeights)
{
    return [aWeights](QPainter& p)
    {
        std::array<int, 9> aCells = {0, 1, 2, 3, 4, 5, 6, 7, 8}; // y * 3 + x, in their order
        const bool bRandom = aWeights == std::array<int, 4>{0, 0, 0, 0};
        if (bRandom)
        {
            aCells = {4, 0, 7, 5, 2, 6, 1, 8, 3};
        }
        else
        {
            auto key = [&aWeights](int nCell, int i)
            { return aWeights[size_t(2 * i)] * (nCell % 3) + aWeights[size_t(2 * i + 1)] * (nCell / 3); };
            auto before = [&key](int a, int b)
            { return key(a, 0) != key(b, 0) ? key(a, 0) < key(b, 0) : key(a, 1) < key(b, 1); };
            std::stable_sort(aCells.begin(), aCells.end(), before);
        }
        auto centre = [](int nCell) { return QPointF(3 + 5 * (nCell % 3), 3 + 5 * (nCell / 3)); };
        for (size_t nRank = 0; nRank < aCells.size(); ++nRank)
        {
            const int t = int(nRank) * 255 / int(aCells.size() - 1);
            auto mix = [t](int nFirst, int nLast) { return nFirst + (nLast - nFirst) * t / 255; };
            const QColor clr(mix(kBlue.red(), kPaper.red()), mix(kBlue.green(), kPaper.green()),
                             mix(kBlue.blue(), kPaper.blue()));
            const QPointF c = centre(aCells[nRank]);
            PixelBar(p, QRectF(c.x() - 2, c.y() - 2, 4, 4), clr);
        }
        if (bRandom)
        {
            return;
        }
        QPolygonF path;
        for (const int nCell : aCells)
        {
            path << centre(nCell);
        }
        p.save();
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(path);
        p.setBrush(kRed);
        p.setPen(Qt::NoPen);
        p.drawEllipse(path.front(), 1.8, 1.8);
        p.restore();
    };
}

const std::map<int, Draw>& Pictures()
{
    static const std::map<int, Draw> kPictures = []
    {
        std::map<int, Draw> a = {
            // Text alignment of horizontal text, then of vertical text.
            {600, Horizontal(kLeft)},
            {596, Horizontal(kCentre)},
            {601, Horizontal(kRight)},
            {597, Horizontal(kFull)},
            {598, Horizontal(kFullAll)},
            {599, Horizontal(kFullButLast)},
            {602, Vertical(kLeft)},
            {603, Vertical(kCentre)},
            {595, Vertical(kRight)},
            {604, Vertical(kFull)},
            {605, Vertical(kFullAll)},
            {606, Vertical(kFullButLast)},

            // The library fill button: a plain fill, a copy of a library fill, a fill linked to the library.
            {506,
             [](QPainter& p)
             {
                 Bucket(p);
                 ColourBar(p);
             }},
            {729, // the link broken
             [](QPainter& p)
             {
                 ChainLink(p, QPointF(4.5, 8), kInk);
                 ChainLink(p, QPointF(11.5, 4), kInk);
                 p.setPen(QPen(kRed, 1.2));
                 p.drawLine(QPointF(7, 3), QPointF(8, 5));
                 p.drawLine(QPointF(9.5, 7.5), QPointF(11.5, 8.5));
                 ColourBar(p);
             }},
            {730, // linked
             [](QPainter& p)
             {
                 ChainLink(p, QPointF(6, 7), kGreen);
                 ChainLink(p, QPointF(10, 3.5), kGreen);
                 ColourBar(p);
             }},

            // Protections: locked, open, and the key that sets their password.
            {718, [](QPainter& p) { Padlock(p, false); }},
            {720, [](QPainter& p) { Padlock(p, true); }},
            {747, [](QPainter& p) { Key(p); }},

            // The timeline's buttons: add, delete and the button width.
            {591, [](QPainter& p) { Plus(p, QPointF(8, 8), 6, 2.5, kGreen); }},
            // The buttons of the editable lists (the known passwords): add, move up and down, import
            // from and export to a file.
            {588, // a new row: a sheet with a plus
             [](QPainter& p)
             {
                 Sheet(p);
                 Plus(p, QPointF(10.5, 10.5), 4.5, 2.5, kGreen);
             }},
            {694, [](QPainter& p) { UpDownArrow(p, true, kBlue); }},
            {561, [](QPainter& p) { UpDownArrow(p, false, kBlue); }},
            {619, [](QPainter& p) { SheetArrow(p, true); }},
            {648, [](QPainter& p) { SheetArrow(p, false); }},
            {589, Marked(&EffectStar, true)},                     // add an effect
            {590, Marked(&ScriptPage, true)},                     // add a script
            {549, [](QPainter& p) { CommandDrawing(p, 57632); }}, // delete: the toolbar's cross
            {550, Marked(&EffectStar, false)},                    // delete an effect
            {551, Marked(&ScriptPage, false)},                    // delete a script
            {653, // narrow buttons: arrows pushing in towards a bar
             [](QPainter& p)
             {
                 Triangle(p, 1, 5, true, kInk);
                 Triangle(p, 10, 5, false, kInk);
                 PixelBar(p, QRectF(7.5, 2, 1, 12), kBlue);
             }},
            {569, // wide buttons: arrows pushing out from a bar
             [](QPainter& p)
             {
                 Triangle(p, 1, 5, false, kInk);
                 Triangle(p, 10, 5, true, kInk);
                 PixelBar(p, QRectF(7.5, 2, 1, 12), kBlue);
             }},

            // The cascade of a text's letters: its order, interleaved, forward and back again.
            {534, [](QPainter& p) { CascadeArrows(p, true, true); }},   // forward
            {533, [](QPainter& p) { CascadeArrows(p, false, false); }}, // backward
            {536, [](QPainter& p) { CascadeArrows(p, true, false); }},  // inwards
            {538, [](QPainter& p) { CascadeArrows(p, false, true); }},  // outwards
            {537,                                                       // interleaved: from both ends in turn
             [](QPainter& p)
             {
                 LineArrow(p, QPointF(0.5, 5), QPointF(15.5, 5), kInk);
                 LineArrow(p, QPointF(15.5, 11), QPointF(0.5, 11), kBlue);
             }},
            {535, // forward and back again: along, round and back
             [](QPainter& p)
             {
                 p.save();
                 p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::FlatCap));
                 p.setBrush(Qt::NoBrush);
                 QPainterPath path(QPointF(1, 4));
                 path.lineTo(11, 4);
                 path.arcTo(QRectF(7, 4, 8, 8), 90, -180);
                 path.lineTo(6, 12);
                 p.drawPath(path);
                 p.restore();
                 LineArrow(p, QPointF(6.5, 12), QPointF(1, 12), kInk);
             }},

            // Kinds of objects and library items, for the object panel and the trees.
            {562, // closed folder
             [](QPainter& p)
             {
                 QPolygonF folder;
                 folder << QPointF(1.5, 3.5) << QPointF(6, 3.5) << QPointF(7.5, 5) << QPointF(14.5, 5)
                        << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
                 p.setBrush(kYellow);
                 p.drawPolygon(folder);
                 p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
             }},
            {564, [](QPainter& p) { CommandDrawing(p, ID_FILE_OPEN); }}, // open folder
            {563,                                                        // script and effect entries
             [](QPainter& p)
             {
                 Sheet(p);
                 Star(p, QPointF(8, 9), 3.5, kYellow);
             }},
            {650, [](QPainter& p) { ScriptPage(p); }}, // script
            {651,                                      // shape
             [](QPainter& p)
             {
                 QPainterPath shape;
                 shape.addEllipse(QPointF(6, 9.5), 4.5, 4.5);
                 QPainterPath corner;
                 corner.addPolygon(QPolygonF({QPointF(9, 1.5), QPointF(14.5, 13.5), QPointF(5, 13.5)}));
                 corner.closeSubpath();
                 p.setBrush(kShapeFill);
                 p.drawPath(shape.united(corner));
             }},
            {696, [](QPainter& p) { CommandDrawing(p, 33184); }}, // video
            {516, [](QPainter& p) { CommandDrawing(p, 33182); }}, // sound
            {649, [](QPainter& p) { CommandDrawing(p, 33207); }}, // scene
            {528,                                                 // background scene: a scene behind another
             [](QPainter& p)
             {
                 p.setBrush(QColor(200, 200, 210));
                 p.drawRect(QRectF(4.5, 1.5, 10, 8));
                 p.save();
                 p.translate(-0.5, 4);
                 p.scale(0.75, 0.75);
                 CommandDrawing(p, 33207);
                 p.restore();
             }},
            {659, [](QPainter& p) { CommandDrawing(p, 33209); }}, // movie clip
            {584,                                                 // group: shapes in one frame
             [](QPainter& p)
             {
                 p.setBrush(kRed);
                 p.drawRect(QRectF(3.5, 3.5, 5, 5));
                 p.setBrush(kShapeFill);
                 p.drawEllipse(QRectF(6.5, 6.5, 6, 6));
                 p.setBrush(Qt::NoBrush);
                 p.setPen(QPen(kBlue, 1, Qt::DotLine));
                 p.drawRect(QRectF(1.5, 1.5, 13, 13));
             }},
            {530, [](QPainter& p) { CommandDrawing(p, 33193); }}, // button
            {531,                                                 // a state of a button: the button pressed
             [](QPainter& p)
             {
                 CommandDrawing(p, 33193);
                 p.save();
                 p.translate(6, 6);
                 p.scale(0.6, 0.6);
                 Pointer(p, kPaper);
                 p.restore();
             }},
            {572, // external movie: a page with an arrow out of it
             [](QPainter& p)
             {
                 Sheet(p);
                 p.setPen(QPen(kBlue, 1.6));
                 p.drawLine(QPointF(6, 11), QPointF(13, 4));
                 p.setPen(QPen(kBlue, 1));
                 p.setBrush(kBlue);
                 p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(14, 7), QPointF(9, 2)}));
             }},
            {583, // gradient
             [](QPainter& p)
             {
                 QLinearGradient gradient(QPointF(1.5, 1.5), QPointF(14.5, 14.5));
                 gradient.setColorAt(0, kRed);
                 gradient.setColorAt(0.5, kYellow);
                 gradient.setColorAt(1, kBlue);
                 p.setBrush(gradient);
                 p.drawRect(QRectF(1.5, 1.5, 13, 13));
             }},
            {585, [](QPainter& p) { CommandDrawing(p, 33180); }},               // image
            {577, [](QPainter& p) { Letters(p, QStringLiteral("Aa"), kInk); }}, // font
            {654,                                                               // solid colour
             [](QPainter& p)
             {
                 p.setBrush(kRed);
                 p.drawRect(QRectF(2.5, 2.5, 11, 11));
             }},
            {662, // static text: a bold letter T
             [](QPainter& p)
             {
                 PixelBar(p, QRectF(2.5, 2, 11, 2.5), kInk);
                 PixelBar(p, QRectF(6.75, 2, 2.5, 12), kInk);
                 PixelBar(p, QRectF(4.5, 12.5, 7, 1.5), kInk);
             }},
            // The font types: vector, vector pixel-aligned, pixel sharp and smooth, Flash Type and Flash Type
            // pixel-aligned.
            {582, FontType(false, false, false)},
            {578, FontType(false, true, false)},
            {580, FontType(true, false, false)},
            {581, FontType(true, true, false)},
            {753, FontType(false, false, true)},
            {754, FontType(false, true, true)},
            // The text flows: across left to right, down with lines leftwards, across right to left, down
            // with lines rightwards.
            {672, TextFlow(false, false, false)},
            {675, TextFlow(true, false, true)},
            {673, TextFlow(false, true, false)},
            {674, TextFlow(true, false, false)},
            {773, [](QPainter& p) { TextFrame(p, kInk); }}, // field text
            {774,                                           // dynamic text: a field filled by the movie
             [](QPainter& p)
             {
                 TextFrame(p, kBlue);
                 p.setBrush(kYellow);
                 p.drawPolygon(
                     QPolygonF({QPointF(12, 0.5), QPointF(9.5, 5), QPointF(12, 5), QPointF(10.5, 9.5),
                                QPointF(15, 3.5), QPointF(12.5, 3.5), QPointF(14, 0.5)}));
             }},
            // The cascade orders of Break into Pieces, by the weights of x and y in their first and second
            // comparison.
            {620, CascadeOrder({0, 1, 1, 0})},    // left to right, top to bottom
            {633, CascadeOrder({1, 0, 0, 1})},    // top to bottom, left to right
            {622, CascadeOrder({0, 1, -1, 0})},   // right to left, top to bottom
            {634, CascadeOrder({-1, 0, 0, 1})},   // top to bottom, right to left
            {635, CascadeOrder({1, 1, 1, 0})},    // diagonals from the top left corner
            {621, CascadeOrder({1, 1, 0, 1})},    // diagonals from the top left corner, the other way
            {636, CascadeOrder({-1, 1, -1, 0})},  // diagonals from the top right corner
            {624, CascadeOrder({-1, 1, 0, 1})},   // diagonals from the top right corner, the other way
            {625, CascadeOrder({0, -1, -1, 0})},  // right to left, bottom to top
            {629, CascadeOrder({-1, 0, 0, -1})},  // bottom to top, right to left
            {627, CascadeOrder({0, -1, 1, 0})},   // left to right, bottom to top
            {630, CascadeOrder({1, 0, 0, -1})},   // bottom to top, left to right
            {631, CascadeOrder({-1, -1, -1, 0})}, // diagonals from the bottom right corner
            {626, CascadeOrder({-1, -1, 0, -1})}, // diagonals from the bottom right corner, the other way
            {632, CascadeOrder({1, -1, 1, 0})},   // diagonals from the bottom left corner
            {628, CascadeOrder({1, -1, 0, -1})},  // diagonals from the bottom left corner, the other way
            {623, CascadeOrder({0, 0, 0, 0})},    // random
            {775,                                 // input text: a field with the caret
             [](QPainter& p)
             {
                 p.setBrush(kPaper);
                 p.drawRect(QRectF(1.5, 3.5, 13, 9));
                 PixelBar(p, QRectF(4, 7, 4, 1.5), kInk);
                 PixelBar(p, QRectF(10, 5, 1, 6), kInk);
                 PixelBar(p, QRectF(9, 5, 3, 1), kInk);
                 PixelBar(p, QRectF(9, 10, 3, 1), kInk);
             }},
        };
        AddAutoShapes(a);
        AddViewButtonPictures(a);
        return a;
    }();
    return kPictures;
}
} // namespace

QIcon GetResourcePicture(int nId)
{
    // Made once per id: the object panel asks again at every change of the selection.
    static std::map<int, QIcon> s_aMade;
    const auto it = s_aMade.find(nId);
    if (it != s_aMade.end())
    {
        return it->second;
    }
    const auto itDraw = Pictures().find(nId);
    if (itDraw == Pictures().end())
    {
        return QIcon();
    }
    QIcon icon = MakeIcon(itDraw->second, {16, 24, 32, 40, 48});
    s_aMade.emplace(nId, icon);
    return icon;
}

std::vector<int> GetResourcePictureIds()
{
    std::vector<int> a;
    for (const auto& entry : Pictures())
    {
        a.push_back(entry.first);
    }
    return a;
}

void InstallResourcePictures()
{
    CXFlat::SetIconLoader(&GetResourcePicture);
}
