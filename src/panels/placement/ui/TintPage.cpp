#include "panels/placement/ui/TintPage.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Color.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
enum : int
{
    IDC_ALPHA_MODE = 1068,
    IDC_ALPHA_PERCENT = 1073,
    IDC_ALPHA_ADD = 1067,
    IDC_COLOR_MODE = 1292,
    IDC_COLOR = 1291,
    IDC_RED_PERCENT = 2164,
    IDC_GREEN_PERCENT = 1782,
    IDC_BLUE_PERCENT = 1186,
    IDC_RED_ADD = 2163,
    IDC_GREEN_ADD = 1781,
    IDC_BLUE_ADD = 1185
};
constexpr int kChannelPercentIds[3] = {IDC_RED_PERCENT, IDC_GREEN_PERCENT, IDC_BLUE_PERCENT};
constexpr int kChannelAddIds[3] = {IDC_RED_ADD, IDC_GREEN_ADD, IDC_BLUE_ADD};
const char* const kChannelLabels[3] = {"R:", "G:", "B:"};
} // namespace

CColorXformPage::CColorXformPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CColorXformPage"));
}

void CColorXformPage::OnInitDialog()
{
    BuildControls();
    DoDataExchange(false);
}

QString CColorXformPage::GetTitle() const
{
    return LoadResString(IDS_TINT_PANEL);
}

QLineEdit* CColorXformPage::GetEdit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(GetDialog(), nId));
}

void CColorXformPage::BuildControls()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
    const auto edit = [pDialog](int nId)
    {
        auto* p = new QLineEdit(pDialog);
        SetControlId(p, nId);
        p->setMinimumWidth(40);
        return p;
    };
    const auto menu =
        [this, pDialog](int nId, std::initializer_list<unsigned> aItems, void (CColorXformPage::*pfn)(int))
    {
        auto* p = new CComboboxButton(true, pDialog);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(unsigned(nId)));
        CApplyTriggers::SetOwnHandler(p);
        for (const unsigned nText : aItems)
        {
            p->AddItem(LoadResString(nText));
        }
        connect(p, &CFlatButton::Command, this,
                [this, p, pfn](int, int nCode)
                {
                    if (nCode == CBN_SELENDOK)
                    {
                        (this->*pfn)(p->GetCurSel());
                    }
                });
        return p;
    };
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_TINT_ALPHA), pDialog), 0, 0);
    m_pAlphaMode =
        menu(IDC_ALPHA_MODE, {IDS_TINT_UNCHANGED, IDS_TINT_TRANSPARENT, IDS_TINT_CUSTOM, IDS_TINT_ADVANCED},
             &CColorXformPage::OnAlphaMode);
    pGrid->addWidget(m_pAlphaMode, 0, 1);
    pGrid->addWidget(edit(IDC_ALPHA_PERCENT), 0, 2);
    pGrid->addWidget(new QLabel(QStringLiteral("% +"), pDialog), 0, 3);
    pGrid->addWidget(edit(IDC_ALPHA_ADD), 0, 4);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_TINT_COLOR), pDialog), 1, 0);
    m_pColorMode =
        menu(IDC_COLOR_MODE,
             {IDS_TINT_UNCHANGED, IDS_TINT_BLACK, IDS_TINT_WHITE, IDS_TINT_CUSTOM, IDS_TINT_ADVANCED},
             &CColorXformPage::OnColorMode);
    pGrid->addWidget(m_pColorMode, 1, 1);
    m_pColor = new CColorMenuButton(true, false, pDialog);
    SetControlId(m_pColor, IDC_COLOR);
    m_pColor->setToolTip(LoadResString(IDC_COLOR));
    CApplyTriggers::SetOwnHandler(m_pColor);
    connect(m_pColor, &CFlatButton::Command, this, [this](int, int) { OnTintColor(); });
    pGrid->addWidget(m_pColor, 1, 2);
    for (int i = 0; i < 3; ++i)
    {
        pGrid->addWidget(new QLabel(QString::fromLatin1(kChannelLabels[i]), pDialog), 2 + i, 1);
        pGrid->addWidget(edit(kChannelPercentIds[i]), 2 + i, 2);
        pGrid->addWidget(new QLabel(QStringLiteral("% +"), pDialog), 2 + i, 3);
        pGrid->addWidget(edit(kChannelAddIds[i]), 2 + i, 4);
    }
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(5, 1);
}

