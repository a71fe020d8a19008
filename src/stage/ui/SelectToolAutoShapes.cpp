// The handles of auto shapes on the stage: drawn over a selected auto shape outside transform mode,
// found under the pointer (the count of a star or polygon is a counter handle, stepped by a press or by
// its menu), and dragged within the limits of their kind.
#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr double kPointTolerance = 60; // window twips: 3 pixels at any zoom
constexpr int kRoundRectKind = 1;
constexpr int kHeartKind = 2;
constexpr int kStarKind = 4;
constexpr int kPolygonKind = 5;
constexpr int kCubeKind = 7;
constexpr int kButtonKind = 8;
constexpr int kBevelKind = 10;
constexpr double kKappa = 0.5522847498307936;

// The parameter records of an auto shape: its box's two corners, then its handles.
std::vector<CShapeRecord*> ParameterRecords(const CGraphicObj& shape)
{
    std::vector<CShapeRecord*> a;
    if (const CShapeWithStyle* pFirst = shape.GetShapeCore().GetFirstLayer())
    {
        a.assign(pFirst->GetRecords().begin(), pFirst->GetRecords().end());
    }
    return a;
}

// The record's point in the shape's own twips, and back (the records are stored unscaled).
CDoublePoint RecordScales(const CGraphicObj& shape)
{
    const CDoublePoint s = shape.GetShapeCore().GetGeometryMatrix().GetScales();
    return CDoublePoint(IsWithinTolerance(s.x) ? 1.0 : s.x, IsWithinTolerance(s.y) ? 1.0 : s.y);
}

// Offsets from the centre of a star or polygon are divided by this so that its ellipse is a circle.
CDoublePoint CircleRatio(const CDoublePoint& a, const CDoublePoint& b)
{
    const double w = b.x - a.x, h = b.y - a.y;
    if (IsWithinTolerance(h))
    {
        return CDoublePoint(1, 1);
    }
    return std::fabs(h) < std::fabs(w) ? CDoublePoint(1, h / w) : CDoublePoint(w / h, 1);
}

double AngleOf(const CDoublePoint& d)
{
    return std::atan2(d.y, d.x) * 180.0 / M_PI;
}

CDoublePoint Polar(double dDegrees, double r)
{
    const double a = dDegrees * M_PI / 180.0;
    return CDoublePoint(r * std::cos(a), r * std::sin(a));
}

QPoint ToPixel(const CMatrix3& m, const CDoublePoint& own)
{
    const CDoublePoint q = m.TransformPoint(own);
    return QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
}
} // namespace

CGraphicObj* CSelectTool::AsAutoShape(CSymbolObj* pObject)
{
    auto* pShape = DynamicDowncast<CGraphicObj>(pObject);
    return pShape && pShape->IsAutoShape() && pShape->GetHandleCount() == 0 ? pShape : nullptr;
}

bool CSelectTool::IsCounterHandle(const CGraphicObj& shape, const CShapeRecord* pRecord)
{
    const int nKind = shape.GetShapeCore().GetAutoShapeKind();
    const std::vector<CShapeRecord*> a = ParameterRecords(shape);
    return (nKind == kStarKind || nKind == kPolygonKind) && a.size() >= 3 && a[2] == pRecord &&
           pRecord->GetVertexType() >= 3;
}

