#include "panels/object/ShapeStyleEdit.h"

#include <cmath>
#include <iterator>
#include <memory>

#include <QRect>

#include "foundation/Numeric.h"
#include "panels/base/StringIds.h"
#include "panels/object/StringIds.h"
#include "panels/placement/TransformValues.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/RGBA.h"

namespace
{
constexpr double kTolerance = 1e-10;

std::vector<CShapeWithStyle*> LayersOf(CShapeCore& core)
{
    return {core.GetLayers().begin(), core.GetLayers().end()};
}

// The layers a style change reaches: the first and those with styles of their own.
bool IsStyledLayer(const CShapeWithStyle* pLayer, size_t nIndex)
{
    return nIndex == 0 || pLayer->HasStyles();
}

template <class TFn>
void ForEachEdge(CShapeWithStyle* pLayer, TFn fn)
{
    for (CShapeRecord* pRecord : pLayer->GetRecords())
    {
        if (pRecord && pRecord->IsEdge())
        {
            fn(*static_cast<CEdge*>(pRecord));
        }
    }
}

// The layer and the following ones without styles of their own (they use its lists).
std::vector<CShapeWithStyle*> LayerWithDependents(CShapeCore& core, size_t nLayer)
{
    const std::vector<CShapeWithStyle*> a = LayersOf(core);
    std::vector<CShapeWithStyle*> aOut;
    for (size_t i = nLayer; i < a.size(); ++i)
    {
        if (i > nLayer && a[i]->HasStyles())
        {
            break;
        }
        aOut.push_back(a[i]);
    }
    return aOut;
}

bool SameKind(const CFillStyle* a, const CFillStyle* b)
{
    return (a->IsBitmap() && b->IsBitmap()) || (a->IsGradient() && b->IsGradient()) ||
           (a->IsSolid() && b->IsSolid());
}

bool SameMatrix(const CMatrix3& a, const CMatrix3& b)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::fabs(a(r, c) - b(r, c)) > kTolerance)
            {
                return false;
            }
        }
    }
    return true;
}

CFillStyle* CloneFill(const CFillStyle* pFill)
{
    return static_cast<CFillStyle*>(pFill->Clone(nullptr));
}

bool SameColor(const CLineStyle* pLine, const CLineStyle* pNew)
{
    if (!pLine->m_pColor || !pNew->m_pColor)
    {
        return !pLine->m_pColor && !pNew->m_pColor;
    }
    return pLine->m_pColor->m_color == pNew->m_pColor->m_color;
}

// Every line style of every layer that differs by the test takes the new value.
bool ForEachLineStyle(CShapeCore& core, const std::function<bool(CLineStyle&)>& fnChange)
{
    bool bChanged = false;
    for (CShapeWithStyle* pLayer : LayersOf(core))
    {
        CLineStyleArray& lines = pLayer->GetLines();
        for (int i = 0; i < lines.GetCount(); ++i)
        {
            if (CLineStyle* pLine = lines.GetAt(i))
            {
                bChanged |= fnChange(*pLine);
            }
        }
    }
    return bChanged;
}

bool ApplyLineStyle(CShapeCore& core, const CLineStyle* pNew, const std::function<void()>& record)
{
    bool bChanged = false;
    const std::vector<CShapeWithStyle*> aLayers = LayersOf(core);
    for (size_t n = 0; n < aLayers.size(); ++n)
    {
        CShapeWithStyle* pLayer = aLayers[n];
        CLineStyleArray& lines = pLayer->GetLines();
        if (!pNew)
        {
            if (lines.GetCount() == 0)
            {
                continue;
            }
            record();
            lines.RemoveAll();
            SetLayerLineIndex(core, int(n), 0);
            bChanged = true;
            continue;
        }
        if (!IsStyledLayer(pLayer, n))
        {
            continue;
        }
        if (lines.GetCount() == 0 && n != 0 && pLayer->GetFills().IsEmpty())
        {
            continue;
        }
        bool bAllSame = lines.GetCount() > 0;
        for (int i = 0; i < lines.GetCount() && bAllSame; ++i)
        {
            bAllSame = lines.GetAt(i) && lines.GetAt(i)->m_aDashPattern == pNew->m_aDashPattern;
        }
        if (bAllSame)
        {
            continue;
        }
        record();
        auto* pCopy = static_cast<CLineStyle*>(pNew->Clone(&lines));
        // Only the dashes change: an outline the layer has keeps its width and colour.
        if (const CLineStyle* pOwn = lines.GetAt(0))
        {
            pCopy->SetWidth(pOwn->m_nWidth);
            if (pOwn->m_pColor)
            {
                pCopy->SetColor(pOwn->m_pColor->m_color.GetArgb());
            }
        }
        lines.RemoveAll();
        lines.AddStyle(pCopy, true);
        SetLayerLineIndex(core, int(n), 1);
        bChanged = true;
    }
    return bChanged;
}

