#pragma once

#include <vector>

#include "foundation/DoublePoint.h"

class CDrawContext;

// Cubic Bezier helpers on four control points: the point, first and second derivatives at t.
CDoublePoint BezierPoint(const CDoublePoint* p, double t);
CDoublePoint BezierDerivative(const CDoublePoint* p, double t);
CDoublePoint BezierSecondDerivative(const CDoublePoint* p, double t);
// The point times the factor; an unset point stays unset.
CDoublePoint ScalePoint(const CDoublePoint& pt, double dFactor);

// Normalised cumulative parameters with steps |P_i - P_(i-1)|^exponent; false for fewer than 2 points.
bool ParameterizeByDistance(const CDoublePoint* pPoints, int nCount, double dExponent,
                            std::vector<double>& aOut);

// Fits a chain of cubic curves to a digitized stroke (after Schneider, Graphics Gems I). The caller owns
// the two end points; what lies between them is inserted into aOut at nInsertAt: split points on the
// curve with flag 1 and inner control points, rounded, with flag 0. dTolerance is a squared distance.
// Returns the number of entries inserted.
int FitCurve(const CDoublePoint* pPoints, int nCount, std::vector<CDoublePoint>& aOut,
             std::vector<int>& aFlags, int nInsertAt, double dTolerance, const CDoublePoint& startTangent,
             const CDoublePoint& endTangent);

// Squared distance from a point to a cubic curve, with the parameter and the nearest point
// (Schneider's nearest-point method; the foundation's implementation).
double NearestPointOnBezier(const CDoublePoint& pt, const CDoublePoint* pControls, double* pT,
                            CDoublePoint* pNearest);

// One cubic segment from the device context's current position P0: a quadratic curve raised to a cubic
// ((P0 + 2C)/3, (E + 2C)/3, E), or a cubic with its own control points; points rounded to pixels.
void DrawQuadraticTo(CDrawContext& dc, const CDoublePoint& control, const CDoublePoint& end);
void DrawCubicTo(CDrawContext& dc, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end);
