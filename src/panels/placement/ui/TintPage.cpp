#include "panels/placement/ui/TintPage.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Color.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/UpDownCtrl.h"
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
    IDC_BLUE_ADD = 1185,
    IDC_SPIN_ALPHA_PERCENT = 2712,
    IDC_SPIN_ALPHA_ADD = 2716
};
// One row of values: alpha, then red, green and blue. Each has a percentage and an added amount,
// both with their spin buttons.
struct SChannelRow
{
    const char* pszLabel;
    int nPercentId;
    int nPercentSpinId;
    int nAddId;
    int nAddSpinId;
    int nAddLower;
    int nAddUpper;
    int STintValues::*pPercent;
    int STintValues::*pAdd;
};
constexpr int kPercentLower = -6400;
constexpr int kPercentUpper = 6399;
const SChannelRow kRows[CColorXformPage::kRowCount] = {
    {"A:", IDC_ALPHA_PERCENT, IDC_SPIN_ALPHA_PERCENT, IDC_ALPHA_ADD, IDC_SPIN_ALPHA_ADD, -6425, 6424,
     &STintValues::alphaPercent, &STintValues::alphaAdd},
    {"R:", IDC_RED_PERCENT, 2713, IDC_RED_ADD, 2717, -16384, 16383, &STintValues::redPercent,
     &STintValues::redAdd},
    {"G:", IDC_GREEN_PERCENT, 2714, IDC_GREEN_ADD, 2718, -16384, 16383, &STintValues::greenPercent,
     &STintValues::greenAdd},
    {"B:", IDC_BLUE_PERCENT, 2715, IDC_BLUE_ADD, 2719, -16384, 16383, &STintValues::bluePercent,
     &STintValues::blueAdd}};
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

CUpDownCtrl* CColorXformPage::GetSpin(int nId) const
{
    return qobject_cast<CUpDownCtrl*>(FindControl(GetDialog(), nId));
}

