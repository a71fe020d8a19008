#include "ui/framework/colour/Palette.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>

#include "foundation/StringTable.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/colour/StringIds.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"

namespace
{
uint32_t Rgb(int r, int g, int b)
{
    return uint32_t(r | (g << 8) | (b << 16));
}

QColor ToQColor(uint32_t nRef)
{
    return QColor(nRef & 0xFF, (nRef >> 8) & 0xFF, (nRef >> 16) & 0xFF);
}

const uint32_t kBasic[12] = {Rgb(0, 0, 0),       Rgb(51, 51, 51),    Rgb(102, 102, 102), Rgb(153, 153, 153),
                             Rgb(204, 204, 204), Rgb(255, 255, 255), Rgb(255, 0, 0),     Rgb(0, 255, 0),
                             Rgb(0, 0, 255),     Rgb(255, 255, 0),   Rgb(0, 255, 255),   Rgb(255, 0, 255)};

// Hovering previews only while the user is not typing in an edit box.
bool EditHasFocus()
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
}
} // namespace

// ---- Layout ----

QPoint GetWebSafeCell(int i, int j, int k)
{
    return QPoint((j % 3) * 6 + i, (j / 3) * 6 + k);
}

std::vector<SPaletteCell> GetPaletteCells(int W, int H)
{
    std::vector<SPaletteCell> a;
    a.reserve(12 + 216);
    const int W1 = W / 19;
    for (int r = 0; r < 12; ++r)
    {
        a.push_back({QRect(0, H * r / 12, W1, H / 12), kBasic[r]});
    }
    const std::span<const int, 6> L = GetWebSafeLevels();
    for (int i = 0; i < 6; ++i)
    {
        for (int j = 0; j < 6; ++j)
        {
            for (int k = 0; k < 6; ++k)
            {
                const QPoint cell = GetWebSafeCell(i, j, k);
                a.push_back({QRect(W1 + (W - W1) * cell.x() / 18, H * cell.y() / 12, (W - W1) / 18, H / 12),
                             Rgb(L[i], L[j], L[k])});
            }
        }
    }
    return a;
}

QSize GetWholeCellSize(const QSize& size, bool bShrink)
{
    if (size.isEmpty())
    {
        return QSize(0, 0);
    }
    int nInner = size.height() - 2;
    nInner = bShrink ? nInner / 12 * 12 : (nInner + 11) / 12 * 12;
    const int s = nInner / 12;
    return QSize(19 * s + 2, 12 * s + 2);
}

// ---- CColorPaletteButton ----

CColorPaletteButton::CColorPaletteButton(QWidget* pParent)
    : CFlatButton(pParent)
{
    SetFlat(true);
    SetFocusRect(false);
}

void CColorPaletteButton::SetLinkedButton(XColorButton* pButton)
{
    m_pLinked = pButton;
    SelectColour(m_nSelected, true);
}

uint32_t CColorPaletteButton::GetCurrentColour() const
{
    return (m_bFollowLinked && m_pLinked) ? m_pLinked->GetColor().GetColorRef() : m_nSelected;
}

void CColorPaletteButton::SelectColour(uint32_t nColorRef, bool bForce)
{
    if (!m_bUseNamedColours)
    {
        nColorRef = SnapToWebSafe(nColorRef);
    }
    if (nColorRef == m_nSelected && !bForce &&
        (!m_pLinked || m_pLinked->GetColor().GetColorRef() == nColorRef))
    {
        return;
    }
    m_nSelected = nColorRef;
    if (m_pLinked)
    {
        m_pLinked->SetColorRef(nColorRef, m_pLinked->GetColor().m_nAlpha);
    }
    update();
}

void CColorPaletteButton::SetColour(uint32_t nColorRef, bool bForce)
{
    SelectColour(nColorRef, bForce);
    m_nSet = m_nSelected;
}

QRect CColorPaletteButton::GetDrawingArea() const
{
    return RectLTRB(0, 1, width() - 1, height() - 1);
}

bool CColorPaletteButton::HitTest(const QPoint& pt, uint32_t* pColorRef, int* pAlpha) const
{
    const QRect area = GetDrawingArea();
    for (const SPaletteCell& cell : GetPaletteCells(area.width(), area.height()))
    {
        if (cell.rc.adjusted(0, 0, 1, 1).translated(area.topLeft()).contains(pt))
        {
            *pColorRef = cell.nColorRef;
            *pAlpha = 255;
            return true;
        }
    }
    return false;
}

void CColorPaletteButton::ApplyHover(uint32_t nColorRef, int)
{
    SelectColour(nColorRef, false);
}

void CColorPaletteButton::RestoreSet()
{
    SelectColour(m_nSet, true);
}

void CColorPaletteButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bIgnoreNextRelease || EditHasFocus() ||
        (QWidget::mouseGrabber() && QWidget::mouseGrabber() != this))
    {
        return;
    }
    if (!m_bHovering)
    {
        m_bHovering = true;
        setFocus(Qt::MouseFocusReason);
    }
    m_ptHover = pEvent->position().toPoint();
    Q_EMIT PaletteMouseOver(GetDlgCtrlID(this), true);
    uint32_t nRef = 0;
    int nAlpha = 255;
    if (!m_bClicked && HitTest(m_ptHover, &nRef, &nAlpha))
    {
        ApplyHover(nRef, nAlpha);
    }
    update();
}

void CColorPaletteButton::leaveEvent(QEvent* pEvent)
{
    // Hovering that ends without a click gives back the colour set from outside.
    if (m_bHovering && !m_bClicked)
    {
        RestoreSet();
        Q_EMIT PaletteMouseOver(GetDlgCtrlID(this), false);
    }
    m_bHovering = false;
    m_bClicked = false;
    m_ptHover = QPoint(-1, -1);
    CFlatButton::leaveEvent(pEvent);
    update();
}

void CColorPaletteButton::mousePressEvent(QMouseEvent* pEvent)
{
    m_bIgnoreNextRelease = false;
    m_bClicked = false;
    update();
    CFlatButton::mousePressEvent(pEvent);
}

void CColorPaletteButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        return;
    }
    if (!HasFlag(PRESSED))
    {
        // A release without a press: dropped once after a list closed over the palette, otherwise made a
        // press so that the click completes.
        if (m_bIgnoreNextRelease)
        {
            m_bIgnoreNextRelease = false;
            return;
        }
        OnLButtonDown(pEvent->position().toPoint());
    }
    uint32_t nRef = 0;
    int nAlpha = 255;
    if (HitTest(pEvent->position().toPoint(), &nRef, &nAlpha))
    {
        ApplyHover(nRef, nAlpha);
    }
    repaint();
    m_bClicked = true;
    m_nClickModifiers = pEvent->modifiers();
    CFlatButton::mouseReleaseEvent(pEvent);
}

void CColorPaletteButton::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        return;
    }
    // The second press of a double click is a press of its own, so that its release clicks once more;
    // over a cell the colour is selected first and the owner told of the double click.
    QPointer<CColorPaletteButton> pAlive(this);
    mousePressEvent(pEvent);
    uint32_t nRef = 0;
    int nAlpha = 255;
    if (pAlive && HitTest(pEvent->position().toPoint(), &nRef, &nAlpha))
    {
        ApplyHover(nRef, nAlpha);
        Q_EMIT DoubleClicked(GetDlgCtrlID(this));
    }
}

void CColorPaletteButton::DrawHighlight(QPainter& dc, QRect rc, const QRect& rcBounds)
{
    QRect rcOuter = rc.adjusted(-1, -1, 1, 1).intersected(rcBounds);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(Qt::black);
    dc.drawRect(rcOuter.adjusted(0, 0, -1, -1));
    dc.setPen(Qt::white);
    dc.drawRect(rc.adjusted(1, 1, -2, -2));
    dc.setPen(Qt::black);
    dc.drawRect(rc.adjusted(2, 2, -3, -3));
}

void CColorPaletteButton::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    CMemDC dc(&target, rect());
    dc.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    const QRect area = GetDrawingArea();
    const auto aCells = GetPaletteCells(area.width(), area.height());
    dc.setPen(Qt::black);
    const QRect rcHover(m_ptHover, QSize(1, 1));
    QRect rcHot, rcCurrent;
    const uint32_t nCurrent = GetCurrentColour();
    for (size_t n = 0; n < aCells.size(); ++n)
    {
        const QRect rc = aCells[n].rc.translated(area.topLeft());
        dc.fillRect(rc, ToQColor(aCells[n].nColorRef));
        dc.drawLine(RightOf(rc), rc.top(), RightOf(rc), BottomOf(rc));
        dc.drawLine(rc.left(), BottomOf(rc), RightOf(rc), BottomOf(rc));
        if (aCells[n].rc.top() == 0)
        {
            dc.drawLine(rc.left(), rc.top() - 1, RightOf(rc), rc.top() - 1);
        }
        if (n < 12)
        {
            dc.drawLine(rc.left(), rc.top(), rc.left(), BottomOf(rc));
        }
        if (rc.adjusted(0, 0, 1, 1).contains(m_ptHover))
        {
            rcHot = rc;
        }
        if (aCells[n].nColorRef == nCurrent && rcCurrent.isNull())
        {
            rcCurrent = rc;
        }
    }
    for (const QRect& rc : {rcCurrent, rcHot})
    {
        if (!rc.isNull())
        {
            DrawHighlight(dc, rc.adjusted(-1, -1, 2, 2), rect());
        }
    }
}

