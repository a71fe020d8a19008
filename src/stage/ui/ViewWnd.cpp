#include "stage/ui/ViewWnd.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/CachedOptions.h"
#include "foundation/Numeric.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "model/DocUpdateScope.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "stage/EditFrameSource.h"
#include "stage/StageRenderer.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/SelectToolGeometry.h"
#include "stage/ui/StageKeys.h"
#include "stage/ui/ToolCursors.h"
#include "text/TextObj.h"

namespace
{
constexpr double kEpsilon = 1e-10;
constexpr int kTemporaryToolPollMs = 200;

bool IsZero(double d)
{
    return std::fabs(d) < kEpsilon;
}

bool SamePoint(const CDoublePoint& a, const CDoublePoint& b)
{
    return IsZero(a.x - b.x) && IsZero(a.y - b.y);
}

// The nearest whole pixel, in twips.
double RoundToPixel(double dTwips)
{
    return std::round(dTwips / 20.0) * 20.0;
}

Qt::KeyboardModifiers s_lastModifiers;

QColor ColorFromArgb(uint32_t nArgb)
{
    return QColor(int((nArgb >> 16) & 0xFF), int((nArgb >> 8) & 0xFF), int(nArgb & 0xFF));
}

// The tools' cursor resources as the nearest system shapes.
Qt::CursorShape CursorShapeOf(int nResourceId)
{
    switch (nResourceId)
    {
    case 323:
    case 325:
    case 327:
    case 352:
        return Qt::CrossCursor;
    case 311:
    case 354:
    case 355:
        return Qt::SizeAllCursor;
    case 350:
        return Qt::ForbiddenCursor;
    case 313: // the text tool's cross-hair
    case 326: // the pencil
    case 374: // the pencil closing its stroke
    case 376: // the knife
    case 377: // the knife closing its stroke
    case 378: // the knife cutting straight
    case 324: // the motion-path tool adding a vertex
    case 379: // ... over a tangent handle
    case 380: // ... over the last vertex
    case 381: // ... over a vertex it deletes
        return Qt::CrossCursor;
    case 372: // I-beam
    case 375: // I-beam of a vertical text
        return Qt::IBeamCursor;
    case 332:
        return Qt::SizeAllCursor;
    case 330: // the pan tool's hand
        return Qt::OpenHandCursor;
    case 30980:
        return Qt::SplitHCursor;
    case 30981:
        return Qt::SplitVCursor;
    default:
        if (nResourceId >= 340 && nResourceId <= 347)
        {
            return Qt::CrossCursor; // rotate
        }
        if (nResourceId >= 356 && nResourceId <= 363)
        {
            // A skew slides along the edge: across for the top and bottom, up and down for the sides.
            static const Qt::CursorShape aSkew[8] = {
                Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::SizeBDiagCursor,
                Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor};
            return aSkew[nResourceId - 356];
        }
        return Qt::ArrowCursor;
    }
}

// Channel by channel, half-way between two colours (rounded down).
QColor AverageColor(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QColor ColorFromRef(uint32_t nColorRef)
{
    return QColor(int(nColorRef & 0xFF), int((nColorRef >> 8) & 0xFF), int((nColorRef >> 16) & 0xFF));
}

// The movie a view is drawing and the view's zoom: device text measures its letters at that zoom
// while the stage draws it, and at the zoom of 1 everywhere else (export, the panels).
const CMovieDocument* g_pDrawnMovie = nullptr;
double g_dDrawnZoom = 1.0;

class CDrawingAtZoom
{
public:
    CDrawingAtZoom(const CMovieDocument* pMovie, double dZoom)
    {
        static const bool bInstalled = []
        {
            CTextObj::SetViewZoomSource([](const CTextObj& text)
                                        { return text.GetDocObj() == g_pDrawnMovie ? g_dDrawnZoom : 1.0; });
            return true;
        }();
        (void)bInstalled;
        g_pDrawnMovie = pMovie;
        g_dDrawnZoom = dZoom;
    }
    ~CDrawingAtZoom()
    {
        g_pDrawnMovie = nullptr;
        g_dDrawnZoom = 1.0;
    }
    CDrawingAtZoom(const CDrawingAtZoom&) = delete;
    CDrawingAtZoom& operator=(const CDrawingAtZoom&) = delete;
};

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    unsigned n = 0;
    n |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    n |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    n |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    n |= (mods & Qt::ShiftModifier) ? MK_SHIFT : 0;
    n |= (mods & Qt::ControlModifier) ? MK_CONTROL : 0;
    return n;
}
} // namespace

CViewWnd::CViewWnd(IStageHost* pHost, QWidget* pParent)
    : QAbstractScrollArea(pParent)
    , m_pHost(pHost)
{
    setObjectName(QStringLiteral("BRIVOViewwnd"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    m_nFlags &= ~4u;
    SetShowRulers(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("ShowRuler"), 1) != 0, false);
}

CViewWnd::~CViewWnd() = default;

int CViewWnd::GetInitialZoomOption()
{
    return GetOption(OPT_INITIAL_ZOOM);
}

void CViewWnd::SetInitialZoomOption(int n)
{
    SetOption(OPT_INITIAL_ZOOM, n);
}

CBrivoDoc* CViewWnd::GetDocument() const
{
    return m_pHost ? m_pHost->GetActiveBrivoDoc() : nullptr;
}

// ---- Coordinates ----

CMatrix3* CViewWnd::GetViewMatrix()
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc)
    {
        return nullptr;
    }
    CMatrix3& m = pDoc->GetDocObj()->EditSettings().m_viewMatrix;
    if (IsZero(m(2, 2)))
    {
        // Never set up: a unit matrix with the stage centre at the client centre.
        m.SetCoefficients(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), 1.0);
        if (IsZero(m(0, 0)) && IsZero(m(1, 1)))
        {
            m.SetIdentity();
        }
        m.SetTranslation(m.GetTranslationMapping(GetStageCentre(), GetClientCentreTwips()));
    }
    return &m;
}

