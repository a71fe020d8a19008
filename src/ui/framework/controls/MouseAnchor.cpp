#include "ui/framework/controls/MouseAnchor.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"

int AutoScrollStep(int d)
{
    if (d == 0)
    {
        return 0;
    }
    return std::abs(d) < 20 ? (d > 0 ? 1 : -1) : d / 10;
}

// ---- CMouseAnchor ----

namespace
{
// The ways an anchor or a direction cursor points: (x, y) steps of its arrows.
std::vector<QPoint> CursorArrows(int nCursorId)
{
    switch (nCursorId)
    {
    case CMouseAnchor::CUR_ANCHOR_HORZ:
        return {{-1, 0}, {1, 0}};
    case CMouseAnchor::CUR_ANCHOR_VERT:
        return {{0, -1}, {0, 1}};
    case CMouseAnchor::CUR_ANCHOR_BOTH:
        return {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    case CMouseAnchor::CUR_UP:
        return {{0, -1}};
    case CMouseAnchor::CUR_DOWN:
        return {{0, 1}};
    case CMouseAnchor::CUR_LEFT:
        return {{-1, 0}};
    case CMouseAnchor::CUR_RIGHT:
        return {{1, 0}};
    case CMouseAnchor::CUR_UP_LEFT:
        return {{-1, -1}};
    case CMouseAnchor::CUR_UP_RIGHT:
        return {{1, -1}};
    case CMouseAnchor::CUR_DOWN_LEFT:
        return {{-1, 1}};
    case CMouseAnchor::CUR_DOWN_RIGHT:
        return {{1, 1}};
    default:
        return {};
    }
}
} // namespace

QCursor CMouseAnchor::MakeCursor(int nCursorId)
{
    constexpr int kSize = 32;
    const QPointF ptCentre(kSize / 2.0, kSize / 2.0);
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter dc(&pm);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(Qt::white, 1.5));
    dc.setBrush(Qt::black);
    dc.drawEllipse(ptCentre, 2.5, 2.5);
    for (const QPoint& step : CursorArrows(nCursorId))
    {
        // A triangle whose tip is 13 pixels out along the step, its base 6 pixels out and 10 wide.
        const QPointF dir = QPointF(step) / std::hypot(step.x(), step.y());
        const QPointF across(-dir.y(), dir.x());
        const QPointF base = ptCentre + dir * 6.0;
        const QPointF aTriangle[] = {ptCentre + dir * 13.0, base + across * 5.0, base - across * 5.0};
        dc.drawPolygon(aTriangle, 3);
    }
    dc.end();
    return QCursor(pm, kSize / 2, kSize / 2);
}

void CMouseAnchor::ShowCursor(int nCursorId)
{
    if (nCursorId == m_nShownCursor)
    {
        return;
    }
    if (m_nShownCursor == 0)
    {
        QApplication::setOverrideCursor(MakeCursor(nCursorId));
    }
    else if (nCursorId == 0)
    {
        QApplication::restoreOverrideCursor();
    }
    else
    {
        QApplication::changeOverrideCursor(MakeCursor(nCursorId));
    }
    m_nShownCursor = nCursorId;
}

CMouseAnchor::CMouseAnchor(QAbstractScrollArea* pOwner, const QPoint& ptScreen, int nCursorId,
                           CMouseAnchorHolder* pHolder)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_pOwner(pOwner)
    , m_ptAnchor(ptScreen)
    , m_nCursorId(nCursorId)
    , m_pHolder(pHolder)
    , m_pTimer(new QTimer(this))
{
    // The neutral area: a middle release within the double-click distance is only a click.
    const int nDrag = QApplication::startDragDistance();
    m_rcNeutral = QRect(ptScreen - QPoint(nDrag, nDrag), QSize(2 * nDrag + 1, 2 * nDrag + 1));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(QRect(ptScreen - QPoint(16, 16), QSize(32, 32)));
    setMask(QRegion(0, 0, 32, 32, QRegion::Ellipse));
    qApp->installEventFilter(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { Tick(QCursor::pos()); });
    m_pTimer->start(50);
    ShowCursor(nCursorId);
}

CMouseAnchor::~CMouseAnchor()
{
    qApp->removeEventFilter(this);
    ShowCursor(0);
}

