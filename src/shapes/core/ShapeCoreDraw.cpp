#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "foundation/DrawContext.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/RGBA.h"

// Shapes painted with the platform's 2-D drawing (icons, thumbnails, tool feedback): device pixels are
// model twips mapped through the view matrix, divided by 20 and rounded.

namespace
{
QPoint ToDevice(const CMatrix3& view, const CDoublePoint& p)
{
    return (view.TransformPoint(p) / 20.0).ToPoint();
}

QColor GdiColor(const CColor& color, const CColorTransform* pTransform, uint32_t nBackground)
{
    return QColor::fromRgb(CompositeOverBackground(color, pTransform, nBackground));
}

// The outline of a layer as a device path: quadratic edges raised to cubics on whole pixels, figures
// closed where an edge returns to its contour's start.
QPainterPath LayerPath(const CShapeWithStyle& layer, const CMatrix3& view)
{
    QPainterPath path;
    QPoint start, pen;
    for (const CShapeRecord* p : layer.GetRecords())
    {
        const QPoint end = ToDevice(view, p->GetPointInShape(0));
        if (!p->IsEdge())
        {
            path.moveTo(end);
            start = pen = end;
            continue;
        }
        if (p->IsStraight())
        {
            path.lineTo(end);
        }
        else if (p->IsQuadratic())
        {
            const QPoint c = ToDevice(view, p->GetPointInShape(1));
            path.cubicTo(CDoublePoint((pen.x() + 2.0 * c.x()) / 3, (pen.y() + 2.0 * c.y()) / 3).ToPoint(),
                         CDoublePoint((2.0 * c.x() + end.x()) / 3, (2.0 * c.y() + end.y()) / 3).ToPoint(),
                         end);
        }
        else
        {
            path.cubicTo(ToDevice(view, p->GetPointInShape(1)), ToDevice(view, p->GetPointInShape(2)), end);
        }
        pen = end;
        if (end == start)
        {
            path.closeSubpath();
        }
    }
    return path;
}

QPen MakePen(const CLineStyle* pLine, const CColorTransform* pTransform, uint32_t nBackground)
{
    if (!pLine)
    {
        return QPen(Qt::NoPen);
    }
    const CColor c = pLine->m_pColor ? pLine->m_pColor->m_color : CColor(0, 0, 0, 255);
    const int nWidth = RoundToInt(pLine->m_nWidth / 20.0);
    QPen pen(GdiColor(c, pTransform, nBackground), pLine->m_nWidth == 0 ? 0 : std::max(nWidth, 1));
    pen.setCosmetic(pLine->m_nWidth == 0);
    if (!pLine->m_aDashPattern.empty())
    {
        QVector<qreal> dashes;
        for (const uint32_t n : pLine->m_aDashPattern)
        {
            dashes.push_back(std::max<qreal>(1.0, n) / std::max(1, nWidth));
        }
        if (dashes.size() % 2)
        {
            dashes.push_back(dashes.back());
        }
        pen.setDashPattern(dashes);
    }
    return pen;
}
} // namespace

// ---- Filled painting ----

