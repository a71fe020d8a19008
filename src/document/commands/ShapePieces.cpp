#include "ShapePieces.h"

#include "document/DocObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"

namespace doccmd
{
ChainPtr OutlineInContainer(CGraphicObj* pShape)
{
    // Row vectors: the geometry matrix applies first, then the placement.
    const CMatrix3 m =
        pShape->GetShapeCore().GetEffectiveGeometryMatrix().Multiplied(pShape->GetLocalMatrix());
    return ChainPtr(CBoolPolygon::FromShape(pShape->GetShapeCore(), &m));
}

bool ReplaceWithPieces(CDocObj* pDoc, CSymbolObj* pContainer, CGraphicObj* pShape, CBoolPolygon* pResult)
{
    pShape->Invalidate();
    pShape->ConvertAutoShape();
    pShape->BakeGeometry();
    const CMatrix3 toShape =
        pShape->GetShapeCore().GetEffectiveGeometryMatrix().Multiplied(pShape->GetLocalMatrix()).GetInverse();
    CBoolPolygon* pNextGroup = CBoolPolygon::WriteToShape(pResult, pShape->GetShapeCore(), &toShape);
    POSITION posPrevious = pContainer->FindChildPosition(pShape);
    while (pNextGroup)
    {
        auto* pPiece = new CGraphicObj(pContainer, *pShape);
        pNextGroup = CBoolPolygon::WriteToShape(pNextGroup, pPiece->GetShapeCore(), &toShape);
        if (pPiece->GetShapeCore().IsEmpty())
        {
            pPiece->SetParent(nullptr);
            pDoc->DeleteObject(pPiece);
            continue;
        }
        pPiece->GetShapeCore().CompactStyles();
        pPiece->Recenter();
        posPrevious = pContainer->InsertChildAfter(posPrevious, pPiece);
        pContainer->AddToSelection(pPiece, false);
    }
    if (pShape->GetShapeCore().IsEmpty())
    {
        pContainer->DeselectChild(pShape);
        pContainer->DeleteChildAt(pContainer->FindChildPosition(pShape));
        return false;
    }
    pShape->GetShapeCore().CompactStyles();
    pShape->Recenter();
    pShape->Invalidate();
    return true;
}
} // namespace doccmd
