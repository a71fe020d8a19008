#include "ui/framework/frame/XMainFrame.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include "document/CommandIds.h"
#include "foundation/Profile.h"
#include "ui/framework/docking/DockingDialogBar.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/docking/Slider.h"
#include "ui/framework/frame/Customize.h"
#include "ui/framework/frame/XStatusBar.h"

// ---- The frame list ----

namespace
{
// Whether a saved window geometry is that of a maximized window (read by a window that is never shown).
bool IsMaximizedGeometry(const QByteArray& geometry)
{
    QWidget probe;
    return !geometry.isEmpty() && probe.restoreGeometry(geometry) &&
           probe.windowState().testFlag(Qt::WindowMaximized);
}

QList<CXMTIFrameWnd*> s_aFrames;
QPointer<CXMTIFrameWnd> s_pActiveFrame;
} // namespace

CXMTIFrameWnd::CXMTIFrameWnd(QWidget* pParent)
    : QMainWindow(pParent)
{
    s_aFrames.append(this);
}

CXMTIFrameWnd::~CXMTIFrameWnd()
{
    s_aFrames.removeAll(this);
}

const QList<CXMTIFrameWnd*>& CXMTIFrameWnd::GetFrames()
{
    return s_aFrames;
}

CXMTIFrameWnd* CXMTIFrameWnd::GetActiveFrame()
{
    if (s_pActiveFrame)
    {
        return s_pActiveFrame;
    }
    return s_aFrames.isEmpty() ? nullptr : s_aFrames.first();
}

void CXMTIFrameWnd::CloseAllFrames()
{
    const QList<CXMTIFrameWnd*> aFrames = s_aFrames;
    for (CXMTIFrameWnd* p : aFrames)
    {
        p->close();
    }
}

bool CXMTIFrameWnd::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
    {
        s_pActiveFrame = this;
    }
    return QMainWindow::event(e);
}

// ---- The main frame ----

namespace
{
const QString kGeometry = QStringLiteral("Geometry");
const QString kState = QStringLiteral("State");
const QString kFloatingGroups = QStringLiteral("FloatingGroups");
const QString kPanelPlaces = QStringLiteral("PanelPlaces");
const QString kSettings = QStringLiteral("Settings");
const QString kLastScreenWidth = QStringLiteral("nLastKnownResnCx");
const QString kLastScreenHeight = QStringLiteral("nLastKnownResnCy");
} // namespace

CXMainFrame::CXMainFrame(QWidget* pParent)
    : CXMTIFrameWnd(pParent)
    , m_pStatusBar(new CXStatusBar(this))
{
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks |
                   QMainWindow::AnimatedDocks);
    setStatusBar(m_pStatusBar);
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
    {
        // The screen size known when the program last ended; a change of the screen is measured from it.
        m_szScreen = QSize(Profile::GetInt(kSettings, kLastScreenWidth, pScreen->size().width()),
                           Profile::GetInt(kSettings, kLastScreenHeight, pScreen->size().height()));
        connect(pScreen, &QScreen::geometryChanged, this,
                [this](const QRect& rcScreen) { OnDisplayChange(rcScreen.size()); });
    }
    for (Qt::DockWidgetArea area :
         {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea})
    {
        m_aSliders.append(new XSlider(this, area));
    }
    // The dividers move with every change of the docking layout; their buttons follow a moment later.
    auto* pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, &CXMainFrame::UpdateSliders);
    pTimer->start(100);
}

QAction* CXMainFrame::FindCommandAction(int nId)
{
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& aActions) -> QAction*
    {
        for (QAction* pAction : aActions)
        {
            if (QMenu* pMenu = pAction->menu())
            {
                if (QAction* p = find(pMenu->actions()))
                {
                    return p;
                }
            }
            else if (!pAction->isSeparator() && pAction->data().toInt() == nId)
            {
                return pAction;
            }
        }
        return nullptr;
    };
    if (QAction* p = find(menuBar()->actions()))
    {
        return p;
    }
    if (QToolBar* pUser = FindUserToolbarByCommand(this, nId))
    {
        return pUser->toggleViewAction();
    }
    for (QToolBar* pBar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    {
        if (QAction* p = find(pBar->actions()))
        {
            return p;
        }
    }
    return nullptr;
}

