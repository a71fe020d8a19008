#include "stage/ui/BrivoView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include "model/timeline/SpriteObj.h"
#include "stage/StartPageText.h"
#include "stage/StringIds.h"
#include "stage/ui/StartPageView.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"

namespace
{
constexpr int kLayoutPanelId = 3021;
constexpr int kCloseMovie = 57602;
constexpr int kCloseSymbolEditorButton = 33587;
constexpr int kCloseClipButton = 33589;
constexpr int kCloseSymbolEditor = 33583; // the command whose tooltip the button shows
constexpr int kCloseClip = 33049;
// The pictures of the close button (normal, hot, pressed) for the movie, the symbol editor and the clip.
constexpr std::array<int, 3> kMovieCloseImages = {750, 751, 752};
constexpr std::array<int, 3> kSymbolCloseImages = {742, 743, 748};
constexpr std::array<int, 3> kClipCloseImages = {744, 745, 749};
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
    m_pLayoutPanel->setProperty("panelId", kLayoutPanelId);
    auto* pPanelLayout = new QVBoxLayout(m_pLayoutPanel);
    pPanelLayout->setContentsMargins(0, 0, 0, 0);
    m_pViewWnd = new CViewWnd(pHost, m_pLayoutPanel);
    pPanelLayout->addWidget(m_pViewWnd);
    m_pTabs->addTab(m_pLayoutPanel, LoadResString(IDS_LAYOUT_TAB));
    m_pTabs->setTabToolTip(0, LoadResString(IDS_LAYOUT_NOT_UNDOCKABLE));
    connect(m_pTabs->tabBar(), &QTabBar::tabBarDoubleClicked, this, &CBrivoView::OnTabDoubleClicked);
    m_pCloseButton = new QToolButton(m_pTabs);
    m_pCloseButton->setObjectName(QStringLiteral("ViewCloseButton"));
    m_pCloseButton->setAutoRaise(true);
    m_pTabs->setCornerWidget(m_pCloseButton, Qt::TopRightCorner);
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
    else if (pMovie && DynamicDowncast<CSpriteObj>(pMovie->GetOpenTimelineContainer()))
    {
        nCommand = kCloseClipButton;
    }
    if (nCommand == m_nCloseCommand)
    {
        return;
    }
    m_nCloseCommand = nCommand;
    const std::array<int, 3>& aIds = nCommand == kCloseMovie                ? kMovieCloseImages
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
    // A tool button draws its icon's active form while hovered; the pressed picture is swapped in for
    // the press itself.
    QIcon icon;
    const auto addImage = [&](const QIcon& from, QIcon::Mode mode)
    {
        const QIcon& source = from.isNull() ? m_aCloseImages[CLOSE_NORMAL] : from;
        for (const QSize& size : source.availableSizes())
        {
            icon.addPixmap(source.pixmap(size), mode);
        }
    };
    if (nState == CLOSE_PRESSED)
    {
        addImage(m_aCloseImages[CLOSE_PRESSED], QIcon::Normal);
        addImage(m_aCloseImages[CLOSE_PRESSED], QIcon::Active);
    }
    else
    {
        addImage(m_aCloseImages[CLOSE_NORMAL], QIcon::Normal);
        addImage(m_aCloseImages[CLOSE_HOT], QIcon::Active);
    }
    m_pCloseButton->setIcon(icon);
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
    m_pCloseButton->setHidden(bHide);
}

CBrivoView::~CBrivoView() = default;

int CBrivoView::IndexOfLayoutTab() const
{
    return m_pTabs->indexOf(m_pLayoutPanel);
}

void CBrivoView::DockPanelInView(QWidget* pPanel, const QString& strName, int nPanelId, bool bKeepActive)
{
    if (!pPanel || m_pTabs->indexOf(pPanel) >= 0)
    {
        return;
    }
    int nActive = m_pTabs->currentIndex();
    if (pPanel->isWindow())
    {
        pPanel->setProperty("floatingRect", pPanel->geometry());
    }
    pPanel->setProperty("panelId", nPanelId);
    int nIndex = m_pTabs->addTab(pPanel, strName);
    m_pTabs->setCurrentIndex(bKeepActive ? nActive : nIndex);
    UpdateTabRow();
}

void CBrivoView::UndockPanel(QWidget* pPanel, bool bHide)
{
    int nIndex = m_pTabs->indexOf(pPanel);
    if (nIndex < 0 || pPanel == m_pLayoutPanel)
    {
        return;
    }
    m_pTabs->removeTab(nIndex);
    pPanel->setParent(nullptr, Qt::Tool);
    QRect rc = pPanel->property("floatingRect").toRect();
    if (rc.isValid())
    {
        pPanel->setGeometry(rc);
    }
    pPanel->setVisible(!bHide);
    UpdateTabRow();
}

std::vector<ViewDockedPanelInfo> CBrivoView::CollectDockedPanels() const
{
    std::vector<ViewDockedPanelInfo> a;
    for (int i = 0; i < m_pTabs->count(); ++i)
    {
        QWidget* p = m_pTabs->widget(i);
        ViewDockedPanelInfo info;
        QRect rc = p->property("floatingRect").toRect();
        info.m_nLeft = rc.left();
        info.m_nTop = rc.top();
        info.m_nRight = rc.right() + 1;
        info.m_nBottom = rc.bottom() + 1;
        info.m_nPanelId = p->property("panelId").toInt();
        info.m_bActive = i == m_pTabs->currentIndex();
        a.push_back(info);
    }
    return a;
}

void CBrivoView::OnTabDoubleClicked(int nIndex)
{
    if (nIndex == IndexOfLayoutTab())
    {
        BzMessageBox(IDS_LAYOUT_NOT_UNDOCKABLE, MB_OK | MB_ICONINFORMATION);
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
