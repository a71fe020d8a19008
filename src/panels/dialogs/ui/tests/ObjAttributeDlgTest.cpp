// The Object Attributes dialog: what it writes, to which symbols, under which undo step.
#include "panels/dialogs/ui/ObjAttributeDlg.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/library/ui/AssetsPage.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
constexpr int IDC_LOCK_WHILE_EDITING = 1969;
constexpr int IDC_EXCLUDE = 1611;
} // namespace

TEST(CObjAttributeDlg, OneSymbolTakesTheChangeUnderItsOwnStep)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    movie.Select({a});
    CObjAttributeDlg dlg(a);
    dlg.show();
    EXPECT_TRUE(dlg.GetNameEdit()->isEnabled());
    const int nSteps = movie.UndoCount();
    dlg.GetCheck(IDC_LOCK_WHILE_EDITING)->setChecked(true);
    dlg.GetNameEdit()->setText(QStringLiteral("renamed"));
    dlg.accept();
    EXPECT_TRUE(a->GetLockInLayout());
    EXPECT_EQ(a->GetName(), QStringLiteral("renamed"));
    EXPECT_EQ(movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Edit attributes for a"));
}

TEST(CObjAttributeDlg, SelectedSymbolsWithDifferentNamesKeepThemAndTakeOnlyTheChangedValue)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    b->SetLockInLayout(true);
    movie.Select({b, a});
    CObjAttributeDlg dlg(a);
    dlg.show();
    EXPECT_FALSE(dlg.GetNameEdit()->isEnabled());
    dlg.GetCheck(IDC_EXCLUDE)->setChecked(true);
    dlg.accept();
    EXPECT_TRUE(a->GetExcluded());
    EXPECT_TRUE(b->GetExcluded());
    EXPECT_FALSE(a->GetLockInLayout()); // untouched values stay each symbol's own
    EXPECT_TRUE(b->GetLockInLayout());
    EXPECT_EQ(a->GetName(), QStringLiteral("a"));
    EXPECT_EQ(b->GetName(), QStringLiteral("b"));
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Edit attributes within ") + movie.pScene->GetName());
}

TEST(CObjAttributeDlg, NothingChangedRecordsNothingAndAListRecordsOneStep)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    {
        CObjAttributeDlg dlg(a);
        dlg.show();
        const int nSteps = movie.UndoCount();
        dlg.accept();
        EXPECT_EQ(movie.UndoCount(), nSteps);
    }
    CObjAttributeDlg dlg(std::vector<CSymbolObj*>{a, b});
    dlg.show();
    EXPECT_FALSE(dlg.GetNameEdit()->isEnabled());
    dlg.GetCheck(IDC_LOCK_WHILE_EDITING)->setChecked(true);
    dlg.accept();
    EXPECT_TRUE(a->GetLockInLayout());
    EXPECT_TRUE(b->GetLockInLayout());
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Edit attributes for multiple symbols"));
}

// The trees label a row by the object's name and show its editing flags: OK tells them to refresh the
// row of every symbol that took a change, and tells them nothing when nothing changed.
TEST(CObjAttributeDlg, TheTreesRefreshTheRowsOfTheChangedSymbols)
{
    struct CRecordingTrees : IOutlineTrees
    {
        void UpdateObjectInAllTrees(CBrivoObj* p) override { aUpdated.push_back(p); }
        std::vector<CBrivoObj*> aUpdated;
    } trees;
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    CSymbolObj* c = movie.AddRectangle(QStringLiteral("c"));
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    struct SCase
    {
        const char* pszName;
        std::vector<CSymbolObj*> aSelected;
        bool bRename, bLock;
        std::vector<CSymbolObj*> aRefreshed;
    };
    const SCase aCases[] = {
        {"nothing changed", {a}, false, false, {}},
        {"a rename", {a}, true, false, {a}},
        {"a lock of two selected", {b, c}, false, true, {b, c}},
    };
    for (const SCase& k : aCases)
    {
        SCOPED_TRACE(k.pszName);
        {
            CDocUpdateScope scope(movie.pDoc);
            movie.pScene->DeselectAll(false);
            for (CSymbolObj* p : k.aSelected)
            {
                movie.pScene->AddToSelection(p, false);
            }
        }
        CObjAttributeDlg dlg(k.aSelected.back());
        dlg.show();
        if (k.bRename)
        {
            dlg.GetNameEdit()->setText(QStringLiteral("renamed"));
        }
        if (k.bLock)
        {
            dlg.GetCheck(IDC_LOCK_WHILE_EDITING)->setChecked(true);
        }
        trees.aUpdated.clear();
        dlg.accept();
        for (CSymbolObj* p : {a, b, c})
        {
            const bool bExpected =
                std::find(k.aRefreshed.begin(), k.aRefreshed.end(), p) != k.aRefreshed.end();
            EXPECT_EQ(std::find(trees.aUpdated.begin(), trees.aUpdated.end(), p) != trees.aUpdated.end(),
                      bExpected)
                << p->GetName().toStdString();
        }
    }
    SetOutlineTrees(pOld);
    EXPECT_EQ(a->GetName(), QStringLiteral("renamed"));
    EXPECT_TRUE(b->GetLockInLayout() && c->GetLockInLayout());
}