QMenu* CXMainFrame::createPopupMenu()
{
    // Export, Grouping, Insert, Control and Common Commands toolbars, by their show commands, then the
    // user's own toolbars (-1).
    static constexpr int kEntries[] = {ID_VIEW_TOOLBAR,   0, 9044, 9060, 9064, 9090, 9192, -1, 0,
                                       ID_TOOLS_CUSTOMIZE};
    auto* pMenu = new QMenu(this);
    bool bSeparator = false;
    for (int nId : kEntries)
    {
        if (nId == 0)
        {
            bSeparator = !pMenu->isEmpty();
            continue;
        }
        QList<QAction*> aActions;
        if (nId < 0)
        {
            for (QToolBar* pBar : GetUserToolbars(this))
            {
                aActions.append(pBar->toggleViewAction());
            }
        }
        else if (QAction* pAction = FindCommandAction(nId))
        {
            aActions.append(pAction);
        }
        if (aActions.isEmpty())
        {
            continue;
        }
        if (bSeparator)
        {
            pMenu->addSeparator();
        }
        bSeparator = false;
        pMenu->addActions(aActions);
    }
    return pMenu;
}

XToolbarCustomize* CXMainFrame::OnCustomize()
{
    // One sheet at a time; a sheet that was closed is made anew, so that it shows the toolbars as they
    // are now.
    if (m_pCustomize && m_pCustomize->isHidden())
    {
        delete m_pCustomize;
    }
    if (!m_pCustomize)
    {
        m_pCustomize = new XToolbarCustomize(this);
    }
    m_pCustomize->show();
    m_pCustomize->raise();
    return m_pCustomize;
}

void CXMainFrame::OnKeyboardMap()
{
    XKeyMapDlg dlg(this);
    dlg.exec();
}

XSlider* CXMainFrame::GetSlider(Qt::DockWidgetArea area) const
{
    for (XSlider* p : m_aSliders)
    {
        if (p->GetArea() == area)
        {
            return p;
        }
    }
    return nullptr;
}

void CXMainFrame::ResetSliders()
{
    for (XSlider* p : m_aSliders)
    {
        p->Reset();
    }
}

void CXMainFrame::UpdateSliders()
{
    if (isVisible())
    {
        for (XSlider* p : m_aSliders)
        {
            p->Reposition();
        }
    }
}

CXMainFrame::~CXMainFrame()
{
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
    {
        Profile::WriteInt(kSettings, kLastScreenWidth, pScreen->size().width());
        Profile::WriteInt(kSettings, kLastScreenHeight, pScreen->size().height());
    }
}

QList<XDockingDialogBar*> CXMainFrame::GetPanels() const
{
    QList<XDockingDialogBar*> aPanels;
    for (XDockingCommonBase* p = XDockingCommonBase::GetFirst(); p; p = p->GetNext())
    {
        if (auto* pPanel = dynamic_cast<XDockingDialogBar*>(p))
        {
            aPanels.prepend(pPanel); // oldest first
        }
    }
    return aPanels;
}

bool CXMainFrame::CreatePanel(XDockingDialogBar* pPanel, Qt::DockWidgetAreas alignment)
{
    return CreatePanelEx(pPanel, pPanel->windowTitle(), 0, alignment);
}

bool CXMainFrame::CreatePanelEx(XDockingDialogBar* pPanel, const QString& strTitle, int nTemplateId,
                                Qt::DockWidgetAreas alignment)
{
    if (!pPanel)
    {
        return false;
    }
    pPanel->setObjectName(pPanel->GetClassName());
    pPanel->setWindowTitle(strTitle);
    pPanel->setAllowedAreas(alignment);
    // The default floating size is the dialog's own, before any docking place sizes it.
    QSize sz = pPanel->GetDialog()->sizeHint().expandedTo(pPanel->GetMinimumSize());
    if (nTemplateId == IDD_LARGE_FLOATING_PANEL)
    {
        sz = QSize(sz.width() * 7 / 4, sz.height() * 7 / 4);
    }
    addDockWidget(Qt::LeftDockWidgetArea, pPanel);
    pPanel->ForgetRecentDockPosition(); // floated at once: no docking place known yet
    QRect rc(QPoint(0, 0), sz);
    rc.moveCenter(frameGeometry().center());
    pPanel->FloatAt(rc);
    WatchDockTabs();
    return true;
}

