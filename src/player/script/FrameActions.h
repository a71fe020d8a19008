#pragma once

#include <vector>

#include "player/display/ActionQueue.h"

class SClip;

// The DoAction lists of one frame of a clip (0-based), read from the clip's tags; false when the frame
// has not arrived.
bool CollectFrameActions(SClip* pClip, int nFrame, std::vector<SActionEntry>& aOut);