CSymbolObj* CColorXformPage::GetCurrentObject() const
{
    CBrivoDoc* pDoc = GetDocument();
    CSymbolObj* p = pDoc ? AsSymbol(pDoc->GetDocObj()->GetCurrentSymbol()) : nullptr;
    return p && !p->IsScene() && p->GetParent() ? p : nullptr;
}

bool CColorXformPage::IsApplicable() const
{
    CSymbolObj* p = GetCurrentObject();
    return p && !p->ArePropertiesReadonlyAny();
}

void CColorXformPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered())
    {
        return;
    }
    // Without an object the values stay as they were.
    if (CSymbolObj* p = GetCurrentObject())
    {
        LoadTintValues(p->GetColorTransform(), m_values);
    }
    UpdateEnabledState();
    DoDataExchange(false);
}

bool CColorXformPage::DoDataExchange(bool bSave)
{
    STintValues& v = m_values;
    const std::pair<int, int*> edits[] = {
        {IDC_ALPHA_PERCENT, &v.alphaPercent}, {IDC_ALPHA_ADD, &v.alphaAdd},
        {IDC_RED_PERCENT, &v.redPercent},     {IDC_GREEN_PERCENT, &v.greenPercent},
        {IDC_BLUE_PERCENT, &v.bluePercent},   {IDC_RED_ADD, &v.redAdd},
        {IDC_GREEN_ADD, &v.greenAdd},         {IDC_BLUE_ADD, &v.blueAdd}};
    for (const auto& [nId, pValue] : edits)
    {
        QLineEdit* pEdit = GetEdit(nId);
        if (!bSave)
        {
            pEdit->setText(QString::number(*pValue));
            continue;
        }
        bool bOk = false;
        const int n = pEdit->text().trimmed().toInt(&bOk);
        if (!bOk)
        {
            BzMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONWARNING);
            pEdit->setFocus();
            return false;
        }
        *pValue = n;
    }
    if (bSave)
    {
        return true;
    }
    m_pAlphaMode->SetCurSel(v.alphaMode);
    m_pColorMode->SetCurSel(v.colorMode);
    // The alpha value shows for a custom or advanced alpha, its added amount only for an advanced one.
    ShowDlgControl(IDC_ALPHA_PERCENT, v.alphaMode >= STintValues::ALPHA_CUSTOM);
    ShowDlgControl(IDC_ALPHA_ADD, v.alphaMode == STintValues::ALPHA_ADVANCED);
    // A custom colour is one tint colour; advanced shows every channel.
    const bool bAdvanced = v.colorMode == STintValues::COLOR_ADVANCED;
    ShowChild(m_pColor, v.colorMode == STintValues::COLOR_CUSTOM);
    for (int i = 0; i < 3; ++i)
    {
        ShowDlgControl(kChannelPercentIds[i], bAdvanced);
        ShowDlgControl(kChannelAddIds[i], bAdvanced);
    }
    if (v.colorMode == STintValues::COLOR_CUSTOM)
    {
        const int p = std::clamp(v.redPercent, 0, 100);
        if (p == 100)
        {
            m_pColor->SetColor(CColor(255, 255, 255, 0));
        }
        else
        {
            const int q = 100 - p;
            const auto channel = [q](int nAdd) { return uint8_t(std::clamp(nAdd * 100 / q, 0, 255)); };
            m_pColor->SetColor(CColor(channel(v.redAdd), channel(v.greenAdd), channel(v.blueAdd),
                                      uint8_t(RoundToInt(q / 100.0 * 255))));
        }
    }
    return true;
}

void CColorXformPage::ApplyToSelection()
{
    CSymbolObj* p = GetCurrentObject();
    if (!p || !IsApplicable() || !DoDataExchange(true))
    {
        return;
    }
    ApplyTintToSelection(*p, TintValuesToTransform(m_values), true);
}

void CColorXformPage::OnAlphaMode(int nMode)
{
    if (!DoDataExchange(true))
    {
        return;
    }
    ApplyAlphaMode(m_values, nMode);
    DoDataExchange(false);
    ApplyAndRefresh();
}

void CColorXformPage::OnColorMode(int nMode)
{
    if (!DoDataExchange(true))
    {
        return;
    }
    ApplyColorMode(m_values, nMode);
    DoDataExchange(false);
    ApplyAndRefresh();
}

void CColorXformPage::OnTintColor()
{
    if (!DoDataExchange(true))
    {
        return;
    }
    const CColor c = m_pColor->GetColor();
    ApplyTintColor(m_values, c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nAlpha);
    DoDataExchange(false);
    ApplyAndRefresh();
}
