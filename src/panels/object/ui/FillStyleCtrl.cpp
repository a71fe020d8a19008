#include "panels/object/ui/FillStyleCtrl.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "foundation/StringTable.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/object/StringIds.h"
#include "shapes/fills/Gradient.h"

namespace
{
constexpr int kMargin = 4;        // the bar's inset on the left and right
constexpr int kMarkerHeight = 13; // the markers and ruler under the bar
constexpr int kOffBar = 10;       // how far beyond the bar a dragged stop stays on it

int Snapped(int nRatio, Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier) ? std::clamp(int(std::lround(nRatio / 8.0)) * 8, 0, 255) : nRatio;
}

QPolygon Marker(int x, int nBottom)
{
    QPolygon marker;
    marker << QPoint(x, nBottom - 13) << QPoint(x - 4, nBottom - 9) << QPoint(x - 4, nBottom - 1)
           << QPoint(x + 4, nBottom - 1) << QPoint(x + 4, nBottom - 9);
    return marker;
}

QColor Opaque(const CColor& clr)
{
    return QColor(clr.m_nRed, clr.m_nGreen, clr.m_nBlue);
}
} // namespace

CFillStyleCtrl::CFillStyleCtrl(QWidget* pParent, std::function<CGradient*()> fnGradient,
                               std::function<void()> fnChanged)
    : QWidget(pParent)
    , m_fnGradient(std::move(fnGradient))
    , m_fnChanged(std::move(fnChanged))
{
    setMinimumHeight(34);
    setMouseTracking(true);
}

QRect CFillStyleCtrl::BarRect() const
{
    return rect().adjusted(kMargin, 0, -kMargin, 0);
}

int CFillStyleCtrl::XOfRatio(int nRatio) const
{
    const QRect bar = BarRect();
    return bar.left() + int(std::lround(nRatio * (bar.width() - 1) / 255.0));
}

int CFillStyleCtrl::RatioOfX(int x) const
{
    const QRect bar = BarRect();
    const int nSpan = std::max(1, bar.width() - 1);
    return std::clamp(int(std::lround((x - bar.left()) * 255.0 / nSpan)), 0, 255);
}

int CFillStyleCtrl::HitTestStop(const QPoint& pt) const
{
    const CGradient* pGradient = m_fnGradient();
    if (!pGradient)
    {
        return -1;
    }
    for (int i = pGradient->GetCount() - 1; i >= 0; --i)
    {
        if (Marker(XOfRatio(pGradient->GetRecord(i)->m_nRatio), height())
                .containsPoint(pt, Qt::OddEvenFill) ||
            Marker(XOfRatio(pGradient->GetRecord(i)->m_nRatio), height()).boundingRect().contains(pt))
        {
            return i;
        }
    }
    return -1;
}

void CFillStyleCtrl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const QRect bar = BarRect();
    const int nBottom = height();
    const QRect colours(bar.left(), 2, bar.width(), std::max(4, nBottom - kMarkerHeight - 4));
    CGradient* pGradient = m_fnGradient();
    if (pGradient)
    {
        pGradient->DrawPreview(dc, colours);
    }
    dc.setPen(palette().color(QPalette::Mid));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(colours.adjusted(0, 0, -1, -1));
    // The ruler: long ticks every 64, middle ones every 16, short ones every 8.
    dc.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (int n = 0; n <= 256; n += 8)
    {
        const int x = XOfRatio(std::min(n, 255));
        const int nLength = n % 64 == 0 ? 10 : n % 16 == 0 ? 7 : 3;
        dc.drawLine(x, nBottom - kMarkerHeight - 1, x, nBottom - kMarkerHeight - 1 + nLength / 3);
    }
    if (!pGradient || !isEnabled())
    {
        return;
    }
    dc.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < pGradient->GetCount(); ++i)
    {
        const CGradRecord* pStop = pGradient->GetRecord(i);
        dc.setPen(palette().color(QPalette::WindowText));
        dc.setBrush(Opaque(pStop->m_color));
        dc.drawPolygon(Marker(XOfRatio(pStop->m_nRatio), nBottom));
        if (i == m_nSelected)
        {
            dc.setBrush(Qt::NoBrush);
            dc.setPen(palette().color(QPalette::Highlight));
            dc.drawRect(XOfRatio(pStop->m_nRatio) - 6, nBottom - 15, 12, 15);
        }
    }
}

void CFillStyleCtrl::NotifyChanged()
{
    update();
    if (m_fnChanged)
    {
        m_fnChanged();
    }
}

bool CFillStyleCtrl::ChangeStopColour(int nIndex)
{
    CGradient* pGradient = m_fnGradient();
    CGradRecord* pStop = pGradient ? pGradient->GetRecord(nIndex) : nullptr;
    if (!pStop)
    {
        return false;
    }
    const std::optional<CColor> clr = colourquestion::Ask(pStop->m_color, this, true);
    if (!clr || *clr == pStop->m_color)
    {
        return false;
    }
    pStop->m_color = *clr;
    return true;
}

void CFillStyleCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    CGradient* pGradient = m_fnGradient();
    if (pEvent->button() != Qt::LeftButton || !pGradient || !isEnabled())
    {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    const QPoint pt = pEvent->position().toPoint();
    m_ptPress = pt;
    m_bDragging = false;
    m_removedColour.reset();
    m_nSelected = HitTestStop(pt);
    if (m_nSelected >= 0)
    {
        m_nGrabOffset = pt.x() - XOfRatio(pGradient->GetRecord(m_nSelected)->m_nRatio);
        update();
        return;
    }
    if (pGradient->GetCount() >= CGradient::kMaxStops)
    {
        return;
    }
    // A new stop of the colour shown there, then the user's colour for it.
    const int nRatio = Snapped(RatioOfX(pt.x()), pEvent->modifiers());
    const int nIndex = pGradient->AddStop(pGradient->ColorAt(nRatio), nRatio, true);
    if (nIndex < 0)
    {
        return;
    }
    // One change: the stop with the colour chosen, or with the colour shown there when none is.
    m_nSelected = nIndex;
    update();
    ChangeStopColour(nIndex);
    m_nSelected = -1;
    NotifyChanged();
}

void CFillStyleCtrl::mouseMoveEvent(QMouseEvent* pEvent)
{
    CGradient* pGradient = m_fnGradient();
    const QPoint pt = pEvent->position().toPoint();
    if (!(pEvent->buttons() & Qt::LeftButton) || m_nSelected < 0 || !pGradient)
    {
        setToolTip(LoadResString(HitTestStop(pt) >= 0 ? IDS_GRADIENT_STOP_TIP : IDS_GRADIENT_BAR_TIP));
        return;
    }
    if (!m_bDragging)
    {
        if ((pt - m_ptPress).manhattanLength() < QApplication::startDragDistance() / 2 + 1)
        {
            return;
        }
        m_bDragging = true;
    }
    const int nRatio = Snapped(RatioOfX(pt.x() - m_nGrabOffset), pEvent->modifiers());
    const bool bOnBar = rect().adjusted(-kOffBar, -kOffBar, kOffBar, kOffBar).contains(pt);
    if (!bOnBar)
    {
        if (m_removedColour)
        {
            return;
        }
        if (pGradient->GetCount() < 2)
        {
            // The last stop stays: it goes to the end it was dragged past.
            m_nSelected = pGradient->SetRecordRatio(m_nSelected, pt.x() < BarRect().left() ? 0 : 255);
        }
        else
        {
            m_removedColour = pGradient->GetRecord(m_nSelected)->m_color;
            pGradient->RemoveRecord(m_nSelected);
            m_nSelected = -1;
        }
        NotifyChanged();
        return;
    }
    if (m_removedColour)
    {
        // Back on the bar: the stop returns at the pointer.
        m_nSelected = pGradient->AddStop(*m_removedColour, nRatio, true);
        m_removedColour.reset();
        NotifyChanged();
        return;
    }
    if (m_nSelected >= 0 && pGradient->GetRecord(m_nSelected)->m_nRatio != nRatio)
    {
        m_nSelected = pGradient->SetRecordRatio(m_nSelected, nRatio);
        NotifyChanged();
    }
}

void CFillStyleCtrl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        QWidget::mouseReleaseEvent(pEvent);
        return;
    }
    const bool bClick = !m_bDragging && m_nSelected >= 0;
    const int nClicked = m_nSelected;
    m_bDragging = false;
    m_removedColour.reset();
    m_nSelected = -1;
    if (bClick && ChangeStopColour(nClicked))
    {
        NotifyChanged();
    }
    update();
}

bool CFillStyleCtrl::DeleteStop(int nIndex)
{
    CGradient* pGradient = m_fnGradient();
    if (!pGradient || pGradient->GetCount() < 2 || !pGradient->RemoveRecord(nIndex))
    {
        return false;
    }
    NotifyChanged();
    return true;
}

bool CFillStyleCtrl::Reset()
{
    CGradient* pGradient = m_fnGradient();
    const CColor aColors[] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
    const uint8_t aRatios[] = {0, 255};
    const CGradient standard(pGradient && pGradient->IsRadial(), aColors, aRatios, 2);
    if (!pGradient || pGradient->IsEqual(&standard))
    {
        return false;
    }
    pGradient->CopyFrom(&standard);
    NotifyChanged();
    return true;
}

void CFillStyleCtrl::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (!m_fnGradient() || !isEnabled())
    {
        return;
    }
    const int nStop = HitTestStop(pEvent->pos());
    QMenu menu(this);
    QAction* pDelete = nullptr;
    if (nStop >= 0)
    {
        pDelete = menu.addAction(LoadResString(IDS_GRADIENT_DELETE_POINT));
        pDelete->setEnabled(m_fnGradient()->GetCount() > 1);
    }
    QAction* pReset = menu.addAction(LoadResString(IDS_GRADIENT_RESET));
    QAction* pChosen = menu.exec(pEvent->globalPos());
    if (pChosen && pChosen == pDelete)
    {
        DeleteStop(nStop);
    }
    else if (pChosen && pChosen == pReset)
    {
        Reset();
    }
}
