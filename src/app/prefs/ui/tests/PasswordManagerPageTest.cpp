// The Passwords page of the Preferences: the store in a list that never shows a password, its
// buttons, password list files, and OK and Cancel.
#include "app/prefs/ui/PasswordManagerPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/prefs/PasswordsXml.h"
#include "app/prefs/tests/PasswordStoreScope.h"
#include "app/ui/ToolsOptionsDialog.h"
#include "foundation/Profile.h"

namespace
{
using P = CPasswordManagerPage;

// The page as the sheet shows it, over the store of the test's CPasswordStoreScope.
struct SPage
{
    explicit SPage(std::initializer_list<std::pair<const char*, const char*>> aEntries = {})
    {
        for (const auto& [pszPassword, pszDescription] : aEntries)
        {
            AddKnownPassword(QString::fromUtf8(pszPassword), QString::fromUtf8(pszDescription), false);
        }
        SaveKnownPasswords();
        page.resize(400, 300);
        page.show();
        page.OnInitDialog();
    }
    ~SPage() { P::SetFileChooser(nullptr); }
    CKnownPasswordsListCtrl* List() const { return page.GetList(); }
    // Types a password into a row's password cell as the user does.
    void TypePassword(int nRow, const QString& str)
    {
        List()->EditCell(nRow, 0);
        ASSERT_NE(List()->GetEditBox(), nullptr);
        EXPECT_EQ(QLineEdit::Password, List()->GetEditBox()->echoMode());
        EXPECT_TRUE(List()->GetEditBox()->text().isEmpty());
        QTest::keyClicks(List()->GetEditBox(), str);
        List()->FinishInPlaceEdit();
    }
    void TypeDescription(int nRow, const QString& str)
    {
        List()->EditCell(nRow, 1);
        ASSERT_NE(List()->GetEditBox(), nullptr);
        List()->GetEditBox()->setText(str);
        List()->FinishInPlaceEdit();
    }
    bool Enabled(int nId) const { return page.GetButton(nId)->isEnabled(); }

    CPasswordManagerPage page;
};
} // namespace

TEST(CPasswordManagerPage, ListsTheStoreWithoutShowingAPassword)
{
    CPasswordStoreScope store;
    SPage f({{"first", "one"}, {"second", "two"}});
    ASSERT_EQ(2, f.List()->GetItemCount());
    EXPECT_EQ(QStringLiteral("Password"), f.List()->headerItem()->text(0));
    EXPECT_EQ(QStringLiteral("Description"), f.List()->headerItem()->text(1));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(CKnownPasswordsListCtrl::Mask(), f.List()->GetItemText(i, 0));
    }
    EXPECT_EQ(QStringLiteral("two"), f.List()->GetItemText(1, 1));
    EXPECT_EQ(0, f.page.GetSelectedRow());
    EXPECT_FALSE(f.page.IsModified());
}

