// The main frame's docked panels and toolbars: their show commands with check marks, Hide Panels, and
// the built-in default arrangement.
#include <utility>

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "app/ui/BrivoFrame.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/MainMenu.h"
#include "app/ui/PanelFactory.h"
#include "document/CommandIds.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/StringTable.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "panels/timeline/ui/TimelineViewCommands.h"
#include "stage/ui/BrivoView.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/docking/StringIds.h"

namespace
{
using SState = CBrivoFrame::SCommandState;

// The stand-in of a panel this program does not build yet: an empty page that docks, tabs, floats and
// is saved in the layout under the class name of the panel it stands in for.
class CPlaceholderPanel : public XPanelBase
{
public:
    CPlaceholderPanel(const QString& strClass, const QString& strTitle, QWidget* pParent)
        : XPanelBase(pParent)
        , m_strClass(strClass)
    {
        setWindowTitle(strTitle);
        GetDialog()->setObjectName(strClass + QStringLiteral("Page"));
        GetDialog()->setMinimumSize(120, 80);
    }
    QString GetClassName() const override { return m_strClass; }

private:
    QString m_strClass;
};

// The panels by show command, with the panel's class name (its object name).
struct SPanel
{
    int nCommand;
    const char* pszClass;
};
constexpr SPanel kPanels[] = {
    {ID_VIEW_TIMELINE_PANEL, "CTimelinePage"},
    {ID_VIEW_OUTLINE_PANEL, "COutlinePage"},
    {ID_VIEW_SCRIPT_PANEL, "CActionPage"},
    {ID_VIEW_WIZARD_PANEL, "CProjectWizardPage"},
    {ID_VIEW_AUTHOR_COMPONENT_PANEL, "CAuthorComponentPanel"},
    {ID_VIEW_AUTHOR_WIZARD_PANEL, "CAuthorWizardPanel"},
    {ID_VIEW_PROPERTIES_PANEL, "CObjectPage"},
    {ID_VIEW_PARAMETERS_PANEL, "CPropListPage"},
    {ID_VIEW_TRANSFORM_PANEL, "CTransformPage"},
    {ID_VIEW_RESHAPE_PANEL, "CReshapePage"},
    {ID_VIEW_TINT_PANEL, "CColorXformPage"},
    {ID_VIEW_ALIGN_PANEL, "CAlignPage"},
    {ID_VIEW_GUIDE_PANEL, "CGuidePage"},
    {ID_VIEW_CONTENT_PANEL, "CContentPage"},
    {ID_VIEW_COMPONENTS_PANEL, "CComponentsPage"},
    {ID_VIEW_EFFECT_PANEL, "CEffectSheetDlg"},
    {ID_VIEW_EFFECTS_BROWSER_PANEL, "CEffectsBrowserPage"},
    {ID_VIEW_EXPORT_PANEL, "CExportPage"},
    {ID_VIEW_DEBUG_PANEL, "CDebugPage"},
    {ID_VIEW_TOOLS_PANEL, "CLayoutPage"},
};

// The standard toolbar and then the twelve toolbars in order: resource id, show command (0: none),
// buttons (0: a separator).
struct SToolBar
{
    int nResource;
    int nCommand;
    std::initializer_list<int> aButtons;
};
constexpr int kStandardToolBar = 1;
const SToolBar kToolBars[] = {
    {kStandardToolBar,
     CXMainFrame::ID_VIEW_TOOLBAR,
     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 57635, 57634, 57637, 57632, 0, ID_EDIT_UNDO, ID_EDIT_REDO}},
    {9064, 9064, {33207, 33193, 33209, 33198, 33200, 0, 33182, 33184, 33180, 33535, 33537, 33539}},
    {9090, 9090, {33277, 33272, 33273, 33270, 0, 33274, 33275, 33390, 33276, 33268}},
    {9060, 9060, {33123, 33122, 33125, 33124, 0, 33130, 0, 33126, 33129, 0, 33128, 33127, 33121}},
    {9044,
     9044,
     {ID_EXPORT_SWF, ID_EXPORT_HTML, ID_EXPORT_EXE, 0, ID_EXPORT_AVI, ID_EXPORT_GIF, ID_EXPORT_PNG, 0,
      ID_TEST_IN_BROWSER, ID_TEST_IN_PLAYER, 33102}},
    {9192, 9192, {ID_FILE_NEW,
                  ID_FILE_OPEN,
                  ID_FILE_SAVE,
                  0,
                  57635,
                  57634,
                  57637,
                  57632,
                  0,
                  ID_EDIT_UNDO,
                  ID_EDIT_REDO,
                  0,
                  33207,
                  33193,
                  33209,
                  33198,
                  33200,
                  0,
                  33277,
                  33272,
                  0,
                  ID_EXPORT_HTML}},
    {9062, 9062, {33181, 33183, 33179, 33530, 33532, 33534}},
    {9164, 33658, {33115, 33116, 0,     33117, 33118, 33119, 33120, 0,     33131, 33135,
                   33133, 33137, 33138, 33139, 0,     33327, 33323, 33324, 33326, 33319}},
    {9165,
     33659,
     {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, 0, ID_VIEW_ZOOM_100, ID_VIEW_FIT_STAGE, ID_VIEW_FIT_OBJECTS, 0,
      33391}},
    {9168, 33663, {33231, 33221, 33241, 33218, 33245, 33222, 33220, 33219, 0, 33228, 33226, 33229, 33223,
                   33230, 33227, 33225, 33224, 0,     33235, 33236, 33232, 0, 33243, 33244, 33242}},
    {9169, 33660, {33258, 33257, 33256, 33253, 33254, 0, 33252, 33251, 33250, 33248, 33249, 0, 33255, 33211}},
    {9170, 33664, {33166, 33165, 33164, 0, 33383, 33384, 33386, 33385, 33167}},
    {9171,
     0,
     {33436, 33437, 33439, 33440, 33438, 33427, 33056, 33059, 0,     33199, 33201,        33275,
      33390, 33276, 0,     33200, 34525, 33021, 0,     57642, 33051, 0,     ID_FILE_SAVE, ID_FILE_SAVE_ALL,
      0,     33446}},
};
constexpr int kInsertToolBar = 9064, kControlToolBar = 9090;