// Renumbers the fill indices of the layer's edges (and its dependents') from one index to another.
void RenumberFill(CShapeCore& core, size_t nLayer, int nFrom, int nTo)
{
    for (CShapeWithStyle* p : LayerWithDependents(core, nLayer))
    {
        ForEachEdge(p,
                    [&](CEdge& e)
                    {
                        if (e.GetFill0() == nFrom)
                        {
                            e.SetFill0(nTo);
                        }
                        if (e.GetFill1() == nFrom)
                        {
                            e.SetFill1(nTo);
                        }
                    });
    }
}

// The layer's edges refer to its one fill: the filled sides keep being filled, and edges without a
// fill take it on their left side.
void PointEdgesAtOnlyFill(CShapeCore& core, size_t nLayer)
{
    for (CShapeWithStyle* p : LayerWithDependents(core, nLayer))
    {
        ForEachEdge(p,
                    [](CEdge& e)
                    {
                        if (e.GetFill0() == 0 && e.GetFill1() == 0)
                        {
                            e.SetFill0(1);
                            return;
                        }
                        if (e.GetFill0() != 0)
                        {
                            e.SetFill0(1);
                        }
                        if (e.GetFill1() != 0)
                        {
                            e.SetFill1(1);
                        }
                    });
    }
}

// Converts fill i of the layer to the new fill's kind; answers whether the whole list was replaced.
// A copy of the new fill for a layer of the shape; fitted to the shape when the change asks for it.
CFillStyle* NewFillFor(CGraphicObj& shape, const SShapeStyleChange& c)
{
    CFillStyle* pCopy = CloneFill(c.pFill);
    if (c.bFitEachShape && &shape != c.pPrimary && pCopy->GetMatrix())
    {
        FitFillToShape(shape.GetShapeCore(), pCopy);
    }
    return pCopy;
}

bool ConvertFill(CGraphicObj& shape, size_t nLayer, CShapeWithStyle* pLayer, int i,
                 const SShapeStyleChange& c, bool& bChanged, const std::function<void()>& record)
{
    CShapeCore& core = shape.GetShapeCore();
    const CFillStyle* pNew = c.pFill;
    CFillStyleArray& fills = pLayer->GetFills();
    const CFillStyle* pOld = fills.GetAt(i);
    if (!pOld || pOld->GetSwfType() == pNew->GetSwfType())
    {
        return false;
    }
    record();
    bChanged = true;
    std::unique_ptr<CFillStyle> pConverted;
    if (pOld->IsGradient() && pNew->IsGradient())
    {
        // The colours and the placement stay; only the kind of gradient changes.
        auto* pGrad = static_cast<CFillGrad*>(CloneFill(pNew));
        pConverted.reset(pGrad);
        pGrad->SetGradientFrom(pGrad->GetDocObj(),
                               static_cast<const CFillGrad*>(pOld)->GetGradientHandle().Get());
        if (auto* pRadial = pGrad->GetGradientHandle().Get())
        {
            pRadial->SetRadial(static_cast<const CFillGrad*>(pNew)->IsRadialGradient());
        }
        pGrad->SetMatrix(*pOld->GetMatrix());
    }
    else if (pOld->IsBitmap() && pNew->IsBitmap())
    {
        // The same image at the same size on the stage.
        const auto* pOldBitmap = static_cast<const CFillBitmap*>(pOld);
        auto* pBitmapFill = static_cast<CFillBitmap*>(CloneFill(pNew));
        pConverted.reset(pBitmapFill);
        const CBitsCore* pNewBits = pBitmapFill->GetBitmapHandle().Get();
        const CBitsCore* pOldBits = pOldBitmap->GetBitmapHandle().Get();
        const bool bTiled = pNewBits && pNewBits->IsTiled();
        const double sx = pOldBits && pNewBits && std::fabs(double(pNewBits->GetWidth())) > kTolerance
                              ? double(pOldBits->GetWidth()) / pNewBits->GetWidth()
                              : 1.0;
        const double sy = pOldBits && pNewBits && std::fabs(double(pNewBits->GetHeight())) > kTolerance
                              ? double(pOldBits->GetHeight()) / pNewBits->GetHeight()
                              : 1.0;
        pBitmapFill->SetBitmapFrom(pBitmapFill->GetDocObj(), pOldBits);
        pBitmapFill->SetTiled(bTiled);
        CMatrix3 scale;
        scale.SetScales(sx, sy);
        CMatrix3 m = scale;
        m *= *pOld->GetMatrix();
        pBitmapFill->SetMatrix(m);
    }
    else
    {
        fills.RemoveAll(true);
        fills.AddStyle(NewFillFor(shape, c), true);
        PointEdgesAtOnlyFill(core, nLayer);
        return true;
    }
    // Stored in the list (an equal fill there is reused); the edges follow it.
    int nStored = fills.FindEqual(pConverted.get());
    if (nStored == 0)
    {
        delete fills.DetachAt(i);
        nStored = fills.SetFillAt(i, pConverted.release());
    }
    if (nStored != i + 1)
    {
        RenumberFill(core, nLayer, i + 1, nStored);
    }
    return false;
}

