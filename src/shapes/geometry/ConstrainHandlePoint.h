#pragma once

#include "foundation/DoubleRect.h"

// Keeps a dragged control point inside the region that its constraint code names, relative to the
// rectangle of an auto shape's first two handles. Codes -1 and above leave the point free; -2 the
// top-left quarter, -3 the upper half, -4 on the inscribed ellipse, -5 inside it, -6 the whole
// rectangle, -7 the corner run of a rounding handle; -8 to -15 leave it free too. Codes -16 and below
// apply a region operation of the rectangle to an anchor cell (see the rectangle's anchor cells).
void ConstrainHandlePoint(CDoublePoint& pt, int nCode, const CDoubleRect& rc);
