#include "stage/ui/BrivoView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "stage/StartPageText.h"
#include "stage/StringIds.h"
#include "stage/ui/StartPageView.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/docking/StringIds.h"

namespace
{
constexpr int kLayoutPanelId = 3021;
// What a docked tab keeps of its panel: its identity, where it floats when it leaves, and (for a panel
// of the frame) its own docking features, which rest while it is a tab.
constexpr const char* kPanelId = "panelId";
constexpr const char* kFloatingRect = "floatingRect";
constexpr const char* kDockFeatures = "viewDockFeatures";
constexpr int kCloseMovie = 57602;
constexpr int kCloseSymbolEditorButton = 33587;
constexpr int kCloseClipButton = 33589;
constexpr int kCloseSymbolEditor = 33583; // the command whose tooltip the button shows
constexpr int kCloseClip = 33049;
// The pictures of the close button (normal, hot, pressed) for the movie, the symbol editor and the clip.
constexpr std::array<int, 3> kMovieCloseImages = {750, 751, 752};
constexpr std::array<int, 3> kSymbolCloseImages = {742, 743, 748};
constexpr std::array<int, 3> kClipCloseImages = {744, 745, 749};
constexpr std::array<int, 3> kHiddenMovieCloseImages = {765, 765, 765};
// The change report button: its pictures and its command ("View Change Report...").
constexpr std::array<int, 3> kReportImages = {760, 761, 762};
constexpr int kViewChangeReport = 33670;
enum ECloseImage
{
    CLOSE_NORMAL,
    CLOSE_HOT,
    CLOSE_PRESSED
};
// A page read from a file is a few kilobytes; a larger file is not taken whole.
constexpr qint64 kMaxPageBytes = 4 << 20;

// The page beside the program's current folder, or empty.
QString ReadSplashFile()
{
    QFile file(QDir::current().filePath(QStringLiteral("splash.htm")));
    if (!file.open(QIODevice::ReadOnly))
    {
        return {};
    }
    return QString::fromLocal8Bit(file.read(kMaxPageBytes));
}

bool ReadTextSetting(const QString& strSection, const QString& strValue, QString& strText)
{
    if (!Profile::Contains(strSection, strValue))
    {
        return false;
    }
    strText = Profile::GetString(strSection, strValue);
    return true;
}
} // namespace

CBrivoView::CBrivoView(IStageHost* pHost, QWidget* pParent)
    : QWidget(pParent)
    , m_pHost(pHost)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("BrivoViewTab"));
    m_pTabs->setDocumentMode(true);
    pLayout->addWidget(m_pTabs);

    m_pLayoutPanel = new QWidget(m_pTabs);
    m_pLayoutPanel->setObjectName(QStringLiteral("LayoutPanel"));
    m_pLayoutPanel->setProperty(kPanelId, kLayoutPanelId);
    auto* pPanelLayout = new QVBoxLayout(m_pLayoutPanel);
    pPanelLayout->setContentsMargins(0, 0, 0, 0);
    m_pViewWnd = new CViewWnd(pHost, m_pLayoutPanel);
    pPanelLayout->addWidget(m_pViewWnd);
    m_pTabs->addTab(m_pLayoutPanel, LoadResString(IDS_LAYOUT_TAB));
    m_pTabs->setTabToolTip(0, LoadResString(IDS_LAYOUT_NOT_UNDOCKABLE));
    connect(m_pTabs->tabBar(), &QTabBar::tabBarDoubleClicked, this, &CBrivoView::OnTabDoubleClicked);
    m_pTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTabs->tabBar(), &QTabBar::customContextMenuRequested, this,
            [this](const QPoint& pt)
            { ShowTabMenu(m_pTabs->tabBar()->tabAt(pt), m_pTabs->tabBar()->mapToGlobal(pt)); });
    // The tab row's buttons at its end: the change report (while the movie has one), then close.
    auto* pCorner = new QWidget(m_pTabs);
    auto* pCornerLayout = new QHBoxLayout(pCorner);
    pCornerLayout->setContentsMargins(0, 0, 0, 0);
    pCornerLayout->setSpacing(0);
    m_pReportButton = new QToolButton(pCorner);
    m_pReportButton->setObjectName(QStringLiteral("ViewChangeReportButton"));
    m_pReportButton->setAutoRaise(true);
    m_pReportButton->setToolTip(LoadResString(IDS_CHANGE_REPORT_TIP));
    m_pReportButton->hide();
    pCornerLayout->addWidget(m_pReportButton);
    m_pCloseButton = new QToolButton(pCorner);
    m_pCloseButton->setObjectName(QStringLiteral("ViewCloseButton"));
    m_pCloseButton->setAutoRaise(true);
    pCornerLayout->addWidget(m_pCloseButton);
    m_pTabs->setCornerWidget(pCorner, Qt::TopRightCorner);
    SetupReportButton();
    connect(m_pCloseButton, &QToolButton::pressed, this, [this] { ShowCloseImage(CLOSE_PRESSED); });
    connect(m_pCloseButton, &QToolButton::released, this, [this] { ShowCloseImage(CLOSE_NORMAL); });
    connect(m_pCloseButton, &QToolButton::clicked, this,
            [this]
            {
                // The command runs once the click is over: closing the movie changes the view.
                const int nCommand = m_nCloseCommand;
                QTimer::singleShot(0, this,
                                   [this, nCommand]
                                   {
                                       if (m_pHost)
                                       {
                                           m_pHost->SendCommand(nCommand);
                                       }
                                   });
            });
    UpdateCloseButton();
}