void CXMainFrame::DockPanelAt(XDockingDialogBar* pPanel, Qt::DockWidgetArea area)
{
    pPanel->setObjectName(pPanel->GetClassName());
    pPanel->setFloating(false);
    addDockWidget(area, pPanel);
    pPanel->SetRecentDockArea(area);
    pPanel->show();
    WatchDockTabs();
}

void CXMainFrame::ShowPanel(XDockingDialogBar* pPanel)
{
    if (!pPanel)
    {
        return;
    }
    if (!pPanel->GetHost())
    {
        CreatePanel(pPanel);
        if (!pPanel->GetHost())
        {
            return;
        }
    }
    bool bChanged = false;
    if (pPanel->m_bHiddenFromGroup)
    {
        // Back into the group it was hidden out of, next to the first member still shown.
        XDockingDialogBar* pTarget = nullptr;
        for (const QString& strName : pPanel->GetSiblingNames())
        {
            XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strName);
            if (p && p != pPanel && p->GetHost() && p->isVisible())
            {
                pTarget = p;
                break;
            }
        }
        if (pTarget)
        {
            DockAsTab(pTarget, pPanel);
            // The tab goes back to its place: the panels that followed it move behind it again, in
            // their order.
            QMainWindow* pHost = pPanel->GetHost();
            for (const QString& strName : pPanel->GetSiblingNames().mid(pPanel->GetSiblingsBefore()))
            {
                XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strName);
                if (pHost && p && p != pPanel && !p->isHidden() &&
                    pHost->tabifiedDockWidgets(pPanel).contains(p))
                {
                    pHost->tabifyDockWidget(pPanel, p);
                }
            }
        }
        else if (!pPanel->isFloating())
        {
            DockPanelAt(pPanel, pPanel->HasRecentDockPosition() ? pPanel->GetRecentDockArea()
                                                                : Qt::LeftDockWidgetArea);
        }
        pPanel->ForgetSiblings();
        pPanel->m_bHiddenFromGroup = false;
        bChanged = true;
    }
    if (pPanel->isHidden())
    {
        pPanel->show();
        pPanel->setEnabled(true);
        bChanged = true;
    }
    QWidget* pFloating =
        pPanel->isFloating() ? static_cast<QWidget*>(pPanel) : static_cast<QWidget*>(pPanel->GetMiniFrame());
    if (pFloating && bChanged)
    {
        if (pPanel->GetMiniFrame())
        {
            pPanel->GetMiniFrame()->show();
        }
        pFloating->raise();
        const QRect rc = pFloating->frameGeometry();
        if (rc.top() < 0 || rc.left() < 0)
        {
            pFloating->move(0, 0);
        }
    }
    if (pPanel->IsTabbed())
    {
        pPanel->raise();
    }
}

void CXMainFrame::HidePanel(XDockingDialogBar* pPanel)
{
    if (!pPanel || !pPanel->GetHost())
    {
        return;
    }
    const bool bTabbed = pPanel->IsTabbed();
    if (bTabbed)
    {
        pPanel->RememberSiblings();
    }
    pPanel->hide();
    if (bTabbed)
    {
        pPanel->m_bHiddenFromGroup = true;
    }
}

void CXMainFrame::ShowPanelByName(const QString& strClass)
{
    if (XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strClass))
    {
        ShowPanel(p);
    }
}

void CXMainFrame::HidePanelByName(const QString& strClass)
{
    if (XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strClass))
    {
        HidePanel(p);
    }
}

bool CXMainFrame::IsPanelVisible(const QString& strClass) const
{
    XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strClass);
    return p && p->GetHost() && !p->isHidden();
}

void CXMainFrame::HideAllPanels()
{
    for (XDockingDialogBar* p : GetPanels())
    {
        p->hide();
    }
}

void CXMainFrame::ResetLayout()
{
    HideAllPanels();
}

XDockingDialogBar* CXMainFrame::GetFocusedPanel() const
{
    QWidget* pFocus = QApplication::focusWidget();
    for (XDockingDialogBar* p : GetPanels())
    {
        if (p->GetHost() && pFocus && p->isAncestorOf(pFocus))
        {
            return p;
        }
    }
    return nullptr;
}

// ---- Groups ----

