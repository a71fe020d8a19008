#pragma once

class CSymbolObj;

// The transformation point of the Transform and Reshape panels: which of the nine handles of an
// object's box it sits on, moving it to another handle, and the option that moves the reference
// point with it.

// The points-together option: picking a handle moves the reference point too. Off at start, kept
// for the run.
bool& PointsTogether();

// The handle (1 to 9, in reading order over the object's own box) the transformation point sits on:
// nKept while it still sits there, else the last of 9 down to 1 that it does; 0 for a point of its
// own.
int FindTransformHandle(CSymbolObj& object, int nKept);

// Whether the object's transformation point is somewhere else than its reference point.
bool TransformPointLeavesReference(CSymbolObj& object);

// A library instance keeps the reference point of its item.
bool KeepsItemReference(const CSymbolObj& object);

// Moves the transformation point of every selected object of the current object's container to
// handle nHandle of its box, with bTogether the reference point as well, as one undo step
// ("Change Handle for " and the object's or, with several selected, the container's name).
void PickTransformHandle(CSymbolObj& current, int nHandle, bool bTogether);

// Puts the transformation point of every selected object back on its reference point, as one undo
// step; nothing when each already sits there.
void JoinTransformPoints(CSymbolObj& current);
