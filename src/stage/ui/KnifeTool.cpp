#include "stage/ui/KnifeTool.h"

#include "document/DocObj.h"
#include "document/commands/CutShapes.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "stage/StringIds.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CKnifeTool, CPencilTool)

namespace
{
constexpr int kCutCursor = 376;
constexpr int kClosingCursor = 377;
constexpr int kStraightCursor = 378;
} // namespace

CKnifeTool::CKnifeTool(CBrivoFrame* pFrame)
    : CPencilTool(pFrame)
{
}

QString CKnifeTool::GetToolName() const
{
    return LoadResString(IDS_KNIFE_TOOL);
}

void CKnifeTool::OnActivate(CViewWnd* w)
{
    CPencilTool::OnActivate(w);
    if (w)
    {
        w->SetStatusText(LoadResString(IDS_KNIFE_HOVER));
    }
}

void CKnifeTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CPencilTool::OnViewBeginDrag(w, nFlags, x, y);
    if (m_bDrawing)
    {
        w->SetStatusText(LoadResString(IDS_KNIFE_BEGIN));
    }
}

void CKnifeTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = m_bDrawing ? GetTarget(w) : nullptr;
    if (!pTarget || s_bSpaceDown || !IsAltDown() || m_strokePoints.size() < 2)
    {
        CPencilTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    // A straight piece: its end follows the pointer and stays a corner through the smoothing.
    const QPoint o = OriginPixels(w, pTarget);
    QPoint p = QPoint(x, y) - o;
    if (p == m_strokePoints.back())
    {
        return;
    }
    if (IsShiftPressed(nFlags))
    {
        const QPoint& from = m_strokePoints[m_strokePoints.size() - 2];
        CDoublePoint d(p.x(), p.y());
        d.ConstrainTo45DegreesFrom(CDoublePoint(from.x(), from.y()));
        p = d.ToPoint();
    }
    m_strokePoints.back() = p;
    m_strokeFlags.back() = 1;
    m_feedbackRect = m_feedbackRect.united(QRect(p + o, QSize(1, 1)));
    UpdateCursor(w);
    w->InvalidateFeedback();
}

void CKnifeTool::UpdateCursor(CViewWnd* w)
{
    int nCursor = kCutCursor;
    if (GetTarget(w) && m_strokePoints.size() >= 2 && WillClose(false))
    {
        nCursor = kClosingCursor;
    }
    else if (IsAltDown() && m_strokePoints.size() > 1)
    {
        nCursor = kStraightCursor;
    }
    w->SetToolCursor(nCursor);
}

void CKnifeTool::CutWithStroke(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    CSymbolObj* pTarget = GetTarget(w);
    if (!pDoc || !pTarget || pTarget->AreChildrenReadonly())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    std::vector<QPoint> aPoints;
    std::vector<uint8_t> aFlags;
    SmoothedStrokeIn(w, pTarget, aPoints, aFlags);
    CShapeCore knife(0);
    auto* pLayer = new CShapeWithStyle;
    knife.AddShapeWithStyle(pLayer);
    AppendStrokeRecords(pLayer, aPoints, aFlags, 0, 0);
    CutShapes(pDoc, knife, true, true);
    m_strokePoints.clear();
    m_strokeFlags.clear();
    pTarget->InvalidateAll();
}
