#include "shapes/core/ShapeEditorView.h"

#include <unordered_map>

#include "images/BitsCore.h"
#include "images/BitsPreview.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/Gradient.h"
#include "swf/model/RGBA.h"

namespace
{
SEditorFill EditorFillOf(const CFillStyle* pFill)
{
    SEditorFill f;
    if (!pFill)
    {
        return f;
    }
    f.nType = pFill->GetSwfType();
    if (const CFillSolid* pSolid = dynamic_cast<const CFillSolid*>(pFill))
    {
        f.clr = pSolid->GetColor().GetArgb();
    }
    else if (const CFillGrad* pGrad = dynamic_cast<const CFillGrad*>(pFill))
    {
        f.matrix = CShapeEditorView::ToEditorMatrix(*pGrad->GetMatrix());
        if (const CFillGrad::Handle h = pGrad->GetGradientHandle())
        {
            for (int i = 0; i < h->GetCount(); ++i)
            {
                const CGradRecord* pStop = h->GetRecord(i);
                f.aStops.push_back(SEditorStop{pStop->m_nRatio, pStop->m_color.GetArgb()});
            }
        }
    }
    else if (const CFillBitmap* pBitmap = dynamic_cast<const CFillBitmap*>(pFill))
    {
        // The fill matrix maps the bitmap centred on the origin at 20 twips a pixel, as the player expects.
        f.matrix = CShapeEditorView::ToEditorMatrix(*pBitmap->GetMatrix());
        if (const CFillBitmap::Handle h = pBitmap->GetBitmapHandle())
        {
            // The writer gives the bitmap its id back once the edit frame is written, before the stage
            // draws: the stage's player finds the bitmap by its preview number instead.
            f.nBitmapId = h->GetCharacterId();
            f.nBitmapRef = GetPreviewBitsRef(h.Get());
            f.nBitmapWidth = h->GetWidth();
            f.nBitmapHeight = h->GetHeight();
            f.nRepeatX = h->GetOutputWidth();
            f.nRepeatY = h->GetOutputHeight();
        }
    }
    return f;
}

SEditorLine EditorLineOf(const CLineStyle* pLine)
{
    SEditorLine line;
    if (!pLine)
    {
        return line;
    }
    line.nWidth = pLine->m_nWidth;
    line.nStartCap = pLine->m_nStartCap;
    line.nEndCap = pLine->m_nEndCap;
    line.nJoin = pLine->m_nJoin;
    line.nMiterLimit = pLine->m_nMiterLimit;
    if (pLine->m_pColor)
    {
        line.clr = pLine->m_pColor->m_color.GetArgb();
    }
    else if (const CFillSolid* pSolid = dynamic_cast<const CFillSolid*>(pLine->m_pFill))
    {
        line.clr = pSolid->GetColor().GetArgb();
    }
    for (const uint32_t n : pLine->m_aDashPattern)
    {
        line.aDashes.push_back(int32_t(std::min<uint32_t>(n, INT32_MAX)));
    }
    return line;
}

SEditorRecord EditorRecordOf(const CShapeRecord* p)
{
    SEditorRecord r;
    r.bEdge = p->IsEdge();
    r.bSelected = p->IsSelected();
    r.pt = SPoint{p->GetPt().x(), p->GetPt().y()};
    if (r.bEdge)
    {
        const CEdge* pEdge = static_cast<const CEdge*>(p);
        // Style indexes are 1-based with 0 for none; the player counts from 0 with -1 for none.
        r.nFill0 = pEdge->GetFill0() - 1;
        r.nFill1 = pEdge->GetFill1() - 1;
        r.nLine = pEdge->GetLine() - 1;
        r.nControls = std::min(pEdge->GetControlCount(), 2);
        for (int i = 0; i < r.nControls; ++i)
        {
            const QPoint c = pEdge->GetControlPoint(i);
            r.aControls[i] = SPoint{c.x(), c.y()};
        }
    }
    return r;
}
} // namespace

