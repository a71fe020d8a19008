#include "effects_ui/ui/EffectCustomPages.h"

#include <algorithm>
#include <climits>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "effects_ui/StringIds.h"
#include "foundation/Color.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// The kinds of a parameter's control, in the Author page's menu.
enum
{
    KIND_EDIT,
    KIND_CHECK,
    KIND_SLIDER,
    KIND_COLOR
};
constexpr unsigned kKindItems[4] = {IDS_CUSTOM_KIND_EDIT, IDS_CUSTOM_KIND_CHECK, IDS_CUSTOM_KIND_SLIDER,
                                    IDS_CUSTOM_KIND_COLOR};
// The largest range a slider shows ticks for at steps of ten: a range above it takes a larger step.
constexpr int kMaxTicksAtOneStep = 15;
constexpr int kTickScale = 10;

// ---- Author page ids (row r from 0) ----
constexpr int kPromptEdit = 1532;
constexpr int kKindButton = 1541;
constexpr int kMinimumEdit = 1522;
constexpr int kMaximumEdit = 1513;
constexpr int kOnlyCustom = 1531;
int VariableEdit(int r)
{
    return r == 0 ? 1550 : 1553 + (r - 1);
}

// ---- Custom page ids ----
constexpr int kValueLabel = 1382;
constexpr int kValueCheck = 1355;
constexpr int kValueSlider = 1391;
constexpr int kValueEdit = 1373;
constexpr int kValueColor = 1364;

template <class T>
T* Control(const QWidget* pPage, int nId)
{
    return qobject_cast<T*>(FindControl(pPage, nId));
}

QString Text(const QWidget* pPage, int nId)
{
    auto* p = Control<QLineEdit>(pPage, nId);
    return p ? p->text() : QString();
}

void SetText(const QWidget* pPage, int nId, const QString& str)
{
    if (auto* p = Control<QLineEdit>(pPage, nId); p && p->text() != str)
    {
        p->setText(str);
    }
}

// The value of a row whose variable is empty belongs to no parameter.
void EmptyUnusedValues(SCustomPages& pages)
{
    for (SCustomPageRow& row : pages.m_aRows)
    {
        if (row.m_strName.isEmpty())
        {
            row.m_strValue.clear();
        }
    }
}
} // namespace

int TickFrequencyFor(int nRange)
{
    int nFrequency = 1;
    while (nRange > kMaxTicksAtOneStep)
    {
        nFrequency *= kTickScale;
        nRange /= kTickScale;
    }
    return nFrequency;
}

// ---- CEffectEditCustomDlg ----

CEffectEditCustomDlg::CEffectEditCustomDlg(QWidget* pParent)
    : CEffectPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_AUTHOR_PAGE));
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_CUSTOM_PROMPT), this), 0, 0);
    pGrid->addWidget(new QLabel(LoadResString(IDS_CUSTOM_VARIABLE), this), 0, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_CUSTOM_TYPE), this), 0, 2);
    pGrid->addWidget(new QLabel(LoadResString(IDS_CUSTOM_RANGE), this), 0, 3, 1, 2);
    for (int r = 0; r < kRows; ++r)
    {
        QLineEdit* pPrompt = NewNumberEdit(this, kPromptEdit + r);
        pPrompt->setAlignment(Qt::AlignRight);
        pGrid->addWidget(pPrompt, r + 1, 0);
        pGrid->addWidget(NewNumberEdit(this, VariableEdit(r)), r + 1, 1);
        auto* pKind = new CComboboxButton(false, this);
        SetControlId(pKind, kKindButton + r);
        pKind->setMinimumWidth(70);
        for (const unsigned nItem : kKindItems)
        {
            pKind->AddItem(LoadResString(nItem), int(nItem));
        }
        pGrid->addWidget(pKind, r + 1, 2);
        pGrid->addWidget(NewNumberEdit(this, kMinimumEdit + r), r + 1, 3);
        pGrid->addWidget(NewNumberEdit(this, kMaximumEdit + r), r + 1, 4);
    }
    pGrid->addWidget(NewCheckBox(this, kOnlyCustom, LoadResString(IDS_CUSTOM_ONLY)), kRows + 1, 0, 1, 5);
    pGrid->setRowStretch(kRows + 2, 1);
    pGrid->setColumnStretch(5, 1);
}

