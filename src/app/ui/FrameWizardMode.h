#pragma once

class CBrivoFrame;

// The main frame's wizard mode, in which a project is edited through the Wizard panel: the frame shows
// only the Wizard panel (docked on the left), the Tools panel in its compact layout (one row of view
// buttons with Close Wizard) and the status bar; the menu bar shows the wizard menu (files, Undo and
// Redo, view and Help), only the wizard's keys work (of the tools, pan and zoom), the pan tool is the
// default tool and the panel commands do nothing. Leaving it puts everything back as it was; entering or
// leaving twice changes nothing. Every document-activity observer hears of each change.
namespace wizardmode
{
bool IsOn(const CBrivoFrame* pFrame);
void Set(CBrivoFrame* pFrame, bool bOn);
// Shows the wizard menu in wizard mode and the program's menus otherwise.
void SelectMenu(CBrivoFrame* pFrame);
// Close Wizard: asks once whether to save when a movie has changes (Cancel keeps everything), saves
// them all on Yes, closes every movie and leaves the mode. A save that fails keeps the movies open and
// the mode on, so that nothing is lost. Answers whether the movies were closed.
bool Close(CBrivoFrame* pFrame);
} // namespace wizardmode
