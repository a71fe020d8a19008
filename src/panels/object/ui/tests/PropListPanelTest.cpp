// The Parameters panel: the component parameters of the selected symbols, edited in place.
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/PropEditors.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Profile.h"
#include "model/ComponentDefinition.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/ObjectPageModal.h"
#include "panels/object/ui/PropListPage.h"
#include "panels/object/ui/ShapePage.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/dialogs/ControlId.h"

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
            def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, pcEdit,
                             QString(), true);
            def.AddParameter(QStringLiteral("loop"), QStringLiteral("Loop"), QString(), ptBoolean, pcCheckbox,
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
    // The main window's F4 (Hide Panels) does not take the key from the grid.
    QAction hidePanels(QStringLiteral("Hide Panels"));
    hidePanels.setShortcut(Qt::Key_F4);
    hidePanels.setShortcutContext(Qt::ApplicationShortcut);
    f.panel.addAction(&hidePanels);
    int nHidden = 0;
    QObject::connect(&hidePanels, &QAction::triggered, [&nHidden] { ++nHidden; });
    f.panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.panel));
    pGrid->setFocus();
    QTest::keyClick(pGrid, Qt::Key_F4);
    EXPECT_EQ(nHidden, 0);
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

namespace
{
// Answers the value dialogs as a user who chooses the given values would.
struct SChosenValues : IPropValueEditors
{
    uint32_t nColour = 0xFF336699u;
    QString strFile = QStringLiteral("/pictures/logo.png");
    QString strFiles = QStringLiteral("[{caption:\"A\",name:\"/pictures/a.png\",comment:\"\"}]");
    QString strFolder = QStringLiteral("/pictures");
    QString strText = QStringLiteral("first\nsecond");
    bool ChooseColour(QWidget*, const QRect&, bool, uint32_t& n) override
    {
        n = nColour;
        return true;
    }
    bool BrowseFile(QWidget*, const CProp&, QString& str) override
    {
        str = strFile;
        return true;
    }
    bool EditFileList(QWidget*, const CProp&, QString& str) override
    {
        str = strFiles;
        return true;
    }
    bool ChooseFolder(QWidget*, QString& str) override
    {
        str = strFolder;
        return true;
    }
    bool EditPopupText(QWidget*, QString& str) override
    {
        str = strText;
        return true;
    }
};

// How a test changes a row: types into it, ticks it, or clicks its value (the swatch at its left).
enum class EEdit
{
    Type,
    Tick,
    Click
};
} // namespace

