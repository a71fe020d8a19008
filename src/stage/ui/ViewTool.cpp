#include "stage/ui/ViewTool.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "stage/ui/ViewWnd.h"

IMPLEMENT_DYNAMIC(CViewTool, CBrivoTool)

bool CViewTool::s_bSpaceDown = false;

namespace
{
constexpr int kAutoScrollMs = 50;
constexpr int kMaxStageSide = 3277; // pixels
const QString kResizeMovie = QStringLiteral("Resize movie");

// Integer division truncating towards zero, as the step rule is written.
int Div5(int n)
{
    return n / 5;
}
} // namespace

CViewTool::CViewTool(CBrivoFrame* pFrame)
    : CBrivoTool(pFrame)
{
    m_autoScrollTimer.setInterval(kAutoScrollMs);
    QObject::connect(&m_autoScrollTimer, &QTimer::timeout, [this] { OnAutoScrollTimer(); });
}

CViewTool::~CViewTool() = default;

// ---- Coordinates ----

CDocObj* CViewTool::DocObjOf(CViewWnd* w)
{
    CBrivoDoc* pDoc = w ? w->GetDocument() : nullptr;
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

CMatrix3 CViewTool::WindowMatrix(CViewWnd* w, CBrivoObj* pObject)
{
    CMatrix3 m = pObject ? pObject->GetWorldMatrix(false) : CMatrix3();
    if (CMatrix3* pView = w ? w->GetViewMatrix() : nullptr)
    {
        m.Multiply(*pView);
    }
    return m;
}

CDoublePoint CViewTool::ClientToObject(CViewWnd* w, CBrivoObj* pObject, const QPoint& pt)
{
    return WindowMatrix(w, pObject).InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
}

bool CViewTool::IsAltDown()
{
    const Qt::KeyboardModifiers live =
        IsKeyRefresh() ? Qt::NoModifier : QGuiApplication::queryKeyboardModifiers();
    return ((CViewWnd::LastModifiers() | live) & Qt::AltModifier) != 0;
}

// ---- Routing ----

void CViewTool::OnActivate(CViewWnd* w)
{
    m_feedbackRect = QRect();
    if (w && w->isVisible())
    {
        w->setFocus();
    }
}

void CViewTool::OnLButtonDown(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!w)
    {
        return;
    }
    CBrivoTool::OnLButtonDown(w, nFlags, x, y);
    OnViewLButtonDown(w, nFlags, x, y);
}

void CViewTool::OnLButtonUp(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!w)
    {
        return;
    }
    CBrivoTool::OnLButtonUp(w, nFlags, x, y);
    OnViewLButtonUp(w, nFlags, x, y);
}

void CViewTool::OnLButtonDblClk(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!w)
    {
        return;
    }
    CBrivoTool::OnLButtonDblClk(w, nFlags, x, y);
    OnViewLButtonDblClk(w, nFlags, x, y);
}

void CViewTool::OnMouseMove(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!w)
    {
        return;
    }
    CBrivoTool::OnMouseMove(w, nFlags, x, y);
    OnViewMouseMove(w, nFlags, x, y);
}

bool CViewTool::OnKeyDown(CViewWnd* w, int nKey, bool bRepeat)
{
    if (!w)
    {
        return false;
    }
    if (nKey == Qt::Key_Space)
    {
        s_bSpaceDown = true;
    }
    return CBrivoTool::OnKeyDown(w, nKey, bRepeat) || OnViewKeyDown(w, nKey, bRepeat);
}

bool CViewTool::OnKeyUp(CViewWnd* w, int nKey, bool bRepeat)
{
    if (!w)
    {
        return false;
    }
    if (nKey == Qt::Key_Space && !bRepeat)
    {
        s_bSpaceDown = false;
    }
    return CBrivoTool::OnKeyUp(w, nKey, bRepeat) || OnViewKeyUp(w, nKey, bRepeat);
}

void CViewTool::OnClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (w && w->hasFocus())
    {
        OnViewClick(w, nFlags, x, y);
    }
}

void CViewTool::OnBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_autoScrolling = false;
    OnViewBeginDrag(w, nFlags, x, y);
}

void CViewTool::OnDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!w)
    {
        return;
    }
    const qint64 nNow = QDateTime::currentMSecsSinceEpoch();
    if (m_autoScrolling && nNow - m_nLastScrollMs > kAutoScrollMs)
    {
        m_autoScrolling = false;
    }
    if (!m_autoScrolling && CanAutoScroll(w))
    {
        m_nLastScrollMs = nNow;
        if (!w->viewport()->rect().contains(x, y))
        {
            AutoScrollAt(w, x, y);
            m_pScrollWnd = w;
            m_autoScrollTimer.start();
        }
        else
        {
            m_autoScrollTimer.stop();
        }
    }
    OnViewDrag(w, nFlags, x, y);
}

