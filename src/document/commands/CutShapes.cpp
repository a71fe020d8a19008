// The knife's cut: the shapes of the container being edited are cut along a stroke, each into the
// pieces on either side of it.
#include "CutShapes.h"

#include <algorithm>
#include <vector>

#include "CommandSupport.h"
#include "ShapePieces.h"
#include "document/DocObj.h"
#include "document/commands/StringIds.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"

namespace
{
constexpr int kKindContainer = 0;

bool IsUsableShape(CSymbolObj* p, bool bRespectLocks)
{
    return dynamic_cast<CGraphicObj*>(p) && p->IsShapeWithGeometry() &&
           !(bRespectLocks && p->AreChildrenReadonly());
}

// The shapes to cut: the usable selected shapes with geometry, or every usable shape of the container
// when none of them is selected.
std::vector<CGraphicObj*> ShapesToCut(CSymbolObj* pContainer, bool bRespectLocks)
{
    std::vector<CGraphicObj*> a;
    for (CSymbolObj* p : doccmd::SelectedSymbols(pContainer))
    {
        if (IsUsableShape(p, bRespectLocks))
        {
            a.push_back(static_cast<CGraphicObj*>(p));
        }
    }
    if (!a.empty())
    {
        return a;
    }
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(pContainer->GetChildren().GetNext(pos));
        if (p && IsUsableShape(p, bRespectLocks))
        {
            a.push_back(static_cast<CGraphicObj*>(p));
        }
    }
    return a;
}

constexpr int kSamples = 48;            // per side of the outline's box
constexpr double kMismatchShare = 0.01; // of the samples, for those on the edges

// The first rings of the groups of a chain.
std::vector<CBoolPolygon*> Groups(CBoolPolygon* pChain)
{
    std::vector<CBoolPolygon*> a;
    for (CBoolPolygon* r = pChain; r; r = r->Next())
    {
        if (r->First() && (r == pChain || r->StartsGroup()))
        {
            a.push_back(r);
        }
    }
    return a;
}

// Whether a point lies in the group that starts with the ring (the rings up to the next group).
bool GroupContains(CBoolPolygon* pGroup, const CDoublePoint& pt)
{
    CBoolPolygon* pLast = pGroup;
    while (pLast->Next() && !pLast->Next()->StartsGroup())
    {
        pLast = pLast->Next();
    }
    CBoolPolygon* pRest = pLast->DetachNext();
    const bool b = pGroup->ContainsPoint(pt);
    pLast->AppendChain(pRest);
    return b;
}

// Whether the pieces cover the outline exactly once and nothing beside it, sampled over its box: a
// stroke that ends inside a shape leaves pieces that do not.
bool PiecesTileOutline(CBoolPolygon* pOutline, const std::vector<CBoolPolygon*>& aPieces)
{
    double dLeft = 1e300, dTop = 1e300, dRight = -1e300, dBottom = -1e300;
    for (CBoolPolygon* r = pOutline; r; r = r->Next())
    {
        for (CBoolVertex* v = r->First(); v;)
        {
            dLeft = std::min(dLeft, v->pt.x), dRight = std::max(dRight, v->pt.x);
            dTop = std::min(dTop, v->pt.y), dBottom = std::max(dBottom, v->pt.y);
            v = v->pNext;
            if (v == r->First())
            {
                break;
            }
        }
    }
    if (!(dLeft < dRight && dTop < dBottom))
    {
        return false;
    }
    int nMismatches = 0;
    for (int j = 0; j < kSamples; ++j)
    {
        for (int i = 0; i < kSamples; ++i)
        {
            // Off the centres of the cells, so that samples do not line up with straight cuts.
            const CDoublePoint pt(dLeft + (dRight - dLeft) * (i + 0.37) / kSamples,
                                  dTop + (dBottom - dTop) * (j + 0.61) / kSamples);
            int nIn = 0;
            for (CBoolPolygon* g : aPieces)
            {
                nIn += GroupContains(g, pt) ? 1 : 0;
            }
            nMismatches += nIn != (pOutline->ContainsPoint(pt) ? 1 : 0) ? 1 : 0;
        }
    }
    return nMismatches <= kMismatchShare * kSamples * kSamples;
}

// The pieces of one shape cut along the knife, or null when the knife leaves it whole.
doccmd::ChainPtr CutOutline(CGraphicObj* pShape, CBoolPolygon* pKnife)
{
    doccmd::ChainPtr pOutline = doccmd::OutlineInContainer(pShape);
    doccmd::ChainPtr pResult(CBoolPolygon::Combine(pOutline.get(), pKnife, BOOL_CUT));
    const std::vector<CBoolPolygon*> aPieces = Groups(pResult.get());
    if (aPieces.size() < 2 || !PiecesTileOutline(pOutline.get(), aPieces))
    {
        pResult.reset();
    }
    return pResult;
}
} // namespace

bool CutShapes(CDocObj* pDoc, const CShapeCore& knife, bool bAnnounce, bool bRespectLocks)
{
    CSymbolObj* pContainer = doccmd::ContainerOfActiveTimeline(pDoc);
    if (!pContainer || (bRespectLocks && pContainer->AreChildrenReadonly()) || pContainer->IsButton())
    {
        return false;
    }
    const std::vector<CGraphicObj*> aShapes = ShapesToCut(pContainer, bRespectLocks);
    doccmd::ChainPtr pKnife(CBoolPolygon::FromShape(knife, nullptr));
    // Every cut is worked out before anything changes: a knife that cuts nothing records nothing.
    std::vector<std::pair<CGraphicObj*, doccmd::ChainPtr>> aCuts;
    for (CGraphicObj* p : aShapes)
    {
        if (doccmd::ChainPtr pPieces = CutOutline(p, pKnife.get()))
        {
            aCuts.emplace_back(p, std::move(pPieces));
        }
    }
    if (aCuts.empty())
    {
        return false;
    }
    CDocUpdateScope batch(pDoc);
    if (bAnnounce)
    {
        pContainer->AnnounceChange(LoadResString(IDS_UNDO_CUT_SHAPES), false, kKindContainer);
    }
    for (auto& [pShape, pPieces] : aCuts)
    {
        doccmd::ReplaceWithPieces(pDoc, pContainer, pShape, pPieces.get());
    }
    pContainer->InvalidateAll();
    return true;
}
