#pragma once

#include <vector>

#include "foundation/DoublePoint.h"

// One piece of a cubic curve as SWF can carry it: a straight edge, or a quadratic curve through q.
struct SSwfCurvePiece
{
    bool bStraight;
    CDoublePoint p0;
    CDoublePoint q;
    CDoublePoint p3;
};

// Approximates a cubic Bezier curve by quadratic pieces the way the SWF writer's cubic edge does it:
// degenerate and flat curves become straight edges, each quadratic's control is where the end
// tangents meet, and a piece is split (at most three levels deep) where it strays from the cubic by
// more than the flatness threshold, which grows with the tolerance factor (the shape's output scale
// divisor).
void ConvertCubicToQuadratics(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                              const CDoublePoint& p3, double dFactor, std::vector<SSwfCurvePiece>& aOut);
