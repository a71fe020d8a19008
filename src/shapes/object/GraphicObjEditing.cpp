// Changes of a vector shape as a whole: splitting it into one shape per layer (alone or after Break
// into Pieces) and applying a change of matrix to its points instead of its placement.
#include <map>

#include "GraphicObj.h"
#include "foundation/Numeric.h"
#include "model/EffectObj.h"
#include "shapes/FillStyle.h"
#include "shapes/core/BreakIntoPieces.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"

namespace
{
// Empties a layer's style lists and refills them with clones of what its edges use, taken from the
// source lists: equal line styles are shared, fills are mapped one to one.
void KeepUsedStyles(CShapeWithStyle& layer, const CShapeWithStyle& source)
{
    layer.GetFills().RemoveAll(true);
    layer.GetLines().RemoveAll();
    std::map<int, int> fillMap;
    auto mapFill = [&](int nOld)
    {
        if (nOld <= 0)
        {
            return 0;
        }
        auto it = fillMap.find(nOld);
        if (it == fillMap.end())
        {
            const CFillStyle* pFill = source.GetFills().GetAt(nOld - 1);
            auto* pClone = pFill ? static_cast<CFillStyle*>(pFill->Clone(nullptr)) : nullptr;
            it = fillMap.emplace(nOld, pClone ? std::max(layer.GetFills().AddStyle(pClone, true), 0) : 0)
                     .first;
        }
        return it->second;
    };
    for (CShapeRecord* p : layer.GetRecords())
    {
        auto* e = dynamic_cast<CEdge*>(p);
        if (!e)
        {
            continue;
        }
        if (e->GetLine() > 0)
        {
            const CLineStyle* pLine = source.GetLines().GetAt(e->GetLine() - 1);
            auto* pClone = pLine ? static_cast<CLineStyle*>(pLine->Clone(nullptr)) : nullptr;
            e->SetLine(pClone ? std::max(layer.GetLines().AddStyle(pClone, false), 0) : 0);
            e->InvalidateStrokeBounds();
        }
        e->SetFill0(mapFill(e->GetFill0()));
        e->SetFill1(mapFill(e->GetFill1()));
    }
}
} // namespace

// ---- Splitting ----

bool CGraphicObj::BreakApartShapes(CBrivoObj* pContainer, POSITION pos)
{
    CSymbolScriptLock lock(this);
    if (!pContainer)
    {
        pContainer = GetParentSymbol();
    }
    if (pContainer && !pos)
    {
        pos = pContainer->FindChildPosition(this);
    }
    if (!pContainer || !pos)
    {
        return false;
    }
    ConvertAutoShape();
    BakeGeometry();
    if (m_core.GetLayers().size() < 2)
    {
        return false;
    }
    const CDoublePoint ptReference = GetReferencePoint();
    const int nReferenceAnchor = GetStoredReferenceAnchor();
    auto* pGroup = new CSymbolObj(pContainer);
    CSymbolScriptLock groupLock(pGroup);
    pGroup->SetHideInLayout(GetHideInLayout());
    pGroup->SetLockInLayout(GetLockInLayout());
    pGroup->SetOutlinesOnly(GetOutlinesOnly());
    pGroup->SetName(GetName());
    // The effects move to the group, which now stands where this shape stood.
    CEffectList& effects = GetEffectList();
    while (POSITION head = effects.GetChildren().GetHeadPosition())
    {
        CEffectObj* pEffect = effects.GetItemAt(head);
        effects.RemoveChildAt(head);
        pGroup->AddEffect(pEffect);
    }
    // A layer without styles of its own draws with those of the last layer before it that has some
    // (the pieces of a broken rectangle do): its shape takes clones of those it uses.
    const CShapeWithStyle* pStyleSource = nullptr;
    for (const CShapeWithStyle* pSource : m_core.GetLayers())
    {
        if (pSource->HasStyles())
        {
            pStyleSource = pSource;
        }
        auto* pShape = new CGraphicObj();
        pShape->SetHideInLayout(GetHideInLayout());
        pShape->SetLockInLayout(GetLockInLayout());
        pShape->SetOutlinesOnly(GetOutlinesOnly());
        pShape->SetShapeQuality(m_dShapeQuality);
        pShape->m_core.CopyShapeSettings(&m_core);
        auto* pLayer = static_cast<CShapeWithStyle*>(pSource->Clone(nullptr));
        pShape->m_core.AddShapeWithStyle(pLayer);
        pShape->SetLocalMatrix(GetLocalMatrix());
        pShape->SetColorTransform(GetColorTransform());
        if (pStyleSource)
        {
            KeepUsedStyles(*pLayer, *pStyleSource);
        }
        pShape->Recenter();
        pShape->SetParent(pGroup);
        pGroup->AddChildHead(pShape); // the group lists the last layer first
    }
    pGroup->SetReferenceAnchor(5, false);
    pGroup->OnTransformChanged();
    pGroup->SetReferencePointRaw(CDoublePoint(RoundToInt(ptReference.x), RoundToInt(ptReference.y)));
    pGroup->SetReferenceAnchor(nReferenceAnchor, false);
    pGroup->SetScriptText(GetScriptText());
    pContainer->ReplaceChildAt(pos, pGroup);
    pGroup->SetExpanded(false);
    CBrivoObj::DeleteObject(this);
    return true;
}