TEST(CPasswordManagerPage, ButtonsFollowTheRowsAndTheSelection)
{
    CPasswordStoreScope store;
    SPage f({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    struct SCase
    {
        const char* pszName;
        int nSelect;
        bool bDelete, bUp, bDown, bClearAll, bExport;
    };
    const SCase aCases[] = {
        {"first row", 0, true, false, true, true, true},
        {"middle row", 1, true, true, true, true, true},
        {"last row", 2, true, true, false, true, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        f.List()->SelectItem(c.nSelect);
        f.page.UpdateData(true);
        EXPECT_EQ(c.bDelete, f.Enabled(P::IDC_DELETE));
        EXPECT_EQ(c.bUp, f.Enabled(P::IDC_UP));
        EXPECT_EQ(c.bDown, f.Enabled(P::IDC_DOWN));
        EXPECT_EQ(c.bClearAll, f.Enabled(P::IDC_CLEAR_ALL));
        EXPECT_EQ(c.bExport, f.Enabled(P::IDC_EXPORT));
    }
    // Down, then Up, move the row and keep it selected; Delete selects the row that took its place.
    f.List()->SelectItem(0);
    f.page.OnMove(1);
    EXPECT_EQ(QStringLiteral("1"), f.List()->GetItemText(1, 1));
    EXPECT_EQ(1, f.page.GetSelectedRow());
    f.page.OnMove(-1);
    EXPECT_EQ(QStringLiteral("1"), f.List()->GetItemText(0, 1));
    f.List()->SelectItem(2);
    f.page.OnDelete();
    EXPECT_EQ(2, f.List()->GetItemCount());
    EXPECT_EQ(1, f.page.GetSelectedRow());
    f.page.OnClearAll();
    EXPECT_EQ(0, f.List()->GetItemCount());
    EXPECT_FALSE(f.Enabled(P::IDC_CLEAR_ALL));
    EXPECT_FALSE(f.Enabled(P::IDC_EXPORT));
    EXPECT_FALSE(f.Enabled(P::IDC_DELETE));
    EXPECT_TRUE(f.page.IsModified());
}

TEST(CPasswordManagerPage, OkStoresTheRowsAndCancelLeavesTheStoreButKeepsTheColumns)
{
    CPasswordStoreScope store;
    {
        SPage f({{"kept", "old"}});
        f.page.OnAdd();
        EXPECT_EQ(1, f.page.GetSelectedRow());
        f.List()->GetEditBox()->setText(QStringLiteral("typed"));
        f.List()->FinishInPlaceEdit();
        EXPECT_EQ(CKnownPasswordsListCtrl::Mask(), f.List()->GetItemText(1, 0));
        f.TypeDescription(1, QStringLiteral("new one"));
        f.List()->header()->resizeSection(0, 120);
        // Cancel: the sheet drops the page.
    }
    EXPECT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(-1, FindKnownPasswordText(QStringLiteral("typed")));
    EXPECT_EQ(120, Profile::GetInt(QStringLiteral("PwdMgr"), QStringLiteral("NameW"), 0));

    LoadKnownPasswords();
    SPage f;
    f.page.OnAdd();
    f.TypePassword(1, QStringLiteral("typed"));
    f.TypeDescription(1, QStringLiteral("new one"));
    f.TypeDescription(0, QStringLiteral("renamed"));
    EXPECT_TRUE(f.page.IsModified());
    ASSERT_TRUE(f.page.OnApply());
    // What a restart finds.
    LoadKnownPasswords();
    ASSERT_EQ(2, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("renamed"), GetKnownPasswordDescription(0));
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("kept")));
    EXPECT_EQ(1, FindKnownPasswordText(QStringLiteral("typed")));
    EXPECT_FALSE(CPasswordStoreScope::SettingsBytes().contains("typed"));
}

TEST(CPasswordManagerPage, TwoRowsWithOnePasswordKeepOneEntryWithTheLaterDescription)
{
    CPasswordStoreScope store;
    SPage f;
    for (const char* psz : {"earlier", "later"})
    {
        f.page.OnAdd();
        const int nRow = f.List()->GetItemCount() - 1;
        f.List()->GetEditBox()->setText(QStringLiteral("same"));
        f.List()->FinishInPlaceEdit();
        f.TypeDescription(nRow, QString::fromUtf8(psz));
    }
    f.page.OnApply();
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("later"), GetKnownPasswordDescription(0));
}

