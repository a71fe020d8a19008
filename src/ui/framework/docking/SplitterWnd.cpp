#include "ui/framework/docking/SplitterWnd.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/Profile.h"
#include "ui/framework/frame/VisualLook.h"

namespace
{
QString Section(int nId)
{
    return QStringLiteral("Splitter%1").arg(nId);
}
const QString kEntry = QStringLiteral("collPos");
} // namespace

CXSplitterWnd::CXSplitterWnd(QWidget* pOwner, int nId)
    : QWidget(pOwner)
    , m_pOwner(pOwner)
    , m_nId(nId)
{
    m_nPosition = Profile::GetInt(Section(nId), kEntry, kDefaultPosition);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QRect CXSplitterWnd::GetUsableRect() const
{
    if (!m_pOwner)
    {
        return {};
    }
    QRect rc = m_pOwner->rect();
    if (m_bMovesHorizontally)
    {
        rc.adjust(m_nStartMargin, 0, -m_nEndMargin, 0);
    }
    else
    {
        rc.adjust(0, m_nStartMargin, 0, -m_nEndMargin);
    }
    return rc;
}

double CXSplitterWnd::FractionAt(QPoint pt) const
{
    const QRect rc = GetUsableRect();
    const int nLength = m_bMovesHorizontally ? rc.width() : rc.height();
    if (nLength <= 0)
    {
        return 0;
    }
    return m_bMovesHorizontally ? double(pt.x() - rc.left()) / nLength : double(pt.y() - rc.top()) / nLength;
}

QPoint CXSplitterWnd::PointAt(double dFraction) const
{
    const QRect rc = GetUsableRect();
    if (m_bMovesHorizontally)
    {
        return QPoint(rc.left() + int(std::lround(dFraction * rc.width())), rc.top());
    }
    return QPoint(rc.left(), rc.top() + int(std::lround(dFraction * rc.height())));
}

QRect CXSplitterWnd::GetButtonRect() const
{
    if (!m_bHasButton)
    {
        return {};
    }
    if (m_bMovesHorizontally)
    {
        return QRect(0, height() / 2 - kButtonLength / 2, width(), kButtonLength);
    }
    return QRect(width() / 2 - kButtonLength / 2, 0, kButtonLength, height());
}

bool CXSplitterWnd::IsAtFarEnd() const
{
    if (!m_pOwner)
    {
        return false;
    }
    const QRect rc = GetUsableRect();
    return m_bMovesHorizontally ? geometry().right() >= rc.right() : geometry().bottom() >= rc.bottom();
}

bool CXSplitterWnd::OnTimer()
{
    if (m_nButtonState == BUTTON_HOT && GetButtonRect().contains(mapFromGlobal(QCursor::pos())))
    {
        return true;
    }
    m_nButtonState = BUTTON_NORMAL;
    update();
    return false;
}

void CXSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (visuallook::GetApplicationLook() == visuallook::kProgramLook)
    {
        // The program's look: shaded by where the bar stands in its window, lighter further down.
        const int nTop = mapTo(window(), QPoint(0, 0)).y();
        visuallook::PaintDivider(painter, rect(), m_bMovesHorizontally, nTop, window()->height(), palette());
    }
    else
    {
        painter.fillRect(rect(), palette().color(QPalette::Button));
    }
    if (!m_bHasButton)
    {
        return;
    }
    const QRect rcButton = GetButtonRect();
    const int nPercent = m_nButtonState == BUTTON_PRESSED ? 150 : m_nButtonState == BUTTON_HOT ? 140 : 130;
    painter.fillRect(rcButton, palette().color(QPalette::Button).lighter(nPercent));
    // The arrow points to the far end, or back when the bar is there.
    const bool bBack = IsAtFarEnd();
    const int nLeg = std::max(2, std::min(rcButton.width(), rcButton.height()) - 3) / 2;
    const QPointF c = QRectF(rcButton).center();
    QPainterPath arrow;
    if (m_bMovesHorizontally)
    {
        const double d = bBack ? -nLeg / 2.0 : nLeg / 2.0;
        arrow.moveTo(c.x() + d, c.y());
        arrow.lineTo(c.x() - d, c.y() - nLeg);
        arrow.lineTo(c.x() - d, c.y() + nLeg);
    }
    else
    {
        const double d = bBack ? -nLeg / 2.0 : nLeg / 2.0;
        arrow.moveTo(c.x(), c.y() + d);
        arrow.lineTo(c.x() - nLeg, c.y() - d);
        arrow.lineTo(c.x() + nLeg, c.y() - d);
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::black);
}