void CColorXformPage::BuildControls()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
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
    pGrid->addWidget(m_pAlphaMode, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_LABEL_TINT_COLOR), pDialog), 2, 0);
    m_pColorMode =
        menu(IDC_COLOR_MODE,
             {IDS_TINT_UNCHANGED, IDS_TINT_BLACK, IDS_TINT_WHITE, IDS_TINT_CUSTOM, IDS_TINT_ADVANCED},
             &CColorXformPage::OnColorMode);
    pGrid->addWidget(m_pColorMode, 2, 1, 1, 2);
    m_pColor = new CColorMenuButton(true, false, pDialog);
    SetControlId(m_pColor, IDC_COLOR);
    m_pColor->setToolTip(LoadResString(IDC_COLOR));
    CApplyTriggers::SetOwnHandler(m_pColor);
    connect(m_pColor, &CFlatButton::Command, this, [this](int, int) { OnTintColor(); });
    m_pColor->setMinimumWidth(40);
    pGrid->addWidget(m_pColor, 2, 3, 1, 3, Qt::AlignLeft);
    // An edit with its spin buttons at its right edge.
    const auto edit = [pDialog](int nId)
    {
        auto* p = new QLineEdit(pDialog);
        SetControlId(p, nId);
        p->setMinimumWidth(40);
        if (const QString strTip = LoadResString(unsigned(nId)); !strTip.isEmpty())
        {
            p->setToolTip(strTip);
        }
        return p;
    };
    const auto spin = [this, pDialog](int nId, int nLower, int nUpper)
    {
        auto* p = new CUpDownCtrl(pDialog);
        SetControlId(p, nId);
        p->SetRange(nLower, nUpper);
        connect(p, &CUpDownCtrl::Step, this, [this, nId](int nDelta) { OnSpin(nId, nDelta); });
        return p;
    };
    const int aRowOf[kRowCount] = {1, 3, 4, 5};
    for (int i = 0; i < kRowCount; ++i)
    {
        const SChannelRow& r = kRows[i];
        SRowControls& c = m_rows[i];
        const int nRow = aRowOf[i];
        c.pLabel = new QLabel(QString::fromLatin1(r.pszLabel), pDialog);
        c.pPercent = edit(r.nPercentId);
        c.pPercentSpin = spin(r.nPercentSpinId, kPercentLower, kPercentUpper);
        c.pPercentUnit = new QLabel(QStringLiteral("%"), pDialog);
        c.pPlus = new QLabel(QStringLiteral("+"), pDialog);
        c.pAdd = edit(r.nAddId);
        c.pAddSpin = spin(r.nAddSpinId, r.nAddLower, r.nAddUpper);
        pGrid->addWidget(c.pLabel, nRow, 1, Qt::AlignRight);
        pGrid->addWidget(c.pPercent, nRow, 2);
        pGrid->addWidget(c.pPercentSpin, nRow, 3);
        pGrid->addWidget(c.pPercentUnit, nRow, 4);
        pGrid->addWidget(c.pPlus, nRow, 5);
        pGrid->addWidget(c.pAdd, nRow, 6);
        pGrid->addWidget(c.pAddSpin, nRow, 7);
    }
    pGrid->setHorizontalSpacing(2);
    pGrid->setRowStretch(6, 1);
    pGrid->setColumnStretch(8, 1);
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
    for (int i = 0; i < kRowCount; ++i)
    {
        for (const auto& [pEdit, pValue] : {std::pair(m_rows[i].pPercent, &(v.*kRows[i].pPercent)),
                                            std::pair(m_rows[i].pAdd, &(v.*kRows[i].pAdd))})
        {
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
    }
    if (bSave)
    {
        return true;
    }
    m_pAlphaMode->SetCurSel(v.alphaMode);
    m_pColorMode->SetCurSel(v.colorMode);
    // The alpha value shows for a custom or advanced alpha, its added amount only for an advanced one;
    // a custom alpha is a percentage from 0 to 100.
    ShowRow(0, v.alphaMode >= STintValues::ALPHA_CUSTOM, v.alphaMode == STintValues::ALPHA_ADVANCED);
    m_rows[0].pPercentSpin->SetRange(v.alphaMode == STintValues::ALPHA_CUSTOM ? 0 : kPercentLower,
                                     v.alphaMode == STintValues::ALPHA_CUSTOM ? 100 : kPercentUpper);
    // A custom colour is one tint colour; advanced shows every channel.
    const bool bAdvanced = v.colorMode == STintValues::COLOR_ADVANCED;
    ShowChild(m_pColor, v.colorMode == STintValues::COLOR_CUSTOM);
    for (int i = 1; i < kRowCount; ++i)
    {
        ShowRow(i, bAdvanced, bAdvanced);
    }
    for (int i = 0; i < kRowCount; ++i)
    {
        m_rows[i].pPercentSpin->SetPos(v.*kRows[i].pPercent);
        m_rows[i].pAddSpin->SetPos(v.*kRows[i].pAdd);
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

void CColorXformPage::ShowRow(int nRow, bool bPercent, bool bAdd)
{
    const SRowControls& c = m_rows[nRow];
    for (QWidget* p : {static_cast<QWidget*>(c.pLabel), static_cast<QWidget*>(c.pPercent),
                       static_cast<QWidget*>(c.pPercentSpin), static_cast<QWidget*>(c.pPercentUnit)})
    {
        ShowChild(p, bPercent);
    }
    for (QWidget* p :
         {static_cast<QWidget*>(c.pPlus), static_cast<QWidget*>(c.pAdd), static_cast<QWidget*>(c.pAddSpin)})
    {
        ShowChild(p, bAdd);
    }
}

void CColorXformPage::ApplyToSelection()
{
    CSymbolObj* p = GetCurrentObject();
    if (!p || !IsApplicable() || !DoDataExchange(true))
    {
        return;
    }
    m_bWrote = ApplyTintToSelection(*p, TintValuesToTransform(m_values), m_bAnnounce);
}

bool CColorXformPage::ContinuesSpinSeries(int nSpinId) const
{
    // Steps of one spin join the undo step its first step made while that step is still the last
    // one and the same objects are shown; anything else starts a step of its own, so that no change
    // escapes the undo store.
    CBrivoDoc* pDoc = GetDocument();
    const CStateList* pStore = pDoc ? pDoc->GetUndoStore() : nullptr;
    return nSpinId == m_series.nSpinId && pStore && !pStore->CanRedo() &&
           pStore->GetCount() == m_series.nSteps && pStore->GetUndoDescription() == m_series.strStep &&
           GetCurrentObject() == m_series.pObject;
}

void CColorXformPage::OnSpin(int nSpinId, int nDelta)
{
    if (!DoDataExchange(true))
    {
        return;
    }
    for (int i = 0; i < kRowCount; ++i)
    {
        const SRowControls& c = m_rows[i];
        CUpDownCtrl* pSpin = c.pPercentSpin;
        int STintValues::*pValue = kRows[i].pPercent;
        if (GetControlId(c.pAddSpin) == nSpinId)
        {
            pSpin = c.pAddSpin;
            pValue = kRows[i].pAdd;
        }
        else if (GetControlId(pSpin) != nSpinId)
        {
            continue;
        }
        m_values.*pValue = std::clamp(pSpin->GetPos() + nDelta, pSpin->GetLower(), pSpin->GetUpper());
        break;
    }
    DoDataExchange(false);
    m_bWrote = false;
    if (ContinuesSpinSeries(nSpinId))
    {
        const CScopedFlag quiet(m_bAnnounce, false);
        ApplyAndRefresh();
        return;
    }
    ApplyAndRefresh();
    // Only a step this spin recorded can take the next steps.
    m_series = SSpinSeries();
    CBrivoDoc* pDoc = GetDocument();
    if (const CStateList* pStore = pDoc ? pDoc->GetUndoStore() : nullptr; m_bWrote && pStore)
    {
        m_series = {nSpinId, pStore->GetCount(), pStore->GetUndoDescription(), GetCurrentObject()};
    }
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
    CColor c = m_pColor->GetColor();
    // Without a tint the button shows white at no strength, and the colour menu keeps that strength for
    // the colour picked. A colour of no strength changes nothing, so a colour picked over no tint is
    // taken at full strength: the object shows it.
    if (c.m_nAlpha == 0 && std::clamp(m_values.redPercent, 0, 100) == 100)
    {
        c.m_nAlpha = 255;
    }
    ApplyTintColor(m_values, c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nAlpha);
    DoDataExchange(false);
    ApplyAndRefresh();
}
