#include "text/ui/FontTypeChooser.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "text/TextStyles.h"
#include "text/ui/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

namespace
{
// The icon a value without a type of its own shows: the vector type's.
constexpr int kVectorIcon = 582;
// The spins stop at the limits; the edits take any whole number, so that a value beyond them can be
// refused with a message.
constexpr int kEditLimit = 32767;

// An edit with a spin whose arrows stay within ±limit while typing may go beyond.
class CLimitedSpin : public QSpinBox
{
public:
    CLimitedSpin(QWidget* pParent, int nLimit)
        : QSpinBox(pParent)
        , m_nLimit(nLimit)
    {
        setRange(-kEditLimit, kEditLimit);
    }
    void stepBy(int nSteps) override
    {
        setValue(std::clamp(value() + nSteps * singleStep(), -m_nLimit, m_nLimit));
    }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled e = StepNone;
        if (value() < m_nLimit)
        {
            e |= StepUpEnabled;
        }
        if (value() > -m_nLimit)
        {
            e |= StepDownEnabled;
        }
        return e;
    }

private:
    int m_nLimit;
};

QSpinBox* NewValueEdit(QWidget* pParent, int nId, int nLimit)
{
    auto* p = new CLimitedSpin(pParent, nLimit);
    SetControlId(p, nId);
    return p;
}
} // namespace

// ---- CFontTypeDlg ----

const std::vector<SIconChoice>& CFontTypeDlg::AllTypes()
{
    static const std::vector<SIconChoice> s_types = {
        {FontTypeVector, IDC_FONT_TYPE_VECTOR, 582, IDS_FONT_TYPE_VECTOR},
        {FontTypeVectorPixelAligned, IDC_FONT_TYPE_VECTOR_ALIGNED, 578, IDS_FONT_TYPE_VECTOR_ALIGNED},
        {FontTypePixelSharp, IDC_FONT_TYPE_PIXEL_SHARP, 580, IDS_FONT_TYPE_PIXEL_SHARP},
        {FontTypePixelSmooth, IDC_FONT_TYPE_PIXEL_SMOOTH, 581, IDS_FONT_TYPE_PIXEL_SMOOTH},
        {FontTypeFlashType, IDC_FONT_TYPE_FLASH_TYPE, 753, IDS_FONT_TYPE_FLASH_TYPE},
        {FontTypeFlashTypePixelAligned, IDC_FONT_TYPE_FLASH_TYPE_ALIGNED, 754,
         IDS_FONT_TYPE_FLASH_TYPE_ALIGNED},
    };
    return s_types;
}

std::vector<SIconChoice> CFontTypeDlg::OfferedTypes(bool bPixelFonts, bool bFlashType)
{
    std::vector<SIconChoice> a;
    for (const SIconChoice& c : AllTypes())
    {
        if ((IsPixelFontType(c.nValue) && !bPixelFonts) || (IsFlashTypeFontType(c.nValue) && !bFlashType))
        {
            continue;
        }
        a.push_back(c);
    }
    return a;
}

CFontTypeDlg::CFontTypeDlg(bool bPixelFonts, bool bFlashType, int nType, QWidget* pParent)
    : CIconChoiceDlg(IDD_FONT_TYPE_CHOOSER, OfferedTypes(bPixelFonts, bFlashType), nType, pParent)
{
}

// ---- CFontTypeButton ----

CFontTypeButton::CFontTypeButton(QWidget* pParent)
    : CIconChoiceButton(IDD_FONT_TYPE_CHOOSER, CFontTypeDlg::AllTypes(), kVectorIcon, pParent)
{
}

std::vector<SIconChoice> CFontTypeButton::OfferedChoices() const
{
    return CFontTypeDlg::OfferedTypes(m_bPixelFonts, m_bFlashType);
}

// ---- CFlashTypeDlg ----

CFlashTypeDlg::CFlashTypeDlg(QWidget* pParent)
    : CXDialog(IDD_FLASH_TYPE_SETTINGS, pParent)
{
    setWindowTitle(LoadResString(IDS_FLASH_TYPE_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);
    m_pThickness = NewValueEdit(this, IDC_FLASH_TYPE_THICKNESS, kThicknessLimit);
    m_pSharpness = NewValueEdit(this, IDC_FLASH_TYPE_SHARPNESS, kSharpnessLimit);
    pGrid->addWidget(new QLabel(LoadResString(IDS_FLASH_TYPE_THICKNESS), this), 0, 0);
    pGrid->addWidget(m_pThickness, 0, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_FLASH_TYPE_SHARPNESS), this), 1, 0);
    pGrid->addWidget(m_pSharpness, 1, 1);
    pGrid->addWidget(new QLabel(LoadResString(IDS_FLASH_TYPE_SCRIPT_PARAMETERS), this), 2, 0, 1, 2);
    const struct
    {
        unsigned nLabel;
        int nId;
    } aCutoffs[] = {{IDS_FLASH_TYPE_INSIDE_CUTOFF, IDC_FLASH_TYPE_INSIDE_CUTOFF},
                    {IDS_FLASH_TYPE_OUTSIDE_CUTOFF, IDC_FLASH_TYPE_OUTSIDE_CUTOFF}};
    int nRow = 3;
    for (const auto& c : aCutoffs)
    {
        // Shown for reference and left empty: the player takes these from the movie's scripts.
        auto* pField = new QLineEdit(this);
        SetControlId(pField, c.nId);
        pField->setReadOnly(true);
        pGrid->addWidget(new QLabel(LoadResString(c.nLabel), this), nRow, 0);
        pGrid->addWidget(pField, nRow++, 1);
    }
    AddOkCancelButtons(this, pLayout);
}

bool CFlashTypeDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CFlashTypeDlg::ReadInRange(QSpinBox* pEdit, int nLimit, int& nValue)
{
    pEdit->interpretText();
    const int n = pEdit->value();
    if (n < -nLimit || n > nLimit)
    {
        BzMessageBox(LoadResString(IDS_RANGE_INTEGER).arg(-nLimit).arg(nLimit), MB_OK | MB_ICONWARNING);
        pEdit->setFocus();
        pEdit->selectAll();
        return false;
    }
    nValue = n;
    return true;
}

void CFlashTypeDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (!bSave)
    {
        m_pThickness->setValue(m_nThickness);
        m_pSharpness->setValue(m_nSharpness);
    }
}

void CFlashTypeDlg::accept()
{
    int nThickness = m_nThickness, nSharpness = m_nSharpness;
    if (!ReadInRange(m_pThickness, kThicknessLimit, nThickness) ||
        !ReadInRange(m_pSharpness, kSharpnessLimit, nSharpness))
    {
        return;
    }
    m_nThickness = nThickness;
    m_nSharpness = nSharpness;
    CXDialog::accept();
}
