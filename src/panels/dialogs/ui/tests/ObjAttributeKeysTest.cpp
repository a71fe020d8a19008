// The keys of the Object Attributes dialog through the real password dialogs: a protected symbol is
// not changed without its password, opens with it, and the store remembers it across a restart.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/prefs/PasswordAttempts.h"
#include "app/prefs/tests/PasswordStoreScope.h"
#include "app/prefs/ui/PasswordDlg.h"
#include "app/prefs/ui/PasswordPrompts.h"
#include "app/prefs/ui/tests/ModalAnswers.h"
#include "foundation/Profile.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;
using namespace bztest_passwords;

namespace
{
constexpr int IDC_READONLY_CHILDREN = 2959;
constexpr int IDC_CONCEAL_SCRIPT = 3004;
using D = CPasswordDlg;

// The program's password services, a store of the test's own, and waits that are counted, not waited.
struct SKeys : IPasswordWaiter
{
    SKeys()
        : m_pOldWaiter(SetPasswordWaiter(this))
    {
        InstallComponentPasswords();
        OnRightPassword();
    }
    ~SKeys() override
    {
        OnRightPassword();
        UninstallComponentPasswords();
        SetPasswordWaiter(m_pOldWaiter);
    }
    void Wait(int nMilliseconds) override { m_aWaits.push_back(nMilliseconds); }

    CPasswordStoreScope store;
    bztest::CRecordingMessageService messages;
    std::vector<int> m_aWaits;
    IPasswordWaiter* m_pOldWaiter;
};

CSymbolObj* FindNamed(CBrivoObj* pParent, const QString& strName)
{
    for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* c = pParent->GetChildren().GetNext(pos);
        if (CSymbolObj* pSymbol = AsSymbol(c); pSymbol && c->GetName() == strName)
        {
            return pSymbol;
        }
        if (CSymbolObj* pFound = FindNamed(c, strName))
        {
            return pFound;
        }
    }
    return nullptr;
}

// Types into a password dialog and presses OK, or Cancel when OK is not allowed.
void Answer(QDialog* pDialog, const QString& strOld, const QString& strNew, const QString& strVerify)
{
    auto* pDlg = qobject_cast<D*>(pDialog);
    ASSERT_NE(pDlg, nullptr);
    for (const auto& [nId, str] :
         {std::pair{int(D::IDC_OLD_PASSWORD), strOld}, std::pair{int(D::IDC_NEW_PASSWORD), strNew},
          std::pair{int(D::IDC_VERIFY_PASSWORD), strVerify}})
    {
        if (QLineEdit* pEdit = pDlg->GetEdit(nId))
        {
            pEdit->setText(str);
        }
    }
    QWidget* pOk = FindControl(pDlg, IDC_OK);
    if (pOk->isEnabled())
    {
        qobject_cast<QPushButton*>(pOk)->click();
    }
    else
    {
        pDlg->reject();
    }
}
} // namespace