// The room a docked panel's group takes in its docking area: the panel with the tab row under a group.
QSize GroupSize(const QMainWindow* pFrame, const XDockingDialogBar* pPanel)
{
    QSize sz = pPanel->size();
    for (const QTabBar* pBar : pFrame->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    {
        for (int i = 0; i < pBar->count() && !pBar->isHidden(); ++i)
        {
            if (pBar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(pPanel))
            {
                sz.rheight() += pBar->height();
                return sz;
            }
        }
    }
    return sz;
}

// The screen height up to which the compact arrangement is used.
constexpr int kCompactHeight = 740;
// How far below the tab row beside the stage a panel let go still docks there.
constexpr int kTabRowDropMargin = 5;
} // namespace

XDockingDialogBar* CBrivoFrame::GetPanel(int nCommand) const
{
    auto it = m_aPanels.find(nCommand);
    return it == m_aPanels.end() ? nullptr : it->second;
}

QToolBar* CBrivoFrame::GetToolBar(int nResource) const
{
    auto it = m_aToolBars.find(nResource);
    return it == m_aToolBars.end() ? nullptr : it->second;
}

void CBrivoFrame::CreatePanels()
{
    for (const SPanel& panel : kPanels)
    {
        // The panel's title is its Window-menu text; its tooltip names it in full.
        const QString strTitle = LoadResString(kMenuTextBase + unsigned(panel.nCommand)).remove(u'&');
        const QString strClass = QString::fromLatin1(panel.pszClass);
        auto* pPanel = qobject_cast<XDockingDialogBar*>(::CreatePanel(strClass, this));
        if (!pPanel)
        {
            pPanel = new CPlaceholderPanel(strClass, strTitle, this);
        }
        // The layout knows the panel by its class name.
        pPanel->setObjectName(strClass);
        pPanel->hide();
        m_aPanels[panel.nCommand] = pPanel;
        connect(pPanel, &QDockWidget::dockLocationChanged, this, &CBrivoFrame::MarkLayoutChanged);
        connect(pPanel, &QDockWidget::topLevelChanged, this, &CBrivoFrame::MarkLayoutChanged);
    }
}

