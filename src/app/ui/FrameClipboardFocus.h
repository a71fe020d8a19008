#pragma once

#include "document/import/ClipboardScript.h"

class QWidget;
class CBrivoFrame;

// The list the copy commands take from while a window has the keyboard focus: the effects inside the
// Effect panel, the events inside the Script panel, else the objects.
EClipboardList ClipboardListOf(const QWidget* pFocus);
// The window lies in a panel that lists the movie's scenes: the Outline or the Timeline.
bool ListsScenes(const QWidget* pFocus);
// The window lies in a panel where a chosen scene can be deleted: the Outline.
bool DeletesScenes(const QWidget* pFocus);
// Follows the keyboard focus for the frame's lifetime.
void TrackClipboardListFocus(CBrivoFrame* pFrame);