TEST(CPasswordManagerPage, ImportAddsWhatIsNewAndRefusesAHostileFileWithAMessage)
{
    QTemporaryDir dir;
    const QString strList = dir.filePath(QStringLiteral("list.xml"));
    const QString strHostile = dir.filePath(QStringLiteral("hostile.xml"));
    {
        QFile file(strList);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<passwords><password id=\"alpha\" desc=\"A\"/><password id=\"beta\" desc=\"B\"/></passwords>");
        QFile hostile(strHostile);
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        hostile.write(
            "<!DOCTYPE passwords [<!ENTITY x \"xxxxxxxxxx\">]><passwords><password id=\"&x;\"/></passwords>");
    }
    CPasswordStoreScope store;
    SPage f({{"alpha", "A"}});
    QString strNext;
    P::SetFileChooser([&strNext](QWidget*, bool) { return strNext; });
    bztest::CRecordingMessageService messages;
    strNext = strList;
    f.page.OnImport();
    ASSERT_EQ(2, f.List()->GetItemCount());
    EXPECT_EQ(QStringLiteral("B"), f.List()->GetItemText(1, 1));
    EXPECT_EQ(CKnownPasswordsListCtrl::Mask(), f.List()->GetItemText(1, 0));
    EXPECT_TRUE(f.page.IsModified());
    f.page.OnImport();
    EXPECT_EQ(2, f.List()->GetItemCount());
    strNext = strHostile;
    f.page.OnImport();
    EXPECT_EQ(2, f.List()->GetItemCount());
    ASSERT_EQ(1u, messages.m_aMessages.size());
    EXPECT_TRUE(messages.m_aMessages[0].contains(QStringLiteral("hostile.xml")))
        << messages.m_aMessages[0].toStdString();
    EXPECT_EQ(1, GetKnownPasswordCount());
}

TEST(CPasswordManagerPage, ExportWritesAListThatAnotherStoreRecognises)
{
    QTemporaryDir dir;
    const QString strList = dir.filePath(QStringLiteral("out.xml"));
    {
        CPasswordStoreScope store;
        SPage f({{"shared secret", "for the team"}});
        P::SetFileChooser([&strList](QWidget*, bool bSave) { return bSave ? strList : QString(); });
        f.page.OnExport();
    }
    QFile file(strList);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("shared")) << bytes.constData();
    // Another user's store.
    CPasswordStoreScope store;
    SPage f;
    P::SetFileChooser([&strList](QWidget*, bool bSave) { return bSave ? QString() : strList; });
    f.page.OnImport();
    f.page.OnApply();
    ASSERT_EQ(1, GetKnownPasswordCount());
    EXPECT_EQ(QStringLiteral("for the team"), GetKnownPasswordDescription(0));
    EXPECT_EQ(0, FindKnownPasswordText(QStringLiteral("shared secret")));
}

TEST(CPasswordManagerPage, IsAPageOfThePreferences)
{
    CPasswordStoreScope store;
    CToolsOptionsDialog sheet(QStringLiteral("CPasswordManagerPage"));
    ASSERT_NE(sheet.GetActivePage(), nullptr);
    EXPECT_STREQ("CPasswordManagerPage", sheet.GetActivePage()->metaObject()->className());
    EXPECT_EQ(QStringLiteral("Passwords"), sheet.GetActivePage()->GetTitle());
}

TEST(CPasswordManagerPage, TheColumnsShowTheWholeMaskAndFitTheListWhateverWidthWasRemembered)
{
    CPasswordStoreScope store;
    // A Description width remembered from a far wider list.
    Profile::WriteInt(QStringLiteral("PwdMgr"), QStringLiteral("DescW"), 900);
    SPage f({{"secret", "kept"}});
    QCoreApplication::processEvents();
    const QHeaderView* pHeader = f.List()->header();
    EXPECT_GE(pHeader->sectionSize(0),
              f.List()->fontMetrics().horizontalAdvance(CKnownPasswordsListCtrl::Mask()));
    EXPECT_LE(pHeader->length(), f.List()->viewport()->width());
    EXPECT_FALSE(f.List()->horizontalScrollBar()->isVisible());
}

TEST(CPasswordManagerPage, TheWidthsTheLayoutGivesBeforeThePageShowsAreNotRemembered)
{
    CPasswordStoreScope store;
    CPasswordManagerPage page;
    page.OnInitDialog();
    page.GetList()->header()->resizeSection(1, 545);
    EXPECT_EQ(-1, Profile::GetInt(QStringLiteral("PwdMgr"), QStringLiteral("DescW"), -1));
}