void CBrivoView::UpdateCloseButton()
{
    CBrivoDoc* pDoc = m_pHost ? m_pHost->GetActiveBrivoDoc() : nullptr;
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    int nCommand = kCloseMovie;
    if (pMovie && pMovie->IsSymbolEditorWithContent())
    {
        nCommand = kCloseSymbolEditorButton;
    }
    else if (pMovie && pDoc->UpdateMenuCommand(kCloseClipButton).bEnabled)
    {
        // While a movie clip is open in the layout, whether its content or the clip itself is selected.
        nCommand = kCloseClipButton;
    }
    // A hidden movie's button has one picture for all its states.
    const bool bHidden = nCommand == kCloseMovie && pDoc && pDoc->IsHidden();
    if (nCommand == m_nCloseCommand && bHidden == m_bCloseHidden)
    {
        return;
    }
    m_nCloseCommand = nCommand;
    m_bCloseHidden = bHidden;
    const std::array<int, 3>& aIds = bHidden                                ? kHiddenMovieCloseImages
                                     : nCommand == kCloseMovie              ? kMovieCloseImages
                                     : nCommand == kCloseSymbolEditorButton ? kSymbolCloseImages
                                                                            : kClipCloseImages;
    for (size_t i = 0; i < aIds.size(); ++i)
    {
        m_aCloseImages[i] = CXFlat::LoadIconById(aIds[i]);
    }
    if (m_aCloseImages[CLOSE_NORMAL].isNull())
    {
        m_aCloseImages.fill(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    }
    ShowCloseImage(CLOSE_NORMAL);
    // The tooltip of a command is what follows the line break of its prompt.
    const auto tooltipOf = [](int nId) { return LoadResString(unsigned(nId)).section(QLatin1Char('\n'), 1); };
    m_pCloseButton->setToolTip(nCommand == kCloseMovie                ? LoadResString(IDS_CLOSE_THIS_MOVIE)
                               : nCommand == kCloseSymbolEditorButton ? tooltipOf(kCloseSymbolEditor)
                                                                      : tooltipOf(kCloseClip));
}

void CBrivoView::ShowCloseImage(int nState)
{
    ShowButtonImage(m_pCloseButton, m_aCloseImages, nState);
}

void CBrivoView::ShowButtonImage(QToolButton* pButton, const std::array<QIcon, 3>& aImages, int nState)
{
    // A tool button draws its icon's active form while hovered; the pressed picture is swapped in for
    // the press itself.
    QIcon icon;
    const auto addImage = [&](const QIcon& from, QIcon::Mode mode)
    {
        const QIcon& source = from.isNull() ? aImages[CLOSE_NORMAL] : from;
        for (const QSize& size : source.availableSizes())
        {
            icon.addPixmap(source.pixmap(size), mode);
        }
    };
    if (nState == CLOSE_PRESSED)
    {
        addImage(aImages[CLOSE_PRESSED], QIcon::Normal);
        addImage(aImages[CLOSE_PRESSED], QIcon::Active);
    }
    else
    {
        addImage(aImages[CLOSE_NORMAL], QIcon::Normal);
        addImage(aImages[CLOSE_HOT], QIcon::Active);
    }
    pButton->setIcon(icon);
}

std::vector<int> CBrivoView::GetButtonImageIds()
{
    std::vector<int> a;
    for (const std::array<int, 3>& aIds :
         {kMovieCloseImages, kSymbolCloseImages, kClipCloseImages, kHiddenMovieCloseImages, kReportImages})
    {
        a.insert(a.end(), aIds.begin(), aIds.end());
    }
    return a;
}

void CBrivoView::SetupReportButton()
{
    for (size_t i = 0; i < kReportImages.size(); ++i)
    {
        m_aReportImages[i] = CXFlat::LoadIconById(kReportImages[i]);
    }
    if (m_aReportImages[CLOSE_NORMAL].isNull())
    {
        m_aReportImages.fill(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    }
    ShowButtonImage(m_pReportButton, m_aReportImages, CLOSE_NORMAL);
    connect(m_pReportButton, &QToolButton::pressed, this,
            [this] { ShowButtonImage(m_pReportButton, m_aReportImages, CLOSE_PRESSED); });
    connect(m_pReportButton, &QToolButton::released, this,
            [this] { ShowButtonImage(m_pReportButton, m_aReportImages, CLOSE_NORMAL); });
    connect(m_pReportButton, &QToolButton::clicked, this,
            [this]
            {
                QTimer::singleShot(0, this,
                                   [this]
                                   {
                                       if (m_pHost)
                                       {
                                           m_pHost->SendCommand(kViewChangeReport);
                                       }
                                   });
            });
}

void CBrivoView::SetWizardMode(bool bWizard)
{
    m_bWizardMode = bWizard;
    UpdateTabRow();
}

bool CBrivoView::IsTabRowShown() const
{
    return !m_pTabs->tabBar()->isHidden();
}

void CBrivoView::UpdateTabRow()
{
    CBrivoDoc* pDoc = m_pHost ? m_pHost->GetActiveBrivoDoc() : nullptr;
    const bool bHide = m_bWizardMode && m_pTabs->count() == 1 && !(pDoc && pDoc->IsHidden());
    m_pTabs->tabBar()->setHidden(bHide);
    // Wizard mode hides the close button whatever the row shows: a panel docked beside the stage brings
    // the row back, not the button.
    m_pCloseButton->setHidden(m_bWizardMode);
    // The change report is offered outside wizard mode while the active movie has one.
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    m_pReportButton->setVisible(!m_bWizardMode && pMovie && !pMovie->GetChangeReport().isEmpty());
}

CBrivoView::~CBrivoView() = default;

int CBrivoView::IndexOfLayoutTab() const
{
    return m_pTabs->indexOf(m_pLayoutPanel);
}

void CBrivoView::DockPanelInView(QWidget* pPanel, const QString& strName, int nPanelId, bool bKeepActive)
{
    if (!pPanel || IsPanelDocked(pPanel))
    {
        return;
    }
    const int nActive = m_pTabs->currentIndex();
    if (pPanel->isWindow())
    {
        pPanel->setProperty(kFloatingRect, pPanel->geometry());
    }
    pPanel->setProperty(kPanelId, nPanelId);
    const int nIndex = m_pTabs->addTab(pPanel, strName);
    m_pTabs->setTabToolTip(nIndex, LoadResString(IDS_TIP_GROUP_TABS));
    m_pTabs->setCurrentIndex(nIndex);
    pPanel->show();
    // The docked panel stays active only when asked; otherwise the tab that was active is again.
    if (!bKeepActive && nActive >= 0)
    {
        m_pTabs->setCurrentIndex(nActive);
    }
    UpdateTabRow();
}

void CBrivoView::DockPanelInView(XDockingDialogBar* pPanel, bool bKeepActive)
{
    if (!pPanel || IsPanelDocked(pPanel))
    {
        return;
    }
    // Where the panel floats when it leaves the view again.
    if (!pPanel->isFloating())
    {
        pPanel->setProperty(kFloatingRect, pPanel->GetFloatingRect());
    }
    // Out of the frame or the floating group frame that holds it (a group frame minds its own end).
    if (QMainWindow* pHost = pPanel->GetHost())
    {
        pHost->removeDockWidget(pPanel);
    }
    // The tab names the panel: its caption and its own floating and closing rest meanwhile.
    pPanel->setProperty(kDockFeatures, int(pPanel->features()));
    pPanel->setFeatures(QDockWidget::NoDockWidgetFeatures);
    pPanel->setTitleBarWidget(new QWidget(pPanel));
    pPanel->installEventFilter(this);
    auto* pBase = dynamic_cast<XPanelBase*>(pPanel);
    DockPanelInView(pPanel, pPanel->GetDisplayName(), pBase ? pBase->GetTemplateId() : 0, bKeepActive);
}

void CBrivoView::UndockPanel(QWidget* pPanel, bool bHide)
{
    const int nIndex = m_pTabs->indexOf(pPanel);
    if (nIndex < 0 || pPanel == m_pLayoutPanel)
    {
        return;
    }
    m_pTabs->removeTab(nIndex);
    const QRect rc = pPanel->property(kFloatingRect).toRect();
    auto* pBar = qobject_cast<XDockingDialogBar*>(pPanel);
    auto* pFrame = qobject_cast<QMainWindow*>(window());
    if (pBar && pFrame)
    {
        // Back to the frame, floating at its floating rectangle (also when hidden: shown again later it
        // floats there).
        pBar->removeEventFilter(this);
        delete pBar->titleBarWidget();
        pBar->setTitleBarWidget(nullptr);
        pBar->setFeatures(QDockWidget::DockWidgetFeatures(pBar->property(kDockFeatures).toInt()));
        pFrame->addDockWidget(Qt::LeftDockWidgetArea, pBar);
        pBar->FloatAt(rc.isValid() ? rc : QRect(pFrame->geometry().center(), pBar->sizeHint()));
        pBar->m_bFloatedFromView = !bHide;
    }
    else
    {
        pPanel->setParent(nullptr, Qt::Tool);
        if (rc.isValid())
        {
            pPanel->setGeometry(rc);
        }
    }
    pPanel->setVisible(!bHide);
    UpdateTabRow();
}

void CBrivoView::UndockAllPanels(bool bHide)
{
    m_pTabs->setCurrentIndex(0);
    for (int i = m_pTabs->count() - 1; i >= 0; --i)
    {
        UndockPanel(m_pTabs->widget(i), bHide);
    }
}

bool CBrivoView::IsPanelDocked(const QWidget* pPanel) const
{
    return pPanel && m_pTabs->indexOf(const_cast<QWidget*>(pPanel)) >= 0;
}

std::vector<ViewDockedPanelInfo> CBrivoView::CollectDockedPanels() const
{
    std::vector<ViewDockedPanelInfo> a;
    for (int i = 0; i < m_pTabs->count(); ++i)
    {
        QWidget* p = m_pTabs->widget(i);
        ViewDockedPanelInfo info;
        QRect rc = p->property(kFloatingRect).toRect();
        info.m_nLeft = rc.left();
        info.m_nTop = rc.top();
        info.m_nRight = rc.right() + 1;
        info.m_nBottom = rc.bottom() + 1;
        info.m_nPanelId = p->property(kPanelId).toInt();
        info.m_bActive = i == m_pTabs->currentIndex();
        a.push_back(info);
    }
    return a;
}

void CBrivoView::SetDockedPanels(const std::vector<ViewDockedPanelInfo>& aPanels)
{
    m_aDockedPanels = aPanels;
    RestoreDockedPanels();
}

XDockingDialogBar* CBrivoView::FindFramePanel(int nPanelId) const
{
    if (nPanelId == 0)
    {
        return nullptr;
    }
    for (XDockingCommonBase* p = XDockingCommonBase::GetFirst(); p; p = p->GetNext())
    {
        auto* pPanel = dynamic_cast<XPanelBase*>(p);
        if (!pPanel || pPanel->GetTemplateId() != nPanelId)
        {
            continue;
        }
        // Only a panel of this view's frame (floating panels are windows of their own, owned by it).
        for (const QWidget* pUp = pPanel; pUp; pUp = pUp->parentWidget())
        {
            if (pUp == window())
            {
                return pPanel;
            }
        }
    }
    return nullptr;
}

void CBrivoView::RestoreDockedPanels()
{
    for (const ViewDockedPanelInfo& info : m_aDockedPanels)
    {
        XDockingDialogBar* pPanel = FindFramePanel(info.m_nPanelId);
        if (!pPanel || IsPanelDocked(pPanel))
        {
            continue;
        }
        DockPanelInView(pPanel, false);
        pPanel->setProperty(kFloatingRect, QRect(QPoint(info.m_nLeft, info.m_nTop),
                                                 QPoint(info.m_nRight - 1, info.m_nBottom - 1)));
    }
    OrderTabsAs(m_aDockedPanels);
    m_pTabs->setCurrentIndex(IndexOfLayoutTab());
    UpdateTabRow();
    m_aDockedPanels.clear();
}

void CBrivoView::OrderTabsAs(const std::vector<ViewDockedPanelInfo>& aPanels)
{
    // Each recorded panel there is takes the next place, in the records' order; the others follow.
    int nPlace = 0;
    for (const ViewDockedPanelInfo& info : aPanels)
    {
        for (int i = nPlace; i < m_pTabs->count(); ++i)
        {
            if (m_pTabs->widget(i)->property(kPanelId).toInt() == info.m_nPanelId)
            {
                m_pTabs->tabBar()->moveTab(i, nPlace++);
                break;
            }
        }
    }
}

void CBrivoView::PrepareTabMenu(int nTab, QMenu* pMenu) const
{
    pMenu->clear();
    if (nTab < 0 || nTab >= m_pTabs->count() || nTab == IndexOfLayoutTab())
    {
        return;
    }
    const QString strName = m_pTabs->tabText(nTab);
    for (const auto& [nId, nText] : {std::pair{ID_PANEL_FLOAT_PANEL, IDS_PANELMENU_FLOAT_PANEL},
                                     std::pair{ID_PANEL_HIDE_PANEL, IDS_PANELMENU_HIDE_PANEL}})
    {
        QAction* pAction = pMenu->addAction(LoadResString(nText).replace(QLatin1String("%name%"), strName));
        pAction->setData(nId);
    }
}

bool CBrivoView::OnTabCommand(int nTab, int nId)
{
    QWidget* pPanel = m_pTabs->widget(nTab);
    if (!pPanel || (nId != ID_PANEL_FLOAT_PANEL && nId != ID_PANEL_HIDE_PANEL))
    {
        return false;
    }
    UndockPanel(pPanel, nId == ID_PANEL_HIDE_PANEL);
    return true;
}

void CBrivoView::ShowTabMenu(int nTab, const QPoint& ptGlobal)
{
    QMenu menu(this);
    PrepareTabMenu(nTab, &menu);
    if (menu.isEmpty())
    {
        return;
    }
    if (QAction* pAction = menu.exec(ptGlobal))
    {
        OnTabCommand(nTab, pAction->data().toInt());
    }
}

bool CBrivoView::eventFilter(QObject* pObj, QEvent* e)
{
    // A docked panel's own menu is its tab's menu: the frame's docking has no say over it here.
    if (e->type() == QEvent::ContextMenu)
    {
        auto* pPanel = qobject_cast<QWidget*>(pObj);
        const int nTab = pPanel ? m_pTabs->indexOf(pPanel) : -1;
        if (nTab >= 0)
        {
            ShowTabMenu(nTab, static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(pObj, e);
}

void CBrivoView::OnTabDoubleClicked(int nIndex)
{
    if (nIndex == IndexOfLayoutTab())
    {
        // A notice the user may switch off; the Warnings page brings it back.
        DoNotDisplayAgainDlg(IDS_LAYOUT_NOT_UNDOCKABLE, LoadResString(IDS_LAYOUT_NOT_UNDOCKABLE), this,
                             DoNotDisplayAgainDlg::OK_ONLY)
            .DoModal();
        return;
    }
    UndockPanel(m_pTabs->widget(nIndex), false);
}

// ---- The start page ----

void CBrivoView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pStartPage)
    {
        m_pStartPage->setGeometry(rect());
    }
}

void CBrivoView::PostCheckStartPage()
{
    if (m_bStartPageCheckPosted)
    {
        return;
    }
    m_bStartPageCheckPosted = true;
    QTimer::singleShot(0, this, [this] { CheckStartPage(); });
}

void CBrivoView::BuildStartPage()
{
    QString strHtml = ReadSplashFile();
    if (strHtml.isEmpty())
    {
        strHtml = startpage::BuiltInPage();
    }
    m_pStartPage = new CStartPageView(
        [this](int nCommand)
        {
            // The link's command runs once the click is over, as a command posted to the main window.
            QTimer::singleShot(0, this,
                               [this, nCommand]
                               {
                                   if (m_pHost)
                                   {
                                       m_pHost->SendCommand(nCommand);
                                   }
                               });
        },
        this);
    m_pStartPage->setGeometry(rect());
    startpage::SPageEnvironment env;
    env.strCurrentDir = QDir::currentPath();
    env.strProgramName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    env.fnSetting = ReadTextSetting;
    m_strStartPageHtml = startpage::ExpandEnvironment(strHtml, env);
}

void CBrivoView::CheckStartPage()
{
    m_bStartPageCheckPosted = false;
    UpdateCloseButton();
    UpdateTabRow();
    CBrivoDoc* pDoc = m_pHost ? m_pHost->GetActiveBrivoDoc() : nullptr;
    const bool bShow = pDoc && pDoc->GetDocObj()->GetChildCount() == 0 && IsStartupScreenEnabled();
    if (bShow)
    {
        if (!m_pStartPage)
        {
            BuildStartPage();
        }
        QString strHtml = startpage::ExpandRecentFiles(
            m_strStartPageHtml, m_pHost->GetRecentFiles(false, 36), m_pHost->GetRecentFiles(false, 0),
            m_pHost->GetRecentFiles(true, 36), m_pHost->GetRecentFiles(true, 0));
        // The program's own page lists only the recent files there are.
        static const QRegularExpression kEmptyRecent(
            QStringLiteral("<p class=\"recent\"><a [^>]*></a></p>\n?"));
        strHtml.remove(kEmptyRecent);
        m_pStartPage->setHtml(strHtml);
        m_pStartPage->setGeometry(rect());
        m_pStartPage->show();
        m_pStartPage->raise();
        m_bStartPageShown = true;
        return;
    }
    if (m_bStartPageShown && m_pStartPage)
    {
        m_bStartPageShown = false;
        m_pStartPage->hide();
        m_pStartPage->clear();
    }
}