void CShapeCore::DrawFilled(QPainter& painter, const CMatrix3& viewMatrix,
                            const CColorTransform* pColorTransform, uint32_t nBackground) const
{
    if (m_nAutoShapeKind != 0)
    {
        CShapeCore outline(0);
        outline.BuildAutoShape(*this, true);
        outline.DrawFilled(painter, viewMatrix, pColorTransform, nBackground);
        return;
    }
    painter.save();
    QBrush brush(Qt::black);
    const CFillStyle* pPrevFill = nullptr;
    const CLineStyle* pPrevLine = nullptr;
    QPen pen(Qt::NoPen);
    bool bFirst = true;
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        const CLineStyle* pLine = pLayer->GetLineStyle(1);
        const CFillStyle* pFill = pLayer->GetFillStyle(1);
        if (bFirst || (pLine != pPrevLine && (!pLine || !pPrevLine || pLine->IsDifferent(pPrevLine))))
        {
            pen = MakePen(pLine, pColorTransform, nBackground);
        }
        if (bFirst || (pFill != pPrevFill && (!pFill || !pPrevFill || pFill->IsDifferent(pPrevFill))))
        {
            if (const auto* s = DynamicDowncast<CFillSolid>(pFill))
            {
                brush = QBrush(GdiColor(s->GetColor(), pColorTransform, nBackground));
            }
            else if (!pFill)
            {
                brush = QBrush(Qt::NoBrush);
            }
        }
        bFirst = false;
        pPrevLine = pLine;
        pPrevFill = pFill;
        if (pLayer->IsEmpty())
        {
            continue;
        }
        const QPainterPath path = LayerPath(*pLayer, viewMatrix);
        const auto* pGrad = DynamicDowncast<CFillGrad>(pFill);
        const auto* pBitmap = DynamicDowncast<CFillBitmap>(pFill);
        if (!pGrad && !pBitmap)
        {
            painter.setPen(pen);
            painter.setBrush(brush);
            painter.drawPath(path);
            continue;
        }
        // Two passes: the fill paints itself inside the path's clip box, then the line is stroked.
        painter.save();
        painter.setClipPath(path, Qt::IntersectClip);
        const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage image(box.size(), QImage::Format_RGB32);
        if (pGrad)
        {
            pGrad->PaintIntoImage(image, box.topLeft(), this, viewMatrix, pColorTransform, nBackground);
        }
        else
        {
            pBitmap->PaintIntoImage(image, box.topLeft(), this, viewMatrix, pColorTransform, nBackground);
        }
        painter.drawImage(box.topLeft(), image);
        painter.restore();
        if (pLine)
        {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
    painter.restore();
}

// ---- Selected points ----

namespace
{
// Walks the records layer by layer with the selection rule shared by outline drawing and point
// transforms: each point of a record is selected by its own flag and that of the record before it.
template <typename Visit>
void WalkSelectedPoints(const CShapeCore::LayerList& layers, bool bAll, Visit visit)
{
    bool bPrevSel = false;
    for (CShapeWithStyle* pLayer : layers)
    {
        if (!pLayer)
        {
            continue;
        }
        for (CShapeRecord* p : pLayer->GetRecords())
        {
            bool bSel = bAll || p->IsSelected();
            if (!bAll && !p->IsEdge() && !p->IsSelected())
            {
                const CShapeRecord* pClosing = p->GetPreviousOnContour();
                bSel = pClosing && pClosing->IsSelected();
            }
            const int n = p->GetControlCount();
            bool aSelected[3] = {bSel, false, false};
            if (n == 1)
            {
                aSelected[1] = bSel || bPrevSel;
            }
            else if (n == 2)
            {
                aSelected[1] = bPrevSel;
                aSelected[2] = bSel;
            }
            visit(p, aSelected);
            bPrevSel = bSel;
        }
    }
}
} // namespace

void CShapeCore::DrawOutline(CDrawContext& dc, const CMatrix3& viewMatrix, const CMatrix3& otherViewMatrix,
                             bool bSelectedOnly) const
{
    if (m_nAutoShapeKind != 0)
    {
        CShapeCore outline(0);
        outline.BuildAutoShape(*this, true);
        outline.DrawOutline(dc, viewMatrix, otherViewMatrix, bSelectedOnly);
        return;
    }
    const CMatrix3 geometry = GetEffectiveGeometryMatrix();
    const CMatrix3& live = IsLiveMatrixSet() ? *m_pLiveGeometryMatrix : geometry;
    CDraggedPointList& dragged = GetDraggedPointList();
    dragged.Rewind();
    auto device = [&](const CShapeRecord* p, int i, bool bSelected)
    {
        CDoublePoint pt = p->GetPoint(i);
        if (i > 0)
        {
            dragged.Take(p, i, pt);
        }
        const CDoublePoint inShape = (bSelected ? live : geometry).TransformPointProjective(pt);
        return ToDevice(bSelected ? viewMatrix : otherViewMatrix, inShape);
    };
    WalkSelectedPoints(
        m_aLayers, !bSelectedOnly,
        [&](const CShapeRecord* p, const bool* aSelected)
        {
            const QPoint end = device(p, 0, aSelected[0]);
            if (!p->IsEdge())
            {
                dc.MoveTo(end);
            }
            else if (p->IsStraight())
            {
                dc.LineTo(end);
            }
            else if (p->IsQuadratic())
            {
                const QPoint p0 = dc.GetCurrentPosition();
                const QPoint c = device(p, 1, aSelected[1]);
                dc.PolyBezierTo(
                    CDoublePoint((p0.x() + 2.0 * c.x()) / 3, (p0.y() + 2.0 * c.y()) / 3).ToPoint(),
                    CDoublePoint((2.0 * c.x() + end.x()) / 3, (2.0 * c.y() + end.y()) / 3).ToPoint(), end);
            }
            else
            {
                const QPoint c1 = device(p, 1, aSelected[1]);
                const QPoint c2 = device(p, 2, aSelected[2]);
                dc.PolyBezierTo(c1, c2, end);
            }
        });
}

// ---- Hit testing ----

bool CShapeCore::HitTest(const CDoublePoint& pt, const CMatrix3& viewMatrix) const
{
    if (m_nAutoShapeKind != 0)
    {
        CShapeCore outline(0);
        outline.BuildAutoShape(*this, false);
        return outline.HitTest(pt, viewMatrix);
    }
    int nFillCount = 0;
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        if (!pLayer)
        {
            continue;
        }
        if (pLayer->HasStyles())
        {
            nFillCount = pLayer->GetFills().GetCount();
        }
        if (nFillCount == 0)
        {
            continue;
        }
        std::vector<int> counts(size_t(nFillCount), 0);
        pLayer->AccumulateFillCrossings(pt, &viewMatrix, m_bFillOverlaps, counts);
        for (const int n : counts)
        {
            if (m_bFillOverlaps ? n != 0 : (n % 2) != 0)
            {
                return true;
            }
        }
    }
    const CMatrix3 geometry = GetEffectiveGeometryMatrix();
    for (const CShapeWithStyle* pLayer : m_aLayers)
    {
        int nKind = 0;
        double t = 0.0;
        if (pLayer && pLayer->HitTest(NonIdentity(&geometry), pt, viewMatrix, nKind, t, 60.0, nullptr, 3))
        {
            return true;
        }
    }
    return false;
}

