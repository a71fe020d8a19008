#pragma once

#include "foundation/DoublePoint.h"

// Squared distance from p to the cubic Bezier curve c[0..3], with the parameter and the point of the
// nearest place on it. The candidates are t = 0, the roots in [0, 1] of the degree-5 polynomial whose
// zeros are the stationary points of the distance (found by subdivision with sign-change counting,
// after Schneider, Graphics Gems I), then t = 1; a candidate wins only when strictly nearer, and a
// squared distance below 1e-10 counts as 0 and ends the search.
double NearestPointOnCubic(const CDoublePoint& p, const CDoublePoint* c, double* pT, CDoublePoint* pNearest);
