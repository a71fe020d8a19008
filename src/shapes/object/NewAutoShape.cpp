#include "shapes/object/NewAutoShape.h"

#include <QRect>

#include "foundation/DoubleRect.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/FillStyle.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

CGraphicObj* AddAutoShape(CSymbolObj* pSymbol, const QPoint& start, const QPoint& end, int nKind)
{
    if (!pSymbol || pSymbol->AreChildrenReadonly() || nKind < 1 || nKind >= GetAutoShaperCount())
    {
        return nullptr;
    }
    // At the origin the shape's own space is the symbol's: the parameters go in as they are.
    auto* pShape = dynamic_cast<CGraphicObj*>(pSymbol->AddEmptyShape(0, 0, false, false));
    if (!pShape || pShape->GetShapeCore().GetLayers().empty())
    {
        return pShape;
    }
    CShapeCore& core = pShape->GetShapeCore();
    CShapeWithStyle* pLayer = core.GetLayers().front();
    pLayer->RemoveAll();
    GetAutoShaper(nKind)->InitParameters(*pLayer, CDoubleRect(start.x(), start.y(), end.x(), end.y()));
    core.SetAutoShapeKind(nKind);
    // The fill covers what the shape covers (a tiled bitmap keeps its tiling).
    CFillStyle* pFill = pLayer->GetFills().GetCount() > 0 ? pLayer->GetFillStyle(1) : nullptr;
    if (pFill && !IsTiledBitmapFill(*pFill))
    {
        pFill->FitToRect(QRect(start, end).normalized().adjusted(0, 0, -1, -1));
    }
    pLayer->InvalidateCaches();
    pShape->Recenter();
    return pShape;
}
