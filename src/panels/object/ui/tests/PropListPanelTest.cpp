// The Parameters panel: the component parameters of the selected symbols, edited in place.
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Profile.h"
#include "model/ComponentDefinition.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/PropListPage.h"

using namespace bztest_panels;

namespace
{
struct SParameterPanel
{
    SPanelMovie movie;
    CPropListPage panel;
    std::vector<CBrivoObj*> aObjects;
    SParameterPanel()
    {
        for (const char* psz : {"a", "b", "c"})
        {
            CBrivoObj* p = movie.AddRectangle(QString::fromLatin1(psz));
            CComponentDefinition& def = p->EditComponentDefinition();
            def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, 0, QString(),
                             true);
            def.AddParameter(QStringLiteral("loop"), QStringLiteral("Loop"), QString(), ptBoolean, 0,
                             QString(), true);
            p->OnComponentDefinitionEdited();
            p->GetComponentScope().Get()->SetProperty(QStringLiteral("speed"), CKVValue(5), false);
            aObjects.push_back(p);
        }
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 300);
        panel.show();
    }
    static double Speed(CBrivoObj* p)
    {
        return p->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("speed"), true).ToNumber();
    }
    // Types a value into a row as the in-place editor does.
    void Edit(int nIndex, const QString& strValue)
    {
        QTreeWidgetItem* pItem = panel.GetGrid()->FindParameterItem(nIndex);
        ASSERT_NE(pItem, nullptr);
        pItem->setText(1, strValue);
    }
};
} // namespace

TEST(CPropListPage, ShowsTheParametersOfTheSelectedSymbol)
{
    SParameterPanel f;
    f.movie.Select({f.aObjects[0]});
    CPropListCtrl* pGrid = f.panel.GetGrid();
    ASSERT_NE(pGrid->FindParameterItem(0), nullptr);
    EXPECT_EQ(pGrid->FindParameterItem(0)->text(0), QStringLiteral("Speed"));
    EXPECT_EQ(pGrid->FindParameterItem(0)->text(1), QStringLiteral("5"));
    EXPECT_EQ(pGrid->FindParameterItem(1)->checkState(1), Qt::Unchecked);
    EXPECT_TRUE(pGrid->isEnabled());
    EXPECT_FALSE(f.panel.HasChanges());
}

TEST(CPropListPage, AnEditGoesToEverySelectedSymbolUnderOneStep)
{
    struct SCase
    {
        bool bAll;
        const char* pszStep;
    };
    for (const SCase& c : {SCase{false, "Change property for a"}, SCase{true, "Change properties for "}})
    {
        SCOPED_TRACE(c.pszStep);
        SParameterPanel f;
        if (c.bAll)
        {
            f.movie.Select({f.aObjects[0], f.aObjects[1], f.aObjects[2]});
        }
        else
        {
            f.movie.Select({f.aObjects[0]});
        }
        const int nSteps = f.movie.UndoCount();
        f.Edit(0, QStringLiteral("9"));
        EXPECT_EQ(SParameterPanel::Speed(f.aObjects[0]), 9);
        EXPECT_EQ(SParameterPanel::Speed(f.aObjects[2]), c.bAll ? 9 : 5);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        EXPECT_EQ(f.movie.UndoText(),
                  QLatin1String(c.pszStep) + (c.bAll ? f.movie.pScene->GetInstanceName() : QString()));
        // The reload shows the written value; applying again writes nothing.
        EXPECT_EQ(f.panel.GetGrid()->FindParameterItem(0)->text(1), QStringLiteral("9"));
        f.panel.SendApplyMessage();
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    }
}

TEST(CPropListPage, ReadOnlyParametersShowADisabledGrid)
{
    SParameterPanel f;
    f.aObjects[0]->SetReadonlyParameters(true);
    f.movie.Select({f.aObjects[0]});
    EXPECT_FALSE(f.panel.GetGrid()->isEnabled());
    f.movie.Select({f.aObjects[1]});
    EXPECT_TRUE(f.panel.GetGrid()->isEnabled());
}

// Tab and Shift+Tab go round the parameter rows, wrapping at the ends; F4 opens the row's editor.
TEST(CPropListPage, TabGoesRoundTheRowsAndF4Edits)
{
    SParameterPanel f;
    f.movie.Select({f.aObjects[0]});
    CPropListCtrl* pGrid = f.panel.GetGrid();
    pGrid->setFocus();
    pGrid->setCurrentItem(pGrid->FindParameterItem(0), 1);
    QTest::keyClick(pGrid, Qt::Key_Tab);
    EXPECT_EQ(pGrid->currentItem(), pGrid->FindParameterItem(1));
    QTest::keyClick(pGrid, Qt::Key_Tab);
    EXPECT_EQ(pGrid->currentItem(), pGrid->FindParameterItem(0));
    QTest::keyClick(pGrid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(pGrid->currentItem(), pGrid->FindParameterItem(1));
    pGrid->setCurrentItem(pGrid->FindParameterItem(0), 1);
    QTest::keyClick(pGrid, Qt::Key_F4);
    const QLineEdit* pEditor = pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEditor, nullptr); // the in-place editor is open
    EXPECT_TRUE(pEditor->isVisible());
}

// A dragged name column keeps its width in a panel made anew; a panel too narrow for it reduces the
// stored width.
TEST(CPropListPage, TheNameColumnKeepsItsDraggedWidth)
{
    Profile::Remove(QStringLiteral("Settings"), QStringLiteral("PPColWid"));
    {
        SParameterPanel f;
        CPropListCtrl* pGrid = f.panel.GetGrid();
        EXPECT_FALSE(pGrid->IsColumnWidthChosen());
        EXPECT_NEAR(pGrid->columnWidth(0), pGrid->viewport()->width() / 2, 1);
        pGrid->header()->resizeSection(0, 250); // as a drag of the divider does
        EXPECT_EQ(CPropListCtrl::StoredColumnWidth(), 250);
    }
    SParameterPanel g;
    CPropListCtrl* pGrid = g.panel.GetGrid();
    EXPECT_TRUE(pGrid->IsColumnWidthChosen());
    EXPECT_EQ(pGrid->columnWidth(0), 250);
    g.panel.resize(200, 300);
    QCoreApplication::processEvents();
    EXPECT_LT(CPropListCtrl::StoredColumnWidth(), 250);
    EXPECT_EQ(pGrid->columnWidth(0), CPropListCtrl::StoredColumnWidth());
    Profile::Remove(QStringLiteral("Settings"), QStringLiteral("PPColWid"));
}