void CBrivoFrame::CreateToolBars()
{
    for (const SToolBar& bar : kToolBars)
    {
        auto* pBar = new QToolBar(this);
        pBar->setObjectName(QStringLiteral("ToolBar%1").arg(bar.nResource));
        // The toolbar's title: its show command's text, or its own ("Hidden" for the one never shown).
        if (bar.nResource == kStandardToolBar)
        {
            pBar->setWindowTitle(LoadResString(IDS_TOOLBAR_STANDARD));
        }
        else
        {
            pBar->setWindowTitle(bar.nCommand
                                     ? LoadResString(kMenuTextBase + unsigned(bar.nCommand)).remove(u'&')
                                     : LoadResString(unsigned(bar.nResource)));
        }
        for (int nId : bar.aButtons)
        {
            if (nId == 0)
            {
                pBar->addSeparator();
            }
            else
            {
                pBar->addAction(GetCommand(nId));
            }
        }
        // Buttons show their pictures; a command without one shows its text.
        pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        pBar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, pBar);
        pBar->hide();
        m_aToolBars[bar.nResource] = pBar;
        if (bar.nCommand)
        {
            // The show command toggles the toolbar and is checked while it shows.
            BindCommand(
                bar.nCommand, [pBar] { pBar->setVisible(!pBar->isVisible()); },
                [pBar] {
                    return SState{true, pBar->isVisible(), true};
                });
        }
    }
}

void CBrivoFrame::BindPanelCommands()
{
    for (const SPanel& panel : kPanels)
    {
        const int nCommand = panel.nCommand;
        // In wizard mode the panel commands do nothing, and the Wizard command is off. The two authoring
        // panels are there only while the options allow component authoring.
        const bool bAuthoring =
            nCommand == ID_VIEW_AUTHOR_COMPONENT_PANEL || nCommand == ID_VIEW_AUTHOR_WIZARD_PANEL;
        BindCommand(
            nCommand,
            [this, nCommand, bAuthoring]
            {
                if (bAuthoring && !doccmd::GetAllowComponentAuthoringOption())
                {
                    return;
                }
                TogglePanel(nCommand);
                if (bAuthoring)
                {
                    RefreshAllPanels(m_pActiveDoc);
                }
            },
            [this, nCommand, bAuthoring]
            {
                const bool bEnabled = bAuthoring
                                          ? doccmd::GetAllowComponentAuthoringOption()
                                          : nCommand != ID_VIEW_WIZARD_PANEL || !wizardmode::IsOn(this);
                return SState{bEnabled, GetPanel(nCommand)->isVisible(), true};
            });
    }
    // The Script panel's second command (shown as the Action panel while scripting is simplified)
    // toggles it too; another shows it without toggling.
    BindCommand(
        ID_VIEW_ACTION_PANEL, [this] { TogglePanel(ID_VIEW_SCRIPT_PANEL); },
        [this] {
            return SState{true, GetPanel(ID_VIEW_SCRIPT_PANEL)->isVisible(), true};
        });
    BindCommand(
        ID_SHOW_SCRIPT_PANEL,
        [this]
        {
            if (!wizardmode::IsOn(this))
            {
                ShowPanel(ID_VIEW_SCRIPT_PANEL);
            }
        },
        [] { return SState{true}; });
    BindCommand(
        ID_WINDOW_HIDE_PANELS, [this] { HidePanels(); },
        [this] {
            return SState{true, AreAllPanelsHidden(), true};
        });
    BindCommand(
        ID_WINDOW_DEFAULT_LAYOUT, [this] { OnDefaultLayout(); }, [] { return SState{true}; });
    BindCommand(
        ID_TOOLS_CUSTOMIZE, [this] { OnCustomize(); }, [] { return SState{true}; });
    BindCommand(
        ID_TOOLS_KEYBOARD_MAP, [this] { OnKeyboardMap(); }, [] { return SState{true}; });
    BindTimelineViewCommands();
}

void CBrivoFrame::BindTimelineViewCommands()
{
    // Frame width, row height and the show switches act on the Timeline panel's control and are
    // enabled while it exists; the control keeps each setting in the profile itself.
    auto timeline = [this]
    {
        auto* pPage = dynamic_cast<CTimelinePage*>(GetPanel(ID_VIEW_TIMELINE_PANEL));
        return pPage ? pPage->GetTimelineCtrl() : nullptr;
    };
    for (const int nId : TimelineViewCommands())
    {
        BindCommand(
            nId,
            [timeline, nId]
            {
                if (CTimelineCtrl* pTimeline = timeline())
                {
                    RunTimelineViewCommand(*pTimeline, nId);
                }
            },
            [timeline, nId]
            {
                CTimelineCtrl* pTimeline = timeline();
                return SState{pTimeline != nullptr,
                              pTimeline && IsTimelineViewCommandChecked(*pTimeline, nId), true};
            });
    }
}

