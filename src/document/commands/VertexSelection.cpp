// The movie's list of shape vertices selected for the reshape tool: one vertex at a time, every
// vertex of a shape, and the vertices of the selected shapes in a rectangle or near a point.
#include <cmath>

#include "document/DocObj.h"
#include "document/commands/CommandSupport.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// Half the side of the square around a vertex that a point near it falls into (3 pixels).
constexpr double kNearTolerance = 60;

// The other record that holds the same vertex: a closed contour's move-to and its closing edge.
// Two edges never count as one vertex.
CShapeRecord* PartnerOf(const CShapeRecord* pRecord)
{
    CShapeRecord* pPartner =
        pRecord->IsEdge() ? pRecord->GetNextOnContour() : pRecord->GetPreviousOnContour();
    return pPartner && !(pPartner->IsEdge() && pRecord->IsEdge()) ? pPartner : nullptr;
}

bool IsSelectable(const CShapeRecord* pRecord)
{
    return pRecord && pRecord->GetVertexType() >= 0;
}

// A shape whose vertices may be selected as a whole: a free outline, not one made from parameters.
CGraphicObj* VertexShape(CBrivoObj* pObject)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(pObject);
    return pShape && !pShape->HasMotionData() ? pShape : nullptr;
}

// Calls fn once for each vertex of a shape: a closed contour's start is visited as its closing edge.
template <typename Fn>
void ForEachVertex(CGraphicObj& shape, Fn&& fn)
{
    for (CShapeWithStyle* pLayer : shape.GetShapeCore().GetLayers())
    {
        if (!pLayer)
        {
            continue;
        }
        for (CShapeRecord* pRecord : pLayer->GetRecords())
        {
            if (!IsSelectable(pRecord) || (!pRecord->IsEdge() && pRecord->GetPreviousOnContour()))
            {
                continue;
            }
            fn(pRecord);
        }
    }
}

// Selects (or, toggling, flips) the vertices of the container's selected shapes that the test takes.
template <typename Hit>
void SelectVerticesWhere(CDocObj& doc, CBrivoObj* pContainer, bool bExtend, bool bToggle,
                         const CMatrix3* pView, Hit&& hit)
{
    if (!bExtend && !bToggle)
    {
        doc.ClearVertexSelection();
    }
    if (!pContainer)
    {
        return;
    }
    for (CSymbolObj* pObject : doccmd::SelectedSymbols(pContainer))
    {
        CGraphicObj* pShape = VertexShape(pObject);
        if (!pShape || pShape->IsLockedInLayout())
        {
            continue;
        }
        CMatrix3 m = pShape->GetWorldMatrix(false);
        if (pView)
        {
            m.Multiply(*pView);
        }
        ForEachVertex(*pShape,
                      [&](CShapeRecord* pRecord)
                      {
                          if (!hit(m.TransformPoint(pRecord->GetPointInShape(0))))
                          {
                              return;
                          }
                          if (bToggle && pRecord->GetSelection() == doc.GetVertexSelection())
                          {
                              doc.DeselectVertex(pRecord);
                          }
                          else
                          {
                              doc.SelectVertex(pRecord);
                          }
                      });
    }
}
} // namespace

void CDocObj::SelectVertex(CShapeRecord* pRecord)
{
    if (!pRecord)
    {
        return;
    }
    m_selectedVertices.Select(pRecord);
    if (CShapeRecord* pPartner = PartnerOf(pRecord))
    {
        m_selectedVertices.Select(pPartner);
    }
}

void CDocObj::DeselectVertex(CShapeRecord* pRecord)
{
    if (!pRecord)
    {
        return;
    }
    m_selectedVertices.Deselect(pRecord);
    if (CShapeRecord* pPartner = PartnerOf(pRecord))
    {
        m_selectedVertices.Deselect(pPartner);
    }
}

void CDocObj::ToggleVertex(CShapeRecord* pRecord, bool bExtend, bool bToggle)
{
    if (!IsSelectable(pRecord))
    {
        return;
    }
    if (bExtend)
    {
        SelectVertex(pRecord);
    }
    else if (bToggle)
    {
        if (pRecord->GetSelection() == &m_selectedVertices)
        {
            DeselectVertex(pRecord);
        }
        else
        {
            SelectVertex(pRecord);
        }
    }
    else
    {
        ClearVertexSelection();
        SelectVertex(pRecord);
    }
}

void CDocObj::SelectVertexAndPrevious(CShapeRecord* pRecord, bool bExtend, bool bToggle)
{
    if (!pRecord)
    {
        return;
    }
    ToggleVertex(pRecord, bExtend, bToggle);
    // The edge's start: the vertex before it, past the contour's move-to to its closing edge.
    CShapeRecord* pPrevious = pRecord->GetPreviousOnContour();
    if (pPrevious && !pPrevious->IsEdge())
    {
        if (CShapeRecord* pClosing = pPrevious->GetPreviousOnContour())
        {
            pPrevious = pClosing;
        }
    }
    if (!IsSelectable(pPrevious))
    {
        return;
    }
    if (bToggle && !bExtend && pPrevious->GetSelection() == &m_selectedVertices)
    {
        DeselectVertex(pPrevious);
    }
    else
    {
        SelectVertex(pPrevious);
    }
}

void CDocObj::SelectAllVertices(CBrivoObj* pObject)
{
    if (CGraphicObj* pShape = VertexShape(pObject))
    {
        ForEachVertex(*pShape, [this](CShapeRecord* pRecord) { SelectVertex(pRecord); });
    }
}

void CDocObj::DeselectAllVertices(CBrivoObj* pObject)
{
    if (CGraphicObj* pShape = VertexShape(pObject))
    {
        ForEachVertex(*pShape, [this](CShapeRecord* pRecord) { DeselectVertex(pRecord); });
    }
}

void CDocObj::SelectVerticesInRect(CBrivoObj* pContainer, const CDoubleRect& rect, bool bExtend, bool bToggle,
                                   const CMatrix3* pView)
{
    SelectVerticesWhere(*this, pContainer, bExtend, bToggle, pView,
                        [&rect](const CDoublePoint& p) { return rect.PtInRect(p); });
}

void CDocObj::SelectVerticesNearPoint(CBrivoObj* pContainer, const CDoublePoint& point, bool bExtend,
                                      bool bToggle, const CMatrix3* pView)
{
    SelectVerticesWhere(*this, pContainer, bExtend, bToggle, pView,
                        [&point](const CDoublePoint& p) {
                            return std::fabs(p.x - point.x) <= kNearTolerance &&
                                   std::fabs(p.y - point.y) <= kNearTolerance;
                        });
}

void CDocObj::ClearVertexSelection()
{
    m_selectedVertices.Clear();
}
