#pragma once

class CSymbolObj;

// Whether the written movie has the object on stage at a frame of its container, going by its
// effects: before the first it stands at its own place unless that one places it; a Remove takes it
// off until a later effect brings it back; an effect that leaves it invisible takes it off at its
// last frame unless scripts or events may still reach it by name. An object without effects is
// always there.
bool IsOnStageAtFrame(const CSymbolObj& object, int nFrame);
