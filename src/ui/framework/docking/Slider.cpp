#include "ui/framework/docking/Slider.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "foundation/Profile.h"
#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/frame/XMainFrame.h"

XSlider::XSlider(CXMainFrame* pFrame, Qt::DockWidgetArea area)
    : QWidget(pFrame)
    , m_pFrame(pFrame)
    , m_area(area)
{
    setObjectName(QStringLiteral("XSlider%1").arg(int(area)));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    hide();
}

XSlider::~XSlider() = default;

QList<XDockingDialogBar*> XSlider::GetBars() const
{
    QList<XDockingDialogBar*> aBars;
    for (XDockingDialogBar* p : m_pFrame->findChildren<XDockingDialogBar*>(Qt::FindDirectChildrenOnly))
    {
        if (!p->isHidden() && !p->isFloating() && m_pFrame->dockWidgetArea(p) == m_area)
        {
            aBars.append(p);
        }
    }
    return aBars;
}

namespace
{
// The bars' rectangle in the frame: tabs behind the shown one are parked outside it and do not count.
QRect BarsRect(const QList<XDockingDialogBar*>& aBars, const QRect& rcFrame)
{
    QRect rc;
    for (XDockingDialogBar* p : aBars)
    {
        if (rcFrame.intersects(p->geometry()))
        {
            rc = rc.united(p->geometry());
        }
    }
    return rc;
}
} // namespace

int XSlider::GetBarsExtent() const
{
    const QRect rc = BarsRect(GetBars(), m_pFrame->rect());
    return MovesHorizontally() ? rc.width() : rc.height();
}

int XSlider::GetLargestMinimum() const
{
    int nMinimum = 0;
    const QList<XDockingDialogBar*> aBars = IsCollapsed() ? QList<XDockingDialogBar*>() : GetBars();
    QList<XDockingDialogBar*> aAll = aBars;
    for (const QPointer<XDockingDialogBar>& p : m_aCollapsed)
    {
        if (p)
        {
            aAll.append(p);
        }
    }
    for (XDockingDialogBar* p : aAll)
    {
        const QSize sz = p->GetMinimumSizeWithCaption().expandedTo(p->minimumSizeHint());
        nMinimum = std::max(nMinimum, MovesHorizontally() ? sz.width() : sz.height());
    }
    return nMinimum;
}

int XSlider::Direction() const
{
    return m_area == Qt::LeftDockWidgetArea || m_area == Qt::TopDockWidgetArea ? 1 : -1;
}

Qt::ArrowType XSlider::GetArrow() const
{
    // Towards the bars while expanded: a left side's arrow points left until it collapsed.
    const bool bTowardsBars = !IsCollapsed();
    switch (m_area)
    {
    case Qt::LeftDockWidgetArea:
        return bTowardsBars ? Qt::LeftArrow : Qt::RightArrow;
    case Qt::RightDockWidgetArea:
        return bTowardsBars ? Qt::RightArrow : Qt::LeftArrow;
    case Qt::TopDockWidgetArea:
        return bTowardsBars ? Qt::UpArrow : Qt::DownArrow;
    default:
        return bTowardsBars ? Qt::DownArrow : Qt::UpArrow;
    }
}

void XSlider::ResizeBars(int nExtent)
{
    const QList<XDockingDialogBar*> aBars = GetBars();
    if (aBars.isEmpty())
    {
        return;
    }
    QList<QDockWidget*> aDocks(aBars.begin(), aBars.end());
    m_pFrame->resizeDocks(aDocks, QList<int>(aDocks.size(), std::max(nExtent, 1)),
                          MovesHorizontally() ? Qt::Horizontal : Qt::Vertical);
}

