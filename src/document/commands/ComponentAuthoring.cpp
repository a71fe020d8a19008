#include "ComponentAuthoring.h"

#include "document/DocObj.h"
#include "foundation/Profile.h"

namespace doccmd
{
bool GetAllowComponentAuthoringOption()
{
    return Profile::GetInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 0) != 0;
}

void SetAllowComponentAuthoringOption(bool bAllow)
{
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), bAllow ? 1 : 0);
}

CBrivoObj* AuthorTarget(CDocObj* pDoc)
{
    CBrivoObj* pContainer = pDoc->GetOpenTimelineContainer();
    if (!pContainer)
    {
        return nullptr;
    }
    CBrivoObj* pSelected = pContainer->GetFirstSelectedSymbol();
    return pSelected ? pSelected : pContainer;
}

bool CanAuthorSelection(CDocObj* pDoc, bool bRespectLocks)
{
    if (!GetAllowComponentAuthoringOption())
    {
        return false;
    }
    CBrivoObj* pTarget = AuthorTarget(pDoc);
    if (!pTarget)
    {
        return false;
    }
    return !bRespectLocks ||
           !(pTarget->ArePropertiesLocked() || pTarget->AreChildrenReadonly() || pTarget->IsScriptReadonly());
}
} // namespace doccmd
