#pragma once

#include <functional>

class CDocObj;
class QMimeData;

// Where the Edit menu's paste commands read the clipboard: the system clipboard (none in a program
// without windows). Tests put their own source in its place; null restores the system one.
using EditClipboardSource = std::function<const QMimeData*()>;
void SetEditClipboardSource(EditClipboardSource fnSource);
const QMimeData* GetEditClipboardData();
// The clipboard's data when it holds anything, else null.
const QMimeData* GetEditClipboardContents();

// Whether the panel that last had the keyboard lists the movie's scenes (the Outline and the Timeline).
// Only there is a scene that is chosen, with nothing selected in it, what Cut, Copy and Delete act on:
// on the stage it is merely the scene being edited.
void SetSceneListFocus(bool bFocused);
bool HasSceneListFocus();
// Whether that panel also takes scenes out (the Outline). The Timeline names the chosen scene and copies
// it, but, as its own greyed "Del Scene" button says, neither deletes nor cuts it.
void SetSceneDeletionFocus(bool bFocused);
bool HasSceneDeletionFocus();
// The movie has a selection that Cut and Copy of the Edit and object menus act on.
bool HasEditSelection(CDocObj& movie);
// The movie has a selection that Delete of the Edit and object menus acts on.
bool CanDeleteEditSelection(CDocObj& movie);
