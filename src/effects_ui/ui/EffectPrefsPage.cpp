#include "effects_ui/ui/EffectPrefsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/files/ContentTrees.h"
#include "app/files/FileLocation.h"
#include "effects_ui/StringIds.h"
#include "effects_ui/ui/EffectPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/FolderChoice.h"

CEffectPrefsPage::CEffectPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EFFECT_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pRows = new QGridLayout;
    m_pShowSettings = new QCheckBox(LoadResString(IDS_EFFECT_PREFS_SHOW_DIALOG), this);
    m_pAllowAuthoring = new QCheckBox(LoadResString(IDS_EFFECT_PREFS_ALLOW_AUTHORING), this);
    m_pAllowAuthoring->setToolTip(LoadResString(IDS_EFFECT_PREFS_ALLOW_AUTHORING_TIP));
    SetControlId(m_pShowSettings, IDC_SHOW_SETTINGS);
    SetControlId(m_pAllowAuthoring, IDC_ALLOW_AUTHORING);
    pRows->addWidget(new QLabel(LoadResString(IDS_EFFECT_PREFS_DIALOG_ROW), this), 0, 0);
    pRows->addWidget(m_pShowSettings, 0, 1);
    pRows->addWidget(new QLabel(LoadResString(IDS_EFFECT_PREFS_AUTHORING_ROW), this), 1, 0);
    pRows->addWidget(m_pAllowAuthoring, 1, 1);
    pRows->setColumnStretch(1, 1);
    pLayout->addLayout(pRows);

    auto* pGroup = new QGroupBox(LoadResString(IDS_EFFECT_PREFS_FOLDER), this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pChoice =
        new CFolderChoice({IDC_DEFAULT_FOLDER, IDC_SPECIFY_FOLDER, IDC_FOLDER, IDC_BROWSE},
                          LoadResString(IDS_EFFECT_PREFS_DEFAULT), LoadResString(IDS_EFFECT_PREFS_SPECIFY),
                          LoadResString(IDS_EFFECT_PREFS_BROWSE_TITLE), pGroup);
    m_pChoice->GetBrowseButton()->setToolTip(LoadResString(IDS_EFFECT_PREFS_BROWSE_TIP));
    pGroupLayout->addWidget(m_pChoice);
    pLayout->addWidget(pGroup);
    pLayout->addStretch(1);
}

bool CEffectPrefsPage::OnInitDialog()
{
    m_bAllowAuthoring = IsEffectAuthoringAllowed();
    m_bShowSettings = GetOption(OPT_SHOW_EFFECT_SETTINGS) != 0;
    EffectsLocation location;
    m_pChoice->SetMode(location.GetMode());
    m_pChoice->SetFolder(location.GetFolder());
    m_pChoice->GetDefaultButton()->setToolTip(location.GetDefaultFolder());
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CEffectPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_bShowSettings = m_pShowSettings->isChecked();
        m_bAllowAuthoring = m_pAllowAuthoring->isChecked();
        m_pChoice->Save();
        return true;
    }
    m_pShowSettings->setChecked(m_bShowSettings);
    m_pAllowAuthoring->setChecked(m_bAllowAuthoring);
    m_pChoice->Load();
    return true;
}

bool CEffectPrefsPage::OnApply()
{
    DoDataExchange(true);
    SetEffectAuthoringAllowed(m_bAllowAuthoring);
    SetOption(OPT_SHOW_EFFECT_SETTINGS, m_bShowSettings ? 1 : 0);
    EffectsLocation location;
    location.SetMode(m_pChoice->GetMode());
    location.SetSpecifiedFolder(m_pChoice->GetFolder());
    // The presets of the folder now in effect, in the Effect panel's load menu too.
    CEffectFileTree::Reload();
    for (QWidget* pTop : QApplication::topLevelWidgets())
    {
        for (CEffectSheetDlg* pPanel : pTop->findChildren<CEffectSheetDlg*>())
        {
            pPanel->RebuildLoadMenu();
        }
    }
    return CXPropertyPage::OnApply();
}