void CEffectEditCustomDlg::LoadFromEffectValues(CEffectObj& effect)
{
    m_pages = LoadCustomPages(effect);
}

bool CEffectEditCustomDlg::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    const bool bFlagChanged = m_pages.m_bCustomPage != shown.IsCustomPageShown();
    const bool bChanged = SaveCustomEditPage(effect, m_pages, shown);
    // Whether the effect's own page shows changed: the panel rebuilds its tabs.
    if (bChanged && bFlagChanged && &effect == &shown && GetHostPanel())
    {
        GetHostPanel()->RequestResetPages();
    }
    return bChanged;
}

bool CEffectEditCustomDlg::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    for (int r = 0; r < kRows; ++r)
    {
        SCustomPageRow& row = m_pages.m_aRows[r];
        auto* pKind = Control<CMenuButton>(this, kKindButton + r);
        int nMinimum = row.m_nMinimum;
        int nMaximum = row.m_nMaximum;
        if (bSave)
        {
            row.m_strLabel = Text(this, kPromptEdit + r);
            row.m_strName = Text(this, VariableEdit(r)).trimmed();
            if (pKind && pKind->GetCurSel() >= 0)
            {
                row.m_nKind = pKind->GetCurSel();
            }
        }
        else
        {
            SetText(this, kPromptEdit + r, row.m_strLabel);
            SetText(this, VariableEdit(r), row.m_strName);
            if (pKind)
            {
                pKind->SelectByPosition(std::clamp(int(row.m_nKind), 0, int(KIND_COLOR)));
            }
        }
        if (!ExchangeWhole(bSave, Control<QLineEdit>(this, kMinimumEdit + r), nMinimum) ||
            !ExchangeWhole(bSave, Control<QLineEdit>(this, kMaximumEdit + r), nMaximum))
        {
            return false;
        }
        row.m_nMinimum = nMinimum;
        row.m_nMaximum = nMaximum;
        // A range means something only to a slider.
        ShowDlgControl(kMinimumEdit + r, row.m_nKind == KIND_SLIDER);
        ShowDlgControl(kMaximumEdit + r, row.m_nKind == KIND_SLIDER);
    }
    ExchangeCheck(bSave, Control<CFlatButton>(this, kOnlyCustom), m_pages.m_bCustomPage);
    return true;
}

// ---- CEffectCustomDlg ----

CEffectCustomDlg::CEffectCustomDlg(QWidget* pParent)
    : CEffectPage(IDD, pParent)
{
    SetTitle(LoadResString(IDS_CUSTOM_PAGE));
    auto* pGrid = new QGridLayout(this);
    pGrid->setVerticalSpacing(2);
    for (int r = 0; r < kRows; ++r)
    {
        auto* pLabel = new QLabel(this);
        SetControlId(pLabel, kValueLabel + r);
        pGrid->addWidget(pLabel, r, 0);
        pGrid->addWidget(NewCheckBox(this, kValueCheck + r, QString()), r, 0, 1, 3);
        auto* pSlider = new QSlider(Qt::Horizontal, this);
        SetControlId(pSlider, kValueSlider + r);
        pSlider->setTickPosition(QSlider::TicksBelow);
        // The slider is the page's own: dragging shows the value, letting go applies it. A move by the
        // keys, the wheel or a click beside the handle ends where it is and applies at once.
        SetOwnHandler(pSlider);
        connect(pSlider, &QSlider::valueChanged, this,
                [this, r, pSlider](int n) { OnSliderMoved(r, n, !pSlider->isSliderDown()); });
        connect(pSlider, &QSlider::sliderReleased, this,
                [this, r, pSlider] { OnSliderMoved(r, pSlider->value(), true); });
        pGrid->addWidget(pSlider, r, 1);
        pGrid->addWidget(NewNumberEdit(this, kValueEdit + r), r, 2);
        auto* pColor = new CColorMenuButton(false, true, this);
        SetControlId(pColor, kValueColor + r);
        pGrid->addWidget(pColor, r, 2);
    }
    pGrid->setRowStretch(kRows, 1);
    pGrid->setColumnStretch(1, 1);
}