CDoublePoint CViewWnd::GetClientSizeTwips() const
{
    return CDoublePoint(viewport()->width() * 20.0, viewport()->height() * 20.0);
}

CDoublePoint CViewWnd::GetStageSizeTwips() const
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc)
    {
        return CDoublePoint(2048 * 20.0, 2048 * 20.0);
    }
    const CDoublePoint& size = pDoc->GetDocObj()->GetSettings().m_stageSize;
    return CDoublePoint(size.x * 20.0, size.y * 20.0);
}

CDoublePoint CViewWnd::GetStageTopLeft() const
{
    // A scene's stage starts at the origin; without a movie the stage is centred on it.
    if (!GetDocument())
    {
        CDoublePoint s = GetStageSizeTwips();
        return CDoublePoint(-s.x / 2, -s.y / 2);
    }
    return CDoublePoint(0, 0);
}

CDoublePoint CViewWnd::GetStageBottomRight() const
{
    CDoublePoint tl = GetStageTopLeft(), s = GetStageSizeTwips();
    return CDoublePoint(tl.x + s.x, tl.y + s.y);
}

CDoublePoint CViewWnd::GetClientCentreTwips() const
{
    CDoublePoint c = GetClientSizeTwips();
    return CDoublePoint(RoundToPixel(c.x / 2), RoundToPixel(c.y / 2));
}

CDoublePoint CViewWnd::GetStageCentre() const
{
    CDoublePoint tl = GetStageTopLeft(), br = GetStageBottomRight();
    return CDoublePoint(RoundToPixel((tl.x + br.x) / 2), RoundToPixel((tl.y + br.y) / 2));
}

CDoublePoint CViewWnd::GetVisibleModelSize()
{
    CMatrix3* m = GetViewMatrix();
    if (!m)
    {
        return CDoublePoint(0, 0);
    }
    CDoublePoint s = m->GetScales(), c = GetClientSizeTwips();
    return CDoublePoint(IsZero(s.x) ? 0 : c.x / s.x, IsZero(s.y) ? 0 : c.y / s.y);
}

double CViewWnd::GetZoom()
{
    CMatrix3* m = GetViewMatrix();
    return m ? m->GetScales().x : 1.0;
}

// ---- Zoom ----

void CViewWnd::SetZoom(double dZoom, const CDoublePoint& anchor, bool bNotify, bool bReportView)
{
    dZoom = std::clamp(dZoom, kMinZoom, IsPlaying() ? kMaxPlayZoom : kMaxEditZoom);
    CMatrix3* m = GetViewMatrix();
    if (!m)
    {
        return;
    }
    CDoublePoint p = m->InverseTransformPoint(GetClientCentreTwips());
    CDoublePoint s = m->GetScales();
    if (!SamePoint(p, anchor) || !SamePoint(s, CDoublePoint(dZoom, dZoom)))
    {
        m->SetScales(dZoom, dZoom);
        CentreModelPoint(anchor, bReportView);
        if (bNotify)
        {
            NotifyDocument();
        }
    }
    if (bReportView)
    {
        ReportVisibleArea();
    }
}

void CViewWnd::ReportVisibleArea()
{
    CMatrix3* m = GetViewMatrix();
    if (m)
    {
        GetDocument()->GetDocObj()->StoreView(m->InverseTransformPoint(GetClientCentreTwips()),
                                              GetVisibleModelSize());
    }
}

void CViewWnd::RestoreDocumentZoom()
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetDocObj()->HasStoredView() || GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE) == 0)
    {
        return;
    }
    // The model area last shown by the user's own zoom or scroll fits the window's new size. The view
    // is not reported again: a narrower window shows more of the movie's height, and reporting that
    // would keep the smaller zoom when the window widens again.
    const CDocObj* pMovie = pDoc->GetDocObj();
    const CDoublePoint client = GetClientSizeTwips(), visible = pMovie->GetStoredVisibleSize();
    const double dZoomX = IsZero(visible.x) ? 1.0 : client.x / visible.x;
    const double dZoomY = IsZero(visible.y) ? 1.0 : client.y / visible.y;
    SetZoom(std::min(dZoomX, dZoomY), pMovie->GetStoredCentre(), false, false);
}

void CViewWnd::ZoomAroundCentre(double dZoom)
{
    CMatrix3* m = GetViewMatrix();
    if (m)
    {
        SetZoomAt(dZoom, m->InverseTransformPoint(GetClientCentreTwips()));
    }
}

void CViewWnd::ZoomIn()
{
    ZoomAroundCentre(GetZoom() * 1.5);
}

void CViewWnd::ZoomOut()
{
    ZoomAroundCentre(GetZoom() * 2.0 / 3.0);
}

void CViewWnd::ZoomTo100()
{
    SetZoomAt(1.0, GetStageCentre());
}

