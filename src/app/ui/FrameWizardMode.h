#pragma once

class CBrivoFrame;

// The main frame's wizard mode, in which a project is edited through the Wizard panel: the frame shows
// only the Wizard panel (docked on the left), the Tools panel in its compact layout (one row of view
// buttons with Close Wizard) and the status bar. Leaving it puts the arrangement back as it was;
// entering or leaving twice changes nothing.
namespace wizardmode
{
bool IsOn(const CBrivoFrame* pFrame);
void Set(CBrivoFrame* pFrame, bool bOn);
} // namespace wizardmode
