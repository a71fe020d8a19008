#pragma once

#include <vector>

class CTimelineCtrl;
class QMenu;

// The timeline's view commands: frame width (Narrow, Standard Width, Wide), row height (Short, Standard
// Height, Tall) and the four show switches (seconds, waveforms, scene overlaps, frame labels). The main
// frame runs and checks them on its Timeline panel; the panel's own menu offers the same items.

// The commands in the order the timeline's view menu lists them.
const std::vector<int>& TimelineViewCommands();
bool IsTimelineViewCommand(int nId);
// Runs the command on the timeline (the control stores the setting and repaints); false for another id.
bool RunTimelineViewCommand(CTimelineCtrl& timeline, int nId);
// The command's mark. A width or height factor between 0.9 and 1 marks both Standard and the smaller
// step, as the factors are compared with 1 (below, within 0.1 of it, above).
bool IsTimelineViewCommandChecked(const CTimelineCtrl& timeline, int nId);
// Appends the view commands after a separator, checkable and checked as they stand; each item carries
// its command id as its data.
void AppendTimelineViewCommands(QMenu* pMenu, const CTimelineCtrl& timeline);