bool ApplyFillKind(CGraphicObj& shape, const SShapeStyleChange& c, const std::function<void()>& record)
{
    CShapeCore& core = shape.GetShapeCore();
    bool bChanged = false;
    if (c.bBreakLink)
    {
        CFillStyle* pFirst = core.GetFirstFillStyle();
        if (pFirst && !pFirst->GetLinkName().isEmpty())
        {
            record();
            pFirst->SetLinkName(QString());
            bChanged = true;
        }
    }
    const std::vector<CShapeWithStyle*> aLayers = LayersOf(core);
    for (size_t n = 0; n < aLayers.size(); ++n)
    {
        CShapeWithStyle* pLayer = aLayers[n];
        CFillStyleArray& fills = pLayer->GetFills();
        if (!c.pFill)
        {
            if (fills.IsEmpty())
            {
                continue;
            }
            record();
            fills.RemoveAll(true);
            for (CShapeWithStyle* p : LayerWithDependents(core, n))
            {
                ForEachEdge(p,
                            [](CEdge& e)
                            {
                                e.SetFill0(0);
                                e.SetFill1(0);
                            });
            }
            bChanged = true;
            continue;
        }
        if (!IsStyledLayer(pLayer, n))
        {
            continue;
        }
        if (!fills.IsEmpty())
        {
            for (int i = 0; i < fills.GetCount(); ++i)
            {
                if (ConvertFill(shape, n, pLayer, i, c, bChanged, record))
                {
                    break;
                }
            }
        }
        else if (pLayer->IsClosed())
        {
            record();
            bChanged = true;
            for (CShapeWithStyle* p : LayerWithDependents(core, n))
            {
                ForEachEdge(p, [](CEdge& e) { e.SetFill0(1); });
            }
            if (n == 0 || pLayer->GetLines().GetCount() > 0)
            {
                fills.AddStyle(NewFillFor(shape, c), true);
            }
        }
    }
    return bChanged;
}

// The scales from one bitmap's pixel size to another's (1 on an axis without size).
CMatrix3 BitmapSizeRatio(const CBitsCore* pFrom, const CBitsCore* pTo)
{
    const auto ratio = [](double dFrom, double dTo)
    { return std::fabs(dTo) > kTolerance && std::fabs(dFrom) > kTolerance ? dFrom / dTo : 1.0; };
    CMatrix3 m;
    if (pFrom && pTo)
    {
        m.SetScales(ratio(pFrom->GetWidth(), pTo->GetWidth()), ratio(pFrom->GetHeight(), pTo->GetHeight()));
    }
    return m;
}

