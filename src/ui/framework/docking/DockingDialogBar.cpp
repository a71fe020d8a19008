#include "ui/framework/docking/DockingDialogBar.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTabBar>
#include <QToolTip>

#include "foundation/StringTable.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/docking/StringIds.h"
#include "ui/framework/frame/XMainFrame.h"

namespace
{
// A title wider than this is shortened by the title bar rather than widening the panel further.
constexpr int kMaxTitleWidth = 320;

// The title bar's own buttons, as the dock widget names them.
constexpr const char* kTitleButtonNames[] = {"qt_dockwidget_floatbutton", "qt_dockwidget_closebutton"};

// Calls back whenever a watched widget moves, changes size, shows or hides.
class CPlacementWatcher : public QObject
{
public:
    CPlacementWatcher(QObject* pParent, std::function<void()> fnChanged)
        : QObject(pParent)
        , m_fnChanged(std::move(fnChanged))
    {
    }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override
    {
        switch (e->type())
        {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            m_fnChanged();
            break;
        default:
            break;
        }
        return QObject::eventFilter(pObj, e);
    }

private:
    std::function<void()> m_fnChanged;
};

// The tab bar of a dock group and the tab index of one of its dock widgets.
QTabBar* FindDockTab(const QMainWindow* pHost, const QDockWidget* pDock, int& nIndex)
{
    if (!pHost)
    {
        return nullptr;
    }
    // Tab bars out of use are kept hidden for later groups.
    for (QTabBar* pBar : pHost->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    {
        if (!pBar->isHidden())
        {
            for (int i = 0; i < pBar->count(); ++i)
            {
                if (pBar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(pDock))
                {
                    nIndex = i;
                    return pBar;
                }
            }
        }
    }
    return nullptr;
}
} // namespace

// ---- XCaptionButton ----

XCaptionButton::XCaptionButton(QWidget* pParent)
    : QAbstractButton(pParent)
{
    setFocusPolicy(Qt::NoFocus);
    // A press that closes the open menu only closes it; it does not open the menu again.
    setAttribute(Qt::WA_NoMouseReplay);
}

QSize XCaptionButton::sizeHint() const
{
    // As large as the title bar's own buttons.
    if (const QWidget* pParent = parentWidget())
    {
        if (const auto* pButton = pParent->findChild<QAbstractButton*>(QLatin1String(kTitleButtonNames[0]),
                                                                       Qt::FindDirectChildrenOnly))
        {
            return pButton->sizeHint();
        }
    }
    const int nSize = 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return QSize(nSize, nSize);
}

void XCaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_AutoRaise;
    if (isEnabled() && underMouse() && !isDown())
    {
        opt.state |= QStyle::State_Raised;
    }
    if (isDown())
    {
        opt.state |= QStyle::State_Sunken;
    }
    // The title bar shows through an idle button, as through the float and close buttons.
    if (opt.state & (QStyle::State_Raised | QStyle::State_Sunken))
    {
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, opt);
    }
    QStyleOption arrow;
    arrow.initFrom(this);
    const int nInset = std::max(2, width() / 5);
    arrow.rect = rect().adjusted(nInset, nInset, -nInset, -nInset);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void XCaptionButton::enterEvent(QEnterEvent* e)
{
    update();
    QAbstractButton::enterEvent(e);
}

void XCaptionButton::leaveEvent(QEvent* e)
{
    update();
    QAbstractButton::leaveEvent(e);
}

// ---- XDockingDialogBar ----

XDockingDialogBar::XDockingDialogBar(QWidget* pParent)
    : QDockWidget(pParent)
    , m_pDialog(new QWidget)
    , m_pMenuButton(new XCaptionButton(this))
{
    setWidget(m_pDialog);
    m_pDialog->installEventFilter(this);
    m_pMenuButton->setObjectName(QStringLiteral("bz_panelmenubutton"));
    m_pMenuButton->setToolTip(LoadResString(IDS_PANEL_MENU));
    m_pMenuButton->hide();
    // The menu opens on the press, below the button, and the button shows released again once it closed.
    connect(m_pMenuButton, &QAbstractButton::pressed, this,
            [this]
            {
                QPointer<XCaptionButton> pButton = m_pMenuButton;
                OpenPanelMenu(pButton->geometry().bottomLeft() + QPoint(0, 1));
                if (pButton)
                {
                    pButton->setDown(false);
                }
            });
    // The title bar lays out its own buttons; the menu button follows them.
    m_pTitleWatcher = new CPlacementWatcher(this, [this] { PlaceMenuButton(); });
    for (const char* pszName : kTitleButtonNames)
    {
        if (auto* pButton = findChild<QAbstractButton*>(QLatin1String(pszName), Qt::FindDirectChildrenOnly))
        {
            pButton->installEventFilter(m_pTitleWatcher);
        }
    }
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    connect(this, &QDockWidget::dockLocationChanged, this,
            [this](Qt::DockWidgetArea area)
            {
                // The frame reports a new place once its layout settled, which may be after the panel
                // floated; only a panel still docked there has that place.
                if (area != Qt::NoDockWidgetArea && !isFloating() &&
                    qobject_cast<CXMainFrame*>(parentWidget()))
                {
                    m_nRecentArea = area;
                    m_bFloatedFromView = false;
                }
            });
    connect(this, &QDockWidget::topLevelChanged, this,
            [this](bool bFloating)
            {
                if (bFloating)
                {
                    m_rcFloating = geometry();
                }
            });
}