void CXMainFrame::DockAsTab(XDockingDialogBar* pTarget, XDockingDialogBar* pPanel)
{
    if (!pTarget || !pPanel || pTarget == pPanel)
    {
        return;
    }
    QMainWindow* pHost = pTarget->GetHost();
    if (!pHost)
    {
        return;
    }
    pPanel->setFloating(false);
    if (pPanel->GetHost() != pHost)
    {
        pHost->addDockWidget(pHost->dockWidgetArea(pTarget), pPanel);
        if (pHost == this)
        {
            pPanel->SetRecentDockArea(dockWidgetArea(pTarget));
        }
    }
    pHost->tabifyDockWidget(pTarget, pPanel);
    pPanel->show();
    pPanel->raise();
    WatchDockTabs();
    if (auto* pMini = qobject_cast<XMultiMiniFrame*>(pHost))
    {
        pMini->UpdateTitle();
    }
}

void CXMainFrame::FloatPanel(XDockingDialogBar* pPanel)
{
    if (!pPanel || pPanel->isFloating())
    {
        return;
    }
    const QRect rcNow(pPanel->mapToGlobal(QPoint(0, 0)), pPanel->size());
    const QRect rc = pPanel->GetFloatingRect().isEmpty() ? rcNow : pPanel->GetFloatingRect();
    XMultiMiniFrame* pMini = pPanel->GetMiniFrame();
    if (pMini)
    {
        // Leaves the group's frame for one of its own in the main frame.
        addDockWidget(pPanel->HasRecentDockPosition() ? pPanel->GetRecentDockArea() : Qt::LeftDockWidgetArea,
                      pPanel);
    }
    pPanel->FloatAt(rc);
    pPanel->show();
    if (pMini)
    {
        pMini->UpdateTitle();
    }
}

bool CXMainFrame::DockPanel(XDockingDialogBar* pPanel)
{
    if (!pPanel || !pPanel->HasRecentDockPosition())
    {
        return false;
    }
    if (XMultiMiniFrame* pMini = pPanel->GetMiniFrame())
    {
        addDockWidget(pPanel->GetRecentDockArea(), pPanel);
        pMini->UpdateTitle();
    }
    else if (pPanel->isFloating())
    {
        pPanel->setFloating(false);
    }
    pPanel->show();
    // Back in its group, the panel asked for is the tab in front.
    pPanel->raise();
    return true;
}

XMultiMiniFrame* CXMainFrame::FloatGroup(XDockingDialogBar* pPanel)
{
    if (!pPanel || !pPanel->GetHost() || pPanel->GetMiniFrame())
    {
        return pPanel ? pPanel->GetMiniFrame() : nullptr;
    }
    const QList<XDockingDialogBar*> aGroup = pPanel->GetGroup();
    XDockingDialogBar* pActive = nullptr;
    QRect rc;
    for (XDockingDialogBar* p : aGroup)
    {
        if (p->IsShownActive())
        {
            pActive = p;
        }
        if (p->GetHost() == this && !p->isFloating())
        {
            p->SetRecentDockArea(dockWidgetArea(p));
        }
        // Tabs behind the active one are parked outside the window; the active one gives the place.
        if (p->IsShownActive() && p->isVisible())
        {
            rc = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        }
    }
    auto* pMini = new XMultiMiniFrame(this);
    pMini->AddPanels(aGroup, pActive ? pActive : pPanel);
    if (rc.isEmpty())
    {
        rc = QRect(frameGeometry().center(), QSize(240, 320));
    }
    pMini->setGeometry(rc);
    pMini->show();
    WatchDockTabs();
    return pMini;
}

bool CXMainFrame::DockGroupBack(XMultiMiniFrame* pFrame)
{
    if (!pFrame)
    {
        return false;
    }
    const QList<XDockingDialogBar*> aPanels = pFrame->GetPanels();
    for (XDockingDialogBar* p : aPanels)
    {
        if (!p->HasRecentDockPosition())
        {
            QApplication::beep();
            return false;
        }
    }
    XDockingDialogBar* pActive = pFrame->GetActivePanel();
    pFrame->hide();
    XDockingDialogBar* pFirst = nullptr;
    for (XDockingDialogBar* p : aPanels)
    {
        const bool bVisible = !p->isHidden();
        addDockWidget(p->GetRecentDockArea(), p);
        if (pFirst)
        {
            tabifyDockWidget(pFirst, p);
        }
        else
        {
            pFirst = p;
        }
        p->setVisible(bVisible);
    }
    if (pActive)
    {
        pActive->raise();
    }
    WatchDockTabs();
    pFrame->deleteLater();
    return true;
}

