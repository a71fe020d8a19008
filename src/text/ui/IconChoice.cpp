#include "text/ui/IconChoice.h"

#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

// ---- CIconChoiceDlg ----

CIconChoiceDlg::CIconChoiceDlg(int nTemplateId, const std::vector<SIconChoice>& aOffered, int nValue,
                               QWidget* pParent)
    : DropdownButtonDlg(nTemplateId, pParent)
    , m_aOffered(aOffered)
    , m_nValue(nValue)
{
    for (size_t i = 0; i < m_aOffered.size(); ++i)
    {
        const SIconChoice& c = m_aOffered[i];
        auto* p = new CRadioboxButton(this);
        SetDlgCtrlID(p, c.nId);
        p->SetCheckGlyph(false);
        p->SetIconId(c.nIcon);
        p->setToolTip(LoadResString(c.nTipId));
        p->setGeometry(0, int(i) * kChoiceSize, kChoiceSize, kChoiceSize);
        p->SetGroupValue(c.nValue);
        if (!m_aButtons.empty())
        {
            p->JoinRadioGroup(m_aButtons.front());
        }
        p->SetCheck(c.nValue == nValue ? 1 : 0);
        m_aButtons.push_back(p);
    }
    // The chooser ends at the bottom of its last button.
    setFixedSize(kChoiceSize, kChoiceSize * int(std::max<size_t>(1, m_aOffered.size())));
}

CRadioboxButton* CIconChoiceDlg::GetChoice(int nValue) const
{
    for (size_t i = 0; i < m_aOffered.size(); ++i)
    {
        if (m_aOffered[i].nValue == nValue)
        {
            return m_aButtons[i];
        }
    }
    return nullptr;
}

bool CIconChoiceDlg::OnInitDialog()
{
    DropdownButtonDlg::OnInitDialog();
    if (CRadioboxButton* p = GetChoice(m_nValue))
    {
        p->setFocus();
    }
    return true;
}

void CIconChoiceDlg::OnChildCommand(int nId)
{
    for (const SIconChoice& c : m_aOffered)
    {
        if (c.nId == nId)
        {
            m_nValue = c.nValue;
            done(QDialog::Accepted);
            return;
        }
    }
}

// ---- CIconChoiceButton ----

CIconChoiceButton::CIconChoiceButton(int nTemplateId, std::vector<SIconChoice> aChoices, int nUnknownIcon,
                                     QWidget* pParent)
    : CChooserButton(pParent)
    , m_nTemplateId(nTemplateId)
    , m_aChoices(std::move(aChoices))
    , m_nUnknownIcon(nUnknownIcon)
{
    SetSelection(m_aChoices.empty() ? 0 : m_aChoices.front().nValue);
}

void CIconChoiceButton::SetSelection(int nValue)
{
    m_nValue = nValue;
    int nIcon = m_nUnknownIcon;
    for (const SIconChoice& c : m_aChoices)
    {
        if (c.nValue == nValue)
        {
            nIcon = c.nIcon;
        }
    }
    if (nIcon != 0)
    {
        SetIconId(nIcon);
    }
    update();
}

void CIconChoiceButton::OpenDropdown()
{
    CIconChoiceDlg dlg(m_nTemplateId, OfferedChoices(), m_nValue, this);
    if (dlg.exec() == QDialog::Accepted)
    {
        SetSelection(dlg.GetValue());
        Q_EMIT Chosen(m_nValue);
    }
}
