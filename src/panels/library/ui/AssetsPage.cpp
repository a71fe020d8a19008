#include "AssetsPage.h"

#include <vector>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/BrivoObj.h"
#include "swf/model/HasAssetAttributes.h"
#include "ui/framework/dialogs/ControlId.h"

CAssetsPage::CAssetsPage(QWidget* pParent)
    : CXPropertyPage(IDD, pParent)
{
    SetTitle(QStringLiteral("Assets"));
    auto* pLayout = new QFormLayout(this);
    auto makeEdit = [this](int nId, const QString& strTip)
    {
        auto* p = new QLineEdit(this);
        SetControlId(p, nId);
        p->setToolTip(strTip);
        connect(p, &QLineEdit::textEdited, this, &CAssetsPage::OnChanged);
        return p;
    };
    m_pEnableAsset = new QCheckBox(QStringLiteral("Enable asset"), this);
    SetControlId(m_pEnableAsset, IDC_ENABLE_ASSET);
    m_pEnableAsset->setToolTip(QStringLiteral("Name this object as an asset"));
    m_pAssetName = makeEdit(IDC_ASSET_NAME, QStringLiteral("The name for this asset"));
    m_pFrame = new QLineEdit(this);
    SetControlId(m_pFrame, IDC_FRAME);
    m_pFrame->setToolTip(QStringLiteral("Absolute frame number from the start of the movie"));
    connect(m_pFrame, &QLineEdit::editingFinished, this, &CAssetsPage::OnFrameEditDone);
    m_pClassLabel = new QLabel(QStringLiteral("Class name:"), this);
    SetControlId(m_pClassLabel, IDC_CLASS_LABEL);
    m_pClassName = makeEdit(IDC_CLASS_NAME, QString());
    m_pEnableImport = new QCheckBox(QStringLiteral("Enable import"), this);
    SetControlId(m_pEnableImport, IDC_ENABLE_IMPORT);
    m_pEnableImport->setToolTip(QStringLiteral("Import this asset from a SWF"));
    m_pImportName = makeEdit(IDC_IMPORT_NAME, QStringLiteral("Asset to import"));
    m_pSwfFile = makeEdit(IDC_SWF_FILE, QStringLiteral("SWF from which to import"));
    pLayout->addRow(m_pEnableAsset);
    pLayout->addRow(QStringLiteral("Asset name:"), m_pAssetName);
    pLayout->addRow(QStringLiteral("Define in frame:"), m_pFrame);
    pLayout->addRow(m_pClassLabel, m_pClassName);
    pLayout->addRow(m_pEnableImport);
    pLayout->addRow(QStringLiteral("Import name:"), m_pImportName);
    pLayout->addRow(QStringLiteral("From SWF file:"), m_pSwfFile);
    connect(m_pEnableAsset, &QCheckBox::clicked, this, &CAssetsPage::OnChanged);
    connect(m_pEnableImport, &QCheckBox::clicked, this, &CAssetsPage::OnChanged);
}

void CAssetsPage::LoadFrom(const CHasAssetAttributes& a, bool bClassAllowed)
{
    m_bExportEnabled = a.GetLinkageExport();
    m_strAssetName = a.GetLinkageExportName();
    m_nFrame = a.GetLinkageExportFrame();
    m_strClassName = a.GetLinkageClassName();
    m_bImportEnabled = a.GetLinkageImportForRS();
    m_strSwfFile = a.GetLinkageURL();
    m_strImportName = a.GetLinkageImportName();
    m_bClassAllowed = bClassAllowed;
    m_bModified = false;
    DoDataExchange(false);
}

bool CAssetsPage::DiffersFrom(const CHasAssetAttributes& a) const
{
    return m_bExportEnabled != a.GetLinkageExport() || m_strAssetName != a.GetLinkageExportName() ||
           m_nFrame != a.GetLinkageExportFrame() || m_strClassName != a.GetLinkageClassName() ||
           m_bImportEnabled != a.GetLinkageImportForRS() || m_strSwfFile != a.GetLinkageURL() ||
           m_strImportName != a.GetLinkageImportName();
}