QList<XMultiMiniFrame*> CXMainFrame::GetMiniFrames() const
{
    return findChildren<XMultiMiniFrame*>(Qt::FindDirectChildrenOnly);
}

void CXMainFrame::DissolveMiniFrames()
{
    for (XMultiMiniFrame* pMini : GetMiniFrames())
    {
        for (XDockingDialogBar* p : pMini->GetPanels())
        {
            addDockWidget(p->HasRecentDockPosition() ? p->GetRecentDockArea() : Qt::LeftDockWidgetArea, p);
        }
        delete pMini;
    }
}

void CXMainFrame::WatchDockTabs()
{
    // The dock tab bars come and go with the groups; they are looked for once the layout settled.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           QList<QMainWindow*> aHosts{this};
                           for (XMultiMiniFrame* p : GetMiniFrames())
                           {
                               aHosts.append(p);
                           }
                           for (QMainWindow* pHost : aHosts)
                           {
                               for (QTabBar* pBar : pHost->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
                               {
                                   pBar->removeEventFilter(this);
                                   pBar->installEventFilter(this);
                               }
                           }
                       });
}

bool CXMainFrame::eventFilter(QObject* pObj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick)
    {
        if (auto* pBar = qobject_cast<QTabBar*>(pObj))
        {
            const int nTab = pBar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (nTab >= 0)
            {
                if (auto* pPanel = qobject_cast<XDockingDialogBar*>(
                        reinterpret_cast<QObject*>(pBar->tabData(nTab).value<quintptr>())))
                {
                    FloatPanel(pPanel);
                    return true;
                }
            }
        }
    }
    return CXMTIFrameWnd::eventFilter(pObj, e);
}

