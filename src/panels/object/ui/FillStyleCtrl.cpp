#include "panels/object/ui/FillStyleCtrl.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "foundation/StringTable.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/GradientPointDlg.h"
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

// The gradient Reset gives: opaque black to opaque white.
QString StepText(unsigned nId, int nStop)
{
    return LoadResString(nId).arg(nStop);
}

CGradient StandardGradient(bool bRadial)
{
    const CColor aColors[] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
    const uint8_t aRatios[] = {0, 255};
    return CGradient(bRadial, aColors, aRatios, 2);
}

QColor Opaque(const CColor& clr)
{
    return QColor(clr.m_nRed, clr.m_nGreen, clr.m_nBlue);
}

// The stops from the first ratio on the left to the last on the right, whether the gradient is linear
// or radial: one strip 8 rows high, each column the colour at its ratio, translucent colours over
// crossing grey diagonals, repeated down the rectangle.
void DrawBar(QPainter& dc, const CGradient& gradient, const QRect& rc)
{
    const int w = rc.width();
    if (w <= 0 || rc.height() <= 0)
    {
        return;
    }
    constexpr int kRows = 8;
    QImage strip(w, kRows, QImage::Format_RGB32);
    for (int i = 0; i < w; ++i)
    {
        const CColor c = gradient.ColorAt(w > 1 ? i * 255.0 / (w - 1) : 0.0);
        const double a = c.m_nAlpha / 255.0;
        for (int j = 0; j < kRows; ++j)
        {
            const int bg = (j % kRows == i % kRows || i % kRows == kRows - j % kRows) ? 192 : 255;
            auto over = [a, bg](int v) { return std::min(255, int((1.0 - a) * bg + a * v + 0.5)); };
            reinterpret_cast<QRgb*>(strip.scanLine(j))[i] =
                c.m_nAlpha < 255 ? qRgb(over(c.m_nRed), over(c.m_nGreen), over(c.m_nBlue))
                                 : qRgb(c.m_nRed, c.m_nGreen, c.m_nBlue);
        }
    }
    for (int y = rc.top(); y <= rc.bottom(); y += kRows)
    {
        dc.drawImage(QPoint(rc.left(), y), strip, QRect(0, 0, w, std::min(kRows, rc.bottom() + 1 - y)));
    }
}
} // namespace

CFillStyleCtrl::CFillStyleCtrl(QWidget* pParent, std::function<CGradient*()> fnGradient, ChangedFn fnChanged)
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
        DrawBar(dc, *pGradient, colours);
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

