// The Set, Enter and Change password dialogs: what they allow while the user types, and what they give
// back.
#include "app/prefs/ui/PasswordDlg.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using D = CPasswordDlg;

void Type(D& dlg, int nId, const QString& str)
{
    QLineEdit* pEdit = dlg.GetEdit(nId);
    ASSERT_NE(pEdit, nullptr) << nId;
    pEdit->selectAll();
    pEdit->del();
    QTest::keyClicks(pEdit, str);
}

bool IsOkEnabled(const D& dlg)
{
    return FindControl(&dlg, IDC_OK)->isEnabled();
}

bool IsEnabled(const D& dlg, int nId)
{
    return FindControl(&dlg, nId) && FindControl(&dlg, nId)->isEnabled();
}
} // namespace

TEST(CPasswordDlg, EveryFormHasItsFieldsAndShowsNoPasswordText)
{
    struct SCase
    {
        const char* pszName;
        std::function<std::unique_ptr<D>()> fnMake;
        const char* pszCaption;
        bool bOld, bVerify, bClear;
    };
    const SCase aCases[] = {
        {"set", [] { return std::make_unique<CPasswordSetDlg>(); }, "Set password: Read only script", false,
         true, false},
        {"enter", [] { return std::make_unique<CPasswordEnterDlg>(); }, "Enter password: Read only script",
         false, false, false},
        {"change", [] { return std::make_unique<CPasswordChangeDlg>(); }, "Change password: Read only script",
         true, true, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<D> pDlg = c.fnMake();
        pDlg->SetItemName(QStringLiteral("Read only script"));
        pDlg->show();
        EXPECT_EQ(QString::fromUtf8(c.pszCaption), pDlg->windowTitle());
        EXPECT_EQ(c.bOld, pDlg->GetEdit(D::IDC_OLD_PASSWORD) != nullptr);
        EXPECT_EQ(c.bVerify, pDlg->GetEdit(D::IDC_VERIFY_PASSWORD) != nullptr);
        EXPECT_EQ(c.bClear, pDlg->GetClearButton() != nullptr);
        for (int nId : {D::IDC_OLD_PASSWORD, D::IDC_NEW_PASSWORD, D::IDC_VERIFY_PASSWORD})
        {
            if (QLineEdit* pEdit = pDlg->GetEdit(nId))
            {
                EXPECT_EQ(QLineEdit::Password, pEdit->echoMode()) << nId;
            }
        }
        EXPECT_EQ(QLineEdit::Normal, pDlg->GetEdit(D::IDC_DESCRIPTION)->echoMode());
        // Nothing typed: nothing to confirm.
        EXPECT_FALSE(IsOkEnabled(*pDlg));
    }
}

TEST(CPasswordDlg, SetAllowsOkOnlyForTwoEqualPasswords)
{
    const QString strLong(10000, u'\u00e9');
    struct SCase
    {
        const char* pszName;
        QString strNew, strVerify;
        bool bOk;
    };
    const SCase aCases[] = {
        {"both empty", QString(), QString(), false},
        {"only the first", QStringLiteral("abc"), QString(), false},
        {"different", QStringLiteral("abc"), QStringLiteral("abd"), false},
        {"case differs", QStringLiteral("abc"), QStringLiteral("ABC"), false},
        {"equal", QStringLiteral("abc"), QStringLiteral("abc"), true},
        {"very long and equal", strLong, strLong, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CPasswordSetDlg dlg;
        dlg.SetDescription(QStringLiteral("mine"));
        dlg.show();
        dlg.GetEdit(D::IDC_NEW_PASSWORD)->setText(c.strNew);
        dlg.GetEdit(D::IDC_VERIFY_PASSWORD)->setText(c.strVerify);
        EXPECT_EQ(c.bOk, IsOkEnabled(dlg));
        EXPECT_EQ(!c.strNew.isEmpty(), IsEnabled(dlg, D::IDC_VERIFY_PASSWORD));
        EXPECT_EQ(c.bOk, IsEnabled(dlg, D::IDC_DESCRIPTION));
        dlg.accept();
        EXPECT_EQ(c.bOk, dlg.result() == QDialog::Accepted);
        if (c.bOk)
        {
            EXPECT_EQ(c.strNew, dlg.GetNewPassword());
            EXPECT_EQ(QStringLiteral("mine"), dlg.GetDescription());
        }
    }
}

TEST(CPasswordDlg, ChangeOpensTheNewFieldsOnlyToTheRightOldPassword)
{
    CPasswordChangeDlg dlg;
    dlg.SetCurrentPassword(CPassword(QStringLiteral("old,one")));
    dlg.show();
    Type(dlg, D::IDC_OLD_PASSWORD, QStringLiteral("wrong"));
    EXPECT_FALSE(IsEnabled(dlg, D::IDC_NEW_PASSWORD));
    EXPECT_FALSE(IsEnabled(dlg, D::IDC_CLEAR_PASSWORD));
    EXPECT_FALSE(IsOkEnabled(dlg));
    dlg.accept();
    EXPECT_NE(QDialog::Accepted, dlg.result());
    // The same password with an underscore for its comma.
    Type(dlg, D::IDC_OLD_PASSWORD, QStringLiteral("old_one"));
    EXPECT_TRUE(IsEnabled(dlg, D::IDC_NEW_PASSWORD));
    EXPECT_TRUE(IsEnabled(dlg, D::IDC_CLEAR_PASSWORD));
    Type(dlg, D::IDC_NEW_PASSWORD, QStringLiteral("new"));
    EXPECT_FALSE(IsEnabled(dlg, D::IDC_CLEAR_PASSWORD));
    EXPECT_FALSE(IsOkEnabled(dlg));
    Type(dlg, D::IDC_VERIFY_PASSWORD, QStringLiteral("new"));
    EXPECT_TRUE(IsOkEnabled(dlg));
    dlg.accept();
    EXPECT_EQ(QDialog::Accepted, dlg.result());
    EXPECT_EQ(QStringLiteral("new"), dlg.GetNewPassword());
    EXPECT_FALSE(dlg.WasCleared());
}

TEST(CPasswordDlg, ClearPasswordClosesWithAnEmptyPasswordAndAnItemWithoutOneAcceptsAnyOldText)
{
    CPasswordChangeDlg dlg;
    dlg.show();
    Type(dlg, D::IDC_OLD_PASSWORD, QStringLiteral("anything at all"));
    EXPECT_TRUE(IsEnabled(dlg, D::IDC_NEW_PASSWORD));
    EXPECT_TRUE(IsEnabled(dlg, D::IDC_CLEAR_PASSWORD));
    Type(dlg, D::IDC_NEW_PASSWORD, QStringLiteral("x"));
    Type(dlg, D::IDC_NEW_PASSWORD, QString());
    EXPECT_TRUE(IsEnabled(dlg, D::IDC_CLEAR_PASSWORD));
    QTest::mouseClick(dlg.GetClearButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QDialog::Accepted, dlg.result());
    EXPECT_TRUE(dlg.WasCleared());
    EXPECT_TRUE(dlg.GetNewPassword().isEmpty());
}
