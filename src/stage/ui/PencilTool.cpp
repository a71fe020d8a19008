#include "stage/ui/PencilTool.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/geometry/CurveFit.h"
#include "shapes/object/GraphicObj.h"
#include "stage/StringIds.h"
#include "stage/ui/HandleDrawing.h"
#include "stage/ui/SmoothDlg.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CPencilTool, CShapeTool)

namespace
{
constexpr int kDrawCursor = 326;
constexpr int kCloseCursor = 374;

int SquaredDistance(const QPoint& a, const QPoint& b)
{
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

QPoint Rounded(const CDoublePoint& p)
{
    return QPoint(RoundToInt(p.x), RoundToInt(p.y));
}
} // namespace

CPencilTool::CPencilTool(CBrivoFrame* pFrame)
    : CShapeTool(kLine, pFrame)
{
    m_bCanDrag = true;
}

QString CPencilTool::GetToolName() const
{
    return LoadResString(IDS_PENCIL_TOOL);
}

void CPencilTool::OnActivate(CViewWnd* w)
{
    CShapeTool::OnActivate(w);
    m_strokePoints.clear();
    m_strokeFlags.clear();
    if (w)
    {
        w->SetStatusText(LoadResString(IDS_PENCIL_HOVER));
    }
}

QPoint CPencilTool::OriginPixels(CViewWnd* w, CSymbolObj* pTarget)
{
    const CDoublePoint t = WindowMatrix(w, pTarget).GetTranslation();
    return QPoint(RoundToInt(t.x / 20), RoundToInt(t.y / 20));
}

bool CPencilTool::WillClose(bool bAlt) const
{
    if (m_strokePoints.empty())
    {
        return false;
    }
    return bAlt || (m_strokePoints.size() >= 2 &&
                    SquaredDistance(m_strokePoints.front(), m_strokePoints.back()) <= 9);
}

void CPencilTool::UpdateCursor(CViewWnd* w)
{
    w->SetToolCursor(GetTarget(w) && WillClose(IsAltDown()) ? kCloseCursor : kDrawCursor);
}

void CPencilTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = GetTarget(w);
    m_bDrawing = pTarget != nullptr && !IsTemporaryPan() && !(nFlags & MK_CONTROL);
    if (!m_bDrawing)
    {
        CSelectTool::OnViewBeginDrag(w, nFlags, x, y);
        return;
    }
    if (w->GetHost())
    {
        const CDoublePoint p = ClientToObject(w, pTarget, QPoint(x, y));
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    w->SetStatusText(LoadResString(IDS_PENCIL_BEGIN));
    m_strokePoints.assign(1, QPoint(x, y) - OriginPixels(w, pTarget));
    m_strokeFlags.assign(1, 0);
    m_feedbackRect = QRect(x, y, 1, 1);
}

void CPencilTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = m_bDrawing ? GetTarget(w) : nullptr;
    if (!pTarget)
    {
        CSelectTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    if (m_strokePoints.empty())
    {
        return;
    }
    const QPoint o = OriginPixels(w, pTarget);
    const QPoint p = QPoint(x, y) - o;
    if (p == m_strokePoints.back())
    {
        return;
    }
    if (s_bSpaceDown)
    {
        // The whole stroke follows the pointer.
        const QPoint d = p - m_strokePoints.back();
        for (QPoint& q : m_strokePoints)
        {
            q += d;
        }
        m_feedbackRect.translate(d);
    }
    else
    {
        m_strokePoints.push_back(p);
        m_strokeFlags.push_back(0);
        m_feedbackRect = m_feedbackRect.united(QRect(p + o, QSize(1, 1)));
    }
    UpdateCursor(w);
    w->InvalidateFeedback();
}

void CPencilTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!m_bDrawing)
    {
        CSelectTool::OnViewEndDrag(w, nFlags, x, y);
        return;
    }
    m_bDrawing = false;
    const bool bAlt = IsAltDown();
    w->SetStatusText(LoadResString(IDS_PENCIL_SMOOTHING));
    {
        CDocUpdateScope scope(DocObjOf(w));
        if (CSymbolObj* pTarget = GetTarget(w); pTarget && !m_strokePoints.empty())
        {
            QPoint p = QPoint(x, y) - OriginPixels(w, pTarget);
            if ((bAlt && AltCloses()) || SquaredDistance(p, m_strokePoints.front()) < 10)
            {
                p = m_strokePoints.front(); // the stroke closes
            }
            if (p != m_strokePoints.back())
            {
                m_strokePoints.push_back(p);
                m_strokeFlags.push_back(0);
            }
            if (m_strokePoints.size() > 1)
            {
                FinishStroke(w);
            }
        }
        OnShapeDone(w);
    }
    m_strokePoints.clear();
    m_strokeFlags.clear();
    m_feedbackRect = QRect();
    w->InvalidateAll();
}