void CFillStyleCtrl::NotifyChanged(const QString& strStep)
{
    update();
    if (m_fnChanged)
    {
        m_fnChanged(strStep);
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
    // The colour menu first; its "More Colors..." goes on to the picker.
    const std::optional<CColor> clr = colourquestion::AskFromMenu(pStop->m_color, this, true);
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
    m_bDragChanged = false;
    m_strDragStep.clear();
    m_removedColour.reset();
    m_nSelected = HitTestStop(pt);
    if (m_nSelected >= 0)
    {
        m_nGrabOffset = pt.x() - XOfRatio(pGradient->GetRecord(m_nSelected)->m_nRatio);
        update();
        return;
    }
    InsertStopAt(Snapped(RatioOfX(pt.x()), pEvent->modifiers()));
}

bool CFillStyleCtrl::InsertStopAt(int nRatio)
{
    CGradient* pGradient = m_fnGradient();
    if (!pGradient || pGradient->GetCount() >= CGradient::kMaxStops)
    {
        return false;
    }
    // A new stop of the colour shown there, then the user's colour for it: one change either way.
    const QString strStep = StepText(IDS_UNDO_GRADIENT_POINT_ADDED, pGradient->GetCount());
    const int nIndex = pGradient->AddStop(pGradient->ColorAt(nRatio), nRatio, true);
    if (nIndex < 0)
    {
        return false;
    }
    m_nSelected = nIndex;
    update();
    ChangeStopColour(nIndex);
    m_nSelected = -1;
    NotifyChanged(strStep);
    return true;
}

void CFillStyleCtrl::mouseMoveEvent(QMouseEvent* pEvent)
{
    CGradient* pGradient = m_fnGradient();
    const QPoint pt = pEvent->position().toPoint();
    const bool bHeld = (pEvent->buttons() & Qt::LeftButton) && pGradient;
    if (!bHeld || (m_nSelected < 0 && !m_removedColour))
    {
        setToolTip(LoadResString(HitTestStop(pt) >= 0 ? IDS_GRADIENT_STOP_TIP : IDS_GRADIENT_BAR_TIP));
        return;
    }
    if (m_nSelected >= pGradient->GetCount())
    {
        m_nSelected = -1; // the gradient was replaced under the drag
        return;
    }
    if (!m_bDragging)
    {
        if ((pt - m_ptPress).manhattanLength() < QApplication::startDragDistance() / 2 + 1)
        {
            return;
        }
        m_bDragging = true;
        m_strDragStep = StepText(IDS_UNDO_GRADIENT_POINT_MOVED, m_nSelected);
    }
    const int nCount = pGradient->GetCount();
    const bool bInside = BarRect().adjusted(-kOffBar, -kOffBar, kOffBar, kOffBar).contains(pt);
    int nRatio = Snapped(RatioOfX(pt.x() - m_nGrabOffset), pEvent->modifiers());
    if (bInside && m_nSelected >= 0)
    {
        // Stops do not pile up at the ends: one dragged onto an end stops beside those already there.
        if (nRatio == 255 && m_nSelected != nCount - 1)
        {
            for (int i = nCount - 1; i >= 0 && nRatio > 0 && pGradient->GetRecord(i)->m_nRatio == nRatio; --i)
            {
                --nRatio;
            }
        }
        else if (nRatio == 0 && m_nSelected != 0)
        {
            for (int k = 1; k < nCount; ++k)
            {
                if (pGradient->GetRecord(k)->m_nRatio != 0)
                {
                    nRatio = k;
                    break;
                }
            }
        }
    }
    const bool bZone = !bInside || (nRatio == 0 && pGradient->GetRecord(0)->m_nRatio == 0) ||
                       (nRatio == 255 && pGradient->GetRecord(nCount - 1)->m_nRatio == 255);
    if (bZone)
    {
        if (m_nSelected < 0 || m_removedColour || bInside)
        {
            return;
        }
        if (nCount < 2)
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
        DragChanged();
        return;
    }
    if (m_removedColour)
    {
        // Back on the bar: the stop returns at the pointer.
        m_nSelected = pGradient->RestoreStop(*m_removedColour, nRatio);
        m_removedColour.reset();
        DragChanged();
        return;
    }
    if (m_nSelected >= 0 && pGradient->GetRecord(m_nSelected)->m_nRatio != nRatio)
    {
        m_nSelected = pGradient->SetRecordRatio(m_nSelected, nRatio);
        DragChanged();
    }
}

void CFillStyleCtrl::DragChanged()
{
    // A drag is one edit: the owner hears of it when the button is released.
    m_bDragChanged = true;
    update();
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
    const bool bDragChanged = m_bDragChanged;
    const QString strDragStep = m_strDragStep;
    m_bDragging = false;
    m_bDragChanged = false;
    m_strDragStep.clear();
    m_removedColour.reset();
    m_nSelected = -1;
    if (bDragChanged)
    {
        NotifyChanged(strDragStep);
    }
    else if (bClick && ChangeStopColour(nClicked))
    {
        NotifyChanged(StepText(IDS_UNDO_GRADIENT_POINT_COLOUR, nClicked));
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
    const CGradient standard = StandardGradient(pGradient && pGradient->IsRadial());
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
    CGradient* pGradient = m_fnGradient();
    if (!pGradient || !isEnabled())
    {
        return;
    }
    const int nStop = HitTestStop(pEvent->pos());
    QMenu menu(this);
    QAction* pInsert = nullptr;
    QAction* pDelete = nullptr;
    QAction* pAdjust = nullptr;
    QAction* pDetails = nullptr;
    if (nStop < 0 && pGradient->GetCount() < CGradient::kMaxStops)
    {
        pInsert = menu.addAction(LoadResString(IDS_GRADIENT_INSERT_POINT));
    }
    if (nStop >= 0)
    {
        pDelete = menu.addAction(LoadResString(IDS_GRADIENT_DELETE_POINT));
        pDelete->setEnabled(pGradient->GetCount() > 1);
        pAdjust = menu.addAction(LoadResString(IDS_GRADIENT_ADJUST_COLOR));
        pDetails = menu.addAction(LoadResString(IDS_GRADIENT_POINT_DETAILS));
    }
    const CGradient standard = StandardGradient(pGradient->IsRadial());
    QAction* pReset =
        pGradient->IsEqual(&standard) ? nullptr : menu.addAction(LoadResString(IDS_GRADIENT_RESET));
    if (menu.isEmpty())
    {
        return;
    }
    m_nSelected = nStop;
    update();
    QAction* pChosen = menu.exec(pEvent->globalPos());
    m_nSelected = -1;
    if (!pChosen)
    {
        update();
    }
    else if (pChosen == pInsert)
    {
        InsertStopAt(RatioOfX(pEvent->pos().x()));
    }
    else if (pChosen == pDelete)
    {
        DeleteStop(nStop);
    }
    else if (pChosen == pAdjust)
    {
        if (ChangeStopColour(nStop))
        {
            NotifyChanged(StepText(IDS_UNDO_GRADIENT_POINT_COLOUR, nStop));
        }
    }
    else if (pChosen == pDetails)
    {
        EditStopDetails(nStop);
    }
    else if (pChosen == pReset)
    {
        Reset();
    }
}

bool CFillStyleCtrl::EditStopDetails(int nIndex)
{
    CGradient* pGradient = m_fnGradient();
    const CGradRecord* pStop = pGradient ? pGradient->GetRecord(nIndex) : nullptr;
    if (!pStop)
    {
        return false;
    }
    GradientPointDlg dlg(pStop->m_color, pStop->m_nRatio, this);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    // The dialog may have let the gradient go (a reload of the owner): look the stop up again.
    pGradient = m_fnGradient();
    CGradRecord* pEdited = pGradient ? pGradient->GetRecord(nIndex) : nullptr;
    if (!pEdited)
    {
        return false;
    }
    bool bChanged = false;
    if (!(dlg.GetColor() == pEdited->m_color))
    {
        pEdited->m_color = dlg.GetColor();
        bChanged = true;
    }
    if (dlg.GetPosition() != pEdited->m_nRatio)
    {
        pGradient->SetRecordRatio(nIndex, dlg.GetPosition());
        bChanged = true;
    }
    if (bChanged)
    {
        NotifyChanged();
    }
    return bChanged;
}
