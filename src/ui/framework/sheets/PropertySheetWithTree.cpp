#include "ui/framework/sheets/PropertySheetWithTree.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/StringIds.h"
#include "ui/framework/sheets/XPropertyPage.h"

// ---- CXPropertySheetTabControl ----

CXPropertySheetTabControl::CXPropertySheetTabControl(QWidget* pParent)
    : QTabBar(pParent)
{
    SetControlId(this, 0x3020);
    setUsesScrollButtons(true);
}

void CXPropertySheetTabControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int nTab = tabAt(e->position().toPoint());
    if (nTab >= 0)
    {
        Q_EMIT TabDoubleClicked(e->modifiers(), nTab);
    }
    QTabBar::mouseDoubleClickEvent(e);
}

void CXPropertySheetTabControl::mousePressEvent(QMouseEvent* e)
{
    m_nDragTab = e->button() == Qt::LeftButton ? tabAt(e->position().toPoint()) : -1;
    m_ptPress = e->position().toPoint();
    QTabBar::mousePressEvent(e);
}

void CXPropertySheetTabControl::mouseMoveEvent(QMouseEvent* e)
{
    if (m_nDragTab >= 0 && (e->buttons() & Qt::LeftButton) &&
        IsBeyondDragStart(m_ptPress, e->position().toPoint()))
    {
        const int nTab = m_nDragTab;
        m_nDragTab = -1;
        bool bHandled = false;
        Q_EMIT TabBeginDrag(e->modifiers(), nTab, &bHandled);
        if (bHandled)
        {
            return;
        }
    }
    QTabBar::mouseMoveEvent(e);
}

void CXPropertySheetTabControl::mouseReleaseEvent(QMouseEvent* e)
{
    m_nDragTab = -1;
    QTabBar::mouseReleaseEvent(e);
}

CXSheetTabWidget::CXSheetTabWidget(QWidget* pParent)
    : QTabWidget(pParent)
    , m_pTabs(new CXPropertySheetTabControl(this))
{
    setTabBar(m_pTabs);
}

// ---- The page header of the tree look ----

namespace
{
// A title as the tree and the header show it: "&&" stands for "&", a single "&" marks the mnemonic.
QString StripMnemonic(const QString& strTitle)
{
    QString str;
    for (int i = 0; i < strTitle.size(); ++i)
    {
        if (strTitle[i] == QLatin1Char('&') && i + 1 < strTitle.size())
        {
            ++i;
        }
        str += strTitle[i];
    }
    return str;
}

class CPageHeader : public QWidget
{
public:
    CPageHeader(CPropertySheetWithTree* pSheet)
        : QWidget(pSheet)
        , m_pSheet(pSheet)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const CXPropertyPage* pPage = m_pSheet->GetActivePage();
        if (!pPage)
        {
            return;
        }
        QPainter p(this);
        const int nMargin = m_pSheet->GetHeaderMargin();
        // The band runs from the lighter of the two caption colours to the darker.
        QColor clrFrom = GetSysColor(COLOR_INACTIVECAPTION),
               clrTo = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
        if (clrFrom.lightness() < clrTo.lightness())
        {
            std::swap(clrFrom, clrTo);
        }
        const QRect rc =
            rect().adjusted(0, nMargin, 0, -style()->pixelMetric(QStyle::PM_TitleBarButtonSize) / 2);
        QLinearGradient gradient(rc.topLeft(), rc.topRight());
        gradient.setColorAt(0, clrFrom);
        gradient.setColorAt(1, clrTo);
        p.fillRect(rc, gradient);
        const bool bEnabled = pPage->isEnabled() && pPage->IsEnabledState() && isEnabled();
        p.setPen(GetSysColor(bEnabled ? COLOR_CAPTIONTEXT : COLOR_GRAYTEXT));
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.drawText(rc.adjusted(nMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   StripMnemonic(CPropertySheetWithTree::GetPageTitle(pPage)));
    }

private:
    CPropertySheetWithTree* m_pSheet;
};

QPushButton* MakeButton(QWidget* pParent, int nId, unsigned nText)
{
    auto* pButton = new QPushButton(LoadResString(nText), pParent);
    SetControlId(pButton, nId);
    pButton->setAutoDefault(false);
    return pButton;
}
} // namespace

// ---- CPropertySheetWithTree ----

CPropertySheetWithTree::CPropertySheetWithTree(unsigned nCaptionId, QWidget* pParent, int nSelectPage)
    : CPropertySheetWithTree(LoadResString(nCaptionId), pParent, nSelectPage)
{
}

CPropertySheetWithTree::CPropertySheetWithTree(const QString& strCaption, QWidget* pParent, int nSelectPage)
    : QDialog(pParent)
    , m_strCaption(strCaption)
{
    Build(nSelectPage);
}

