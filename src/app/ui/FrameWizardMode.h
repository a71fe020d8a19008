#pragma once

class CBrivoFrame;

// The main frame's wizard mode, in which a project is edited through the Wizard panel: every other
// panel and the toolbars are hidden, the Tools panel keeps the stage in its compact layout (one row of
// view buttons with Close Wizard). Leaving it puts the arrangement back as it was.
namespace wizardmode
{
bool IsOn(const CBrivoFrame* pFrame);
// Nothing when the mode is already as asked.
void Set(CBrivoFrame* pFrame, bool bOn);
} // namespace wizardmode
