#pragma once

class CBrivoFrame;

// The frame's wizard mode: while a project wizard drives the work, the frame shows only the Wizard
// panel (docked on the left), the tool panel and the status bar. Leaving the mode puts back the
// layout the frame had when it entered it. Entering or leaving twice changes nothing.
bool IsWizardMode(const CBrivoFrame& frame);
void SetWizardMode(CBrivoFrame& frame, bool bOn);