bool CGraphicObj::BreakIntoPieces(const int* aValues9, CBrivoObj* pContainer, POSITION pos)
{
    ConvertAutoShape();
    BakeGeometry();
    SBreakParameters params;
    params.bRandomPolygons = aValues9[0] != 0;
    params.bRandomMethod = aValues9[1] != 0;
    params.bRegularGrid = aValues9[2] != 0;
    params.bTriangulateAll = aValues9[3] != 0;
    params.nInflate = aValues9[4];
    params.nColumnsOrNumber = aValues9[5];
    params.nRowsOrSeed = aValues9[6];
    params.nCascadeOrder = aValues9[7];
    params.nOrderSeed = aValues9[8];
    if (!m_core.BreakIntoPieces(params))
    {
        return false;
    }
    return BreakApartShapes(pContainer, pos);
}

// ---- Transforming the contents ----

bool CGraphicObj::TransformContentsInto(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, CMatrix3& out,
                                        bool bKeepHandles, bool bKeepScales, bool bRescale, bool bAllPoints)
{
    BakeGeometry();
    CMatrix3 m = newMatrix.Multiplied(oldMatrix.GetInverse());
    CDoublePoint r = GetTransformOrigin();
    CDoublePoint s = GetAnchorPoint(GetReferenceAnchor());
    const CDoubleRect b0 = PlainBounds();
    if (bKeepScales && bRescale)
    {
        const CDoublePoint mapped = m.TransformPoint(s);
        m.SetTranslation(CDoublePoint(s.x - mapped.x, s.y - mapped.y));
    }
    out = m;
    m_core.TransformPoints(m, bAllPoints);
    MarkBoundsStale();
    if (bKeepHandles && bAllPoints)
    {
        r = m.TransformPoint(r);
        s = m.TransformPoint(s);
        for (int i = 0; i < GetHandleCount(); ++i)
        {
            SetHandlePoint(i, m.TransformPoint(GetHandlePoint(i, false)));
        }
    }
    const CDoubleRect b1 = PlainBounds();
    const CDoublePoint c1 = b1.GetCenter();
    if (bRescale)
    {
        CDoublePoint scales = m.GetScales();
        if (!IsWithinTolerance(b0.GetWidth()))
        {
            scales.x = b1.GetWidth() / b0.GetWidth();
        }
        if (!IsWithinTolerance(b0.GetHeight()))
        {
            scales.y = b1.GetHeight() / b0.GetHeight();
        }
        m.SetScales(scales.x, scales.y);
        m.SetTranslation(
            CDoublePoint(b1.GetLeft() - b0.GetLeft() * scales.x, b1.GetTop() - b0.GetTop() * scales.y));
    }
    if (bAllPoints)
    {
        std::vector<CFillStyle*> aFills;
        m_core.CollectMatrixFills(aFills);
        for (CFillStyle* pFill : aFills)
        {
            pFill->SetMatrix(pFill->GetMatrix()->Multiplied(m));
        }
    }
    if (GetStoredTransformAnchor() == 10)
    {
        SetTransformOrigin(CDoublePoint(r.x - c1.x, r.y - c1.y));
    }
    if (GetStoredReferenceAnchor() == 10)
    {
        SetReferencePosition(CDoublePoint(s.x - c1.x, s.y - c1.y), false);
    }
    out = out.Multiplied(GetMatrix());
    return true;
}

bool CGraphicObj::TransformContents(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool bKeepHandles,
                                    bool bRescale, bool bAllPoints)
{
    CMatrix3 out;
    return TransformContentsInto(oldMatrix, newMatrix, out, bKeepHandles, !bKeepHandles, bRescale,
                                 bAllPoints);
}