TEST(ObjAttributeKeys, AnUnknownKeyOpensOnlyToItsPassword)
{
    const QString strLong(5000, u'k');
    struct SCase
    {
        const char* pszName;
        QString strKey;
        QString strTyped;
        bool bOpens;
        std::vector<int> aWaits;
    };
    const SCase aCases[] = {
        {"right", QStringLiteral("s3cret"), QStringLiteral("s3cret"), true, {}},
        {"wrong", QStringLiteral("s3cret"), QStringLiteral("S3cret"), false, {1000}},
        {"empty (OK not allowed)", QStringLiteral("s3cret"), QString(), false, {}},
        {"very long", strLong, strLong, true, {}},
        {"underscore for its comma", QStringLiteral("a,b"), QStringLiteral("a_b"), true, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SKeys keys;
        SPanelMovie movie;
        CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
        a->SetPassword(CSymbolObj::PROT_READONLY_CHILDREN, c.strKey);
        movie.Select({a});
        // Nothing can be put into it while its key is not known.
        EXPECT_TRUE(a->AreChildrenReadonly());

        CObjAttributeDlg dlg(a);
        dlg.show();
        EXPECT_FALSE(dlg.GetCheck(IDC_READONLY_CHILDREN)->isEnabled());
        EXPECT_EQ(CObjAttributeDlg::IDI_LOCKED, dlg.GetLockIcon(IDC_READONLY_CHILDREN));
        EXPECT_TRUE(dlg.IsLockEnabled(IDC_READONLY_CHILDREN));
        EXPECT_EQ(QStringLiteral("Change Password..."),
                  dlg.GetKeyButton(IDC_READONLY_CHILDREN)->GetWindowText());
        CModalAnswers answers;
        bool bEnterForm = false;
        answers.Then(
            [&](QDialog* p)
            {
                bEnterForm = qobject_cast<CPasswordEnterDlg*>(p) != nullptr;
                Answer(p, QString(), c.strTyped, QString());
            });
        dlg.OnKey(IDC_READONLY_CHILDREN);
        EXPECT_TRUE(bEnterForm);
        EXPECT_EQ(0u, answers.Pending());
        EXPECT_EQ(c.aWaits, keys.m_aWaits);
        const bool bWrong = !c.aWaits.empty();
        ASSERT_EQ(bWrong ? 1u : 0u, keys.messages.m_aMessages.size());
        if (bWrong)
        {
            EXPECT_EQ(QStringLiteral("Incorrect password entered"), keys.messages.m_aMessages[0]);
        }
        EXPECT_EQ(c.bOpens, dlg.GetCheck(IDC_READONLY_CHILDREN)->isEnabled());
        EXPECT_EQ(c.bOpens ? CObjAttributeDlg::IDI_UNLOCKED : CObjAttributeDlg::IDI_LOCKED,
                  dlg.GetLockIcon(IDC_READONLY_CHILDREN));
        dlg.accept();
        EXPECT_EQ(!c.bOpens, a->AreChildrenReadonly());
        // What the next run of the program reads from the settings file.
        LoadKnownPasswords();
        EXPECT_EQ(c.bOpens, IsKnownPassword(CPassword(c.strKey)));
        EXPECT_FALSE(CPasswordStoreScope::SettingsBytes().contains("s3cret"));
    }
}

TEST(ObjAttributeKeys, ASetKeyGuardsTheSymbolInTheSavedMovieAndOpensAfterARestart)
{
    SKeys keys;
    QTemporaryDir dir;
    const QString strMovie = dir.filePath(QStringLiteral("guarded.bzm"));
    {
        SPanelMovie movie;
        CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
        movie.Select({a});
        CObjAttributeDlg dlg(a);
        dlg.show();
        EXPECT_EQ(QStringLiteral("Set Password..."), dlg.GetKeyButton(IDC_CONCEAL_SCRIPT)->GetWindowText());
        EXPECT_FALSE(dlg.IsLockEnabled(IDC_CONCEAL_SCRIPT));
        CModalAnswers answers;
        QString strProposed;
        answers.Then(
            [&](QDialog* p)
            {
                auto* pSet = qobject_cast<CPasswordSetDlg*>(p);
                ASSERT_NE(pSet, nullptr);
                strProposed = pSet->GetEdit(D::IDC_DESCRIPTION)->text();
                Answer(p, QString(), QStringLiteral("new pw"), QStringLiteral("new pw"));
            });
        dlg.OnKey(IDC_CONCEAL_SCRIPT);
        EXPECT_TRUE(strProposed.endsWith(QStringLiteral(":a Conceal script"))) << strProposed.toStdString();
        EXPECT_TRUE(dlg.IsLockEnabled(IDC_CONCEAL_SCRIPT));
        EXPECT_EQ(CObjAttributeDlg::IDI_UNLOCKED, dlg.GetLockIcon(IDC_CONCEAL_SCRIPT));
        EXPECT_EQ(QStringLiteral("Change Password..."),
                  dlg.GetKeyButton(IDC_CONCEAL_SCRIPT)->GetWindowText());
        dlg.GetCheck(IDC_CONCEAL_SCRIPT)->setChecked(true);
        dlg.accept();
        EXPECT_TRUE(a->HasPassword(CSymbolObj::PROT_CONCEAL_SCRIPT));
        ASSERT_TRUE(movie.app.SaveDocument(strMovie));
    }
    // The settings file alone recognises the password: its verifier, read back as a new run reads it.
    const auto verifier =
        CPasswordVerifier::Parse(Profile::GetString(QStringLiteral("Passwords"), QStringLiteral("Key_1")));
    ASSERT_TRUE(verifier.has_value());
    EXPECT_TRUE(verifier->Verify(CPassword(QStringLiteral("new pw"))));
    LoadKnownPasswords();
    std::unique_ptr<CBrivoDoc> pReopened = CBrivoDoc::LoadDetachedDocument(strMovie);
    ASSERT_NE(pReopened, nullptr);
    CSymbolObj* a = FindNamed(pReopened->GetDocObj(), QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsUnlocked(CSymbolObj::PROT_CONCEAL_SCRIPT));
    EXPECT_TRUE(a->GetConcealScript()); // the flag the author set
    ClearKnownPasswords(true);
    EXPECT_FALSE(a->IsUnlocked(CSymbolObj::PROT_CONCEAL_SCRIPT));
}

TEST(ObjAttributeKeys, ClearPasswordRemovesAKnownKeyAndCancelForgetsWhatWasEntered)
{
    SKeys keys;
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    a->SetPassword(CSymbolObj::PROT_READONLY_CHILDREN, QStringLiteral("known"));
    b->SetPassword(CSymbolObj::PROT_READONLY_CHILDREN, QStringLiteral("unknown"));
    AddKnownPassword(QStringLiteral("known"), QStringLiteral("mine"), true);
    movie.Select({a});
    {
        CObjAttributeDlg dlg(a);
        dlg.show();
        CModalAnswers answers;
        answers.Then(
            [&](QDialog* p)
            {
                auto* pChange = qobject_cast<CPasswordChangeDlg*>(p);
                ASSERT_NE(pChange, nullptr);
                EXPECT_EQ(QStringLiteral("mine"), pChange->GetEdit(D::IDC_DESCRIPTION)->text());
                pChange->GetEdit(D::IDC_OLD_PASSWORD)->setText(QStringLiteral("known"));
                pChange->OnClearPassword();
            });
        dlg.OnKey(IDC_READONLY_CHILDREN);
        EXPECT_EQ(QStringLiteral("Set Password..."),
                  dlg.GetKeyButton(IDC_READONLY_CHILDREN)->GetWindowText());
        dlg.accept();
        EXPECT_FALSE(a->HasPassword(CSymbolObj::PROT_READONLY_CHILDREN));
    }
    movie.Select({b});
    const QByteArray settings = CPasswordStoreScope::SettingsBytes();
    CObjAttributeDlg dlg(b);
    dlg.show();
    CModalAnswers answers;
    answers.Then([&](QDialog* p) { Answer(p, QString(), QStringLiteral("unknown"), QString()); });
    dlg.OnKey(IDC_READONLY_CHILDREN);
    EXPECT_TRUE(dlg.GetCheck(IDC_READONLY_CHILDREN)->isEnabled());
    EXPECT_TRUE(IsKnownPassword(CPassword(QStringLiteral("unknown"))));
    dlg.reject();
    EXPECT_FALSE(IsKnownPassword(CPassword(QStringLiteral("unknown"))));
    EXPECT_TRUE(b->AreChildrenReadonly());
    EXPECT_EQ(settings, CPasswordStoreScope::SettingsBytes());
}

TEST(ObjAttributeKeys, TheOutlineColourAndTheGroupsOfALibraryItem)
{
    SKeys keys;
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    movie.Select({a});
    {
        CObjAttributeDlg dlg(a);
        dlg.show();
        ASSERT_TRUE(dlg.GetOutlineColorButton()->isEnabled());
        dlg.GetOutlineColorButton()->SetColor(CColor(0x123456u, 255));
        dlg.accept();
        EXPECT_EQ(0x123456u, a->GetOutlineColor());
        EXPECT_EQ(QStringLiteral("Edit attributes for a"), movie.UndoText());
    }
    // A library item has no display of its own while editing; its protections stay open to it.
    auto* pItem = new CSymbolObj(nullptr);
    pItem->SetNameRaw(QStringLiteral("master"));
    movie.pDoc->AddNewSymbolToLibrary(pItem);
    CObjAttributeDlg dlg(pItem);
    dlg.show();
    EXPECT_FALSE(dlg.GetCheck(1969)->isEnabled());
    EXPECT_FALSE(dlg.GetOutlineColorButton()->isEnabled());
    EXPECT_TRUE(dlg.GetCheck(IDC_CONCEAL_SCRIPT)->isEnabled());
    EXPECT_TRUE(dlg.GetCheck(CObjAttributeDlg::IDC_EXPOSE_AS_CHILD)->isEnabled());
}