bool CXMainFrame::event(QEvent* e)
{
    // Status prompts of controls go to the message pane, beside the document tabs.
    if (e->type() == QEvent::StatusTip)
    {
        m_pStatusBar->SetPaneText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return CXMTIFrameWnd::event(e);
}

// ---- The saved layout ----

void CXMainFrame::SaveDockingState(const QString& strSection)
{
    Profile::WriteBinary(strSection, kGeometry, saveGeometry());
    Profile::WriteBinary(strSection, kState, saveState());
    // Floating groups: "x,y,w,h|active|name,name,..." per frame, one frame per line, followed by
    // "|name,name,..." of its hidden panels when it has any (all of them for a closed frame).
    QStringList aGroups;
    for (XMultiMiniFrame* pMini : GetMiniFrames())
    {
        const QList<XDockingDialogBar*> aPanels = pMini->GetPanels();
        if (aPanels.isEmpty())
        {
            continue;
        }
        QStringList aNames, aHidden;
        for (XDockingDialogBar* p : aPanels)
        {
            aNames.append(p->GetClassName());
            if (p->isHidden() || pMini->isHidden())
            {
                aHidden.append(p->GetClassName());
            }
        }
        const QRect rc = pMini->geometry();
        XDockingDialogBar* pActive = pMini->GetActivePanel();
        QString strGroup =
            QStringLiteral("%1,%2,%3,%4|%5|%6")
                .arg(rc.x())
                .arg(rc.y())
                .arg(rc.width())
                .arg(rc.height())
                .arg(pActive ? pActive->GetClassName() : QString(), aNames.join(QLatin1Char(',')));
        if (!aHidden.isEmpty())
        {
            strGroup += QLatin1Char('|') + aHidden.join(QLatin1Char(','));
        }
        aGroups.append(strGroup);
    }
    Profile::WriteString(strSection, kFloatingGroups, aGroups.join(QLatin1Char('\n')));
    // Where each panel docks back to: "name=area" pairs.
    QStringList aPlaces;
    for (XDockingDialogBar* p : GetPanels())
    {
        if (p->HasRecentDockPosition())
        {
            aPlaces.append(p->GetClassName() + QLatin1Char('=') +
                           QString::number(int(p->GetRecentDockArea())));
        }
    }
    Profile::WriteString(strSection, kPanelPlaces, aPlaces.join(QLatin1Char(';')));
    for (XSlider* p : m_aSliders)
    {
        p->SaveState(strSection);
    }
    // The width the user gave the document tabs goes with the layout.
    m_pStatusBar->SaveState(strSection);
}

QList<XMultiMiniFrame*> CXMainFrame::RestoreMiniFrames(const QString& strGroups)
{
    QList<XMultiMiniFrame*> aMinis;
    QList<XDockingDialogBar*> aTaken;
    for (const QString& strGroup : strGroups.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    {
        const QStringList aParts = strGroup.split(QLatin1Char('|'));
        if (aParts.size() != 3 && aParts.size() != 4)
        {
            continue;
        }
        const QStringList aRect = aParts[0].split(QLatin1Char(','));
        if (aRect.size() != 4)
        {
            continue;
        }
        // Only panels of this frame, each in one group once; a name the program does not know is left out.
        QList<XDockingDialogBar*> aPanels;
        for (const QString& strName : aParts[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
        {
            XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strName);
            if (p && p->GetHost() == this && !aTaken.contains(p))
            {
                aPanels.append(p);
                aTaken.append(p);
            }
        }
        if (aPanels.isEmpty())
        {
            continue;
        }
        XDockingDialogBar* pActive = XDockingDialogBar::FindPanelByClass(aParts[1]);
        auto* pMini = new XMultiMiniFrame(this);
        pMini->AddPanels(aPanels, aPanels.contains(pActive) ? pActive : nullptr);
        if (aParts.size() == 4)
        {
            const QStringList aHidden = aParts[3].split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (XDockingDialogBar* p : aPanels)
            {
                if (aHidden.contains(p->GetClassName()))
                {
                    p->hide();
                }
            }
        }
        pMini->setGeometry(aRect[0].toInt(), aRect[1].toInt(), aRect[2].toInt(), aRect[3].toInt());
        aMinis.append(pMini);
    }
    return aMinis;
}

bool CXMainFrame::LoadDockingState(const QString& strSection)
{
    const QByteArray state = Profile::GetBinary(strSection, kState);
    if (state.isEmpty())
    {
        return false;
    }
    // Panels that float in groups were not in the frame's state when it was saved: they come back to
    // the frame first, so that the state finds every panel where it expects it.
    DissolveMiniFrames();
    // The saved groups take their panels out of the frame before it takes its arrangement, as they had
    // left it when it was saved. A frame not shown yet keeps the arrangement to apply once it has its
    // final size; a panel taken out of the frame after that would leave a dead entry in it.
    const QList<XMultiMiniFrame*> aMinis = RestoreMiniFrames(Profile::GetString(strSection, kFloatingGroups));
    // A shown window that is maximized and a layout saved maximized: the window stays as it is. Restoring
    // the geometry would give it the saved normal rectangle and leave its state as it was, so that it stayed
    // maximized on the screen with its contents laid out in the smaller rectangle.
    const QByteArray geometry = Profile::GetBinary(strSection, kGeometry);
    if (!(isVisible() && isMaximized() && IsMaximizedGeometry(geometry)))
    {
        restoreGeometry(geometry);
    }
    const bool bRestored = restoreState(state);
    const QStringList aPlaces =
        Profile::GetString(strSection, kPanelPlaces).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& strPlace : aPlaces)
    {
        const int nEq = strPlace.indexOf(QLatin1Char('='));
        if (XDockingDialogBar* p = XDockingDialogBar::FindPanelByClass(strPlace.left(nEq)))
        {
            p->SetRecentDockArea(Qt::DockWidgetArea(strPlace.mid(nEq + 1).toInt()));
        }
    }
    if (!bRestored)
    {
        // A damaged arrangement changes nothing: the frame keeps its panels where they were.
        DissolveMiniFrames();
    }
    else
    {
        for (XMultiMiniFrame* pMini : aMinis)
        {
            const QList<XDockingDialogBar*> aPanels = pMini->GetPanels();
            if (std::any_of(aPanels.begin(), aPanels.end(),
                            [](XDockingDialogBar* p) { return !p->isHidden(); }))
            {
                pMini->show();
            }
        }
    }
    for (XSlider* p : m_aSliders)
    {
        p->LoadState(strSection);
    }
    // A layout without a width for the document tabs leaves them as they are. The stored width waits for
    // the tabs of the first movie at the start; a shown window takes it at once.
    if (Profile::Contains(CXStatusBar::GetProfileSection(strSection), QStringLiteral("tw")))
    {
        m_pStatusBar->LoadState(strSection);
        if (isVisible())
        {
            m_pStatusBar->ApplyPendingWidth();
        }
    }
    if (!isVisible())
    {
        // Shown before their owner, they would be stacked as unrelated windows and end up beneath it.
        for (XDockingDialogBar* p : GetPanels())
        {
            if (p->isWindow() && p->isVisible())
            {
                p->hide();
                m_aFloatingToShow.append(p);
            }
        }
        for (XMultiMiniFrame* p : GetMiniFrames())
        {
            if (p->isVisible())
            {
                p->hide();
                m_aFloatingToShow.append(p);
            }
        }
    }
    WatchDockTabs();
    return bRestored;
}

void CXMainFrame::showEvent(QShowEvent* e)
{
    CXMTIFrameWnd::showEvent(e);
    if (m_aFloatingToShow.isEmpty())
    {
        return;
    }
    // Queued: the frame's own window is mapped only after this event.
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            if (!isVisible())
            {
                return; // hidden again at once: the next showing brings them
            }
            const QList<QPointer<QWidget>> aWindows = std::exchange(m_aFloatingToShow, {});
            for (const QPointer<QWidget>& p : aWindows)
            {
                if (p)
                {
                    p->show();
                }
            }
        },
        Qt::QueuedConnection);
}