void CViewWnd::ZoomToRect(double dLeft, double dTop, double dRight, double dBottom)
{
    CDocUpdateScope scope(GetDocument() ? GetDocument()->GetDocObj() : nullptr);
    CDoublePoint s = GetClientSizeTwips();
    double w = dRight - dLeft, h = dBottom - dTop;
    double dZoom = 1.0;
    if (IsZero(w) && !IsZero(h))
    {
        dZoom = s.y / h;
    }
    else if (IsZero(h) && !IsZero(w))
    {
        dZoom = s.x / w;
    }
    else if (!IsZero(w) && !IsZero(h))
    {
        dZoom = std::min(s.x / w, s.y / h);
    }
    dZoom *= 0.98; // a 2 per cent margin
    SetZoom(std::fabs(dZoom), CDoublePoint((dLeft + dRight) / 2, (dTop + dBottom) / 2), false, true);
    NotifyDocument();
}

void CViewWnd::FitStageInWindow()
{
    CDoublePoint tl = GetStageTopLeft(), br = GetStageBottomRight();
    ZoomToRect(tl.x, tl.y, br.x, br.y);
}

void CViewWnd::FitObjectsInWindow()
{
    // The symbol the user works in: its selected objects, or all of them when none is selected (then
    // the selection ends above it, and the edited timeline is that symbol).
    CBrivoDoc* pDocument = GetDocument();
    CDocObj* pMovie = pDocument ? pDocument->GetDocObj() : nullptr;
    CBrivoObj* pSymbol = pMovie ? pMovie->GetDeepestSelectedSymbol(false) : nullptr;
    if (!pSymbol && pMovie)
    {
        pSymbol = pMovie->GetActiveTimelineContainer();
    }
    auto* pContainer = AsSymbol(pSymbol);
    CDoubleRect rc;
    if (pContainer && pContainer->HasChildren())
    {
        rc = pContainer->GetFirstSelectedChild()
                 ? pContainer->GetSelectedChildrenBounds(0)
                 : CSymbolObj::GetChildrenBounds(pContainer->GetChildren(), 0, false, false);
    }
    // Nothing to show (no objects, or none that is drawn): the stage instead.
    if (rc.IsUnset())
    {
        FitStageInWindow();
        return;
    }
    rc = pContainer->GetWorldMatrix(false).TransformRect(rc);
    ZoomToRect(rc.GetLeft(), rc.GetTop(), rc.GetRight(), rc.GetBottom());
}

void CViewWnd::ApplyInitialZoom()
{
    // Applied once the window has its final size: layouts settle after the events already queued.
    m_bInitialZoomPending = true;
    if (isVisible())
    {
        PostViewUpdate();
    }
}

void CViewWnd::ApplyInitialZoomNow()
{
    if (viewport()->width() <= 0 || viewport()->height() <= 0)
    {
        return; // fitting into an empty window would zoom to nothing: the next size change tries again
    }
    m_bInitialZoomPending = false;
    if (GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE) != 0 && GetDocument() &&
        GetDocument()->GetDocObj()->HasStoredView())
    {
        RestoreDocumentZoom();
    }
    else if (GetInitialZoomOption() == 2)
    {
        ZoomTo100();
    }
    else
    {
        FitStageInWindow();
    }
}

void CViewWnd::PostViewUpdate()
{
    if (m_bResizePosted)
    {
        return;
    }
    // A burst of size changes is handled once.
    m_bResizePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            m_bResizePosted = false;
            if (IsPlaying())
            {
                return;
            }
            if (m_bInitialZoomPending)
            {
                ApplyInitialZoomNow();
            }
            else if (GetOption(OPT_ADJUST_ZOOM_ON_LAYOUT_CHANGE) != 0 && GetDocument())
            {
                // "Adjust zoom on layout change": the window shows the same part of the movie at its new
                // size.
                m_bHasResizeAnchor = false;
                RestoreDocumentZoom();
            }
            else
            {
                RecentreAfterResize();
            }
        },
        Qt::QueuedConnection);
}

void CViewWnd::RecentreAfterResize()
{
    // The model point that was at the centre before the size changed comes back to the centre.
    if (m_bHasResizeAnchor)
    {
        m_bHasResizeAnchor = false;
        CentreModelPoint(m_resizeAnchor, true);
    }
}

void CViewWnd::CentreModelPoint(const CDoublePoint& pt, bool bReportView)
{
    CMatrix3* m = GetViewMatrix();
    if (!m)
    {
        return;
    }
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        m->SetTranslation(m->GetTranslationMapping(pt, GetClientCentreTwips()));
        if (bReportView)
        {
            ReportVisibleArea();
        }
        if (UpdateScrollBars(true))
        {
            break;
        }
    }
    InvalidateAll();
}

void CViewWnd::NotifyDocument()
{
    // The zoom display and the panels follow the view; the view is not an edit of the movie.
    if (CBrivoDoc* pDoc = GetDocument())
    {
        CDocUpdateScope scope(pDoc->GetDocObj());
        pDoc->RefreshViews();
    }
}

// ---- Scrolling ----