CPropertySheetWithTree::~CPropertySheetWithTree() = default;

void CPropertySheetWithTree::Build(int nSelectPage)
{
    m_nSelectFirst = nSelectPage;
    setWindowTitle(m_strCaption);
    // No What's-This button unless the program's context help is on.
    setWindowFlag(Qt::WindowContextHelpButtonHint, CXAutoToolTips::IsContextHelpEnabled());
    m_pToolTips = new CXAutoToolTips(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setFixedWidth(kTreeWidth);
    m_pTree->hide();
    m_pHeader = new CPageHeader(this);
    m_pHeader->hide();
    m_pTabWidget = new CXSheetTabWidget(this);
    m_pSeparator = new QFrame(this);
    m_pSeparator->setFrameShape(QFrame::HLine);
    m_pSeparator->setFrameShadow(QFrame::Sunken);
    m_pSeparator->hide();

    m_pButtonRow = new QWidget(this);
    auto* pButtons = new QHBoxLayout(m_pButtonRow);
    pButtons->setContentsMargins(0, 0, 0, 0);
    pButtons->addStretch(1);
    QPushButton* pOK = MakeButton(m_pButtonRow, IDC_OK, IDS_SHEET_OK);
    QPushButton* pCancel = MakeButton(m_pButtonRow, IDC_CANCEL, IDS_SHEET_CANCEL);
    QPushButton* pApply = MakeButton(m_pButtonRow, IDC_APPLY, IDS_SHEET_APPLY);
    pOK->setDefault(true);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pApply);
    connect(pOK, &QPushButton::clicked, this, &CPropertySheetWithTree::accept);
    connect(pCancel, &QPushButton::clicked, this, &CPropertySheetWithTree::reject);
    connect(pApply, &QPushButton::clicked, this, [this] { ApplyChanges(); });

    auto* pPageColumn = new QVBoxLayout;
    pPageColumn->setContentsMargins(0, 0, 0, 0);
    pPageColumn->addWidget(m_pHeader);
    pPageColumn->addWidget(m_pTabWidget, 1);
    auto* pBody = new QHBoxLayout;
    pBody->addWidget(m_pTree);
    pBody->addLayout(pPageColumn, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pBody, 1);
    pLayout->addWidget(m_pSeparator);
    pLayout->addWidget(m_pButtonRow);

    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CPropertySheetWithTree::OnTabChanged);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* pItem) { OnTreeItemChanged(pItem); });
}

int CPropertySheetWithTree::GetHeaderHeight() const
{
    return GetHeaderMargin() + style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void CPropertySheetWithTree::SetTreeLook()
{
    m_bTreeLook = true;
    m_pTree->show();
    m_pTree->setRootIsDecorated(true);
    m_pHeader->setFixedHeight(GetHeaderHeight());
    m_pHeader->show();
    m_pSeparator->show();
    m_pTabWidget->tabBar()->hide();
    // The tree sits below the header margin, with the page's header beside it.
    m_pTree->setContentsMargins(0, 0, 0, 0);
    if (auto* pBody = qobject_cast<QBoxLayout*>(m_pTree->parentWidget()->layout()))
    {
        pBody->setContentsMargins(GetHeaderMargin(), GetHeaderMargin(), GetHeaderMargin(), GetHeaderMargin());
    }
    RebuildTree();
}

QString CPropertySheetWithTree::GetPageTitle(const CXPropertyPage* pPage)
{
    return pPage ? pPage->GetTitle() : QString();
}

CXPropertyPage* CPropertySheetWithTree::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_aPages.size() ? m_aPages[nIndex] : nullptr;
}

CXPropertyPage* CPropertySheetWithTree::GetActivePage() const
{
    return GetPage(m_nActive);
}

QPushButton* CPropertySheetWithTree::GetButton(int nId) const
{
    return qobject_cast<QPushButton*>(FindControl(m_pButtonRow, nId));
}

void CPropertySheetWithTree::AddPage(CXPropertyPage* pPage)
{
    if (!pPage || m_aPages.contains(pPage))
    {
        return;
    }
    m_aPages.append(pPage);
    {
        const CScopedFlag guard(m_bSwitching);
        m_pTabWidget->addTab(pPage, GetPageTitle(pPage));
    }
    if (m_bInitialized)
    {
        pPage->OnInitDialog();
    }
    if (m_nActive < 0)
    {
        m_nActive = 0;
        m_pTabWidget->setCurrentIndex(0);
        OnActivePageChanged();
    }
    RebuildTree();
}

