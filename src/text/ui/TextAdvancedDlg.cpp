#include "text/ui/TextAdvancedDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "text/ui/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DialogButtons.h"

namespace
{
// The group check boxes, in the dialog's order: their group bit, control and caption.
struct SGroupBox
{
    int nGroup;
    int nId;
    unsigned nCaption;
};
constexpr SGroupBox kGroupBoxes[] = {
    {CTextAdvancedDlg::GROUP_UPPER, IDC_TEXT_ADVANCED_UPPER, IDS_TEXT_ADVANCED_UPPER},
    {CTextAdvancedDlg::GROUP_LOWER, IDC_TEXT_ADVANCED_LOWER, IDS_TEXT_ADVANCED_LOWER},
    {CTextAdvancedDlg::GROUP_DIGITS, IDC_TEXT_ADVANCED_DIGITS, IDS_TEXT_ADVANCED_DIGITS},
    {CTextAdvancedDlg::GROUP_PUNCTUATION, IDC_TEXT_ADVANCED_PUNCTUATION, IDS_TEXT_ADVANCED_PUNCTUATION},
    {CTextAdvancedDlg::GROUP_THESE, IDC_TEXT_ADVANCED_THESE, IDS_TEXT_ADVANCED_THESE},
};
constexpr int kGroupBits = CTextAdvancedDlg::GROUP_UPPER | CTextAdvancedDlg::GROUP_LOWER |
                           CTextAdvancedDlg::GROUP_DIGITS | CTextAdvancedDlg::GROUP_PUNCTUATION |
                           CTextAdvancedDlg::GROUP_THESE;
// The bit that only "All characters" sets.
constexpr int kAllBit = 0x20;
} // namespace

CTextAdvancedDlg::CTextAdvancedDlg(QWidget* pParent)
    : CXDialog(IDD_TEXT_ADVANCED, pParent)
{
    setWindowTitle(LoadResString(IDS_TEXT_ADVANCED_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    m_pAll = new QRadioButton(LoadResString(IDS_TEXT_ADVANCED_ALL), this);
    SetControlId(m_pAll, IDC_TEXT_ADVANCED_ALL);
    m_pOnly = new QRadioButton(LoadResString(IDS_TEXT_ADVANCED_ONLY), this);
    SetControlId(m_pOnly, IDC_TEXT_ADVANCED_ONLY);
    pLayout->addWidget(m_pAll);
    pLayout->addWidget(m_pOnly);
    for (size_t i = 0; i < std::size(kGroupBoxes); ++i)
    {
        auto* p = new QCheckBox(LoadResString(kGroupBoxes[i].nCaption), this);
        SetControlId(p, kGroupBoxes[i].nId);
        m_apGroups[i] = p;
        pLayout->addWidget(p);
        // Every click reads the dialog and shows it again, which updates what is enabled.
        connect(p, &QCheckBox::toggled, this,
                [this]
                {
                    DoDataExchange(true);
                    DoDataExchange(false);
                });
    }
    m_pCharacters = new QLineEdit(this);
    SetControlId(m_pCharacters, IDC_TEXT_ADVANCED_CHARACTERS);
    pLayout->addWidget(m_pCharacters);
    for (QRadioButton* p : {m_pAll, m_pOnly})
    {
        connect(p, &QRadioButton::toggled, this,
                [this]
                {
                    DoDataExchange(true);
                    DoDataExchange(false);
                });
    }
    AddOkCancelButtons(this, pLayout);
}

QCheckBox* CTextAdvancedDlg::GetGroupBox(int nGroup) const
{
    for (size_t i = 0; i < std::size(kGroupBoxes); ++i)
    {
        if (kGroupBoxes[i].nGroup == nGroup)
        {
            return m_apGroups[i];
        }
    }
    return nullptr;
}

void CTextAdvancedDlg::SetGroups(int nGroups, const QString& strCharacters)
{
    m_bOnly = (nGroups & kAllBit) == 0;
    m_nGroups = nGroups & kGroupBits;
    m_strCharacters = strCharacters;
}

int CTextAdvancedDlg::GetGroups() const
{
    return m_bOnly ? m_nGroups : GROUPS_ALL;
}

bool CTextAdvancedDlg::OnInitDialog()
{
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    return true;
}

void CTextAdvancedDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    if (bSave)
    {
        m_bOnly = m_pOnly->isChecked();
        m_nGroups = 0;
        for (size_t i = 0; i < std::size(kGroupBoxes); ++i)
        {
            m_nGroups |= m_apGroups[i]->isChecked() ? kGroupBoxes[i].nGroup : 0;
        }
        m_strCharacters = m_pCharacters->text();
        return;
    }
    const QSignalBlocker blockAll(m_pAll), blockOnly(m_pOnly);
    m_pAll->setChecked(!m_bOnly);
    m_pOnly->setChecked(m_bOnly);
    for (size_t i = 0; i < std::size(kGroupBoxes); ++i)
    {
        const QSignalBlocker block(m_apGroups[i]);
        m_apGroups[i]->setChecked((m_nGroups & kGroupBoxes[i].nGroup) != 0);
    }
    if (m_pCharacters->text() != m_strCharacters)
    {
        m_pCharacters->setText(m_strCharacters);
    }
    UpdateEnabling();
}

void CTextAdvancedDlg::UpdateEnabling()
{
    for (QCheckBox* p : m_apGroups)
    {
        EnableChild(p, m_bOnly);
    }
    EnableChild(m_pCharacters, m_bOnly && (m_nGroups & GROUP_THESE) != 0);
}

void CTextAdvancedDlg::accept()
{
    DoDataExchange(true);
    CXDialog::accept();
}
