#pragma once

#include <vector>

#include "foundation/DoublePoint.h"

class CShapeCore;
class CShapeRecords;
class CShapeWithStyle;

// The outline generators of the ten auto-shape kinds. Each appends its records to a layer from the
// rectangle (left, top, right, bottom, not normalised) and its handles, every edge with the given line
// style, fill 0 and fill 1; the three-dimensional kinds also add shading layers to the shape.

// Builds the outline of a kind into the layer (the first of the shape) from the handle points (already
// scaled and constrained) and their kinds; throws the invalid-argument error when the kind has too few
// handles.
void BuildAutoShapeOutline(int nKind, CShapeCore& shape, CShapeWithStyle& layer,
                           const std::vector<CDoublePoint>& aHandles, const std::vector<int>& aKinds,
                           int nLine, int nFill);

void AddArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0, int nFill1);
void AddNotchedArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                     int nFill1);
void AddTwoWayArrow(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                    int nFill1);
void AddRegularPolygon(CShapeRecords& r, int a, int b, int c, int d, int nCount, double dStartAngle,
                       int nLine, int nFill0, int nFill1);
void AddStar(CShapeRecords& r, int a, int b, int c, int d, double dInnerRatio, double dOuterAngle,
             double dInnerAngle, int nCount, int nLine, int nFill0, int nFill1);
void AddRoundRect(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0,
                  int nFill1);
void AddHeart(CShapeRecords& r, int a, int b, int c, int d, int e, int f, int nLine, int nFill0, int nFill1);
void AddRoundedButton(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d, int e, int f,
                      int g, int h, int nLine, int nFill0, int nFill1);
void AddBevelButton(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d, int e, int f,
                    int g, int h, int nLine, int nFill0, int nFill1);
void AddCube(CShapeCore& shape, CShapeWithStyle& layer, int a, int b, int c, int d,
             const CDoublePoint& depth1, const CDoublePoint& depth2, const CDoublePoint& light, int nLine,
             int nFill0, int nFill1);

// A point's polar position relative to the ellipse inscribed in a rectangle: (radius, angle in radians).
CDoublePoint ToEllipsePolar(const CDoublePoint& pt, const CDoublePoint& topLeft,
                            const CDoublePoint& bottomRight);
CDoublePoint FromEllipsePolar(double dRadius, double dAngle, const CDoublePoint& topLeft,
                              const CDoublePoint& bottomRight);