bool CViewWnd::UpdateScrollBars(bool bRecompute)
{
    CMatrix3* m = GetViewMatrix();
    if (!m)
    {
        return true;
    }
    const CDoublePoint sizeBefore = GetClientSizeTwips();
    const CDoublePoint t = m->GetTranslation();
    if (!bRecompute)
    {
        {
            const CScopedFlag guard(m_bSettingBars);
            horizontalScrollBar()->setValue(int(std::lround(-t.x / 20)));
            verticalScrollBar()->setValue(int(std::lround(-t.y / 20)));
        }
        return true;
    }
    const CDoublePoint c = sizeBefore, sc = m->GetScales();
    const CDoublePoint tl0 = GetStageTopLeft(), br0 = GetStageBottomRight();
    const double aTL[2] = {tl0.x * sc.x, tl0.y * sc.y}, aBR[2] = {br0.x * sc.x, br0.y * sc.y};
    const double aC[2] = {c.x, c.y}, aT[2] = {t.x, t.y};
    for (int nBar = 0; nBar < 2; ++nBar)
    {
        double dS = (aTL[nBar] + aBR[nBar]) / 2, dD = aBR[nBar] - aTL[nBar];
        SScrollInfo& info = m_aPendingScroll[nBar];
        info = SScrollInfo();
        if (!IsZero(dD))
        {
            // The stage widened on every side by at least one stage size, and by enough that the view
            // centre lies inside.
            double dX = (std::fabs((aC[nBar] / 2 - aT[nBar] - dS) / dD) + 1) * std::fabs(dD);
            info.nMin = int(std::lround((dS - dX) / 20));
            info.nMax = int(std::lround((dS + dX) / 20));
            info.nPage = int(std::lround(aC[nBar] / 20));
            info.nPos = int(std::lround(-aT[nBar] / 20));
        }
        info.bPending = true;
        if (m_bScrollLive)
        {
            ApplyScrollBar(nBar);
        }
    }
    return SamePoint(sizeBefore, GetClientSizeTwips());
}

void CViewWnd::ApplyScrollBar(int nBar)
{
    SScrollInfo& info = m_aPendingScroll[nBar];
    // In play mode the bars stay empty; the ranges wait for Stop.
    if (!info.bPending || IsPlaying())
    {
        return;
    }
    info.bPending = false;
    QScrollBar* pBar = nBar == 0 ? horizontalScrollBar() : verticalScrollBar();
    m_bSettingBars = true;
    // A Windows range includes the page; Qt's ends where the last page starts.
    pBar->setRange(info.nMin, std::max(info.nMin, info.nMax - info.nPage + 1));
    pBar->setPageStep(std::max(info.nPage, 1));
    pBar->setSingleStep(5);
    pBar->setValue(info.nPos);
    m_bSettingBars = false;
}

void CViewWnd::SetScrollUpdatesLive(bool bLive)
{
    m_bScrollLive = bLive;
    if (bLive)
    {
        ApplyScrollBar(0);
        ApplyScrollBar(1);
    }
}

void CViewWnd::ScrollTo(const CDoublePoint& translation, bool bUpdateBars)
{
    CMatrix3* m = GetViewMatrix();
    if (!m)
    {
        return;
    }
    CDoublePoint d(translation.x - m->GetTranslation().x, translation.y - m->GetTranslation().y);
    bool bMoved = !IsZero(d.x) || !IsZero(d.y);
    if (bMoved)
    {
        m->SetTranslation(translation);
        // The part scrolled to is what a later size change keeps in view.
        ReportVisibleArea();
        InvalidateAll();
    }
    if (bUpdateBars || bMoved)
    {
        UpdateScrollBars(bUpdateBars);
    }
}

void CViewWnd::scrollContentsBy(int, int)
{
    if (m_bSettingBars || IsPlaying())
    {
        return;
    }
    ScrollTo(CDoublePoint(-horizontalScrollBar()->value() * 20.0, -verticalScrollBar()->value() * 20.0),
             false);
}

void CViewWnd::wheelEvent(QWheelEvent* e)
{
    if (IsPlaying())
    {
        return;
    }
    int nDelta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (e->modifiers() & Qt::ControlModifier)
    {
        // Zoom at the pointer: the model point under it stays under it.
        CMatrix3* m = GetViewMatrix();
        if (!m)
        {
            return;
        }
        double dZoom = GetZoom() * (nDelta > 0 ? 1.5 : 2.0 / 3.0);
        CDoublePoint ptWin(e->position().x() * 20.0, e->position().y() * 20.0);
        CDoublePoint ptModel = m->InverseTransformPoint(ptWin);
        CMatrix3 scratch(*m);
        scratch.SetScales(dZoom, dZoom);
        scratch.SetTranslation(scratch.GetTranslationMapping(ptModel, ptWin));
        SetZoomAt(dZoom, scratch.InverseTransformPoint(GetClientCentreTwips()));
        e->accept();
        return;
    }
    QScrollBar* pBar = (e->modifiers() & Qt::ShiftModifier) ? horizontalScrollBar() : verticalScrollBar();
    if (!pBar->isVisible())
    {
        e->ignore();
        return;
    }
    // One line of 5 pixels per wheel message.
    pBar->setValue(pBar->value() + (nDelta > 0 ? -5 : 5));
    e->accept();
}

// ---- Painting ----

void CViewWnd::InvalidateAll()
{
    m_bCacheUsable = false;
    m_bFullRender = true;
    m_rcDirty = QRect();
    viewport()->update();
}

void CViewWnd::InvalidateModelArea(const QRect& rcClient)
{
    const QRect rc = rcClient & viewport()->rect();
    if (rc.isEmpty())
    {
        return;
    }
    m_rcDirty |= rc;
    viewport()->update(rc);
}

