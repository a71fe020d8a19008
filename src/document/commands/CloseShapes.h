#pragma once

// Close Shape: the open outline of each selected shape is closed.

class CDocObj;

namespace doccmd
{
// Some usable selected shape (with bRespectLocks, its properties are writable) below the active
// timeline container has a first outline that can be closed.
bool CanCloseShapes(CDocObj* pDoc, bool bRespectLocks);
// Closes the first outline of each such shape. With bAnnounce one undo step "Close shape": on the
// container when several objects are selected, else on the first shape closed. Answers how many
// shapes were closed.
int CloseShapes(CDocObj* pDoc, bool bAnnounce, bool bRespectLocks);
} // namespace doccmd