void CViewTool::OnEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_autoScrollTimer.stop();
    m_pScrollWnd = nullptr;
    OnViewEndDrag(w, nFlags, x, y);
    m_autoScrolling = false;
}

// ---- Auto-scroll ----

QPoint CViewTool::AutoScrollStep(const QRect& rc, int x, int y)
{
    // Right and bottom are exclusive.
    const int nRight = rc.left() + rc.width(), nBottom = rc.top() + rc.height();
    int dx = 0, dy = 0;
    if (x < rc.left())
    {
        dx = std::min(Div5(rc.left() - x + 4), 100);
    }
    else if (x >= nRight)
    {
        dx = std::max(Div5(nRight - x - 5), -100);
    }
    if (y < rc.top())
    {
        dy = std::min(Div5(rc.top() - y + 4), 100);
    }
    else if (y >= nBottom)
    {
        dy = std::max(Div5(nBottom - y - 5), -100);
    }
    return QPoint(dx, dy);
}

void CViewTool::AutoScrollAt(CViewWnd* w, int x, int y)
{
    m_autoScrolling = true;
    const QPoint step = AutoScrollStep(w->viewport()->rect(), x, y);
    if (step.isNull())
    {
        return;
    }
    // The band's anchor keeps its place on the moved stage.
    if (!m_feedbackRect.isNull())
    {
        m_feedbackRect.setTopLeft(m_feedbackRect.topLeft() + step);
    }
    OnViewScroll(w, step);
    w->ScrollByPixels(step.x(), step.y());
}

void CViewTool::OnAutoScrollTimer()
{
    CViewWnd* w = m_pScrollWnd;
    m_autoScrolling = false;
    if (!w || !HasToolCapture(w))
    {
        m_autoScrollTimer.stop();
        return;
    }
    const QPoint pt = w->viewport()->mapFromGlobal(QCursor::pos());
    if (w->viewport()->rect().contains(pt))
    {
        return;
    }
    AutoScrollAt(w, pt.x(), pt.y());
    unsigned nFlags = MK_LBUTTON;
    const Qt::KeyboardModifiers mods = CViewWnd::LastModifiers();
    nFlags |= (mods & Qt::ShiftModifier) ? MK_SHIFT : 0;
    nFlags |= (mods & Qt::ControlModifier) ? MK_CONTROL : 0;
    OnViewDrag(w, nFlags, pt.x(), pt.y());
}

// ---- Finishing a shape ----

void CViewTool::OnShapeDone(CViewWnd* w)
{
    m_feedbackRect = QRect();
    if (!w)
    {
        return;
    }
    CDocUpdateScope scope(DocObjOf(w));
    w->SetStatusText(QString());
    if (w->GetHost() && !w->GetHost()->IsKeepTool())
    {
        w->GetHost()->RevertToDefaultTool();
    }
}

// ---- Stage resize ----

void CViewTool::StageHandlePixels(CViewWnd* w, QPoint* pPoints)
{
    const CDoublePoint s = w->GetStageSizeTwips();
    CDoublePoint h[8];
    CDoubleRect(0.0, 0.0, s.x, s.y).GetHandlePoints(h, 8);
    const CMatrix3* m = w->GetViewMatrix();
    for (int i = 0; i < 8; ++i)
    {
        const CDoublePoint q = m ? m->TransformPoint(h[i]) : h[i];
        pPoints[i] = QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
    }
}

int CViewTool::HitTestStageHandle(CViewWnd* w, const QPoint& pt) const
{
    CDocObj* pDoc = DocObjOf(w);
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    if (!pContainer || !pContainer->IsScene() || pDoc->GetCurrentSymbol() != pContainer)
    {
        return -1;
    }
    QPoint h[8];
    StageHandlePixels(w, h);
    for (int i = 0; i < 8; ++i)
    {
        if (pt.x() >= h[i].x() - 3 && pt.x() < h[i].x() + 4 && pt.y() >= h[i].y() - 3 &&
            pt.y() < h[i].y() + 4)
        {
            return i;
        }
    }
    return -1;
}