void XSlider::HideBars(const QList<XDockingDialogBar*>& aBars)
{
    m_aCollapsed.clear();
    m_aFront.clear();
    m_aFrontLengths.clear();
    for (XDockingDialogBar* p : aBars)
    {
        m_aCollapsed.append(p);
        if (p->IsShownActive())
        {
            m_aFront.append(p);
            const QRect rcGroup = p->GetGroupRect();
            m_aFrontLengths.append(MovesHorizontally() ? rcGroup.height() : rcGroup.width());
        }
    }
    for (XDockingDialogBar* p : aBars)
    {
        p->hide();
    }
}

void XSlider::ShowCollapsedBars()
{
    // Showing a group's panels one by one would leave whichever came last in front.
    const QList<QPointer<XDockingDialogBar>> aCollapsed = m_aCollapsed, aFront = m_aFront;
    const QList<int> aLengths = m_aFrontLengths;
    Reset();
    for (const QPointer<XDockingDialogBar>& p : aCollapsed)
    {
        if (p)
        {
            p->show();
        }
    }
    // Panels stacked along the divider share its length again as they did, not evenly.
    QList<QDockWidget*> aStacked;
    QList<int> aStackedLengths;
    for (qsizetype i = 0; i < aFront.size(); ++i)
    {
        if (aFront[i] && !aFront[i]->isHidden())
        {
            aFront[i]->raise();
            if (i < aLengths.size() && aLengths[i] > 0)
            {
                aStacked.append(aFront[i]);
                aStackedLengths.append(aLengths[i]);
            }
        }
    }
    if (aStacked.size() > 1)
    {
        m_pFrame->resizeDocks(aStacked, aStackedLengths, MovesHorizontally() ? Qt::Vertical : Qt::Horizontal);
    }
}

void XSlider::SetCollapsed(bool bCollapse)
{
    if (bCollapse != IsCollapsed() && (IsCollapsed() || !GetBars().isEmpty()))
    {
        Click();
    }
}

void XSlider::Click()
{
    if (!IsCollapsed())
    {
        const QList<XDockingDialogBar*> aBars = GetBars();
        const int nExtent = GetBarsExtent();
        if (aBars.isEmpty() || nExtent <= 0)
        {
            return;
        }
        HideBars(aBars);
        m_nCollapseOffset = Direction() * std::max(nExtent - 1, 1);
    }
    else
    {
        // The collapse moved the divider by one pixel less than the panels' extent, which the kit keeps
        // as a one-pixel sliver; here the collapsed panels take no room, so they open to the whole extent.
        const int nExtent = std::abs(m_nCollapseOffset) + 1;
        ShowCollapsedBars();
        ResizeBars(nExtent);
    }
    Reposition();
    update();
}

void XSlider::Drag(int d)
{
    const int nTowardsStage = d * Direction();
    if (IsCollapsed())
    {
        // A collapsed side opens by the drag, but at least as wide as its widest panel needs.
        const int nMinimum = GetLargestMinimum();
        ShowCollapsedBars();
        ResizeBars(std::max(nTowardsStage, nMinimum));
    }
    else
    {
        ResizeBars(GetBarsExtent() + nTowardsStage);
    }
    Reposition();
    update();
}