void CBrivoFrame::TogglePanel(int nCommand)
{
    if (wizardmode::IsOn(this))
    {
        return;
    }
    if (XDockingDialogBar* pPanel = GetPanel(nCommand))
    {
        if (pPanel->isVisible())
        {
            // A tabbed panel remembers its group, so that showing it puts it back there.
            HidePanel(pPanel);
        }
        else
        {
            ShowPanel(nCommand);
        }
        MarkLayoutChanged();
    }
}

void CBrivoFrame::CommitPanelEdits()
{
    // Copied, as a commit may rebuild panels' pages.
    const std::vector<CTextPropPage*> aPanels = CTextPropPage::GetAllPanels();
    for (CTextPropPage* pPanel : aPanels)
    {
        if (pPanel->GetFrame() == this)
        {
            pPanel->CommitPendingEdit();
        }
    }
}

void CBrivoFrame::ShowPanel(int nCommand)
{
    if (XDockingDialogBar* pPanel = GetPanel(nCommand))
    {
        // A panel shown by hand leaves the Hide Panels list: the next Hide Panels hides it anew.
        std::erase_if(m_aHiddenPanels,
                      [pPanel](const SHiddenPanel& hidden) { return hidden.pPanel == pPanel; });
        ShowPanel(pPanel);
        if (XMultiMiniFrame* pMini = pPanel->GetMiniFrame())
        {
            pMini->show();
        }
        pPanel->raise();
    }
}

void CBrivoFrame::ShowPanel(XDockingDialogBar* pPanel)
{
    if (m_pView && m_pView->IsPanelDocked(pPanel))
    {
        m_pView->GetTabWidget()->setCurrentWidget(pPanel);
        return;
    }
    // A panel hidden out of the tabs beside the stage goes back there, as one hidden out of a group does.
    if (m_pView && pPanel && pPanel->m_bHiddenFromGroup &&
        pPanel->GetSiblingNames() == QStringList{m_pView->GetLayoutPanel()->objectName()})
    {
        pPanel->ForgetSiblings();
        pPanel->m_bHiddenFromGroup = false;
        m_pView->DockPanelInView(pPanel, true);
        return;
    }
    CXMainFrame::ShowPanel(pPanel);
}

void CBrivoFrame::HidePanel(XDockingDialogBar* pPanel)
{
    if (m_pView && m_pView->IsPanelDocked(pPanel))
    {
        m_pView->UndockPanel(pPanel, true);
        pPanel->SetSiblingNames({m_pView->GetLayoutPanel()->objectName()});
        pPanel->m_bHiddenFromGroup = true;
        return;
    }
    CXMainFrame::HidePanel(pPanel);
}

bool CBrivoFrame::DropFloatingPanel(XDockingDialogBar* pPanel, const QPoint& ptGlobal)
{
    auto* pPage = dynamic_cast<CTextPropPage*>(pPanel);
    QTabBar* pTabBar = m_pView ? m_pView->GetTabWidget()->tabBar() : nullptr;
    if (!pPage || !pPage->CanDockInView() || !pTabBar || !pTabBar->isVisible() || wizardmode::IsOn(this))
    {
        return false;
    }
    // The whole row the tabs sit in, and a few pixels below it.
    QTabWidget* pTabs = m_pView->GetTabWidget();
    const QRect rcRow(pTabs->mapToGlobal(QPoint(0, pTabBar->y())),
                      QSize(pTabs->width(), pTabBar->height() + kTabRowDropMargin));
    if (!rcRow.contains(ptGlobal))
    {
        return false;
    }
    m_pView->DockPanelInView(pPanel, true);
    MarkLayoutChanged();
    return true;
}

bool CBrivoFrame::ReturnPanelToView(XDockingDialogBar* pPanel)
{
    if (!m_pView || !pPanel || wizardmode::IsOn(this))
    {
        return false;
    }
    m_pView->DockPanelInView(pPanel, true);
    MarkLayoutChanged();
    return true;
}

