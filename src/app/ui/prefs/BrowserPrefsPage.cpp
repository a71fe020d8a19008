#include "app/ui/prefs/BrowserPrefsPage.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Browsers.h"
#include "app/ui/prefs/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// Opens in the folder given (that of the program chosen before), else where a program was last chosen.
QString AskForProgram(const QString& strStartFolder)
{
    CFileDialogEx dialog(true, QString(), QString(), LoadResString(IDS_BROWSER_PREFS_FILTER),
                         QApplication::activeWindow(), 0, strStartFolder);
    dialog.SetStateId(FILE_STATE_BROWSER_PROGRAM);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}

BrowserPrefsPage::ProgramPrompt& Prompt()
{
    static BrowserPrefsPage::ProgramPrompt s_fn = &AskForProgram;
    return s_fn;
}
} // namespace

void BrowserPrefsPage::SetProgramPrompt(ProgramPrompt fn)
{
    Prompt() = fn ? std::move(fn) : ProgramPrompt(&AskForProgram);
}

BrowserPrefsPage::BrowserPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_BROWSER_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pUseDefault = new QCheckBox(LoadResString(IDS_BROWSER_PREFS_USE_DEFAULT), this);
    SetControlId(m_pUseDefault, IDC_USE_SYSTEM_DEFAULT);
    pLayout->addWidget(m_pUseDefault);
    auto* pGroup = new QGroupBox(LoadResString(IDS_BROWSER_PREFS_SELECT), this);
    auto* pGrid = new QGridLayout(pGroup);
    m_pChoiceGroup = new QButtonGroup(this);
    for (int i = 0; i <= kListed; ++i)
    {
        m_aChoices[i] = new QRadioButton(i == kOther ? LoadResString(IDS_BROWSER_PREFS_OTHER)
                                                     : QStringLiteral("Browser%1").arg(i + 1),
                                         pGroup);
        SetControlId(m_aChoices[i], i == kOther ? IDC_OTHER : IDC_FIRST_BROWSER + i);
        m_pChoiceGroup->addButton(m_aChoices[i]);
        pGrid->addWidget(m_aChoices[i], i, 0, 1, i == kOther ? 1 : 3);
        connect(m_aChoices[i], &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
    }
    m_pCustomPath = new QLineEdit(pGroup);
    m_pCustomPath->setReadOnly(true);
    m_pBrowse = new QPushButton(LoadResString(IDS_BROWSER_PREFS_BROWSE), pGroup);
    SetControlId(m_pCustomPath, IDC_CUSTOM_PATH);
    SetControlId(m_pBrowse, IDC_BROWSE);
    pGrid->addWidget(m_pCustomPath, kOther, 1);
    pGrid->addWidget(m_pBrowse, kOther, 2);
    pGrid->setColumnStretch(1, 1);
    pLayout->addWidget(pGroup);
    m_pShowDialog = new QCheckBox(LoadResString(IDS_BROWSER_PREFS_SHOW_DIALOG), this);
    SetControlId(m_pShowDialog, IDC_SHOW_DIALOG);
    pLayout->addWidget(m_pShowDialog);
    pLayout->addStretch(1);
    for (QCheckBox* p : {m_pUseDefault, m_pShowDialog})
    {
        connect(p, &QCheckBox::clicked, this,
                [this]
                {
                    DoDataExchange(true);
                    DoDataExchange(false);
                });
    }
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
}

