#pragma once

#include <QColor>

#include "foundation/DoublePoint.h"

class QPainter;

// The pixel-level pieces of the selection feedback: handle squares, outlines, centre marks and the
// rules that push the handles of a small box outwards. Points are client pixels unless stated.
namespace handles
{
// "Options"\"DisabledColor" (the base handle colour) and "Options"\"HighlightColor", read once.
QColor DisabledColor();
QColor HighlightColor();
// "Options"\"KeyFrameColor": handles whose edits change an effect's key frame.
QColor KeyFrameColor();
// "Options"\"SpecialHandleColor": the fill of auto-shape, custom and text handles, read once.
QColor SpecialHandleColor();
// White gives 0xBBBBBB; otherwise each channel c becomes min((c + 85) * 3 / 4, 255).
QColor LightenColor(const QColor& clr);
// True when a side of the first four points spans less than 12 pixels (the larger component);
// dUnit is the size of a pixel in the points' units (1 for pixels, 20 for twips).
bool IsSmallHandleQuad(const CDoublePoint* pPoints, double dUnit);
// The offset that pushes handle nIndex outwards by nDistance pixels (its larger component exactly
// that), in the points' units.
CDoublePoint GetHandleOffset(const CDoublePoint* pPoints, int nIndex, int nDistance, double dUnit);

void FillHandleSquare(QPainter& p, int x, int y, const QColor& clr);
void DrawSquareHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill);
void DrawRoundHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill);
void DrawDiamondHandle(QPainter& p, int x, int y, const QColor& pen, const QColor& fill);
void DrawOutline(QPainter& p, const CDoublePoint* pPoints, int nCount, const QColor& clr);
// The reference point: a diagonal cross in the colour outlined in white.
void DrawCenterMark(QPainter& p, int x, int y, const QColor& clr);
// Flags: 1 no width, 2 no height, 4 an entered group, 8 not selected in its parent (outline only),
// 16 corners only. A zero-width box shows only its top and bottom middles, a zero-height one only
// its side middles, a point-sized one none.
void DrawHandles(QPainter& p, const CDoublePoint* pPoints, int nCount, int nOutlineCount,
                 bool bSideMiddlesOnly, const QColor& pen, const QColor& fill, bool bPushOutward,
                 unsigned nFlags);
} // namespace handles
