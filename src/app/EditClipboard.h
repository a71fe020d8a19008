#pragma once

#include <functional>

class QMimeData;

// Where the Edit menu's paste commands read the clipboard: the system clipboard (none in a program
// without windows). Tests put their own source in its place; null restores the system one.
using EditClipboardSource = std::function<const QMimeData*()>;
void SetEditClipboardSource(EditClipboardSource fnSource);
const QMimeData* GetEditClipboardData();
// The clipboard's data when it holds anything, else null.
const QMimeData* GetEditClipboardContents();
