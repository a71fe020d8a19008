#include "panels/object/ui/ExternalPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "document/MovieFolders.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "media/ExternalObj.h"
#include "model/DocUpdateScope.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/object/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// The page shows a displayed size rounded to twentieths of a pixel, the twips the movie stores.
double ToTwentieths(double dPixels)
{
    return RoundToInt(dPixels * 20) / 20.0;
}

// Component-wise new / old; a divisor within the tolerance of 0 leaves that coordinate alone.
double Ratio(double dNew, double dOld)
{
    return IsNearlyEqual(dOld, 0) ? 1.0 : dNew / dOld;
}
} // namespace

CExternalPage::CExternalPage()
    : CSymbolPage(IDD_EXTERNAL_PAGE)
{
}

bool CExternalPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsExternal();
}

CExternalObj* CExternalPage::GetExternal() const
{
    return DynamicDowncast<CExternalObj>(GetEditedSymbol());
}

// ---- Building ----

void CExternalPage::BuildPage(QVBoxLayout* pBody)
{
    const auto label = [this](int nId, unsigned nText)
    {
        auto* p = new QLabel(LoadResString(nText), this);
        SetControlId(p, nId);
        return p;
    };
    const auto size = [this](int nId)
    {
        auto* p = new QDoubleSpinBox(this);
        SetControlId(p, nId);
        p->setRange(0, 1e6);
        p->setDecimals(2);
        p->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return p;
    };
    m_pAutomatic = new QCheckBox(LoadResString(IDS_EXTERNAL_AUTOMATIC), this);
    SetControlId(m_pAutomatic, IDC_EXTERNAL_AUTOMATIC);
    m_pUrlLabel = label(IDC_EXTERNAL_URL_LABEL, IDS_EXTERNAL_URL_LABEL);
    m_pUrl = new QLineEdit(this);
    SetControlId(m_pUrl, IDC_EXTERNAL_URL);
    m_pBrowse = new QToolButton(this);
    SetControlId(m_pBrowse, IDC_EXTERNAL_BROWSE);
    m_pBrowse->setText(LoadResString(IDS_EXTERNAL_BROWSE));
    m_pBrowse->setToolTip(LoadResString(IDS_EXTERNAL_BROWSE_TIP));
    CApplyTriggers::SetOwnHandler(m_pBrowse);
    connect(m_pBrowse, &QToolButton::clicked, this, &CExternalPage::OnBrowse);
    m_pAutoPlay = new QCheckBox(LoadResString(IDS_EXTERNAL_AUTO_PLAY), this);
    SetControlId(m_pAutoPlay, IDC_EXTERNAL_AUTO_PLAY);
    m_pWidthLabel = label(IDC_EXTERNAL_WIDTH_LABEL, IDS_EXTERNAL_WIDTH);
    m_pWidth = size(IDC_EXTERNAL_WIDTH);
    m_pWidthPixels = label(IDC_EXTERNAL_WIDTH_PIXELS, IDS_EXTERNAL_PIXELS);
    m_pHeightLabel = label(IDC_EXTERNAL_HEIGHT_LABEL, IDS_EXTERNAL_HEIGHT);
    m_pHeight = size(IDC_EXTERNAL_HEIGHT);
    m_pHeightPixels = label(IDC_EXTERNAL_HEIGHT_PIXELS, IDS_EXTERNAL_PIXELS);
    auto* pGrid = new QGridLayout;
    pGrid->addWidget(m_pAutomatic, 0, 0, 1, 3);
    pGrid->addWidget(m_pUrlLabel, 1, 0, 1, 3);
    auto* pUrlRow = new QHBoxLayout;
    pUrlRow->addWidget(m_pUrl, 1);
    pUrlRow->addWidget(m_pBrowse);
    pGrid->addLayout(pUrlRow, 2, 0, 1, 3);
    pGrid->addWidget(m_pAutoPlay, 3, 0, 1, 3);
    pGrid->addWidget(m_pWidthLabel, 4, 0);
    pGrid->addWidget(m_pWidth, 4, 1);
    pGrid->addWidget(m_pWidthPixels, 4, 2);
    pGrid->addWidget(m_pHeightLabel, 5, 0);
    pGrid->addWidget(m_pHeight, 5, 1);
    pGrid->addWidget(m_pHeightPixels, 5, 2);
    pBody->addLayout(pGrid);
}