CShapeEditorView::CShapeEditorView(const CShapeCore& shape)
{
    for (const CShapeWithStyle* pLayer : shape.GetLayers())
    {
        SEditorLayer& layer = m_aLayers.emplace_back();
        if (!pLayer)
        {
            continue;
        }
        const CFillStyleArray& fills = pLayer->GetFills();
        for (int i = 0; i < fills.GetCount(); ++i)
        {
            layer.aFills.push_back(EditorFillOf(fills.GetAt(i)));
        }
        const CLineStyleArray& lines = pLayer->GetLines();
        for (int i = 0; i < lines.GetCount(); ++i)
        {
            layer.aLines.push_back(EditorLineOf(lines.GetAt(i)));
        }
        for (const CShapeRecord* p : pLayer->GetRecords())
        {
            layer.aRecords.push_back(EditorRecordOf(p));
            m_bAnySelected = m_bAnySelected || layer.aRecords.back().bSelected;
        }
    }
    m_geometry = ToEditorMatrix(shape.GetEffectiveGeometryMatrix());
    m_bDrag = shape.IsLiveMatrixSet();
    if (m_bDrag)
    {
        m_drag = ToEditorMatrix(const_cast<CShapeCore&>(shape).GetLiveGeometryMatrix());
    }
    // An object shown as outlines (its own setting, or that of the symbol it sits in while that symbol
    // is not opened) is drawn as lines in its outline colour.
    m_clrOutline = GetOutlineDrawColor(AsSymbol(shape.GetOwnerObject()));
    m_bOutlinesOnly = m_clrOutline != 0;
    const CDoubleRect rc = shape.GetBounds(true, false, true);
    if (!rc.IsUnset())
    {
        m_bounds.xmin = RoundToInt(rc.left);
        m_bounds.xmax = RoundToInt(rc.right);
        m_bounds.ymin = RoundToInt(rc.top);
        m_bounds.ymax = RoundToInt(rc.bottom);
    }
}

bool CShapeEditorView::GetDragMatrix(SEditorMatrix* pOut) const
{
    if (m_bDrag && pOut)
    {
        *pOut = m_drag;
    }
    return m_bDrag;
}

bool CShapeEditorView::IsOutlinesOnly(uint32_t* pClr) const
{
    if (m_bOutlinesOnly && pClr)
    {
        *pClr = m_clrOutline;
    }
    return m_bOutlinesOnly;
}

SEditorMatrix CShapeEditorView::ToEditorMatrix(const CMatrix3& m)
{
    // Points are row vectors here: x' = m00 x + m10 y + m20, y' = m01 x + m11 y + m21, w = m02 x + m12 y +
    // m22.
    SEditorMatrix e;
    e.a = m(0, 0);
    e.b = m(0, 1);
    e.c = m(1, 0);
    e.d = m(1, 1);
    e.tx = m(2, 0);
    e.ty = m(2, 1);
    e.p0 = m(0, 2);
    e.p1 = m(1, 2);
    e.w = m(2, 2);
    return e;
}

// ---- References ----

namespace
{
struct SPreviewEntry
{
    const CShapeCore* pShape = nullptr;
    std::unique_ptr<CShapeEditorView> pView;
};

struct SPreviewRegistry
{
    std::unordered_map<uint32_t, SPreviewEntry> byRef;
    std::unordered_map<const CShapeCore*, uint32_t> byShape;
    uint32_t nNext = 1;
};

SPreviewRegistry& Registry()
{
    static SPreviewRegistry registry;
    return registry;
}
} // namespace

uint32_t GetPreviewShapeRef(const CShapeCore* pShape)
{
    SPreviewRegistry& reg = Registry();
    const auto it = reg.byShape.find(pShape);
    if (it != reg.byShape.end())
    {
        return it->second;
    }
    // Numbers are not reused while their shape lives; 0 is never given.
    while (reg.nNext == 0 || reg.byRef.count(reg.nNext) != 0)
    {
        ++reg.nNext;
    }
    const uint32_t nRef = reg.nNext++;
    reg.byRef[nRef].pShape = pShape;
    reg.byShape[pShape] = nRef;
    return nRef;
}

const IEditorShape* FindPreviewShape(uint32_t nRef)
{
    SPreviewRegistry& reg = Registry();
    const auto it = reg.byRef.find(nRef);
    if (it == reg.byRef.end())
    {
        return nullptr;
    }
    it->second.pView = std::make_unique<CShapeEditorView>(*it->second.pShape);
    return it->second.pView.get();
}

void ForgetPreviewShape(const CShapeCore* pShape)
{
    SPreviewRegistry& reg = Registry();
    const auto it = reg.byShape.find(pShape);
    if (it != reg.byShape.end())
    {
        reg.byRef.erase(it->second);
        reg.byShape.erase(it);
    }
}
