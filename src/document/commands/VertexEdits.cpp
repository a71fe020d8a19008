// The reshape tool's edits of selected shape points: delete, edge kinds, vertex types, straightening
// and moving.
#include "VertexEdits.h"

#include <algorithm>
#include <set>
#include <vector>

#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
enum : int
{
    kEdgeCubic = 33044,
    kEdgeLinear = 33045,
    kEdgeQuadratic = 33046
};

// The selected points that may be edited, in selection order: a copy, as edits change the list.
std::vector<CShapeRecord*> EditableRecords(const CPointSelection& selection)
{
    std::vector<CShapeRecord*> a;
    for (CShapeRecord* p : selection.GetRecords())
    {
        if (doccmd::EditableShapeOf(p))
        {
            a.push_back(p);
        }
    }
    return a;
}

// After a point went: a layer left without points goes, and a shape left empty leaves its parent.
void DropIfEmpty(CGraphicObj* pShape, CShapeRecords* pLayer)
{
    CShapeCore& core = pShape->GetShapeCore();
    if (pLayer->IsEmpty())
    {
        core.RemoveLayer(pLayer->GetLayerPosition());
    }
    if (!core.IsEmpty())
    {
        pShape->Invalidate();
        return;
    }
    CBrivoObj* pParent = pShape->GetParent();
    POSITION pos = pParent ? pParent->FindChildPosition(pShape) : nullptr;
    if (!pos)
    {
        return;
    }
    pParent->DeleteChildAt(pos);
    if (CSymbolObj* pSymbol = AsSymbol(pParent); pSymbol && !pParent->IsButton())
    {
        pSymbol->OnTransformChanged();
    }
}
} // namespace