// Every fill of the new fill's kind takes its colour, gradient or bitmap. The shape shown takes the new
// matrix too; another shape keeps its gradient where it is, and its image at the same size on the stage.
bool ApplyFillContent(CShapeCore& core, const CFillStyle* pNew, bool bPrimary,
                      const std::function<void()>& record)
{
    bool bChanged = false;
    for (CShapeWithStyle* pLayer : LayersOf(core))
    {
        CFillStyleArray& fills = pLayer->GetFills();
        for (int i = 0; i < fills.GetCount(); ++i)
        {
            CFillStyle* pFill = fills.GetAt(i);
            if (!pFill || !SameKind(pFill, pNew))
            {
                continue;
            }
            if (auto* pSolid = DynamicDowncast<CFillSolid>(pFill))
            {
                const auto* pNewSolid = static_cast<const CFillSolid*>(pNew);
                if (pSolid->GetColor() == pNewSolid->GetColor())
                {
                    continue;
                }
                record();
                pSolid->CopyFrom(pNewSolid);
            }
            else if (auto* pGrad = DynamicDowncast<CFillGrad>(pFill))
            {
                const auto* pNewGrad = static_cast<const CFillGrad*>(pNew);
                const CGradient* pFrom = pNewGrad->GetGradientHandle().Get();
                const CGradient* pHas = pGrad->GetGradientHandle().Get();
                if (!pFrom || (pHas && pHas->IsEqual(pFrom)))
                {
                    continue;
                }
                record();
                pGrad->SetGradientFrom(pGrad->GetDocObj(), pFrom);
                if (bPrimary)
                {
                    pGrad->SetMatrix(*pNew->GetMatrix());
                }
            }
            else if (auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill))
            {
                const auto* pNewBitmap = static_cast<const CFillBitmap*>(pNew);
                const CBitsCore* pFrom = pNewBitmap->GetBitmapHandle().Get();
                const CBitsCore* pHas = pBitmap->GetBitmapHandle().Get();
                if (!pFrom || (pHas && pHas->IsEqual(pFrom)))
                {
                    continue;
                }
                record();
                if (bPrimary || !pBitmap->GetMatrix())
                {
                    pBitmap->SetBitmapFrom(pBitmap->GetDocObj(), pFrom);
                    pBitmap->SetMatrix(*pNew->GetMatrix());
                }
                else
                {
                    CMatrix3 m = BitmapSizeRatio(pHas, pFrom);
                    m *= *pBitmap->GetMatrix();
                    pBitmap->SetBitmapFrom(pBitmap->GetDocObj(), pFrom);
                    pBitmap->SetMatrix(m);
                }
            }
            bChanged = true;
        }
    }
    return bChanged;
}

bool ApplyToFillsOfKind(CShapeCore& core, const CFillStyle* pNew,
                        const std::function<bool(CFillStyle&)>& fnChange)
{
    bool bChanged = false;
    for (CShapeWithStyle* pLayer : LayersOf(core))
    {
        CFillStyleArray& fills = pLayer->GetFills();
        for (int i = 0; i < fills.GetCount(); ++i)
        {
            CFillStyle* pFill = fills.GetAt(i);
            if (pFill && SameKind(pFill, pNew))
            {
                bChanged |= fnChange(*pFill);
            }
        }
    }
    return bChanged;
}

std::pair<unsigned, unsigned> RelinkTexts(const CFillStyle* pFill)
{
    if (pFill->IsBitmap())
    {
        return {IDS_UNDO_BITMAP_FILL_STYLE_FOR, IDS_UNDO_BITMAP_FILL_STYLE_WITHIN};
    }
    if (pFill->IsGradient())
    {
        return {IDS_UNDO_GRADIENT_FILL_STYLE_FOR, IDS_UNDO_GRADIENT_FILL_STYLE_WITHIN};
    }
    return {IDS_UNDO_SOLID_FILL_STYLE_FOR, IDS_UNDO_SOLID_FILL_STYLE_WITHIN};
}

std::pair<unsigned, unsigned> FillColorTexts(const CFillStyle* pFill)
{
    if (pFill->IsBitmap())
    {
        return {IDS_UNDO_BITMAP_FILL_COLOR_FOR, IDS_UNDO_BITMAP_FILL_COLOR_WITHIN};
    }
    if (pFill->IsGradient())
    {
        return {IDS_UNDO_GRADIENT_FILL_COLOR_FOR, IDS_UNDO_GRADIENT_FILL_COLOR_WITHIN};
    }
    return {IDS_UNDO_FILL_COLOR_FOR, IDS_UNDO_FILL_COLOR_WITHIN};
}

void ResizeShape(CGraphicObj& shape, const CDoublePoint& size)
{
    const CDoublePoint current = GetShapeCurrentSize(shape);
    const double fx = std::fabs(current.x) > kTolerance ? size.x / current.x : 1.0;
    const double fy = std::fabs(current.y) > kTolerance ? size.y / current.y : 1.0;
    const CMatrix3 m = shape.GetMatrix();
    CMatrix3 n = m;
    CMatrix3 scale;
    scale.SetScales(fx, fy);
    n *= scale;
    // The transformation point stays where it is.
    const CDoublePoint q = shape.GetTransformOrigin();
    n.SetTranslation(n.GetTranslation() - n.TransformPoint(q) + m.TransformPoint(q));
    shape.SetMatrix(n);
}
} // namespace

