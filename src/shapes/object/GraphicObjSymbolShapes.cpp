// The shape objects that containers create and merge: new child shapes from the drawing tools'
// current styles, the vertex transforms of the script methods, and the merge of selected shapes.
#include <vector>

#include "model/MovieDocument.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolServices.h"
#include "shapes/FillStyle.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"

namespace
{
template <class Style>
Style* CopyOf(const Style* pSource)
{
    auto* p = static_cast<Style*>(pSource->CreateEmpty(nullptr));
    p->CopyFrom(pSource);
    return p;
}

CGraphicObj* AsShape(CSymbolObj* p)
{
    return dynamic_cast<CGraphicObj*>(p);
}

// The styles of a new shape: copies of the drawing template's first line and fill. A line always
// takes a line style, a hairline in black when the template has none.
void AddToolStyles(CShapeWithStyle& layer, CMovieDocument* pDoc, const SShapeRequest& r, int& nLine,
                   int& nFill)
{
    const CShapeCore& settings = pDoc->GetDrawingToolSettings()->GetShapeCore();
    const bool bLine = r.nKind == SShapeRequest::SHAPE_LINE;
    nLine = nFill = 0;
    if (!r.bNoLine || bLine)
    {
        if (const CLineStyle* p = settings.GetFirstLineStyle())
        {
            nLine = layer.GetLines().AddStyle(CopyOf(p), true);
        }
        else if (bLine)
        {
            nLine = layer.GetLines().AddNewStyle(pDoc, 0xFF000000u, 0);
        }
    }
    if (!r.bNoFill && !bLine)
    {
        if (const CFillStyle* p = settings.GetFirstFillStyle())
        {
            nFill = layer.GetFills().AddStyle(CopyOf(p), true);
        }
    }
}

void AddGeometry(CShapeWithStyle& layer, const SShapeRequest& r, int nLine, int nFill)
{
    switch (r.nKind)
    {
    case SShapeRequest::SHAPE_EMPTY:
        layer.AddMoveTo(r.left, r.top);
        break;
    case SShapeRequest::SHAPE_RECTANGLE:
        layer.AddRectangle(r.left, r.top, r.right, r.bottom, nLine, nFill, 0);
        break;
    case SShapeRequest::SHAPE_OVAL:
        layer.AddEllipse(r.left, r.top, r.right, r.bottom, nLine, nFill, 0);
        break;
    case SShapeRequest::SHAPE_LINE:
        layer.AddMoveTo(r.left, r.top);
        layer.AddEdge(QPoint(r.right, r.bottom), nLine, 0, 0);
        break;
    case SShapeRequest::SHAPE_CONTOUR:
        if (r.pContour)
        {
            layer.SetFromVertexArray(*r.pContour, nLine, nFill, 0);
        }
        break;
    }
}

// Rectangles and ovals get their fill fitted to what they cover; a tiled bitmap keeps its tiling.
void FitFill(CShapeWithStyle& layer, int nFill)
{
    CFillStyle* pFill = nFill > 0 ? layer.GetFillStyle(nFill) : nullptr;
    if (!pFill || IsTiledBitmapFill(*pFill))
    {
        return;
    }
    const SIntRect rc = layer.GetBounds().ToRect();
    pFill->FitToRect(QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1)));
}

// A new shape object at the identity placement whose geometry is one empty layer (pLayer).
CGraphicObj* NewOneLayerShape(CBrivoObj* pParent, CShapeWithStyle*& pLayer)
{
    auto* p = new CGraphicObj(pParent);
    p->SetMatrix(CMatrix3());
    CShapeCore& core = p->GetShapeCore();
    core.Clear();
    pLayer = new CShapeWithStyle;
    core.AddShapeWithStyle(pLayer);
    return p;
}

class CGraphicObjSymbolShapes : public ISymbolShapes
{
public:
    bool IsVectorShape(const CSymbolObj* p) const override { return dynamic_cast<const CGraphicObj*>(p); }

    CSymbolObj* CreateShape(CSymbolObj* pParent, CMovieDocument* pDoc, const SShapeRequest& r) override
    {
        if (!pDoc)
        {
            return nullptr;
        }
        CShapeWithStyle* pLayer = nullptr;
        CGraphicObj* p = NewOneLayerShape(pParent, pLayer);
        CShapeCore& core = p->GetShapeCore();
        int nLine = 0, nFill = 0;
        AddToolStyles(*pLayer, pDoc, r, nLine, nFill);
        AddGeometry(*pLayer, r, nLine, nFill);
        const bool bSpan = r.nKind == SShapeRequest::SHAPE_RECTANGLE ||
                           r.nKind == SShapeRequest::SHAPE_OVAL || r.nKind == SShapeRequest::SHAPE_LINE;
        if (r.nKind == SShapeRequest::SHAPE_RECTANGLE || r.nKind == SShapeRequest::SHAPE_OVAL)
        {
            FitFill(*pLayer, nFill);
        }
        p->Recenter();
        if (bSpan)
        {
            CMatrix3 g;
            g.SetScales(r.dScaleX, r.dScaleY);
            core.SetGeometryMatrixWithScale(g);
        }
        return p;
    }

    bool TransformVertices(CSymbolObj* p, const CMatrix3& from, const CMatrix3& to) override
    {
        CGraphicObj* pShape = AsShape(p);
        return pShape && pShape->TransformContents(from, to, false, false, true);
    }