namespace doccmd
{
CGraphicObj* EditableShapeOf(const CShapeRecord* pRecord)
{
    const CShapeCore* pCore = pRecord ? pRecord->GetShape() : nullptr;
    auto* pShape = pCore ? DynamicDowncast<CGraphicObj>(pCore->GetOwnerObject()) : nullptr;
    return pShape && !pShape->IsLockedInLayout() ? pShape : nullptr;
}

void RemoveVertex(CShapeRecord* pRecord)
{
    CGraphicObj* pShape = EditableShapeOf(pRecord);
    if (!pShape)
    {
        return;
    }
    CShapeRecords* pLayer = pRecord->GetRecords();
    pShape->Invalidate();
    CShapeRecord* pRemove = pRecord;
    if (!pRecord->IsEdge())
    {
        // A contour's start: it takes the place of the contour's second vertex, whose edge goes (a
        // closed contour's closing edge follows its start).
        CShapeRecord* pNext = pRecord->GetNextRecord();
        if (pNext && pNext->IsEdge())
        {
            pRecord->MovePoint(0, pNext->GetPoint(0));
            pRemove = pNext;
            // What stays is the second vertex, which was not picked.
            pRecord->RemoveFromSelection();
        }
    }
    pLayer->RemoveRecord(pRemove->GetListPosition()); // the record leaves the selection as well
    if (!pLayer->IsEmpty() && pLayer->GetRecords().size() < 2 && !pLayer->GetRecords().front()->IsEdge())
    {
        // A start alone draws nothing.
        pLayer->RemoveRecord(pLayer->GetRecords().front()->GetListPosition());
    }
    DropIfEmpty(pShape, pLayer);
}

void RemoveVertexJoining(CShapeRecord* pRecord)
{
    CGraphicObj* pShape = EditableShapeOf(pRecord);
    if (!pShape)
    {
        return;
    }
    CShapeRecords* pLayer = pRecord->GetRecords();
    pShape->Invalidate();
    if (!pRecord->IsEdge() && !pRecord->GetNextOnContour())
    {
        // A start with no edge after it has no neighbours to join.
        pLayer->RemoveRecord(pRecord->GetListPosition());
    }
    else
    {
        pLayer->DeleteVertex(pRecord->GetListPosition(), true, true);
    }
    DropIfEmpty(pShape, pLayer);
}

void DeleteSelectedVertices(CDocObj&, CPointSelection& selection, CBrivoObj* pContainer)
{
    if (!pContainer || selection.IsEmpty())
    {
        return;
    }
    CBrivoObj* pDeepest = pContainer->GetDeepestSelectedSymbol(false);
    (pDeepest ? pDeepest : pContainer)->AnnounceChange(LoadResString(IDS_UNDO_DELETE_VERTICES), false, 0);
    for (CShapeRecord* pRecord : EditableRecords(selection))
    {
        // Removing a contour's start removes the edge after it too, which may have been selected.
        const CPointSelection::List& still = selection.GetRecords();
        if (std::find(still.begin(), still.end(), pRecord) != still.end())
        {
            RemoveVertex(pRecord);
        }
    }
}

bool ChangeEdgeKind(CEdge& edge, int nCommand)
{
    switch (nCommand)
    {
    case kEdgeCubic:
        edge.MakeCubic();
        return true;
    case kEdgeLinear:
        edge.MakeStraight();
        break;
    case kEdgeQuadratic:
        edge.MakeQuadratic();
        break;
    default:
        return false;
    }
    edge.SetVertexTypeRaw(VERTEX_CUSP);
    if (CShapeRecord* pStart = edge.GetPreviousRecord())
    {
        pStart->SetVertexTypeRaw(VERTEX_CUSP);
    }
    return true;
}

void ChangeSelectedEdges(CPointSelection& selection, int nCommand)
{
    for (CShapeRecord* pRecord : EditableRecords(selection))
    {
        auto* pEdge = DynamicDowncast<CEdge>(pRecord);
        if (!pEdge)
        {
            continue;
        }
        EditableShapeOf(pEdge)->Invalidate();
        ChangeEdgeKind(*pEdge, nCommand);
        EditableShapeOf(pEdge)->Invalidate();
    }
}

void ApplyToSelectedVertices(CPointSelection& selection, int nVertexType)
{
    for (CShapeRecord* pRecord : EditableRecords(selection))
    {
        pRecord->SetVertexType(nVertexType, false);
        EditableShapeOf(pRecord)->Invalidate();
    }
}

void ConvertSelectedVertices(CPointSelection& selection)
{
    for (CShapeRecord* pRecord : EditableRecords(selection))
    {
        pRecord->StraightenAtVertex();
        EditableShapeOf(pRecord)->Invalidate();
    }
}

void MoveSelectedVertices(CPointSelection& selection, const CDoublePoint& offset, bool bRaw)
{
    const std::vector<CShapeRecord*> aRecords = EditableRecords(selection);
    // A contour's start shares its point with the contour's closing edge, and moving the start moves
    // that edge's end too: a selected closing edge is left to its start, so the point moves once.
    std::set<const CShapeRecord*> aMovedByStart;
    for (const CShapeRecord* pRecord : aRecords)
    {
        if (!pRecord->IsEdge())
        {
            aMovedByStart.insert(pRecord->GetPreviousOnContour());
        }
    }
    for (CShapeRecord* pRecord : aRecords)
    {
        if (aMovedByStart.count(pRecord))
        {
            continue;
        }
        CGraphicObj* pShape = EditableShapeOf(pRecord);
        CDoublePoint delta = offset;
        if (!bRaw)
        {
            const CMatrix3 world = pShape->GetWorldMatrix(false);
            delta = world.InverseTransformPoint(offset) - world.InverseTransformPoint(CDoublePoint(0, 0));
        }
        // The vertex is the record's point 0; moving it takes its handles along, and a contour's
        // start its closing edge.
        const CMatrix3 geometry = pRecord->GetShapeMatrix();
        const CDoublePoint target = geometry.InverseTransformPoint(pRecord->GetPointInShape(0) + delta);
        pShape->Invalidate();
        pRecord->MovePoint(0, target);
        pShape->Invalidate();
    }
}

void MoveShapeAnchors(CPointSelection& selection, const CDoublePoint& ptAnchor)
{
    std::set<CGraphicObj*> aDone;
    for (CShapeRecord* pRecord : EditableRecords(selection))
    {
        CGraphicObj* pShape = EditableShapeOf(pRecord);
        if (!aDone.insert(pShape).second)
        {
            continue;
        }
        CMatrix3 m = pShape->GetLocalMatrix();
        m.SetTranslation(pShape->GetLocalMatrix().TransformPoint(ptAnchor));
        pShape->Invalidate();
        pShape->GetShapeCore().SetGeometryMatrix(m);
        pShape->Invalidate();
    }
}
} // namespace doccmd
