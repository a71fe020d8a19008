#pragma once

#include "foundation/DoublePoint.h"

class CSwf;

// The edge records of SWF shapes written from model points (twips as doubles): every point is rounded to
// whole twips before deltas are taken, so rounding never accumulates along a path.

// A straight edge between the rounded points (nothing for a zero-length edge).
void WriteSwfStraightEdgeTo(CSwf& swf, const CDoublePoint& from, const CDoublePoint& to);
// A curved edge; nearly flat curves become straight edges and curves whose deltas exceed the 17-bit
// range are halved.
void WriteSwfCurvedEdge(CSwf& swf, const CDoublePoint& p0, const CDoublePoint& control,
                        const CDoublePoint& anchor);
// A cubic curve as quadratic pieces (ConvertCubicToQuadratics) with the tolerance factor.
void WriteSwfCubicEdge(CSwf& swf, const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                       const CDoublePoint& p3, double dFactor);
// The move of a style-change record: a 5-bit size and the two signed coordinates.
void WriteSwfMoveTo(CSwf& swf, int x, int y);

class CMatrix3;
struct SSwfMatrixFields;
// A SWF MATRIX of a model matrix: scale and skew terms in 16.16 fixed point, translation in twips.
void WriteSwfMatrix(CSwf& swf, const CMatrix3& matrix);
// The model matrix of a MATRIX read from SWF.
CMatrix3 MatrixFromSwf(const SSwfMatrixFields& fields);