void CPencilTool::SmoothStroke(const std::vector<CDoublePoint>& aPoints, const std::vector<uint8_t>& aFlags,
                               int nLevel, std::vector<CDoublePoint>& aOut, std::vector<uint8_t>& aOutFlags)
{
    const double dTolerance = double(nLevel) * double(nLevel);
    const size_t n = aPoints.size();
    size_t g = 0;
    for (size_t i = 1; i <= n; ++i)
    {
        if (i < n && !aFlags[i])
        {
            continue;
        }
        // The run [g, i): its ends are anchors, curves are fitted between them.
        std::vector<CDoublePoint> run{CDoublePoint(Rounded(aPoints[g]).x(), Rounded(aPoints[g]).y())};
        std::vector<int> runFlags{1};
        const size_t k = i - g;
        if (k > 1)
        {
            const QPoint end = Rounded(aPoints[i - 1]);
            run.emplace_back(end.x(), end.y());
            runFlags.push_back(1);
        }
        if (k > 2)
        {
            FitCurve(&aPoints[g], int(k), run, runFlags, 1, dTolerance, CDoublePoint(), CDoublePoint());
        }
        aOut.insert(aOut.end(), run.begin(), run.end());
        for (int f : runFlags)
        {
            aOutFlags.push_back(uint8_t(f));
        }
        g = i;
    }
}

bool CPencilTool::AdjustSmoothing(CViewWnd* w, const std::vector<CDoublePoint>& aStroke,
                                  std::vector<CDoublePoint>& aOut, std::vector<uint8_t>& aOutFlags)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || aStroke.size() <= 2 || pDoc->GetSettings().m_nPencilOption == 0)
    {
        return false;
    }
    auto fnPreview = [this, w](const std::vector<CDoublePoint>& a, const std::vector<uint8_t>& f)
    {
        m_smoothPreview = a;
        m_smoothPreviewFlags = f;
        w->InvalidateFeedback();
    };
    CSmoothDlg dlg(pDoc->GetSettings().m_nPencilSmoothing, aStroke, m_strokeFlags, fnPreview, w);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    aOut = dlg.GetOutPoints();
    aOutFlags = dlg.GetOutFlags();
    pDoc->SetPencilSmoothing(dlg.GetAmount());
    return true;
}

void CPencilTool::DrawSmoothPreview(QPainter& p) const
{
    if (m_smoothPreview.empty())
    {
        return;
    }
    // Lines between points on the curve, cubic curves through the control points between them.
    auto pixel = [](const CDoublePoint& q) { return QPointF(RoundToInt(q.x / 20), RoundToInt(q.y / 20)); };
    QPainterPath path(pixel(m_smoothPreview[0]));
    std::vector<QPointF> aControls;
    for (size_t i = 1; i < m_smoothPreview.size(); ++i)
    {
        if (!m_smoothPreviewFlags[i])
        {
            aControls.push_back(pixel(m_smoothPreview[i]));
            continue;
        }
        const QPointF end = pixel(m_smoothPreview[i]);
        if (aControls.size() >= 2)
        {
            path.cubicTo(aControls[0], aControls[1], end);
        }
        else if (aControls.size() == 1)
        {
            path.quadTo(aControls[0], end);
        }
        else
        {
            path.lineTo(end);
        }
        aControls.clear();
    }
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    for (size_t i = 0; i < m_smoothPreview.size(); ++i)
    {
        if (m_smoothPreviewFlags[i])
        {
            const QPointF c = pixel(m_smoothPreview[i]);
            p.drawEllipse(QRectF(c.x() - 2, c.y() - 2, 5, 5));
        }
    }
}

void CPencilTool::SmoothedStrokeIn(CViewWnd* w, CSymbolObj* pTarget, std::vector<QPoint>& aOut,
                                   std::vector<uint8_t>& aOutFlags)
{
    // The stroke in window twips, smoothed, then in the target's twips.
    CDocObj* pDoc = DocObjOf(w);
    const CMatrix3 W = WindowMatrix(w, pTarget);
    const QPoint o = OriginPixels(w, pTarget);
    std::vector<CDoublePoint> aWindow;
    for (const QPoint& p : m_strokePoints)
    {
        aWindow.emplace_back((p.x() + o.x()) * 20.0, (p.y() + o.y()) * 20.0);
    }
    std::vector<CDoublePoint> aPoints;
    aOutFlags.clear();
    if (!AdjustSmoothing(w, aWindow, aPoints, aOutFlags))
    {
        aPoints.clear();
        aOutFlags.clear();
        SmoothStroke(aWindow, m_strokeFlags, pDoc->GetSettings().m_nPencilSmoothing, aPoints, aOutFlags);
    }
    aOut.clear();
    for (const CDoublePoint& p : aPoints)
    {
        aOut.push_back(Rounded(W.InverseTransformPoint(p)));
    }
}

