#include "stage/ui/BrivoView.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "stage/StringIds.h"
#include "stage/ui/ViewWnd.h"

namespace
{
constexpr int kLayoutPanelId = 3021;
} // namespace

CBrivoView::CBrivoView(IStageHost* pHost, QWidget* pParent)
    : QWidget(pParent)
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