bool CBrivoFrame::AreAllPanelsHidden() const
{
    // True when panels were hidden by Hide Panels and none of the docked ones shows again.
    if (m_aHiddenPanels.empty())
    {
        return false;
    }
    for (const auto& [nCommand, pPanel] : m_aPanels)
    {
        if (IsShownInDockingArea(pPanel))
        {
            return false;
        }
    }
    return true;
}

bool CBrivoFrame::IsShownInDockingArea(XDockingDialogBar* pPanel) const
{
    // The docked panels shown; floating ones and the tabs beside the stage are not in the docking areas.
    return pPanel->isVisible() && !pPanel->IsFloatingWindow() && !(m_pView && m_pView->IsPanelDocked(pPanel));
}

void CBrivoFrame::HidePanels()
{
    if (AreAllPanelsHidden())
    {
        const std::vector<SHiddenPanel> aPanels = std::exchange(m_aHiddenPanels, {});
        for (const SHiddenPanel& hidden : aPanels)
        {
            hidden.pPanel->show();
        }
        // Shown again, the groups would put their last tab in front and the areas share their room anew:
        // the panels get back their tabs in front and their sizes.
        QList<QDockWidget*> aDocks;
        QList<int> aWidths;
        QList<int> aHeights;
        for (const SHiddenPanel& hidden : aPanels)
        {
            if (hidden.bInFront && !hidden.pPanel->IsFloatingWindow())
            {
                hidden.pPanel->raise();
                aDocks.append(hidden.pPanel);
                aWidths.append(hidden.size.width());
                aHeights.append(hidden.size.height());
            }
        }
        resizeDocks(aDocks, aWidths, Qt::Horizontal);
        resizeDocks(aDocks, aHeights, Qt::Vertical);
        return;
    }
    m_aHiddenPanels.clear();
    // Floating panels and groups stay; the docked ones make room for the stage.
    for (const auto& [nCommand, pPanel] : m_aPanels)
    {
        if (IsShownInDockingArea(pPanel))
        {
            m_aHiddenPanels.push_back({pPanel, pPanel->IsShownActive(), GroupSize(this, pPanel)});
        }
    }
    for (const SHiddenPanel& hidden : m_aHiddenPanels)
    {
        hidden.pPanel->hide();
    }
}

// Docked panels take their sizes from their contents' least sizes; the Timeline's would show only
// about five rows, where its design height shows seven. A frame not shown yet (a movie named on the
// command line that could not be read shows its message first) is sized when it shows.
void CBrivoFrame::SizeTimelineToDesign()
{
    if (!isVisible())
    {
        m_bSizeTimelineWhenShown = true;
        return;
    }
    XDockingDialogBar* pTimeline = GetPanel(ID_VIEW_TIMELINE_PANEL);
    if (!pTimeline->isVisible() || pTimeline->isFloating())
    {
        return;
    }
    const int nExtra = pTimeline->height() - pTimeline->GetDialog()->height();
    resizeDocks({pTimeline}, {CTimelinePage::kDesignHeight + nExtra}, Qt::Vertical);
}