void CEffectCustomDlg::LoadFromEffectValues(CEffectObj& effect)
{
    m_pages = LoadCustomPages(effect);
}

bool CEffectCustomDlg::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveCustomValuePage(effect, m_pages, shown);
}

void CEffectCustomDlg::OnSliderMoved(int nRow, int nPosition, bool bFinished)
{
    if (nRow < 0 || nRow >= kRows)
    {
        return;
    }
    m_pages.m_aRows[nRow].m_strValue = QString::number(nPosition);
    Exchange(false);
    if (bFinished)
    {
        ApplyNow();
    }
}

bool CEffectCustomDlg::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    for (int r = 0; r < kRows; ++r)
    {
        SCustomPageRow& row = m_pages.m_aRows[r];
        auto* pCheck = Control<CFlatButton>(this, kValueCheck + r);
        auto* pColor = Control<XColorButton>(this, kValueColor + r);
        if (bSave)
        {
            if (row.m_nKind == KIND_CHECK)
            {
                ExchangeCheck(true, pCheck, row.m_bChecked);
            }
            else if (row.m_nKind == KIND_COLOR && pColor)
            {
                row.m_nColor = 0xFF000000u | pColor->GetColor().GetColorRef();
            }
            else
            {
                row.m_strValue = Text(this, kValueEdit + r);
            }
            continue;
        }
        if (auto* pLabel = Control<QLabel>(this, kValueLabel + r))
        {
            pLabel->setText(row.m_strLabel);
        }
        SetText(this, kValueEdit + r, row.m_strValue);
        ExchangeCheck(false, pCheck, row.m_bChecked);
        if (pCheck)
        {
            pCheck->SetWindowText(row.m_strLabel);
        }
        if (pColor)
        {
            pColor->SetColor(CColor(row.m_nColor & 0xFFFFFFu, 255));
        }
    }
    if (!bSave)
    {
        ShowRows();
    }
    EmptyUnusedValues(m_pages);
    return true;
}

void CEffectCustomDlg::ShowRows()
{
    for (int r = 0; r < kRows; ++r)
    {
        const SCustomPageRow& row = m_pages.m_aRows[r];
        const bool bUsed = !row.m_strName.isEmpty();
        const int nKind = row.m_nKind;
        ShowDlgControl(kValueLabel + r, bUsed && nKind != KIND_CHECK);
        ShowDlgControl(kValueEdit + r, bUsed && (nKind == KIND_EDIT || nKind == KIND_SLIDER ||
                                                 (nKind != KIND_CHECK && nKind != KIND_COLOR)));
        ShowDlgControl(kValueCheck + r, bUsed && nKind == KIND_CHECK);
        ShowDlgControl(kValueSlider + r, bUsed && nKind == KIND_SLIDER);
        ShowDlgControl(kValueColor + r, bUsed && nKind == KIND_COLOR);
        if (auto* pSlider = Control<QSlider>(this, kValueSlider + r);
            pSlider && bUsed && nKind == KIND_SLIDER)
        {
            const QSignalBlocker block(pSlider);
            pSlider->setRange(row.m_nMinimum, row.m_nMaximum);
            // The bounds are the author's: their difference may not fit an int.
            const qint64 nRange = qint64(row.m_nMaximum) - qint64(row.m_nMinimum);
            pSlider->setTickInterval(TickFrequencyFor(int(std::clamp<qint64>(nRange, 0, INT_MAX))));
            pSlider->setValue(
                int(std::clamp<qlonglong>(LeadingWholeNumber(row.m_strValue), INT_MIN, INT_MAX)));
        }
    }
}