// The Assets page travels with the attributes: what is typed there reaches the object on OK in the
// dialog's one step; with two selected symbols only the value the user changed reaches both.
TEST(CObjAttributeDlg, TheAssetsPageNamesTheObjectsAsAssets)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    auto type = [](CAssetsPage* pPage, int nId, const QString& str)
    {
        auto* pEdit = qobject_cast<QLineEdit*>(FindControl(pPage, nId));
        ASSERT_NE(pEdit, nullptr);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, str);
    };
    {
        movie.Select({a});
        CObjAttributeDlg dlg(a);
        dlg.show();
        auto* pPage = dlg.findChild<CAssetsPage*>();
        ASSERT_NE(pPage, nullptr);
        const int nSteps = movie.UndoCount();
        type(pPage, CAssetsPage::IDC_ASSET_NAME, QStringLiteral("hero"));
        auto* pEnable = qobject_cast<QCheckBox*>(FindControl(pPage, CAssetsPage::IDC_ENABLE_ASSET));
        ASSERT_NE(pEnable, nullptr);
        ASSERT_TRUE(pEnable->isEnabled());
        pEnable->click();
        dlg.accept();
        EXPECT_TRUE(a->GetLinkageExport());
        EXPECT_EQ(a->GetLinkageExportName(), QStringLiteral("hero"));
        EXPECT_EQ(movie.UndoCount(), nSteps + 1);
        EXPECT_EQ(movie.UndoText(), QStringLiteral("Edit attributes for a"));
    }
    b->SetLinkageExportName(QStringLiteral("bee"));
    movie.Select({b, a});
    CObjAttributeDlg dlg(a);
    dlg.show();
    type(dlg.findChild<CAssetsPage*>(), CAssetsPage::IDC_CLASS_NAME, QStringLiteral("Hero"));
    dlg.accept();
    EXPECT_EQ(a->GetLinkageClassName(), QStringLiteral("Hero"));
    EXPECT_EQ(b->GetLinkageClassName(), QStringLiteral("Hero"));
    EXPECT_EQ(a->GetLinkageExportName(), QStringLiteral("hero"));
    EXPECT_EQ(b->GetLinkageExportName(), QStringLiteral("bee"));
}

TEST(CObjAttributeDlg, EveryKeyButtonHasRoomForTheChangePasswordCaption)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    movie.Select({a});
    CObjAttributeDlg dlg(a);
    dlg.show();
    dlg.layout()->activate();
    for (const int nId : {3029, 2959, 3028, 3027, 3004, 3005, IDC_EXCLUDE})
    {
        SCOPED_TRACE(nId);
        CFlatButton* pKey = dlg.GetKeyButton(nId);
        ASSERT_NE(pKey, nullptr);
        EXPECT_EQ(pKey->GetWindowText(), QStringLiteral("Set Password..."));
        CFlatButton wide(nullptr, QStringLiteral("Change Password..."));
        wide.SetIconId(CObjAttributeDlg::IDI_KEY);
        wide.setFont(pKey->font());
        EXPECT_GE(pKey->width(), wide.sizeHint().width());
    }
}
