#include "app/prefs/ui/PasswordPrompts.h"

#include <memory>

#include "app/prefs/KnownPasswords.h"
#include "app/prefs/ui/PasswordDlg.h"
#include "model/symbol/SymbolPassword.h"
#include "panels/dialogs/ui/AttributeKeyPrompt.h"

bool RunAttributeKeyDialog(QWidget* pParent, SAttributeKeyRequest& request)
{
    std::unique_ptr<CPasswordDlg> pDialog;
    switch (request.nKind)
    {
    case EAttributeKeyPrompt::set:
        pDialog = std::make_unique<CPasswordSetDlg>(pParent);
        break;
    case EAttributeKeyPrompt::change:
        pDialog = std::make_unique<CPasswordChangeDlg>(pParent);
        break;
    case EAttributeKeyPrompt::enter:
        pDialog = std::make_unique<CPasswordEnterDlg>(pParent);
        break;
    }
    pDialog->SetItemName(request.strLabel);
    pDialog->SetCurrentPassword(request.key);
    pDialog->SetDescription(request.strDescription);
    if (pDialog->exec() != QDialog::Accepted)
    {
        return false;
    }
    request.strPassword = pDialog->GetNewPassword();
    request.strDescription = pDialog->GetDescription();
    return true;
}

void InstallComponentPasswords()
{
    SetPasswordList(&KnownPasswordList());
    SetAttributeKeyPrompt(&RunAttributeKeyDialog);
}

void UninstallComponentPasswords()
{
    SetAttributeKeyPrompt(nullptr);
    SetPasswordList(nullptr);
}
