// Copies of objects put into the symbol being edited (a library item dropped as a copy, a scene
// copied into the movie).
#include "document/DocObj.h"
#include "foundation/DoublePoint.h"
#include "model/symbol/SymbolObj.h"

namespace
{
const QString kAddInto = QStringLiteral("Add into ");
constexpr double kTwipsPerPixel = 20.0;
} // namespace

CBrivoObj* CDocObj::AddCopyInto(CBrivoObj* pObject, const CDoublePoint* pptTwips, bool bQuiet)
{
    if (!pObject)
    {
        return nullptr;
    }
    CBrivoObj* pTarget = pObject->IsScene() ? static_cast<CBrivoObj*>(this) : GetInsertTarget();
    if (!pTarget || pTarget->AreChildrenReadonly())
    {
        return nullptr;
    }
    if (!bQuiet)
    {
        pTarget->AnnounceChange(kAddInto + pTarget->GetInstanceName(), false, 0);
    }
    CBrivoObj* pCopy = nullptr;
    {
        CCopyingObjectsScope copying(this);
        pCopy = ConvertObjectThroughArchive(*pObject, pObject->GetRuntimeClass());
    }
    if (!pCopy)
    {
        return nullptr;
    }
    pCopy->SetParent(nullptr);
    pCopy->ResetSelectionList();
    pTarget->AddChildTail(pCopy);
    if (!pCopy->IsScene() && pptTwips)
    {
        if (CSymbolObj* s = AsSymbol(pCopy))
        {
            s->SetPosition(CDoublePoint(pptTwips->x / kTwipsPerPixel, pptTwips->y / kTwipsPerPixel));
        }
    }
    return pCopy;
}