void CPencilTool::AppendStrokeRecords(CShapeWithStyle* pLayer, const std::vector<QPoint>& aPoints,
                                      const std::vector<uint8_t>& aFlags, int nLine, int nFill)
{
    int nControls = 0;
    for (size_t i = 0; i < aPoints.size(); ++i)
    {
        if (i == 0)
        {
            pLayer->AddMoveTo(aPoints[0].x(), aPoints[0].y());
            continue;
        }
        if (!aFlags[i])
        {
            ++nControls;
            continue;
        }
        if (nControls == 0)
        {
            pLayer->AddEdge(aPoints[i], nLine, nFill, 0);
        }
        else if (nControls == 1)
        {
            pLayer->AddQuadraticEdge(aPoints[i], aPoints[i - 1], nLine, nFill, 0, false);
        }
        else
        {
            // Two cubic curves in a row meet smoothly.
            CShapeRecord* pLast = pLayer->GetRecords().empty() ? nullptr : pLayer->GetRecords().back();
            if (pLast && pLast->IsEdge() && pLast->IsCubic())
            {
                pLast->SetVertexType(VERTEX_SMOOTH, true);
            }
            pLayer->AddCubicEdge(aPoints[i], aPoints[i - 2], aPoints[i - 1], nLine, nFill, 0);
        }
        nControls = 0;
    }
}

void CPencilTool::CreatePath(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    CSymbolObj* pTarget = GetTarget(w);
    if (!pScene || !pTarget || pTarget->AreChildrenReadonly())
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    const bool bClosed = m_strokePoints.size() > 1 && m_strokePoints.back() == m_strokePoints.front();

    std::vector<QPoint> aTarget;
    std::vector<uint8_t> aFlags;
    SmoothedStrokeIn(w, pTarget, aTarget, aFlags);

    pScene->AnnounceChange(QStringLiteral("Add path to ") + pTarget->GetInstanceName(), false, 0);
    // A new shape with the drawing settings' styles (a fill only when closed), emptied of geometry.
    auto* pShape = dynamic_cast<CGraphicObj*>(pTarget->AddEmptyShape(0, 0, !bClosed, false));
    if (!pShape || pShape->GetShapeCore().GetLayers().empty())
    {
        return;
    }
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetLayers().front();
    pLayer->RemoveAll();
    if (pLayer->GetLines().GetCount() == 0 && !bClosed)
    {
        pLayer->GetLines().AddNewStyle(pDoc, 0xFF000000u, 0); // an open stroke is never invisible
    }
    const int nLine = pLayer->GetLines().GetCount() > 0 ? 1 : 0;
    const int nFill = pLayer->GetFills().GetCount() > 0 ? 1 : 0;

    AppendStrokeRecords(pLayer, aTarget, aFlags, nLine, nFill);
    pShape->Recenter();
    pShape->MarkBoundsStale();
}

void CPencilTool::OnViewHover(CViewWnd* w, unsigned nFlags, int x, int y)
{
    CSymbolObj* pTarget = GetTarget(w);
    if (!pTarget || IsTemporaryPan() || (nFlags & MK_CONTROL))
    {
        CSelectTool::OnViewHover(w, nFlags, x, y);
        return;
    }
    if (w->GetHost())
    {
        const CDoublePoint p = ClientToObject(w, pTarget, QPoint(x, y));
        w->GetHost()->SetPointerPosition(p.x / 20, p.y / 20);
    }
    UpdateCursor(w);
}

void CPencilTool::DrawFeedback(CViewWnd* w, QPainter& p)
{
    CSelectTool::DrawFeedback(w, p);
    DrawSmoothPreview(p);
    CSymbolObj* pTarget = m_bDrawing ? GetTarget(w) : nullptr;
    if (!pTarget || m_strokePoints.size() < 2)
    {
        return;
    }
    const QPoint o = OriginPixels(w, pTarget);
    QPolygon line;
    for (const QPoint& q : m_strokePoints)
    {
        line << q + o;
    }
    p.setPen(QPen(handles::HighlightColor(), 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}