// ---- Loading ----

void CExternalPage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    if (CExternalObj* p = GetExternal())
    {
        m_strUrl = p->GetUrl();
        m_dWidth = ToTwentieths(p->GetDisplayedWidth());
        m_dHeight = ToTwentieths(p->GetDisplayedHeight());
        m_bAutoPlay = p->GetAutoPlay();
        m_bAutomatic = p->GetAutomaticScript();
    }
}

void CExternalPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (!m_pUrl)
    {
        return;
    }
    if (bSave)
    {
        m_strUrl = m_pUrl->text();
        m_pWidth->interpretText();
        m_pHeight->interpretText();
        m_dWidth = m_pWidth->value();
        m_dHeight = m_pHeight->value();
        m_bAutoPlay = m_pAutoPlay->isChecked();
        m_bAutomatic = m_pAutomatic->isChecked();
        return;
    }
    m_pUrl->setText(m_strUrl);
    // A long address shows whole in the tooltip.
    m_pUrl->setToolTip(m_strUrl.isEmpty() ? LoadResString(IDS_EXTERNAL_URL_TIP) : m_strUrl);
    m_pWidth->setValue(m_dWidth);
    m_pHeight->setValue(m_dHeight);
    m_pAutoPlay->setChecked(m_bAutoPlay);
    m_pAutomatic->setChecked(m_bAutomatic);
    const CExternalObj* p = GetExternal();
    const bool bReadonly = !CanEdit() || !p || p->ArePropertiesLocked();
    EnableOwnControls(!bReadonly);
    EnableChild(m_pAutoPlay, !m_strUrl.isEmpty() && m_bAutomatic && !bReadonly);
    EnableChild(m_pBrowse, m_bAutomatic && !bReadonly);
    EnableChild(m_pUrl, m_bAutomatic && !bReadonly);
    // The Target box tells whether the program addresses the object by its name.
    GetTargetBox()->setChecked(m_bAutomatic);
    LockControls();
}

// ---- Applying ----

bool CExternalPage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    CExternalObj* p = GetExternal();
    // The size is compared as the page shows it: an untouched size never counts as a change.
    return p && (m_strUrl != p->GetUrl() || !IsNearlyEqual(m_dWidth, ToTwentieths(p->GetDisplayedWidth())) ||
                 !IsNearlyEqual(m_dHeight, ToTwentieths(p->GetDisplayedHeight())) ||
                 m_bAutoPlay != p->GetAutoPlay() || m_bAutomatic != p->GetAutomaticScript());
}