void CAssetsPage::ApplyTo(const CHasAssetAttributes& first, CHasAssetAttributes& target) const
{
    // A flag stays off while the values it needs are missing.
    const bool bExport = m_bExportEnabled && CanExport();
    const bool bImport = m_bImportEnabled && CanImport();
    if (m_bExportEnabled != first.GetLinkageExport() || bExport != m_bExportEnabled)
    {
        target.SetLinkageExport(bExport);
    }
    if (m_strAssetName != first.GetLinkageExportName())
    {
        target.SetLinkageExportName(m_strAssetName);
    }
    if (m_nFrame != first.GetLinkageExportFrame())
    {
        target.SetLinkageExportFrame(m_nFrame);
    }
    if (m_strClassName != first.GetLinkageClassName())
    {
        target.SetLinkageClassName(m_strClassName);
    }
    if (m_bImportEnabled != first.GetLinkageImportForRS() || bImport != m_bImportEnabled)
    {
        target.SetLinkageImportForRS(bImport);
    }
    if (m_strSwfFile != first.GetLinkageURL())
    {
        target.SetLinkageURL(m_strSwfFile);
    }
    if (m_strImportName != first.GetLinkageImportName())
    {
        target.SetLinkageImportName(m_strImportName);
    }
}

void CAssetsPage::ApplyToSelection(CBrivoObj* pFirst, CBrivoObj* pParent) const
{
    if (!pFirst || !DiffersFrom(*pFirst))
    {
        return;
    }
    std::vector<CBrivoObj*> aSelected;
    if (pParent)
    {
        pParent->CollectSelectedChildren(aSelected);
    }
    for (CBrivoObj* p : aSelected)
    {
        CBrivoObj* pSymbol = p->FindSymbolAncestor();
        if (pSymbol && pSymbol != pFirst)
        {
            ApplyTo(*pFirst, *pSymbol);
        }
    }
    // The first object last: the comparisons above use its old values.
    ApplyTo(*pFirst, *pFirst);
}

bool CAssetsPage::DoDataExchange(bool bSave)
{
    CXPropertyPage::DoDataExchange(bSave);
    if (bSave)
    {
        m_bExportEnabled = m_pEnableAsset->isChecked();
        m_strAssetName = m_pAssetName->text();
        m_nFrame = m_pFrame->text().toInt();
        if (m_nFrame <= 0)
        {
            m_nFrame = 1;
            m_pFrame->setText(QStringLiteral("1"));
        }
        m_strClassName = m_pClassName->text();
        m_bImportEnabled = m_pEnableImport->isChecked();
        m_strImportName = m_pImportName->text();
        m_strSwfFile = m_pSwfFile->text();
        return true;
    }
    m_bLoading = true;
    if (m_nFrame <= 0)
    {
        m_nFrame = 1;
    }
    m_pEnableAsset->setChecked(m_bExportEnabled);
    m_pAssetName->setText(m_strAssetName);
    m_pFrame->setText(QString::number(m_nFrame));
    m_pClassName->setText(m_strClassName);
    m_pEnableImport->setChecked(m_bImportEnabled);
    m_pImportName->setText(m_strImportName);
    m_pSwfFile->setText(m_strSwfFile);
    m_pClassLabel->setVisible(m_bClassAllowed);
    m_pClassName->setVisible(m_bClassAllowed);
    UpdateCheckBoxes();
    m_bLoading = false;
    return true;
}

void CAssetsPage::UpdateCheckBoxes()
{
    m_pEnableAsset->setEnabled(CanExport());
    m_pEnableImport->setEnabled(CanImport());
}

void CAssetsPage::OnChanged()
{
    if (m_bLoading)
    {
        return;
    }
    DoDataExchange(true);
    m_bModified = true;
    UpdateCheckBoxes();
}

void CAssetsPage::OnFrameEditDone()
{
    const int n = m_pFrame->text().toInt();
    m_nFrame = n > 0 ? n : 1;
    m_pFrame->setText(QString::number(m_nFrame));
    m_bModified = true;
}
