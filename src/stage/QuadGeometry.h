#pragma once

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"

class CGraphicObj;
class CShapeCore;

// The geometry that the selection tool's box handles hand over to a fill or a distorted quad. Quads
// are four corners in the order top-left, top-right, bottom-right, bottom-left of the untransformed
// box; corner (i + 2) % 4 is opposite corner i.
namespace quad
{
// The matrix that takes the start box P onto the new corners Q, corner i fixed. A regular box keeps
// the axis angles of M0 (turned half a turn where the quad mirrors an axis): the fill follows the
// quad's size and position but never turns. A box collapsed to a line stretches along its one
// remaining direction. M0 and M may be the same matrix.
void MapQuadToFillMatrix(int i, const CMatrix3& M0, CMatrix3& M, const CDoublePoint* P,
                         const CDoublePoint* Q);

// Gives every fill of the shape the matrix that the new quad (in the coordinates of the shape's
// parent) asks of its first fill's frame, corner i fixed. False when nothing changed.
bool ApplyFillQuad(CGraphicObj& shape, int i, const CDoublePoint* pQuad);

// The scaling of a shape's geometry that its fill matrices are stored without: the axis scales of its
// geometry matrix, or (1, 1) when that matrix does not scale its strokes.
CDoublePoint GeometryScale(const CShapeCore& core);
// The corners of the first fill's natural bounds (in fill space), and the matrix that takes fill space
// to the shape's own twips (the fill's matrix, then the geometry scale); false without a fill matrix.
bool GetFillSpace(const CShapeCore& core, CDoublePoint* pCorners, CMatrix3& toOwn);

// The frame of the shape's first fill (its natural bounds through its matrix and the shape's
// geometry scale) in the shape's own twips; false when the first fill has no matrix.
bool GetFillFrame(const CGraphicObj& shape, CDoublePoint* pCorners);

// Moves the point, when needed, onto the side of the line from b to a that GetSide answers -1 for:
// to the foot of its perpendicular and then whole units out. True when it moved.
bool KeepPointOnSide(const CDoublePoint& a, CDoublePoint& point, const CDoublePoint& b);

// The index of the value nearest to x (the first on ties); -1 without values.
int FindNearestValue(double x, const double* pValues, int nCount);
} // namespace quad