bool CViewWnd::InvalidateObjectArea(CBrivoObj* pObject)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    if (!pDoc || !m || IsPlaying())
    {
        return false;
    }
    CBrivoObj* pScene = pDoc->GetDocObj()->GetEditedContainer();
    if (!DynamicDowncast<CSceneObj>(pScene) || DynamicDowncast<CSpriteObj>(pScene))
    {
        return false;
    }
    CBrivoObj* pChild = pObject;
    while (pChild && pChild->GetParent() != pScene)
    {
        pChild = pChild->GetParent();
    }
    CSymbolObj* pSymbol = AsSymbol(pChild);
    if (!pSymbol)
    {
        return false;
    }
    const CDoubleRect rc = pSymbol->GetStageBounds(0, false, true);
    if (rc.IsUnset())
    {
        return true; // it draws nothing
    }
    QPolygonF poly;
    for (const CDoublePoint& pt :
         {rc.GetTopLeft(), rc.GetTopRight(), rc.GetBottomRight(), rc.GetBottomLeft()})
    {
        const CDoublePoint q = m->TransformPoint(pt);
        poly << QPointF(q.x / 20, q.y / 20);
    }
    // Anti-aliased edges, wide strokes and the selection handles reach a little past the bounds.
    constexpr int kMargin = 12;
    // The control points of a shape, which its selected points show, may lie far outside its outline:
    // an undone point edit left them drawn.
    if (auto* pShape = DynamicDowncast<CGraphicObj>(pObject))
    {
        const CMatrix3 world = pShape->GetWorldMatrix(false);
        for (CShapeWithStyle* pLayer : pShape->GetShapeCore().GetLayers())
        {
            if (!pLayer)
            {
                continue;
            }
            for (CShapeRecord* pRecord : pLayer->GetRecords())
            {
                for (int i = 0; i < pRecord->GetPointCount(); ++i)
                {
                    const CDoublePoint q = m->TransformPoint(
                        world.TransformPoint(selecttool::RecordToOwn(*pShape, pRecord->GetPoint(i))));
                    poly << QPointF(q.x / 20, q.y / 20);
                }
            }
        }
    }
    InvalidateModelArea(poly.boundingRect().toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin));
    // The round handle of the transform origin may have been dragged far outside the bounds: an undone
    // move left it drawn where the move had put it, and missing where it is now.
    const CDoublePoint origin =
        m->TransformPoint(pSymbol->GetWorldMatrix(false).TransformPoint(pSymbol->GetTransformOrigin())) /
        20.0;
    const QPoint c = origin.ToPoint();
    InvalidateModelArea(QRect(c, c).adjusted(-kMargin, -kMargin, kMargin, kMargin));
    return true;
}

void CViewWnd::InvalidateFeedback()
{
    // The movie's picture stays, unless a change of the movie is still waiting to be drawn.
    if (!m_bFullRender && m_rcDirty.isEmpty())
    {
        m_bCacheUsable = true;
    }
    viewport()->update();
}

void CViewWnd::DiscardStageCache()
{
    m_stageCache = QImage();
}

void CViewWnd::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    LayoutRulers();
    if (IsPlaying())
    {
        PositionPlayer();
        return;
    }
    if (m_nFlags & 8)
    {
        return;
    }
    m_nFlags |= 8;
    CMatrix3* m = GetViewMatrix();
    if (!m_bInitialZoomPending && !m_bHasResizeAnchor && m && e->oldSize().isValid())
    {
        const QSize old = e->oldSize();
        CDoublePoint oldCentre(RoundToPixel(old.width() * 10.0), RoundToPixel(old.height() * 10.0));
        m_resizeAnchor = m->InverseTransformPoint(oldCentre);
        m_bHasResizeAnchor = true;
    }
    PostViewUpdate();
    m_nFlags &= ~8u;
}

void CViewWnd::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    if (m_bInitialZoomPending)
    {
        PostViewUpdate();
    }
}

void CViewWnd::RenderStage(const QRect&)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    const QSize client = viewport()->size();
    SStagePaint paint;
    paint.client = client;
    paint.clrAround = ColorFromRef(uint32_t(GetOption(OPT_BACKGROUND_COLOR)));
    paint.bAntiAlias = GetOption(OPT_SMOOTH_EDGES_AND_IMAGES) != 0;
    if (!pDoc || !m)
    {
        m_stageCache = QImage(client, QImage::Format_ARGB32_Premultiplied);
        m_stageCache.fill(paint.clrAround);
        return;
    }
    paint.view = *m;
    CDoublePoint tl = GetStageTopLeft(), br = GetStageBottomRight();
    paint.dStageLeft = tl.x;
    paint.dStageTop = tl.y;
    paint.dStageRight = br.x;
    paint.dStageBottom = br.y;
    paint.clrStage = ColorFromArgb(pDoc->GetDocObj()->GetSettings().m_clrBackground.GetArgb());
    if (pDoc->GetDocObj()->GetSettings().m_nGridPosition != 1)
    {
        // The grid lies below the objects: the player draws the movie over it.
        paint.fnUnderlay = [this](QPainter& p, const CMatrix3& view) { DrawGrid(p, view); };
    }
    CDoublePoint a = m->InverseTransformPoint(CDoublePoint(0, 0));
    CDoublePoint b = m->InverseTransformPoint(GetClientSizeTwips());
    QRect visible(QPoint(int(std::lround(a.x)), int(std::lround(a.y))),
                  QPoint(int(std::lround(b.x)), int(std::lround(b.y))));
    const bool bSameView = !m_stageCache.isNull() && m_stageCache.size() == client &&
                           m_cacheRect == visible && m_pCacheDoc == pDoc;
    if (bSameView && !m_rcDirty.isEmpty() && !m_bCacheUsable && !m_bFullRender)
    {
        // A drag changed a small area: the player draws that area alone, into the picture.
        const QRect rc = m_rcDirty;
        m_rcDirty = QRect();
        SStagePaint part = paint;
        part.client = rc.size();
        CMatrix3 shifted(*m);
        shifted.Translate(CDoublePoint(-rc.left() * 20.0, -rc.top() * 20.0));
        part.view = shifted;
        const CDrawingAtZoom zoom(pDoc->GetDocObj(), GetZoom());
        const QImage image = RenderEditFrame(EditFrameSource().WriteEditFrameSwf(pDoc, false), part);
        QPainter painter(&m_stageCache);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rc.topLeft(), image);
        ++m_nRenderCount;
        m_rcLastRender = rc;
        return;
    }
    m_rcDirty = QRect();
    if (m_bCacheUsable && bSameView)
    {
        return;
    }
    {
        const CDrawingAtZoom zoom(pDoc->GetDocObj(), GetZoom());
        m_stageCache = RenderEditFrame(EditFrameSource().WriteEditFrameSwf(pDoc, false), paint);
    }
    m_cacheRect = visible;
    m_pCacheDoc = pDoc;
    ++m_nRenderCount;
    m_rcLastRender = QRect(QPoint(0, 0), client);
}

