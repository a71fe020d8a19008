#pragma once

class CBrivoFrame;

// Delete (the Edit menu's, its Delete key, or the object Delete it runs through) with shape points
// selected on the stage while the path tool, or the selection tool in reshape mode, is current: the
// points go rather than their shapes. The path tool deletes the first of them its own way, going on
// drawing from the anchor before the one being drawn; reshape deletes them all as one step. False when
// that is not the case, and the command deletes what it otherwise would.
bool RunPointDelete(CBrivoFrame& frame, int nId);

// Select All (the Edit menu's or Ctrl+A) while the selection tool reshapes selected shapes: every point
// of those shapes is selected (shapes made from parameters offer none), and the objects stay as they
// are. False when that is not the case, and the command selects objects as it otherwise would.
bool RunPointSelectAll(CBrivoFrame& frame, int nId);
