#include "media/ui/VideoAdvancedDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "media/ui/StringIds.h"
#include "model/MediaCore.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

CVideoAdvancedDlg::CVideoAdvancedDlg(QWidget* pParent)
    : CXDialog(IDD_VIDEO_ADVANCED, pParent)
{
    setWindowTitle(LoadResString(IDS_VIDEO_ADVANCED_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(LoadResString(IDS_VIDEO_ADVANCED_GROUP), this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pExhaustive = new QCheckBox(LoadResString(IDS_VIDEO_ADVANCED_EXHAUSTIVE), pGroup);
    SetControlId(m_pExhaustive, IDC_VIDEO_ADVANCED_EXHAUSTIVE);
    pGroupLayout->addWidget(m_pExhaustive);
    pLayout->addWidget(pGroup);
    AddOkCancelButtons(this, pLayout);
}

bool CVideoAdvancedDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

void CVideoAdvancedDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_nExhaustive = m_pExhaustive->isChecked() ? 1 : 0;
    }
    else
    {
        m_pExhaustive->setChecked(m_nExhaustive != 0);
    }
}

void CVideoAdvancedDlg::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
}

bool EditAdvancedH263Settings(CMediaCore& core, QWidget* pParent)
{
    CVideoAdvancedDlg dlg(pParent);
    dlg.SetExhaustiveSearch(core.m_bDeepMotion ? 1 : 0);
    if (dlg.exec() != QDialog::Accepted || (dlg.GetExhaustiveSearch() != 0) == core.m_bDeepMotion)
    {
        return false;
    }
    core.SetDeepMotion(dlg.GetExhaustiveSearch() != 0);
    return true;
}
