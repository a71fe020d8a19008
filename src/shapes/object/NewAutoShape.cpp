#include "shapes/object/NewAutoShape.h"

#include <vector>

#include <QRect>

#include "foundation/DoubleRect.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/FillStyle.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// The rectangle spanned by the first contour of the shape's built outline: for a cube its front face.
QRect FirstContourRect(const CShapeCore& core)
{
    CShapeCore outline;
    outline.BuildAutoShape(core, false);
    if (outline.GetLayers().empty())
    {
        return QRect();
    }
    std::vector<CDoublePoint> aPoints;
    for (const CShapeRecord* p : outline.GetLayers().front()->GetRecords())
    {
        if (!p->IsEdge() && !aPoints.empty())
        {
            break; // the next contour
        }
        for (int i = 0; i < p->GetPointCount(); ++i)
        {
            aPoints.push_back(p->GetPoint(i));
        }
    }
    if (aPoints.empty())
    {
        return QRect();
    }
    CDoubleRect rc;
    rc.BoundsOfPoints(aPoints.data(), int(aPoints.size()));
    const QPoint tl = CDoublePoint(rc.left, rc.top).ToPoint();
    const QPoint br = CDoublePoint(rc.right, rc.bottom).ToPoint();
    return QRect(tl, br).adjusted(0, 0, -1, -1);
}
} // namespace

CGraphicObj* AddAutoShape(CSymbolObj* pSymbol, const QPoint& start, const QPoint& end, int nKind)
{
    constexpr int kCubeKind = 7;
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
    // The fill covers what the shape covers (a tiled bitmap keeps its tiling); a cube's covers its
    // front face, the first contour of its outline, and its side faces carry the fill mapped onto them.
    CFillStyle* pFill = pLayer->GetFills().GetCount() > 0 ? pLayer->GetFillStyle(1) : nullptr;
    if (pFill && !IsTiledBitmapFill(*pFill))
    {
        const QRect rcFace = nKind == kCubeKind ? FirstContourRect(core) : QRect();
        pFill->FitToRect(rcFace.isValid() ? rcFace : QRect(start, end).normalized().adjusted(0, 0, -1, -1));
    }
    pLayer->InvalidateCaches();
    pShape->Recenter();
    return pShape;
}
