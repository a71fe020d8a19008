#pragma once

// What Author Component and Author Wizard ask of the movie: whether the user's options allow component
// authoring at all, and the object the authoring starts on.

class CBrivoObj;
class CDocObj;

namespace doccmd
{
// The option "AllowComponentAuthoring" of section "Options"; off when absent. Read each time, so that
// a change in the options takes effect at once.
bool GetAllowComponentAuthoringOption();
void SetAllowComponentAuthoringOption(bool bAllow);
// The object Author Component acts on: the first selected symbol below the open timeline container,
// else that container; null without one.
CBrivoObj* AuthorTarget(CDocObj* pDoc);
// Component authoring is allowed and there is a target; with bRespectLocks nothing of the target is
// read-only (its properties, children or script).
bool CanAuthorSelection(CDocObj* pDoc, bool bRespectLocks);
} // namespace doccmd