// ---- MRUColorPaletteButton ----

const uint32_t MRUColorPaletteButton::s_aNamedColours[kPaletteColourCount] = {
    Rgb(79, 128, 255), Rgb(255, 79, 79),   Rgb(79, 255, 79),   Rgb(79, 79, 255),   Rgb(255, 255, 79),
    Rgb(255, 79, 255), Rgb(79, 255, 255),  Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(255, 102, 0),
    Rgb(0, 85, 0),     Rgb(0, 153, 153),   Rgb(204, 153, 102), Rgb(153, 51, 0),    Rgb(153, 51, 255),
    Rgb(255, 153, 0),  Rgb(0, 0, 136),     Rgb(255, 153, 204), Rgb(153, 153, 255), Rgb(153, 0, 0),
    Rgb(102, 102, 0),  Rgb(255, 153, 153), Rgb(153, 0, 51),    Rgb(153, 204, 0),   Rgb(153, 102, 0),
    Rgb(102, 0, 102),  Rgb(187, 187, 187)};

int GetColorPaletteIndex(uint32_t nColorRef)
{
    const auto* pEnd = std::end(MRUColorPaletteButton::s_aNamedColours);
    const auto* pFound = std::find(std::begin(MRUColorPaletteButton::s_aNamedColours), pEnd, nColorRef);
    return pFound == pEnd ? -1 : int(pFound - std::begin(MRUColorPaletteButton::s_aNamedColours));
}

QString GetColorPaletteName(int nIndex)
{
    return nIndex >= 0 && nIndex < kPaletteColourCount
               ? LoadResString(IDS_PALETTE_LIGHT_BLUE + unsigned(nIndex))
               : QString();
}

MRUColorPaletteButton::MRUColorPaletteButton(QWidget* pParent)
    : CColorPaletteButton(pParent)
    , m_clrBackground(GetSysColor(COLOR_BTNFACE))
    , m_pScroll(new QScrollBar(Qt::Vertical, this))
{
    connect(m_pScroll, &QScrollBar::valueChanged, this,
            [this]
            {
                LimitScroll();
                update();
            });
}

void MRUColorPaletteButton::SetCellSize(int nCell, int nScrollLine)
{
    m_nCell = nCell;
    m_nScrollLine = nScrollLine;
    UpdateScrollRange();
    update();
}

int MRUColorPaletteButton::GetCellSize() const
{
    return m_nCell > 0 ? m_nCell : std::max(1, (width() - m_pScroll->width()) / 18);
}

int MRUColorPaletteButton::GetColourCount() const
{
    return m_bUseNamedColours ? 27 : GetRecentColourCount();
}

void MRUColorPaletteButton::GetColourAt(int nIndex, uint32_t* pColorRef, int* pAlpha) const
{
    if (m_bUseNamedColours)
    {
        *pColorRef = s_aNamedColours[nIndex];
        *pAlpha = 255;
        return;
    }
    *pColorRef = GetRecentColour(nIndex) & 0xFFFFFF;
    *pAlpha = GetRecentAlpha(nIndex);
}

int MRUColorPaletteButton::CellsPerRow() const
{
    return std::max(1, std::min(18, (width() - m_pScroll->width() - 1) / GetCellSize()));
}

int MRUColorPaletteButton::GetRows() const
{
    return (GetColourCount() + CellsPerRow() - 1) / CellsPerRow();
}

void MRUColorPaletteButton::UpdateScrollRange()
{
    const int s = GetCellSize();
    m_pScroll->setRange(0, std::max(0, s * (GetRows() - 1)));
    m_pScroll->setPageStep(std::max(1, s / 2));
    m_pScroll->setSingleStep(m_nScrollLine > 0 ? m_nScrollLine : std::max(1, s / 2));
    m_pScroll->setEnabled(m_pScroll->maximum() > 0);
}

void MRUColorPaletteButton::LimitScroll()
{
    // Never further than one empty row below the last colours.
    const int s = GetCellSize();
    int nPos = m_pScroll->value();
    while (nPos > 0 && height() + nPos > (GetRows() + 1) * s)
    {
        nPos = std::max(0, nPos - s);
    }
    if (nPos != m_pScroll->value())
    {
        m_pScroll->setValue(nPos);
    }
}

void MRUColorPaletteButton::resizeEvent(QResizeEvent*)
{
    const int w = m_pScroll->sizeHint().width();
    m_pScroll->setGeometry(width() - w, 0, w, height());
    UpdateScrollRange();
}

void MRUColorPaletteButton::wheelEvent(QWheelEvent* pEvent)
{
    QCoreApplication::sendEvent(m_pScroll, pEvent);
}

