#pragma once

// Convert Last Selected Shape to Motion Path: the shape selected last becomes the path that the other
// selected objects travel, as Move effects from the container's current frame on, one effect per edge
// of the shape's first contour. The options are asked through the program's dialog.

#include <functional>
#include <vector>

#include "foundation/DoublePoint.h"

class CDocObj;
class CGraphicObj;
class CSymbolObj;

struct SMotionPathApplyOptions
{
    bool bReverse = false;
    double dVelocity = 10; // pixels per frame
    bool bEaseStart = false;
    bool bEaseEnd = false;
    double dAcceleration = 0;
    bool bOrientToPath = false;
    bool bOverrideAngle = false;
    bool bRemovePathShape = true;
};

// Shows the options (the velocity filled in); false when cancelled. Without one installed the
// options are taken as they are.
using MotionPathOptionsChooser = std::function<bool(SMotionPathApplyOptions&)>;
MotionPathOptionsChooser SetMotionPathOptionsChooser(MotionPathOptionsChooser fn);

namespace doccmd
{
// One piece of a path: its Bezier control polygon (2, 3 or 4 points, twips, in the coordinates of
// the path shape's parent).
using MotionPathSegment = std::vector<CDoublePoint>;
// The edges of the shape's first contour, in order; empty for a shape without one.
std::vector<MotionPathSegment> MotionPathSegmentsOf(const CGraphicObj& path);
// Whether the object can travel a path: a symbol that can have effects and whose placement is not
// locked.
bool CanTakeMotionPath(const CSymbolObj* pObject);
// Adds the Move effects that take pObject's reference point along the segments from nStartFrame on:
// the first effect starts at the path's start, each lasts the edge's length over the velocity (at
// least one frame), easing at the ends as asked. Answers whether effects were added.
bool ApplyMotionPath(CSymbolObj& object, const std::vector<MotionPathSegment>& aSegments, int nStartFrame,
                     const SMotionPathApplyOptions& options);
// The command: the checks and messages, the options, one undo step "Add motion path to selection of "
// and the container's name; answers whether a path was applied.
bool AddMotionPath(CDocObj& doc);
bool CanAddMotionPath(CDocObj& doc);
} // namespace doccmd