void CXSplitterWnd::mousePressEvent(QMouseEvent* e)
{
    // A right-button press ends a drag like the release, where the mouse is.
    if (m_bDragging && e->button() == Qt::RightButton)
    {
        m_ptLast = e->globalPosition().toPoint();
        return EndDrag();
    }
    if (e->button() != Qt::LeftButton || !m_pOwner || GetUsableRect().isEmpty() || m_bDragging)
    {
        return QWidget::mousePressEvent(e);
    }
    m_bDragging = true;
    m_ptPress = m_ptLast = e->globalPosition().toPoint();
    m_ptOrigin = pos();
    m_bPressOnButton = GetButtonRect().contains(e->position().toPoint());
    if (m_bPressOnButton)
    {
        m_nButtonState = BUTTON_PRESSED;
        update();
    }
    setFocus();
}

void CXSplitterWnd::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_bDragging)
    {
        const bool bOver = GetButtonRect().contains(e->position().toPoint());
        setCursor(bOver ? Qt::ArrowCursor : m_bMovesHorizontally ? Qt::SplitHCursor : Qt::SplitVCursor);
        if (bOver && m_nButtonState == BUTTON_NORMAL)
        {
            m_nButtonState = BUTTON_HOT;
            repaint();
            SetTimer(50);
        }
        else if (!bOver && m_nButtonState == BUTTON_HOT)
        {
            m_nButtonState = BUTTON_NORMAL;
            update();
        }
        return;
    }
    m_ptLast = e->globalPosition().toPoint();
    if (m_nButtonState == BUTTON_PRESSED && GetButtonRect().contains(e->position().toPoint()))
    {
        return;
    }
    // Off the button the press becomes a drag; the bar follows along its axis, inside the usable area.
    m_nButtonState = BUTTON_NORMAL;
    const QRect rc = GetUsableRect();
    QPoint pt = m_ptOrigin + (m_ptLast - m_ptPress);
    if (m_bMovesHorizontally)
    {
        move(std::clamp(pt.x(), rc.left(), std::max(rc.left(), rc.right() - width() + 1)), y());
    }
    else
    {
        move(x(), std::clamp(pt.y(), rc.top(), std::max(rc.top(), rc.bottom() - height() + 1)));
    }
    update();
}

void CXSplitterWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_bDragging || e->button() != Qt::LeftButton)
    {
        return QWidget::mouseReleaseEvent(e);
    }
    m_ptLast = e->globalPosition().toPoint();
    EndDrag();
}

void CXSplitterWnd::keyPressEvent(QKeyEvent* e)
{
    // Escape ends the drag where the mouse was last.
    if (m_bDragging && e->key() == Qt::Key_Escape)
    {
        return EndDrag();
    }
    if (!m_bDragging)
    {
        QWidget::keyPressEvent(e);
    }
}

void CXSplitterWnd::leaveEvent(QEvent* e)
{
    if (!m_bDragging && m_nButtonState == BUTTON_HOT)
    {
        m_nButtonState = BUTTON_NORMAL;
        update();
    }
    QWidget::leaveEvent(e);
}

void CXSplitterWnd::EndDrag()
{
    m_bDragging = false;
    const QPoint ptBar = m_ptOrigin + (m_ptLast - m_ptPress);
    const bool bClick = m_bPressOnButton && m_nButtonState == BUTTON_PRESSED;
    // An owner that keeps the whole bar inside its client area puts it at the far end with its far edge
    // there, short of the full fraction: a click there goes back, as the button's arrow shows.
    const int nReleased = bClick && IsAtFarEnd()
                              ? int(kScale)
                              : int(std::lround(std::clamp(FractionAt(ptBar), 0.0, 1.0) * kScale));
    int nSent = nReleased;
    if (bClick)
    {
        nSent = nReleased != kScale ? kScale : m_nPosition;
    }
    // Where the bar was released is remembered; a click at the far end returns there later.
    const int nStored = nReleased;
    m_nButtonState = BUTTON_NORMAL;
    m_bPressOnButton = false;
    Q_EMIT SplitterMoved(nSent, this);
    m_nPosition = nStored;
    Profile::WriteInt(Section(m_nId), kEntry, m_nPosition);
    update();
}