XDockingDialogBar::~XDockingDialogBar()
{
    // The title bar's buttons go after the panel's own part; they no longer move its menu button.
    delete m_pTitleWatcher;
}

XDockingDialogBar* XDockingDialogBar::FindPanelByClass(const QString& strClass)
{
    for (XDockingCommonBase* p = GetFirst(); p; p = p->GetNext())
    {
        if (auto* pPanel = dynamic_cast<XDockingDialogBar*>(p); pPanel && pPanel->GetClassName() == strClass)
        {
            return pPanel;
        }
    }
    return nullptr;
}

QMainWindow* XDockingDialogBar::GetHost() const
{
    return qobject_cast<QMainWindow*>(parentWidget());
}

XMultiMiniFrame* XDockingDialogBar::GetMiniFrame() const
{
    return qobject_cast<XMultiMiniFrame*>(parentWidget());
}

CXMainFrame* XDockingDialogBar::GetMainFrame() const
{
    if (auto* pMain = qobject_cast<CXMainFrame*>(parentWidget()))
    {
        return pMain;
    }
    if (XMultiMiniFrame* pMini = GetMiniFrame())
    {
        return qobject_cast<CXMainFrame*>(pMini->parentWidget());
    }
    return nullptr;
}

QList<XDockingDialogBar*> XDockingDialogBar::GetGroup() const
{
    QList<XDockingDialogBar*> aGroup;
    const QMainWindow* pHost = GetHost();
    int nIndex = -1;
    QTabBar* pBar = isFloating() || isHidden() ? nullptr : FindDockTab(pHost, this, nIndex);
    if (!pBar)
    {
        aGroup.append(const_cast<XDockingDialogBar*>(this));
        return aGroup;
    }
    for (int i = 0; i < pBar->count(); ++i)
    {
        if (auto* p = reinterpret_cast<QObject*>(pBar->tabData(i).value<quintptr>()))
        {
            if (auto* pPanel = qobject_cast<XDockingDialogBar*>(p))
            {
                aGroup.append(pPanel);
            }
        }
    }
    return aGroup;
}

bool XDockingDialogBar::IsTabbed() const
{
    return GetGroup().size() > 1;
}

bool XDockingDialogBar::IsShownActive() const
{
    if (isHidden())
    {
        return false;
    }
    int nIndex = -1;
    QTabBar* pBar = IsTabbed() ? FindDockTab(GetHost(), this, nIndex) : nullptr;
    return !pBar || pBar->currentIndex() == nIndex;
}

QRect XDockingDialogBar::GetGroupRect() const
{
    int nIndex = -1;
    const QTabBar* pBar = IsTabbed() ? FindDockTab(GetHost(), this, nIndex) : nullptr;
    return pBar ? geometry().united(pBar->geometry()) : geometry();
}

bool XDockingDialogBar::IsFloatingWindow() const
{
    return isFloating() || GetMiniFrame() != nullptr;
}

int XDockingDialogBar::GetPanelState() const
{
    int nState = isHidden() ? 0 : PANEL_VISIBLE;
    if (IsTabbed())
    {
        nState |= PANEL_TABBED;
        if (IsShownActive())
        {
            nState |= PANEL_ACTIVE_TAB;
        }
    }
    if (IsFloatingWindow())
    {
        nState |= PANEL_FLOATING;
    }
    return nState;
}

void XDockingDialogBar::RememberSiblings()
{
    m_aSiblings.clear();
    m_nSiblingsBefore = 0;
    for (XDockingDialogBar* p : GetGroup())
    {
        if (p == this)
        {
            m_nSiblingsBefore = int(m_aSiblings.size());
        }
        else
        {
            m_aSiblings.append(p->GetClassName());
        }
    }
}

