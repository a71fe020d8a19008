#include "app/prefs/ui/PasswordDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/prefs/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The fields are wide enough for a description such as "Movie1: Read only parameters", and so the box
// for its caption with the protected item's name.
constexpr int kEditWidthChars = 40;
} // namespace

CPasswordDlg::CPasswordDlg(int nTemplateId, QWidget* pParent)
    : CXDialog(nTemplateId, pParent)
{
}

void CPasswordDlg::Build()
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pLayout->addLayout(pForm);
    const auto AddEdit = [this, pForm](int nId, unsigned nLabel, bool bSecret)
    {
        auto* pEdit = new QLineEdit(this);
        SetControlId(pEdit, nId);
        pEdit->setMinimumWidth(kEditWidthChars * pEdit->fontMetrics().averageCharWidth());
        if (bSecret)
        {
            // Nothing of a password shows on the screen, nor goes to the clipboard.
            pEdit->setEchoMode(QLineEdit::Password);
        }
        pForm->addRow(LoadResString(nLabel), pEdit);
        connect(pEdit, &QLineEdit::textChanged, this,
                [this]
                {
                    if (!m_bExchanging)
                    {
                        DoDataExchange(true);
                        DoDataExchange(false);
                    }
                });
        return pEdit;
    };
    if (HasOldPassword())
    {
        m_pOld = AddEdit(IDC_OLD_PASSWORD, IDS_PWD_OLD_LABEL, true);
    }
    m_pNew = AddEdit(IDC_NEW_PASSWORD, HasVerify() ? IDS_PWD_NEW_LABEL : IDS_PWD_ENTER_LABEL, true);
    if (HasVerify())
    {
        m_pVerify = AddEdit(IDC_VERIFY_PASSWORD, IDS_PWD_VERIFY_LABEL, true);
    }
    m_pDescription = AddEdit(IDC_DESCRIPTION, IDS_PWD_DESCRIPTION_LABEL, false);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (HasClearButton())
    {
        m_pClear = new CFlatButton(this, LoadResString(IDS_PWD_CLEAR_PASSWORD));
        SetControlId(m_pClear, IDC_CLEAR_PASSWORD);
        connect(m_pClear, &CFlatButton::Command, this, [this](int, int) { OnClearPassword(); });
        pLayout->addWidget(m_pClear);
    }
    pLayout->addWidget(pButtons);
    setWindowTitle(LoadResString(GetCaptionId()));
}

QLineEdit* CPasswordDlg::GetEdit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(this, nId));
}

bool CPasswordDlg::OnInitDialog()
{
    const bool bFirst = !IsInitialized();
    CXDialog::OnInitDialog();
    if (bFirst)
    {
        if (!m_strItemName.isEmpty())
        {
            setWindowTitle(LoadResString(GetCaptionId()) + QStringLiteral(": ") + m_strItemName);
            FitWidthToCaption(this);
        }
        if (m_pClear)
        {
            // A raised button, its caption centred (the flat button's own placement).
            m_pClear->SetFlat(false);
        }
        DoDataExchange(false);
    }
    return true;
}

void CPasswordDlg::PutText(QLineEdit* pEdit, const QString& str)
{
    // Only a different text is put back, so that typing keeps its cursor.
    if (pEdit && pEdit->text() != str)
    {
        pEdit->setText(str);
    }
}

void CPasswordDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    m_bExchanging = true;
    if (bSave)
    {
        m_strOld = m_pOld ? m_pOld->text() : QString();
        m_strVerify = m_pVerify ? m_pVerify->text() : QString();
        m_strNew = m_pNew->text();
        m_strDescription = m_pDescription->text();
    }
    else
    {
        PutText(m_pOld, m_strOld);
        PutText(m_pVerify, m_strVerify);
        PutText(m_pNew, m_strNew);
        PutText(m_pDescription, m_strDescription);
    }
    m_bExchanging = false;
    ApplyRules();
}

void CPasswordDlg::ApplyRules()
{
    bool bOk = true, bVerify = true, bDescription = true, bClear = true;
    if (!m_strNew.isEmpty())
    {
        bClear = false;
    }
    else
    {
        bOk = bVerify = bDescription = false;
    }
    if (HasVerify() && m_strNew != m_strVerify)
    {
        bDescription = bClear = bOk = false;
    }
    if (HasOldPassword())
    {
        EnableChild(m_pOld, true);
        if (m_current.AcceptsText(m_strOld))
        {
            EnableChild(m_pNew, true);
        }
        else
        {
            bOk = bVerify = bDescription = bClear = false;
            const bool bFocusInNew = m_pNew->hasFocus() || (m_pVerify && m_pVerify->hasFocus());
            EnableChild(m_pNew, false);
            if (bFocusInNew)
            {
                m_pOld->setFocus();
            }
        }
    }
    EnableChild(m_pVerify, bVerify);
    EnableChild(m_pDescription, bDescription);
    EnableChild(m_pClear, bClear);
    EnableDlgControl(IDC_OK, bOk);
    m_bOkAllowed = bOk;
}

void CPasswordDlg::accept()
{
    // The rules decide as they do for the OK button, whichever way OK is given (Enter, a script).
    DoDataExchange(true);
    if (!m_bOkAllowed)
    {
        return;
    }
    m_bCleared = false;
    CXDialog::accept();
}

void CPasswordDlg::OnClearPassword()
{
    DoDataExchange(true);
    m_strNew.clear();
    m_strVerify.clear();
    DoDataExchange(false);
    m_bCleared = true;
    QDialog::accept();
}

// ---- The three forms ----

CPasswordSetDlg::CPasswordSetDlg(QWidget* pParent)
    : CPasswordDlg(IDD, pParent)
{
    Build();
}

unsigned CPasswordSetDlg::GetCaptionId() const
{
    return IDS_PWD_SET_TITLE;
}

CPasswordEnterDlg::CPasswordEnterDlg(QWidget* pParent)
    : CPasswordDlg(IDD, pParent)
{
    Build();
}

unsigned CPasswordEnterDlg::GetCaptionId() const
{
    return IDS_PWD_ENTER_TITLE;
}

CPasswordChangeDlg::CPasswordChangeDlg(QWidget* pParent)
    : CPasswordDlg(IDD, pParent)
{
    Build();
}

unsigned CPasswordChangeDlg::GetCaptionId() const
{
    return IDS_PWD_CHANGE_TITLE;
}