CDoublePoint CViewTool::ConstrainStageCorner(CViewWnd* w, const CDoublePoint& pt) const
{
    if (m_resizeHandle < 0 || m_resizeHandle > 3)
    {
        return pt;
    }
    const CDoublePoint s = w->GetStageSizeTwips();
    // The line through the opposite corner along the stage's diagonal.
    static const double aOrigin[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    const CDoublePoint origin(aOrigin[m_resizeHandle][0] * s.x, aOrigin[m_resizeHandle][1] * s.y);
    const CDoublePoint dir((m_resizeHandle == 1 || m_resizeHandle == 3) ? -s.x : s.x, s.y);
    const double dLen2 = dir.x * dir.x + dir.y * dir.y;
    if (dLen2 < 1e-10)
    {
        return pt;
    }
    const double t = ((pt.x - origin.x) * dir.x + (pt.y - origin.y) * dir.y) / dLen2;
    return CDoublePoint(origin.x + t * dir.x, origin.y + t * dir.y);
}

void CViewTool::BeginStageResize(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || m_resizeHandle < 0)
    {
        return;
    }
    pDoc->AnnounceChange(kResizeMovie, false, 0);
    const CDoublePoint size = pDoc->GetSettings().m_stageSize;
    m_resizeStartSize = size;
    m_resizeStartOrigin = w->GetViewMatrix()->GetTranslation();
    m_resizeOffset = CDoublePoint(0, 0);
    const double W = size.x * 20, H = size.y * 20;
    switch (m_resizeHandle)
    {
    case 1:
    case 5:
        m_resizeAnchor = CDoublePoint(W, 0);
        break;
    case 2:
        m_resizeAnchor = CDoublePoint(W, H);
        break;
    case 3:
    case 6:
        m_resizeAnchor = CDoublePoint(0, H);
        break;
    default:
        m_resizeAnchor = CDoublePoint(0, 0);
        break;
    }
}

void CViewTool::DragStageResize(CViewWnd* w, CDoublePoint pt)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || m_resizeHandle < 0)
    {
        return;
    }
    pt = pt - m_resizeOffset;
    const int dxRaw = RoundToInt((pt.x - m_resizeAnchor.x) / 20);
    const int dyRaw = RoundToInt((pt.y - m_resizeAnchor.y) / 20);
    const int w0 = RoundToInt(m_resizeStartSize.x), h0 = RoundToInt(m_resizeStartSize.y);
    // Which sides move: -1 the left (top) side, +1 the right (bottom) side, 0 neither.
    static const int aSideX[8] = {-1, 1, 1, -1, 0, 1, 0, -1};
    static const int aSideY[8] = {-1, -1, 1, 1, -1, 0, 1, 0};
    const int sx = aSideX[m_resizeHandle], sy = aSideY[m_resizeHandle];
    int dx = 0, dy = 0;
    if (sx < 0)
    {
        dx = std::clamp(dxRaw, w0 - kMaxStageSide, w0);
    }
    else if (sx > 0)
    {
        dx = std::clamp(dxRaw, -w0, kMaxStageSide - w0);
    }
    if (sy < 0)
    {
        dy = std::clamp(dyRaw, h0 - kMaxStageSide, h0);
    }
    else if (sy > 0)
    {
        dy = std::clamp(dyRaw, -h0, kMaxStageSide - h0);
    }
    const CDoublePoint size(w0 + sx * dx, h0 + sy * dy);
    const CDoublePoint offset(sx < 0 ? -dx * 20.0 : 0.0, sy < 0 ? -dy * 20.0 : 0.0);
    CMatrix3* pView = w->GetViewMatrix();
    if (offset != m_resizeOffset)
    {
        // The fixed sides stay where they are on the screen, and the content with them.
        const CDoublePoint scales = pView->GetScales();
        pView->SetTranslation(CDoublePoint(m_resizeStartOrigin.x - offset.x * scales.x,
                                           m_resizeStartOrigin.y - offset.y * scales.y));
        const CDoublePoint step = offset - m_resizeOffset;
        if (CBrivoObj* pScene = pDoc->GetActiveTimelineContainer())
        {
            for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
            {
                if (CSymbolObj* p = AsSymbol(pScene->GetChildren().GetNext(pos)))
                {
                    CMatrix3 m = p->GetMatrix();
                    m.Translate(step);
                    p->SetMatrix(m);
                }
            }
        }
        m_resizeOffset = offset;
    }
    if (pDoc->GetSettings().m_stageSize != size)
    {
        pDoc->EditSettings().m_stageSize = size;
    }
    pDoc->OnModified();
    w->InvalidateAll();
}

void CViewTool::EndStageResize(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || m_resizeHandle < 0)
    {
        return;
    }
    w->UpdateScrollBars(true);
    m_resizeHandle = -1;
    if (pDoc->GetSettings().m_stageSize == m_resizeStartSize && m_resizeOffset == CDoublePoint(0, 0))
    {
        if (CBrivoDoc* pBrivoDoc = w->GetDocument())
        {
            pBrivoDoc->DiscardLastUndoState();
        }
        return;
    }
    pDoc->OnModified();
    w->InvalidateAll();
}
