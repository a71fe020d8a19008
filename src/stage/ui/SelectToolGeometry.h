#pragma once

// Small geometry the arrow tool's hit testing and dragging share.

#include <cmath>

#include "foundation/DoublePoint.h"

class CGraphicObj;

namespace selecttool
{
// Own twips of a shape to the twips its records are stored in (through its geometry matrix), and back.
CDoublePoint OwnToRecord(const CGraphicObj& shape, const CDoublePoint& p);
CDoublePoint RecordToOwn(const CGraphicObj& shape, const CDoublePoint& p);

inline constexpr double kEpsilon = 1e-10;
// Within this many pixels outside a handle, a press rotates (a corner) or skews (an edge middle).
inline constexpr double kRotateZonePixels = 12.0;

inline bool IsZero(double d)
{
    return std::fabs(d) < kEpsilon;
}

// Inside the convex quadrilateral of the first four points (either winding).
inline bool InQuad(const CDoublePoint* q, const CDoublePoint& p)
{
    int nSign = 0;
    for (int i = 0; i < 4; ++i)
    {
        const CDoublePoint& a = q[i];
        const CDoublePoint& b = q[(i + 1) % 4];
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (IsZero(c))
        {
            continue;
        }
        const int s = c > 0 ? 1 : -1;
        if (nSign != 0 && s != nSign)
        {
            return false;
        }
        nSign = s;
    }
    return true;
}
} // namespace selecttool
