#pragma once

#include "foundation/DoublePoint.h"

// Lines up the two tangents of a motion path that meet at a keyframe: arriving (relative to the
// keyframe, pointing back along the segment that ends there) and leaving (along the next one). Smooth
// (1) turns both onto one line and keeps their lengths; symmetrical (2) gives both their mean length.
void AlignKeyframeTangents(int nMode, CDoublePoint& arriving, CDoublePoint& leaving);