// ---- Point transforms ----

void CShapeCore::TransformPoints(const CMatrix3& matrix, bool bAllPoints)
{
    // Only whole twips of translation are applied, so that untouched parts stay on their grid.
    const CDoublePoint origin = matrix.TransformPointProjective(CDoublePoint(0, 0));
    const CDoublePoint f = origin - origin.Rounded();
    const CDoublePoint scales = GetEffectiveGeometryMatrix().GetScales();
    struct SMoved
    {
        CShapeRecord* pRecord;
        int nIndex;
        CDoublePoint pt;
    };
    std::vector<SMoved> moved;
    WalkSelectedPoints(m_aLayers, bAllPoints,
                       [&](CShapeRecord* p, const bool* aSelected)
                       {
                           for (int i = 0; i < p->GetPointCount(); ++i)
                           {
                               if (!aSelected[i])
                               {
                                   continue;
                               }
                               const CDoublePoint q =
                                   matrix.TransformPointProjective(p->GetPointInShape(i)) - f;
                               if (!bAllPoints)
                               {
                                   p->SetPointInShape(i, q);
                               }
                               else
                               {
                                   moved.push_back({p, i, q / scales});
                               }
                           }
                       });
    if (moved.empty())
    {
        return;
    }
    CDoubleRect box(2147483647.0, 2147483647.0, -2147483648.0, -2147483648.0);
    for (const SMoved& m : moved)
    {
        box.left = std::min(box.left, m.pt.x);
        box.top = std::min(box.top, m.pt.y);
        box.right = std::max(box.right, m.pt.x);
        box.bottom = std::max(box.bottom, m.pt.y);
    }
    // The box moves onto whole numbers by its top-left corner, or by its bottom-right one when that is
    // the smaller move.
    const CDoublePoint tl(box.left, box.top);
    const CDoublePoint br(box.right, box.bottom);
    CDoublePoint shift = tl.Rounded() - tl;
    const CDoublePoint shiftBr = br.Rounded() - br;
    if (std::fabs(shiftBr.x) < std::fabs(shift.x))
    {
        shift.x = shiftBr.x;
    }
    if (std::fabs(shiftBr.y) < std::fabs(shift.y))
    {
        shift.y = shiftBr.y;
    }
    for (const SMoved& m : moved)
    {
        m.pRecord->SetPoint(m.nIndex, m.pt + shift);
    }
}
