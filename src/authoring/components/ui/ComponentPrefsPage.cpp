#include "authoring/components/ui/ComponentPrefsPage.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/files/StringIds.h"
#include "authoring/components/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/sheets/FolderChoice.h"

namespace
{
std::function<void()>& FolderChanged()
{
    static std::function<void()> s_fn;
    return s_fn;
}
} // namespace

void CComponentPrefsPage::SetFolderChangedHandler(std::function<void()> fn)
{
    FolderChanged() = std::move(fn);
}

CComponentPrefsPage::CComponentPrefsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_COMPONENT_PREFS_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(LoadResString(IDS_COMPONENT_PREFS_FOLDER), this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pChoice = new CFolderChoice({IDC_DEFAULT_FOLDER, IDC_SPECIFY_FOLDER, IDC_FOLDER, IDC_BROWSE},
                                  LoadResString(IDS_COMPONENT_PREFS_DEFAULT),
                                  LoadResString(IDS_COMPONENT_PREFS_SPECIFY),
                                  LoadResString(IDS_FOLDER_COMPONENTS), pGroup);
    pGroupLayout->addWidget(m_pChoice);
    pLayout->addWidget(pGroup);
    pLayout->addStretch(1);
}

bool CComponentPrefsPage::OnInitDialog()
{
    m_pChoice->SetMode(m_location.GetMode());
    m_pChoice->SetFolder(m_location.GetSpecifiedFolder());
    m_pChoice->GetDefaultButton()->setToolTip(ComponentsLocation().GetDefaultFolder());
    CXPropertyPage::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CComponentPrefsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_pChoice->Save();
    }
    else
    {
        m_pChoice->Load();
    }
    return true;
}

bool CComponentPrefsPage::OnApply()
{
    DoDataExchange(true);
    bool bChanged = false;
    if (m_pChoice->GetMode() != m_location.GetMode())
    {
        m_location.SetMode(m_pChoice->GetMode());
        bChanged = true;
    }
    // Compared exactly: a folder whose name changed only in case is another folder here.
    if (m_pChoice->GetFolder() != m_location.GetSpecifiedFolder())
    {
        m_location.SetSpecifiedFolder(m_pChoice->GetFolder());
        bChanged = true;
    }
    if (bChanged && FolderChanged())
    {
        FolderChanged()();
    }
    return CXPropertyPage::OnApply();
}