int XDockingDialogBar::GetTitleButtonsWidth() const
{
    const int nMargin = style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this);
    const int nFrame = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this);
    int nWidth = 2 * nFrame + 4 * nMargin;
    for (const char* pszName : kTitleButtonNames)
    {
        if (const auto* pButton = findChild<QAbstractButton*>(QLatin1String(pszName)))
        {
            nWidth += pButton->sizeHint().width() + nMargin;
        }
    }
    return nWidth + m_pMenuButton->sizeHint().width() + nMargin;
}

void XDockingDialogBar::PlaceMenuButton()
{
    // Beside the leftmost of the title bar's buttons. Without them the panel shows no title bar of its own
    // (the window's title bar of a floating panel, or none at all in the tabs beside the stage).
    const QAbstractButton* pLeftmost = nullptr;
    for (const char* pszName : kTitleButtonNames)
    {
        const auto* pButton = findChild<QAbstractButton*>(QLatin1String(pszName), Qt::FindDirectChildrenOnly);
        if (pButton && !pButton->isHidden() && (!pLeftmost || pButton->x() < pLeftmost->x()))
        {
            pLeftmost = pButton;
        }
    }
    if (!pLeftmost || titleBarWidget())
    {
        m_pMenuButton->hide();
        return;
    }
    const QSize sz = pLeftmost->size();
    m_pMenuButton->setGeometry(QRect(QPoint(pLeftmost->x() - 1 - sz.width(), pLeftmost->y()), sz));
    m_pMenuButton->show();
    m_pMenuButton->raise();
}

void XDockingDialogBar::FitTitle()
{
    // The title bar lays out its buttons but not its text: a panel whose controls need little room,
    // such as the Tools panel beside the stage, cut its title to "Layout: Sce".
    const int nTitle = fontMetrics().horizontalAdvance(windowTitle());
    setMinimumWidth(std::min(nTitle, kMaxTitleWidth) + GetTitleButtonsWidth());
}

int XDockingDialogBar::GetCaptionHeight() const
{
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

QSize XDockingDialogBar::GetMinimumSizeWithCaption() const
{
    const QSize sz = GetMinimumSize();
    return (isFloating() || IsTabbed()) ? sz : QSize(sz.width(), sz.height() + GetCaptionHeight());
}

void XDockingDialogBar::FloatAt(QRect rc)
{
    const QSize szMin = GetMinimumSize();
    const int nEdge = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this);
    rc.setWidth(std::max(rc.width(), szMin.width() + 2 * nEdge + 4));
    rc.setHeight(std::max(rc.height(), szMin.height() + GetCaptionHeight() + 2 * nEdge + 4));
    setFloating(true);
    setGeometry(rc);
    m_rcFloating = rc; // after floating, which reports the kit's default place first
}

bool XDockingDialogBar::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_pDialog && e->type() == QEvent::Resize)
    {
        const QSize sz = m_pDialog->size();
        // A one-pixel widening alone is the docking layout settling; it causes no layout.
        const bool bSettling =
            sz.height() == m_szLastDialog.height() && sz.width() == m_szLastDialog.width() + 1;
        m_szLastDialog = sz;
        if (!bSettling)
        {
            OnSizeChanged(sz.width(), sz.height());
        }
    }
    return QDockWidget::eventFilter(pObj, e);
}

QString XDockingDialogBar::GetTitleBarTip() const
{
    // Only a panel floating in a window of its own moves by its title bar. A docked one floats by it, also
    // as a tab (the title bar is the panel's, not its group's) and inside a floating group's frame.
    return LoadResString(isFloating() ? IDS_TIP_PANEL_TITLEBAR_FLOATING : IDS_TIP_PANEL_TITLEBAR);
}