CSelectTool::SAutoHandle CSelectTool::AutoShapeHandleAt(CViewWnd* w, CBrivoObj* pContainer,
                                                        const QPoint& pt) const
{
    SAutoHandle hit;
    if (!pContainer || m_transformMode || !pContainer->HasSelection() || GetEditState(w) == 0)
    {
        return hit;
    }
    const CDoublePoint p(pt.x() * 20.0, pt.y() * 20.0);
    for (CSymbolObj* pObject : SelectedObjects(pContainer))
    {
        CGraphicObj* pShape = AsAutoShape(pObject);
        if (!pShape || pShape->IsLockedInLayout())
        {
            continue;
        }
        std::vector<CDoublePoint> aPoints;
        std::vector<int> aKinds;
        pShape->GetShapeCore().GetAutoShapeHandles(aPoints, aKinds, true);
        const std::vector<CShapeRecord*> aRecords = ParameterRecords(*pShape);
        const CMatrix3 m = WindowMatrix(w, pShape);
        // The last handle lies on top.
        for (size_t i = std::min(aPoints.size(), aRecords.size()); i-- > 2;)
        {
            if (m.TransformPoint(aPoints[i]).GetDistance(p) <= kPointTolerance)
            {
                hit.pShape = pShape;
                hit.pRecord = aRecords[i];
                hit.nIndex = int(i);
                return hit;
            }
        }
    }
    return hit;
}

bool CSelectTool::StepAutoShapeCounter(CGraphicObj* pShape, bool bDecrease)
{
    if (!pShape)
    {
        return false;
    }
    const int nKind = pShape->GetShapeCore().GetAutoShapeKind();
    const std::vector<CShapeRecord*> a = ParameterRecords(*pShape);
    if ((nKind != kStarKind && nKind != kPolygonKind) || a.size() < 3)
    {
        return false;
    }
    const int c = a[2]->GetVertexType();
    // Never fewer than three points.
    if (c < 3 || (bDecrease && c < 4) || (nKind == kStarKind && a.size() < 5))
    {
        return false;
    }
    const int nNew = bDecrease ? c - 1 : c + 1;
    CDocUpdateScope scope(pShape->GetDocObj());
    pShape->AnnounceChange(QLatin1String(bDecrease ? "Decreases Counter" : "Increases Counter"), false, 0);
    if (nKind == kStarKind)
    {
        // The inner point keeps its place between two outer points: its offset in point steps from the
        // outer point is carried over to the new count, the star taken as circular.
        const CDoublePoint centre = a[2]->GetPoint(0);
        const CDoublePoint ratio = CircleRatio(a[0]->GetPoint(0), a[1]->GetPoint(0));
        const CDoublePoint outer = (a[3]->GetPoint(0) - centre) / ratio;
        const CDoublePoint inner = (a[4]->GetPoint(0) - centre) / ratio;
        const double a0 = AngleOf(outer);
        const double s = (AngleOf(inner) - a0) * c / 360.0;
        const int n = RoundToInt(s);
        const double f = s - n;
        const int nSteps = RoundToInt(double(nNew) * n / c);
        const double dAngle = (nSteps + f) * 360.0 / nNew + a0;
        a[4]->SetPoint(0, centre + Polar(dAngle, inner.GetLength()) * ratio);
    }
    pShape->SetAutoShapeCount(nNew);
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    if (CDocObj* pDoc = dynamic_cast<CDocObj*>(pShape->GetDocObj()))
    {
        pDoc->OnModified();
    }
    return true;
}

