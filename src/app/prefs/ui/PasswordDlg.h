#pragma once

#include <QString>

#include "app/prefs/Password.h"
#include "ui/framework/dialogs/XDialog.h"

class CFlatButton;
class QLineEdit;

// The three small dialogs that ask for a password: "Set password" (the new one twice and a
// description), "Enter password" (one password and a description) and "Change password" (the old one,
// the new one twice, a description and "Clear Password", which removes the protection). The caller
// gives the protected item's name and current password and reads the new password and the description
// afterwards. The password fields show no text: every character is drawn as a dot.
class CPasswordDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_OLD_PASSWORD = 2960,
        IDC_NEW_PASSWORD = 2961,
        IDC_VERIFY_PASSWORD = 2962,
        IDC_DESCRIPTION = 2963,
        IDC_CLEAR_PASSWORD = 3065
    };

    void SetCurrentPassword(const CPassword& password) { m_current = password; }
    void SetItemName(const QString& strName) { m_strItemName = strName; }
    void SetDescription(const QString& str) { m_strDescription = str; }
    // After OK: the password typed (the new one, or the one entered; empty after "Clear Password").
    const QString& GetNewPassword() const { return m_strNew; }
    const QString& GetDescription() const { return m_strDescription; }
    bool WasCleared() const { return m_bCleared; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    // OK: refused while the rules disallow it (the old password wrong, the new ones empty or different).
    void accept() override;
    void OnClearPassword();

    QLineEdit* GetEdit(int nId) const;
    CFlatButton* GetClearButton() const { return m_pClear; }

protected:
    CPasswordDlg(int nTemplateId, QWidget* pParent);
    // Builds the controls of the form; the subclasses call it from their constructors.
    void Build();
    virtual unsigned GetCaptionId() const = 0;
    virtual bool HasOldPassword() const = 0;
    virtual bool HasVerify() const = 0;
    virtual bool HasClearButton() const = 0;

private:
    void ApplyRules();
    static void PutText(QLineEdit* pEdit, const QString& str);

    QString m_strOld, m_strNew, m_strVerify, m_strDescription;
    QLineEdit* m_pOld = nullptr;
    QLineEdit* m_pNew = nullptr;
    QLineEdit* m_pVerify = nullptr;
    QLineEdit* m_pDescription = nullptr;
    CFlatButton* m_pClear = nullptr;
    CPassword m_current;
    QString m_strItemName;
    bool m_bCleared = false;
    bool m_bExchanging = false;
    bool m_bOkAllowed = false; // what the rules last said of OK
};

class CPasswordSetDlg : public CPasswordDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5934
    };
    explicit CPasswordSetDlg(QWidget* pParent = nullptr);

protected:
    unsigned GetCaptionId() const override;
    bool HasOldPassword() const override { return false; }
    bool HasVerify() const override { return true; }
    bool HasClearButton() const override { return false; }
};

class CPasswordEnterDlg : public CPasswordDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5936
    };
    explicit CPasswordEnterDlg(QWidget* pParent = nullptr);

protected:
    unsigned GetCaptionId() const override;
    bool HasOldPassword() const override { return false; }
    bool HasVerify() const override { return false; }
    bool HasClearButton() const override { return false; }
};

class CPasswordChangeDlg : public CPasswordDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5935
    };
    explicit CPasswordChangeDlg(QWidget* pParent = nullptr);

protected:
    unsigned GetCaptionId() const override;
    bool HasOldPassword() const override { return true; }
    bool HasVerify() const override { return true; }
    bool HasClearButton() const override { return true; }
};
