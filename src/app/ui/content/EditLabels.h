#pragma once

class CBrivoFrame;
class QMenu;
class ScriptEditCtrl;

// Cut, Copy and Delete of a menu say what they act on: the text edited on the stage, the selected
// scene, the script selected in the Script panel, or the selected objects; Paste says what it would
// paste and Select All what it selects. For the menu's run of the command, they are carried out by what
// they name. Called when the menu is prepared, after the commands' states were updated.
void RelabelEditCommands(CBrivoFrame& frame, QMenu* pMenu);
// The menu closed: the commands take their own texts again once the chosen item has run.
void RestoreEditLabels();
// Runs what a relabelled command names instead of the command (once); false when it has no such
// redirection.
bool RunEditRedirect(CBrivoFrame& frame, int nId);
// The Script panel's editor when the panel shows (as the active tab of its group); null otherwise.
ScriptEditCtrl* ActiveScriptEditor(CBrivoFrame& frame);
