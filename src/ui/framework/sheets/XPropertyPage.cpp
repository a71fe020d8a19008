#include "ui/framework/sheets/XPropertyPage.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/sheets/StringIds.h"

CXPropertyPage::CXPropertyPage(int nTemplateId, QWidget* pParent)
    : QWidget(pParent)
    , m_nTemplateId(nTemplateId)
    , m_pResizable(new CXResizable(this))
    , m_pToolTips(new CXAutoToolTips(this))
{
    setProperty("bzTemplateId", nTemplateId);
}

CXPropertyPage::~CXPropertyPage() = default;

void CXPropertyPage::SetTitle(const QString& strTitle)
{
    setWindowTitle(strTitle);
}

QString CXPropertyPage::GetTitle() const
{
    return windowTitle();
}

void CXPropertyPage::ShowDlgControl(int nId, bool bShow)
{
    ShowChild(FindControl(this, nId), bShow);
}

void CXPropertyPage::ShowChild(QWidget* pWnd, bool bShow)
{
    ShowChildControl(pWnd, bShow);
}

void CXPropertyPage::EnableDlgControl(int nId, bool bEnable)
{
    EnableChild(FindControl(this, nId), bEnable);
}

void CXPropertyPage::EnableChild(QWidget* pWnd, bool bEnable)
{
    if (pWnd)
    {
        pWnd->setEnabled(bEnable && IsEnabledState());
    }
}

void CXPropertyPage::SetEnabledState(bool bEnabled)
{
    ApplyWindowEnabledState(this, this, m_bEnabled, bEnabled,
                            [this](QWidget* p, bool b) { EnableChild(p, b); });
}

bool CXPropertyPage::OnInitDialog()
{
    if (m_bInitialized)
    {
        return true;
    }
    m_bInitialized = true;
    m_pResizable->OnInitDialog();
    // A page is often built before its sheet lays it out: its own layout, not that early size, says how
    // small it may get.
    if (layout())
    {
        setMinimumSize(layout()->minimumSize());
    }
    return true;
}

bool CXPropertyPage::DoDataExchange(bool bSave)
{
    Q_UNUSED(bSave);
    UpdateEnabledState();
    return true;
}

bool CXPropertyPage::Create(int nTemplateId, QWidget* pParent)
{
    m_nTemplateId = nTemplateId ? nTemplateId : GetDefaultTemplateId();
    setProperty("bzTemplateId", m_nTemplateId);
    setParent(pParent, Qt::Widget);
    OnInitDialog();
    show();
    return true;
}

void CXPropertyPage::showEvent(QShowEvent* e)
{
    // Filled once: a page the user comes back to keeps what was set on it.
    if (!m_bInitialized)
    {
        OnInitDialog();
    }
    QWidget::showEvent(e);
}

CXPropertyPagePlacebo::CXPropertyPagePlacebo(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_PROPERTY_PAGE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pText = new QLabel(LoadResString(IDS_NOTHING_TO_VIEW), this);
    pText->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pText);
}
