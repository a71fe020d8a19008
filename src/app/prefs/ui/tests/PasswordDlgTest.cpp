// The Set, Enter and Change password dialogs: what they allow while the user types, and what they give
// back.
#include "app/prefs/ui/PasswordDlg.h"

#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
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

// Enter in a field does what OK would, and only when OK may be given; Escape cancels every form.
TEST(CPasswordDlg, EnterConfirmsOnlyWhatOkAllowsAndEscapeCancels)
{
    struct SCase
    {
        const char* pszName;
        std::function<std::unique_ptr<D>()> fnMake;
        QString strOld, strNew, strVerify;
        bool bAccepted;
    };
    const auto Set = [] { return std::make_unique<CPasswordSetDlg>(); };
    const auto Enter = [] { return std::make_unique<CPasswordEnterDlg>(); };
    const auto Change = []
    {
        auto pDlg = std::make_unique<CPasswordChangeDlg>();
        pDlg->SetCurrentPassword(CPassword(QStringLiteral("old")));
        return pDlg;
    };
    const QString strNone;
    const SCase aCases[] = {
        {"set, nothing typed", Set, strNone, strNone, strNone, false},
        {"set, the two differ", Set, strNone, QStringLiteral("abc"), QStringLiteral("abd"), false},
        {"set, the two agree", Set, strNone, QStringLiteral("abc"), QStringLiteral("abc"), true},
        {"enter, nothing typed", Enter, strNone, strNone, strNone, false},
        {"enter, a password", Enter, strNone, QStringLiteral("abc"), strNone, true},
        {"change, the old one wrong", Change, QStringLiteral("olt"), strNone, strNone, false},
        {"change, right but nothing new", Change, QStringLiteral("old"), strNone, strNone, false},
        {"change, a new one", Change, QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"),
         true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        for (const Qt::Key nKey : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        {
            SCOPED_TRACE(nKey);
            std::unique_ptr<D> pDlg = c.fnMake();
            pDlg->show();
            const std::pair<int, QString> aTexts[] = {{D::IDC_OLD_PASSWORD, c.strOld},
                                                      {D::IDC_NEW_PASSWORD, c.strNew},
                                                      {D::IDC_VERIFY_PASSWORD, c.strVerify}};
            QLineEdit* pLast = pDlg->GetEdit(D::IDC_NEW_PASSWORD);
            for (const auto& [nId, str] : aTexts)
            {
                if (QLineEdit* pEdit = pDlg->GetEdit(nId); pEdit && pEdit->isEnabled())
                {
                    Type(*pDlg, nId, str);
                    pLast = pEdit;
                }
            }
            QTest::keyClick(pLast, nKey);
            QCoreApplication::processEvents();
            if (nKey == Qt::Key_Escape)
            {
                EXPECT_FALSE(pDlg->isVisible());
                EXPECT_EQ(QDialog::Rejected, pDlg->result());
                continue;
            }
            EXPECT_EQ(!c.bAccepted, pDlg->isVisible());
            EXPECT_EQ(c.bAccepted, pDlg->result() == QDialog::Accepted);
            if (c.bAccepted)
            {
                EXPECT_EQ(c.strNew, pDlg->GetNewPassword());
            }
        }
    }
}

// Every form is wide enough to show its caption with the item's name and the description proposed.
TEST(CPasswordDlg, TheCaptionAndTheDescriptionHaveTheirRoom)
{
    const std::function<std::unique_ptr<D>()> aForms[] = {
        [] { return std::make_unique<CPasswordSetDlg>(); },
        [] { return std::make_unique<CPasswordEnterDlg>(); },
        [] { return std::make_unique<CPasswordChangeDlg>(); },
    };
    for (const auto& fnMake : aForms)
    {
        std::unique_ptr<D> pDlg = fnMake();
        pDlg->SetItemName(QStringLiteral("Read only parameters"));
        pDlg->SetDescription(QStringLiteral("Movie1: Read only parameters"));
        pDlg->show();
        SCOPED_TRACE(pDlg->windowTitle().toStdString());
        QLineEdit* pDescription = pDlg->GetEdit(D::IDC_DESCRIPTION);
        EXPECT_GT(pDescription->width(), pDescription->fontMetrics().horizontalAdvance(pDescription->text()));
        QFont bold = pDlg->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        EXPECT_GT(pDlg->width(),
                  fm.horizontalAdvance(pDlg->windowTitle() + QStringLiteral(" \u2014 ")) + 4 * fm.height())
            << "the caption in the title bar, with its icon and buttons";
    }
}