void CPropertySheetWithTree::RemovePage(CXPropertyPage* pPage)
{
    const int nIndex = GetPageIndex(pPage);
    if (nIndex < 0)
    {
        return;
    }
    CXPropertyPage* pActive = GetActivePage();
    m_bSwitching = true;
    m_aPages.removeAt(nIndex);
    m_pTabWidget->removeTab(nIndex);
    pPage->hide();
    pPage->setParent(nullptr);
    m_bSwitching = false;
    if (pActive == pPage)
    {
        // The page that took its place (or the new last one) becomes active without asking the
        // removed page for its data.
        m_nActive = m_aPages.isEmpty() ? -1 : std::min(nIndex, int(m_aPages.size()) - 1);
        {
            const CScopedFlag guard(m_bSwitching);
            m_pTabWidget->setCurrentIndex(m_nActive);
        }
        if (CXPropertyPage* pNew = GetActivePage())
        {
            pNew->OnSetActive();
        }
        OnActivePageChanged();
    }
    else
    {
        m_nActive = GetPageIndex(pActive);
    }
    RebuildTree();
}

bool CPropertySheetWithTree::SetActivePage(CXPropertyPage* pPage)
{
    const int nIndex = GetPageIndex(pPage);
    if (nIndex < 0)
    {
        return false;
    }
    if (nIndex == m_nActive)
    {
        return true;
    }
    if (CXPropertyPage* pOld = GetActivePage(); pOld && pOld->IsInitialized() && !pOld->OnKillActive())
    {
        return false;
    }
    m_nActive = nIndex;
    {
        const CScopedFlag guard(m_bSwitching);
        m_pTabWidget->setCurrentIndex(nIndex);
    }
    pPage->OnSetActive();
    OnActivePageChanged();
    return true;
}

bool CPropertySheetWithTree::SetActivePage(int nIndex)
{
    return SetActivePage(GetPage(std::max(nIndex, 0)));
}

void CPropertySheetWithTree::OnTabChanged(int nIndex)
{
    if (m_bSwitching || nIndex == m_nActive)
    {
        return;
    }
    if (!SetActivePage(nIndex))
    {
        // The page refused to be left: its tab stays selected.
        const CScopedFlag guard(m_bSwitching);
        m_pTabWidget->setCurrentIndex(m_nActive);
    }
}

void CPropertySheetWithTree::OnTreeItemChanged(QTreeWidgetItem* pItem)
{
    if (m_bSwitching || !pItem)
    {
        return;
    }
    auto* pPage = pItem->data(0, Qt::UserRole).value<CXPropertyPage*>();
    if (!SetActivePage(pPage))
    {
        RebuildTree();
    }
}

void CPropertySheetWithTree::OnActivePageChanged()
{
    m_pHeader->update();
    if (m_pTree->isVisibleTo(this))
    {
        m_bSwitching = true;
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        {
            if (m_pTree->topLevelItem(i)->data(0, Qt::UserRole).value<CXPropertyPage*>() == GetActivePage())
            {
                m_pTree->setCurrentItem(m_pTree->topLevelItem(i));
            }
        }
        m_bSwitching = false;
    }
    Q_EMIT ActivePageChanged(m_nActive);
}

void CPropertySheetWithTree::RebuildTree()
{
    if (!m_bTreeLook)
    {
        return;
    }
    m_bSwitching = true;
    m_pTree->clear();
    for (CXPropertyPage* pPage : m_aPages)
    {
        auto* pItem = new QTreeWidgetItem(m_pTree, {StripMnemonic(GetPageTitle(pPage))});
        pItem->setData(0, Qt::UserRole, QVariant::fromValue(pPage));
        if (pPage == GetActivePage())
        {
            m_pTree->setCurrentItem(pItem);
        }
    }
    m_bSwitching = false;
}

bool CPropertySheetWithTree::OnInitDialog()
{
    if (m_bInitialized)
    {
        return true;
    }
    m_bInitialized = true;
    // Every page is built with its sheet.
    for (CXPropertyPage* pPage : m_aPages)
    {
        pPage->OnInitDialog();
    }
    if (m_nSelectFirst > 0 && m_nSelectFirst < GetPageCount())
    {
        SetActivePage(m_nSelectFirst);
    }
    return true;
}

bool CPropertySheetWithTree::ApplyChanges()
{
    if (CXPropertyPage* pActive = GetActivePage(); pActive && !pActive->OnKillActive())
    {
        return false;
    }
    for (CXPropertyPage* pPage : m_aPages)
    {
        if (pPage->IsInitialized() && !pPage->OnApply())
        {
            SetActivePage(pPage);
            return false;
        }
    }
    return true;
}

void CPropertySheetWithTree::accept()
{
    if (ApplyChanges())
    {
        QDialog::accept();
    }
}

void CPropertySheetWithTree::showEvent(QShowEvent* e)
{
    OnInitDialog();
    QDialog::showEvent(e);
}
