#include "app/ui/prefs/UpdatePrefsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/prefs/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

CUpdatePrefsPage::CUpdatePrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_UPDATE_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pAutomatic = new QCheckBox(LoadResString(IDS_UPDATE_PREFS_AUTOMATIC), this);
    SetControlId(m_pAutomatic, IDC_AUTOMATIC);
    pLayout->addWidget(m_pAutomatic);
    auto* pWhen = new QGroupBox(LoadResString(IDS_UPDATE_PREFS_WHEN), this);
    auto* pWhenLayout = new QVBoxLayout(pWhen);
    const std::pair<int, unsigned> aFrequencies[kFrequencies] = {{IDC_EVERY_RUN, IDS_UPDATE_PREFS_EVERY_RUN},
                                                                 {IDC_DAILY, IDS_UPDATE_PREFS_DAILY},
                                                                 {IDC_WEEKLY, IDS_UPDATE_PREFS_WEEKLY},
                                                                 {IDC_MONTHLY, IDS_UPDATE_PREFS_MONTHLY}};
    auto* pGroup = new QButtonGroup(this);
    for (int i = 0; i < kFrequencies; ++i)
    {
        m_aFrequencies[i] = new QRadioButton(LoadResString(aFrequencies[i].second), pWhen);
        SetControlId(m_aFrequencies[i], aFrequencies[i].first);
        pGroup->addButton(m_aFrequencies[i]);
        pWhenLayout->addWidget(m_aFrequencies[i]);
    }
    pLayout->addWidget(pWhen);
    m_pPreReleases = new QCheckBox(LoadResString(IDS_UPDATE_PREFS_PRE_RELEASES), this);
    SetControlId(m_pPreReleases, IDC_PRE_RELEASES);
    pLayout->addWidget(m_pPreReleases);
    m_pCheckNow = new QPushButton(LoadResString(IDS_UPDATE_PREFS_CHECK_NOW), this);
    SetControlId(m_pCheckNow, IDC_CHECK_NOW);
    auto* pButtonRow = new QHBoxLayout;
    pButtonRow->addWidget(m_pCheckNow);
    pButtonRow->addStretch(1);
    pLayout->addLayout(pButtonRow);
    pLayout->addStretch(1);

    // The frequencies can be chosen only while the check runs by itself.
    connect(m_pAutomatic, &QCheckBox::clicked, this,
            [this]
            {
                DoDataExchange(true);
                DoDataExchange(false);
            });
    // The main window's Help > Check for Update runs, while the sheet stays open.
    connect(m_pCheckNow, &QPushButton::clicked, this,
            []
            {
                CBrivoApp* pApp = CBrivoApp::Get();
                if (CBrivoFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr)
                {
                    pFrame->SendCommand(ID_CHECK_FOR_UPDATE);
                }
            });
}

bool CUpdatePrefsPage::OnInitDialog()
{
    m_bAutomatic = GetOption(OPT_UPDATES_AUTOMATED) != 0;
    m_bPreReleases = GetOption(OPT_UPDATES_PRE_RELEASES) != 0;
    // Never chosen yet: weekly.
    const int nFrequency = GetOption(OPT_UPDATES_FREQUENCY);
    m_nFrequency = nFrequency < 0 || nFrequency >= kFrequencies ? kWeekly : nFrequency;
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CUpdatePrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_bAutomatic = m_pAutomatic->isChecked();
        m_bPreReleases = m_pPreReleases->isChecked();
        for (int i = 0; i < kFrequencies; ++i)
        {
            if (m_aFrequencies[i]->isChecked())
            {
                m_nFrequency = i;
            }
        }
        return true;
    }
    m_pAutomatic->setChecked(m_bAutomatic);
    m_pPreReleases->setChecked(m_bPreReleases);
    m_aFrequencies[m_nFrequency]->setChecked(true);
    for (QRadioButton* p : m_aFrequencies)
    {
        EnableChild(p, m_bAutomatic);
    }
    return true;
}

bool CUpdatePrefsPage::OnApply()
{
    DoDataExchange(true);
    SetOption(OPT_UPDATES_AUTOMATED, m_bAutomatic ? 1 : 0);
    SetOption(OPT_UPDATES_FREQUENCY, m_nFrequency);
    SetOption(OPT_UPDATES_PRE_RELEASES, m_bPreReleases ? 1 : 0);
    return CXPropertyPage::OnApply();
}