void CSelectTool::DrawAutoShapeHandles(CViewWnd* w, QPainter& painter, CSymbolObj* pObject)
{
    CGraphicObj* pShape = AsAutoShape(pObject);
    if (!pShape || m_transformMode || pShape->IsLockedInLayout())
    {
        return;
    }
    std::vector<CDoublePoint> h;
    std::vector<int> aKinds;
    pShape->GetShapeCore().GetAutoShapeHandles(h, aKinds, true);
    if (h.size() < 2)
    {
        return;
    }
    const CMatrix3 m = WindowMatrix(w, pShape);
    const QColor pen = handles::HighlightColor();
    const int nKind = pShape->GetShapeCore().GetAutoShapeKind();
    const CDoublePoint a = h[0], b = h[1];
    const CDoublePoint box[4] = {a, CDoublePoint(b.x, a.y), b, CDoublePoint(a.x, b.y)};
    painter.save();
    painter.setPen(QPen(pen, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    CBrivoObj* pParent = pShape->GetParent();
    if ((nKind == kCubeKind || nKind == kButtonKind || nKind == kBevelKind) && pParent &&
        pParent->GetFirstSelectedChild() == pShape)
    {
        QPolygon poly;
        for (const CDoublePoint& c : box)
        {
            poly << ToPixel(m, c);
        }
        painter.drawPolygon(poly);
    }
    if (nKind == kCubeKind && h.size() > 3)
    {
        // The cube's depth: from its back corner to the box's far corner and to the two sides.
        const QPoint back = ToPixel(m, h[3]);
        painter.drawLine(back, ToPixel(m, h[1]));
        painter.drawLine(back, ToPixel(m, CDoublePoint(h[3].x, h[0].y)));
        painter.drawLine(back, ToPixel(m, CDoublePoint(h[0].x, h[3].y)));
    }
    if (nKind == kStarKind || nKind == kPolygonKind)
    {
        // The ellipse the points lie on, as four arcs from one side's middle to the next.
        const CDoublePoint mid[4] = {(box[0] + box[1]) / 2, (box[1] + box[2]) / 2, (box[2] + box[3]) / 2,
                                     (box[3] + box[0]) / 2};
        QPainterPath path;
        path.moveTo(ToPixel(m, mid[0]));
        for (int i = 0; i < 4; ++i)
        {
            const CDoublePoint& corner = box[(i + 1) % 4];
            const CDoublePoint& from = mid[i];
            const CDoublePoint& to = mid[(i + 1) % 4];
            path.cubicTo(ToPixel(m, from + (corner - from) * kKappa), ToPixel(m, to + (corner - to) * kKappa),
                         ToPixel(m, to));
        }
        painter.drawPath(path);
    }
    const QColor fill = handles::SpecialHandleColor();
    for (size_t i = 2; i < h.size(); ++i)
    {
        const QPoint q = ToPixel(m, h[i]);
        if (aKinds[i] < 0)
        {
            handles::DrawDiamondHandle(painter, q.x(), q.y(), pen, fill);
        }
        else
        {
            handles::DrawRoundHandle(painter, q.x(), q.y(), pen, fill);
        }
    }
    painter.restore();
}

void CSelectTool::DragAutoShapeHandle(CViewWnd* w, unsigned nFlags, const CDoublePoint& stagePoint)
{
    CGraphicObj* pShape = AsAutoShape(m_pHotObject);
    CDoublePoint p;
    if (!pShape || !m_pHotRecord || !PointerInShape(w, pShape, stagePoint, p))
    {
        return;
    }
    const CDoublePoint s = m_pointStartOwn;
    const int nKind = pShape->GetShapeCore().GetAutoShapeKind();
    const int nMarker = m_pHotRecord->GetVertexType();
    const bool bShift = IsShiftPressed(nFlags);
    const bool bControl = (nFlags & MK_CONTROL) != 0;
    const bool bPolar = (nKind == kStarKind || nKind == kPolygonKind) && (nMarker == -4 || nMarker == -5);
    // The points on the ellipse keep their own Shift rule (whole multiples of 45 degrees about the centre).
    if (bShift && !bControl && !bPolar && !(nKind == kRoundRectKind && nMarker == -2))
    {
        p.ConstrainTo45DegreesFrom(s);
    }
    const CDoublePoint scales = RecordScales(*pShape);
    CDoublePoint rec = p / scales;
    const std::vector<CShapeRecord*> a = ParameterRecords(*pShape);
    const CDoublePoint c0 = a[0]->GetPoint(0), c1 = a[1]->GetPoint(0);
    CShapeRecord* pTurned = nullptr;
    CDoublePoint turned;
    if (nKind == kRoundRectKind && nMarker == -2 && bControl)
    {
        // Both radii alike: the offset from the box's corner made diagonal.
        const CDoublePoint d = rec - c0;
        const double dMax = std::max(std::fabs(d.x), std::fabs(d.y));
        rec = c0 + CDoublePoint(d.x < 0 ? -dMax : dMax, d.y < 0 ? -dMax : dMax);
    }
    else if (nKind == kHeartKind && nMarker == -3 && bControl)
    {
        rec.x = (c0.x + c1.x) / 2;
        if (bShift)
        {
            rec.y = (3 * c0.y + c1.y) / 4;
        }
    }
    else if (bPolar && a.size() >= 4)
    {
        const CDoublePoint centre = a[2]->GetPoint(0);
        const CDoublePoint ratio = CircleRatio(c0, c1);
        const CDoublePoint d = (rec - centre) / ratio;
        double dAngle = AngleOf(d);
        double r = d.GetLength();
        const CDoublePoint outer = (a[3]->GetPoint(0) - centre) / ratio;
        if (nMarker == -4)
        {
            if (bShift)
            {
                dAngle = RoundToInt(dAngle / 45.0) * 45.0;
            }
            if (nKind == kStarKind && a.size() >= 5)
            {
                // The inner point turns along by the same angle.
                const CDoublePoint inner = (a[4]->GetPoint(0) - centre) / ratio;
                pTurned = a[4];
                turned = centre + Polar(AngleOf(inner) + dAngle - AngleOf(outer), inner.GetLength()) * ratio;
            }
        }
        else if (nKind == kStarKind)
        {
            // The inner point sits on a whole number of half steps from the outer one.
            const int n = a[2]->GetVertexType();
            const double a0 = AngleOf(outer);
            if (n > 0)
            {
                dAngle = a0 + double((RoundToInt((dAngle - a0) * n / 180.0) * 180) / n);
            }
            const double R = outer.GetLength();
            if (bShift && n > 2 && r < R)
            {
                // Onto the radius at which the star's sides run straight through further points.
                for (int k = n - 2; k > 0; k -= 2)
                {
                    const double t = std::tan(k * M_PI / (2 * n));
                    const double rk = R * t / (std::sin(M_PI / n) + std::cos(M_PI / n) * t);
                    if (rk <= r)
                    {
                        r = rk;
                        break;
                    }
                }
            }
        }
        rec = centre + Polar(dAngle, r) * ratio;
    }
    m_pHotRecord->SetPoint(0, rec);
    if (pTurned)
    {
        pTurned->SetPoint(0, turned);
    }
    pShape->InvalidateCaches();
    pShape->MarkBoundsStale();
    ShowPointDragStatus(w, p);
}

bool CSelectTool::PressAutoShapeHandle(CViewWnd* w, CBrivoObj* pContainer, const QPoint& pt)
{
    const SAutoHandle hit = AutoShapeHandleAt(w, pContainer, pt);
    if (!hit.pShape)
    {
        return false;
    }
    m_pHotObject = hit.pShape;
    m_hotHandle = -2;
    m_hotGuide = -1;
    if (IsCounterHandle(*hit.pShape, hit.pRecord))
    {
        StepAutoShapeCounter(hit.pShape, IsAltDown());
        // The count is no place on the stage: a drag that follows moves nothing.
        m_pHotRecord = nullptr;
        m_nHotPointIndex = -1;
        m_dHotEdgeParam = 0;
        w->InvalidateAll();
        return true;
    }
    m_pHotRecord = hit.pRecord;
    m_nHotPointIndex = 0;
    m_dHotEdgeParam = 0;
    w->InvalidateFeedback();
    return true;
}

bool CSelectTool::BeginAutoShapeHandleDrag(CViewWnd* w)
{
    CGraphicObj* pShape = AsAutoShape(m_pHotObject);
    if (!pShape || !m_pHotRecord)
    {
        return false;
    }
    m_bPointDrag = true;
    m_pointStartOwn = m_pHotRecord->GetPoint(0) * RecordScales(*pShape);
    m_pointDragStart = pShape->GetWorldMatrix(false).TransformPoint(m_pointStartOwn);
    CDocUpdateScope scope(DocObjOf(w));
    pShape->AnnounceChange(QStringLiteral("Drag edge for ") + pShape->GetInstanceName(), false, 4);
    return true;
}
