#include "ui/framework/controls/MemDC.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include "foundation/StringTable.h"
#include "ui/framework/controls/StringIds.h"
#include "ui/framework/controls/XStyle.h"

// ---- CMemDC ----

CMemDC::CMemDC(QPainter* pTarget, const QRect& rc, bool bCopyBack)
    : m_bitmap(rc.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied)
    , m_pTarget(bCopyBack ? pTarget : nullptr)
    , m_rc(rc)
{
    m_bitmap.fill(Qt::transparent);
    begin(&m_bitmap);
    if (pTarget)
    {
        setFont(pTarget->font());
    }
    // Drawing in the rectangle's own coordinates lands in the bitmap.
    translate(-rc.left(), -rc.top());
}

CMemDC::~CMemDC()
{
    end();
    if (m_pTarget && m_rc.isValid())
    {
        m_pTarget->drawImage(m_rc.topLeft(), m_bitmap);
    }
}

QBrush CreateCheckerBrush()
{
    static const QImage checker = []
    {
        QImage img(12, 12, QImage::Format_RGB32);
        for (int y = 0; y < 12; ++y)
        {
            for (int x = 0; x < 12; ++x)
            {
                img.setPixel(x, y, ((x < 6) == (y < 6)) ? qRgb(232, 232, 232) : qRgb(255, 255, 255));
            }
        }
        return img;
    }();
    return QBrush(checker);
}

// ---- Work area ----

QRect CombineWorkAreas(const std::vector<SMonitorArea>& aMonitors, const QRect& rcFallback)
{
    const SMonitorArea* pPrimary = nullptr;
    for (const SMonitorArea& m : aMonitors)
    {
        if (m.bPrimary)
        {
            pPrimary = &m;
            break;
        }
    }
    if (aMonitors.empty())
    {
        return rcFallback;
    }
    if (!pPrimary)
    {
        pPrimary = &aMonitors.front();
    }
    int l = pPrimary->rcWork.left(), t = pPrimary->rcWork.top();
    int r = RightOf(pPrimary->rcWork), b = BottomOf(pPrimary->rcWork);
    for (const SMonitorArea& m : aMonitors)
    {
        if (&m == pPrimary)
        {
            continue;
        }
        const QRect& w = m.rcWork;
        if (RightOf(w) - r >= 600)
        {
            r = RightOf(w);
        }
        if (l - w.left() >= 600)
        {
            l = w.left();
        }
        if (BottomOf(w) - b >= 400)
        {
            b = BottomOf(w);
        }
        if (t - w.top() >= 400)
        {
            t = w.top();
        }
    }
    return RectLTRB(l, t, r, b);
}

void GetMonitorWorkArea(QRect* pOut)
{
    std::vector<SMonitorArea> aMonitors;
    const QScreen* pPrimary = QGuiApplication::primaryScreen();
    for (const QScreen* pScreen : QGuiApplication::screens())
    {
        aMonitors.push_back({pScreen->availableGeometry(), pScreen == pPrimary});
    }
    *pOut = CombineWorkAreas(aMonitors, pPrimary ? pPrimary->availableGeometry() : QRect(0, 0, 800, 600));
}

void HasVisibleScrollBars(QAbstractScrollArea* pWnd, bool* pHorizontal, bool* pVertical)
{
    auto visible = [](const QScrollBar* pBar, Qt::ScrollBarPolicy policy)
    {
        // A bar that is always shown counts only while there is something to scroll.
        return pBar && policy != Qt::ScrollBarAlwaysOff && pBar->maximum() > pBar->minimum();
    };
    if (pHorizontal)
    {
        *pHorizontal = pWnd && visible(pWnd->horizontalScrollBar(), pWnd->horizontalScrollBarPolicy());
    }
    if (pVertical)
    {
        *pVertical = pWnd && visible(pWnd->verticalScrollBar(), pWnd->verticalScrollBarPolicy());
    }
}

// ---- CHandlesCtrl ----

CHandlesCtrl::CHandlesCtrl(int nSelected, QWidget* pParent)
    : QWidget(pParent)
    , m_nSelected(nSelected)
{
    m_aPoints[0] = QPoint(-1, -1);
    setMouseTracking(true);
    setToolTip(LoadResString(IDS_HANDLES_TOOLTIP));
}

void CHandlesCtrl::SetSelection(int nHandle)
{
    if (nHandle == m_nSelected)
    {
        return;
    }
    m_nSelected = nHandle;
    repaint();
}

void CHandlesCtrl::ComputeGeometry()
{
    const int W = width(), H = height();
    const int l = 3, t = 3, r = W - 4, b = H - 4;
    const int xs[3] = {l, (l + r) / 2, r};
    const int ys[3] = {t, (t + b) / 2, b};
    const int cols[4] = {0, W / 3, 2 * W / 3, W};
    const int rows[4] = {0, H / 3, 2 * H / 3, H};
    for (int i = 0; i < 9; ++i)
    {
        const int c = i % 3, rIdx = i / 3;
        m_aPoints[i] = QPoint(xs[c], ys[rIdx]);
        m_aHitAreas[i] = RectLTRB(cols[c], rows[rIdx], cols[c + 1], rows[rIdx + 1]);
    }
}

int CHandlesCtrl::HandleAt(const QPoint& pt) const
{
    if (!HasGeometry())
    {
        return 0;
    }
    for (int i = 0; i < 9; ++i)
    {
        if (m_aHitAreas[i].contains(pt))
        {
            return i + 1;
        }
    }
    return 0;
}

void CHandlesCtrl::paintEvent(QPaintEvent*)
{
    if (!HasGeometry())
    {
        ComputeGeometry();
    }
    QPainter target(this);
    CMemDC dc(&target, rect());
    dc.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    const bool bEnabled = isEnabled();
    const QColor clrOutline = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    dc.setPen(clrOutline);
    dc.setBrush(Qt::NoBrush);
    // The frame through the outer handle points, its right and bottom edges included.
    dc.drawRect(QRect(m_aPoints[0], m_aPoints[8]));
    for (int i = 0; i < 9; ++i)
    {
        const QRect rcHandle(m_aPoints[i] - QPoint(2, 2), QSize(5, 5));
        QColor clrFill = GetSysColor(COLOR_BTNFACE);
        if (bEnabled && m_nHot == i + 1)
        {
            clrFill = QColor(255, 0, 0);
        }
        else if (m_nSelected == i + 1)
        {
            clrFill = clrOutline;
        }
        dc.fillRect(rcHandle, clrFill);
        dc.drawRect(rcHandle.adjusted(0, 0, -1, -1));
    }
}

void CHandlesCtrl::SetHot(int nHot)
{
    if (nHot != m_nHot)
    {
        m_nHot = nHot;
        repaint();
    }
}

void CHandlesCtrl::mouseMoveEvent(QMouseEvent* pEvent)
{
    SetHot(HandleAt(pEvent->position().toPoint()));
}

void CHandlesCtrl::leaveEvent(QEvent*)
{
    SetHot(0);
}

void CHandlesCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        return;
    }
    const int nHandle = HandleAt(pEvent->position().toPoint());
    if (nHandle != m_nSelected)
    {
        m_nSelected = nHandle;
        repaint();
        Q_EMIT Command(ID_HANDLE_CHANGED);
    }
}

void CHandlesCtrl::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::EnabledChange)
    {
        update();
    }
    QWidget::changeEvent(pEvent);
}