// Every kind of parameter row edits its value in the grid, and the component's scope, which its
// scripts read, holds the new value with the parameter's type.
TEST(CPropListPage, EveryKindOfRowEditsTheComponentsValue)
{
    struct SCase
    {
        const char* pszName;
        int nType, nControl;
        const char* pszControlParams;
        const char* pszDisplayParams;
        EEdit edit;
        const char* pszTyped;
        const char* pszScript; // typeof and text of the value the scope holds afterwards
    };
    const SCase aCases[] = {
        {"list", ptInt, pcList, "1;2;3", "One;Two;Three", EEdit::Type, "Three", "number:3"},
        {"combo", ptString, pcCombo, "red;green", "", EEdit::Type, "blue", "string:blue"},
        {"spin", ptInt, pcSpin, "0;10", "", EEdit::Type, "7", "number:7"},
        {"spin past its maximum", ptInt, pcSpin, "0;10", "", EEdit::Type, "70", "number:10"},
        {"number", ptNumber, pcEdit, "", "", EEdit::Type, "2.5", "number:2.5"},
        {"text", ptString, pcEdit, "", "", EEdit::Type, "hello", "string:hello"},
        {"check box", ptBoolean, pcCheckbox, "", "", EEdit::Tick, "", "boolean:true"},
        {"push button", ptBoolean, pcPushbutton, "", "", EEdit::Click, "", "boolean:true"},
        {"colour", ptColor, pcColorAlpha, "", "", EEdit::Click, "", "number:4281558681"},
        {"file", ptFile, pcImageFiles, "", "", EEdit::Click, "", "string:/pictures/logo.png"},
        {"file list", ptFileList, pcImageFiles, "", "", EEdit::Click, "", "object:/pictures/a.png"},
        {"folder", ptFolder, pcFolderPicker, "", "", EEdit::Click, "", "string:/pictures"},
        {"pop-up text", ptString, pcPopupEdit, "", "", EEdit::Click, "", "string:first\nsecond"},
    };
    SChosenValues chosen;
    IPropValueEditors* pBefore = SetPropValueEditors(&chosen);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SPanelMovie movie;
        CBrivoObj* pObject = movie.AddRectangle(QStringLiteral("a"));
        CComponentDefinition& def = pObject->EditComponentDefinition();
        def.AddParameter(QStringLiteral("p"), QStringLiteral("P"), QString(), c.nType, c.nControl, QString(),
                         true);
        def.m_aParameterControlParams.back() = QString::fromUtf8(c.pszControlParams);
        def.m_aParameterDisplayParams.back() = QString::fromUtf8(c.pszDisplayParams);
        pObject->OnComponentDefinitionEdited();
        CPropListPage panel;
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 300);
        panel.show();
        movie.Select({pObject});
        CPropListCtrl* pGrid = panel.GetGrid();
        QTreeWidgetItem* pItem = pGrid->FindParameterItem(0);
        ASSERT_NE(pItem, nullptr);
        switch (c.edit)
        {
        case EEdit::Type:
            pItem->setText(1, QString::fromUtf8(c.pszTyped)); // as the in-place editor commits
            break;
        case EEdit::Tick:
            pItem->setCheckState(1, Qt::Checked);
            break;
        case EEdit::Click:
        {
            const QRect rcRow = pGrid->visualItemRect(pItem);
            EXPECT_TRUE(pGrid->HandleValueClick(
                pItem, QPoint(pGrid->columnViewportPosition(1) + 2, rcRow.center().y())));
            break;
        }
        }
        CKVValue value = pObject->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("p"), true);
        QString strShown = value.ToString();
        if (value.IsObject())
        {
            // A file list: the array of its files.
            ASSERT_EQ(value.GetMember(QStringLiteral("length"), false).ToInteger(), 1);
            CKVValue first = value.GetMember(QStringLiteral("0"), false);
            strShown = first.GetMember(QStringLiteral("name"), false).ToString();
        }
        EXPECT_EQ(value.TypeOf() + u':' + strShown, QString::fromUtf8(c.pszScript));
    }
    SetPropValueEditors(pBefore);
}

// The grid view hands its delegate one option for every row, and its index may still name another row
// (the group row above, say): each row is drawn from its own index, so the rows under a group show
// their own captions and values, not the group's.
TEST(CPropListPage, RowsUnderAGroupDrawThemselves)
{
    SParameterPanel f;
    CComponentDefinition& def = f.aObjects[0]->EditComponentDefinition();
    def.ClearParameters();
    def.AddParameter(QStringLiteral("grp"), QStringLiteral("Settings"), QString(), ptGroup, pcGroup,
                     QString(), false);
    def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, pcEdit, QString(),
                     true);
    f.aObjects[0]->OnComponentDefinitionEdited();
    f.movie.Select({f.aObjects[0]});
    CPropListCtrl* pGrid = f.panel.GetGrid();
    QTreeWidgetItem* pGroup = pGrid->FindParameterItem(0);
    QTreeWidgetItem* pRow = pGrid->FindParameterItem(1);
    ASSERT_NE(pGroup, nullptr);
    ASSERT_NE(pRow, nullptr);
    ASSERT_EQ(pRow->parent(), pGroup);
    for (int nColumn : {0, 1})
    {
        const QModelIndex index = pGrid->indexFromItem(pRow, nColumn);
        // The row drawn with an option that names it, and with one left naming the group row.
        QImage aImages[2];
        for (int i = 0; i < 2; ++i)
        {
            QStyleOptionViewItem option;
            option.initFrom(pGrid);
            option.rect = QRect(0, 0, 160, 20);
            option.font = pGrid->font();
            option.fontMetrics = pGrid->fontMetrics();
            option.widget = pGrid;
            option.index = i == 0 ? index : pGrid->indexFromItem(pGroup, 0);
            aImages[i] = QImage(160, 20, QImage::Format_ARGB32);
            aImages[i].fill(Qt::white);
            QPainter painter(&aImages[i]);
            pGrid->itemDelegate()->paint(&painter, option, index);
        }
        EXPECT_TRUE(aImages[0] == aImages[1]) << "column " << nColumn;
    }
}