    CSymbolObj* CreateMergedShape(CSymbolObj* pContainer, CSymbolObj* pFirst) override
    {
        CGraphicObj* pSource = AsShape(pFirst);
        if (!pSource)
        {
            return nullptr;
        }
        auto* p = new CGraphicObj(pContainer);
        p->SetMatrix(CMatrix3());
        p->GetShapeCore().Clear();
        p->GetShapeCore().CopyShapeSettings(&pSource->GetShapeCore());
        // The merged layers are mapped into the container's space, so the result draws them as they are.
        p->GetShapeCore().SetGeometryMatrix(CMatrix3());
        return p;
    }

    // Each layer of the source is mapped through the source's placement and geometry. Kept apart
    // (bShareStyles false), it stays a layer with its own style lists, equal styles of separate layers
    // separate entries, so overlaps stay filled; shared, its edges join the result's first layer and
    // equal styles become one entry, so where shapes of the same fill overlap the region is empty.
    void AppendShape(CSymbolObj* pTarget, CSymbolObj* pSource, bool bShareStyles) override
    {
        CGraphicObj* pTo = AsShape(pTarget);
        CGraphicObj* pFrom = AsShape(pSource);
        if (!pTo || !pFrom)
        {
            return;
        }
        const CMatrix3 m =
            pFrom->GetLocalMatrix().Multiplied(pFrom->GetShapeCore().GetEffectiveGeometryMatrix());
        for (const CShapeWithStyle* pLayer : pFrom->GetShapeCore().GetLayers())
        {
            auto* pCopy = CopyOf(pLayer);
            pCopy->TransformBy(&m);
            CShapeWithStyle* pInto = bShareStyles ? pTo->GetShapeCore().GetFirstLayer() : nullptr;
            if (!pInto)
            {
                pTo->GetShapeCore().AddShapeWithStyle(pCopy);
                continue;
            }
            AppendSharingStyles(*pInto, *pCopy);
            delete pCopy;
        }
        pTo->MarkBoundsStale();
    }

    // Moves the styles of from into into, an equal style found there taking the place of a new one,
    // and appends copies of from's records with their style numbers changed to match.
    static void AppendSharingStyles(CShapeWithStyle& into, CShapeWithStyle& from)
    {
        std::vector<int> aFills(size_t(from.GetFills().GetCount()) + 1, 0);
        for (int i = 0; i < from.GetFills().GetCount(); ++i)
        {
            aFills[size_t(i) + 1] = into.GetFills().AddStyle(from.GetFills().DetachAt(i), false);
        }
        std::vector<int> aLines(size_t(from.GetLines().GetCount()) + 1, 0);
        for (int i = 0; i < from.GetLines().GetCount(); ++i)
        {
            aLines[size_t(i) + 1] = into.GetLines().TakeStyleFrom(from.GetLines(), i, false);
        }
        // A damaged style number finds no style: the edge goes without it.
        auto mapped = [](const std::vector<int>& a, int n)
        { return n > 0 && size_t(n) < a.size() ? a[size_t(n)] : 0; };
        CShapeRecords::CAppender append(into);
        for (const CShapeRecord* pRecord : from.GetRecords())
        {
            CShapeRecord* pCopy = pRecord ? pRecord->CopyForList(&into) : nullptr;
            if (!pCopy)
            {
                continue;
            }
            if (auto* pEdge = DynamicDowncast<CEdge>(pCopy))
            {
                pEdge->SetFill0(mapped(aFills, pEdge->GetFill0()));
                pEdge->SetFill1(mapped(aFills, pEdge->GetFill1()));
                pEdge->SetLine(mapped(aLines, pEdge->GetLine()));
            }
            append.Add(pCopy);
        }
    }

    void Recenter(CSymbolObj* p) override
    {
        if (CGraphicObj* pShape = AsShape(p))
        {
            pShape->Recenter();
        }
    }

    CCharacter* CreateFilledRectangle(int left, int top, int right, int bottom, const CColor& fill) override
    {
        auto* pShape = new CShapeCore;
        auto* pLayer = new CShapeWithStyle;
        pShape->AddShapeWithStyle(pLayer);
        const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, fill), true);
        pLayer->AddRectangle(left, top, right, bottom, 0, nFill, 0);
        return pShape;
    }
};

CGraphicObjSymbolShapes g_shapes;
// Containers make their shapes through this from the start of the program.
const bool g_bInstalled = (SetSymbolShapes(&g_shapes), true);

// The rectangle a button's hit state gets when its Up state's bounds catch the mouse: one closed
// rectangle filled in transparent black, without a line, centred on its origin.
CSymbolObj* CreateHitRectangleShape(CBrivoObj* pParent, const CDoubleRect& rc)
{
    CShapeWithStyle* pLayer = nullptr;
    CGraphicObj* p = NewOneLayerShape(pParent, pLayer);
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, CColor(0, 0, 0, 0)), true);
    pLayer->AddRectangle(int(rc.left), int(rc.top), int(rc.right), int(rc.bottom), 0, nFill, 0);
    p->Recenter();
    return p;
}
const bool g_bHitRectangleInstalled = (CButtonObj::SetRectangleShapeFactory(&CreateHitRectangleShape), true);
} // namespace
