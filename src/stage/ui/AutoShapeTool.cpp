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

void CAutoShapeTool::DrawBand(CViewWnd* w, QPainter& p, CSymbolObj* pTarget, const CDoublePoint& a,
                              const CDoublePoint& b)
{
    if (!IsKnownKind())
    {
        return;
    }
    // The kind's outline with its default handles for the rectangle as dragged, lines only.
    CShapeCore source(0);
    auto* pLayer = new CShapeWithStyle;
    source.AddShapeWithStyle(pLayer);
    GetAutoShaper(m_nShapeKind)->InitParameters(*pLayer, CDoubleRect(a.x, a.y, b.x, b.y));
    source.SetAutoShapeKind(m_nShapeKind);
    CShapeCore outline(0);
    if (!outline.BuildAutoShape(source, false))
    {
        return;
    }
    const CMatrix3 m = WindowMatrix(w, pTarget);
    QPainterPath path;
    for (const CShapeWithStyle* pOut : outline.GetLayers())
    {
        for (const CShapeRecord* r : pOut->GetRecords())
        {
            if (!r->IsEdge())
            {
                path.moveTo(Pixel(m, r->GetPt()));
                continue;
            }
            const auto* e = static_cast<const CEdge*>(r);
            if (e->GetControlCount() == 2)
            {
                path.cubicTo(Pixel(m, e->GetControlPoint(0)), Pixel(m, e->GetControlPoint(1)),
                             Pixel(m, e->GetPt()));
            }
            else if (e->GetControlCount() == 1)
            {
                path.quadTo(Pixel(m, e->GetControlPoint(0)), Pixel(m, e->GetPt()));
            }
            else
            {
                path.lineTo(Pixel(m, e->GetPt()));
            }
        }
    }
    p.drawPath(path);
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