void XSlider::Reposition()
{
    // A collapsed panel shown again by its command opens the side again with it.
    if (IsCollapsed())
    {
        const auto it =
            std::find_if(m_aCollapsed.begin(), m_aCollapsed.end(),
                         [](const QPointer<XDockingDialogBar>& p) { return p && !p->isHidden(); });
        if (it != m_aCollapsed.end())
        {
            // The panel asked for is the one in front of its group.
            XDockingDialogBar* pShown = *it;
            ShowCollapsedBars();
            pShown->raise();
        }
    }
    const QWidget* pCentral = m_pFrame->centralWidget();
    const QList<XDockingDialogBar*> aBars = GetBars();
    if (!pCentral || (aBars.isEmpty() && !IsCollapsed()))
    {
        hide();
        return;
    }
    const QRect rcStage = pCentral->geometry();
    const QRect rcBars = BarsRect(aBars, m_pFrame->rect());
    QRect rc;
    if (IsCollapsed() || rcBars.isEmpty())
    {
        // At the stage's edge on the collapsed side.
        switch (m_area)
        {
        case Qt::LeftDockWidgetArea:
            rc = QRect(rcStage.left(), rcStage.center().y() - kButtonLength / 2, kThickness, kButtonLength);
            break;
        case Qt::RightDockWidgetArea:
            rc = QRect(rcStage.right() - kThickness + 1, rcStage.center().y() - kButtonLength / 2, kThickness,
                       kButtonLength);
            break;
        case Qt::TopDockWidgetArea:
            rc = QRect(rcStage.center().x() - kButtonLength / 2, rcStage.top(), kButtonLength, kThickness);
            break;
        default:
            rc = QRect(rcStage.center().x() - kButtonLength / 2, rcStage.bottom() - kThickness + 1,
                       kButtonLength, kThickness);
            break;
        }
    }
    else
    {
        // The middle of the divider between the bars and the stage.
        switch (m_area)
        {
        case Qt::LeftDockWidgetArea:
            rc = QRect((rcBars.right() + rcStage.left()) / 2 - kThickness / 2 + 1,
                       rcBars.center().y() - kButtonLength / 2, kThickness, kButtonLength);
            break;
        case Qt::RightDockWidgetArea:
            rc = QRect((rcStage.right() + rcBars.left()) / 2 - kThickness / 2 + 1,
                       rcBars.center().y() - kButtonLength / 2, kThickness, kButtonLength);
            break;
        case Qt::TopDockWidgetArea:
            rc = QRect(rcBars.center().x() - kButtonLength / 2,
                       (rcBars.bottom() + rcStage.top()) / 2 - kThickness / 2 + 1, kButtonLength, kThickness);
            break;
        default:
            rc = QRect(rcBars.center().x() - kButtonLength / 2,
                       (rcStage.bottom() + rcBars.top()) / 2 - kThickness / 2 + 1, kButtonLength, kThickness);
            break;
        }
    }
    if (geometry() != rc)
    {
        setGeometry(rc);
    }
    show();
    raise();
}

void XSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The button lightens as the pointer comes over it and when it is pressed; a dark scheme more.
    const QColor clrShadow = palette().color(QPalette::Shadow);
    const bool bDark = clrShadow.lightnessF() < 0.35 && palette().color(QPalette::Button).lightnessF() < 0.35;
    static const int kLight[2][3] = {{130, 140, 150}, {150, 170, 190}};
    painter.fillRect(rect(), palette().color(QPalette::Button).lighter(kLight[bDark ? 1 : 0][m_nButton]));
    // The arrow: a triangle centred in the button, its legs as long as the shorter side less 3.
    const int nLeg = std::max(std::min(width(), height()) - 3, 2);
    const QPoint c = rect().center();
    QPolygon tri;
    switch (GetArrow())
    {
    case Qt::LeftArrow:
        tri << QPoint(c.x() - nLeg / 2, c.y()) << QPoint(c.x() + nLeg / 2, c.y() - nLeg)
            << QPoint(c.x() + nLeg / 2, c.y() + nLeg);
        break;
    case Qt::RightArrow:
        tri << QPoint(c.x() + nLeg / 2, c.y()) << QPoint(c.x() - nLeg / 2, c.y() - nLeg)
            << QPoint(c.x() - nLeg / 2, c.y() + nLeg);
        break;
    case Qt::UpArrow:
        tri << QPoint(c.x(), c.y() - nLeg / 2) << QPoint(c.x() - nLeg, c.y() + nLeg / 2)
            << QPoint(c.x() + nLeg, c.y() + nLeg / 2);
        break;
    default:
        tri << QPoint(c.x(), c.y() + nLeg / 2) << QPoint(c.x() - nLeg, c.y() - nLeg / 2)
            << QPoint(c.x() + nLeg, c.y() - nLeg / 2);
        break;
    }
    painter.setPen(clrShadow);
    painter.setBrush(Qt::black);
    painter.drawPolygon(tri);
}

void XSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
    {
        return QWidget::mousePressEvent(e);
    }
    m_ptPress = e->globalPosition().toPoint();
    m_nButton = BUTTON_PRESSED;
    m_bDragging = false;
    update();
}

void XSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (m_nButton == BUTTON_PRESSED && !m_bDragging)
    {
        // Beyond a double-click's distance from the press the click becomes a drag of the divider.
        const QPoint d = e->globalPosition().toPoint() - m_ptPress;
        const int nTolerance = QApplication::startDragDistance();
        if (std::abs(d.x()) > nTolerance || std::abs(d.y()) > nTolerance)
        {
            m_bDragging = true;
        }
    }
}

void XSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || m_nButton != BUTTON_PRESSED)
    {
        return QWidget::mouseReleaseEvent(e);
    }
    const QPoint d = e->globalPosition().toPoint() - m_ptPress;
    m_nButton = rect().contains(e->position().toPoint()) ? BUTTON_HOT : BUTTON_NORMAL;
    if (m_bDragging)
    {
        Drag(MovesHorizontally() ? d.x() : d.y());
    }
    else if (rect().contains(e->position().toPoint()))
    {
        Click();
    }
    m_bDragging = false;
    update();
}

void XSlider::enterEvent(QEnterEvent*)
{
    if (m_nButton == BUTTON_NORMAL)
    {
        m_nButton = BUTTON_HOT;
    }
    update();
}

void XSlider::leaveEvent(QEvent*)
{
    if (!m_bDragging)
    {
        m_nButton = BUTTON_NORMAL;
    }
    update();
}

QString XSlider::GetEntryName() const
{
    return QStringLiteral("Slider%1").arg(int(m_area));
}

namespace
{
QString ClassNamesOf(const QList<QPointer<XDockingDialogBar>>& aBars)
{
    QStringList aNames;
    for (const QPointer<XDockingDialogBar>& p : aBars)
    {
        if (p)
        {
            aNames.append(p->GetClassName());
        }
    }
    return aNames.join(u',');
}
} // namespace

void XSlider::SaveState(const QString& strSection) const
{
    Profile::WriteString(strSection, GetEntryName(),
                         IsCollapsed()
                             ? QStringLiteral("%1|%2").arg(m_nCollapseOffset).arg(ClassNamesOf(m_aCollapsed))
                             : QString());
    // The hidden tabs do not say which of them was in front.
    Profile::WriteString(strSection, GetEntryName() + QStringLiteral("Front"),
                         IsCollapsed() ? ClassNamesOf(m_aFront) : QString());
}

void XSlider::LoadState(const QString& strSection)
{
    Reset();
    const QStringList aParts = Profile::GetString(strSection, GetEntryName()).split(u'|');
    if (aParts.size() == 2 && aParts[0].toInt() != 0)
    {
        QList<XDockingDialogBar*> aBars;
        for (const QString& strName : aParts[1].split(u',', Qt::SkipEmptyParts))
        {
            if (XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strName))
            {
                aBars.append(p);
            }
        }
        HideBars(aBars);
        if (!m_aCollapsed.isEmpty())
        {
            m_nCollapseOffset = aParts[0].toInt();
        }
        // Hidden with the layout, the panels are none of them in front now, and the layout's own sizes
        // stand.
        m_aFront.clear();
        m_aFrontLengths.clear();
        const QStringList aFront = Profile::GetString(strSection, GetEntryName() + QStringLiteral("Front"))
                                       .split(u',', Qt::SkipEmptyParts);
        for (const QPointer<XDockingDialogBar>& p : m_aCollapsed)
        {
            if (p && aFront.contains(p->GetClassName()))
            {
                m_aFront.append(p);
            }
        }
    }
    Reposition();
    update();
}

void XSlider::ExpandAll(CXMainFrame* pFrame)
{
    for (XSlider* p = GetFirst(); p; p = p->GetNext())
    {
        if (p->m_pFrame == pFrame && p->IsCollapsed())
        {
            p->Click();
        }
    }
}