bool CExternalPage::Apply(bool bUndo)
{
    CDocUpdateScope batch(GetDocObj());
    if (!CSymbolPage::Apply(bUndo))
    {
        return false;
    }
    CExternalObj* pOwn = GetExternal();
    if (!GetObject() || !pOwn || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CollectSelection(GetObject(), aSelected);
    for (CBrivoObj* p : aSelected)
    {
        auto* pOther = DynamicDowncast<CExternalObj>(p);
        if (pOther && pOther != pOwn)
        {
            pOther->Invalidate();
            ApplyToObject(pOwn, pOther);
            pOther->Invalidate();
        }
    }
    pOwn->Invalidate();
    ApplyToObject(pOwn, pOwn);
    pOwn->Invalidate();
    return true;
}

void CExternalPage::ApplyToObject(CExternalObj* pSource, CExternalObj* pTarget)
{
    if (!pTarget || !pSource || pTarget->ArePropertiesLocked())
    {
        return;
    }
    const double dSourceWidth = ToTwentieths(pSource->GetDisplayedWidth());
    const double dSourceHeight = ToTwentieths(pSource->GetDisplayedHeight());
    if (m_strUrl != pSource->GetUrl())
    {
        const CDocObj* pDoc = GetDocObj();
        pTarget->SetUrlRelativeTo(m_strUrl, pDoc ? GetDocumentFolder(*pDoc, false) : QString());
    }
    const CDoublePoint ptAnchor = pTarget->GetAnchorPosition(false);
    const int nOldWidth = pTarget->GetWidth(), nOldHeight = pTarget->GetHeight();
    if (!IsNearlyEqual(m_dWidth, dSourceWidth))
    {
        pTarget->SetDisplayedWidth(m_dWidth);
    }
    if (!IsNearlyEqual(m_dHeight, dSourceHeight))
    {
        pTarget->SetDisplayedHeight(m_dHeight);
    }
    if (pTarget->GetWidth() != nOldWidth || pTarget->GetHeight() != nOldHeight)
    {
        // The reference point and the transform origin keep their places on the resized box, and the
        // box stays where it stood.
        const double rx = Ratio(pTarget->GetWidth(), nOldWidth), ry = Ratio(pTarget->GetHeight(), nOldHeight);
        const CDoublePoint ptReference = pTarget->GetReferencePoint();
        pTarget->SetReferencePosition(CDoublePoint(ptReference.x * rx, ptReference.y * ry), false);
        const CDoublePoint ptOrigin = pTarget->GetStoredTransformOrigin();
        pTarget->SetTransformOrigin(CDoublePoint(ptOrigin.x * rx, ptOrigin.y * ry));
        pTarget->SetPosition(ptAnchor);
    }
    pTarget->SetAutomaticScript(m_bAutomatic);
    if (m_bAutoPlay != pSource->GetAutoPlay())
    {
        pTarget->SetAutoPlay(m_bAutoPlay);
    }
}

void CExternalPage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* p = qobject_cast<const CExternalPage*>(pOther))
    {
        m_strUrl = p->m_strUrl;
        m_dWidth = p->m_dWidth;
        m_dHeight = p->m_dHeight;
        m_bAutoPlay = p->m_bAutoPlay;
        m_bAutomatic = p->m_bAutomatic;
    }
}

// ---- Browsing ----

void CExternalPage::OnBrowse()
{
    DoDataExchange(true);
    // The prompt starts in the folder where an external video was last chosen.
    CFileDialogEx dialog(true, QString(), QString(), LoadResString(IDS_EXTERNAL_FILTER), this);
    dialog.SetTitle(LoadResString(IDS_EXTERNAL_BROWSE_TITLE));
    dialog.SetStateId(FILE_STATE_EXTERNAL_MEDIA);
    if (dialog.DoModal() == QDialog::Accepted)
    {
        TakeChosenFile(dialog.GetPathName());
    }
}

void CExternalPage::TakeChosenFile(const QString& strPath)
{
    m_strUrl = strPath;
    DoDataExchange(false);
    ApplyAndRefresh();
}

// ---- Locked-controls keys ----

void CExternalPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const struct
    {
        const char* pszKey;
        std::vector<QWidget*> aControls;
    } aKeys[] = {
        {"all",
         {m_pUrl, m_pBrowse, m_pWidth, m_pHeight, m_pAutoPlay, m_pAutomatic, m_pUrlLabel, m_pWidthLabel,
          m_pHeightLabel, m_pWidthPixels, m_pHeightPixels}},
        {"dimensions", {m_pWidth, m_pHeight, m_pWidthLabel, m_pHeightLabel, m_pWidthPixels, m_pHeightPixels}},
        {"urlcontrols", {m_pUrl, m_pBrowse, m_pUrlLabel}},
        {"Url", {m_pUrl}},
        {"ExternalUrlBrowse", {m_pBrowse}},
        {"Width", {m_pWidth}},
        {"Height", {m_pHeight}},
        {"AutoPlay", {m_pAutoPlay}},
        {"Automatic", {m_pAutomatic}},
        {"ExternalLabel", {m_pUrlLabel}},
        {"WidthLabel", {m_pWidthLabel}},
        {"HeightLabel", {m_pHeightLabel}},
        {"WidthPixels", {m_pWidthPixels}},
        {"HeightPixels", {m_pHeightPixels}},
    };
    for (const auto& k : aKeys)
    {
        if (strKey.compare(QLatin1String(k.pszKey), Qt::CaseInsensitive) != 0)
        {
            continue;
        }
        for (QWidget* p : k.aControls)
        {
            if (p && std::find(a.begin(), a.end(), p) == a.end())
            {
                a.push_back(p);
            }
        }
    }
}