bool MRUColorPaletteButton::event(QEvent* pEvent)
{
    uint32_t nColorRef = 0;
    int nAlpha = 0;
    if (pEvent->type() == QEvent::ToolTip && m_bUseNamedColours)
    {
        const QPoint pt = static_cast<QHelpEvent*>(pEvent)->pos();
        const QString strName = HitTest(pt, &nColorRef, &nAlpha)
                                    ? GetColorPaletteName(GetColorPaletteIndex(nColorRef))
                                    : QString();
        if (!strName.isEmpty())
        {
            QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), strName, this);
            return true;
        }
    }
    return CColorPaletteButton::event(pEvent);
}

bool MRUColorPaletteButton::HitTest(const QPoint& pt, uint32_t* pColorRef, int* pAlpha) const
{
    const int s = GetCellSize();
    if (pt.x() < 1 || pt.y() < 1 || pt.x() >= CellsPerRow() * s + 1)
    {
        return false;
    }
    const int nIndex = (pt.y() - 1 + m_pScroll->value()) / s * CellsPerRow() + (pt.x() - 1) / s;
    if (nIndex < 0 || nIndex >= GetColourCount())
    {
        return false;
    }
    GetColourAt(nIndex, pColorRef, pAlpha);
    return true;
}

void MRUColorPaletteButton::SelectColourAlpha(uint32_t nColorRef, int nAlpha, bool bForce)
{
    if (!m_bUseNamedColours)
    {
        nColorRef = SnapToWebSafe(nColorRef);
    }
    if (nColorRef == m_nSelected && nAlpha == m_nSelectedAlpha && !bForce)
    {
        return;
    }
    m_nSelected = nColorRef;
    m_nSelectedAlpha = nAlpha;
    if (m_pLinked)
    {
        m_pLinked->SetColorRef(nColorRef, nAlpha);
    }
    update();
}

void MRUColorPaletteButton::SetColourAlpha(uint32_t nColorRef, int nAlpha, bool bForce)
{
    SelectColourAlpha(nColorRef, nAlpha, bForce);
    m_nSet = m_nSelected;
    m_nSetAlpha = m_nSelectedAlpha;
}

void MRUColorPaletteButton::ApplyHover(uint32_t nColorRef, int nAlpha)
{
    SelectColourAlpha(nColorRef, nAlpha, false);
}

void MRUColorPaletteButton::RestoreSet()
{
    SelectColourAlpha(m_nSet, m_nSetAlpha, true);
}

void MRUColorPaletteButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    uint32_t nRef = 0;
    int nAlpha = 255;
    m_bReleasedOverEmpty = !HitTest(pEvent->position().toPoint(), &nRef, &nAlpha);
    CColorPaletteButton::mouseReleaseEvent(pEvent);
}

void MRUColorPaletteButton::paintEvent(QPaintEvent*)
{
    QPainter target(this);
    CMemDC dc(&target, rect());
    dc.fillRect(rect(), m_clrBackground);
    const int s = GetCellSize();
    const int nPerRow = CellsPerRow();
    const int nScroll = m_pScroll->value();
    const uint32_t nCurrent =
        (m_bFollowLinked && m_pLinked) ? m_pLinked->GetColor().GetColorRef() : m_nSelected;
    const int nCurrentAlpha =
        (m_bFollowLinked && m_pLinked) ? m_pLinked->GetColor().m_nAlpha : m_nSelectedAlpha;
    QRect rcHot, rcCurrent;
    dc.setPen(Qt::black);
    for (int n = 0; n < GetColourCount(); ++n)
    {
        const QRect rc(1 + (n % nPerRow) * s, 1 + (n / nPerRow) * s - nScroll, s - 1, s - 1);
        if (BottomOf(rc) < 0)
        {
            continue;
        }
        if (rc.top() > height())
        {
            break;
        }
        uint32_t nRef = 0;
        int nAlpha = 255;
        GetColourAt(n, &nRef, &nAlpha);
        DrawColorSwatch(&dc, rc, ToQColor(nRef), nAlpha, true);
        dc.drawLine(RightOf(rc), rc.top(), RightOf(rc), BottomOf(rc));
        dc.drawLine(rc.left(), BottomOf(rc), RightOf(rc), BottomOf(rc));
        if (rc.adjusted(0, 0, 1, 1).contains(m_ptHover))
        {
            rcHot = rc;
        }
        if (nRef == nCurrent && nAlpha == nCurrentAlpha && rcCurrent.isNull())
        {
            rcCurrent = rc;
        }
    }
    for (const QRect& rc : {rcCurrent, rcHot})
    {
        if (!rc.isNull())
        {
            DrawHighlight(dc, rc.adjusted(-1, -1, 2, 2), rect());
        }
    }
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(QRect(0, 0, width() - m_pScroll->width(), height()).adjusted(0, 0, -1, -1));
}
