#include "CloseShapes.h"

#include <vector>

#include "CommandSupport.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr int kKindContainer = 0;
constexpr int kKindObject = 4;

// The selected shapes whose first outline can be closed, the one selected last first.
std::vector<CGraphicObj*> ClosableShapes(CSymbolObj* pContainer, bool bRespectLocks)
{
    std::vector<CGraphicObj*> a;
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        auto* pShape = dynamic_cast<CGraphicObj*>(p);
        if (!pShape || (bRespectLocks && pShape->ArePropertiesLocked()))
        {
            continue;
        }
        const CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
        if (pLayer && pLayer->CanClose())
        {
            a.push_back(pShape);
        }
    }
    return a;
}
} // namespace

namespace doccmd
{
bool CanCloseShapes(CDocObj* pDoc, bool bRespectLocks)
{
    CSymbolObj* pContainer = GuardedContainer(ContainerOfActiveTimeline(pDoc), bRespectLocks);
    return pContainer && !ClosableShapes(pContainer, bRespectLocks).empty();
}

int CloseShapes(CDocObj* pDoc, bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer = GuardedContainer(ContainerOfActiveTimeline(pDoc), bRespectLocks);
    if (!pContainer)
    {
        return 0;
    }
    const std::vector<CGraphicObj*> aShapes = ClosableShapes(pContainer, bRespectLocks);
    if (aShapes.empty())
    {
        return 0;
    }
    if (bAnnounce)
    {
        const QString strDescription = LoadResString(IDS_UNDO_CLOSE_SHAPE);
        if (pContainer->GetSelection().GetCount() > 1)
        {
            pContainer->AnnounceChange(strDescription, false, kKindContainer);
        }
        else
        {
            aShapes.front()->AnnounceChange(strDescription, false, kKindObject);
        }
    }
    for (CGraphicObj* pShape : aShapes)
    {
        pShape->Invalidate();
        pShape->GetShapeCore().GetFirstLayer()->Close();
        pShape->Invalidate();
    }
    return int(aShapes.size());
}
} // namespace doccmd