bool XDockingDialogBar::event(QEvent* e)
{
    if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::FontChange ||
        e->type() == QEvent::StyleChange)
    {
        FitTitle();
    }
    // Over the title bar (above the dialog) the hint says what a drag there does.
    if (e->type() == QEvent::ToolTip && m_pDialog)
    {
        auto* pHelp = static_cast<QHelpEvent*>(e);
        if (pHelp->pos().y() < m_pDialog->geometry().top())
        {
            QToolTip::showText(pHelp->globalPos(), GetTitleBarTip(), this);
            return true;
        }
    }
    // A double click on the title bar: the window's own, or the one drawn above the dialog.
    const bool bTitleDoubleClick =
        e->type() == QEvent::NonClientAreaMouseButtonDblClick ||
        (e->type() == QEvent::MouseButtonDblClick && m_pDialog &&
         static_cast<QMouseEvent*>(e)->position().y() < m_pDialog->geometry().top());
    if (bTitleDoubleClick && m_bFloatedFromView && isFloating())
    {
        CXMainFrame* pMain = GetMainFrame();
        if (pMain && pMain->ReturnPanelToView(this))
        {
            m_bFloatedFromView = false;
            return true;
        }
    }
    // A panel that has never been docked has no place to go back to: it stays floating, as its menu
    // offers no docking either.
    if (bTitleDoubleClick && isFloating() && !HasRecentDockPosition())
    {
        e->accept();
        return true;
    }
    // Docked back by the double click into its group, the panel is the tab in front.
    if (bTitleDoubleClick && isFloating())
    {
        const bool bHandled = QDockWidget::event(e);
        if (!isFloating())
        {
            raise();
        }
        return bHandled;
    }
    // The end of a drag by the title bar: the drag ends first; a panel still floating then may be taken in
    // by the frame where it was let go.
    if ((e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::NonClientAreaMouseButtonRelease) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && isFloating())
    {
        const QPoint ptGlobal = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        const bool bHandled = QDockWidget::event(e);
        CXMainFrame* pMain = GetMainFrame();
        if (isFloating() && pMain && pMain->DropFloatingPanel(this, ptGlobal))
        {
            return true;
        }
        return bHandled;
    }
    return QDockWidget::event(e);
}

void XDockingDialogBar::OpenPanelMenu(const QPoint& pt)
{
    // Through the context-menu event, so that a panel that adds its own items to the menu adds them here
    // too.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pt, mapToGlobal(pt));
    QCoreApplication::sendEvent(this, &event);
}

void XDockingDialogBar::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    PreparePanelMenu(&menu);
    if (menu.isEmpty())
    {
        return QDockWidget::contextMenuEvent(e);
    }
    e->accept();
    if (QAction* pAction = menu.exec(e->globalPos()))
    {
        OnPanelMenuCommand(pAction->data().toInt());
    }
}

void XDockingDialogBar::PreparePanelMenu(QMenu* pMenu)
{
    pMenu->clear();
    const QString strName = GetDisplayName();
    auto add = [&](int nId, unsigned nText)
    {
        QAction* pAction = pMenu->addAction(LoadResString(nText).replace(QLatin1String("%name%"), strName));
        pAction->setData(nId);
    };
    if (IsTabbed())
    {
        // A tabbed panel shows its group's menu.
        const bool bFloats = IsFloatingWindow();
        if (!bFloats)
        {
            add(ID_PANEL_FLOAT_GROUP, IDS_PANELMENU_FLOAT_GROUP);
        }
        else
        {
            add(ID_PANEL_DOCK_GROUP, IDS_PANELMENU_DOCK_GROUP);
        }
        add(ID_PANEL_HIDE_GROUP, IDS_PANELMENU_HIDE_GROUP);
        pMenu->addSeparator();
        add(ID_PANEL_FLOAT_PANEL, IDS_PANELMENU_FLOAT_PANEL);
        add(ID_PANEL_HIDE_PANEL, IDS_PANELMENU_HIDE_PANEL);
        return;
    }
    if (!IsFloatingWindow())
    {
        add(ID_PANEL_FLOAT_PANEL, IDS_PANELMENU_FLOAT_PANEL);
    }
    else if (HasRecentDockPosition())
    {
        add(ID_PANEL_DOCK_PANEL, IDS_PANELMENU_DOCK_PANEL);
    }
    add(ID_PANEL_HIDE_PANEL, IDS_PANELMENU_HIDE_PANEL);
}

bool XDockingDialogBar::OnPanelMenuCommand(int nId)
{
    CXMainFrame* pMain = GetMainFrame();
    if (!pMain)
    {
        return false;
    }
    switch (nId)
    {
    case ID_PANEL_DOCK_PANEL:
        pMain->DockPanel(this);
        return true;
    case ID_PANEL_FLOAT_PANEL:
        pMain->FloatPanel(this);
        return true;
    case ID_PANEL_HIDE_PANEL:
        if (IsTabbed())
        {
            pMain->HidePanel(this); // remembers the group, so that showing puts it back there
        }
        else
        {
            hide();
            ForgetSiblings();
        }
        return true;
    case ID_PANEL_FLOAT_GROUP:
        pMain->FloatGroup(this);
        return true;
    case ID_PANEL_DOCK_GROUP:
        if (XMultiMiniFrame* pMini = GetMiniFrame())
        {
            pMain->DockGroupBack(pMini);
        }
        return true;
    case ID_PANEL_HIDE_GROUP:
        for (XDockingDialogBar* p : GetGroup())
        {
            p->hide();
        }
        return true;
    case ID_PANEL_NONE:
        return true;
    default:
        return false;
    }
}