// ---- Title ----

QString CXMainFrame::ComposeDocumentText(const QString& strPath, bool bModified)
{
    QString strText = strPath;
    if (strText.right(4).compare(QLatin1String(".bzm"), Qt::CaseInsensitive) == 0)
    {
        strText.chop(4);
    }
    if (bModified)
    {
        strText += QLatin1Char('*');
    }
    return strText;
}

QString CXMainFrame::ComposeFrameTitle(const QString& strTitle, const QString& strDocument, bool bPrefix,
                                       int nWindow)
{
    QString strDoc = strDocument;
    if (nWindow > 0)
    {
        strDoc += QLatin1Char(':') + QString::number(nWindow);
    }
    if (strDoc.isEmpty())
    {
        return strTitle;
    }
    return bPrefix ? strDoc + QLatin1String(" - ") + strTitle : strTitle + QLatin1String(" - ") + strDoc;
}

void CXMainFrame::UpdateFrameTitle(const QString& strPath, bool bModified)
{
    if (strPath.isEmpty())
    {
        m_strTitleText.clear();
        setWindowTitle(m_strFrameTitle);
        return;
    }
    m_strTitleText = ComposeDocumentText(strPath, bModified);
    setWindowTitle(ComposeFrameTitle(m_strFrameTitle, m_strTitleText));
}

// ---- Screen ----

QPoint CXMainFrame::KeepInsideScreen(const QRect& rcFrame, QSize szOld, QSize szNew)
{
    // Per axis, only when the screen lost room on it: a frame beyond the new edge ends on it, a frame
    // reaching over the old edge moves back by the room lost.
    auto axis = [](int nPos, int nLength, int nOld, int nNew)
    {
        const int nEnd = nPos + nLength;
        if (nNew >= nOld || nEnd <= nNew)
        {
            return nPos;
        }
        if (nPos >= nNew)
        {
            return nNew - nLength;
        }
        if (nEnd > nOld)
        {
            return nPos - (nOld - nNew);
        }
        return nPos;
    };
    QPoint pt(axis(rcFrame.x(), rcFrame.width(), szOld.width(), szNew.width()),
              axis(rcFrame.y(), rcFrame.height(), szOld.height(), szNew.height()));
    if (pt != rcFrame.topLeft())
    {
        pt = QPoint(std::max(pt.x(), 0), std::max(pt.y(), 0));
    }
    return pt;
}

void CXMainFrame::OnDisplayChange(QSize szNew)
{
    if (szNew != m_szScreen && (szNew.width() < m_szScreen.width() || szNew.height() < m_szScreen.height()))
    {
        QList<QWidget*> aFloating;
        for (XMultiMiniFrame* p : GetMiniFrames())
        {
            aFloating.append(p);
        }
        for (XDockingDialogBar* p : GetPanels())
        {
            if (p->isFloating())
            {
                aFloating.append(p);
            }
        }
        for (QWidget* p : aFloating)
        {
            const QPoint pt = KeepInsideScreen(p->frameGeometry(), m_szScreen, szNew);
            if (pt != p->frameGeometry().topLeft())
            {
                p->move(pt);
            }
        }
    }
    m_szScreen = szNew;
}