int CMouseAnchor::Tick(const QPoint& pt)
{
    const QRect rc = geometry();
    const bool bVert = m_nCursorId == CUR_ANCHOR_VERT || m_nCursorId == CUR_ANCHOR_BOTH;
    const bool bHorz = m_nCursorId == CUR_ANCHOR_HORZ || m_nCursorId == CUR_ANCHOR_BOTH;
    const int dy = pt.y() > rc.bottom() ? pt.y() - rc.bottom() : pt.y() < rc.top() ? pt.y() - rc.top() : 0;
    const int dx = pt.x() > rc.right() ? pt.x() - rc.right() : pt.x() < rc.left() ? pt.x() - rc.left() : 0;
    int nCursor = 0;
    if (bVert && dy != 0)
    {
        nCursor = dy < 0 ? CUR_UP : CUR_DOWN;
    }
    if (bHorz && dx != 0)
    {
        if (nCursor == CUR_UP)
        {
            nCursor = dx < 0 ? CUR_UP_LEFT : CUR_UP_RIGHT;
        }
        else if (nCursor == CUR_DOWN)
        {
            nCursor = dx < 0 ? CUR_DOWN_LEFT : CUR_DOWN_RIGHT;
        }
        else
        {
            nCursor = dx < 0 ? CUR_LEFT : CUR_RIGHT;
        }
    }
    if (m_bQuit)
    {
        m_pTimer->stop();
        ShowCursor(0);
        hide();
        // The holder lets go of the anchor, which goes once this tick has returned.
        if (m_pHolder->m_pAnchor.get() == this)
        {
            m_pHolder->m_pAnchor.release()->deleteLater();
        }
        return 0;
    }
    if (nCursor == 0 || !m_pOwner)
    {
        ShowCursor(m_nCursorId);
        return m_nCursorId;
    }
    ShowCursor(nCursor);
    if (bVert && dy != 0)
    {
        QScrollBar* pBar = m_pOwner->verticalScrollBar();
        pBar->setValue(pBar->value() + AutoScrollStep(dy) * pBar->singleStep());
    }
    if (bHorz && dx != 0)
    {
        QScrollBar* pBar = m_pOwner->horizontalScrollBar();
        pBar->setValue(pBar->value() + AutoScrollStep(dx) * pBar->singleStep());
    }
    return nCursor;
}

bool CMouseAnchor::eventFilter(QObject* pObject, QEvent* pEvent)
{
    switch (pEvent->type())
    {
    case QEvent::MouseButtonRelease:
    {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::MiddleButton && m_rcNeutral.contains(pMouse->globalPosition().toPoint()))
        {
            return true; // a click without moving leaves auto-scroll on
        }
        m_bQuit = true;
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        m_bQuit = true;
        return true;
    default:
        return QWidget::eventFilter(pObject, pEvent);
    }
}

void CMouseAnchor::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(GetSysColor(COLOR_WINDOWTEXT));
    dc.setBrush(GetSysColor(COLOR_WINDOW));
    dc.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    // The anchor's own cursor in it: the ways the view can scroll.
    dc.drawPixmap(0, 0, MakeCursor(m_nCursorId).pixmap());
}

// ---- CMouseAnchorHolder ----

CMouseAnchorHolder::~CMouseAnchorHolder() = default;

bool CMouseAnchorHolder::OnMiddleButtonDown(QAbstractScrollArea* pWnd, Qt::KeyboardModifiers nKeys,
                                            const QPoint& ptClient)
{
    if ((nKeys & (Qt::ShiftModifier | Qt::ControlModifier)) || !pWnd)
    {
        return false;
    }
    if (m_pAnchor)
    {
        m_pAnchor.reset(); // a second middle click ends auto-scrolling
        return true;
    }
    bool bHorz = false, bVert = false;
    HasVisibleScrollBars(pWnd, &bHorz, &bVert);
    const int nCursor = bHorz && bVert ? CMouseAnchor::CUR_ANCHOR_BOTH
                        : bVert        ? CMouseAnchor::CUR_ANCHOR_VERT
                        : bHorz        ? CMouseAnchor::CUR_ANCHOR_HORZ
                                       : 0;
    if (nCursor == 0)
    {
        return false;
    }
    m_pAnchor = std::make_unique<CMouseAnchor>(pWnd, pWnd->viewport()->mapToGlobal(ptClient), nCursor, this);
    m_pAnchor->show();
    return true;
}

void CMouseAnchorHolder::CancelAutoScroll()
{
    m_pAnchor.reset();
}

// ---- SaveUnderBlock ----

void SaveUnderBlock::Create(const QSize& size, const QColor& clrFill)
{
    m_size = size;
    m_clrFill = clrFill;
    m_saved = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_ptLast = QPoint(-1, -1);
}

void SaveUnderBlock::MoveTo(QImage& target, const QPoint& pt, bool bRestore)
{
    QPainter dc(&target);
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    if (bRestore && m_ptLast != QPoint(-1, -1))
    {
        dc.drawImage(m_ptLast, m_saved);
    }
    m_saved = target.copy(QRect(pt, m_size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_ptLast = pt;
    if (m_bFill)
    {
        dc.fillRect(QRect(pt, m_size), m_clrFill);
    }
}
