#pragma once

#include <vector>

#include "foundation/DoublePoint.h"
#include "foundation/DoublePointArray.h"

class CEffectObj;
class CMatrix3;
class CSymbolObj;

// The motion path of an object as its effects lay it out in its container: one segment per effect,
// from where the effect starts to where it leaves the object.
namespace motionpath
{
// The object's effects in order.
std::vector<CEffectObj*> EffectsOf(CSymbolObj* pObject);
// The effects' paths are worked out as the object is placed at their frames (afresh: the object keeps
// the placement of the frame it was placed at last).
void RefreshPaths(CSymbolObj* pObject);
// The object's reference point in its container's twips under a matrix.
CDoublePoint ReferenceUnder(CSymbolObj* pObject, const CMatrix3& m);
// Where the path starts: its first effect's start, else the object itself.
CDoublePoint PathStart(CSymbolObj* pObject);
// Where the path ends: its last effect's end, else the object itself.
CDoublePoint PathEnd(CSymbolObj* pObject);
// The segment of an effect as its control polygon (container twips): 2, 3 or 4 points.
CDoublePointArray SegmentOf(const CEffectObj& e);
} // namespace motionpath
