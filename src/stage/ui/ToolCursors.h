#pragma once

#include <QCursor>
#include <QPixmap>

// The selection tool's cursors over points and motion-path marks, drawn here: a hollow arrow with a
// sign of what a drag grabs; the path tool's (315 to 322): a pen nib with a mark of what a press does.
// The zoom tool's magnifiers (369 to 371), their hot spot the lens's centre. The rotate cursors (340 to
// 347): a curved double arrow towards the corner, its hot spot the middle.
// An empty pixmap for any other cursor (those take the nearest system shape).
QPixmap ToolCursorPixmap(int nResourceId);
// The cursor of a drawn image, its hot spot the arrow's (or the nib's) tip, or the lens's centre; false for
// the cursors not drawn here.
bool DrawnToolCursor(int nResourceId, QCursor& cursor);