// Opening or closing a group row is remembered by the symbol it was done on, which shows it so when it is
// selected again while the others keep their own; it is no change of the movie: no undo step, no
// apply scripts.
TEST(CPropListPage, AGroupKeepsItsOpenStatePerSymbolWithoutAStep)
{
    SParameterPanel f;
    for (CBrivoObj* p : {f.aObjects[0], f.aObjects[1]})
    {
        CComponentDefinition& def = p->EditComponentDefinition();
        def.ClearParameters();
        def.AddParameter(QStringLiteral("grp"), QStringLiteral("Settings"), QString(), ptGroup, pcGroup,
                         QString(), false);
        def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, pcEdit,
                         QString(), true);
        p->SetEventScript(ceApplyAfter, QStringLiteral("this.y = 77;"));
        p->OnComponentDefinitionEdited();
    }
    CBrivoObj* pA = f.aObjects[0];
    CBrivoObj* pB = f.aObjects[1];
    const auto Group = [&f] { return f.panel.GetGrid()->FindParameterItem(0); };
    f.movie.Select({pA});
    ASSERT_NE(Group(), nullptr);
    EXPECT_FALSE(Group()->isExpanded());
    const int nSteps = f.movie.UndoCount();
    // Showing the parameters applied them; opening the group must not apply them again.
    pA->SetProperty(QStringLiteral("y"), CKVValue(0), true);
    Group()->setExpanded(true); // as a click on the row's mark does
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    CKVValue y;
    EXPECT_FALSE(pA->GetProperty(QStringLiteral("y"), y, true) && y.ToNumber() == 77) << "the apply ran";
    struct SStep
    {
        CBrivoObj* pSelected;
        bool bOpen;
    };
    for (const SStep& step : {SStep{pB, false}, SStep{pA, true}, SStep{pB, false}})
    {
        f.movie.Select({step.pSelected});
        ASSERT_NE(Group(), nullptr);
        EXPECT_EQ(Group()->isExpanded(), step.bOpen) << step.pSelected->GetInstanceName().toStdString();
    }
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
}

