#pragma once

// The drawing tools mode: a per-user preference (Options\DrawingToolsMode, 1 on, anything else off)
// that decides how the stage tools are activated. Read once and cached.
bool IsDrawingToolsMode();
// Stores a change and tells the main frame, whose tool-switching flag becomes the negation of the mode.
void SetDrawingToolsMode(bool bOn);

// The main frame installs what it does when the mode changes; null when there is no frame.
using PFN_TOOL_SWITCHING = void (*)(bool bToolSwitching);
void SetToolSwitchingHandler(PFN_TOOL_SWITCHING pfn);
// Forgets the cached value (tests, a settings file replaced under a running program).
void ResetDrawingToolsModeCache();