void CBrivoFrame::ResetToDefaultLayout()
{
    ++m_nLayoutChanging;
    const auto done = qScopeGuard(
        [this]
        {
            --m_nLayoutChanging;
            ClearLayoutChanged();
        });
    m_aHiddenPanels.clear();
    m_strLayoutPath.clear();
    ResetSliders();
    if (m_pView)
    {
        m_pView->UndockAllPanels(true);
    }
    DissolveMiniFrames();
    for (const auto& [nCommand, pPanel] : m_aPanels)
    {
        pPanel->hide();
        pPanel->setFloating(false);
        pPanel->m_bHiddenFromGroup = false;
        pPanel->ForgetSiblings();
        removeDockWidget(pPanel);
    }
    // The work area's height picks the arrangement; a taller screen counts the frame's own height.
    int nHeight = kCompactHeight + 1;
    if (const QScreen* pScreen = screen() ? screen() : QGuiApplication::primaryScreen())
    {
        nHeight = pScreen->availableGeometry().height();
    }
    if (nHeight > kCompactHeight)
    {
        nHeight = height();
    }
    auto dock = [this](int nCommand, Qt::DockWidgetArea area) { DockPanelAt(GetPanel(nCommand), area); };
    auto below = [this](int nAbove, int nCommand)
    {
        splitDockWidget(GetPanel(nAbove), GetPanel(nCommand), Qt::Vertical);
        GetPanel(nCommand)->show();
    };
    auto tab = [this](int nMain, std::initializer_list<int> aTabs)
    {
        for (int nTab : aTabs)
        {
            tabifyDockWidget(GetPanel(nMain), GetPanel(nTab));
            GetPanel(nTab)->show();
        }
        GetPanel(nMain)->raise();
    };
    // The groups are placed first, then filled with their tabs: a split beside a tabbed panel would
    // join its tabs instead.
    dock(ID_VIEW_TIMELINE_PANEL, Qt::TopDockWidgetArea);
    if (nHeight <= kCompactHeight)
    {
        dock(ID_VIEW_PROPERTIES_PANEL, Qt::RightDockWidgetArea);
        below(ID_VIEW_PROPERTIES_PANEL, ID_VIEW_OUTLINE_PANEL);
        tab(ID_VIEW_PROPERTIES_PANEL, {ID_VIEW_TRANSFORM_PANEL, ID_VIEW_RESHAPE_PANEL});
    }
    else
    {
        dock(ID_VIEW_TRANSFORM_PANEL, Qt::RightDockWidgetArea);
        below(ID_VIEW_TRANSFORM_PANEL, ID_VIEW_OUTLINE_PANEL);
        below(ID_VIEW_TRANSFORM_PANEL, ID_VIEW_PROPERTIES_PANEL);
        tab(ID_VIEW_TRANSFORM_PANEL, {ID_VIEW_RESHAPE_PANEL});
        tab(ID_VIEW_PROPERTIES_PANEL, {ID_VIEW_PARAMETERS_PANEL});
    }
    tab(ID_VIEW_OUTLINE_PANEL, {ID_VIEW_CONTENT_PANEL, ID_VIEW_COMPONENTS_PANEL, ID_VIEW_EFFECT_PANEL});
    // The Wizard panel has its place on the left and stays hidden; the Script panel sits beside the
    // stage's side.
    DockPanelAt(GetPanel(ID_VIEW_WIZARD_PANEL), Qt::LeftDockWidgetArea);
    GetPanel(ID_VIEW_WIZARD_PANEL)->hide();
    // The Tools panel sits at the stage's left.
    dock(ID_VIEW_TOOLS_PANEL, Qt::LeftDockWidgetArea);
    // The frame sizes its docks once the shown panels have been laid out.
    QMetaObject::invokeMethod(
        this, [this] { SizeTimelineToDesign(); }, Qt::QueuedConnection);
    // The panels not placed here float when first shown, each at its own place.
    for (const auto& [nCommand, pPanel] : m_aPanels)
    {
        if (dockWidgetArea(pPanel) == Qt::NoDockWidgetArea)
        {
            CreatePanel(pPanel);
            pPanel->hide();
        }
    }
    // Each docked panel docks back here after it floated.
    for (const auto& [nCommand, pPanel] : m_aPanels)
    {
        if (dockWidgetArea(pPanel) != Qt::NoDockWidgetArea && !pPanel->isFloating())
        {
            pPanel->SetRecentDockArea(dockWidgetArea(pPanel));
        }
    }
    // The Script panel is a tab beside the stage's Layout tab (which stays in front); made like the
    // floating ones first, it floats at its own place when taken out.
    if (m_pView)
    {
        m_pView->DockPanelInView(GetPanel(ID_VIEW_SCRIPT_PANEL), false);
    }
    // Toolbars: the standard one, Control and Insert along the top; the others hidden (Common Commands
    // among them: it repeats buttons of all three).
    for (const auto& [nResource, pBar] : m_aToolBars)
    {
        pBar->hide();
    }
    // Some of their buttons show texts, so Control and Insert start a second row rather than hide behind
    // the standard toolbar's overflow.
    removeToolBarBreak(GetToolBar(kControlToolBar));
    for (int nResource : {kStandardToolBar, kControlToolBar, kInsertToolBar})
    {
        if (nResource == kControlToolBar)
        {
            addToolBarBreak(Qt::TopToolBarArea);
        }
        addToolBar(Qt::TopToolBarArea, GetToolBar(nResource));
        GetToolBar(nResource)->show();
    }
}