void CViewWnd::paintEvent(QPaintEvent* e)
{
    const QRect rcClient = viewport()->rect();
    if (rcClient.isEmpty())
    {
        return;
    }
    if (!IsPlaying())
    {
        RenderStage(e->rect());
        QPainter p(viewport());
        if (!m_stageCache.isNull())
        {
            p.drawImage(e->rect(), m_stageCache, e->rect());
        }
        DrawGridAndGuides(p);
        DrawAuthoringOutline(p);
        if (CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr)
        {
            pTool->ResetState();
            pTool->DrawFeedback(this, p);
        }
        UpdateRulers();
    }
    m_bCacheUsable = false;
    m_bFullRender = false;
}

void CViewWnd::DrawAuthoringOutline(QPainter& p)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    CBrivoObj* pAuthored = m_pHost ? m_pHost->GetAuthoredComponent() : nullptr;
    if (!pDoc || !m || !pAuthored || !doccmd::GetAllowComponentAuthoringOption() ||
        pAuthored->GetDocObj() != pDoc->GetDocObj())
    {
        return;
    }
    CDoublePoint c[4];
    CMatrix3 toWindow;
    if (pAuthored->IsScene())
    {
        const CDoublePoint tl = GetStageTopLeft(), br = GetStageBottomRight();
        c[0] = tl;
        c[1] = CDoublePoint(br.x, tl.y);
        c[2] = br;
        c[3] = CDoublePoint(tl.x, br.y);
        toWindow = *m;
    }
    else if (CSymbolObj* pSymbol = AsSymbol(pAuthored))
    {
        (pSymbol->GetPixelBounds(0) * 20.0).GetCorners(c);
        toWindow = pSymbol->GetWorldMatrix(false);
        toWindow.Multiply(*m);
    }
    else
    {
        return;
    }
    QPolygon polygon;
    for (const CDoublePoint& q : c)
    {
        const CDoublePoint w = toWindow.TransformPoint(q);
        polygon << QPoint(RoundToInt(w.x / 20), RoundToInt(w.y / 20));
    }
    p.save();
    p.setPen(QPen(ColorFromRef(uint32_t(GetOption(OPT_AC_COLOR))), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(polygon);
    p.restore();
}

void CViewWnd::DrawGrid(QPainter& p, const CMatrix3& m)
{
    CBrivoDoc* pDoc = GetDocument();
    const CMovieSettings* pSettings = pDoc ? &pDoc->GetDocObj()->GetSettings() : nullptr;
    if (!pSettings || !pSettings->m_bShowGrid)
    {
        return;
    }
    const CMovieSettings& s = *pSettings;
    auto toPixel = [&m](double x, double y)
    {
        CDoublePoint q = m.TransformPoint(CDoublePoint(x, y));
        return QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
    };
    const CDoublePoint tl = GetStageTopLeft(), br = GetStageBottomRight();
    const CDoublePoint scales = m.GetScales();
    if (s.m_bSnapToPixels && scales.x >= 4.0 - 1e-9)
    {
        // Snapping to pixels close up: every pixel of the movie is outlined, under the grid, in a colour
        // between the grid's and the movie background's. Only the lines within the client area are drawn.
        const CDoublePoint a = m.InverseTransformPoint(CDoublePoint(0, 0));
        const CDoublePoint b = m.InverseTransformPoint(GetClientSizeTwips());
        const double dLeft = std::max(tl.x, std::floor(std::min(a.x, b.x) / 20) * 20);
        const double dRight = std::min(br.x, std::ceil(std::max(a.x, b.x) / 20) * 20);
        const double dTop = std::max(tl.y, std::floor(std::min(a.y, b.y) / 20) * 20);
        const double dBottom = std::min(br.y, std::ceil(std::max(a.y, b.y) / 20) * 20);
        p.setPen(QPen(
            AverageColor(ColorFromArgb(s.m_clrGrid.GetArgb()), ColorFromArgb(s.m_clrBackground.GetArgb())),
            0));
        for (double x = dLeft; x <= dRight; x += 20)
        {
            p.drawLine(toPixel(x, tl.y), toPixel(x, br.y));
        }
        for (double y = dTop; y <= dBottom; y += 20)
        {
            p.drawLine(toPixel(tl.x, y), toPixel(br.x, y));
        }
    }
    // Grid lines over the stage, left out when they would lie closer than 4 pixels.
    const CDoublePoint spacing(s.m_gridSpacing.x * 20.0, s.m_gridSpacing.y * 20.0);
    if (spacing.x * scales.x >= 80 && spacing.y * scales.y >= 80)
    {
        p.setPen(QPen(ColorFromArgb(s.m_clrGrid.GetArgb()), 0, Qt::DotLine));
        for (double x = tl.x + spacing.x; x < br.x; x += spacing.x)
        {
            p.drawLine(toPixel(x, tl.y), toPixel(x, br.y));
        }
        for (double y = tl.y + spacing.y; y < br.y; y += spacing.y)
        {
            p.drawLine(toPixel(tl.x, y), toPixel(br.x, y));
        }
    }
}

void CViewWnd::DrawGridAndGuides(QPainter& p)
{
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    if (!pDoc || !m)
    {
        return;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    const CMovieSettings& s = pDocObj->GetSettings();
    const QRect rcClient = viewport()->rect();
    auto toPixel = [m](double x, double y)
    {
        CDoublePoint q = m->TransformPoint(CDoublePoint(x, y));
        return QPoint(RoundToInt(q.x / 20), RoundToInt(q.y / 20));
    };
    if (s.m_nGridPosition == 1)
    {
        DrawGrid(p, *m); // over the objects
    }
    if (!s.m_bShowGuides)
    {
        return;
    }
    // Guides are drawn half-way between their colour and the movie background's.
    p.setPen(QPen(
        AverageColor(ColorFromArgb(s.m_clrGuide.GetArgb()), ColorFromArgb(s.m_clrBackground.GetArgb())), 0));
    for (bool bGlobal : {true, false})
    {
        for (int i = 0; i < pDocObj->GetGuideCount(bGlobal); ++i)
        {
            const CGuideLine* pGuide = pDocObj->GetGuide(i, bGlobal);
            if (!pGuide)
            {
                continue;
            }
            const QPoint at = toPixel(pGuide->GetPosition(), pGuide->GetPosition());
            if (pGuide->IsVertical())
            {
                p.drawLine(at.x(), rcClient.top(), at.x(), rcClient.bottom());
            }
            else
            {
                p.drawLine(rcClient.left(), at.y(), rcClient.right(), at.y());
            }
        }
    }
}

// ---- For the tools ----

void CViewWnd::SetStatusText(const QString& str)
{
    if (m_pHost)
    {
        m_pHost->SetStatusText(str);
    }
}

void CViewWnd::SetToolCursor(int nResourceId)
{
    m_nToolCursorId = nResourceId;
    if (QCursor cursor; DrawnToolCursor(nResourceId, cursor))
    {
        viewport()->setCursor(cursor);
        return;
    }
    viewport()->setCursor(CursorShapeOf(nResourceId));
}

void CViewWnd::SetStandardCursor(Qt::CursorShape shape)
{
    m_nToolCursorId = 0;
    viewport()->setCursor(shape);
}

int CViewWnd::GuideHitTest(const QPoint& pt, bool& bGlobal, bool bIgnoreLock)
{
    bGlobal = false;
    CBrivoDoc* pDoc = GetDocument();
    CMatrix3* m = GetViewMatrix();
    if (!pDoc || !m)
    {
        return -1;
    }
    CDocObj* pDocObj = pDoc->GetDocObj();
    const CMovieSettings& s = pDocObj->GetSettings();
    if (!s.m_bShowGuides || (!bIgnoreLock && s.m_bLockGuides))
    {
        return -1;
    }
    int nBest = -1;
    double dBest = 3;
    for (bool bList : {true, false})
    {
        for (int i = 0; i < pDocObj->GetGuideCount(bList); ++i)
        {
            const CGuideLine* pGuide = pDocObj->GetGuide(i, bList);
            if (!pGuide)
            {
                continue;
            }
            const CDoublePoint at =
                m->TransformPoint(CDoublePoint(pGuide->GetPosition(), pGuide->GetPosition()));
            const double d =
                pGuide->IsVertical() ? std::fabs(pt.x() - at.x / 20) : std::fabs(pt.y() - at.y / 20);
            if (d < dBest)
            {
                dBest = d;
                nBest = i;
                bGlobal = bList;
            }
        }
    }
    return nBest;
}

Qt::KeyboardModifiers CViewWnd::LastModifiers()
{
    return s_lastModifiers;
}

void CViewWnd::ScrollByPixels(int dx, int dy)
{
    CMatrix3* m = GetViewMatrix();
    if (!m || (dx == 0 && dy == 0))
    {
        return;
    }
    CDoublePoint t = m->GetTranslation();
    ScrollTo(CDoublePoint(t.x + dx * 20.0, t.y + dy * 20.0), true);
    viewport()->repaint();
}

// ---- Input for the current tool ----

void CViewWnd::mousePressEvent(QMouseEvent* e)
{
    s_lastModifiers = e->modifiers();
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (IsPlaying() || !pTool)
    {
        return;
    }
    setFocus();
    const QPoint pt = e->position().toPoint();
    // The middle button scrolls the stage by the pointer's distance from where it was pressed.
    if (e->button() == Qt::MiddleButton && !pTool->HasToolCapture(this) &&
        OnMiddleButtonDown(this, e->modifiers(), pt))
    {
        return;
    }
    const unsigned nFlags = MouseFlags(e->buttons(), e->modifiers());
    m_lastMousePos = m_lastPointer = pt;
    if (e->button() == Qt::LeftButton)
    {
        pTool->OnLButtonDown(this, nFlags, pt.x(), pt.y());
    }
    else if (e->button() == Qt::RightButton && (!pTool->HasToolCapture(this) || pTool->CanRightDrag()))
    {
        ++m_nRightPresses;
        m_bRightReleaseTaken = false;
        pTool->OnRButtonDown(this, nFlags, pt.x(), pt.y());
    }
}

void CViewWnd::mouseReleaseEvent(QMouseEvent* e)
{
    s_lastModifiers = e->modifiers();
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (IsPlaying() || !pTool)
    {
        return;
    }
    const QPoint pt = e->position().toPoint();
    const unsigned nFlags = MouseFlags(e->buttons(), e->modifiers());
    m_lastPointer = pt;
    if (e->button() == Qt::LeftButton)
    {
        pTool->OnLButtonUp(this, nFlags, pt.x(), pt.y());
        m_lastMousePos = QPoint(-1, -1);
        setFocus();
    }
    else if (e->button() == Qt::RightButton && !pTool->HasToolCapture(this))
    {
        if (m_nRightClickDoneFor != m_nRightPresses)
        {
            m_bRightReleaseTaken = pTool->OnRButtonUp(this, nFlags, pt.x(), pt.y());
        }
        m_nRightClickDoneFor = m_nRightPresses;
        m_lastMousePos = QPoint(-1, -1);
    }
}

void CViewWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    s_lastModifiers = e->modifiers();
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (IsPlaying() || !pTool || e->button() != Qt::LeftButton)
    {
        return;
    }
    setFocus();
    const QPoint pt = e->position().toPoint();
    pTool->OnLButtonDblClk(this, MouseFlags(e->buttons(), e->modifiers()), pt.x(), pt.y());
}

void CViewWnd::mouseMoveEvent(QMouseEvent* e)
{
    s_lastModifiers = e->modifiers();
    const QPoint pt = e->position().toPoint();
    m_lastPointer = pt;
    if (IsPlaying() || ((e->buttons() & Qt::LeftButton) && pt == m_lastMousePos))
    {
        return;
    }
    if (m_pHost)
    {
        if (CMatrix3* m = GetViewMatrix())
        {
            CDoublePoint model = m->InverseTransformPoint(CDoublePoint(pt.x() * 20.0, pt.y() * 20.0));
            m_pHost->SetPointerPosition(std::round(model.x) / 20.0, std::round(model.y) / 20.0);
        }
        ShowGuideHover(pt, e->buttons());
        if (CBrivoTool* pTool = m_pHost->GetCurrentTool())
        {
            pTool->OnMouseMove(this, MouseFlags(e->buttons(), e->modifiers()), pt.x(), pt.y());
            if (pTool->MayChangeTemporaryTool())
            {
                SetTimer(kTemporaryToolPollMs);
            }
        }
    }
    SetPointerMarker(pt);
    m_lastMousePos = pt;
}

void CViewWnd::leaveEvent(QEvent* e)
{
    QAbstractScrollArea::leaveEvent(e);
    m_lastPointer = QPoint(-1, -1);
    SetPointerMarker(QPoint(-1, -1));
}

bool CViewWnd::OnTimer()
{
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (pTool && pTool->PollTemporaryTool(this))
    {
        NotifyDocument();
        return false;
    }
    return pTool != nullptr;
}

bool CViewWnd::event(QEvent* e)
{
    // A shortcut takes its key before the focus widget sees it: while a text is edited here, its
    // characters and editing keys are the text's, not the frame's tool letters or Edit commands.
    if (e->type() == QEvent::ShortcutOverride && !IsPlaying())
    {
        CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
        auto* pKey = static_cast<QKeyEvent*>(e);
        if (pTool && pTool->IsTextEditing() && IsTextEditingKey(pKey->key(), pKey->modifiers(), pKey->text()))
        {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CViewWnd::keyPressEvent(QKeyEvent* e)
{
    s_lastModifiers = e->modifiers();
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (IsPlaying() || !pTool)
    {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // Keys the tool does not take may type characters (the text tool's).
    if (!pTool->OnKeyDown(this, e->key(), e->isAutoRepeat()) &&
        (e->text().isEmpty() || !pTool->OnChar(this, e->text())))
    {
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void CViewWnd::keyReleaseEvent(QKeyEvent* e)
{
    s_lastModifiers = e->modifiers();
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (IsPlaying() || !pTool || !pTool->OnKeyUp(this, e->key(), e->isAutoRepeat()))
    {
        QAbstractScrollArea::keyReleaseEvent(e);
    }
}

void CViewWnd::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // Alt tapped alone takes the keyboard to the menu bar, which keeps its release from the stage: the
    // tool is told of the keys as they are now.
    CBrivoTool* pTool = m_pHost ? m_pHost->GetCurrentTool() : nullptr;
    if (e->reason() == Qt::MenuBarFocusReason && pTool && !IsPlaying())
    {
        s_lastModifiers = QGuiApplication::queryKeyboardModifiers();
        pTool->RefreshAtCursor(this);
    }
}
