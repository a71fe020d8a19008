#include "stage/ui/AutoShapeTool.h"

#include <QPainter>
#include <QPainterPath>

#include "document/DocObj.h"
#include "foundation/DoubleRect.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/NewAutoShape.h"
#include "stage/StringIds.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CAutoShapeTool, CShapeTool)

namespace
{
constexpr int kPlainCursor = 327;
constexpr int kStarKind = 4;
constexpr int kPolygonKind = 5;

QPointF Pixel(const CMatrix3& m, const QPoint& p)
{
    const CDoublePoint q = m.TransformPoint(CDoublePoint(p.x(), p.y()));
    return QPointF(q.x / 20, q.y / 20);
}
} // namespace

CAutoShapeTool::CAutoShapeTool(CBrivoFrame* pFrame)
    : CShapeTool(kRectangle, pFrame)
{
}

bool CAutoShapeTool::IsKnownKind() const
{
    return m_nShapeKind >= 1 && m_nShapeKind < GetAutoShaperCount();
}

QString CAutoShapeTool::GetToolName() const
{
    if (!IsKnownKind())
    {
        return QString();
    }
    QString strName;
    GetAutoShaper(m_nShapeKind)->GetDisplayName(strName);
    return LoadResString(IDS_AUTOSHAPE_TOOL).replace(QStringLiteral("%s"), strName);
}

QString CAutoShapeTool::GetHoverText() const
{
    return LoadResString(IDS_AUTOSHAPE_HOVER);
}

QString CAutoShapeTool::GetBeginText() const
{
    return LoadResString(IDS_AUTOSHAPE_BEGIN);
}

int CAutoShapeTool::GetCursorId() const
{
    return IsKnownKind() ? GetAutoShaper(m_nShapeKind)->GetCursorId() : kPlainCursor;
}

QPainterPath CAutoShapeTool::OutlinePath(int nKind, const CDoublePoint& a, const CDoublePoint& b,
                                         const CMatrix3& toWindow)
{
    QPainterPath path;
    if (nKind < 1 || nKind >= GetAutoShaperCount())
    {
        return path;
    }
    // The kind's outline with its default handles for the rectangle as dragged (not sorted, so that
    // the outline turns with the drag), lines only.
    CShapeCore source(0);
    auto* pLayer = new CShapeWithStyle;
    source.AddShapeWithStyle(pLayer);
    GetAutoShaper(nKind)->InitParameters(*pLayer, CDoubleRect(a.x, a.y, b.x, b.y));
    source.SetAutoShapeKind(nKind);
    CShapeCore outline(0);
    if (!outline.BuildAutoShape(source, false))
    {
        return path;
    }
    for (const CShapeWithStyle* pOut : outline.GetLayers())
    {
        for (const CShapeRecord* r : pOut->GetRecords())
        {
            if (!r->IsEdge())
            {
                path.moveTo(Pixel(toWindow, r->GetPt()));
                continue;
            }
            const auto* e = static_cast<const CEdge*>(r);
            if (e->GetControlCount() == 2)
            {
                path.cubicTo(Pixel(toWindow, e->GetControlPoint(0)), Pixel(toWindow, e->GetControlPoint(1)),
                             Pixel(toWindow, e->GetPt()));
            }
            else if (e->GetControlCount() == 1)
            {
                path.quadTo(Pixel(toWindow, e->GetControlPoint(0)), Pixel(toWindow, e->GetPt()));
            }
            else
            {
                path.lineTo(Pixel(toWindow, e->GetPt()));
            }
        }
    }
    return path;
}

void CAutoShapeTool::DrawBand(CViewWnd* w, QPainter& p, CSymbolObj* pTarget, const CDoublePoint& a,
                              const CDoublePoint& b)
{
    const CMatrix3 m = WindowMatrix(w, pTarget);
    const QPainterPath path = OutlinePath(m_nShapeKind, a, b, m);
    if (path.isEmpty())
    {
        return;
    }
    p.drawPath(path);
    if (m_nShapeKind == kStarKind || m_nShapeKind == kPolygonKind)
    {
        // The star and the polygon are drawn in the ellipse of the rectangle: it shows dotted.
        QPen dotted = p.pen();
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawEllipse(QRectF(Pixel(m, a.ToPoint()), Pixel(m, b.ToPoint())).normalized());
    }
}

void CAutoShapeTool::CreateShape(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    CSymbolObj* pTarget = GetTarget(w);
    if (!pDoc || !pTarget || IsUnset(m_endPoint) || IsUnset(m_anchor) || pTarget->AreChildrenReadonly() ||
        !IsKnownKind())
    {
        ResetPoints();
        return;
    }
    CDocUpdateScope scope(pDoc);
    CBrivoObj* pScene = pDoc->GetFirstSelectedChild();
    (pScene ? pScene : pTarget)
        ->AnnounceChange(LoadResString(IDS_UNDO_ADD_AUTOSHAPE) + pTarget->GetInstanceName(), false, 0);
    AddAutoShape(pTarget, m_anchor.ToPoint(), m_endPoint.ToPoint(), m_nShapeKind);
    ResetPoints();
}
