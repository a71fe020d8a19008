// The Object Attributes dialog: what it writes, to which symbols, under which undo step.
#include "panels/dialogs/ui/ObjAttributeDlg.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "panels/base/ui/tests/PanelTestSupport.h"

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
