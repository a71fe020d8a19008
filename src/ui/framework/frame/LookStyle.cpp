#include "ui/framework/frame/LookStyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include "ui/framework/frame/VisualLook.h"

namespace
{
constexpr char kTabLookProperty[] = "bzTabLook";

QStyle* BaseStyle(const QString& strName)
{
    const QString strBase =
        strName.isEmpty() && QApplication::style() ? QApplication::style()->name() : strName;
    return QStyleFactory::create(strBase.isEmpty() ? QStringLiteral("Fusion") : strBase);
}

bool IsSouth(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

void FillVertical(QPainter& painter, const QRect& rc, const QColor& clrTop, const QColor& clrBottom)
{
    QLinearGradient gradient(rc.topLeft(), rc.bottomLeft());
    gradient.setColorAt(0.0, clrTop);
    gradient.setColorAt(1.0, clrBottom);
    painter.fillRect(rc, gradient);
}

// The frame of a filled tab: light along the top and left, the dark shadow down the right.
void FrameTab(QPainter& painter, const QRect& rc, const QPalette& palette, bool bAtBottom)
{
    painter.setPen(palette.color(QPalette::Light));
    const int nEdge = bAtBottom ? rc.bottom() : rc.top();
    painter.drawLine(rc.left(), nEdge, rc.right(), nEdge);
    painter.drawLine(rc.left(), rc.top(), rc.left(), rc.bottom());
    painter.setPen(palette.color(QPalette::Shadow));
    painter.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
}
} // namespace

CLookStyle::CLookStyle(const QString& strBaseStyle)
    : QProxyStyle(BaseStyle(strBaseStyle))
{
    setObjectName(QStringLiteral("BrivoZanthLook"));
}

bool CLookStyle::HasTabLook(const QWidget* pWidget)
{
    return pWidget && pWidget->property(kTabLookProperty).toBool();
}

void CLookStyle::FillTabArea(QPainter& painter, const QRect& rc, const QPalette& palette, bool bTabsAtBottom)
{
    const QColor clrDark = visuallook::WithLightnessFloor(palette.color(QPalette::Shadow));
    const QColor clrFace = visuallook::ScaleColour(palette.color(QPalette::Button), 80);
    if (bTabsAtBottom)
    {
        FillVertical(painter, rc, clrFace, clrDark);
    }
    else
    {
        FillVertical(painter, rc, clrDark, clrFace);
    }
}

void CLookStyle::FillActiveTab(QPainter& painter, const QRect& rc, const QPalette& palette,
                               bool bTabsAtBottom)
{
    const QColor clrFace = palette.color(QPalette::Button);
    const QColor clrLight = visuallook::ScaleColour(clrFace, 120);
    if (bTabsAtBottom)
    {
        FillVertical(painter, rc, clrLight, clrFace);
    }
    else
    {
        FillVertical(painter, rc, clrFace, clrLight);
    }
}

void CLookStyle::PaintGripper(QPainter& painter, const QRect& rcGripper, const QColor& clrBase)
{
    QRect rc = rcGripper;
    rc.setHeight(rc.height() - rc.height() % 3);
    const QColor clrDark = visuallook::ScaleColour(clrBase, 70);
    const QColor clrLight = visuallook::ScaleColour(clrBase, 130);
    // Per row of a six-row cell: the columns of the dark dots and of the light dots.
    struct SRow
    {
        int aDark[2];
        int aLight[2];
    };
    static constexpr SRow kRows[6] = {
        {{0, 1}, {-1, -1}}, {{0, 1}, {2, -1}}, {{-1, -1}, {1, 2}},
        {{3, 4}, {-1, -1}}, {{3, 4}, {5, -1}}, {{-1, -1}, {4, 5}},
    };
    for (int y = 0; y < rc.height(); ++y)
    {
        const SRow& row = kRows[y % 6];
        for (int x = 0; x < rc.width(); ++x)
        {
            const int c = x % 6;
            if (c == row.aDark[0] || c == row.aDark[1])
            {
                painter.fillRect(rc.left() + x, rc.top() + y, 1, 1, clrDark);
            }
            else if (c == row.aLight[0] || c == row.aLight[1])
            {
                painter.fillRect(rc.left() + x, rc.top() + y, 1, 1, clrLight);
            }
        }
    }
}

void CLookStyle::polish(QWidget* pWidget)
{
    QProxyStyle::polish(pWidget);
    // The tab strips of docked panel groups belong to the main window.
    if (auto* pTabs = qobject_cast<QTabBar*>(pWidget);
        pTabs && qobject_cast<QMainWindow*>(pTabs->parentWidget()))
    {
        pTabs->setProperty(kTabLookProperty, true);
    }
}

void CLookStyle::unpolish(QWidget* pWidget)
{
    if (qobject_cast<QTabBar*>(pWidget))
    {
        pWidget->setProperty(kTabLookProperty, QVariant());
    }
    QProxyStyle::unpolish(pWidget);
}

void CLookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                               const QWidget* pWidget) const
{
    switch (element)
    {
    case PE_IndicatorToolBarHandle:
        // The gripper of a toolbar lying along the top or bottom.
        if (pOption->state & State_Horizontal)
        {
            PaintGripper(*pPainter, pOption->rect, pOption->palette.color(QPalette::Window));
            return;
        }
        break;
    case PE_IndicatorDockWidgetResizeHandle:
        if (pWidget && pWidget->window())
        {
            // The divider in the main window's coordinates, shaded by its height in the window.
            const QRect& rc = pOption->rect;
            const int nTop = pWidget->mapTo(pWidget->window(), rc.topLeft()).y();
            pPainter->save();
            visuallook::PaintDivider(*pPainter, rc, rc.height() > rc.width(), nTop,
                                     pWidget->window()->height(), pOption->palette);
            pPainter->restore();
            return;
        }
        break;
    case PE_FrameTabBarBase:
        if (const auto* pBase = qstyleoption_cast<const QStyleOptionTabBarBase*>(pOption);
            pBase && HasTabLook(pWidget))
        {
            // The tab bar draws its base first: the shaded strip under the whole bar.
            pPainter->save();
            FillTabArea(*pPainter, pWidget->rect(), pOption->palette, IsSouth(pBase->shape));
            pPainter->restore();
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
}

void CLookStyle::drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                             const QWidget* pWidget) const
{
    switch (element)
    {
    case CE_DockWidgetTitle:
    {
        const auto* pDock = qobject_cast<const QDockWidget*>(pWidget);
        const auto* pTitle = qstyleoption_cast<const QStyleOptionDockWidget*>(pOption);
        if (!pDock || !pTitle || pDock->isFloating() || pTitle->verticalTitleBar)
        {
            break; // a floating panel keeps the style's caption
        }
        // A docked caption is a tab on the shaded strip: from the caption's left edge (2 pixels further
        // left) to three quarters of its height short of its right edge, no wider than the text and
        // its margins, 2 pixels down from the top.
        const QRect rc = pTitle->rect;
        pPainter->save();
        FillTabArea(*pPainter, QRect(QPoint(0, 0), rc.bottomRight()), pTitle->palette, false);
        const int nMargin = proxy()->pixelMetric(PM_DockWidgetTitleMargin, pOption, pWidget);
        const int nText = pTitle->fontMetrics.horizontalAdvance(pTitle->title);
        const int nRight = std::min(rc.right() - rc.height() * 3 / 4, rc.left() + nText + 4 * nMargin + 4);
        const QRect rcTab(QPoint(rc.left() - 2, rc.top() + 2),
                          QPoint(std::max(nRight - 2, rc.left()), rc.bottom()));
        FillActiveTab(*pPainter, rcTab, pTitle->palette, false);
        FrameTab(*pPainter, rcTab, pTitle->palette, false);
        const QRect rcText = rcTab.adjusted(2 + nMargin, 0, -nMargin, 0);
        pPainter->setPen(pTitle->palette.color(QPalette::WindowText));
        pPainter->drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter,
                           pTitle->fontMetrics.elidedText(pTitle->title, Qt::ElideRight, rcText.width()));
        pPainter->restore();
        return;
    }
    case CE_TabBarTabShape:
        if (const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption);
            pTab && HasTabLook(pWidget))
        {
            const bool bSouth = IsSouth(pTab->shape);
            pPainter->save();
            // The strip runs behind every tab; only the current one is filled and framed.
            FillTabArea(*pPainter, pTab->rect, pTab->palette, bSouth);
            if (pTab->state & State_Selected)
            {
                FillActiveTab(*pPainter, pTab->rect, pTab->palette, bSouth);
                FrameTab(*pPainter, pTab->rect, pTab->palette, bSouth);
            }
            pPainter->restore();
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption);
            pTab && HasTabLook(pWidget))
        {
            // The label sits one pixel higher than the style puts it.
            QStyleOptionTab raised(*pTab);
            raised.rect.translate(0, -1);
            QProxyStyle::drawControl(element, &raised, pPainter, pWidget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
}