// Enter in a row's in-place editor ends the edit and keeps it: the value reaches the symbol as one
// step, rather than the panel reloading the row over the typed text.
TEST(CPropListPage, EnterKeepsTheTypedValue)
{
    SParameterPanel f;
    f.movie.Select({f.aObjects[0]});
    CPropListCtrl* pGrid = f.panel.GetGrid();
    const int nSteps = f.movie.UndoCount();
    pGrid->setFocus();
    pGrid->setCurrentItem(pGrid->FindParameterItem(0), 1);
    pGrid->editItem(pGrid->FindParameterItem(0), 1);
    auto* pEditor = pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(pEditor, nullptr);
    pEditor->setFocus();
    pEditor->selectAll();
    QTest::keyClicks(pEditor, QStringLiteral("12"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(SParameterPanel::Speed(f.aObjects[0]), 12);
    EXPECT_EQ(pGrid->FindParameterItem(0)->text(1), QStringLiteral("12"));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
}

// An edit in the grid applies the component: Apply Before (with the parameter written to its associated
// property) and then Apply After run on the edited symbol with the new value.
TEST(CPropListPage, AnEditRunsTheApplyScriptsWithTheNewValue)
{
    SParameterPanel f;
    CBrivoObj* p = f.aObjects[0];
    CComponentDefinition& def = p->EditComponentDefinition();
    def.ClearParameters();
    def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, pcEdit,
                     QStringLiteral("this.x"), true);
    p->SetEventScript(ceApplyBefore, QStringLiteral("this.y = 1;"));
    p->SetEventScript(ceApplyAfter, QStringLiteral("this.y = this.y + parameters.speed * 2;"));
    p->OnComponentDefinitionEdited();
    p->GetComponentScope().Get()->SetProperty(QStringLiteral("speed"), CKVValue(5), false);
    f.movie.Select({p});
    f.Edit(0, QStringLiteral("9"));
    const auto Value = [p](const char* pszName)
    {
        CKVValue value;
        EXPECT_TRUE(p->GetProperty(QString::fromLatin1(pszName), value, true));
        return value.ToNumber();
    };
    EXPECT_EQ(Value("x"), 9);
    EXPECT_EQ(Value("y"), 19);
}

// A click on an "Object Properties" row opens the modal object form at the value's corner, for the
// objects its associated property names, with the controls its control parameters lock.
TEST(CPropListPage, AnObjectPropertiesRowOpensTheObjectFormForTheObjectsItNames)
{
    SParameterPanel f;
    CBrivoObj* a = f.aObjects[0];
    CComponentDefinition& def = a->EditComponentDefinition();
    def.AddParameter(QStringLiteral("target"), QStringLiteral("Target"), QString(), ptObjectProperties,
                     pcObjectProperties, QStringLiteral("b"), true);
    def.m_aParameterControlParams.back() = QStringLiteral("-all+symbolname");
    a->OnComponentDefinitionEdited();
    f.movie.Select({a});
    CPropListCtrl* pGrid = f.panel.GetGrid();
    QTreeWidgetItem* pRow = pGrid->FindParameterItem(2);
    ASSERT_NE(pRow, nullptr);
    const QRect rcRow = pGrid->visualItemRect(pRow);
    const QPoint ptCorner =
        pGrid->viewport()->mapToGlobal(QPoint(pGrid->columnViewportPosition(1), rcRow.top()));
    const int nSteps = f.movie.UndoCount();
    QString strName;
    bool bNameEnabled = false;
    bool bFillEnabled = true;
    QPoint ptForm;
    bool bOpened = false;
    // The form runs its own loop: it is looked at from there, then closed.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout,
                     [&]
                     {
                         CObjectPageModal* pForm = CObjectPageModal::GetOpenForm();
                         if (!pForm || !pForm->isVisible())
                         {
                             return;
                         }
                         look.stop();
                         bOpened = true;
                         ptForm = pForm->frameGeometry().topLeft();
                         if (auto* pPage = dynamic_cast<CShapePage*>(pForm->GetCurrentPage()))
                         {
                             strName = pPage->GetNameEdit()->text();
                             bNameEnabled = pPage->GetNameEdit()->isEnabled();
                             bFillEnabled = FindControl(pPage, IDC_SHAPE_FILL_COLOR)->isEnabled();
                         }
                         pForm->CloseForm(QDialog::Rejected);
                     });
    look.start();
    QTest::mouseClick(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pGrid->columnViewportPosition(1) + 10, rcRow.center().y()));
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(CObjectPageModal::GetOpenForm(), nullptr);
    EXPECT_EQ(strName, QStringLiteral("b"));
    EXPECT_TRUE(bNameEnabled);
    EXPECT_FALSE(bFillEnabled);
    // Placed at the value's corner unless that would leave the screen.
    QRect rcWork;
    GetMonitorWorkArea(&rcWork);
    if (rcWork.contains(ptCorner + QPoint(400, 400)))
    {
        EXPECT_EQ(ptForm, ptCorner);
    }
    // The row's own value is no edit of the component.
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
}

// The component brings its parameters up to date whenever they are shown: after an edit its Update
// script runs as well, with the new value. Only showing them leaves the movie unmodified.
TEST(CPropListPage, AnEditRunsTheUpdateScriptAndShowingLeavesTheMovieUnmodified)
{
    SParameterPanel f;
    CBrivoObj* p = f.aObjects[0];
    p->SetEventScript(ceUpdate, QStringLiteral("this.y = parameters.speed * 3;"));
    p->OnComponentDefinitionEdited();
    f.movie.pDoc->SetModified(false);
    const auto Y = [p]
    {
        CKVValue value;
        EXPECT_TRUE(p->GetProperty(QStringLiteral("y"), value, true));
        return value.ToNumber();
    };
    f.movie.Select({p});
    EXPECT_EQ(Y(), 15);
    EXPECT_FALSE(f.movie.pDoc->IsModified());
    f.Edit(0, QStringLiteral("9"));
    EXPECT_EQ(Y(), 27);
    EXPECT_TRUE(f.movie.pDoc->IsModified());
}