bool BrowserPrefsPage::OnInitDialog()
{
    const BrowserInfo* pActive = GetActiveBrowser();
    m_aListedNames.clear();
    for (const BrowserInfo& browser : GetBrowserList())
    {
        const bool bActive = pActive && pActive->strCommand == browser.strCommand;
        if (browser.bCustom)
        {
            m_strCustomName = browser.strName;
            m_strCustomPath = GetStringOption(OPT_CUSTOM_BROWSER);
            if (bActive)
            {
                m_nChoice = kOther;
            }
        }
        else if (int(m_aListedNames.size()) < kListed)
        {
            m_aChoices[m_aListedNames.size()]->setText(browser.strName);
            if (bActive)
            {
                m_nChoice = int(m_aListedNames.size());
            }
            m_aListedNames.push_back(browser.strName);
        }
    }
    // Buttons no browser was found for are not shown.
    for (size_t i = m_aListedNames.size(); i < size_t(kListed); ++i)
    {
        m_aChoices[i]->hide();
    }
    m_bShowDialog = GetOption(OPT_SHOW_DIALOG_ON_TEST_BROWSER) != 0;
    m_bUseDefault = GetOption(OPT_USE_SYSTEM_BROWSER) != 0;
    if (const BrowserInfo* pDefault = GetSystemDefaultBrowser())
    {
        m_pUseDefault->setText(LoadResString(IDS_BROWSER_PREFS_USE_DEFAULT_NAMED)
                                   .replace(QLatin1String("%s"), pDefault->strName));
    }
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool BrowserPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        for (int i = 0; i <= kListed; ++i)
        {
            if (m_aChoices[i]->isChecked())
            {
                m_nChoice = i;
            }
        }
        m_bUseDefault = m_pUseDefault->isChecked();
        m_bShowDialog = m_pShowDialog->isChecked();
        return true;
    }
    if (m_nChoice >= 0)
    {
        m_aChoices[m_nChoice]->setChecked(true);
    }
    else if (QAbstractButton* pChecked = m_pChoiceGroup->checkedButton())
    {
        // No browser chosen yet: none shows chosen (an exclusive group keeps one checked otherwise).
        m_pChoiceGroup->setExclusive(false);
        pChecked->setChecked(false);
        m_pChoiceGroup->setExclusive(true);
    }
    m_pUseDefault->setChecked(m_bUseDefault);
    m_pShowDialog->setChecked(m_bShowDialog);
    m_pCustomPath->setText(m_strCustomPath);
    m_pCustomPath->setToolTip(m_strCustomPath);
    for (QRadioButton* p : m_aChoices)
    {
        EnableChild(p, !m_bUseDefault);
    }
    const bool bOther = !m_bUseDefault && m_nChoice == kOther;
    EnableChild(m_pCustomPath, bOther);
    EnableChild(m_pBrowse, bOther);
    return true;
}

void BrowserPrefsPage::OnChoiceClicked()
{
    const int nBefore = m_nChoice;
    DoDataExchange(true);
    if (m_nChoice == kOther && m_strCustomName.isEmpty())
    {
        Browse();
        // No program chosen: the choice before stays.
        if (m_strCustomName.isEmpty())
        {
            m_nChoice = nBefore;
        }
    }
    DoDataExchange(false);
}

void BrowserPrefsPage::Browse()
{
    const QString strFolder =
        m_strCustomPath.isEmpty() ? QString() : QFileInfo(m_strCustomPath).absolutePath();
    const QString strStart = QFileInfo(strFolder).isDir() ? strFolder : QString();
    const QString strChosen = Prompt()(strStart);
    if (strChosen.isEmpty())
    {
        return;
    }
    m_strCustomPath = strChosen;
    m_strCustomName = QFileInfo(strChosen).completeBaseName();
    DoDataExchange(false);
}

bool BrowserPrefsPage::OnApply()
{
    DoDataExchange(true);
    if (!m_strCustomName.isEmpty())
    {
        SetCustomBrowser(m_strCustomPath);
        // The program of a browser the list has already is kept as that browser, which is now selected:
        // its file name names no browser of the list.
        const std::vector<BrowserInfo>& aList = GetBrowserList();
        const bool bCustomListed =
            std::any_of(aList.begin(), aList.end(), [](const BrowserInfo& b) { return b.bCustom; });
        if (m_nChoice == kOther && bCustomListed)
        {
            SelectBrowser(m_strCustomName);
        }
    }
    if (m_nChoice >= 0 && m_nChoice < int(m_aListedNames.size()))
    {
        SelectBrowser(m_aListedNames[size_t(m_nChoice)]);
    }
    SetOption(OPT_SHOW_DIALOG_ON_TEST_BROWSER, m_bShowDialog ? 1 : 0);
    SetOption(OPT_USE_SYSTEM_BROWSER, m_bUseDefault ? 1 : 0);
    return CXPropertyPage::OnApply();
}
