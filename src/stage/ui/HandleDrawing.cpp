#include "stage/ui/HandleDrawing.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPolygon>

#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"

namespace
{
QColor FromColorRef(int n)
{
    return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}

bool Same(const CDoublePoint& a, const CDoublePoint& b)
{
    return std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10;
}
} // namespace

namespace handles
{
QColor DisabledColor()
{
    return FromColorRef(GetOption(OPT_DISABLED_COLOR));
}

QColor HighlightColor()
{
    return FromColorRef(GetOption(OPT_HIGHLIGHT_COLOR));
}

QColor KeyFrameColor()
{
    return FromColorRef(GetOption(OPT_KEY_FRAME_COLOR));
}

QColor LightenColor(const QColor& clr)
{
    if (clr.red() == 255 && clr.green() == 255 && clr.blue() == 255)
    {
        return QColor(0xBB, 0xBB, 0xBB);
    }
    auto lighten = [](int c) { return std::min(((c + 85) * 3) / 4, 255); };
    return QColor(lighten(clr.red()), lighten(clr.green()), lighten(clr.blue()));
}

QColor SpecialHandleColor()
{
    return FromColorRef(GetOption(OPT_SPECIAL_HANDLE_COLOR));
}

bool IsSmallHandleQuad(const CDoublePoint* h, double dUnit)
{
    auto span = [](const CDoublePoint& a, const CDoublePoint& b)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    };
    const double dLimit = 12 * dUnit;
    return span(h[0], h[1]) < dLimit || span(h[0], h[3]) < dLimit || span(h[2], h[1]) < dLimit ||
           span(h[2], h[3]) < dLimit;
}

CDoublePoint GetHandleOffset(const CDoublePoint* h, int i, int nDistance, double dUnit)
{
    double a = 0;
    if (Same(h[0], h[1]) && Same(h[1], h[2]))
    {
        static const double aFixed[8] = {-135, -45, 45, 135, -90, 0, 90, 180};
        a = aFixed[std::clamp(i, 0, 7)];
    }
    else if (i < 4)
    {
        const int nPrev = (i + 3) % 4, nNext = (i + 1) % 4;
        double p = h[i].GetAngleFrom(h[nPrev]);
        double q = h[i].GetAngleFrom(h[nNext]);
        if (Same(h[nPrev], h[i]))
        {
            p = q + 90;
        }
        else if (Same(h[nNext], h[i]))
        {
            q = p - 90;
        }
        if (std::fabs(q - p) > 180)
        {
            if (p < 0)
            {
                p += 360;
            }
            else if (q < 0)
            {
                q += 360;
            }
        }
        a = (p + q) / 2;
    }
    else
    {
        const int nOpposite = i < 6 ? i + 2 : i - 2;
        if (Same(h[i], h[nOpposite]))
        {
            a = h[(i - 3) % 4].GetAngleFrom(h[i - 4]) - 90;
        }
        else
        {
            a = h[i].GetAngleFrom(h[nOpposite]);
        }
    }
    const double r = a * M_PI / 180.0;
    const double dLength = nDistance * dUnit / std::max(std::fabs(std::cos(r)), std::fabs(std::sin(r)));
    return CDoublePoint(dLength * std::cos(r), dLength * std::sin(r));
}

void FillHandleSquare(QPainter& p, int x, int y, const QColor& clr)
{
    p.fillRect(QRect(x - 3, y - 3, 7, 7), clr);
}

void DrawSquareHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill)
{
    p.setPen(QPen(pen, 0));
    p.setBrush(fill);
    p.drawRect(QRect(x - 3, y - 3, 6, 6));
}

void DrawRoundHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill)
{
    p.setPen(QPen(pen, 0));
    p.setBrush(fill);
    p.drawEllipse(QRect(x - 3, y - 3, 6, 6));
}

void DrawDiamondHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill)
{
    p.setPen(QPen(pen, 0));
    p.setBrush(fill);
    p.drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4), QPoint(x - 4, y)}));
}

void DrawCenterMark(QPainter& p, int x, int y, const QColor& clr)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 0));
    p.drawLine(x - 2, y - 3, x + 3, y + 2);
    p.drawLine(x - 3, y - 2, x + 2, y + 3);
    p.drawLine(x - 3, y + 2, x + 2, y - 3);
    p.drawLine(x - 2, y + 3, x + 3, y - 2);
    p.setPen(QPen(clr, 0));
    p.drawLine(x - 3, y - 3, x + 3, y + 3);
    p.drawLine(x - 3, y + 3, x + 3, y - 3);
    p.restore();
}

void DrawOutline(QPainter& p, const CDoublePoint* pPoints, int nCount, const QColor& clr)
{
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
    {
        poly << QPoint(RoundToInt(pPoints[i].x), RoundToInt(pPoints[i].y));
    }
    p.setPen(QPen(clr, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poly);
}

void DrawHandles(QPainter& p, const CDoublePoint* pPoints, int nCount, int nOutlineCount,
                 bool bSideMiddlesOnly, const QColor& pen, const QColor& fill0, bool bPushOutward,
                 unsigned nFlags)
{
    if (GetOption(OPT_SHOW_BOUNDING_BOX) != 0)
    {
        DrawOutline(p, pPoints, nOutlineCount, pen);
    }
    if (nFlags & 8)
    {
        return;
    }
    const QColor fill = (nFlags & 3) == 3 ? DisabledColor() : fill0;
    for (int i = 0; i < nCount; ++i)
    {
        if ((nFlags & 3) == 3 || ((nFlags & 1) && i != 4 && i != 6) || ((nFlags & 2) && i != 5 && i != 7) ||
            ((nFlags & 16) && i > 3) || (bSideMiddlesOnly && i != 5 && i != 7))
        {
            continue;
        }
        CDoublePoint c = pPoints[i];
        if (bPushOutward)
        {
            c = c + GetHandleOffset(pPoints, i, 6, 1.0);
        }
        DrawSquareHandle(p, RoundToInt(c.x), RoundToInt(c.y), pen, fill);
    }
}
} // namespace handles
