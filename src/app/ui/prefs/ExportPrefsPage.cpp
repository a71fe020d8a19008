#include "app/ui/prefs/ExportPrefsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/prefs/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
CComboboxButton* ChoiceButton(unsigned nItems, int nId, QWidget* pParent)
{
    auto* pButton = new CComboboxButton(false, pParent);
    SetControlId(pButton, nId);
    for (const QString& str : LoadResString(nItems).split(u'|'))
    {
        pButton->AddItem(str);
    }
    return pButton;
}
} // namespace

int CExportPrefsPage::ReadChoice(EOption nDo, EOption nAsk)
{
    if (GetOption(nAsk) != 0)
    {
        return CHOICE_PROMPT;
    }
    return GetOption(nDo) != 0 ? CHOICE_ALWAYS : CHOICE_NEVER;
}

void CExportPrefsPage::WriteChoice(int nChoice, EOption nDo, EOption nAsk)
{
    // Asking keeps what is done without asking as it was.
    if (nChoice == CHOICE_PROMPT)
    {
        SetOption(nAsk, 1);
        return;
    }
    SetOption(nAsk, 0);
    SetOption(nDo, nChoice == CHOICE_ALWAYS ? 1 : 0);
}

CExportPrefsPage::CExportPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_EXPORT_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    m_pOnSave = ChoiceButton(IDS_EXPORT_PREFS_ON_SAVE, IDC_ON_SAVE, this);
    m_pShowSettings = new QCheckBox(LoadResString(IDS_EXPORT_PREFS_SHOW_SETTINGS), this);
    SetControlId(m_pShowSettings, IDC_SHOW_SETTINGS);
    m_pOnExport = ChoiceButton(IDS_EXPORT_PREFS_ON_EXPORT, IDC_ON_EXPORT, this);
    pGrid->addWidget(new QLabel(LoadResString(IDS_EXPORT_PREFS_WHEN_SAVING), this), 0, 0);
    pGrid->addWidget(m_pOnSave, 0, 1);
    pGrid->addWidget(m_pShowSettings, 1, 0, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_EXPORT_PREFS_WHEN_EXPORTING), this), 2, 0);
    pGrid->addWidget(m_pOnExport, 2, 1);
    pGrid->setColumnStretch(2, 1);
    pLayout->addLayout(pGrid);
    pLayout->addStretch(1);
}

bool CExportPrefsPage::OnInitDialog()
{
    m_nOnSave = ReadChoice(OPT_EXPORT_ON_SAVE, OPT_ASK_ABOUT_EXPORT_ON_SAVE);
    m_bShowSettings = GetOption(OPT_SHOW_EXPORT_SETTINGS) != 0;
    m_nOnExport = ReadChoice(OPT_EDIT_HTML_ON_EXPORT, OPT_ASK_ABOUT_EDIT_HTML_ON_EXPORT);
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CExportPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_nOnSave = m_pOnSave->GetCurSel();
        m_bShowSettings = m_pShowSettings->isChecked();
        m_nOnExport = m_pOnExport->GetCurSel();
        return true;
    }
    m_pOnSave->SetCurSel(m_nOnSave);
    m_pShowSettings->setChecked(m_bShowSettings);
    m_pOnExport->SetCurSel(m_nOnExport);
    return true;
}

bool CExportPrefsPage::OnApply()
{
    DoDataExchange(true);
    WriteChoice(m_nOnSave, OPT_EXPORT_ON_SAVE, OPT_ASK_ABOUT_EXPORT_ON_SAVE);
    SetOption(OPT_SHOW_EXPORT_SETTINGS, m_bShowSettings ? 1 : 0);
    WriteChoice(m_nOnExport, OPT_EDIT_HTML_ON_EXPORT, OPT_ASK_ABOUT_EDIT_HTML_ON_EXPORT);
    return CXPropertyPage::OnApply();
}