CDoublePoint GetShapeCurrentSize(CGraphicObj& shape)
{
    const STransformValues v = GetTransformValues(shape);
    return CDoublePoint(v.width, v.height);
}

void SetLayerLineIndex(CShapeCore& core, int nLayer, int nLine)
{
    for (CShapeWithStyle* p : LayerWithDependents(core, size_t(nLayer)))
    {
        ForEachEdge(p, [nLine](CEdge& e) { e.SetLine(nLine); });
    }
}

void FitFillToShape(CShapeCore& core, CFillStyle* pFill)
{
    const CMatrix3& geometry = core.GetGeometryMatrix();
    if (core.GetAutoShapeKind() != 7)
    {
        const CDoubleRect rc = core.GetRecordBounds(false);
        // A shape without area (the drawing settings' shape holds styles only) would squeeze the
        // fill to nothing: it stays as it is.
        if (rc.IsUnset() || IsWithinTolerance(rc.GetWidth()) || IsWithinTolerance(rc.GetHeight()))
        {
            return;
        }
        CDoublePoint corners[4] = {
            geometry.TransformPoint(CDoublePoint(rc.GetLeft(), rc.GetTop())),
            geometry.TransformPoint(CDoublePoint(rc.GetRight(), rc.GetTop())),
            geometry.TransformPoint(CDoublePoint(rc.GetRight(), rc.GetBottom())),
            geometry.TransformPoint(CDoublePoint(rc.GetLeft(), rc.GetBottom())),
        };
        if (pFill)
        {
            pFill->FitToQuadrilateral(corners);
            return;
        }
        for (CShapeWithStyle* pLayer : LayersOf(core))
        {
            if (CFillStyle* pFirst = pLayer->GetFills().GetAt(0))
            {
                pFirst->FitToQuadrilateral(corners);
            }
        }
        return;
    }
    CShapeWithStyle* pFirstLayer = core.GetFirstLayer();
    if (!pFirstLayer || pFirstLayer->GetFills().IsEmpty())
    {
        return;
    }
    CFillStyle* pTarget = pFill ? pFill : pFirstLayer->GetFills().GetAt(0);
    std::vector<CDoublePoint> p;
    for (const CShapeRecord* pRecord : pFirstLayer->GetRecords())
    {
        p.push_back(geometry.TransformPoint(CDoublePoint(pRecord->GetPt().x(), pRecord->GetPt().y())));
    }
    // Fewer points than the fit needs: the fill stays as it is.
    if (!pTarget || p.size() < 3)
    {
        return;
    }
    if (p[1].x != p[2].x && p[1].y != p[2].y)
    {
        const auto round = [](double d) { return int(std::floor(d + 0.5)); };
        const QPoint topLeft(round(p[2].x), round(p[2].y));
        const QPoint bottomRight(round(p[1].x), round(p[1].y));
        pTarget->FitToRect(
            QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
        return;
    }
    if (p.size() < 4)
    {
        return;
    }
    CDoublePoint quad[4];
    if (p[0].x == p[2].x || (p[1].y == p[2].y && p[0].y == p[3].y))
    {
        const double e = ((p[3].x - p[0].x) + (p[1].x - p[2].x)) / 2;
        quad[0] = p[0];
        quad[1] = CDoublePoint(p[0].x + e, p[0].y);
        quad[2] = CDoublePoint(p[1].x, p[2].y);
        quad[3] = CDoublePoint(p[1].x - e, p[2].y);
    }
    else
    {
        const double d = ((p[1].y - p[2].y) + (p[3].y - p[0].y)) / 2;
        quad[0] = p[0];
        quad[1] = CDoublePoint(p[2].x, p[1].y - d);
        quad[2] = CDoublePoint(p[2].x, p[1].y);
        quad[3] = CDoublePoint(p[0].x, p[0].y + d);
    }
    pTarget->FitToQuadrilateral(quad);
}

bool ApplyShapeStyle(CGraphicObj& shape, const SShapeStyleChange& c, const ShapeStepRecorder& record)
{
    if (shape.ArePropertiesLocked())
    {
        return false;
    }
    CShapeCore& core = shape.GetShapeCore();
    bool bChanged = false;
    const auto step = [&record](unsigned nFor, unsigned nWithin)
    { return [=, &record] { record(nFor, nWithin); }; };
    if (c.bResizeX || c.bResizeY)
    {
        const CDoublePoint current = GetShapeCurrentSize(shape);
        const CDoublePoint size(c.bResizeX ? c.size.x : current.x, c.bResizeY ? c.size.y : current.y);
        if (std::fabs(current.x - size.x) > kTolerance || std::fabs(current.y - size.y) > kTolerance)
        {
            // A new size has no text of its own: it is one of the page's changes.
            record(IDS_UNDO_CHANGES_TO, IDS_UNDO_CHANGES_TO);
            shape.Invalidate();
            ResizeShape(shape, size);
            bChanged = true;
        }
    }
    if (c.pLine && c.bLineWidths)
    {
        const auto rec = step(IDS_UNDO_LINE_WIDTHS_FOR, IDS_UNDO_LINE_WIDTHS_WITHIN);
        bChanged |= ForEachLineStyle(core,
                                     [&](CLineStyle& line)
                                     {
                                         if (line.m_nWidth == c.pLine->m_nWidth)
                                         {
                                             return false;
                                         }
                                         rec();
                                         line.SetWidth(c.pLine->m_nWidth);
                                         return true;
                                     });
    }
    if (c.pLine && c.bLineColor)
    {
        const auto rec = step(IDS_UNDO_LINE_COLOR_FOR, IDS_UNDO_LINE_COLOR_WITHIN);
        bChanged |= ForEachLineStyle(core,
                                     [&](CLineStyle& line)
                                     {
                                         if (SameColor(&line, c.pLine) || !c.pLine->m_pColor)
                                         {
                                             return false;
                                         }
                                         rec();
                                         line.SetColor(c.pLine->m_pColor->m_color.GetArgb());
                                         return true;
                                     });
    }
    if (c.bLineStyle)
    {
        bChanged |= ApplyLineStyle(core, c.pLine, step(IDS_UNDO_LINE_STYLE_FOR, IDS_UNDO_LINE_STYLE_WITHIN));
    }
    if (c.pFill && c.bRelink)
    {
        const auto texts = RelinkTexts(c.pFill);
        const auto rec = step(texts.first, texts.second);
        const QString strLink = c.pFill->GetLinkName();
        bChanged |= ApplyToFillsOfKind(core, c.pFill,
                                       [&](CFillStyle& fill)
                                       {
                                           if (fill.GetLinkName() == strLink)
                                           {
                                               return false;
                                           }
                                           rec();
                                           fill.SetLinkName(strLink);
                                           return true;
                                       });
    }
    if (c.pFill && c.bFillTransform && c.pFill->GetMatrix())
    {
        const auto rec = step(IDS_UNDO_FILL_TRANSFORM_FOR, IDS_UNDO_FILL_TRANSFORM_WITHIN);
        const CMatrix3 matrix = *c.pFill->GetMatrix();
        bChanged |= ApplyToFillsOfKind(core, c.pFill,
                                       [&](CFillStyle& fill)
                                       {
                                           CMatrix3* pMatrix = fill.GetMatrix();
                                           if (!pMatrix || SameMatrix(*pMatrix, matrix))
                                           {
                                               return false;
                                           }
                                           rec();
                                           fill.SetMatrix(matrix);
                                           return true;
                                       });
    }
    if (c.pFill && c.bFillColor)
    {
        const auto texts = FillColorTexts(c.pFill);
        bChanged |= ApplyFillContent(core, c.pFill, &shape == c.pPrimary || !c.pPrimary,
                                     step(texts.first, texts.second));
    }
    if (c.bFillKind || c.bBreakLink)
    {
        bChanged |= ApplyFillKind(shape, c, step(IDS_UNDO_FILL_STYLE_FOR, IDS_UNDO_FILL_STYLE_WITHIN));
    }
    if (c.bFillOverlaps && core.GetFillOverlaps() != c.bFillOverlapsValue)
    {
        record(IDS_UNDO_FILL_STYLE_FOR, IDS_UNDO_FILL_STYLE_WITHIN);
        core.SetFillOverlaps(c.bFillOverlapsValue);
        bChanged = true;
    }
    if (bChanged)
    {
        if (!c.bKeepStyles)
        {
            core.CompactStyles();
        }
        for (CShapeWithStyle* pLayer : LayersOf(core))
        {
            pLayer->InvalidateCaches();
        }
        shape.InvalidateCaches();
        shape.Invalidate();
    }
    return bChanged;
}
